"""tileslide's generated art against what the game draws with it.

    /usr/bin/python3 apps/tileslide/tests/test_art.py OUTDIR

OUTDIR holds the output of apps/tileslide/art.py. Files are read back with the
toolkit's own readers (independent of Pillow).
"""

import itertools
import os
import sys
import unittest

import numpy as np

sys.dont_write_bytecode = True  # leave no caches in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'art'))
import writers  # noqa: E402

OUTDIR = None

# file: (width, height)
BITMAPS = {
    'back121': (288, 304), 'stage122': (256, 256), 'stage123': (256, 256), 'stage124': (256, 256),
    'stage125': (256, 256), 'stage126': (256, 256), 'start127': (124, 42), 'clear128': (121, 42),
    'next129': (134, 25),
}
STAGES = ['stage122', 'stage123', 'stage124', 'stage125', 'stage126']
LABELS = ['start127', 'clear128', 'next129']
SOUNDS = {'slide123': 5114, 'title124': 22464, 'clear125': 85760}  # data bytes

_cache = {}


def rgb(name):
    if name not in _cache:
        _cache[name] = writers.read_bmp_header(os.path.join(OUTDIR, name + '.bmp'))
    return _cache[name]['rgb'].astype(int)


def wav(name):
    return writers.read_wav_header(os.path.join(OUTDIR, name + '.wav'))


def tiles(name):
    a = rgb(name)
    return [a[64 * (i // 4):64 * (i // 4) + 64, 64 * (i % 4):64 * (i % 4) + 64] for i in range(16)]


class Formats(unittest.TestCase):
    def test_bitmaps_are_24_bit_of_the_tabled_size(self):
        for name, (w, h) in BITMAPS.items():
            with self.subTest(name):
                b = writers.read_bmp_header(os.path.join(OUTDIR, name + '.bmp'))
                self.assertEqual((b['magic'], b['compression'], b['bits']), (b'BM', 0, 24))
                self.assertEqual((b['width'], b['height']), (w, h))
                self.assertEqual(b['file_len'], b['data_offset'] + b['row_bytes'] * h)

    def test_icon_holds_four_images(self):
        ico = writers.read_ico_dir(os.path.join(OUTDIR, 'icon130.ico'))
        got = sorted((e['width'], e['height'], e['bi_bits']) for e in ico['entries'])
        self.assertEqual(got, [(16, 16, 8), (32, 32, 8), (48, 48, 8), (256, 256, 24)])
        for e in ico['entries']:
            with self.subTest(size=e['width']):
                opaque = ~e['mask']
                self.assertGreater(opaque.mean(), 0.8)

    def test_sounds_are_22050_hz_16_bit_mono_with_their_exact_data_length(self):
        for name, size in SOUNDS.items():
            with self.subTest(name):
                w = wav(name)
                self.assertEqual((w['format'], w['channels'], w['rate'], w['bits'], w['block_align']),
                                 (1, 1, 22050, 16, 2))
                self.assertEqual(w['data_size'], size)
                x = np.abs(w['samples'].astype(int))
                self.assertGreater(x.max(), 8000, 'too quiet')
                self.assertLessEqual(x[0], 64, 'click at the start')
                self.assertLessEqual(x[-1], 64, 'click at the end')


class Board(unittest.TestCase):
    def test_the_board_is_dark_and_the_frame_is_not(self):
        a = rgb('back121')
        board = a[16:272, 16:272]
        self.assertLess(board.max(axis=2).mean(), 40)
        frame = np.concatenate([a[:16].reshape(-1, 3), a[272:].reshape(-1, 3)])
        self.assertGreater(frame.max(axis=1).mean(), board.max(axis=2).mean() + 10)
        # The strip below the board carries decoration, not one flat colour.
        self.assertGreater(len(np.unique(a[276:300].reshape(-1, 3), axis=0)), 50)

    def test_every_tile_of_every_stage_has_structure_of_its_own(self):
        for name in STAGES:
            with self.subTest(name):
                ts = tiles(name)
                for i, t in enumerate(ts):
                    # Enough detail to place it: colours vary inside the tile.
                    self.assertGreater(t.std(axis=(0, 1)).max(), 12, 'tile %d is flat' % i)
                    self.assertGreater(len(np.unique(t.reshape(-1, 3) // 16, axis=0)), 12, 'tile %d' % i)
                for i, j in itertools.combinations(range(16), 2):
                    diff = np.abs(ts[i] - ts[j]).mean()
                    self.assertGreater(diff, 10, 'tiles %d and %d look alike' % (i, j))

    def test_the_stages_are_different_pictures(self):
        for a, b in itertools.combinations(STAGES, 2):
            self.assertGreater(np.abs(rgb(a) - rgb(b)).mean(), 30, '%s and %s' % (a, b))


class Labels(unittest.TestCase):
    def test_labels_are_words_on_the_black_key(self):
        for name in LABELS:
            with self.subTest(name):
                a = rgb(name)
                key = a.max(axis=2) == 0
                # The corners are transparent, the word covers a good part of the label.
                for y, x in ((0, 0), (0, -1), (-1, 0), (-1, -1)):
                    self.assertTrue(key[y, x])
                self.assertGreater((~key).mean(), 0.2)
                self.assertGreater(key.mean(), 0.2)
                # The letters are bright.
                self.assertGreater(a[~key].max(axis=1).max(), 200)


if __name__ == '__main__':
    if len(sys.argv) < 2 or not os.path.isdir(sys.argv[1]):
        sys.exit('usage: test_art.py OUTDIR (the output of apps/tileslide/art.py)')
    OUTDIR = sys.argv.pop(1)
    unittest.main()
