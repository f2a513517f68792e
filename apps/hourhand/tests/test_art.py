"""Checks hourhand's generated resources against the data model the clock paints with.

    /usr/bin/python3 apps/hourhand/tests/test_art.py OUTDIR

Files are read with the toolkit's own readers (art/writers.py, no Pillow): sizes, depths, the given
two-colour palettes, masks that match their images, hands pointing up with their pivots where the
clock turns them, the ring's sixty dots on radius 57.5, the glyph cells, the icon and the chime.
"""

import math
import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402

from art.writers import read_bmp_header, read_ico_dir, read_wav_header  # noqa: E402

OUTDIR = None

BLACK_WHITE = [(0, 0, 0), (255, 255, 255)]


def bmp(name):
    return read_bmp_header(os.path.join(OUTDIR, name))


class Depths(unittest.TestCase):
    def test_every_bitmap_has_its_size_depth_and_palette(self):
        table = [
            ("back0.bmp", 240, 320, 24), ("back1.bmp", 240, 320, 24), ("back2.bmp", 240, 320, 24),
            ("ring.bmp", 120, 120, 4), ("ring_mask.bmp", 120, 120, 1),
            ("hour0.bmp", 9, 50, 4), ("hour1.bmp", 9, 50, 4), ("hour2.bmp", 9, 50, 4), ("hour_mask.bmp", 9, 50, 1),
            ("minute0.bmp", 7, 80, 8), ("minute1.bmp", 7, 80, 8), ("minute2.bmp", 7, 80, 8),
            ("minute_mask.bmp", 7, 80, 1), ("second.bmp", 2, 80, 8), ("second_mask.bmp", 2, 80, 1),
            ("cap.bmp", 8, 8, 4), ("cap_mask.bmp", 8, 8, 1),
            ("glyphs.bmp", 182, 36, 4), ("glyph_mask.bmp", 182, 36, 1), ("glyph_shadow.bmp", 182, 36, 1),
            ("flash_small_a.bmp", 3, 3, 1), ("flash_small_b.bmp", 3, 3, 1),
            ("flash_large_a.bmp", 5, 5, 1), ("flash_large_b.bmp", 5, 5, 1),
        ]
        for name, w, h, bits in table:
            with self.subTest(name):
                hd = bmp(name)
                self.assertEqual((hd["magic"], hd["width"], hd["height"], hd["bits"], hd["compression"]),
                                 (b"BM", w, h, bits, 0))
                self.assertEqual(hd["file_len"], hd["file_size"])
                if name.endswith("mask.bmp"):
                    self.assertEqual(hd["palette"], BLACK_WHITE)
        self.assertEqual(bmp("glyph_shadow.bmp")["palette"], [(0, 0, 0), (48, 48, 48)])
        for name in ("flash_small_a.bmp", "flash_small_b.bmp"):
            self.assertEqual(bmp(name)["palette"], [(0, 0, 0), (255, 200, 200)], name)
        for name in ("flash_large_a.bmp", "flash_large_b.bmp"):
            self.assertEqual(bmp(name)["palette"], [(0, 0, 0), (255, 240, 240)], name)

    def test_three_distinct_looks(self):
        backs = [bmp("back%d.bmp" % v)["rgb"].astype(int) for v in range(3)]
        for a in range(3):
            for b in range(a + 1, 3):
                # Dark faces: most pixels differ by a clear step, and the average tint differs.
                diff = np.abs(backs[a] - backs[b]).sum(axis=2)
                self.assertGreater((diff > 24).mean(), 0.25, "looks %d and %d" % (a, b))
                tint = np.abs(backs[a].mean(axis=(0, 1)) - backs[b].mean(axis=(0, 1))).max()
                self.assertGreater(tint, 10, "looks %d and %d" % (a, b))
        for v in range(3):
            hours = bmp("hour%d.bmp" % v)["rgb"]
            self.assertFalse(np.array_equal(hours, bmp("hour%d.bmp" % ((v + 1) % 3))["rgb"]))


