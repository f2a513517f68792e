"""trioecho's generated art against what the game draws with it.

    /usr/bin/python3 apps/trioecho/tests/test_art.py OUTDIR

OUTDIR holds the output of apps/trioecho/art.py. Files are read back with the
toolkit's own readers (independent of Pillow); the panel shapes are checked
against the hit polygons with a geometric test of this file's own.
"""

import os
import sys
import unittest

import numpy as np

sys.dont_write_bytecode = True  # leave no caches in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'art'))
import writers  # noqa: E402

OUTDIR = None

# name: (width, height, bits)
BITMAPS = {
    'ib_back': (320, 240, 24), 'ib_result': (80, 72, 24), 'ib_num_s': (100, 13, 24),
    'ib_blue': (227, 188, 24), 'ib_green': (227, 188, 24), 'ib_red': (227, 188, 24),
    'ib_base': (227, 188, 24), 'ib_cursor': (8, 19, 24), 'ib_guide': (212, 38, 24),
    'ib_yellow': (227, 188, 24), 'ib_num_l': (176, 24, 24), 'ib_end': (344, 184, 8),
    'ib_num_e': (380, 80, 8),
}

# Panel: source rectangle in the look bitmaps, destination, hit polygon.
PANELS = [
    ((0, 0, 131, 94), (177, 111), [(180, 159), (224, 113), (304, 113), (304, 201), (180, 201)]),
    ((131, 0, 96, 132), (112, 8), [(115, 11), (204, 11), (204, 107), (175, 136), (144, 136), (115, 107)]),
    ((0, 94, 131, 94), (12, 111), [(15, 113), (95, 113), (139, 159), (139, 201), (15, 201)]),
]

# name: seconds
SOUNDS = {'snd_start': 0.71, 'snd_disp': 0.10, 'snd_click': 1.51,
          'snd_ok': 1.04, 'snd_ng': 0.40, 'snd_alert': 2.69}

_cache = {}


def bmp(name):
    if name not in _cache:
        _cache[name] = writers.read_bmp_header(os.path.join(OUTDIR, name + '.bmp'))
    return _cache[name]


def rgb(name):
    return bmp(name)['rgb'].astype(int)


def wav(name):
    return writers.read_wav_header(os.path.join(OUTDIR, name + '.wav'))


def classify(poly, size, offset=(0, 0)):
    """(inside, outside) bool arrays for pixels of a picture of `size` whose
    origin lies at `offset` in window coordinates. A pixel is surely inside
    when its centre is inside the polygon and at least one pixel away from
    every edge, surely outside when its centre is outside and at least one
    pixel away; the band between is the anti-aliased edge."""
    w, h = size
    X, Y = np.meshgrid(np.arange(w) + 0.5 + offset[0], np.arange(h) + 0.5 + offset[1])
    crossings = np.zeros(X.shape, bool)
    near = np.full(X.shape, np.inf)
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        if y0 != y1:
            span = (Y >= min(y0, y1)) & (Y < max(y0, y1))
            crossings ^= span & (X < x0 + (Y - y0) * (x1 - x0) / (y1 - y0))
        dx, dy = x1 - x0, y1 - y0
        t = np.clip(((X - x0) * dx + (Y - y0) * dy) / float(dx * dx + dy * dy), 0, 1)
        near = np.minimum(near, np.hypot(X - (x0 + t * dx), Y - (y0 + t * dy)))
    return crossings & (near >= 1.0), ~crossings & (near >= 1.0)


def panel_masks():
    """Per panel, (inside, outside) over the whole 227 x 188 look bitmap."""
    out = []
    for (sx, sy, _, _), (dx, dy), poly in PANELS:
        out.append(classify(poly, (227, 188), (dx - sx, dy - sy)))
    return out


