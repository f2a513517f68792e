"""Checks picturecycle's generated resources against what the program lays with them.

    /usr/bin/python3 apps/picturecycle/tests/test_art.py OUTDIR

OUTDIR holds pic00.bmp .. pic43.bmp, frame.bmp, mask.bmp and the three icons
as written by apps/picturecycle/art.py; the files are read with the toolkit's
own parser (art/writers.py) and the icons also with Pillow.
"""

import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, ROOT)
sys.dont_write_bytecode = True

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from art import scenes  # noqa: E402
from art.writers import read_bmp_header, read_ico_dir  # noqa: E402

OUTDIR = None
W, H = 280, 376
PIC = (20, 20, 240, 320)  # x, y, w, h of the picture area


def bmp(name):
    return read_bmp_header(os.path.join(OUTDIR, name))


def inside():
    m = np.zeros((H, W), bool)
    m[PIC[1]:PIC[1] + PIC[3], PIC[0]:PIC[0] + PIC[2]] = True
    return m


def luminance(rgb):
    rgb = rgb.astype(np.float64)
    return 0.299 * rgb[..., 0] + 0.587 * rgb[..., 1] + 0.114 * rgb[..., 2]


class Files(unittest.TestCase):
    def test_sizes_depth_and_layout(self):
        names = [("pic%02d.bmp" % i, 240, 320) for i in range(44)] + [("frame.bmp", W, H), ("mask.bmp", W, H)]
        for name, w, h in names:
            with self.subTest(name):
                hd = bmp(name)
                self.assertEqual((hd["magic"], hd["width"], hd["height"], hd["bits"], hd["compression"]),
                                 (b"BM", w, h, 24, 0))
                self.assertEqual(hd["file_size"], hd["file_len"])
                self.assertEqual(hd["data_offset"] + hd["size_image"], hd["file_size"])


class FrameAndMask(unittest.TestCase):
    def test_mask_is_white_frame_and_black_picture_area(self):
        m = bmp("mask.bmp")["rgb"]
        self.assertTrue((m[inside()] == 0).all())
        self.assertTrue((m[~inside()] == 255).all())

    def test_frame_is_white_over_the_picture_area_and_wood_elsewhere(self):
        f = bmp("frame.bmp")["rgb"].astype(int)
        self.assertTrue((f[inside()] == 255).all())
        wood = f[~inside()]
        mean = wood.mean(axis=0)
        self.assertGreater(mean[0], mean[2] + 30, "not a warm wood: %s" % mean.round())
        self.assertGreater(luminance(wood).std(), 12, "a flat frame")
        # no frame pixel is white: the OR-ed mask must never show through the wood
        self.assertFalse((wood == 255).all(axis=1).any())

    def test_laying_the_frame_keeps_the_picture_and_covers_the_rest(self):
        f, m = bmp("frame.bmp")["rgb"], bmp("mask.bmp")["rgb"]
        rng = np.random.default_rng(1)
        screen = rng.integers(0, 256, (H, W, 3), dtype=np.uint8)
        laid = (screen | m) & f
        self.assertTrue((laid[inside()] == screen[inside()]).all())
        self.assertTrue((laid[~inside()] == f[~inside()]).all())


class Pictures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pics = [bmp("pic%02d.bmp" % i)["rgb"].astype(np.int16) for i in range(44)]

    def test_every_picture_is_a_picture(self):
        for i, p in enumerate(self.pics):
            with self.subTest(picture=i):
                lum = luminance(p)
                self.assertGreater(lum.std(), 10, "flat")
                self.assertGreater(lum.mean(), 25, "nearly black")
                self.assertLess(lum.mean(), 235, "nearly white")
                # the corners hold detail too: not an empty border
                self.assertGreater(len(np.unique(p.reshape(-1, 3), axis=0)), 200)

    def test_no_two_pictures_look_alike(self):
        small = [np.asarray(Image.fromarray(p.astype(np.uint8)).resize((24, 32), Image.BOX), np.float64)
                 for p in self.pics]
        for a in range(44):
            for b in range(a + 1, 44):
                with self.subTest(pair=(a, b)):
                    self.assertGreater(np.abs(small[a] - small[b]).mean(), 12, "pictures %d and %d" % (a, b))


class Generator(unittest.TestCase):
    def test_any_size_and_the_same_picture_for_the_same_seed(self):
        for w, h in [(64, 44), (44, 64), (31, 17)]:
            for seed in range(14):
                with self.subTest(size=(w, h), seed=seed):
                    a = scenes.picture(w, h, seed)
                    self.assertEqual(a.size, (w, h))
                    self.assertEqual(a.mode, "RGB")
        self.assertEqual(scenes.picture(60, 40, 9).tobytes(), scenes.picture(60, 40, 9).tobytes())


class Icons(unittest.TestCase):
    def test_three_icons_with_four_sizes(self):
        for name in ("app.ico", "small.ico", "myicon.ico"):
            with self.subTest(name):
                d = read_ico_dir(os.path.join(OUTDIR, name))
                self.assertEqual(d["count"], 4)
                with Image.open(os.path.join(OUTDIR, name)) as ico:
                    self.assertEqual(ico.info["sizes"], {(16, 16), (32, 32), (48, 48), (256, 256)})
                    ico.size = (32, 32)
                    a = np.asarray(ico.convert("RGBA"))
                    self.assertTrue(0.5 < (a[:, :, 3] > 0).mean() < 1.0)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: test_art.py OUTDIR")
    OUTDIR = sys.argv.pop(1)
    unittest.main()
