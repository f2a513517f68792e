"""pulsegauge's generated resources against what the program cuts from them.

    /usr/bin/python3 apps/pulsegauge/tests/test_art.py OUTDIR

Every sheet has its size and depth; each piece of the sprite table holds a
finished drawing at its rectangle and nothing lies outside the pieces; keyed
pieces are opaque where they should be and pure black around; the waves have
their period; the sounds have their format and exact lengths.
"""

import os
import sys
import unittest

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'art'))

import checks  # noqa: E402
import writers  # noqa: E402

OUTDIR = None

SIZES = {121: (224, 216), 122: (320, 240), 123: (224, 112), 124: (300, 82), 125: (480, 384), 126: (77, 8)}


def pieces():
    """The sprite table as (sheet, x, y, w, h) per row."""
    rows = []
    for y in (0, 36):
        for x in (11, 81, 150):
            rows.append((121, x, y, 64, 36))
    rows += [(121, 0, 72 + 36 * k, 224, 36) for k in range(4)]
    rows.append((122, 0, 0, 320, 240))
    rows += [(123, 0, 28 * k, 224, 28) for k in range(4)]
    rows += [(124, 30 * d, 0, 30, 44) for d in range(10)]
    rows += [(124, 24 * d, 44, 24, 38) for d in range(10)]
    rows += [(124, 247, 44, 9, 38), (124, 264, 44, 36, 38)]
    rows += [(125, 0, 128 * k, 480, 128) for k in range(3)]
    rows += [(126, 7 * d, 0, 7, 8) for d in range(10)]
    rows.append((126, 72, 0, 2, 8))
    assert len(rows) == 51
    return rows


_cache = {}


def rgb(number):
    if number not in _cache:
        _cache[number] = writers.read_bmp_header(os.path.join(OUTDIR, 'b%d.bmp' % number))
    return _cache[number]['rgb'].astype(int)


def cut(number, x, y, w, h):
    return rgb(number)[y:y + h, x:x + w]


def ink(a, level=60):
    """Pixels clearly lit."""
    return a.max(axis=-1) > level


def black(a):
    return (a == 0).all(axis=-1)


class Formats(unittest.TestCase):
    def test_sheets_have_their_size_at_24_bits(self):
        for number, (w, h) in SIZES.items():
            with self.subTest(number):
                checks.check_bmp_file(self, os.path.join(OUTDIR, 'b%d.bmp' % number), w, h, 24)

    def test_icon_holds_four_images_of_a_finished_motif(self):
        masks = checks.check_icon_file(self, os.path.join(OUTDIR, 'icon130.ico'))
        ico = writers.read_ico_dir(os.path.join(OUTDIR, 'icon130.ico'))
        for e in ico['entries']:
            with self.subTest(size=e['width']):
                opaque = ~masks[e['width']]
                self.assertGreater(opaque.mean(), 0.6)
                colours = e['xor'][opaque].reshape(opaque.sum(), -1)
                self.assertGreater(len(np.unique(colours, axis=0)), 8)

    def test_sounds_are_22050_hz_16_bit_mono_of_exact_length(self):
        for number, size in {150: 401408, 151: 25472, 152: 35328, 153: 35328}.items():
            with self.subTest(number):
                x = np.abs(checks.check_wav_file(self, os.path.join(OUTDIR, 's%d.wav' % number), 22050,
                                                 size / 2 / 22050.0))
                self.assertGreater(x.max(), 10 ** (-5 / 20))
                self.assertLess(x.max(), 10 ** (-1.5 / 20))
                # From silence and back into it, no faster than a 2 ms ramp to full scale.
                ramp = (np.arange(44) + 1) / 44.0
                self.assertTrue((x[:44] <= ramp).all(), 'click at the start')
                self.assertTrue((x[::-1][:44] <= ramp).all(), 'click at the end')


