"""Checks litdigits' generated resources against the layout the face paints with.

    /usr/bin/python3 apps/litdigits/tests/test_art.py OUTDIR

Read with the toolkit's own parsers (art/writers.py readers, not Pillow).
"""

import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402

from art.writers import read_bmp_header, read_ico_dir, read_wav_header  # noqa: E402

OUTDIR = None

# name: (width, height, cells, cell width, colon columns or None)
STRIPS = {
    "large": (495, 84, 11, 45, 9),
    "small": (297, 50, 11, 27, 8),
    "count": (120, 18, 10, 12, None),
    "date": (242, 37, 11, 22, None),
    "box": (102, 56, 1, 102, None),
}
BOX_AT = [(30, 35), (180, 35), (150, 35)]


def bmp(name):
    return read_bmp_header(os.path.join(OUTDIR, name + ".bmp"))


def rects_of_glyphs():
    """Every rectangle (x, y, w, h) of the window that a time or date glyph can cover."""
    out = []
    x = 30
    for w in (45, 45, 9, 45, 45):
        out.append((x, 140, w, 84))
        x += w
    for w in (8, 27, 27):
        out.append((x, 174, w, 50))
        x += w
    for i in range(10):
        out.append((30 + 22 * i, 100, 22, 37))
    return out


class Backgrounds(unittest.TestCase):
    def test_three_distinct_window_sized_pictures(self):
        pics = []
        for v in range(3):
            b = bmp("bg%d" % v)
            self.assertEqual((b["width"], b["height"], b["bits"], b["compression"]), (320, 240, 24, 0))
            pics.append(b["rgb"].astype(int))
        for a in range(3):
            for c in range(a + 1, 3):
                self.assertGreater(np.abs(pics[a] - pics[c]).mean(), 4, "variants %d and %d look alike" % (a, c))

    def test_glyph_places_are_the_flat_glass_the_strips_are_drawn_over(self):
        glass = tuple(bmp("large")["palette"][1])
        self.assertEqual(glass, tuple(bmp("date")["palette"][1]))
        for v in range(3):
            rgb = bmp("bg%d" % v)["rgb"]
            for x, y, w, h in rects_of_glyphs():
                region = rgb[y:y + h, x:x + w].reshape(-1, 3)
                self.assertTrue((region == glass).all(), "variant %d at (%d, %d) is not the glass" % (v, x, y))


class Strips(unittest.TestCase):
    def test_sizes_depths_and_masks(self):
        for name, (w, h, _, _, _) in STRIPS.items():
            s, m = bmp(name), bmp(name + "_mask")
            self.assertEqual((s["width"], s["height"], s["bits"]), (w, h, 4), name)
            self.assertEqual((m["width"], m["height"], m["bits"]), (w, h, 1), name)
            self.assertEqual(m["palette"], [(0, 0, 0), (255, 255, 255)], name)
            self.assertEqual(s["palette"][0], (0, 0, 0), name)

    def test_black_exactly_outside_the_mask_and_never_inside(self):
        # The two-BitBlt copy ORs the strip in: outside its mask it must be black.
        for name in STRIPS:
            s, m = bmp(name), bmp(name + "_mask")
            draw = m["pixels"] == 1
            self.assertTrue((s["pixels"][~draw] == 0).all(), name)
            self.assertTrue((s["pixels"][draw] != 0).all(), name)
            self.assertGreater(draw.mean(), 0.05, name)

    def test_every_cell_drawn_and_light_kept_inside_its_cell(self):
        for name, (w, h, cells, cw, colon) in STRIPS.items():
            draw = bmp(name + "_mask")["pixels"] == 1
            for c in range(cells):
                cell = draw[:, c * cw:(c + 1) * cw]
                self.assertGreater(cell.sum(), 20, "%s cell %d is empty" % (name, c))
                ring = np.concatenate([cell[0], cell[-1], cell[:, 0], cell[:, -1]])
                if name != "box":
                    self.assertFalse(ring.any(), "%s cell %d lights its edge" % (name, c))
                if colon and c == 10:
                    self.assertFalse(cell[:, colon - 1:].any(), "%s colon beyond %d columns" % (name, colon))

    def test_digits_differ_from_each_other(self):
        for name in ("large", "small", "count", "date"):
            p = bmp(name)["pixels"]
            cw = STRIPS[name][3]
            cells = [p[:, d * cw:(d + 1) * cw] for d in range(10)]
            for a in range(10):
                for b in range(a + 1, 10):
                    self.assertFalse((cells[a] == cells[b]).all(), "%s: %d and %d alike" % (name, a, b))

    def test_countdown_digits_land_on_the_box_floor(self):
        box, count = bmp("box"), bmp("count")
        floor = count["palette"][1]
        rgb = box["rgb"]
        for i in range(8):
            region = rgb[22:40, 4 + 12 * i:16 + 12 * i].reshape(-1, 3)
            self.assertTrue((region == floor).all(), "place %d" % i)

    def test_the_box_covers_the_alarm_slot_of_every_variant(self):
        # A set alarm hides the "alarm off" slot completely.
        draw = bmp("box_mask")["pixels"] == 1
        self.assertTrue(draw[2:54, 2:100].all())  # the slot and its rim


class Icon(unittest.TestCase):
    def test_sizes_and_depths(self):
        ico = read_ico_dir(os.path.join(OUTDIR, "clock.ico"))
        got = sorted((e["width"], e["bi_bits"]) for e in ico["entries"])
        self.assertEqual(got, [(16, 8), (32, 8), (48, 8), (256, 24)])
        for e in ico["entries"]:
            self.assertTrue((~e["mask"]).any(), "icon %d is blank" % e["width"])


class Sound(unittest.TestCase):
    def test_alarm_is_the_clocks_stereo_chime(self):
        w = read_wav_header(os.path.join(OUTDIR, "alarm.wav"))
        self.assertEqual((w["format"], w["channels"], w["rate"], w["bits"]), (1, 2, 22050, 16))
        self.assertEqual(w["data_size"], 119292)
        s = w["samples"].astype(int)
        self.assertGreater(np.abs(s).max(), 8000)
        self.assertLess(abs(s[0]) + abs(s[1]) + abs(s[-1]) + abs(s[-2]), 200, "clicks at the ends")


if __name__ == "__main__":
    OUTDIR = sys.argv.pop(1)
    unittest.main(verbosity=1)
