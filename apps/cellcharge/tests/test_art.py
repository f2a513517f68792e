"""Checks cellcharge's generated resources against the layout the gadget paints with.

    /usr/bin/python3 apps/cellcharge/tests/test_art.py OUTDIR

OUTDIR holds back.bmp, number.bmp, emergency.bmp and myicon.ico as written
by apps/cellcharge/art.py.  The files are read with the toolkit's own
parsers (art/writers.py readers, which do not use Pillow) and, for the icon,
also opened with Pillow as a second, independent reader.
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

# The window layout the gadget paints with.
CELL_W, CELL_H = 21, 29
NUM_X, NUM_Y = 122, 41
W = 214

# Bands of "EMERGENCY": (name, first row, height).
BANDS = [
    ("21-40 %", 0, 36),
    ("41-70 %", 36, 36),
    ("no battery, top", 72, 36),
    ("no battery, bottom", 108, 36),
    ("blink phase 1", 144, 36),
    ("blink phase 2", 180, 36),
    ("ticker strip", 216, 32),
    ("ticker background", 248, 32),
]

# Background behind the three digit cells: the digits are OR-ed on, and
# v | b <= v + b, so a background below 32 shifts a lit channel by at most 31
# and leaves an unlit cell under 32/255 (about 12 % grey): it reads as black
# beside segments lit at 200 and more.
BACK_DARK_LIMIT = 32
# Outer ring of every digit cell: light there would show as a seam between
# neighbouring cells and on the face around the field.
CELL_EDGE_LIMIT = 8
LIT = 160


def bmp(name):
    return read_bmp_header(os.path.join(OUTDIR, name))


def luminance(rgb):
    rgb = rgb.astype(np.float64)
    return 0.299 * rgb[..., 0] + 0.587 * rgb[..., 1] + 0.114 * rgb[..., 2]


class BitmapFiles(unittest.TestCase):
    def test_sizes_depth_and_file_layout(self):
        for name, w, h in [("back.bmp", 214, 152), ("number.bmp", 210, 29),
                           ("emergency.bmp", 214, 280)]:
            with self.subTest(name):
                hd = bmp(name)
                self.assertEqual((hd["magic"], hd["width"], hd["height"], hd["bits"],
                                  hd["compression"], hd["planes"]),
                                 (b"BM", w, h, 24, 0, 1))
                self.assertEqual(hd["row_bytes"] * h, hd["size_image"])
                self.assertEqual(hd["data_offset"], 54)
                self.assertEqual(hd["file_size"], hd["data_offset"] + hd["size_image"])
                self.assertEqual(hd["file_len"], hd["file_size"])


class Number(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        rgb = bmp("number.bmp")["rgb"].astype(int)
        cls.cells = [rgb[:, d * CELL_W:(d + 1) * CELL_W] for d in range(10)]

    def test_every_cell_is_lit_and_its_edges_are_black(self):
        for d, c in enumerate(self.cells):
            with self.subTest(digit=d):
                peak = c.max(axis=2)
                self.assertGreaterEqual((peak >= LIT).sum(), 30, "digit %d barely lit" % d)
                edge = max(peak[:, 0].max(), peak[:, -1].max(), peak[0].max(), peak[-1].max())
                self.assertLessEqual(edge, CELL_EDGE_LIMIT, "digit %d bleeds to its edge" % d)

    def test_digits_differ(self):
        lit = [c.max(axis=2) >= LIT for c in self.cells]
        for a in range(10):
            for b in range(a + 1, 10):
                with self.subTest(pair=(a, b)):
                    self.assertGreaterEqual((lit[a] ^ lit[b]).sum(), 15,
                                            "digits %d and %d look alike" % (a, b))

    def test_one_has_fewest_lit_pixels_and_eight_most(self):
        counts = [(c.max(axis=2) >= LIT).sum() for c in self.cells]
        self.assertEqual(int(np.argmin(counts)), 1, counts)
        self.assertEqual(int(np.argmax(counts)), 8, counts)


class Back(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rgb = bmp("back.bmp")["rgb"].astype(int)

    def test_number_field_is_dark(self):
        field = self.rgb[NUM_Y:NUM_Y + CELL_H, NUM_X:NUM_X + 3 * CELL_W]
        self.assertLess(field.max(), BACK_DARK_LIMIT)

    def test_digits_or_ed_on_stand_out(self):
        number = bmp("number.bmp")["rgb"].astype(int)
        field = self.rgb[NUM_Y:NUM_Y + CELL_H, NUM_X:NUM_X + 3 * CELL_W]
        eights = np.hstack([number[:, 8 * CELL_W:9 * CELL_W]] * 3)
        lit = eights.max(axis=2) >= LIT
        shown = field | eights
        self.assertGreater(luminance(shown)[lit].min(), 3 * luminance(field).max())

    def test_percent_sign_after_the_field(self):
        sign = self.rgb[NUM_Y:NUM_Y + CELL_H, 186:206]
        self.assertGreaterEqual((sign.max(axis=2) >= LIT).sum(), 20)

    def test_top_and_bottom_strips_are_drawn(self):
        # Seen as they are above 70 %: they carry a picture, not a flat fill.
        for name, rows in [("top", slice(0, 36)), ("bottom", slice(116, 152))]:
            with self.subTest(name):
                lum = luminance(self.rgb[rows])
                self.assertGreater(lum.std(), 12)
                self.assertGreater(lum.max(), 150)


class Emergency(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        rgb = bmp("emergency.bmp")["rgb"].astype(int)
        cls.band = {name: rgb[y:y + h] for name, y, h in BANDS}

    def test_neighbouring_bands_differ(self):
        for (a, _, ha), (b, _, hb) in zip(BANDS, BANDS[1:]):
            with self.subTest(pair=(a, b)):
                h = min(ha, hb)
                diff = np.abs(self.band[a][:h] - self.band[b][:h]).mean()
                self.assertGreater(diff, 6, "%s and %s look alike" % (a, b))

    def test_bands_begin_and_end_on_their_rows(self):
        # Each 36-row band is a plate of its own: its first and last rows are
        # the dark frame and its second row the plate's lit upper rim, so a
        # band copied to the window shows no sliver of its neighbour and a
        # band drawn one row off fails here.
        for name, _, _ in BANDS[:6]:
            with self.subTest(name):
                rows = luminance(self.band[name]).mean(axis=1)
                self.assertLess(max(rows[0], rows[-1]), 40, rows[[0, 1, -2, -1]].round(1))
                self.assertGreater(rows[1], rows[0] + 40, rows[[0, 1, -2, -1]].round(1))

    def test_level_colours(self):
        # (band, channel that must lead, by how much over the mean of the others)
        table = [("21-40 %", "amber", lambda m: m[0] > m[2] + 8 and m[1] > m[2] + 4),
                 ("41-70 %", "green/teal", lambda m: m[1] > m[0] + 10),
                 ("blink phase 1", "red", lambda m: m[0] > 1.8 * max(m[1], m[2])),
                 ("blink phase 2", "red", lambda m: m[0] > 1.8 * max(m[1], m[2]))]
        for name, look, ok in table:
            with self.subTest(name):
                m = self.band[name].reshape(-1, 3).mean(axis=0)
                self.assertTrue(ok(m), "%s is not %s: mean %s" % (name, look, m.round(1)))

    def test_blink_phases_bright_and_dark(self):
        one = luminance(self.band["blink phase 1"]).mean()
        two = luminance(self.band["blink phase 2"]).mean()
        self.assertGreater(one, 1.5 * two)

    def test_ticker_text_spans_the_strip(self):
        strip = luminance(self.band["ticker strip"])
        ground = luminance(self.band["ticker background"])
        self.assertGreater(strip.max(), 200)
        self.assertLess(ground.max(), 120)
        cols = np.nonzero((strip > 160).any(axis=0))[0]
        self.assertLess(cols[0], 12, "text starts late")
        self.assertGreater(cols[-1], W - 20, "text ends early")
        # Letters with gaps between them, not one bar.
        self.assertGreater(np.count_nonzero(np.diff((strip > 160).any(axis=0).astype(int))), 30)

    def test_ticker_strip_joins_its_background(self):
        # Beyond the text the strip is the background itself, so the strip's
        # edge is invisible as it scrolls across.
        strip, ground = self.band["ticker strip"], self.band["ticker background"]
        self.assertLessEqual(np.abs(strip[:, -1] - ground[:, -1]).max(), 2)


class Icon(unittest.TestCase):
    def test_directory_and_entries(self):
        path = os.path.join(OUTDIR, "myicon.ico")
        d = read_ico_dir(path)
        self.assertEqual((d["reserved"], d["type"], d["count"]), (0, 1, 4))
        end = 6 + 16 * 4
        for e, (size, bits) in zip(d["entries"], [(16, 8), (32, 8), (48, 8), (256, 24)]):
            with self.subTest(size=size):
                self.assertEqual((e["width"], e["height"], e["bit_count"], e["color_count"],
                                  e["planes"], e["reserved"]), (size, size, bits, 0, 1, 0))
                self.assertEqual((e["bi_width"], e["bi_height"], e["bi_bits"],
                                  e["bi_compression"]), (size, 2 * size, bits, 0))
                stride = ((size * bits + 31) // 32) * 4
                mask = ((size + 31) // 32) * 4 * size
                palette = 4 * 256 if bits == 8 else 0
                self.assertEqual(e["bytes_in_res"], 40 + palette + stride * size + mask)
                self.assertEqual(e["offset"], end)
                end += e["bytes_in_res"]
                # The battery stands on a transparent ground.
                m = e["mask"]
                self.assertTrue(m[0, 0] and m[-1, -1], "corners opaque")
                self.assertFalse(m[size // 2, size // 2], "centre transparent")
        self.assertEqual(d["file_len"], end)

    def test_pillow_reads_every_size(self):
        with Image.open(os.path.join(OUTDIR, "myicon.ico")) as ico:
            self.assertEqual(ico.info["sizes"], {(16, 16), (32, 32), (48, 48), (256, 256)})
            for n in (16, 32, 48, 256):
                with self.subTest(size=n):
                    ico.size = (n, n)
                    a = np.asarray(ico.convert("RGBA"))
                    self.assertEqual(a.shape, (n, n, 4))
                    opaque = a[:, :, 3] > 0
                    self.assertTrue(0.2 < opaque.mean() < 0.8)
                    self.assertGreater(a[opaque][:, 1].max(), 150, "no green charge")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: test_art.py OUTDIR")
    OUTDIR = sys.argv.pop(1)
    unittest.main()