class Pieces(unittest.TestCase):
    def test_nothing_lies_outside_the_pieces(self):
        for number, (w, h) in SIZES.items():
            covered = np.zeros((h, w), bool)
            for sheet, x, y, pw, ph in pieces():
                if sheet == number:
                    covered[y:y + ph, x:x + pw] = True
            with self.subTest(number):
                self.assertTrue(black(rgb(number)[~covered]).all(), 'drawing outside the sprite rectangles')

    def test_every_piece_is_drawn_and_distinct_from_its_siblings(self):
        seen = {}
        for row, (sheet, x, y, w, h) in enumerate(pieces()):
            a = cut(sheet, x, y, w, h)
            with self.subTest(row=row):
                self.assertGreaterEqual(ink(a).sum(), max(4, 0.04 * w * h), 'nearly blank')
                key = (w, h, a.tobytes())
                self.assertNotIn(key, seen, 'same as row %s' % seen.get(key))
                seen[key] = row

    def test_glyph_cells_keep_their_light_inside(self):
        # The outermost ring of every digit cell is black, so neighbours in a run never bleed.
        cells = [r for r in pieces() if r[0] == 124]
        for sheet, x, y, w, h in cells:
            a = cut(sheet, x, y, w, h)
            ring = np.concatenate([a[0], a[-1], a[:, 0], a[:, -1]])
            with self.subTest(x=x, y=y):
                self.assertTrue((ring == 0).all())
        # The small digits sit on the large digits' baseline: the same bottom margin within a pixel.
        big, small = cut(124, 0, 0, 300, 44), cut(124, 0, 44, 240, 38)
        low_big = 44 - np.nonzero(ink(big, 120).any(axis=1))[0].max()
        low_small = 38 - np.nonzero(ink(small, 120).any(axis=1))[0].max()
        self.assertLessEqual(abs(low_big - low_small), 1)

    def test_tiny_digits_are_crisp_and_the_separator_is_a_colon(self):
        a = rgb(126)
        for d in range(10):
            cell = a[:, 7 * d:7 * d + 7]
            with self.subTest(d=d):
                self.assertTrue(black(cell[:, 0:1]).all(), 'a gap column before each digit')
                self.assertGreater(ink(cell, 150).sum(), 8)
        sep = a[:, 72:74]
        self.assertEqual(list(np.nonzero(ink(sep).any(axis=1))[0]), [2, 5])


class Keys(unittest.TestCase):
    def test_time_buttons_are_opaque_keys_lit_when_highlighted(self):
        for i, x in enumerate((11, 81, 150)):
            normal, lit = cut(121, x, 0, 64, 36), cut(121, x, 36, 64, 36)
            with self.subTest(button=i):
                for a in (normal, lit):
                    self.assertFalse(black(a[4:-4, 4:-4]).any(), 'black inside the key would be see-through')
                    self.assertTrue(black(a[0]).all() and black(a[-1]).all(), 'the key touches its cell edge')
                self.assertGreater(lit.sum(), 1.15 * normal.sum())

    def test_bars_squeezed_to_28_rows_show_the_word_where_the_middle_button_sits(self):
        rows = np.arange(28) * 36 // 28
        bars = [cut(121, 0, 72 + 36 * k, 224, 36)[rows] for k in range(4)]
        for k, b in enumerate(bars):
            with self.subTest(bar=k):
                word = ink(b[:, 84:142], 150).sum()
                self.assertGreater(word, 60)
                self.assertFalse(black(b[4:-4, 84:142]).any(), 'the key is see-through')
                # The bar runs across the whole width.
                self.assertTrue(ink(b[:, 10:70], 20).any(axis=0).all())
                self.assertTrue(ink(b[:, 150:214], 20).any(axis=0).all())
        start, start_lit, stop, stop_lit = bars
        self.assertGreater(start_lit.sum(), 1.1 * start.sum())
        self.assertGreater(stop_lit.sum(), 1.1 * stop.sum())
        # Start is green, stop red.
        self.assertGreater(start_lit[..., 1].sum(), start_lit[..., 0].sum())
        self.assertGreater(stop_lit[..., 0].sum(), stop_lit[..., 1].sum())

    def test_instruction_strips_are_plates_with_text(self):
        for k in range(4):
            s = cut(123, 0, 28 * k, 224, 28)
            with self.subTest(strip=k):
                self.assertTrue(black(s[0]).all() and black(s[-1]).all())
                self.assertFalse(black(s[8:20, 20:204]).any(), 'the plate is see-through')
                self.assertGreater(ink(s[:, 20:204], 150).sum(), 150)


