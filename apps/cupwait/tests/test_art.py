"""Checks cupwait's generated resources and sound against the layout and format the gadget uses.

    /usr/bin/python3 apps/cupwait/tests/test_art.py OUTDIR
"""

import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402

from art.checks import check_bmp_file, check_icon_file, check_wav_file  # noqa: E402

OUTDIR = None
SIZES = {"back.bmp": (360, 177), "numberl.bmp": (400, 80), "numbers.bmp": (250, 50),
         "button.bmp": (185, 15), "em_back.bmp": (360, 177), "em_jpn.bmp": (152, 30),
         "em_eng.bmp": (360, 50)}
LIT = 160


def rgb(name):
    return check_bmp_file(unittest.TestCase(), os.path.join(OUTDIR, name), *SIZES[name])["rgb"].astype(int)


def lum(a):
    return a.astype(float) @ np.array([0.299, 0.587, 0.114])


class Bitmaps(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.img = {name[:-4]: rgb(name) for name in SIZES}

    def test_files_have_their_sizes_and_depth(self):
        for name, (w, h) in SIZES.items():
            with self.subTest(name):
                check_bmp_file(self, os.path.join(OUTDIR, name), w, h, 24)

    def test_digit_strips_hold_ten_distinct_digits(self):
        for name, w in (("numberl", 40), ("numbers", 25)):
            cells = [self.img[name][:, d * w:(d + 1) * w].max(axis=2) >= LIT for d in range(10)]
            counts = [int(c.sum()) for c in cells]
            with self.subTest(name):
                self.assertEqual(int(np.argmin(counts)), 1, counts)
                self.assertEqual(int(np.argmax(counts)), 8, counts)
                for a in range(10):
                    for b in range(a + 1, 10):
                        self.assertGreater(int((cells[a] ^ cells[b]).sum()), 15, (a, b))

    def test_lit_buttons_stand_out_from_the_faces_own(self):
        back, button = self.img["back"], self.img["button"]
        # (look in BUTTON, place on the face)
        for sx, x in ((0, 89), (37, 133), (74, 177), (111, 221), (148, 221)):
            with self.subTest(look=sx):
                lit = lum(button[:, sx:sx + 37]).mean()
                face = lum(back[145:160, x:x + 37]).mean()
                self.assertGreater(lit, face + 30)
        # Running and idle start/stop looks differ.
        self.assertGreater(np.abs(button[:, 111:148] - button[:, 148:185]).mean(), 20)

    def test_close_button_is_visible_on_the_timer_face(self):
        back = self.img["back"]
        inside = back[13:33, 334:354]
        around = back[13:33, 300:330]
        self.assertGreater(inside[..., 0].mean(), around[..., 0].mean() + 60, "a red close button")

    def test_alert_screen_captions_and_band(self):
        em_back, jpn, eng = self.img["em_back"], self.img["em_jpn"], self.img["em_eng"]
        for x, y in ((104, 8), (104, 139)):
            with self.subTest(caption=(x, y)):
                # The lit caption is much brighter than what shows when it blinks off.
                self.assertGreater(lum(jpn).mean(), lum(em_back[y:y + 30, x:x + 152]).mean() + 60)
        band = lum(eng)
        self.assertGreater(band.max(), 200)
        cols = (band > 160).any(axis=0)
        self.assertGreater(np.count_nonzero(np.diff(cols.astype(int))), 30, "letters, not one bar")
        # The band's ground beyond its text joins the alert face's track, so its edges do not show.
        self.assertLessEqual(np.abs(eng[:, -1] - em_back[57:107, 200]).max(), 3)
        self.assertLessEqual(np.abs(eng[:, 0] - em_back[57:107, 200]).max(), 3)


class Sound(unittest.TestCase):
    def test_alert_is_a_seamless_loop_of_the_given_format(self):
        x = check_wav_file(self, os.path.join(OUTDIR, "snd_alert.wav"), 22050, 0.72)
        self.assertGreater(np.abs(x).max(), 0.4, "audible")
        self.assertLess(np.abs(x).max(), 0.99, "not clipped")
        # Looping: the jump from the last sample to the first is no larger than a step inside the sound.
        steps = np.abs(np.diff(x))
        self.assertLessEqual(abs(x[0] - x[-1]), np.percentile(steps, 50) + 1e-4)
        self.assertLess(abs(x[0]), 0.01)
        self.assertLess(abs(x[-1]), 0.01)


class Icon(unittest.TestCase):
    def test_icon(self):
        masks = check_icon_file(self, os.path.join(OUTDIR, "myicon.ico"))
        for size, m in masks.items():
            with self.subTest(size=size):
                self.assertTrue(m[-1, -1] and m[-1, 0], "bottom corners transparent")
                self.assertFalse(m[size * 2 // 3, size // 2], "the cup opaque")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: test_art.py OUTDIR")
    OUTDIR = sys.argv.pop(1)
    unittest.main()