class Formats(unittest.TestCase):
    def test_bitmaps_have_the_tabled_size_and_depth(self):
        for name, (w, h, bits) in BITMAPS.items():
            with self.subTest(name):
                b = bmp(name)
                self.assertEqual((b['magic'], b['header_size'], b['planes'], b['compression']),
                                 (b'BM', 40, 1, 0))
                self.assertEqual((b['width'], b['height'], b['bits']), (w, h, bits))
                self.assertEqual(b['file_len'], b['file_size'])
                self.assertEqual(b['file_len'], b['data_offset'] + b['row_bytes'] * h)
                if bits == 8:
                    self.assertLessEqual(len(b['palette']), 256)
                    self.assertIn((0, 0, 0), b['palette'])
                    self.assertIn((255, 255, 255), b['palette'])

    def test_icon_holds_four_images(self):
        ico = writers.read_ico_dir(os.path.join(OUTDIR, 'myicon.ico'))
        got = [(e['width'], e['height'], e['bi_bits']) for e in ico['entries']]
        self.assertEqual(sorted(got), [(16, 16, 8), (32, 32, 8), (48, 48, 8), (256, 256, 24)])
        for e in ico['entries']:
            with self.subTest(size=e['width']):
                opaque = ~e['mask']
                # The motif fills most of the tile, and the tile is not one flat colour.
                self.assertGreater(opaque.mean(), 0.6)
                colours = e['xor'][opaque].reshape(opaque.sum(), -1)
                self.assertGreater(len(np.unique(colours, axis=0)), 8)

    def test_sounds_are_22050_hz_16_bit_mono_of_exact_length(self):
        for name, seconds in SOUNDS.items():
            with self.subTest(name):
                w = wav(name)
                self.assertEqual((w['riff'], w['wave'], w['format'], w['channels'], w['rate'],
                                  w['bits'], w['block_align'], w['byte_rate']),
                                 (b'RIFF', b'WAVE', 1, 1, 22050, 16, 2, 44100))
                self.assertEqual(w['data_size'], 2 * round(seconds * 22050))
                self.assertEqual(w['riff_size'], w['file_len'] - 8)


class Panels(unittest.TestCase):
    LOOKS = ['ib_base', 'ib_red', 'ib_green', 'ib_blue', 'ib_yellow']
    # look: panel it lights, the colour channel that must lead
    LIT = {'ib_red': (0, 0), 'ib_green': (1, 1), 'ib_blue': (2, 2)}

    @classmethod
    def setUpClass(cls):
        cls.masks = panel_masks()

    def test_each_panel_fills_its_hit_polygon_and_nothing_else(self):
        anywhere = np.zeros((188, 227), bool)
        for inside, outside in self.masks:
            anywhere |= ~outside
        for look in self.LOOKS:
            px = rgb(look)
            with self.subTest(look):
                self.assertEqual(int(px[~anywhere].max()), 0, 'art outside the panel shapes')
                for p, (inside, _) in enumerate(self.masks):
                    darkest = int(px[inside].max(axis=1).min())
                    self.assertGreater(darkest, 8, 'panel %d has black inside its shape' % p)

    def test_lit_looks_light_one_panel_in_its_colour(self):
        base = rgb('ib_base')
        for look, (panel, channel) in self.LIT.items():
            px = rgb(look)
            with self.subTest(look):
                for p, (inside, outside) in enumerate(self.masks):
                    if p != panel:
                        np.testing.assert_array_equal(px[~outside], base[~outside],
                                                      'panel %d should be unlit' % p)
                inside = self.masks[panel][0]
                lit, dim = px[inside].mean(axis=0), base[inside].mean(axis=0)
                self.assertGreater(lit.sum(), 2.5 * dim.sum(), 'not clearly brighter than unlit')
                others = [c for c in range(3) if c != channel]
                self.assertGreater(lit[channel], max(lit[others]) + 40, 'hue %s' % lit)
                # The unlit look keeps the panel's own tint.
                self.assertGreater(dim[channel], max(dim[others]), 'unlit hue %s' % dim)

    def test_wrong_answer_look_turns_all_panels_yellow(self):
        px, base = rgb('ib_yellow'), rgb('ib_base')
        for p, (inside, _) in enumerate(self.masks):
            with self.subTest(panel=p):
                r, g, b = px[inside].mean(axis=0)
                self.assertGreater(min(r, g), b + 80)
                self.assertGreater(min(r, g), 150)
                self.assertGreater(px[inside].sum(), 2.5 * base[inside].sum())


