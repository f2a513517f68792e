"""Art and sounds of dropstack, the brick game over hidden pictures.

    /usr/bin/python3 apps/dropstack/art.py OUTDIR [--preview PNGDIR]

writes the four hidden pictures, the four cover plates, the sprite sheet, the
window frame, the caption sheet, the icon and the eight sound effects that
dropstack.rc names. Every bitmap is 24-bit; black (0, 0, 0) is the
transparent colour of the sprites, the frame, the plates and the captions, so
those use it only where transparency is meant (everything else is lifted to
at least 1). Deterministic: fixed seeds, fonts from the distribution.
"""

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

W, H = 344, 460
PIC_W, PIC_H = 300, 400
PIC_AT = (22, 20)
COVER_SIZE = (310, 408)
TILE = (62, 102)
SEED = theme.SEED + 1200
K = theme.SUPERSAMPLE

# Brick cell n of the sprite sheet's brick row (x = 15 n) for each stage's values 1..4: the stage's
# colour offset / 15 + value - 1. Cells 1 and 9 are not used by any layout but get a colour anyway.
BRICK_COLOURS = [
    (255, 170, 60), (250, 220, 90), (230, 60, 70),        # stage 1: 1 amber, 3 crimson
    (110, 190, 255), (120, 220, 110), (190, 110, 255),    # stage 2: 1 sky, 2 leaf, 3 violet
    (60, 220, 200), (255, 214, 70), (240, 80, 200),       # stage 3: 1 teal, 2 gold, 3 magenta
    (200, 200, 210),                                      # unused
    (215, 222, 235), (255, 140, 50), (70, 230, 255), (255, 110, 160),  # stage 4
]

SOUNDS = {'brick': 0.25, 'clear': 1.94, 'game_over': 0.53, 'panel': 1.34, 'miss': 0.51,
          'paddle': 0.71, 'start': 5.28, 'wall': 0.58}


def _img(a):
    return Image.fromarray(np.clip(np.asarray(a, np.float64) + 0.5, 0, 255).astype(np.uint8), 'RGB')


def _arr(img):
    return np.asarray(img, dtype=np.float64)


def lift(img, keep=None):
    """Every exactly black pixel becomes (1, 1, 1), except where keep (bool array) is set."""
    a = np.asarray(img).copy()
    black = (a == 0).all(axis=2)
    if keep is not None:
        black &= ~keep
    a[black] = (1, 1, 1)
    return Image.fromarray(a, 'RGB')


def smooth_noise(w, h, seed, cell, octaves=4):
    return draw.noise((w, h), seed, cell, octaves)


# ---------------------------------------------------------------- hidden pictures

def sky(w, h, stops):
    return _arr(draw.gradient((w, h), stops, 'v'))


def ridge(w, h, base, amp, seed, cell):
    """Heights (pixels from the top) of a mountain ridge across the picture."""
    n = smooth_noise(w, 1 + 0, seed, cell, 5)[0]
    return base - amp * n


def picture_lake(w=PIC_W, h=PIC_H):
    """Stage 1: a mountain lake at sunset."""
    a = sky(w, h, [(0, (36, 28, 86)), (0.35, (196, 84, 110)), (0.52, (255, 170, 96)), (0.56, (255, 214, 150)),
                   (1, (40, 40, 80))])
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float64)
    sun_x, sun_y = 0.62 * w, 0.50 * h
    d = np.hypot(xx - sun_x, yy - sun_y)
    a += np.clip(1 - d / 140, 0, 1)[..., None] ** 2 * np.array([120, 70, 20])
    a = np.where((d < 26)[..., None], a * 0.2 + np.array([255, 236, 190]) * 0.8, a)
    horizon = int(0.56 * h)
    layers = [(0.47, 60, 3, (120, 70, 110), 40), (0.52, 50, 5, (70, 40, 80), 28), (0.56, 30, 7, (34, 22, 50), 18)]
    for base, amp, seed, colour, cell in layers:
        top = ridge(w, h, base * h, amp, SEED + seed, cell)
        m = yy >= top[None, :]
        m &= yy < horizon
        a = np.where(m[..., None], a * 0.15 + np.array(colour) * 0.85, a)
    # The lake mirrors the sky and the ridges, broken by ripples.
    below = yy >= horizon
    src_y = np.clip(2 * horizon - yy - 1, 0, h - 1).astype(int)
    ripple = (np.sin(yy * 0.9 + 3 * smooth_noise(w, h, SEED + 9, 10, 3) * 6) * (yy - horizon) / 40).astype(int)
    src_x = np.clip(xx.astype(int) + ripple, 0, w - 1)
    mirrored = a[src_y, src_x] * 0.72 + np.array([10, 20, 50]) * 0.28
    a = np.where(below[..., None], mirrored, a)
    # Glints on the water under the sun.
    glint = (np.abs(xx - sun_x) < 30 * (1 + (yy - horizon) / 80)) & below
    sparkle = smooth_noise(w, h, SEED + 11, 3, 2) > 0.62
    a = np.where((glint & sparkle)[..., None], a * 0.4 + np.array([255, 230, 170]) * 0.6, a)
    # Pines along the near shore.
    img = _img(a)
    d2 = ImageDraw.Draw(img)
    rng = np.random.default_rng(SEED + 12)
    for x in range(-4, w + 4, 9):
        th = rng.integers(22, 46)
        base_y = horizon + 2
        d2.polygon([(x, base_y - th), (x - 6, base_y), (x + 6, base_y)], fill=(16, 24, 30))
    # Birds.
    for bx, by in [(60, 90), (78, 80), (92, 96), (210, 60)]:
        d2.line([(bx - 5, by - 3), (bx, by), (bx + 5, by - 3)], fill=(40, 26, 60), width=1)
    return img.filter(ImageFilter.SMOOTH)


