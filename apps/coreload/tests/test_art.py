"""Checks coreload's generated resources against the layout the gadget paints with.

    /usr/bin/python3 apps/coreload/tests/test_art.py OUTDIR
"""

import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402

from art.checks import check_bmp_file, check_icon_file  # noqa: E402
from art.writers import read_bmp_header  # noqa: E402

OUTDIR = None
LIT = 150
DARK = 24  # behind OR-ed cells the face reads as black


def rgb(name):
    return read_bmp_header(os.path.join(OUTDIR, name))["rgb"].astype(int)


class Files(unittest.TestCase):
    def test_sizes_and_depths(self):
        for name, w, h in [("back.bmp", 420, 256), ("number.bmp", 90, 24), ("gage.bmp", 200, 20)]:
            with self.subTest(name):
                check_bmp_file(self, os.path.join(OUTDIR, name), w, h, 24)

    def test_icon(self):
        check_icon_file(self, os.path.join(OUTDIR, "myicon.ico"))


class Number(unittest.TestCase):
    def test_ten_digits_on_black_each_lit_and_distinct(self):
        n = rgb("number.bmp")
        cells = [n[0:12, d * 9:(d + 1) * 9].max(axis=2) >= LIT for d in range(10)]
        for d, c in enumerate(cells):
            self.assertGreaterEqual(c.sum(), 6, "digit %d" % d)
            self.assertLessEqual(n[0:12, d * 9].max(), 8, "digit %d touches its left column" % d)
        for a in range(10):
            for b in range(a + 1, 10):
                self.assertGreaterEqual((cells[a] ^ cells[b]).sum(), 2, (a, b))

    def test_percent_and_placeholder_in_row_one(self):
        n = rgb("number.bmp")
        self.assertGreaterEqual((n[12:24, 0:14].max(axis=2) >= LIT).sum(), 10, "percent sign")
        place = n[12:24, 14:38]
        self.assertGreater(place.max(), 40, "the placeholder shows")
        self.assertLess(place.max(), 200, "the placeholder is dim beside the digits")
        self.assertEqual(n[12:24, 38:].max(), 0, "the rest of row 1 is black")


class Gage(unittest.TestCase):
    def test_lit_rows_bright_unlit_rows_dim(self):
        g = rgb("gage.bmp")
        lit, unlit = g[0:10].mean(), g[10:20].mean()
        self.assertGreater(lit, 3 * unlit)
        self.assertGreater(g[0:10].max(axis=2).mean(), 100)
        self.assertLess(g[10:20].max(), 80)

    def test_green_at_the_start_red_at_the_end(self):
        g = rgb("gage.bmp")
        start, end = g[2:8, 0:20].mean(axis=(0, 1)), g[2:8, 180:200].mean(axis=(0, 1))
        self.assertGreater(start[1], start[0])
        self.assertGreater(end[0], end[1])


class Back(unittest.TestCase):
    def test_cells_under_the_digits_and_the_text_are_dark(self):
        b = rgb("back.bmp")
        for k in range(4):
            y = 123 + 20 * k
            self.assertLess(b[y:y + 12, 97:124].max(), DARK, "digit cells of row %d" % k)
            self.assertLess(b[y:y + 12, 126:140].max(), DARK, "percent cell of row %d" % k)
        self.assertLess(b[56:102, 72:400].max(), 40, "the white text lines need a dark ground")

    def test_the_face_is_a_picture(self):
        b = rgb("back.bmp")
        self.assertGreater(b[0:50].std(), 10, "title band")
        self.assertGreater(b[0:50].max(), 180, "title text")


if __name__ == "__main__":
    OUTDIR = sys.argv.pop(1)
    unittest.main()
