"""Checks the keeper's generated resources against what its window paints with.

    /usr/bin/python3 apps/veldarion/tests/test_art.py OUTDIR

OUTDIR holds keeper.ico and header.bmp as written by apps/veldarion/art.py.
"""

import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from art import checks  # noqa: E402

OUTDIR = None
HEADER_W, HEADER_H = 674, 64  # the window's client width and its header band
TITLE_X = 76                  # where the program writes its title over the header


class KeeperArt(unittest.TestCase):
    def test_icon_is_the_suites_group_icon_with_a_shaped_tile(self):
        masks = checks.check_icon_file(self, os.path.join(OUTDIR, "keeper.ico"))
        for size, mask in masks.items():
            with self.subTest(size=size):
                self.assertTrue(mask[0, 0] and mask[-1, -1], "rounded corners are transparent")
                self.assertFalse(mask[size // 2, size // 2], "the centre is drawn")

    def test_header_is_the_window_wide_and_dark_behind_the_title(self):
        checks.check_bmp_file(self, os.path.join(OUTDIR, "header.bmp"), HEADER_W, HEADER_H, 24)
        img = np.asarray(Image.open(os.path.join(OUTDIR, "header.bmp")).convert("RGB")).astype(int)
        # Light title text must read on it: the panel behind the title is dark.
        behind = img[10:50, TITLE_X:HEADER_W - 20]
        self.assertLess(behind.mean(), 60)
        # The emblem at the left stands out from the panel.
        self.assertGreater(img[12:52, 16:60].std(), 20)


if __name__ == "__main__":
    OUTDIR = sys.argv.pop(1)
    unittest.main()
