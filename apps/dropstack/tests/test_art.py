"""dropstack's generated art against what the game draws with it.

    /usr/bin/python3 apps/dropstack/tests/test_art.py OUTDIR

OUTDIR holds the output of apps/dropstack/art.py. Files are read back with the
toolkit's own readers (independent of Pillow). Black (0, 0, 0) is the
transparent colour of every sprite, so the tests check where it may and may not
appear.
"""

import os
import sys
import unittest

import numpy as np

sys.dont_write_bytecode = True  # leave no caches in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'art'))
import writers  # noqa: E402

OUTDIR = None

# name: (width, height)
BITMAPS = {
    'picture1': (300, 400), 'picture2': (300, 400), 'picture3': (344, 460), 'picture4': (300, 400),
    'cover1': (310, 408), 'cover2': (310, 408), 'cover3': (310, 408), 'cover4': (310, 408),
    'sprites': (256, 256), 'frame': (344, 460), 'captions': (444, 700),
}

SOUNDS = {'brick': 0.25, 'clear': 1.94, 'game_over': 0.53, 'panel': 1.34, 'miss': 0.51,
          'paddle': 0.71, 'start': 5.28, 'wall': 0.58}

# Sprite cells (x, y, w, h) of sheet 130 that the game draws.
PADDLES = [(0, 17, 42, 11), (86, 17, 42, 11), (43, 17, 42, 11)]
LIFE_ICONS = [(43, 17, 42, 12), (86, 17, 42, 12)]
STAGE_VALUES = {0: (1, 3), 45: (1, 2, 3), 90: (1, 2, 3), 150: (1, 2, 3, 4)}
BALLS = [(1, 61, 19, 20), (1, 82, 19, 20)]
EXPLOSIONS = [(32 * (f % 4), 104 + 32 * (f // 4), 32, 32) for f in range(16)]

# Caption sheet 143.
CAPTIONS = {
    'start 1': (195, 142, 173, 100), 'start 2': (6, 276, 170, 99),
    'clear 1': (3, 9, 174, 100), 'clear 2': (3, 143, 173, 99),
    'next': (2, 525, 56, 34), 'next lit': (70, 525, 56, 34),
    'final': (187, 407, 248, 95), 'end': (164, 525, 31, 33), 'wiped out': (197, 9, 171, 99),
    'restart': (2, 608, 112, 40), 'restart lit': (2, 656, 112, 40),
}

_cache = {}


def rgb(name):
    if name not in _cache:
        _cache[name] = writers.read_bmp_header(os.path.join(OUTDIR, name + '.bmp'))
    return _cache[name]['rgb'].astype(int)


def cut(px, box):
    x, y, w, h = box
    return px[y:y + h, x:x + w]


def black(px):
    return (px == 0).all(axis=2)


class Formats(unittest.TestCase):
    def test_bitmaps_are_24_bit_at_their_sizes(self):
        for name, (w, h) in BITMAPS.items():
            with self.subTest(name):
                b = writers.read_bmp_header(os.path.join(OUTDIR, name + '.bmp'))
                self.assertEqual((b['magic'], b['header_size'], b['planes'], b['compression']), (b'BM', 40, 1, 0))
                self.assertEqual((b['width'], b['height'], b['bits']), (w, h, 24))
                self.assertEqual(b['file_len'], b['data_offset'] + b['row_bytes'] * h)

    def test_icon_holds_four_images(self):
        ico = writers.read_ico_dir(os.path.join(OUTDIR, 'icon.ico'))
        got = sorted((e['width'], e['height'], e['bi_bits']) for e in ico['entries'])
        self.assertEqual(got, [(16, 16, 8), (32, 32, 8), (48, 48, 8), (256, 256, 24)])

    def test_sounds_are_22050_hz_16_bit_mono_of_exact_length(self):
        for name, seconds in SOUNDS.items():
            with self.subTest(name):
                w = writers.read_wav_header(os.path.join(OUTDIR, name + '.wav'))
                self.assertEqual((w['riff'], w['wave'], w['format'], w['channels'], w['rate'], w['bits'],
                                  w['block_align'], w['byte_rate'], w['fmt_size']),
                                 (b'RIFF', b'WAVE', 1, 1, 22050, 16, 2, 44100, 16))
                self.assertEqual(w['data_size'], 2 * round(seconds * 22050))
                x = np.abs(w['samples'].astype(int))
                self.assertGreater(x.max(), 16000, 'audible')
                self.assertLessEqual(x[0], 64, 'click at the start')
                self.assertLessEqual(x[-1], 64, 'click at the end')


class Transparency(unittest.TestCase):
    def test_pictures_are_whole_scenes(self):
        for k in range(1, 5):
            px = rgb('picture%d' % k)[:400, :300]
            with self.subTest(k):
                self.assertLess(black(px).mean(), 0.01)
                self.assertGreater(len(np.unique(px.reshape(-1, 3), axis=0)), 500, 'a scene, not flat colour')

    def test_cover_plates_have_no_transparent_pixel(self):
        for k in range(1, 5):
            with self.subTest(k):
                self.assertFalse(black(rgb('cover%d' % k)).any())
        # The four plates differ: one design per stage.
        plates = [rgb('cover%d' % k) for k in range(1, 5)]
        for a in range(4):
            for b in range(a + 1, 4):
                self.assertGreater((plates[a] != plates[b]).any(axis=2).mean(), 0.5)

    def test_frame_is_transparent_exactly_over_the_picture_area(self):
        hole = np.zeros((460, 344), bool)
        hole[20:420, 22:322] = True
        self.assertTrue((black(rgb('frame')) == hole).all())

    def test_sprite_cells_are_opaque_where_they_draw(self):
        px = rgb('sprites')
        cells = {'paddle %d' % k: b for k, b in enumerate(PADDLES)}
        cells.update({'ball %d' % k: b for k, b in enumerate(BALLS)})
        for offset, values in STAGE_VALUES.items():
            for v in values:
                cells['brick %d at %d' % (v, offset)] = (15 * (v - 1) + offset, 30, 15, 15)
        for name, box in cells.items():
            with self.subTest(name):
                c = cut(px, box)
                self.assertGreater((~black(c)).mean(), 0.6)
        # A brick fills its whole cell: the bricks of a stage tile the court without holes.
        for offset, values in STAGE_VALUES.items():
            for v in values:
                self.assertFalse(black(cut(px, (15 * (v - 1) + offset, 30, 15, 15))).any())
        # The stages' brick colours differ from each other within a stage.
        for offset, values in STAGE_VALUES.items():
            means = [cut(px, (15 * (v - 1) + offset, 30, 15, 15)).reshape(-1, 3).mean(axis=0) for v in values]
            for a in range(len(means)):
                for b in range(a + 1, len(means)):
                    self.assertGreater(np.abs(means[a] - means[b]).sum(), 60, 'stage offset %d' % offset)

    def test_explosion_grows_and_fades_out(self):
        px = rgb('sprites')
        yy, xx = np.mgrid[0:32, 0:32]
        distance = np.hypot(xx - 15.5, yy - 15.5)

        def reach(box):
            bright = cut(px, box).max(axis=2) > 80
            return distance[bright].max() if bright.any() else 0

        brightness = [cut(px, b).sum() for b in EXPLOSIONS]
        self.assertGreater(reach(EXPLOSIONS[0]), 0)
        self.assertGreater(reach(EXPLOSIONS[6]), reach(EXPLOSIONS[0]) + 4, 'it grows')
        self.assertLess(brightness[15], brightness[0] / 4, 'it fades')
        # It stays inside its cell: the edges are transparent, so neighbouring frames never show.
        for box in EXPLOSIONS:
            c = cut(px, box)
            edge = np.concatenate([c[0], c[-1], c[:, 0], c[:, -1]])
            self.assertFalse(edge.any(), 'frame at %d, %d' % box[:2])

    def test_captions_are_opaque_text_on_transparent_black(self):
        px = rgb('captions')
        used = np.zeros(px.shape[:2], bool)
        for name, box in CAPTIONS.items():
            c = cut(px, box)
            x, y, w, h = box
            used[y:y + h, x:x + w] = True
            with self.subTest(name):
                self.assertGreater((~black(c)).mean(), 0.08, 'something to see')
                if name.startswith(('next', 'restart', 'end')):
                    self.assertGreater((~black(c)).mean(), 0.85, 'a button is solid')
        self.assertFalse((~black(px) & ~used).any(), 'nothing outside the tabled captions')
        # Highlighted buttons are brighter than their normal looks.
        for name in ('next', 'restart'):
            self.assertGreater(cut(px, CAPTIONS[name + ' lit']).sum(), cut(px, CAPTIONS[name]).sum())


if __name__ == '__main__':
    if len(sys.argv) < 2 or not os.path.isdir(sys.argv[1]):
        sys.exit('usage: test_art.py OUTDIR (the output of apps/dropstack/art.py)')
    OUTDIR = sys.argv.pop(1)
    unittest.main()
