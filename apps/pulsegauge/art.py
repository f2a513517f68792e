"""Art and sounds of pulsegauge, the timing game.

    /usr/bin/python3 apps/pulsegauge/art.py OUTDIR [--preview PNGDIR]

writes the six sprite sheets (bitmaps 121 to 126), the icon and the four
sounds that pulsegauge.rc names into OUTDIR; with --preview it also writes PNG
copies and the composed screens of the four states. Every sheet is drawn at
exactly the rectangles the program cuts it at (the sprite table); whatever
lies outside a piece, and the ground of every keyed piece, is pure black.
Deterministic: fixed seeds, fonts from the distribution.
"""

import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

sys.dont_write_bytecode = True  # leave no caches in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'art'))

import draw  # noqa: E402
import recipe  # noqa: E402
import sound  # noqa: E402
import theme  # noqa: E402
import writers  # noqa: E402

K = theme.SUPERSAMPLE
SEED = theme.SEED + 1100
W, H = 320, 240

# ---------------------------------------------------------------- the sprite table

# Sheet sizes (bitmap 121 + index).
SHEETS = {121: (224, 216), 122: (320, 240), 123: (224, 112), 124: (300, 82), 125: (480, 384), 126: (77, 8)}
TIME_BUTTON_X = (11, 81, 150)
TIME_BUTTON = (64, 36)
BAR = (224, 36)
BAR_SHOWN_H = 28           # the bars are drawn squeezed to 28 rows
STRIP = (224, 28)
LARGE = (30, 44)
SMALL = (24, 38)
POINT_RECT = (247, 44, 9, 38)
PERCENT_RECT = (264, 44, 36, 38)
WAVE_STRIP = (480, 128)
WAVE_PERIOD = 320
TINY = (7, 8)
SEPARATOR_RECT = (72, 0, 2, 8)

# Where the pieces land on the screen (client coordinates).
BUTTONS = [(61, 112), (131, 112), (201, 112)]
BAR_AT = (50, 112)
STRIP_AT = (50, 52)
WAVE_Y = 35
CHRONO_RIGHT, CHRONO_BOTTOM = 308, 18
PERCENT_RIGHT, PERCENT_BOTTOM = 257, 154

STRIP_TEXT = ('SELECT A TARGET TIME', 'PRESS START TO BEGIN',
              'STOP WHEN THE TIME IS UP', 'SYNCHRONIZATION RATE')
BUTTON_TEXT = ('5', '10', '15')

# Wave colours: OR-ed together where the three strips meet they add up to white.
WAVE_COLOURS = [(255, 72, 56), (64, 255, 120), (60, 132, 255)]
WAVE_AMPLITUDE = 34

# Readout colours.
CHRONO_INK = (255, 186, 72)
RATE_INK = theme.DIGIT
RATE_GLOW = theme.DIGIT_GLOW


def _arr(img):
    return np.asarray(img, dtype=np.float32)


def _img(a):
    return Image.fromarray(np.clip(np.asarray(a, np.float32) + 0.5, 0, 255).astype(np.uint8), 'RGB')


def no_black(img, m=None):
    """Lift every pure-black pixel (inside mask m, or everywhere) to (1, 1, 1), so a
    keyed copy keeps a dark part of a piece opaque."""
    a = np.asarray(img, np.uint8).copy()
    black = (a == 0).all(axis=2)
    if m is not None:
        black &= np.asarray(m) > 0
    a[black] = 1
    return Image.fromarray(a, 'RGB')


def clean_black(img, m):
    """Pure black wherever the mask is (all but) empty, and on the outermost pixel ring: the
    keyed ground, so a piece never reaches the edge of its cell."""
    a = np.asarray(img, np.uint8).copy()
    a[np.asarray(m) < 8] = 0
    a[[0, -1]] = 0
    a[:, [0, -1]] = 0
    return Image.fromarray(a, 'RGB')


# ---------------------------------------------------------------- 121: buttons and bars

