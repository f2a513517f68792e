"""Art and sounds of trioecho, the three-panel signal memory gadget.

    /usr/bin/python3 apps/trioecho/art.py OUTDIR [--preview PNGDIR]

writes every bitmap, the icon and the six sounds that trioecho.rc names into
OUTDIR; with --preview it also writes PNG copies and composed screens (the
picture the paint hook builds from these bitmaps in each phase of a game).
Deterministic: fixed seeds, fonts from the distribution.
"""

import argparse
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

sys.dont_write_bytecode = True  # leave no caches in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'art'))

import draw  # noqa: E402
import sound  # noqa: E402
import theme  # noqa: E402
import writers  # noqa: E402

W, H = 320, 240

# ---------------------------------------------------------------- layout

# Panel p: source rectangle in every panel-look bitmap, destination on the
# face, and its hit polygon in window coordinates.
PANELS = [
    {'src': (0, 0, 131, 94), 'dst': (177, 111),
     'poly': [(180, 159), (224, 113), (304, 113), (304, 201), (180, 201)]},
    {'src': (131, 0, 96, 132), 'dst': (112, 8),
     'poly': [(115, 11), (204, 11), (204, 107), (175, 136), (144, 136), (115, 107)]},
    {'src': (0, 94, 131, 94), 'dst': (12, 111),
     'poly': [(15, 113), (95, 113), (139, 159), (139, 201), (15, 201)]},
]
PANEL_BITMAP = (227, 188)

# Colour of each panel when lit (0 red, 1 green, 2 blue) and the wrong-answer look.
LIT = [(255, 52, 44), (52, 228, 96), (48, 140, 255)]
WRONG = (255, 196, 20)

ROUND_AT, ROUND_CELL = (71, 53), (10, 13)
RESULT_AT, RESULT_SIZE = (224, 61), (80, 36)
TIME_LABEL_AT, TIME_DIGITS_AT, TIME_CELL = (218, 68), (262, 68), (14, 24)
CURSOR_AT, CURSOR_SIZE = (12, 214), (8, 19)
GUIDE_AT, GUIDE_SIZE = (20, 214), (212, 19)
END_AT, END_LABEL_AT, END_DIGITS_AT = (74, 40), (66, 146), (170, 146)
END_CELL = (28, 40)

# Grounds of the readouts that are copied opaque: the face shows the same
# colour where nothing is drawn, so a blank cell is invisible.
WINDOW_BG = theme.FACE_DEEP

GUIDE_TEXT = ('WATCH THE SIGNALS...', 'YOUR TURN - REPEAT!')

K = theme.SUPERSAMPLE
SEED = theme.SEED + 200


def src_poly(p):
    """Hit polygon of panel p moved into its source rectangle."""
    d = PANELS[p]
    dx = d['src'][0] - d['dst'][0]
    dy = d['src'][1] - d['dst'][1]
    return [(x + dx, y + dy) for x, y in d['poly']]


def coverage(poly, size, ss=8):
    """Share (0..1) of each pixel's square covered by the polygon, from ss x ss
    samples per pixel. Exactly 0 for pixels the polygon does not reach."""
    w, h = size
    xs = (np.arange(w * ss) + 0.5) / ss
    ys = (np.arange(h * ss) + 0.5) / ss
    X, Y = np.meshgrid(xs, ys)
    inside = np.zeros(X.shape, dtype=bool)
    n = len(poly)
    for i in range(n):
        (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % n]
        if y0 == y1:
            continue
        hit = (Y >= min(y0, y1)) & (Y < max(y0, y1))
        xc = x0 + (Y - y0) * (x1 - x0) / (y1 - y0)
        inside ^= hit & (X < xc)
    return inside.reshape(h, ss, w, ss).mean(axis=(1, 3))


def _img(a):
    return Image.fromarray(np.clip(np.asarray(a, np.float32) + 0.5, 0, 255).astype(np.uint8), 'RGB')


def _arr(img):
    return np.asarray(img, dtype=np.float32)


# ---------------------------------------------------------------- panels

