"""Checks idleveil's generated resources against what the saver loads.

    /usr/bin/python3 apps/idleveil/tests/test_art.py OUTDIR
"""

import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from art.writers import read_bmp_header, read_ico_dir  # noqa: E402

OUTDIR = None
PICTURES = [
    (3004, 464, 640), (3005, 484, 640), (3006, 406, 640), (3007, 640, 447),
    (3020, 640, 465), (3023, 640, 452), (3027, 640, 440), (137, 444, 640),
]


def picture(number):
    return np.asarray(Image.open(os.path.join(OUTDIR, "pic%d.bmp" % number)).convert("RGB"), dtype=np.float64)


class Pictures(unittest.TestCase):
    def test_each_picture_has_its_size_at_24_bits(self):
        for number, w, h in PICTURES:
            info = read_bmp_header(os.path.join(OUTDIR, "pic%d.bmp" % number))
            self.assertEqual((info["width"], info["height"], info["bits"]), (w, h, 24), "picture %d" % number)

    def test_pictures_are_finished_scenes_not_flat_fills(self):
        for number, _, _ in PICTURES:
            px = picture(number)
            self.assertGreater(px.std(), 20.0, "picture %d is nearly flat" % number)
            # Detail everywhere: no quarter of the picture is a single flat colour.
            h, w = px.shape[:2]
            for qy in (0, 1):
                for qx in (0, 1):
                    q = px[qy * h // 2:(qy + 1) * h // 2, qx * w // 2:(qx + 1) * w // 2]
                    self.assertGreater(q.std(), 3.0, "a quarter of picture %d is flat" % number)

    def test_pictures_differ_from_one_another(self):
        means = [picture(n).reshape(-1, 3).mean(axis=0) for n, _, _ in PICTURES]
        for i in range(len(means)):
            for j in range(i + 1, len(means)):
                self.assertGreater(np.abs(means[i] - means[j]).sum(), 12.0,
                                   "pictures %d and %d look alike" % (PICTURES[i][0], PICTURES[j][0]))


class Icon(unittest.TestCase):
    def test_icon_sizes_and_depths(self):
        entries = read_ico_dir(os.path.join(OUTDIR, "myicon.ico"))["entries"]
        got = sorted((e["width"], e["bi_bits"]) for e in entries)
        self.assertEqual(got, [(16, 8), (32, 8), (48, 8), (256, 24)])


if __name__ == "__main__":
    OUTDIR = sys.argv.pop(1)
    unittest.main()