class Sprites(unittest.TestCase):
    def test_sprites_are_black_outside_their_masks_and_lit_inside(self):
        for image, mask in [("ring.bmp", "ring_mask.bmp"), ("hour0.bmp", "hour_mask.bmp"),
                            ("hour1.bmp", "hour_mask.bmp"), ("hour2.bmp", "hour_mask.bmp"),
                            ("minute0.bmp", "minute_mask.bmp"), ("minute1.bmp", "minute_mask.bmp"),
                            ("minute2.bmp", "minute_mask.bmp"), ("second.bmp", "second_mask.bmp"),
                            ("cap.bmp", "cap_mask.bmp"), ("glyphs.bmp", "glyph_mask.bmp")]:
            with self.subTest(image):
                rgb = bmp(image)["rgb"].astype(int)
                on = bmp(mask)["pixels"] == 1
                self.assertTrue(on.any())
                self.assertEqual(int(rgb[~on].sum()), 0)
                self.assertGreater(rgb[on].max(axis=1).min(), 40, "a drawn pixel is nearly black")
        # The shadow is the glyphs' own bits.
        self.assertTrue(np.array_equal(bmp("glyph_shadow.bmp")["pixels"], bmp("glyph_mask.bmp")["pixels"]))

    def test_hands_point_up_about_their_pivots(self):
        for name, w, h, px, py in [("hour", 9, 50, 4, 40), ("minute", 7, 80, 3, 69), ("second", 2, 80, 1, 60)]:
            with self.subTest(name):
                on = bmp(name + "_mask.bmp")["pixels"] == 1
                rows = np.nonzero(on.any(axis=1))[0]
                # The blade reaches from near the top to below the pivot (its tail)...
                self.assertLessEqual(rows.min(), 2)
                self.assertGreater(rows.max(), py)
                # ...its length above the pivot is the reach, and the pivot row is covered.
                self.assertTrue(on[py, px])
                # Symmetric about the pivot's column (the second hand's two columns about x = 1).
                cols = np.nonzero(on.any(axis=0))[0]
                centre = (cols.min() + cols.max() + 1) / 2
                self.assertAlmostEqual(centre, px + (0 if name == "second" else 0.5), delta=0.51)
                # Narrower at the tip than at the pivot.
                if name != "second":
                    self.assertLess(on[rows.min() + 1].sum(), on[py].sum())

    def test_ring_has_sixty_dots_on_radius_57_5(self):
        on = bmp("ring_mask.bmp")["pixels"] == 1
        for k in range(60):
            a = math.radians(6 * k)
            x, y = 60 + 57.5 * math.sin(a), 60 - 57.5 * math.cos(a)
            near = on[int(y) - 1:int(y) + 2, int(x) - 1:int(x) + 2]
            self.assertTrue(near.any(), "no dot at mark %d" % k)
        yy, xx = np.nonzero(on)
        r = np.hypot(xx + 0.5 - 60, yy + 0.5 - 60)
        self.assertLess(np.abs(r - 57.5).max(), 2.5)
        # Sixty separate dots: count connected runs along the circle.
        angles = np.sort(np.degrees(np.arctan2(xx + 0.5 - 60, 60 - yy - 0.5)) % 360)
        gaps = np.diff(np.concatenate([angles, [angles[0] + 360]]))
        self.assertEqual(int((gaps > 2.0).sum()), 60)

    def test_glyph_cells_hold_their_own_shapes(self):
        on = bmp("glyph_mask.bmp")["pixels"] == 1
        cells = [on[:, 14 * i:14 * (i + 1)] for i in range(13)]
        for i, c in enumerate(cells):
            self.assertGreater(c.sum(), 25, "cell %d is nearly empty" % i)
            self.assertFalse(c[:, 0].any() and c[:, -1].any(), "cell %d runs into its neighbours" % i)
        for i in range(13):
            for j in range(i + 1, 13):
                self.assertFalse(np.array_equal(cells[i], cells[j]), "cells %d and %d" % (i, j))

    def test_flashes_grow_from_small_to_large(self):
        counts = [int(bmp(n)["pixels"].sum()) for n in
                  ("flash_small_b.bmp", "flash_small_a.bmp", "flash_large_b.bmp", "flash_large_a.bmp")]
        self.assertEqual(counts, sorted(counts))
        self.assertGreater(counts[0], 0)


class IconAndChime(unittest.TestCase):
    def test_icon_sizes_and_depths(self):
        d = read_ico_dir(os.path.join(OUTDIR, "clock.ico"))
        self.assertEqual([(e["width"], e["bi_bits"]) for e in d["entries"]], [(16, 8), (32, 8), (48, 8), (256, 24)])

    def test_chime_format_and_length(self):
        w = read_wav_header(os.path.join(OUTDIR, "chime.wav"))
        self.assertEqual((w["format"], w["channels"], w["rate"], w["bits"], w["block_align"], w["byte_rate"]),
                         (1, 2, 22050, 16, 4, 88200))
        self.assertEqual(w["data_size"], 119292)
        s = w["samples"].astype(int).reshape(-1, 2)
        self.assertGreater(np.abs(s).max(), 16000, "audible")
        self.assertLess(np.abs(s).max(), 32767, "not clipped")
        self.assertLess(np.abs(s[-8:]).max(), 200, "no click at the end")
        self.assertLess(np.abs(s[:1]).max(), 200, "no click at the start")
        self.assertFalse(np.array_equal(s[:, 0], s[:, 1]), "two channels")


if __name__ == "__main__":
    OUTDIR = sys.argv.pop(1)
    unittest.main(verbosity=1)