def panel_art(p, look):
    """Panel p in one look ('base', 'lit', 'wrong') at hi resolution (K x),
    on black: float array (h*K, w*K, 3) of the panel's source rectangle."""
    x0, y0, w, h = PANELS[p]['src']
    poly = [((x - x0) * K, (y - y0) * K) for x, y in src_poly(p)]
    size = (w * K, h * K)
    m = Image.new('L', size, 0)
    ImageDraw.Draw(m).polygon(poly, fill=255)
    mk = _arr(m) / 255
    cx = sum(x for x, _ in poly) / len(poly)
    cy = sum(y for _, y in poly) / len(poly)
    yy, xx = np.mgrid[0:size[1], 0:size[0]].astype(np.float32)

    # Depth into the shape: a wide blur of the mask is ~1 deep inside and
    # falls towards the edges, so light can pool in the middle of the lens.
    deep = _arr(m.filter(ImageFilter.GaussianBlur(10 * K))) / 255
    deep = np.clip((deep - 0.35) / 0.55, 0, 1)
    # Bevel: the edge seen from the upper left (positive on upper-left edges).
    b = _arr(m.filter(ImageFilter.GaussianBlur(1.6 * K))) / 255
    s = int(1.2 * K)
    edge = (np.roll(np.roll(b, s, 0), s, 1) - np.roll(np.roll(b, -s, 0), -s, 1))
    rim = np.clip(1 - _arr(m.filter(ImageFilter.MinFilter(2 * K + 1)).filter(
        ImageFilter.GaussianBlur(0.8 * K))) / 255, 0, 1)

    colour = np.asarray(WRONG if look == 'wrong' else LIT[p], np.float32)
    white = np.array([255, 255, 255], np.float32)
    # Vertical shading across the whole shape: a little lighter at the top.
    t = np.clip((yy - min(y for _, y in poly)) / max(1, (max(y for _, y in poly) -
                                                          min(y for _, y in poly))), 0, 1)
    if look == 'base':
        body = colour * (0.22 - 0.09 * t)[..., None] + np.float32(5)
        body += colour * (0.10 * deep)[..., None]
        hi_k, lo_k, gloss_k = 0.55, 0.75, 0.10
    else:
        # A lamp behind the lens: saturated at the edges, a hot white-ish
        # core in the middle, brighter towards the top.
        dist = np.hypot(xx - cx, (yy - cy) * 1.15) / (0.5 * max(size))
        core = np.clip(1 - dist, 0, 1) ** 2 * deep
        body = colour * (0.80 + 0.20 * (1 - t))[..., None]
        body = body + (white - body) * ((0.42 if look == 'lit' else 0.30) * core)[..., None]
        hi_k, lo_k, gloss_k = 1.0, 0.45, 0.22
    # Bevel light and shade, and a darker rim line just inside the edge.
    body = body + (white * 0.55 * hi_k) * np.clip(edge, 0, 1)[..., None]
    body = body * (1 - lo_k * np.clip(-edge, 0, 1))[..., None]
    body = body * (1 - 0.35 * rim)[..., None]
    # Gloss: a soft elliptical sheen across the upper part of the lens.
    ex, ey = cx - 0.10 * size[0], cy - 0.30 * size[1]
    g = np.clip(1 - ((xx - ex) / (0.42 * size[0])) ** 2 - ((yy - ey) / (0.22 * size[1])) ** 2, 0, 1)
    g = g * (1 - rim) * mk
    body = body + (white - body) * (gloss_k * g)[..., None]
    # Fine ridges of a fresnel lens, very faint, centred on the lens.
    r = np.hypot(xx - cx, yy - cy) / K
    ridge = 0.5 + 0.5 * np.cos(r * 2 * np.pi / 6.0)
    body = body * (1 - (0.07 if look == 'base' else 0.04) * ridge * deep)[..., None]
    return np.clip(body, 0, 255) * mk[..., None]


def panel_bitmap(looks, cache):
    """A 227 x 188 panel-look bitmap: looks[p] is the look of panel p."""
    out = np.zeros((PANEL_BITMAP[1], PANEL_BITMAP[0], 3), np.float32)
    for p, look in enumerate(looks):
        key = (p, look)
        if key not in cache:
            x0, y0, w, h = PANELS[p]['src']
            hi = panel_art(p, look)
            lo = hi.reshape(h, K, w, K, 3).mean(axis=(1, 3))
            # The box-filtered picture is exactly black wherever the polygon
            # does not reach; the coverage mask makes sure of it.
            cov = coverage([(x - x0, y - y0) for x, y in src_poly(p)], (w, h))
            lo = lo * (cov > 0)[..., None]
            cache[key] = lo
        x0, y0, w, h = PANELS[p]['src']
        out[y0:y0 + h, x0:x0 + w] = cache[key]
    return _img(out)


def panel_bitmaps():
    cache = {}
    return {
        'ib_base': panel_bitmap(['base'] * 3, cache),
        'ib_red': panel_bitmap(['lit', 'base', 'base'], cache),
        'ib_green': panel_bitmap(['base', 'lit', 'base'], cache),
        'ib_blue': panel_bitmap(['base', 'base', 'lit'], cache),
        'ib_yellow': panel_bitmap(['wrong'] * 3, cache),
    }


# ---------------------------------------------------------------- face

def panel_holes():
    """(320 x 240 bool) every pixel that a panel polygon reaches, grown by one
    pixel all round, so the face is black under any rasterisation of the
    regions and the anti-aliased panel edges are OR-ed onto black."""
    cov = np.zeros((H, W))
    for d in PANELS:
        cov = np.maximum(cov, coverage(d['poly'], (W, H)))
    hole = np.pad(cov > 0, 1)
    grown = np.zeros((H, W), bool)
    for dy in (0, 1, 2):
        for dx in (0, 1, 2):
            grown |= hole[dy:dy + H, dx:dx + W]
    return grown


def grown_poly_mask(poly, grow, blur_r=0.0):
    m = draw.polygon_mask((W, H), poly)
    if grow:
        m = m.filter(ImageFilter.MaxFilter(2 * grow + 1))
    if blur_r:
        m = draw.blur(m, blur_r)
    return m


