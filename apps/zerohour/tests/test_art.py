"""Checks zerohour's generated resources against the layout the gadget paints with.

    /usr/bin/python3 apps/zerohour/tests/test_art.py OUTDIR
"""

import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402

from art.checks import check_bmp_file, check_icon_file  # noqa: E402

OUTDIR = None
CELL_W, CELL_H = 30, 40
FIELDS = [(27, 82, 5), (27, 138, 2), (27, 194, 2), (137, 194, 2)]
LIT = 160


def rgb(name):
    return check_bmp_file(unittest.TestCase(), os.path.join(OUTDIR, name), *SIZES[name])["rgb"].astype(int)


SIZES = {"back.bmp": (400, 300), "number.bmp": (300, 40)}


class Resources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.back, cls.number = rgb("back.bmp"), rgb("number.bmp")
        cls.cells = [cls.number[:, d * CELL_W:(d + 1) * CELL_W] for d in range(10)]

    def test_files_have_their_sizes_and_depth(self):
        for name, (w, h) in SIZES.items():
            with self.subTest(name):
                check_bmp_file(self, os.path.join(OUTDIR, name), w, h, 24)

    def test_digits_are_lit_distinct_and_one_is_the_thinnest(self):
        lit = [c.max(axis=2) >= LIT for c in self.cells]
        counts = [int(m.sum()) for m in lit]
        self.assertGreater(min(counts), 40, counts)
        self.assertEqual(int(np.argmin(counts)), 1, counts)
        self.assertEqual(int(np.argmax(counts)), 8, counts)
        for a in range(10):
            for b in range(a + 1, 10):
                self.assertGreaterEqual(int((lit[a] ^ lit[b]).sum()), 15, (a, b))

    def test_every_blank_cell_of_the_face_is_the_unlit_cell_of_the_strip(self):
        # A field leaves its leading cells to the face: there the face shows the same ground and unlit
        # segments as a digit cell does around its lit segments, so a blank cell reads as a digit that
        # is off. Where no digit lights a pixel, all ten cells agree with every cell of the face.
        unlit_everywhere = np.all([(c == self.cells[0]).all(axis=2) for c in self.cells], axis=0)
        self.assertGreater(unlit_everywhere.mean(), 0.1)
        for x, y, n in FIELDS:
            for i in range(n):
                face = self.back[y:y + CELL_H, x + i * CELL_W:x + (i + 1) * CELL_W]
                with self.subTest(field=(x, y), cell=i):
                    for d in (0, 1, 7):
                        self.assertEqual(np.abs(face - self.cells[d])[unlit_everywhere].max(), 0)
                    # And the face itself lights no segment there.
                    self.assertLess(face.max(), 60)

    def test_labels_stand_beside_the_fields(self):
        lum = self.back.mean(axis=2)
        for name, (x0, y0, x1, y1) in {"DAYS": (190, 92, 250, 112), "HOURS": (98, 150, 160, 166),
                                       "MIN": (98, 208, 128, 220), "SEC": (208, 208, 236, 220)}.items():
            with self.subTest(name):
                self.assertGreater(lum[y0:y1, x0:x1].max(), 120)

    def test_icon(self):
        masks = check_icon_file(self, os.path.join(OUTDIR, "myicon.ico"))
        for size, m in masks.items():
            with self.subTest(size=size):
                self.assertTrue(m[0, 0], "corner transparent")
                self.assertFalse(m[size // 2, size // 2], "centre opaque")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: test_art.py OUTDIR")
    OUTDIR = sys.argv.pop(1)
    unittest.main()