class Face(unittest.TestCase):
    def test_face_is_black_under_the_panels_only(self):
        px = rgb('ib_back')
        touched = np.zeros((240, 320), bool)
        far = np.ones((240, 320), bool)
        for _, _, poly in PANELS:
            inside, outside = classify(poly, (320, 240))
            touched |= ~outside
            # Pixels two or more pixels clear of every panel.
            far &= outside & ~np.roll(~outside, 2, 0) & ~np.roll(~outside, -2, 0) \
                & ~np.roll(~outside, 2, 1) & ~np.roll(~outside, -2, 1)
        self.assertEqual(int(px[touched].max()), 0, 'face not black where a panel is OR-ed on')
        self.assertEqual(int((px[far].max(axis=1) == 0).sum()), 0, 'black holes in the face')

    # Opaque copies: (bitmap, source rectangle, destination on the face).
    # Their ground must be the face's own colour there, so that a cell is
    # seamless and a blank cell shows the same ground.
    OPAQUE = [
        ('ib_num_s', (0, 0, 100, 13), [(71, 53), (81, 53), (91, 53)], 10),
        ('ib_num_l', (0, 0, 140, 24), [(262, 68), (276, 68), (290, 68)], 14),
        ('ib_num_l', (140, 0, 36, 24), [(218, 68)], 36),
        ('ib_result', (0, 0, 80, 72), [(224, 61)], 80),
        ('ib_cursor', (0, 0, 8, 19), [(12, 214)], 8),
        ('ib_guide', (0, 0, 212, 38), [(20, 214)], 212),
    ]

    def test_readouts_sit_on_the_ground_of_their_window(self):
        face = rgb('ib_back')
        for name, (sx, sy, w, h), places, cell_w in self.OPAQUE:
            px = rgb(name)[sy:sy + h, sx:sx + w]
            ground = px[0, 0]
            cell_h = 19 if name == 'ib_guide' else 36 if name == 'ib_result' else h
            with self.subTest(name, x=sx):
                for x, y in places:
                    under = face[y:y + cell_h, x:x + cell_w]
                    self.assertTrue((under == ground).all(),
                                    'face under (%d,%d) is not the ground %s' % (x, y, ground))
                # Every cell's outer ring is ground: no visible box edges.
                for cx in range(0, w, cell_w):
                    for cy in range(0, h, cell_h):
                        c = px[cy:cy + cell_h, cx:cx + cell_w]
                        ring = np.concatenate([c[0], c[-1], c[:, 0], c[:, -1]])
                        self.assertTrue((ring == ground).all(), 'cell at (%d,%d)' % (cx, cy))

    def test_every_glyph_and_line_is_drawn_and_distinct(self):
        cases = [('ib_num_s', 10, 13, 10), ('ib_num_l', 14, 24, 10), ('ib_result', 80, 36, 1),
                 ('ib_guide', 212, 19, 1)]
        for name, cw, ch, across in cases:
            px = rgb(name)
            ground = px[0, 0]
            cells = [px[y:y + ch, x * cw:(x + 1) * cw] for x in range(across)
                     for y in range(0, px.shape[0], ch)]
            with self.subTest(name):
                for i, c in enumerate(cells):
                    lit = (np.abs(c - ground).max(axis=2) > 60).sum()
                    self.assertGreater(lit, 0.08 * cw * ch, 'cell %d nearly blank' % i)
                flat = {c.tobytes() for c in cells}
                self.assertEqual(len(flat), len(cells), 'two cells are the same')