def background():
    img = draw.gradient((W, H), [(0, theme.FACE), (0.55, theme.mix(theme.FACE, theme.FACE_DARK, 0.6)),
                                 (1, theme.FACE_DARK)], 'v')
    draw.texture(img, SEED + 1, 3.0, cell=5)
    # Outer frame: a bevelled rim all round the body.
    full = draw.rounded_mask((W, H), (0, 0, W, H), 0)
    inner = draw.rounded_mask((W, H), (3, 3, W - 3, H - 3), 5)
    ring = draw.combine(full, inner, 'sub')
    draw.fill(img, ring, draw.gradient((W, H), [(0, theme.BEVEL_LIGHT), (0.5, theme.FACE_RIM),
                                                (1, (6, 7, 10))], 'd'))
    hair = draw.combine(inner, draw.rounded_mask((W, H), (4, 4, W - 4, H - 4), 4), 'sub')
    draw.darken(img, hair, 0.5)

    # Sockets the panels sit in: a dark recess a few pixels wider than each
    # panel, lit on its lower-right lip, and a soft shadow round it.
    for d in PANELS:
        outer = grown_poly_mask(d['poly'], 6)
        draw.darken(img, draw.blur(outer, 3), 0.45)
        lip = grown_poly_mask(d['poly'], 5)
        draw.fill(img, lip, draw.gradient((W, H), [(0, (4, 5, 8)), (0.5, theme.scale(theme.FACE_RIM, 0.8)),
                                                   (1, theme.FACE_RIM)], 'd'))
        sock = grown_poly_mask(d['poly'], 4)
        draw.fill(img, sock, theme.FACE_DEEP)
        shade = draw.combine(sock, draw.blur(grown_poly_mask(
            [(x + 1.5, y + 2) for x, y in d['poly']], 3), 1.2), 'sub')
        draw.darken(img, shade, 0.8)

    # Speaker grille in the hub between the three panels.
    hub = (160, 171)
    draw.darken(img, draw.blur(draw.ellipse_mask((W, H), (hub[0] - 15, hub[1] - 14, hub[0] + 16, hub[1] + 17)), 1.5), 0.6)
    draw.fill(img, draw.ellipse_mask((W, H), (hub[0] - 14, hub[1] - 14, hub[0] + 14, hub[1] + 14)),
              draw.gradient((W, H), [(0, theme.FACE_RIM), (1, theme.FACE_DARK)], 'd'))
    draw.fill(img, draw.ellipse_mask((W, H), (hub[0] - 12, hub[1] - 12, hub[0] + 12, hub[1] + 12)),
              draw.gradient((W, H), [(0, theme.FACE_DARK), (1, theme.FACE)], 'd'))
    holes = []
    for ring_r, count in ((0, 1), (4.2, 6), (8.2, 12)):
        for i in range(count):
            a = 2 * np.pi * i / count + (0.26 if count == 12 else 0)
            holes.append((hub[0] + ring_r * np.cos(a), hub[1] + ring_r * np.sin(a)))

    def paint_holes(dr, k):
        for x, y in holes:
            dr.ellipse([(x - 1.3) * k, (y - 1.3) * k, (x + 1.3) * k, (y + 1.3) * k], fill=255)
    draw.fill(img, draw.mask((W, H), paint_holes), (3, 4, 6))

    # Title block.
    draw.glow_text(img, (13, 9), 'TRIVEX', 'sans-bold', 21, theme.TEXT, theme.ACCENT, 3.0, 0.35,
                   shadow=True)
    draw.glow_text(img, (14, 33), 'SIGNAL  ECHO', 'sans-bold', 8, theme.TEXT_DIM, tracking=1.2)

    # Round-number window, and its caption.
    draw.glow_text(img, (66, 60), 'ROUND', 'sans-bold', 8, theme.TEXT_DIM, anchor='rm', tracking=0.8)
    draw.well(img, (ROUND_AT[0] - 2, ROUND_AT[1] - 2, ROUND_AT[0] + 32, ROUND_AT[1] + 15), 3,
              WINDOW_BG, 1)
    _flat(img, (ROUND_AT[0], ROUND_AT[1], 30, 13), WINDOW_BG)

    # Maker's name and the result / answer-time window on the right.
    draw.glow_text(img, (307, 12), 'VELDARION', 'sans-bold', 8, theme.TEXT_FAINT, anchor='ra',
                   tracking=1.6)
    draw.glow_text(img, (307, 24), 'MEMORY GAME', 'sans', 7, theme.TEXT_FAINT, anchor='ra',
                   tracking=1.0)
    draw.glow_text(img, (217, 50), 'RESULT', 'sans-bold', 7, theme.TEXT_DIM, anchor='lm', tracking=1.0)
    draw.well(img, (214, 57, 308, 101), 5, WINDOW_BG, 2)
    _flat(img, (218, 61, 87, 36), WINDOW_BG)

    # Guide strip along the bottom.
    draw.well(img, (9, 211, 236, 236), 4, WINDOW_BG, 1)
    _flat(img, (CURSOR_AT[0], CURSOR_AT[1], 8 + 212, 19), WINDOW_BG)
    # Three small pilot lamps beside it, one per panel colour.
    for i, c in enumerate(LIT):
        x = 252 + i * 20
        draw.well(img, (x - 5, 218, x + 6, 229), 5, theme.FACE_DEEP, 1)
        draw.fill(img, draw.ellipse_mask((W, H), (x - 3, 220, x + 4, 227)), theme.scale(c, 0.32))
        draw.add_light(img, draw.ellipse_mask((W, H), (x - 2, 221, x + 1, 223)), (255, 255, 255), 0.18)

    out = _arr(img)
    out[panel_holes()] = 0
    return _img(out)


def _flat(img, rect, colour):
    """Paint a rectangle (x, y, w, h) one flat colour, exactly."""
    x, y, w, h = rect
    img.paste(Image.new('RGB', (w, h), colour), (x, y))


# ---------------------------------------------------------------- readouts