class Waves(unittest.TestCase):
    def trace(self, k):
        """Row of the brightest pixel in each column of strip k."""
        s = cut(125, 0, 128 * k, 480, 128).sum(axis=2)
        return s.argmax(axis=0), s

    def test_each_strip_is_a_sine_of_period_320(self):
        for k in range(3):
            y, s = self.trace(k)
            with self.subTest(strip=k):
                # One period on: the same picture column for column (away from the strip's ends).
                diff = np.abs(s[:, 8:152] - s[:, 328:472])
                self.assertLessEqual(diff.max(), 8)
                # A full swing about the middle row, crest a quarter period in.
                self.assertLess(y[80], 40)
                self.assertGreater(y[240], 88)
                self.assertLessEqual(abs(int(y[0]) - 64), 1)
                self.assertLessEqual(abs(int(y[160]) - 64), 1)
                self.assertTrue(black(cut(125, 0, 128 * k, 480, 4)).all(), 'the wave reaches its top edge')

    def test_the_three_strips_share_their_phase_and_add_to_white(self):
        traces = [self.trace(k)[0] for k in range(3)]
        for k in (1, 2):
            self.assertLessEqual(np.abs(traces[0].astype(int) - traces[k]).max(), 1)
        a = [cut(125, 0, 128 * k, 480, 128) for k in range(3)]
        ored = a[0] | a[1] | a[2]
        cols = np.arange(20, 460)
        core = ored[traces[0][cols], cols]
        self.assertGreater(core.min(), 220, 'where all three meet, the trace is white')
        # Each alone is one colour: its own channel leads.
        for k in range(3):
            c = a[k][traces[0][cols], cols].mean(axis=0)
            with self.subTest(strip=k):
                self.assertEqual(int(np.argmax(c)), k)


class Overlay(unittest.TestCase):
    def test_the_moving_parts_show_through(self):
        o = rgb(122)
        # The chronometer, the strip, the keys and the percentage lie on transparent black.
        for name, (x0, y0, x1, y1), share in (('chronometer', (238, 10, 308, 18), 1.0),
                                              ('strip', (50, 52, 274, 80), 1.0),
                                              ('keys', (61, 112, 266, 149), 1.0),
                                              ('percentage', (74, 110, 257, 154), 0.98)):
            with self.subTest(name):
                self.assertGreaterEqual(black(o[y0:y1, x0:x1]).mean(), share)

    def test_frame_and_scale_are_drawn(self):
        o = rgb(122)
        ring = np.concatenate([o[:3].reshape(-1, 3), o[-3:].reshape(-1, 3), o[:, :3].reshape(-1, 3),
                               o[:, -3:].reshape(-1, 3)])
        self.assertFalse((ring == 0).all(axis=1).any(), 'a gap in the frame')
        # Eleven numbers under the baseline, one at each unit from -5 (x 30) to +5 (x 290), none between.
        cols = ink(o[200:212], 80).any(axis=0)
        for v in range(11):
            x = 30 + 26 * v
            with self.subTest(unit=v - 5):
                self.assertTrue(cols[x - 5:x + 6].any(), 'no number')
                if v < 10:
                    self.assertFalse(cols[x + 12:x + 15].any(), 'ink between the numbers')


if __name__ == '__main__':
    if len(sys.argv) < 2 or not os.path.isdir(sys.argv[1]):
        sys.exit('usage: test_art.py OUTDIR (the output of apps/pulsegauge/art.py)')
    OUTDIR = sys.argv.pop(1)
    unittest.main()