class MaskedSprites(unittest.TestCase):
    # name, image part, mask part (as row and column slices)
    CASES = [
        ('ib_end', (slice(0, 184), slice(0, 172)), (slice(0, 184), slice(172, 344))),
        ('ib_num_e', (slice(0, 40), slice(0, 380)), (slice(40, 80), slice(0, 380))),
    ]

    def test_masks_match_their_images_exactly(self):
        for name, image, mask in self.CASES:
            px = rgb(name)
            pic, m = px[image], px[mask]
            with self.subTest(name):
                white = (m == 255).all(axis=2)
                black = (m == 0).all(axis=2)
                self.assertTrue((white | black).all(), 'mask has other colours')
                shape = pic.max(axis=2) > 0
                np.testing.assert_array_equal(black, shape)
                # Drawn mask-then-image over red, the sprite shows as drawn
                # and the red is untouched around it.
                red = np.zeros_like(pic)
                red[..., 0] = 255
                out = (red & m) | pic
                np.testing.assert_array_equal(out[shape], pic[shape])
                self.assertTrue((out[~shape] == (255, 0, 0)).all())

    def test_end_images_keep_to_their_rows(self):
        shape = rgb('ib_end')[:, :172].max(axis=2) > 0
        rows = np.nonzero(shape.any(axis=1))[0]
        cleared, over = rows[rows < 92], rows[rows >= 92]
        self.assertGreater(len(cleared), 30)
        self.assertGreater(len(over), 30)
        self.assertFalse(shape[92:96].any(), 'rows 92..95 belong to neither image')
        self.assertGreaterEqual(over.min(), 96)
        self.assertFalse(shape[183].any(), 'game-over image cut off at the bottom')
        self.assertFalse(shape[:, 0].any() or shape[:, 171].any(), 'image cut at the sides')

    def test_big_digits_and_label_are_drawn_and_distinct(self):
        shape = rgb('ib_num_e')[:40].max(axis=2) > 0
        cells = [shape[:, 28 * d:28 * d + 28] for d in range(10)] + [shape[:, 280:380]]
        for i, c in enumerate(cells):
            self.assertGreater(c.mean(), 0.15, 'cell %d nearly empty' % i)
            self.assertFalse(c[:, 0].any() or c[:, -1].any() or c[0].any() or c[-1].any(),
                             'cell %d touches its edge' % i)
        self.assertEqual(len({c.tobytes() for c in cells}), 11)


class Sounds(unittest.TestCase):
    FULL = 32768.0

    def test_level_is_about_minus_3_dbfs_and_never_clips(self):
        for name in SOUNDS:
            x = wav(name)['samples'].astype(float)
            with self.subTest(name):
                peak = np.abs(x).max() / self.FULL
                self.assertGreater(peak, 10 ** (-5 / 20))
                self.assertLess(peak, 10 ** (-1.5 / 20))
                self.assertGreater(np.sqrt((x ** 2).mean()) / self.FULL, 0.05, 'too quiet')

    def test_one_shot_sounds_start_and_end_in_silence(self):
        # From silence the level may rise no faster than a 2 ms ramp to full
        # scale, and fall back to silence no faster at the end.
        edge = 44
        ramp = self.FULL * (np.arange(edge) + 1) / edge
        for name in SOUNDS:
            if name == 'snd_alert':
                continue
            x = np.abs(wav(name)['samples'].astype(int))
            with self.subTest(name):
                self.assertLessEqual(x[0], 64)
                self.assertLessEqual(x[-1], 64)
                self.assertTrue((x[:edge] <= ramp).all(), 'click at the start')
                self.assertTrue((x[::-1][:edge] <= ramp).all(), 'click at the end')

    def test_alert_loops_without_a_click(self):
        x = wav('snd_alert')['samples'].astype(int)
        seam = abs(int(x[-1]) - int(x[0]))
        inside = np.abs(np.diff(x))
        # Across the seam the wave moves no more than it typically does
        # between two neighbouring samples.
        self.assertLessEqual(seam, max(64, np.percentile(inside, 90)))
        # And it is a sound all the way round, not a pair of silences.
        quarter = len(x) // 4
        for i in range(4):
            part = x[i * quarter:(i + 1) * quarter]
            self.assertGreater(np.abs(part).max(), 0.3 * self.FULL)


if __name__ == '__main__':
    if len(sys.argv) < 2 or not os.path.isdir(sys.argv[1]):
        sys.exit('usage: test_art.py OUTDIR (the output of apps/trioecho/art.py)')
    OUTDIR = sys.argv.pop(1)
    unittest.main()