def settle(img, bg=WINDOW_BG, cell=None):
    """Fade each cell of an opaque readout to its ground over its two outer
    pixel rings (the outermost exactly ground), so a copied cell shows no box
    edge even where a glow reached it."""
    w, h = img.size
    cw, ch = cell or (w, h)
    wx = np.clip(np.minimum(np.arange(cw), cw - 1 - np.arange(cw)) / 2.0, 0, 1)
    wy = np.clip(np.minimum(np.arange(ch), ch - 1 - np.arange(ch)) / 2.0, 0, 1)
    win = np.tile(np.outer(wy, wx), (h // ch, w // cw))[..., None]
    g = np.asarray(bg, np.float32)
    return _img((_arr(img) - g) * win + g)


def cell_text(size, text, colour, font_name='sans-bold', font_size=12, bg=WINDOW_BG,
              glow_colour=None, glow_r=2.0, glow_k=0.7, tracking=0.0, xy=None):
    img = Image.new('RGB', size, bg)
    xy = xy or (size[0] / 2, size[1] / 2)
    draw.glow_text(img, xy, text, font_name, font_size, colour, glow_colour, glow_r, glow_k,
                   anchor='mm', tracking=tracking)
    return img


def result_bitmap():
    img = Image.new('RGB', (80, 72), WINDOW_BG)
    good = Image.new('RGB', (80, 36), WINDOW_BG)
    # A check in a ring, then the word.
    ring = draw.combine(draw.ellipse_mask((80, 36), (2, 7, 24, 29)),
                        draw.ellipse_mask((80, 36), (4.4, 9.4, 21.6, 26.6)), 'sub')
    tick = draw.mask((80, 36), lambda d, k: d.line(
        [(8 * k, 18.2 * k), (11.8 * k, 22 * k), (18.5 * k, 13.8 * k)], fill=255, width=int(2.5 * k),
        joint='curve'))
    for m in (ring, tick):
        draw.glow(good, m, theme.OK_GREEN, 2.0, 0.6)
    draw.fill(good, ring, theme.OK_GREEN)
    draw.fill(good, tick, theme.mix(theme.OK_GREEN, (255, 255, 255), 0.45))
    draw.glow_text(good, (52, 18.5), 'GOOD!', 'sans-condensed-bold', 14,
                   theme.mix(theme.OK_GREEN, (255, 255, 255), 0.3), theme.OK_GREEN, 2.2, 0.7,
                   anchor='mm')
    miss = Image.new('RGB', (80, 36), WINDOW_BG)
    ring = draw.combine(draw.ellipse_mask((80, 36), (2, 7, 24, 29)),
                        draw.ellipse_mask((80, 36), (4.4, 9.4, 21.6, 26.6)), 'sub')
    cross = draw.mask((80, 36), lambda d, k: (
        d.line([(9 * k, 14 * k), (17 * k, 22 * k)], fill=255, width=int(2.5 * k)),
        d.line([(17 * k, 14 * k), (9 * k, 22 * k)], fill=255, width=int(2.5 * k))))
    red = theme.WARN_RED
    for m in (ring, cross):
        draw.glow(miss, m, red, 2.0, 0.6)
    draw.fill(miss, ring, red)
    draw.fill(miss, cross, theme.mix(red, (255, 255, 255), 0.4))
    draw.glow_text(miss, (51, 18.5), 'MISS', 'sans-condensed-bold', 15,
                   theme.mix(red, (255, 255, 255), 0.3), red, 2.2, 0.7, anchor='mm')
    img.paste(good, (0, 0))
    img.paste(miss, (0, 36))
    return settle(img, cell=(80, 36))


def num_s_bitmap():
    return draw.digit_strip(10, 13, theme.DIGIT, 'font', theme.DIGIT_GLOW, theme.DIGIT_CORE,
                            font_name='sans-bold', glow_radius=0.9, background=WINDOW_BG)


def num_l_bitmap():
    img = Image.new('RGB', (176, 24), WINDOW_BG)
    img.paste(draw.digit_strip(14, 24, theme.DIGIT, 'seg7', theme.DIGIT_GLOW, theme.DIGIT_CORE,
                               background=WINDOW_BG), (0, 0))
    label = Image.new('RGB', (36, 24), WINDOW_BG)
    draw.glow_text(label, (18, 9), 'TIME', 'sans-bold', 9, theme.TEXT, anchor='mm', tracking=0.6)
    draw.glow_text(label, (18, 18), 'LEFT', 'sans', 7, theme.TEXT_DIM, anchor='mm', tracking=0.8)
    img.paste(settle(label), (140, 0))
    return img


def cursor_bitmap():
    img = Image.new('RGB', CURSOR_SIZE, WINDOW_BG)
    m = draw.rounded_mask(CURSOR_SIZE, (1, 2, 7, 17), 1)
    draw.glow(img, m, theme.DIGIT_GLOW, 1.2, 0.8)
    draw.fill(img, m, theme.DIGIT)
    draw.add_light(img, draw.rounded_mask(CURSOR_SIZE, (2, 3, 5, 9), 1), theme.DIGIT_CORE, 0.35)
    return settle(img)


def guide_bitmap():
    img = Image.new('RGB', (212, 38), WINDOW_BG)
    rows = ((GUIDE_TEXT[0], theme.DIGIT, theme.DIGIT_GLOW),
            (GUIDE_TEXT[1], theme.AMBER, theme.ACCENT_WARM))
    for i, (text, colour, halo) in enumerate(rows):
        line = Image.new('RGB', (212, 19), WINDOW_BG)
        draw.glow_text(line, (3, 9.5), text, 'sans-bold', 11, colour, halo, 1.6, 0.55,
                       anchor='lm', tracking=0.55)
        img.paste(line, (0, 19 * i))
    return settle(img, cell=(212, 19))


# ---------------------------------------------------------------- masked sprites

def outlined(size, glyph_mask, fill_top, fill_bottom, outline, width=2):
    """A sprite on black from a glyph mask: gradient fill, a dark outline of
    `width` pixels, and the shape (bool) that the mask band is made from."""
    w, h = size
    g = _arr(glyph_mask) / 255
    ring = _arr(glyph_mask.filter(ImageFilter.MaxFilter(2 * width + 1)).filter(
        ImageFilter.GaussianBlur(0.6))) / 255
    shape = ring >= 0.5
    yy = np.linspace(0, 1, h)[:, None, None]
    top, bottom = np.asarray(fill_top, np.float32), np.asarray(fill_bottom, np.float32)
    body = top * (1 - yy) + bottom * yy
    body = np.broadcast_to(body, (h, w, 3))
    out = np.asarray(outline, np.float32) * (1 - g[..., None]) + body * g[..., None]
    # A bright edge along the upper side of each stroke.
    up = np.clip(g - np.roll(g, 1, axis=0), 0, 1)
    out = out + (255 - out) * (0.45 * up)[..., None]
    out = out * shape[..., None]
    return out, shape


def _glyph(size, text, font_name, font_size, xy, tracking=0.0):
    return draw.text_mask(size, xy, text, font_name, font_size, 'mm', tracking)


def end_sprites():
    """(172 x 184 picture, shape) of the two end images: cleared in rows
    0..91, game over in rows 96..183."""
    pic = np.zeros((184, 172, 3), np.float32)
    shape = np.zeros((184, 172), bool)
    # Cleared: the word with a star burst behind it.
    size = (172, 92)
    word = _glyph(size, 'CLEAR!', 'sans-bold', 38, (86, 50))
    sub = _glyph(size, 'ALL 256 ROUNDS', 'sans-bold', 10, (86, 80), 1.0)

    def stars(d, k):
        for cx, cy, r in ((44, 13, 7), (154, 16, 9), (128, 10, 5), (14, 81, 5), (158, 81, 5)):
            pts = []
            for i in range(10):
                a = np.pi / 2 + i * np.pi / 5
                rr = r if i % 2 == 0 else r * 0.42
                pts.append(((cx + rr * np.cos(a)) * k, (cy - rr * np.sin(a)) * k))
            d.polygon(pts, fill=255)
    star = draw.mask(size, stars)
    a, sa = outlined(size, draw.combine(word, sub, 'add'), (255, 255, 235), (255, 214, 70),
                     (10, 40, 16), 2)
    b, sb = outlined(size, star, (255, 250, 200), (255, 196, 40), (10, 40, 16), 1)
    pic[0:92] = np.where(sa[..., None], a, b)
    shape[0:92] = sa | sb
    # Game over: two heavy lines, kept within rows 96..183.
    size = (172, 88)
    m = draw.combine(_glyph(size, 'GAME', 'sans-bold', 36, (86, 24)),
                     _glyph(size, 'OVER', 'sans-bold', 36, (86, 64)), 'add')
    o, so = outlined(size, m, (255, 255, 255), (255, 226, 120), (48, 6, 8), 2)
    pic[96:184] = o
    shape[96:184] = so
    return pic, shape


def num_e_sprites():
    """(380 x 40 picture, shape): ten 28 x 40 digits and the ROUNDS label."""
    pic = np.zeros((40, 380, 3), np.float32)
    shape = np.zeros((40, 380), bool)
    for d in range(10):
        g = _glyph(END_CELL, str(d), 'sans-bold', 34, (14, 21))
        o, s = outlined(END_CELL, g, (255, 255, 255), (255, 226, 120), (48, 6, 8), 2)
        pic[:, 28 * d:28 * d + 28] = o
        shape[:, 28 * d:28 * d + 28] = s
    g = draw.combine(_glyph((100, 40), 'ROUNDS', 'sans-bold', 15, (50, 15), 0.6),
                     _glyph((100, 40), 'CLEARED', 'sans-bold', 11, (50, 31), 1.2), 'add')
    o, s = outlined((100, 40), g, (255, 255, 255), (255, 226, 120), (48, 6, 8), 2)
    pic[:, 280:380] = o
    shape[:, 280:380] = s
    return pic, shape


def masked_bitmap(pic, shape, side):
    """An 8-bit picture of the sprites on black beside (side 'h') or below
    ('v') their masks: black where the sprite is, white elsewhere. Returns a
    mode 'P' image and its palette; the sprites' own colours never map to
    black, so mask and picture agree pixel for pixel."""
    h, w = shape.shape
    ys, xs = np.nonzero(shape)
    colours = pic[ys, xs]
    # Palette: black, white, then up to 254 colours of the sprites, none black.
    strip = _img(colours.reshape(1, -1, 3))
    q = strip.quantize(colors=254, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    raw = q.getpalette()[:3 * (int(np.asarray(q).max()) + 1)]
    own = [tuple(max(1, v) for v in raw[i:i + 3]) for i in range(0, len(raw), 3)]
    palette = [(0, 0, 0), (255, 255, 255)] + own
    idx = np.zeros((h, w), np.uint8)
    idx[ys, xs] = 2 + writers.nearest_indexes(np.clip(colours + 0.5, 0, 255).astype(np.uint8)
                                              .reshape(1, -1, 3), own).reshape(-1)
    mask = np.where(shape, 0, 1).astype(np.uint8)
    full = np.concatenate([idx, mask], axis=1 if side == 'h' else 0)
    img = Image.fromarray(full, 'P')
    flat = [c for rgb in palette for c in rgb]
    img.putpalette(flat + [0] * (768 - len(flat)))
    return img, palette


# ---------------------------------------------------------------- icon

def icon_image(size):
    """The three-panel motif on a dark rounded tile, RGBA."""
    k = K
    s = size * k
    img = Image.new('RGBA', (s, s), (0, 0, 0, 0))
    tile = Image.new('L', (s, s), 0)
    pad = 0.03 * s
    ImageDraw.Draw(tile).rounded_rectangle([pad, pad, s - pad, s - pad], radius=0.2 * s, fill=255)
    face = draw.gradient((s, s), [(0, theme.FACE_RIM), (0.5, theme.FACE), (1, theme.FACE_DARK)], 'v')
    img.paste(face, (0, 0), tile)
    # The three panels as on the face (the cluster spans x 15..304,
    # y 11..201), scaled into the tile and stretched a little upright.
    x0, x1, y0, y1 = 15, 304, 11, 201
    span = 0.86 * s / (x1 - x0)

    def fit(pt):
        return (s / 2 + (pt[0] - (x0 + x1) / 2) * span * 0.92,
                s / 2 + (pt[1] - (y0 + y1) / 2) * span * 1.18)
    # Shrink each polygon about its centre so gaps stay visible when small.
    gap = 0.86 if size >= 32 else 0.80
    for p, d in enumerate(PANELS):
        pts = [fit(q) for q in d['poly']]
        cx = sum(x for x, _ in pts) / len(pts)
        cy = sum(y for _, y in pts) / len(pts)
        pts = [(cx + (x - cx) * gap, cy + (y - cy) * gap) for x, y in pts]
        m = Image.new('L', (s, s), 0)
        ImageDraw.Draw(m).polygon(pts, fill=255)
        c = LIT[p]
        lit = p == 1
        top = theme.mix(c, (255, 255, 255), 0.45 if lit else 0.2)
        bottom = c if lit else theme.scale(c, 0.75)
        grad = draw.gradient((s, s), [(0, top), (1, bottom)], 'v')
        if lit:
            glow = m.filter(ImageFilter.GaussianBlur(0.05 * s))
            halo = Image.new('RGBA', (s, s), c + (0,))
            halo.putalpha(Image.fromarray((np.asarray(glow, np.float32) * 0.6).astype(np.uint8), 'L'))
            img = Image.alpha_composite(img, halo)
        img.paste(grad, (0, 0), m)
    # Keep everything inside the tile.
    a = np.minimum(np.asarray(img.getchannel('A')), np.asarray(tile))
    img.putalpha(Image.fromarray(a, 'L'))
    return img.resize((size, size), Image.LANCZOS)


# ---------------------------------------------------------------- sounds

def _partials(freq, n, parts, rate=sound.RATE):
    """Sum of sine partials (ratio, gain); each partial snapped to a whole
    number of periods in n samples, so the result repeats seamlessly."""
    out = np.zeros(n)
    for ratio, gain in parts:
        f = sound.loop_freq(freq * ratio, n, rate)
        out += gain * np.sin(2 * np.pi * f * np.arange(n) / rate)
    return out


def sounds():
    S = sound
    m = S.midi
    out = {}

    # Start chime: two soft bell strokes a fifth apart over a quiet octave.
    n = S.samples(0.71)
    bell = dict(shape='bell', attack=0.004, release=0.05, decay=0.16)
    out['snd_start'] = S.finish(S.mix(n, [
        (0.0, S.note(m(79), 0.45, **bell), 0.9),
        (0.0, S.note(m(67), 0.55, 'sine', attack=0.01, release=0.1, decay=0.25), 0.35),
        (0.13, S.note(m(86), 0.58, **dict(bell, decay=0.22)), 1.0),
    ]), fade_out=0.08)

    # Signal blip: a short round tone with a slight downward glide.
    n = S.samples(0.10)
    blip = S.sweep(1180, 1020, n) + 0.18 * S.sweep(2360, 2040, n)
    out['snd_disp'] = S.finish(blip * S.envelope(n, 0.004, 0.03, decay=0.05, sustain=0.2),
                               fade_out=0.02)

    # Correct click: a tiny tick of filtered noise, then a clear tone whose
    # tail rings out softly over the full length.
    n = S.samples(1.51)
    tick = S.noise_burst(S.samples(0.03), lo=1800, hi=7000, attack=0.001, decay=0.004, seed=SEED + 3)
    ring = (S.note(m(88), n, 'sine', attack=0.002, release=0.3, decay=0.30) +
            0.35 * S.note(m(76), n, 'sine', attack=0.004, release=0.3, decay=0.45) +
            0.12 * S.note(m(88) * 2.76, n, 'sine', attack=0.002, release=0.3, decay=0.08))
    out['snd_click'] = S.finish(S.mix(n, [(0, ring, 1.0), (0, tick, 0.35)]), fade_out=0.25)

    # Round complete: a rising major arpeggio that lands on a held chord.
    n = S.samples(1.04)
    notes = [m(72), m(76), m(79), m(84)]
    parts = []
    for i, f in enumerate(notes):
        last = i == len(notes) - 1
        length = n - S.samples(0.085 * i)
        parts.append((0.085 * i, S.note(f, length, 'triangle', attack=0.006, release=0.2,
                                        decay=0.45 if last else 0.22), 1.0 if last else 0.8))
        parts.append((0.085 * i, S.note(2 * f, length, 'sine', attack=0.004, release=0.2,
                                        decay=0.12), 0.18))
    parts.append((0.255, S.chord([m(72), m(76), m(79)], n - S.samples(0.255), 'sine',
                                 attack=0.03, release=0.25, decay=0.5), 0.45))
    out['snd_ok'] = S.finish(S.mix(n, parts), fade_out=0.2)

    # Wrong answer: a low, slightly detuned buzz that sags in pitch.
    n = S.samples(0.40)
    buzz = (S.sweep(150, 128, n, 'square', bright=0.5) +
            S.sweep(157, 134, n, 'square', bright=0.5) * 0.8 +
            S.sweep(75, 64, n, 'sine') * 0.6)
    buzz = S.band(buzz, 60, 2400)
    out['snd_ng'] = S.finish(buzz * S.envelope(n, 0.008, 0.08), fade_in=0.008, fade_out=0.06)

    # Game-over alert, played in a loop: eight alternating two-tone pulses.
    # Every partial fits the loop a whole number of times and the pulse
    # envelope is a function of the loop phase, so the end runs straight on
    # into the start; each pulse starts and ends quiet.
    n = S.samples(2.69)
    u = S.loop_phase(n) * 8
    k = np.floor(u).astype(int)
    f = u - k
    env = np.minimum(1.0, f / 0.04) ** 2 * np.exp(-2.2 * f) * np.clip((1 - f) / 0.25, 0, 1) ** 1.5
    timbre = [(1, 1.0), (2, 0.28), (3, 0.12), (4, 0.05)]
    high = _partials(m(81), n, timbre)
    low = _partials(m(76), n, timbre)
    out['snd_alert'] = S.normalize(np.where(k % 2 == 0, high, low) * env, -3.0)
    return out


SOUND_SECONDS = {'snd_start': 0.71, 'snd_disp': 0.10, 'snd_click': 1.51,
                 'snd_ok': 1.04, 'snd_ng': 0.40, 'snd_alert': 2.69}


# ---------------------------------------------------------------- build

def build():
    """Every resource as {file name: (kind, payload)}."""
    res = {}
    res['ib_back.bmp'] = ('bmp24', background())
    res['ib_result.bmp'] = ('bmp24', result_bitmap())
    res['ib_num_s.bmp'] = ('bmp24', num_s_bitmap())
    for name, img in panel_bitmaps().items():
        res[name + '.bmp'] = ('bmp24', img)
    res['ib_cursor.bmp'] = ('bmp24', cursor_bitmap())
    res['ib_guide.bmp'] = ('bmp24', guide_bitmap())
    res['ib_num_l.bmp'] = ('bmp24', num_l_bitmap())
    pic, shape = end_sprites()
    res['ib_end.bmp'] = ('bmp8', masked_bitmap(pic, shape, 'h'))
    pic, shape = num_e_sprites()
    res['ib_num_e.bmp'] = ('bmp8', masked_bitmap(pic, shape, 'v'))
    res['myicon.ico'] = ('ico', {s: icon_image(s) for s in (16, 32, 48, 256)})
    for name, x in sounds().items():
        assert len(x) == sound.samples(SOUND_SECONDS[name]), name
        res[name + '.wav'] = ('wav', x)
    return res


# ---------------------------------------------------------------- preview

def _rgb(payload, kind):
    if kind == 'bmp8':
        return np.asarray(payload[0].convert('RGB'), np.uint8)
    return np.asarray(payload, np.uint8)


def _ragged(fill_step, seed=1):
    """Cells of the flood on the end screen after fill_step ticks, drawn from
    the game's generator (state * 1103515245 + 12345, bits 16..30) as the
    paint hook does: each a rectangle anchored at the bottom-left corner."""
    state = seed

    def rnd():
        nonlocal state
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        return (state >> 16) & 0x7FFF
    cells = {}
    for i in range(fill_step):
        for j in range(fill_step - i):
            if i < 17 and j < 13 and (i, j) not in cells:
                w = rnd() % 20 + 20 * i
                cells[(i, j)] = (w, rnd() % 20 + 20 * j)
    return cells.values()


def compose(res, looks=(6, 6, 6), round_no=12, guide=1, result=0, ticks=None, end=None,
            cursor=True, fill_step=33):
    """The picture the paint hook draws, from the generated bitmaps.
    looks: bitmap index per panel (3 blue, 4 green, 5 red, 6 base, 9 yellow);
    end: None, 'clear' or 'over'; the flood is complete (and the end image
    showing) from fill_step 33 on."""
    bmp = {n[:-4]: _rgb(p, k) for n, (k, p) in res.items() if n.endswith('.bmp')}
    by_index = {3: 'ib_blue', 4: 'ib_green', 5: 'ib_red', 6: 'ib_base', 9: 'ib_yellow'}
    scr = bmp['ib_back'].copy()

    def copy(src, sx, sy, w, h, dx, dy, op='copy'):
        s = src[sy:sy + h, sx:sx + w]
        h, w = s.shape[:2]
        d = scr[dy:dy + h, dx:dx + w]
        if op == 'copy':
            d[...] = s
        elif op == 'or':
            d |= s
        else:
            d &= s

    def number3(src, value, x, y, x0, y0, w, h, op):
        hund, tens, units = (value % 1000) // 100, (value % 100) // 10, value % 10
        if hund:
            copy(src, x0 + hund * w, y0, w, h, x, y, op)
        if value > 9:
            copy(src, x0 + tens * w, y0, w, h, x + w, y, op)
        copy(src, x0 + units * w, y0, w, h, x + 2 * w, y, op)

    for p, d in enumerate(PANELS):
        sx, sy, w, h = d['src']
        copy(bmp[by_index[looks[p]]], sx, sy, w, h, d['dst'][0], d['dst'][1], 'or')
    number3(bmp['ib_num_s'], round_no, ROUND_AT[0], ROUND_AT[1], 0, 0, 10, 13, 'copy')
    if cursor:
        copy(bmp['ib_cursor'], 0, 0, 8, 19, CURSOR_AT[0], CURSOR_AT[1])
    if guide:
        copy(bmp['ib_guide'], 0, (guide - 1) * 19, 212, 19, GUIDE_AT[0], GUIDE_AT[1])
    if result:
        copy(bmp['ib_result'], 0, (result - 1) * 36, 80, 36, RESULT_AT[0], RESULT_AT[1])
    elif ticks is not None:
        copy(bmp['ib_num_l'], 140, 0, 36, 24, TIME_LABEL_AT[0], TIME_LABEL_AT[1])
        number3(bmp['ib_num_l'], ticks, TIME_DIGITS_AT[0], TIME_DIGITS_AT[1], 0, 0, 14, 24, 'copy')
    if end:
        region = np.zeros((H, W), bool)
        for d in PANELS:
            region |= coverage(d['poly'], (W, H), 2) >= 0.5
        flood = region
        if fill_step < 33:
            flood = np.zeros((H, W), bool)
            for w, h in _ragged(fill_step):
                flood[max(0, H - h):, :max(0, w)] = True
            flood &= region
        scr[flood] = (255, 0, 0) if end == 'over' else (0, 255, 0)
        if fill_step < 33:
            return Image.fromarray(scr, 'RGB')
        row = 96 if end == 'over' else 0
        copy(bmp['ib_end'], 172, row, 172, 92, END_AT[0], END_AT[1], 'and')
        copy(bmp['ib_end'], 0, row, 172, 92, END_AT[0], END_AT[1], 'or')
        if end == 'over':
            copy(bmp['ib_num_e'], 280, 40, 100, 40, END_LABEL_AT[0], END_LABEL_AT[1], 'and')
            copy(bmp['ib_num_e'], 280, 0, 100, 40, END_LABEL_AT[0], END_LABEL_AT[1], 'or')
            number3(bmp['ib_num_e'], round_no - 1, END_DIGITS_AT[0], END_DIGITS_AT[1], 0, 40, 28, 40, 'and')
            number3(bmp['ib_num_e'], round_no - 1, END_DIGITS_AT[0], END_DIGITS_AT[1], 0, 0, 28, 40, 'or')
    return Image.fromarray(scr, 'RGB')


def write_previews(pngdir, res):
    os.makedirs(pngdir, exist_ok=True)
    for name, (kind, payload) in res.items():
        base = os.path.join(pngdir, name.rsplit('.', 1)[0])
        if kind == 'bmp24':
            payload.save(base + '.png')
        elif kind == 'bmp8':
            payload[0].convert('RGB').save(base + '.png')
        elif kind == 'ico':
            sheet = Image.new('RGBA', (256 + 48 + 32 + 16 + 40, 256), (40, 44, 52, 255))
            x = 0
            for s in (256, 48, 32, 16):
                sheet.alpha_composite(payload[s], (x, 0))
                x += s + 10
            sheet.save(base + '.png')
    screens = {
        'screen_watch': dict(guide=1, round_no=7),
        'screen_show_red': dict(looks=(5, 6, 6), guide=1),
        'screen_show_green': dict(looks=(6, 4, 6), guide=1),
        'screen_show_blue': dict(looks=(6, 6, 3), guide=1),
        'screen_input': dict(guide=2, ticks=150, round_no=105),
        'screen_wrong': dict(looks=(9, 9, 9), guide=0, result=2),
        'screen_good': dict(looks=(6, 6, 6), guide=0, result=1, cursor=False),
        'screen_flood': dict(guide=0, end='over', round_no=12, fill_step=12),
        'screen_over': dict(guide=0, end='over', round_no=12),
        'screen_clear': dict(guide=0, end='clear', round_no=256),
    }
    for name, kw in screens.items():
        compose(res, **kw).save(os.path.join(pngdir, name + '.png'))
    # Every screen on one sheet.
    names = list(screens)
    sheet = Image.new('RGB', (3 * W, ((len(names) + 2) // 3) * H))
    for i, n in enumerate(names):
        sheet.paste(compose(res, **screens[n]), ((i % 3) * W, (i // 3) * H))
    sheet.save(os.path.join(pngdir, 'screens.png'))


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('outdir')
    ap.add_argument('--preview', metavar='PNGDIR')
    args = ap.parse_args(argv)
    res = build()
    writers.write_resources(args.outdir, res, sound.RATE)
    if args.preview:
        write_previews(args.preview, res)


if __name__ == '__main__':
    main()