def _button_face(size, lit, radius, accent=theme.ACCENT):
    """A raised rounded key on black: steel body, a rim and a glow of the accent colour when lit."""
    w, h = size
    img = Image.new('RGB', size, (0, 0, 0))
    box = (1, 1, w - 1, h - 1)
    body = draw.rounded_mask(size, box, radius)
    rim_top = theme.mix(accent, (255, 255, 255), 0.35) if lit else theme.BEVEL_LIGHT
    rim = draw.gradient(size, [(0, rim_top), (0.5, theme.scale(rim_top, 0.45)), (1, (8, 10, 14))], 'd')
    draw.fill(img, body, rim)
    inner = draw.rounded_mask(size, (3, 3, w - 3, h - 3), max(1, radius - 2))
    top, bottom = ((theme.mix(accent, theme.FACE_RIM, 0.55), theme.mix(accent, theme.FACE_DARK, 0.8)) if lit
                   else (theme.FACE_RIM, theme.FACE_DARK))
    draw.fill(img, inner, draw.gradient(size, [(0, top), (1, bottom)], 'v'))
    # A glassy sheen over the upper half.
    sheen = draw.rounded_mask(size, (4, 4, w - 4, h // 2), max(1, radius - 3))
    draw.add_light(img, sheen, (255, 255, 255), 0.10 if lit else 0.06)
    if lit:
        draw.add_light(img, draw.blur(inner, 3), accent, 0.18)
    return img, body


def time_button(i, lit):
    w, h = TIME_BUTTON
    img, body = _button_face(TIME_BUTTON, lit, 8)
    colour = (255, 255, 255) if lit else theme.TEXT
    halo = theme.ACCENT if lit else None
    number = BUTTON_TEXT[i]
    fs = 17
    nw = draw.text_width(number, 'sans-bold', fs)
    uw = draw.text_width('s', 'sans-bold', 10)
    x0 = (w - nw - uw - 2) / 2
    draw.glow_text(img, (x0, h / 2 + 6), number, 'sans-bold', fs, colour, halo, 2.0, 0.8, anchor='ls',
                   shadow=True)
    draw.glow_text(img, (x0 + nw + 2, h / 2 + 6), 's', 'sans-bold', 10,
                   theme.mix(colour, theme.ACCENT, 0.5) if lit else theme.TEXT_DIM, anchor='ls')
    return clean_black(no_black(img, body), body)


def bar(word, lit, accent):
    """A full-width control bar drawn as it is seen (224 x 28), then stretched to the
    36 rows it is stored at, so that squeezing it back gives the intended shape."""
    w, h = BAR[0], BAR_SHOWN_H
    size = (w, h)
    img = Image.new('RGB', size, (0, 0, 0))
    # A slim track across the whole width, with end caps.
    track = draw.rounded_mask(size, (2, 11, w - 2, 17), 3)
    draw.fill(img, track, draw.gradient(size, [(0, (10, 13, 18)), (1, (30, 36, 46))], 'v'))
    line = draw.rounded_mask(size, (6, 13, w - 6, 15), 1)
    draw.fill(img, line, theme.scale(accent, 0.55 if lit else 0.30))
    if lit:
        draw.glow(img, line, accent, 2.0, 0.5)
    for x in (6, w - 12):
        cap = draw.rounded_mask(size, (x, 8, x + 6, 20), 2)
        draw.fill(img, cap, draw.gradient(size, [(0, theme.BEVEL_LIGHT), (1, theme.FACE_DARK)], 'v'))
    # The key where the middle button sits: x 81..145 of the bar.
    key, key_mask = _button_face((66, h), lit, 7, accent)
    km = Image.new('L', size, 0)
    km.paste(key_mask, (80, 0))
    img.paste(key, (80, 0), key_mask)
    colour = (255, 255, 255) if lit else theme.mix(accent, theme.TEXT, 0.55)
    draw.glow_text(img, (113, h / 2 + 0.5), word, 'sans-bold', 11, colour, accent if lit else None, 1.8, 0.8,
                   anchor='mm', tracking=0.8)
    shape = draw.combine(draw.combine(track, km, 'add'), draw.rounded_mask(size, (6, 8, 12, 20), 2), 'add')
    shape = draw.combine(shape, draw.rounded_mask(size, (w - 12, 8, w - 6, 20), 2), 'add')
    img = clean_black(no_black(img, shape), shape)
    tall = img.resize(BAR, Image.NEAREST)
    return tall


def buttons_sheet():
    img = Image.new('RGB', SHEETS[121], (0, 0, 0))
    for lit in (0, 1):
        for i, x in enumerate(TIME_BUTTON_X):
            img.paste(time_button(i, lit), (x, 36 * lit))
    bars = [bar('START', False, theme.OK_GREEN), bar('START', True, theme.OK_GREEN),
            bar('STOP', False, theme.WARN_RED), bar('STOP', True, theme.WARN_RED)]
    for k, b in enumerate(bars):
        img.paste(b, (0, 72 + 36 * k))
    return img


# ---------------------------------------------------------------- 122: overlay

SCALE_Y = 196                    # the scale's baseline
SCALE_X0, SCALE_X1 = 30, 290     # -5 and +5


def overlay():
    """Frame, cross-marks and the -5..+5 scale on black: everything black is
    transparent, so the moving parts show through."""
    size = (W, H)
    img = Image.new('RGB', size, (0, 0, 0))
    # Outer frame: a bevelled rim all round.
    full = draw.rounded_mask(size, (0, 0, W, H), 0)
    inner = draw.rounded_mask(size, (5, 5, W - 5, H - 5), 7)
    ring = draw.combine(full, inner, 'sub')
    draw.fill(img, ring, draw.gradient(size, [(0, theme.BEVEL_LIGHT), (0.45, theme.FACE_RIM),
                                              (1, (14, 16, 22))], 'd'))
    hair = draw.combine(inner, draw.rounded_mask(size, (6, 6, W - 6, H - 6), 6), 'sub')
    draw.fill(img, hair, (4, 5, 8))
    draw.texture(img, SEED + 1, 4.0, cell=4, m=ring)

    # Title on the top rail's inside and the chronometer's caption.
    draw.glow_text(img, (12, 14), 'VELDARION', 'sans-bold', 8, theme.TEXT_DIM, anchor='lm', tracking=1.4)
    draw.glow_text(img, (78, 14), 'SYNCHRONOUS METER', 'sans', 7, theme.TEXT_FAINT, anchor='lm', tracking=0.9)
    draw.glow_text(img, (232, 14), 'CHRONO', 'sans-bold', 6, theme.TEXT_FAINT, anchor='rm', tracking=0.8)

    # The measuring window: corner brackets and a dotted graticule frame, y 30..168.
    gx0, gy0, gx1, gy1 = 10, 30, 310, 168
    dim = (46, 66, 88)

    def brackets(d, k):
        L = 12
        for (x, y, sx, sy) in ((gx0, gy0, 1, 1), (gx1, gy0, -1, 1), (gx0, gy1, 1, -1), (gx1, gy1, -1, -1)):
            d.line([(x * k, y * k), ((x + sx * L) * k, y * k)], fill=255, width=int(1.4 * k))
            d.line([(x * k, y * k), (x * k, (y + sy * L) * k)], fill=255, width=int(1.4 * k))
    draw.fill(img, draw.mask(size, brackets), theme.mix(dim, theme.ACCENT, 0.45))

    def graticule(d, k):
        # Small ticks along the window's top and bottom edges every 20 pixels, longer ones every 40.
        for x in range(gx0 + 10, gx1 - 9, 10):
            n = 4 if (x - 160) % 40 == 0 else 2
            for y, s in ((gy0, 1), (gy1, -1)):
                d.line([(x * k, y * k), (x * k, (y + s * n) * k)], fill=255, width=k)
        # And along the sides.
        for y in range(gy0 + 10, gy1 - 9, 10):
            n = 4 if (y - 99) % 23 == 0 else 2
            for x, s in ((gx0, 1), (gx1, -1)):
                d.line([(x * k, y * k), ((x + s * n) * k, y * k)], fill=255, width=k)
        # Cross-marks at the corners of the measuring field, clear of the strip and the keys.
        for x in (40, 120, 200, 280):
            for y in (44, 96, 158):
                if 44 <= x <= 276 and y == 96:
                    continue
                d.line([((x - 3) * k, y * k), ((x + 3) * k, y * k)], fill=255, width=k)
                d.line([(x * k, (y - 3) * k), (x * k, (y + 3) * k)], fill=255, width=k)
        # The centre mark between strip and keys.
        for s in (-1, 1):
            d.line([((160 + s * 4) * k, 96 * k), ((160 + s * 9) * k, 96 * k)], fill=255, width=k)
        d.line([(160 * k, 91 * k), (160 * k, 101 * k)], fill=255, width=k)
    draw.fill(img, draw.mask(size, graticule), dim)

    # The scale: baseline, a tick per unit and half unit, numbers below.
    unit = (SCALE_X1 - SCALE_X0) / 10.0

    def scale_lines(d, k):
        d.line([(SCALE_X0 * k, SCALE_Y * k), (SCALE_X1 * k, SCALE_Y * k)], fill=255, width=k)
        for i in range(21):
            x = SCALE_X0 + i * unit / 2
            n = 7 if i % 2 == 0 else 4
            if i == 10:
                n = 10
            d.line([(x * k, (SCALE_Y - n) * k), (x * k, SCALE_Y * k)], fill=255, width=int(1.2 * k))
    lines = draw.mask(size, scale_lines)
    draw.glow(img, lines, theme.DIGIT_GLOW, 1.5, 0.35)
    draw.fill(img, lines, theme.mix(theme.TEXT_DIM, theme.DIGIT, 0.35))
    for v in range(-5, 6):
        x = SCALE_X0 + (v + 5) * unit
        text = '0' if v == 0 else ('%+d' % v).replace('-', '\u2212')
        colour = theme.DIGIT if v == 0 else theme.TEXT_DIM
        draw.glow_text(img, (x + (0 if v >= 0 else -1), SCALE_Y + 9), text, 'sans-bold', 8, colour,
                       theme.DIGIT_GLOW if v == 0 else None, 1.4, 0.6, anchor='mm')
    # A pointer over the centre of the scale.
    tri = draw.polygon_mask(size, [(155.5, SCALE_Y - 17), (164.5, SCALE_Y - 17), (160, SCALE_Y - 11)])
    draw.glow(img, tri, theme.ACCENT, 1.5, 0.6)
    draw.fill(img, tri, theme.mix(theme.ACCENT, (255, 255, 255), 0.3))
    draw.glow_text(img, (160, 224), 'ON TIME', 'sans-bold', 6, theme.TEXT_DIM, anchor='mm', tracking=1.0)
    draw.glow_text(img, (34, 224), 'EARLY', 'sans-bold', 6, theme.TEXT_FAINT, anchor='lm', tracking=1.0)
    draw.glow_text(img, (286, 224), 'LATE', 'sans-bold', 6, theme.TEXT_FAINT, anchor='rm', tracking=1.0)
    return img


# ---------------------------------------------------------------- 123: instruction strips

def strips_sheet():
    img = Image.new('RGB', SHEETS[123], (0, 0, 0))
    for i, text in enumerate(STRIP_TEXT):
        s = Image.new('RGB', STRIP, (0, 0, 0))
        w, h = STRIP
        plate = draw.rounded_mask(STRIP, (1, 3, w - 1, h - 3), 10)
        draw.fill(s, plate, draw.gradient(STRIP, [(0, (16, 22, 32)), (1, (7, 9, 14))], 'v'))
        edge = draw.combine(plate, draw.rounded_mask(STRIP, (2, 4, w - 2, h - 4), 9), 'sub')
        draw.fill(s, edge, theme.mix(theme.FACE_RIM, theme.ACCENT, 0.35))
        colour = theme.AMBER if i == 2 else theme.DIGIT if i == 3 else theme.TEXT
        halo = theme.ACCENT_WARM if i == 2 else theme.DIGIT_GLOW if i == 3 else theme.ACCENT
        fs = 9 if len(text) > 26 else 10
        draw.glow_text(s, (w / 2, h / 2 + 0.5), text, 'sans-bold', fs, colour, halo, 1.6, 0.45, anchor='mm',
                       tracking=0.7)
        s = clean_black(no_black(s, plate), plate)
        img.paste(s, (0, 28 * i))
    return img


# ---------------------------------------------------------------- 124: the rate's digits

def _glyph_cell(size, text, font_name, font_size, colour, halo, radius, xy=None):
    w, h = size
    cell = Image.new('RGB', size, (0, 0, 0))
    m = draw.text_mask(size, xy or (w / 2, h / 2), text, font_name, font_size, anchor='mm')
    draw.glow(cell, m, halo, radius, 0.7)
    draw.fill(cell, m, colour)
    inner = m.filter(ImageFilter.MinFilter(3))
    draw.add_light(cell, draw.blur(inner, 0.6), theme.mix(colour, theme.DIGIT_CORE, 0.6), 0.35)
    # Fade the light out before the cell's outer ring, which stays black.
    wx = np.clip(np.minimum(np.arange(w), w - 1 - np.arange(w)) / 2.0, 0, 1)
    wy = np.clip(np.minimum(np.arange(h), h - 1 - np.arange(h)) / 2.0, 0, 1)
    a = _arr(cell) * np.outer(wy, wx)[..., None]
    # The faint end of the halo becomes the black ground: keyed over the waves it would show as a box.
    a[a.max(axis=2) < 40] = 0
    return _img(a)


def _digit_font_size(cell_h, font_name):
    probe = theme.font(font_name, 100)
    bb = probe.getbbox('8')
    return (cell_h - 2 * max(3, round(cell_h * 0.14))) * 100.0 / (bb[3] - bb[1])


def digits_sheet():
    img = Image.new('RGB', SHEETS[124], (0, 0, 0))
    big = _digit_font_size(LARGE[1], 'sans-bold')
    small = _digit_font_size(SMALL[1], 'sans-bold')
    for d in range(10):
        img.paste(_glyph_cell(LARGE, str(d), 'sans-bold', big, RATE_INK, RATE_GLOW, 2.2), (LARGE[0] * d, 0))
        # The small digits share the large ones' baseline (their bottoms line up on screen).
        img.paste(_glyph_cell(SMALL, str(d), 'sans-bold', small, theme.mix(RATE_INK, (255, 255, 255), 0.1),
                              RATE_GLOW, 1.8), (SMALL[0] * d, 44))
    x, y, w, h = POINT_RECT
    dot = Image.new('RGB', (w, h), (0, 0, 0))
    m = draw.ellipse_mask((w, h), (2, h - 11, 7, h - 6))
    draw.glow(dot, m, RATE_GLOW, 1.4, 0.9)
    draw.fill(dot, m, RATE_INK)
    a = _arr(dot)
    a[[0, -1]] = 0
    a[:, [0, -1]] = 0
    a[a.max(axis=2) < 40] = 0
    img.paste(_img(a), (x, y))
    x, y, w, h = PERCENT_RECT
    img.paste(_glyph_cell((w, h), '%', 'sans-bold', small * 0.82, RATE_INK, RATE_GLOW, 1.8,
                          xy=(w / 2, h / 2 + 1)), (x, y))
    return img


# ---------------------------------------------------------------- 125: wave strips

def wave_strip(colour):
    """One strip: a luminous sine of period 320 pixels across 480, centred in 128
    rows, phase 0 at x 0, on black; a faint second harmonic trace beside it."""
    w, h = WAVE_STRIP
    size = (w, h)

    def curve(amp, phase_cycles=0.0):
        def paint(d, k):
            pts = []
            for i in range(w * 2 + 1):
                x = i / 2.0
                y = h / 2 - amp * math.sin(2 * math.pi * (x / WAVE_PERIOD + phase_cycles))
                pts.append((x * k, y * k))
            d.line(pts, fill=255, width=int(2.2 * k), joint='curve')
        return draw.mask(size, paint)

    img = Image.new('RGB', size, (0, 0, 0))
    main = curve(WAVE_AMPLITUDE)
    draw.glow(img, main, theme.scale(colour, 0.9), 6.0, 0.55)
    draw.glow(img, main, colour, 2.0, 0.9)
    draw.fill(img, main, colour)
    core = main.filter(ImageFilter.MinFilter(3))
    draw.add_light(img, draw.blur(core, 0.5), (255, 255, 255), 0.25)
    # A faint echo of the curve at two thirds of its height.
    echo = curve(WAVE_AMPLITUDE * 0.62)
    draw.add_light(img, echo, theme.scale(colour, 0.32), 1.0)
    a = np.asarray(img, np.uint8).copy()
    a[(a.astype(int).sum(axis=2) < 6)] = 0  # the faintest halo is the black ground
    return Image.fromarray(a, 'RGB')


def waves_sheet():
    img = Image.new('RGB', SHEETS[125], (0, 0, 0))
    for i, c in enumerate(WAVE_COLOURS):
        img.paste(wave_strip(c), (0, 128 * i))
    return img


# ---------------------------------------------------------------- 126: tiny digits

# A 5 x 7 pixel font for the chronometer, one string per row, drawn at (1, 0) in each 7 x 8 cell.
TINY_FONT = {
    0: ['.###.', '#...#', '#..##', '#.#.#', '##..#', '#...#', '.###.'],
    1: ['..#..', '.##..', '..#..', '..#..', '..#..', '..#..', '.###.'],
    2: ['.###.', '#...#', '....#', '...#.', '..#..', '.#...', '#####'],
    3: ['####.', '....#', '....#', '.###.', '....#', '....#', '####.'],
    4: ['...#.', '..##.', '.#.#.', '#..#.', '#####', '...#.', '...#.'],
    5: ['#####', '#....', '####.', '....#', '....#', '#...#', '.###.'],
    6: ['..##.', '.#...', '#....', '####.', '#...#', '#...#', '.###.'],
    7: ['#####', '....#', '...#.', '..#..', '.#...', '.#...', '.#...'],
    8: ['.###.', '#...#', '#...#', '.###.', '#...#', '#...#', '.###.'],
    9: ['.###.', '#...#', '#...#', '.####', '....#', '...#.', '.##..'],
}


def tiny_sheet():
    a = np.zeros((8, 77, 3), np.uint8)
    ink = np.asarray(CHRONO_INK, np.uint8)
    soft = np.asarray(theme.scale(CHRONO_INK, 0.38), np.uint8)
    for d, rows in TINY_FONT.items():
        for y, row in enumerate(rows):
            for x, c in enumerate(row):
                if c == '#':
                    a[y, 7 * d + 1 + x] = ink
        # A dim shadow one pixel below the ink where nothing is drawn: a little depth.
        cell = a[:, 7 * d:7 * d + 7]
        lit = cell.any(axis=2)
        below = np.zeros_like(lit)
        below[1:] = lit[:-1]
        cell[below & ~lit & (np.arange(8)[:, None] == 7)] = soft
    x = SEPARATOR_RECT[0]
    for y in (2, 5):
        a[y, x:x + 2] = ink
    return Image.fromarray(a, 'RGB')


# ---------------------------------------------------------------- icon

def icon_image(size):
    """Three sine waves meeting in one bright trace on a dark rounded tile, RGBA."""
    s = size * K
    img = Image.new('RGBA', (s, s), (0, 0, 0, 0))
    tile = Image.new('L', (s, s), 0)
    pad = 0.03 * s
    ImageDraw.Draw(tile).rounded_rectangle([pad, pad, s - pad, s - pad], radius=0.2 * s, fill=255)
    face = draw.gradient((s, s), [(0, theme.FACE_RIM), (0.45, theme.FACE), (1, (6, 8, 12))], 'v')
    img.paste(face, (0, 0), tile)
    rgb = Image.new('RGB', (s, s), (0, 0, 0))
    width = max(2.0, s * (0.055 if size <= 16 else 0.04))
    amp = 0.2 * s
    for i, c in enumerate(WAVE_COLOURS):
        shift = (i - 1) * 0.16

        def paint(d, k, shift=shift):
            pts = [(x, s / 2 - amp * math.sin(2 * math.pi * (x / (0.8 * s) + shift)))
                   for x in np.linspace(pad, s - pad, 200)]
            d.line(pts, fill=255, width=int(width), joint='curve')
        m = Image.new('L', (s, s), 0)
        paint(ImageDraw.Draw(m), 1)
        m = m.filter(ImageFilter.GaussianBlur(0.6 * K))
        layer = Image.new('RGB', (s, s), (0, 0, 0))
        draw.glow(layer, m, c, 0.05 * s, 0.6)
        draw.fill(layer, m, c)
        rgb = Image.fromarray(np.maximum(np.asarray(rgb), np.asarray(layer)), 'RGB')
    lit = Image.fromarray((np.asarray(rgb).max(axis=2) > 8).astype(np.uint8) * 255, 'L')
    img.paste(rgb, (0, 0), Image.fromarray(np.minimum(np.asarray(lit), np.asarray(tile)), 'L'))
    return img.resize((size, size), Image.LANCZOS)


# ---------------------------------------------------------------- sounds

# Resource: data bytes (16-bit mono, 22050 per second).
SOUND_BYTES = {150: 401408, 151: 25472, 152: 35328, 153: 35328}


def sounds():
    S = sound
    m = S.midi
    out = {}

    # 152, a time chosen: two quick rising notes, a soft confirmation.
    n = SOUND_BYTES[152] // 2
    out[152] = S.finish(S.mix(n, [
        (0.0, S.note(m(76), 0.30, 'triangle', attack=0.004, release=0.08, decay=0.12), 0.8),
        (0.11, S.note(m(83), n - S.samples(0.11), 'sine', attack=0.004, release=0.25, decay=0.22), 1.0),
        (0.11, S.note(m(95), n - S.samples(0.11), 'sine', attack=0.002, release=0.2, decay=0.07), 0.2),
    ]), fade_out=0.15)

    # 151, start: a short rising sweep and a bright tick, like a stopwatch button.
    n = SOUND_BYTES[151] // 2
    tick = S.noise_burst(S.samples(0.02), lo=2500, hi=8000, attack=0.0005, decay=0.003, seed=SEED + 1)
    rise = S.sweep(660, 1320, S.samples(0.16), 'sine') * S.envelope(S.samples(0.16), 0.004, 0.03)
    ping = S.note(m(88), n - S.samples(0.14), 'sine', attack=0.002, release=0.2, decay=0.12)
    out[151] = S.finish(S.mix(n, [(0.0, tick, 0.5), (0.0, rise, 0.55), (0.14, ping, 1.0)]), fade_out=0.12)

    # 153, stop: a tick and two falling notes that settle.
    n = SOUND_BYTES[153] // 2
    tick = S.noise_burst(S.samples(0.02), lo=2000, hi=7000, attack=0.0005, decay=0.003, seed=SEED + 2)
    out[153] = S.finish(S.mix(n, [
        (0.0, tick, 0.5),
        (0.0, S.note(m(84), 0.28, 'triangle', attack=0.003, release=0.08, decay=0.1), 0.8),
        (0.12, S.note(m(79), n - S.samples(0.12), 'triangle', attack=0.004, release=0.3, decay=0.25), 1.0),
        (0.12, S.note(m(67), n - S.samples(0.12), 'sine', attack=0.01, release=0.3, decay=0.35), 0.35),
    ]), fade_out=0.2)

    # 150, the result music: about nine seconds, a slow arpeggiated progression
    # over soft pads, rising to a held chord that rings out.
    n = SOUND_BYTES[150] // 2
    beat = 0.25
    progression = [  # (root, chord tones) per bar of eight eighths
        (m(57), [0, 4, 7, 12]), (m(53), [0, 4, 7, 12]), (m(55), [0, 4, 7, 11]), (m(60), [0, 4, 7, 12]),
    ]
    parts = []
    t = 0.0
    for bar_no, (root, tones) in enumerate(progression):
        pad = S.chord([root * 2 ** (x / 12) for x in tones[:3]], S.samples(8 * beat + 0.4), 'sine',
                      attack=0.25, release=0.4)
        parts.append((t, pad, 0.32))
        parts.append((t, S.note(root / 2, 8 * beat + 0.2, 'triangle', attack=0.02, release=0.3,
                                decay=0.9, sustain=0.3), 0.45))
        order = [0, 1, 2, 3, 2, 1, 2, 3] if bar_no < 3 else [0, 1, 2, 3, 3, 3, 3, 3]
        for i, j in enumerate(order):
            if bar_no == 3 and i > 3:
                break
            f = 2 * root * 2 ** (tones[j] / 12)
            parts.append((t + i * beat, S.note(f, 0.6, 'sine', attack=0.004, release=0.2, decay=0.22), 0.5))
            parts.append((t + i * beat, S.note(2 * f, 0.3, 'sine', attack=0.002, release=0.1, decay=0.08), 0.1))
        t += 8 * beat
    final = m(72)
    ring_len = n - S.samples(t - 4 * beat + 0.0)
    parts.append((t - 4 * beat, S.chord([final, final * 2 ** (4 / 12), final * 2 ** (7 / 12), final * 2],
                                        ring_len, 'sine', attack=0.02, release=1.2, decay=1.6, sustain=0.0),
                  0.7))
    parts.append((t - 4 * beat, S.note(final * 4, ring_len, 'sine', attack=0.002, release=1.0, decay=0.5), 0.12))
    out[150] = S.finish(S.mix(n, parts), fade_out=0.6)
    return out


# ---------------------------------------------------------------- build

def build():
    """Every resource as {file name: (kind, payload)}."""
    res = {
        'b121.bmp': ('bmp24', buttons_sheet()),
        'b122.bmp': ('bmp24', overlay()),
        'b123.bmp': ('bmp24', strips_sheet()),
        'b124.bmp': ('bmp24', digits_sheet()),
        'b125.bmp': ('bmp24', waves_sheet()),
        'b126.bmp': ('bmp24', tiny_sheet()),
        'icon130.ico': ('ico', {s: icon_image(s) for s in (16, 32, 48, 256)}),
    }
    for number, x in sounds().items():
        assert 2 * len(x) == SOUND_BYTES[number], number
        res['s%d.wav' % number] = ('wav', x)
    return res


# ---------------------------------------------------------------- preview

def compose(res, state, hovered=-1, waves=(0.0, 0.0, 0.0), rate=0.0, chrono='0:00:000'):
    """The frame the program draws in a state, from the generated sheets (for
    looking at the art; the program's own picture is read back by its tests)."""
    sheet = {n: np.asarray(res['b%d.bmp' % n][1], np.uint8) for n in SHEETS}
    out = np.zeros((H, W, 3), np.uint8)

    def put(src, sx, sy, w, h, x, y, mode='key', dh=None):
        piece = src[sy:sy + h, sx:sx + w]
        if dh is not None and dh != h:
            rows = (np.arange(dh) * h // dh)
            piece = piece[rows]
            h = dh
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(W, x + w), min(H, y + h)
        if x1 <= x0 or y1 <= y0:
            return
        p = piece[y0 - y:y1 - y, x0 - x:x1 - x]
        dst = out[y0:y1, x0:x1]
        if mode == 'copy':
            dst[:] = p
        elif mode == 'or':
            dst[:] |= p
        else:
            keep = (p == 0).all(axis=2)
            dst[~keep] = p[~keep]

    if state == 3:
        put(sheet[125], 0, 0, 480, 128, int(-160 + waves[0]), WAVE_Y, 'copy')
        put(sheet[125], 0, 128, 480, 128, int(-80 + waves[1]), WAVE_Y, 'or')
        put(sheet[125], 0, 256, 480, 128, int(-waves[2]), WAVE_Y, 'or')
    put(sheet[123], 0, 28 * state, 224, 28, STRIP_AT[0], STRIP_AT[1])
    if state == 0:
        for i, (x, y) in enumerate(BUTTONS):
            put(sheet[121], TIME_BUTTON_X[i], 36 if hovered == i else 0, 64, 36, x, y)
    elif state in (1, 2):
        row = 72 + 72 * (state - 1) + (36 if hovered == 1 else 0)
        put(sheet[121], 0, row, 224, 36, BAR_AT[0], BAR_AT[1], dh=BAR_SHOWN_H)
    x = CHRONO_RIGHT
    for ch in reversed(chrono):
        if ch == ':':
            x -= 2
            put(sheet[126], 72, 0, 2, 8, x, CHRONO_BOTTOM - 8)
        else:
            x -= 7
            put(sheet[126], 7 * int(ch), 0, 7, 8, x, CHRONO_BOTTOM - 8)
    if state == 3:
        n = int(rate * 100)
        text = '%d.%02d%%' % (n // 100, n % 100)
        x = PERCENT_RIGHT
        point_seen = False
        for ch in reversed(text):
            if ch == '%':
                r = PERCENT_RECT
            elif ch == '.':
                r = POINT_RECT
                point_seen = True
            elif not point_seen:
                r = (SMALL[0] * int(ch), 44, SMALL[0], SMALL[1])
            else:
                r = (LARGE[0] * int(ch), 0, LARGE[0], LARGE[1])
            x -= r[2]
            put(sheet[124], r[0], r[1], r[2], r[3], x, PERCENT_BOTTOM - r[3])
    put(sheet[122], 0, 0, 320, 240, 0, 0)
    return Image.fromarray(out, 'RGB')


def preview(res, pngdir):
    os.makedirs(pngdir, exist_ok=True)
    for name, (kind, payload) in res.items():
        if kind == 'bmp24':
            img = payload
            img.resize((img.width * 2, img.height * 2), Image.NEAREST).save(
                os.path.join(pngdir, name[:-4] + '.png'))
    screens = {
        'choose': compose(res, 0, hovered=1),
        'ready': compose(res, 1, hovered=1),
        'timing': compose(res, 2, hovered=-1, chrono='10:47:391'),
        'result-start': compose(res, 3, waves=(0, 0, 0), chrono='10:47:391'),
        'result-90': compose(res, 3, waves=(88, 20 * math.sin(math.radians(324)), 88), rate=81.0,
                             chrono='10:47:391'),
        'result-100': compose(res, 3, waves=(80, 0, 80), rate=100.0, chrono='10:47:391'),
    }
    for name, img in screens.items():
        img.resize((W * 2, H * 2), Image.NEAREST).save(os.path.join(pngdir, 'screen-%s.png' % name))
    icon = res['icon130.ico'][1]
    strip = Image.new('RGBA', (16 + 32 + 48 + 256 + 40, 256), (40, 40, 40, 255))
    x = 0
    for s in (16, 32, 48, 256):
        strip.alpha_composite(icon[s], (x, 0))
        x += s + 10
    strip.save(os.path.join(pngdir, 'icon.png'))


def main():
    outdir, pngdir = recipe.args(sys.argv)
    res = build()
    writers.write_resources(outdir, res, sound.RATE)
    if pngdir:
        preview(res, pngdir)


if __name__ == '__main__':
    main()
