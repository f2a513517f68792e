"""Checks monthleaf's generated resources against the layout the face paints with.

    /usr/bin/python3 apps/monthleaf/tests/test_art.py OUTDIR

Read with the toolkit's own parsers (art/writers.py readers, not Pillow).
"""

import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402

from art.writers import read_bmp_header, read_ico_dir  # noqa: E402

OUTDIR = None
BW = [(0, 0, 0), (255, 255, 255)]


def bmp(name):
    return read_bmp_header(os.path.join(OUTDIR, name + ".bmp"))


def number_cell(tens, units):
    bits = bmp("days_mask")["pixels"] == 1
    return bits[40 * units:40 * (units + 1), 50 * tens:50 * (tens + 1)]


class Formats(unittest.TestCase):
    def test_sizes_depths_and_palettes(self):
        table = [
            ("back", 640, 480, 24, None),
            ("months", 100, 660, 1, BW), ("months_mask", 100, 660, 1, BW),
            ("days_white", 200, 400, 1, BW),
            ("days_red", 200, 400, 1, [(0, 0, 0), (255, 0, 0)]),
            ("days_cyan", 200, 400, 1, [(0, 0, 0), (2, 200, 203)]),
            ("days_mask", 200, 400, 1, BW),
            ("weekdays", 350, 40, 4, None), ("weekdays_mask", 350, 40, 1, BW),
            ("buttons", 120, 40, 4, None), ("buttons_mask", 120, 40, 1, BW),
            ("cell_plain", 46, 36, 1, [(0, 0, 0), (0, 0, 0)]),
            ("cell_event", 46, 36, 1, [(0, 0, 0), (255, 174, 0)]),
            ("cell_today", 46, 36, 1, [(0, 0, 0), (0, 255, 12)]),
            ("emblem", 90, 90, 24, None), ("emblem_mask", 90, 90, 1, BW),
        ]
        for name, w, h, bits, palette in table:
            b = bmp(name)
            self.assertEqual((b["width"], b["height"], b["bits"], b["compression"]), (w, h, bits, 0), name)
            if palette:
                self.assertEqual(b["palette"], palette, name)

    def test_cell_backgrounds_are_solid(self):
        for name, colour in (("cell_plain", (0, 0, 0)), ("cell_event", (255, 174, 0)), ("cell_today", (0, 255, 12))):
            rgb = bmp(name)["rgb"].reshape(-1, 3)
            self.assertTrue((rgb == colour).all(), name)

    def test_icon(self):
        ico = read_ico_dir(os.path.join(OUTDIR, "calendar.ico"))
        got = sorted((e["width"], e["bi_bits"]) for e in ico["entries"])
        self.assertEqual(got, [(16, 8), (32, 8), (48, 8), (256, 24)])


class Numbers(unittest.TestCase):
    def test_three_colours_share_one_shape(self):
        mask = bmp("days_mask")["pixels"]
        for name in ("days_white", "days_red", "days_cyan"):
            self.assertTrue((bmp(name)["pixels"] == mask).all(), name)

    def test_column_zero_is_the_units_digit_alone_in_its_right_half(self):
        for units in range(10):
            cell = number_cell(0, units)
            self.assertFalse(cell[:, :25].any(), "single %d reaches the left half" % units)
            self.assertTrue(cell[:, 25:].any(), "single %d is blank" % units)
            # The same digit as the units place of every two-digit number.
            for tens in (1, 2, 3):
                self.assertTrue((number_cell(tens, units)[:, 25:] == cell[:, 25:]).all(), "%d%d" % (tens, units))
                self.assertTrue(number_cell(tens, units)[:, :25].any(), "%d%d has no tens" % (tens, units))

    def test_year_strip_holds_whole_digits(self):
        # The year is copied from x 24, 26 wide: nothing of a digit may lie outside it.
        for units in range(10):
            cell = number_cell(0, units)
            self.assertFalse(cell[:, :24].any() or cell[:, 50:].any())

    def test_every_day_is_distinct(self):
        seen = set()
        for day in range(1, 32):
            key = number_cell(day // 10, day % 10).tobytes()
            self.assertNotIn(key, seen, "day %d" % day)
            seen.add(key)


class Pieces(unittest.TestCase):
    def test_month_names_sit_above_the_buttons(self):
        # The buttons cover rows 28.. of the name's cell (window y 98..); a name stays above them.
        bits = bmp("months_mask")["pixels"] == 1
        self.assertTrue((bmp("months")["pixels"] == bmp("months_mask")["pixels"]).all())
        names = []
        for m in range(12):
            cell = bits[55 * m:55 * (m + 1)]
            self.assertTrue(cell.any(), "month %d blank" % (m + 1))
            self.assertFalse(cell[27:].any(), "month %d runs under the buttons" % (m + 1))
            names.append(cell.tobytes())
        self.assertEqual(len(set(names)), 12)

    def test_masked_pieces_are_black_outside_their_masks(self):
        for name in ("weekdays", "buttons"):
            src, mask = bmp(name)["pixels"], bmp(name + "_mask")["pixels"] == 1
            self.assertTrue((src[~mask] == 0).all(), name)
            self.assertTrue((src[mask] != 0).all(), name)

    def test_weekday_colours(self):
        rgb, mask = bmp("weekdays")["rgb"].astype(int), bmp("weekdays_mask")["pixels"] == 1
        for day in range(7):
            cell = rgb[:, 50 * day:50 * (day + 1)][mask[:, 50 * day:50 * (day + 1)]]
            r, g, b = cell.max(axis=0)
            if day == 0:
                self.assertGreater(r, 200, "Sunday")
                self.assertLess(g, 120)
            elif day == 6:
                self.assertLess(r, 60, "Saturday")
                self.assertGreater(b, 180)
            else:
                self.assertGreater(min(r, g, b), 200, "weekday %d" % day)

    def test_header_lands_on_the_floor_it_was_drawn_over(self):
        back = bmp("back")["rgb"][160:200, 10:360].reshape(-1, 3)
        floor = back[0]
        self.assertTrue((back == floor).all())
        # Each colour's faintest shade is one step up from that floor.
        pal = bmp("weekdays")["palette"]
        self.assertGreater(sum(pal[1]), sum(floor))

    def test_buttons_have_an_arrow_each_way(self):
        rgb = bmp("buttons")["rgb"].astype(int).sum(axis=2)
        left, right = rgb[:, :60], rgb[:, 60:]
        # The arrow is the brightest thing on each button; its point faces outwards.
        ly, lx = np.unravel_index(np.argmax(left > 500), left.shape)
        rcols = np.where((right > 500).any(axis=0))[0]
        lcols = np.where((left > 500).any(axis=0))[0]
        self.assertTrue(len(lcols) and len(rcols))
        lrows = [(left[:, c] > 500).sum() for c in lcols]
        rrows = [(right[:, c] > 500).sum() for c in rcols]
        self.assertLess(lrows[0], lrows[-1], "the left arrow points left")
        self.assertGreater(rrows[0], rrows[-1], "the right arrow points right")


if __name__ == "__main__":
    OUTDIR = sys.argv.pop(1)
    unittest.main(verbosity=1)
