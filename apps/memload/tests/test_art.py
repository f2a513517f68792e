"""Checks memload's generated resources against the layout the gadget paints with.

    /usr/bin/python3 apps/memload/tests/test_art.py OUTDIR
"""

import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, ROOT)

from art.checks import check_bmp_file, check_icon_file  # noqa: E402
from art.writers import read_bmp_header  # noqa: E402

OUTDIR = None
LIT = 150
SLOTS = [(169, 6, 200, 10), (195, 24, 222, 28), (136, 42, 165, 46), (159, 60, 189, 63),
         (106, 78, 132, 82), (126, 95, 155, 99), (70, 113, 100, 117), (93, 131, 123, 135),
         (39, 149, 66, 153), (60, 166, 90, 170)]


def rgb(name):
    return read_bmp_header(os.path.join(OUTDIR, name))["rgb"].astype(int)


class Files(unittest.TestCase):
    def test_sizes_and_depths(self):
        for name, w, h in [("back.bmp", 340, 200), ("number.bmp", 210, 29), ("cut.bmp", 125, 51),
                           ("numbers.bmp", 60, 8)]:
            with self.subTest(name):
                check_bmp_file(self, os.path.join(OUTDIR, name), w, h, 24)

    def test_icon(self):
        check_icon_file(self, os.path.join(OUTDIR, "myicon.ico"))


class Strips(unittest.TestCase):
    def test_digits_lit_on_black_and_distinct(self):
        for name, w, h, least in [("number.bmp", 21, 29, 30), ("numbers.bmp", 6, 8, 3)]:
            s = rgb(name)
            cells = [s[:, d * w:(d + 1) * w].max(axis=2) >= LIT for d in range(10)]
            for d, c in enumerate(cells):
                with self.subTest(name=name, digit=d):
                    self.assertGreaterEqual(c.sum(), least)
            for a in range(10):
                for b in range(a + 1, 10):
                    self.assertGreater((cells[a] ^ cells[b]).sum(), 0, (name, a, b))


class Cut(unittest.TestCase):
    def test_three_stages_each_brighter_within_its_width(self):
        c = rgb("cut.bmp")
        means = []
        for s in range(3):
            band = c[17 * s:17 * s + 17]
            width = 125 - (2 - s) * 14
            means.append(band[:, :width].mean())
            self.assertGreater(band[:, :width].max(), 120, "stage %d is drawn" % s)
        self.assertLess(means[0], means[1])
        self.assertLess(means[1], means[2])


class Back(unittest.TestCase):
    def test_cells_that_are_or_ed_onto_are_dark(self):
        b = rgb("back.bmp")
        for k, (bx, by, cx, cy) in enumerate(SLOTS):
            self.assertLess(b[cy:cy + 8, cx:cx + 30].max(), 16, "counter window of slot %d" % k)
        self.assertLess(b[146:175, 248:311].max(), 40, "the load's cells")
        self.assertLess(b[12:60, 4:110].max(), 30, "the ground of the white text")

    def test_slots_are_drawn(self):
        b = rgb("back.bmp")
        for k, (bx, by, cx, cy) in enumerate(SLOTS):
            self.assertGreater(b[by:by + 17, bx:bx + 125].std(), 8, "slot %d" % k)


if __name__ == "__main__":
    OUTDIR = sys.argv.pop(1)
    unittest.main()