def picture_city(w=PIC_W, h=PIC_H):
    """Stage 2: a city skyline under a moonlit night."""
    a = sky(w, h, [(0, (6, 10, 34)), (0.55, (30, 40, 100)), (0.75, (90, 60, 120)), (1, (20, 16, 40))])
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float64)
    rng = np.random.default_rng(SEED + 20)
    for _ in range(220):
        x, y = rng.integers(0, w), rng.integers(0, int(0.6 * h))
        b = rng.uniform(0.4, 1.0)
        a[y, x] = a[y, x] * (1 - b) + np.array([255, 250, 230]) * b
    mx, my = 0.25 * w, 0.18 * h
    d = np.hypot(xx - mx, yy - my)
    a += np.clip(1 - d / 90, 0, 1)[..., None] ** 2 * np.array([60, 60, 80])
    moon = d < 22
    crater = smooth_noise(w, h, SEED + 21, 5, 3)
    a = np.where(moon[..., None], np.array([240, 236, 210]) * (0.85 + 0.15 * crater)[..., None], a)
    img = _img(a)
    d2 = ImageDraw.Draw(img)
    # Three rows of towers, far to near, with lit windows.
    for row, (colour, lo, hi, base) in enumerate([((40, 44, 90), 120, 220, 0.72), ((26, 28, 60), 90, 190, 0.8),
                                                   ((12, 14, 30), 60, 150, 0.9)]):
        x = -10
        while x < w:
            bw = int(rng.integers(18, 40))
            top = int(h * base - rng.integers(lo // 2, hi // 1.3))
            d2.rectangle([x, top, x + bw, h], fill=colour)
            if rng.random() < 0.3:
                d2.rectangle([x + bw // 2 - 1, top - 14, x + bw // 2 + 1, top], fill=colour)
            for wy in range(top + 5, h - 4, 7):
                for wx in range(x + 3, x + bw - 3, 6):
                    if rng.random() < 0.35 + 0.1 * row:
                        lit = [(255, 214, 120), (255, 240, 190), (150, 210, 255)][int(rng.integers(0, 3))]
                        k = 0.5 + 0.25 * row
                        d2.rectangle([wx, wy, wx + 2, wy + 3], fill=theme.scale(lit, k))
            x += bw + int(rng.integers(1, 6))
    # A river of light reflections at the bottom.
    out = _arr(img)
    water = yy > 0.93 * h
    out = np.where(water[..., None], out * 0.5 + np.array([40, 50, 110]) * 0.5, out)
    return _img(out)


def picture_reef(w=344, h=460):
    """Stage 3: a coral reef in shafts of sunlight (the bitmap is 344 x 460; its top-left 300 x 400 shows)."""
    a = sky(w, h, [(0, (60, 200, 230)), (0.4, (20, 120, 180)), (1, (6, 40, 90))])
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float64)
    rays = np.sin((xx - 0.4 * yy) / 17.0) * 0.5 + 0.5
    rays *= np.clip(1 - yy / (0.8 * h), 0, 1)
    a += (rays ** 6)[..., None] * np.array([60, 90, 80])
    caustic = smooth_noise(w, h, SEED + 30, 12, 3)
    a += (np.clip(np.abs(caustic - 0.5) < 0.03, 0, 1) * np.clip(1 - yy / h, 0, 1))[..., None] * 40
    img = _img(a)
    d2 = ImageDraw.Draw(img)
    rng = np.random.default_rng(SEED + 31)
    # Sand.
    d2.ellipse([-80, 330, 420, 560], fill=(214, 190, 130))
    d2.ellipse([-60, 345, 380, 560], fill=(196, 170, 112))
    # Corals: branching fans.
    def branch(x, y, ang, length, width, colour, depth):
        if depth == 0 or length < 3:
            return
        x2 = x + length * np.cos(ang)
        y2 = y - length * np.sin(ang)
        d2.line([(x, y), (x2, y2)], fill=colour, width=max(1, int(width)))
        for turn in (-0.45, 0.4):
            branch(x2, y2, ang + turn + rng.uniform(-0.15, 0.15), length * 0.74, width * 0.72, colour, depth - 1)
    for cx, colour in [(40, (255, 110, 120)), (120, (255, 170, 80)), (210, (200, 90, 220)), (275, (255, 120, 150))]:
        branch(cx, 372, np.pi / 2 + rng.uniform(-0.2, 0.2), 40, 7, colour, 6)
    # Round brain corals.
    for cx, cy, r, colour in [(80, 375, 22, (150, 210, 90)), (170, 380, 26, (240, 200, 90)), (250, 372, 18, (90, 200, 190))]:
        d2.ellipse([cx - r, cy - r * 0.7, cx + r, cy + r * 0.7], fill=colour)
        d2.arc([cx - r + 5, cy - r * 0.5, cx + r - 5, cy + r * 0.5], 200, 340, fill=theme.scale(colour, 0.7), width=2)
    # Fish.
    for fx, fy, s, colour in [(70, 140, 1.0, (255, 150, 40)), (200, 90, 0.8, (255, 230, 60)), (230, 220, 1.2, (90, 160, 255)),
                              (120, 260, 0.7, (255, 120, 90)), (60, 220, 0.6, (250, 250, 250))]:
        d2.ellipse([fx - 14 * s, fy - 7 * s, fx + 14 * s, fy + 7 * s], fill=colour)
        d2.polygon([(fx + 12 * s, fy), (fx + 24 * s, fy - 8 * s), (fx + 24 * s, fy + 8 * s)], fill=colour)
        d2.ellipse([fx - 9 * s, fy - 3 * s, fx - 5 * s, fy + 1 * s], fill=(20, 20, 30))
        d2.line([(fx, fy - 6 * s), (fx, fy + 6 * s)], fill=(250, 250, 250), width=max(1, int(2 * s)))
    # Bubbles.
    for _ in range(40):
        bx, by, r = rng.uniform(0, w), rng.uniform(0, 330), rng.uniform(1.5, 4)
        d2.ellipse([bx - r, by - r, bx + r, by + r], outline=(200, 240, 255))
    return img.filter(ImageFilter.SMOOTH)


def picture_space(w=PIC_W, h=PIC_H):
    """Stage 4: a ringed planet before a nebula."""
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float64)
    n1 = smooth_noise(w, h, SEED + 40, 60, 5)
    n2 = smooth_noise(w, h, SEED + 41, 40, 5)
    a = np.zeros((h, w, 3)) + np.array([6, 4, 18])
    a += (np.clip(n1 - 0.45, 0, 1) * 2.6)[..., None] * np.array([150, 40, 160])
    a += (np.clip(n2 - 0.5, 0, 1) * 2.6)[..., None] * np.array([30, 110, 200])
    rng = np.random.default_rng(SEED + 42)
    for _ in range(420):
        x, y = rng.integers(0, w), rng.integers(0, h)
        b = rng.uniform(0.3, 1.0)
        a[y, x] = a[y, x] * (1 - b) + np.array([255, 255, 255]) * b
    for _ in range(12):
        x, y = rng.integers(2, w - 2), rng.integers(2, h - 2)
        for dx, dy in [(-2, 0), (2, 0), (0, -2), (0, 2), (-1, 0), (1, 0), (0, -1), (0, 1)]:
            a[y + dy, x + dx] = a[y + dy, x + dx] * 0.4 + np.array([220, 230, 255]) * 0.6
    px, py, r = 0.55 * w, 0.56 * h, 78
    d = np.hypot(xx - px, yy - py)
    body = d < r
    band_t = np.sin((yy - py) / r * 9 + 2 * smooth_noise(w, h, SEED + 43, 20, 3))
    shade = np.clip(1.15 - np.hypot(xx - (px - 30), yy - (py - 30)) / (1.5 * r), 0.08, 1)
    planet = (np.array([230, 170, 110]) + band_t[..., None] * np.array([25, 25, 20])) * shade[..., None]
    # The ring: an ellipse band, in front below the equator and behind above it.
    ex, ey = (xx - px) / 150, (yy - py - (xx - px) * 0.18) / 34
    re = np.hypot(ex, ey)
    ring = (re > 0.72) & (re < 1.0)
    ring_col = np.array([220, 200, 170]) * (0.6 + 0.4 * np.sin(re * 60) ** 2)[..., None]
    behind = ring & (ey < 0)
    a = np.where((behind & ~body)[..., None], a * 0.3 + ring_col * 0.7, a)
    a = np.where(body[..., None], planet, a)
    front = ring & (ey >= 0)
    a = np.where(front[..., None], a * 0.25 + ring_col * 0.75, a)
    a += np.clip(1 - np.abs(d - r) / 6, 0, 1)[..., None] * np.array([40, 60, 120]) * (d > r)[..., None]
    return _img(a)


# ---------------------------------------------------------------- cover plates

PLATES = [
    # base colour, accent, motif
    ((120, 132, 150), (255, 180, 80), 'hex'),
    ((96, 120, 168), (140, 220, 255), 'diamond'),
    ((70, 140, 140), (120, 255, 220), 'wave'),
    ((112, 92, 150), (255, 140, 220), 'star'),
]


def cover_plate(index):
    """A riveted metal plate cut into twenty tiles: one design across the whole plate (a big emblem and the
    stage number), each tile bevelled at its own edges."""
    w, h = COVER_SIZE
    base, accent, motif = PLATES[index]
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float64)
    brushed = smooth_noise(w, h, SEED + 50 + index, 3, 2)
    streak = np.sin(xx * 0.9 + brushed * 4) * 0.5 + 0.5
    light = 1.05 - 0.35 * (yy / h) - 0.15 * (xx / w)
    a = np.array(base)[None, None, :] * (light * (0.9 + 0.1 * streak))[..., None]
    # The motif, pressed into the plate.
    cx, cy = w / 2, h / 2
    if motif == 'hex':
        q = (np.abs(((xx + (yy // 26 % 2) * 15) % 30) - 15) < 2) | (np.abs((yy % 26) - 13) < 1.5)
    elif motif == 'diamond':
        q = (np.abs(((xx + yy) % 34) - 17) < 1.5) | (np.abs(((xx - yy) % 34) - 17) < 1.5)
    elif motif == 'wave':
        q = np.abs(((yy + 8 * np.sin(xx / 14)) % 24) - 12) < 1.6
    else:
        ang = np.arctan2(yy - cy, xx - cx)
        q = np.abs(np.sin(ang * 12)) > 0.97
    a = np.where(q[..., None], a * 0.82, a)
    img = _img(a)
    # The emblem: a ring and the stage number in the middle of the plate.
    m_ring = draw.combine(draw.ellipse_mask((w, h), (cx - 96, cy - 96, cx + 96, cy + 96)),
                          draw.ellipse_mask((w, h), (cx - 80, cy - 80, cx + 80, cy + 80)), 'sub')
    draw.darken(img, draw.blur(m_ring, 3), 0.5)
    draw.fill(img, m_ring, theme.scale(base, 0.9))
    draw.add_light(img, m_ring, accent, 0.22)
    face = draw.ellipse_mask((w, h), (cx - 80, cy - 80, cx + 80, cy + 80))
    draw.fill(img, face, theme.scale(base, 0.55), 0.85)
    label = draw.text_mask((w, h), (cx, cy - 30), 'STAGE', 'sans-bold', 22, 'mm', tracking=3)
    num = draw.text_mask((w, h), (cx, cy + 22), str(index + 1), 'sans-bold', 84, 'mm')
    for m in (label, num):
        draw.glow(img, m, accent, 4, 0.8)
        draw.fill(img, m, theme.mix(accent, (255, 255, 255), 0.45))
    draw.glow_text(img, (cx, h - 40), 'VELDARION', 'sans-bold', 15, theme.scale(base, 1.6), None,
                   anchor='mm', tracking=4)
    # Tile bevels: light on each tile's top and left edge, shadow on its bottom and right, a rivet in each
    # corner.
    a = _arr(img)
    tx, ty = xx % TILE[0], yy % TILE[1]
    edge_l, edge_t = tx < 2, ty < 2
    edge_r, edge_b = tx >= TILE[0] - 2, ty >= TILE[1] - 2
    a = np.where((edge_l | edge_t)[..., None], a * 0.5 + 255 * 0.5, a)
    a = np.where((edge_r | edge_b)[..., None], a * 0.35, a)
    img = _img(a)
    d2 = ImageDraw.Draw(img)
    for x0 in range(0, w, TILE[0]):
        for y0 in range(0, h, TILE[1]):
            for rx, ry in [(x0 + 7, y0 + 7), (x0 + TILE[0] - 8, y0 + 7), (x0 + 7, y0 + TILE[1] - 8),
                           (x0 + TILE[0] - 8, y0 + TILE[1] - 8)]:
                d2.ellipse([rx - 2, ry - 2, rx + 2, ry + 2], fill=theme.scale(base, 0.5))
                d2.point((rx - 1, ry - 1), fill=theme.scale(base, 1.8))
    return lift(img)


# ---------------------------------------------------------------- sprites

def bevel_block(w, h, colour, radius=2):
    """A small raised block (a brick or a paddle) at supersampled resolution, on black."""
    img = Image.new('RGB', (w, h), (0, 0, 0))
    m = draw.rounded_mask((w, h), (0, 0, w, h), radius)
    face = draw.gradient((w, h), [(0, theme.mix(colour, (255, 255, 255), 0.35)), (0.5, colour),
                                  (1, theme.scale(colour, 0.55))], 'v')
    draw.fill(img, m, face)
    inner = draw.rounded_mask((w, h), (2, 2, w - 2, h - 2), max(0, radius - 1))
    ring = draw.combine(m, inner, 'sub')
    hl = draw.combine(ring, draw.rounded_mask((w, h), (1, 1, w + 2, h + 2), radius), 'mul')
    draw.add_light(img, hl, (255, 255, 255), 0.45)
    sh = draw.combine(ring, draw.rounded_mask((w, h), (-2, -2, w - 1, h - 1), radius), 'mul')
    draw.darken(img, sh, 0.45)
    gloss = draw.rounded_mask((w, h), (3, 2, w - 3, max(3, h // 3)), 1)
    draw.add_light(img, gloss, (255, 255, 255), 0.25)
    a = np.asarray(img).copy()
    cov = np.asarray(m) > 0
    a[cov & (a == 0).all(axis=2)] = 1
    a[~cov] = 0
    return Image.fromarray(a, 'RGB')


def ball(frame):
    """The 19 x 20 ball, a glossy sphere with a seam drawn at one of two angles."""
    w, h = 19, 20
    big = 8
    yy, xx = np.mgrid[0:h * big, 0:w * big].astype(np.float64) / big
    cx, cy, r = 9.5, 10.0, 8.6
    d = np.hypot(xx - cx, yy - cy)
    inside = d < r
    nz = np.sqrt(np.clip(1 - (d / r) ** 2, 0, 1))
    lx, ly, lz = -0.45, -0.55, 0.7
    nx, ny = (xx - cx) / r, (yy - cy) / r
    lambert = np.clip(nx * lx + ny * ly + nz * lz, 0, 1)
    spec = np.clip(nx * lx + ny * ly + nz * lz, 0, 1) ** 30
    col = np.array([200, 225, 255]) * (0.25 + 0.75 * lambert)[..., None] + 255 * spec[..., None]
    ang = np.pi / 4 if frame == 0 else -np.pi / 4
    seam = np.abs((xx - cx) * np.cos(ang) + (yy - cy) * np.sin(ang)) < 0.9
    col = np.where((seam & inside)[..., None], col * 0.55 + np.array([255, 120, 60]) * 0.45, col)
    col = col * inside[..., None]
    cov = inside.reshape(h, big, w, big).mean(axis=(1, 3))
    small = col.reshape(h, big, w, big, 3).mean(axis=(1, 3))
    a = np.clip(small + 0.5, 0, 255).astype(np.uint8)
    a[(cov > 0) & (a == 0).all(axis=2)] = 1
    a[cov == 0] = 0
    return Image.fromarray(a, 'RGB')


def explosion(f):
    """Frame f (0-15) of the 32 x 32 burst: a hot flash that grows into sparks and fades out."""
    s = 32
    t = f / 15.0
    yy, xx = np.mgrid[0:s, 0:s].astype(np.float64) + 0.5
    d = np.hypot(xx - 16, yy - 16)
    rng = np.random.default_rng(SEED + 70)
    ang = np.arctan2(yy - 16, xx - 16)
    radius = 6 + 9.5 * t ** 0.6
    core = np.clip(1 - d / (radius * (1 - 0.6 * t)), 0, 1) ** 1.5 * (1 - t) ** 1.2
    # A white-hot flash over the first frames.
    core += np.exp(-d / 4.5) * max(0.0, 1 - 3.5 * t) * 1.6
    ring = np.clip(1 - np.abs(d - radius) / (2.5 + 2 * t), 0, 1) * (1 - t) ** 0.8
    spikes = (np.cos(ang * 7 + 1.3) * 0.5 + 0.5) ** 4
    fire = core + ring * (0.5 + 0.5 * spikes)
    col = np.stack([fire * 255 * 1.2, fire ** 1.4 * 200, fire ** 2.5 * 140], axis=-1)
    for k in range(14):
        a0 = rng.uniform(0, 2 * np.pi)
        sp = rng.uniform(0.7, 1.0)
        px, py = 16 + np.cos(a0) * radius * 1.05 * sp, 16 + np.sin(a0) * radius * 1.05 * sp
        g = np.clip(1 - np.hypot(xx - px, yy - py) / 1.6, 0, 1) * (1 - t) ** 0.5
        col += g[..., None] * np.array([255, 230, 150])
    # Soft to nothing before the cell's edge, so no frame shows its neighbours' edges.
    a = np.clip(col, 0, 255) * np.clip((15.0 - d) / 3.0, 0, 1)[..., None]
    # Copied with black as the key, a dim fringe would read as a dark ring over the bricks: it is left out.
    a[a.max(axis=2) < 56] = 0
    return _img(a)


def sprite_sheet():
    img = Image.new('RGB', (256, 256), (0, 0, 0))
    # Paddles: lives 2 at x 0, lives 0 at x 43, lives 1 at x 86 (the life icons share the last two).
    for x, colour in [(0, (90, 200, 255)), (43, (255, 90, 80)), (86, (255, 190, 60))]:
        img.paste(bevel_block(42, 11, colour, 5), (x, 17))
    for n, colour in enumerate(BRICK_COLOURS):
        img.paste(bevel_block(15, 15, colour, 2), (15 * n, 30))
    img.paste(ball(0), (1, 61))
    img.paste(ball(1), (1, 82))
    for f in range(16):
        img.paste(explosion(f), (32 * (f % 4), 104 + 32 * (f // 4)))
    return img


# ---------------------------------------------------------------- frame

def frame():
    img = Image.new('RGB', (W, H), (0, 0, 0))
    face = draw.gradient((W, H), [(0, theme.FACE), (1, theme.FACE_DARK)], 'v')
    img.paste(face)
    draw.texture(img, SEED + 80, 3.0)
    outer = draw.rounded_mask((W, H), (0, 0, W, H), 6)
    ring = draw.combine(outer, draw.rounded_mask((W, H), (2, 2, W - 2, H - 2), 5), 'sub')
    draw.fill(img, ring, draw.gradient((W, H), [(0, theme.BEVEL_LIGHT), (1, theme.FACE_RIM)], 'd'))
    # A bezel round the court.
    x0, y0, x1, y1 = PIC_AT[0], PIC_AT[1], PIC_AT[0] + PIC_W, PIC_AT[1] + PIC_H
    bezel = draw.combine(draw.rounded_mask((W, H), (x0 - 5, y0 - 5, x1 + 5, y1 + 5), 5),
                         draw.rounded_mask((W, H), (x0 - 1, y0 - 1, x1 + 1, y1 + 1), 1), 'sub')
    draw.fill(img, bezel, draw.gradient((W, H), [(0, theme.FACE_RIM), (1, (4, 5, 8))], 'd'))
    draw.glow(img, draw.combine(draw.rounded_mask((W, H), (x0 - 2, y0 - 2, x1 + 2, y1 + 2), 2),
                                draw.rounded_mask((W, H), (x0, y0, x1, y1), 0), 'sub'), theme.ACCENT, 2, 0.5)
    # The bottom band: the name at the left, a well for the spare balls.
    draw.glow_text(img, (26, 440), 'VELDARION', 'sans-bold', 11, theme.TEXT, theme.DIGIT_GLOW, 2, 0.5,
                   anchor='lm', tracking=1.5)
    draw.glow_text(img, (27, 452), 'BLOCKS', 'sans-bold', 8, theme.TEXT_DIM, anchor='lm', tracking=3)
    draw.well(img, (170, 426, 266, 447), 5)
    draw.glow_text(img, (318, 440), 'BALLS', 'sans-bold', 8, theme.TEXT_DIM, anchor='rm', tracking=2)
    a = np.asarray(img).copy()
    hole = np.zeros((H, W), bool)
    hole[y0:y1, x0:x1] = True
    a[(a == 0).all(axis=2) & ~hole] = 1
    a[hole] = 0
    return Image.fromarray(a, 'RGB')


# ---------------------------------------------------------------- captions

def caption(img, box, text, colour, size, font='cjk', glow_colour=None):
    """Text centred in box (x, y, w, h) of the caption sheet, with an outline and a halo; black round it."""
    x, y, w, h = box
    sub = Image.new('RGB', (w, h), (0, 0, 0))
    m = draw.text_mask((w, h), (w / 2, h / 2), text, font, size, 'mm')
    outline = m.filter(ImageFilter.MaxFilter(5))
    draw.glow(sub, outline, glow_colour or colour, 4, 0.9)
    draw.fill(sub, outline, theme.scale(colour, 0.25))
    fill = draw.gradient((w, h), [(0, theme.mix(colour, (255, 255, 255), 0.6)), (0.55, colour),
                                  (1, theme.scale(colour, 0.7))], 'v')
    draw.fill(sub, m, fill)
    a = np.asarray(sub).copy()
    a[a.max(axis=2) < 3] = 0
    img.paste(Image.fromarray(a, 'RGB'), (x, y))


def button(img, box, text, highlighted, size=13, font='cjk'):
    x, y, w, h = box
    sub = Image.new('RGB', (w, h), (0, 0, 0))
    top, bottom = ((120, 200, 255), (30, 100, 200)) if highlighted else ((70, 84, 110), (28, 34, 48))
    draw.panel(sub, (1, 1, w - 1, h - 1), radius=7, top=top, bottom=bottom, drop=False)
    draw.glow_text(sub, (w / 2, h / 2), text, font, size, (255, 255, 255) if highlighted else theme.TEXT,
                   theme.DIGIT_GLOW if highlighted else None, 2, 0.8, anchor='mm')
    m = draw.rounded_mask((w, h), (1, 1, w - 1, h - 1), 7)
    a = np.asarray(sub).copy()
    cov = np.asarray(m) > 40
    a[cov & (a == 0).all(axis=2)] = 1
    a[~cov] = 0
    img.paste(Image.fromarray(a, 'RGB'), (x, y))


def caption_sheet():
    img = Image.new('RGB', (444, 700), (0, 0, 0))
    caption(img, (195, 142, 173, 100), '操作', (120, 220, 255), 64)      # stage start: operation
    caption(img, (6, 276, 170, 99), '開始', (120, 255, 160), 64)         # start
    caption(img, (3, 9, 174, 100), '敵', (255, 200, 90), 72)             # stage clear: enemy
    caption(img, (3, 143, 173, 99), '撃破', (255, 120, 80), 64)          # destroyed
    caption(img, (187, 407, 248, 95), 'おめでとう', (255, 220, 120), 42)  # congratulations
    caption(img, (197, 9, 171, 99), '全滅', (255, 70, 70), 64)           # wiped out
    button(img, (2, 525, 56, 34), '次へ', False)
    button(img, (70, 525, 56, 34), '次へ', True)
    # The end mark sits inside the next-stage button's place.
    end = Image.new('RGB', (31, 33), (0, 0, 0))
    draw.panel(end, (0, 0, 31, 33), radius=6, top=(255, 200, 120), bottom=(190, 90, 40), drop=False)
    draw.glow_text(end, (15.5, 16.5), '終', 'cjk', 20, (255, 255, 255), anchor='mm')
    a = np.asarray(end).copy()
    m = np.asarray(draw.rounded_mask((31, 33), (0, 0, 31, 33), 6)) > 40
    a[m & (a == 0).all(axis=2)] = 1
    a[~m] = 0
    img.paste(Image.fromarray(a, 'RGB'), (164, 525))
    button(img, (2, 608, 112, 40), 'コンティニュー', False, 12)
    button(img, (2, 656, 112, 40), 'コンティニュー', True, 12)
    return img


# ---------------------------------------------------------------- icon

def icon_image(size):
    img = Image.new('RGBA', (size, size), (0, 0, 0, 0))
    s = size / 32.0
    base = Image.new('RGB', (size, size), (0, 0, 0))
    face = draw.rounded_mask((size, size), (0, 0, size, size), 6 * s)
    draw.fill(base, face, draw.gradient((size, size), [(0, (40, 60, 110)), (1, (12, 16, 34))], 'v'))
    for row in range(3):
        for col in range(4):
            colour = BRICK_COLOURS[[0, 2, 4, 5, 7, 8, 11, 12][(row * 4 + col) % 8]]
            x0, y0 = (3 + col * 6.6) * s, (4 + row * 4.6) * s
            m = draw.rounded_mask((size, size), (x0, y0, x0 + 6 * s, y0 + 4 * s), 1 * s)
            draw.fill(base, m, colour)
    ball_m = draw.ellipse_mask((size, size), (14 * s, 18 * s, 20 * s, 24 * s))
    draw.fill(base, ball_m, (230, 240, 255))
    pad = draw.rounded_mask((size, size), (8 * s, 26 * s, 24 * s, 29 * s), 1.5 * s)
    draw.fill(base, pad, (90, 200, 255))
    img.paste(base)
    img.putalpha(face)
    return img


# ---------------------------------------------------------------- sounds

def sounds():
    S = sound
    out = {}
    n = S.samples
    # A brick: a short bright knock with a little crunch.
    L = SOUNDS['brick']
    out['brick'] = S.finish(S.mix(L, [(0.0, S.noise_burst(L, 800, 6000, decay=0.03, seed=3), 0.6),
                                      (0.0, S.note(S.midi(84), L, 'triangle', decay=0.05), 0.8),
                                      (0.0, S.note(S.midi(91), L, 'sine', decay=0.03), 0.4)]))
    # The stage clear: a rising major arpeggio into a held chord.
    L = SOUNDS['clear']
    parts = [(0.12 * k, S.note(S.midi(m), 0.5, 'triangle', decay=0.25), 0.5) for k, m in enumerate([72, 76, 79, 84, 88])]
    parts.append((0.62, S.chord([S.midi(m) for m in (72, 76, 79, 84)], L - 0.62, 'triangle', decay=0.6, release=0.3), 0.7))
    out['clear'] = S.finish(S.mix(L, parts))
    # The game over: a falling minor figure.
    L = SOUNDS['game_over']
    out['game_over'] = S.finish(S.mix(L, [(0.0, S.note(S.midi(67), 0.18, 'square', bright=0.3, decay=0.15), 0.6),
                                          (0.15, S.note(S.midi(63), 0.18, 'square', bright=0.3, decay=0.15), 0.6),
                                          (0.30, S.note(S.midi(55), L - 0.30, 'square', bright=0.3, decay=0.2,
                                                        release=0.08), 0.7)]))
    # A cover tile knocked loose: a metallic clank and a falling whistle.
    L = SOUNDS['panel']
    clank = S.note(S.midi(70), 0.6, 'bell', decay=0.18)
    fall = S.sweep(1400, 180, L - 0.1, 'sine') * S.envelope(L - 0.1, 0.05, 0.2)
    out['panel'] = S.finish(S.mix(L, [(0.0, clank, 0.7), (0.0, S.noise_burst(0.2, 2000, 9000, decay=0.04, seed=5), 0.3),
                                      (0.1, fall, 0.35)]))
    # A ball lost: a soft descending slide.
    L = SOUNDS['miss']
    out['miss'] = S.finish(S.sweep(660, 160, L, 'triangle') * S.envelope(L, 0.01, 0.1))
    # The paddle: a round low pop with a short tail.
    L = SOUNDS['paddle']
    out['paddle'] = S.finish(S.mix(L, [(0.0, S.note(S.midi(60), L, 'sine', decay=0.08), 0.9),
                                       (0.0, S.note(S.midi(72), L, 'triangle', decay=0.04), 0.4)]))
    # The stage start: a short fanfare over a pulse.
    L = SOUNDS['start']
    melody = [(0.0, 67), (0.25, 72), (0.5, 76), (0.75, 79), (1.25, 76), (1.5, 79), (2.0, 84), (3.0, 83), (3.25, 84)]
    parts = [(t, S.note(S.midi(m), 0.45 if t < 2.0 else 0.9, 'triangle', decay=0.3), 0.5) for t, m in melody]
    for beat in range(int(L / 0.25) - 1):
        parts.append((beat * 0.25, S.note(S.midi(48 + (7 if beat % 4 == 2 else 0)), 0.22, 'sine', decay=0.08), 0.35))
    parts.append((3.5, S.chord([S.midi(m) for m in (60, 64, 67, 72)], L - 3.5, 'triangle', decay=0.7, release=0.4), 0.6))
    out['start'] = S.finish(S.mix(L, parts))
    # A wall: a short wooden tock.
    L = SOUNDS['wall']
    out['wall'] = S.finish(S.mix(L, [(0.0, S.note(S.midi(79), L, 'bell', decay=0.06), 0.7),
                                     (0.0, S.noise_burst(0.05, 1500, 5000, decay=0.01, seed=7), 0.3)]))
    for name, x in out.items():
        assert len(x) == n(SOUNDS[name]), name
    return out


# ---------------------------------------------------------------- main

def write_all(outdir, preview=None):
    pictures = [picture_lake(), picture_city(), picture_reef(), picture_space()]
    bitmaps = {}
    for k, p in enumerate(pictures):
        bitmaps['picture%d' % (k + 1)] = p
        bitmaps['cover%d' % (k + 1)] = cover_plate(k)
    bitmaps['sprites'] = sprite_sheet()
    bitmaps['frame'] = frame()
    bitmaps['captions'] = caption_sheet()
    res = {name + '.bmp': ('bmp24', img) for name, img in bitmaps.items()}
    res['icon.ico'] = ('ico', {s: icon_image(s) for s in (16, 32, 48, 256)})
    res.update({name + '.wav': ('wav', x) for name, x in sounds().items()})
    writers.write_resources(outdir, res)
    if preview:
        for name, img in bitmaps.items():
            img.save(os.path.join(preview, name + '.png'))


def main():
    write_all(*recipe.args(sys.argv))


if __name__ == '__main__':
    main()
