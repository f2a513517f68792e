"""Art and sounds of tileslide, the fifteen-tile sliding puzzle.

    /usr/bin/python3 apps/tileslide/art.py OUTDIR [--preview PNGDIR]

writes into OUTDIR the nine bitmaps (121 the frame around the board, 122-126
the five stage pictures, 127-129 the Start, Clear and Click Next labels on
black), the icon 130 and the three sounds 123-125 that tileslide.rc names.
With --preview it also writes PNG copies. Deterministic: fixed seeds, fonts
from the distribution.

Every stage picture is cut into sixteen 64 x 64 tiles, so each scene is
built to give every tile something of its own: a different colour, a shape
or a line that continues into its neighbours.
"""

import argparse
import math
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

W, H = 288, 304
BOARD = (16, 16, 272, 272)
PIC = 256
K = 4                      # supersampling of the scenes
S = PIC * K
SEED = theme.SEED + 1000

LABELS = {  # file, text, size, font size, top colour, bottom colour
    'start127.bmp': ('Start', (124, 42), 34, (255, 236, 140), (255, 150, 40)),
    'clear128.bmp': ('Clear', (121, 42), 34, (190, 255, 220), (40, 200, 150)),
    'next129.bmp': ('Click Next', (134, 25), 19, (235, 244, 255), (120, 180, 255)),
}
OUTLINE = (22, 18, 44)     # the labels' rim: dark, but never the black key

SOUNDS = {  # file: data bytes (16-bit mono)
    'slide123.wav': 5114,
    'title124.wav': 22464,
    'clear125.wav': 85760,
}


# ---------------------------------------------------------------- helpers

def big(colour=(0, 0, 0)):
    return Image.new('RGB', (S, S), colour)


def vgrad(stops):
    return draw.gradient((S, S), stops, 'v')


def shrink(img):
    return img.resize((PIC, PIC), Image.LANCZOS)


def star_field(d, rng, count, area, colours, rmax=2.2):
    x0, y0, x1, y1 = area
    for _ in range(count):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        r = rng.uniform(0.6, rmax) * K
        c = colours[rng.integers(len(colours))]
        d.ellipse([x * K - r, y * K - r, x * K + r, y * K + r], fill=c)


def ridge(rng, base, amp, waves):
    """Heights (in picture pixels) of a mountain ridge across the picture."""
    xs = np.linspace(0, PIC, S)
    h = np.full(S, float(base))
    for k in range(waves):
        f = rng.uniform(1.0, 3.5) * (k + 1)
        h += amp / (k + 1) * np.sin(xs / PIC * 2 * math.pi * f + rng.uniform(0, 6.3))
    return h


def fill_below(d, heights, colour):
    pts = [(i, heights[i] * K) for i in range(0, S, 2)] + [(S, S), (0, S)]
    d.polygon(pts, fill=colour)


# ---------------------------------------------------------------- the five scenes

def sunset_harbour():
    """Stage 1: a harbour at sunset, sun, layered hills, a lighthouse, a sailing boat, its reflections."""
    rng = np.random.default_rng(SEED + 1)
    img = vgrad([(0, (52, 30, 96)), (0.3, (190, 70, 110)), (0.5, (255, 150, 70)), (0.56, (255, 210, 120)),
                 (0.57, (40, 60, 110)), (1, (10, 24, 60))])
    d = ImageDraw.Draw(img)
    # Sun with rings of glow.
    cx, cy = 170 * K, 128 * K
    for r, c in ((70, (255, 170, 90)), (52, (255, 190, 110)), (38, (255, 220, 140)), (28, (255, 244, 200))):
        glow = Image.new('L', (S, S), 0)
        ImageDraw.Draw(glow).ellipse([cx - r * K, cy - r * K, cx + r * K, cy + r * K], fill=90 if r > 30 else 255)
        img.paste(c, (0, 0), glow.filter(ImageFilter.GaussianBlur(6 * K)) if r > 30 else glow)
    # Clouds: soft bands in the sky.
    for i in range(7):
        y = rng.uniform(18, 100)
        x = rng.uniform(-20, 230)
        w = rng.uniform(50, 110)
        m = Image.new('L', (S, S), 0)
        ImageDraw.Draw(m).ellipse([x * K, y * K, (x + w) * K, (y + rng.uniform(7, 14)) * K], fill=170)
        img.paste((255, 196, 170) if i % 2 else (150, 90, 150), (0, 0), m.filter(ImageFilter.GaussianBlur(3 * K)))
    d = ImageDraw.Draw(img)
    # Hills in three layers.
    for base, amp, colour in ((120, 14, (120, 60, 110)), (130, 12, (80, 40, 90)), (140, 9, (46, 26, 62))):
        fill_below(d, ridge(rng, base, amp, 3), colour)
    # The sea below the horizon at 146.
    sea = vgrad([(0, (60, 70, 130)), (0.57, (60, 70, 130)), (1, (8, 20, 52))])
    img.paste(sea.crop((0, 146 * K, S, S)), (0, 146 * K))
    d = ImageDraw.Draw(img)
    # The sun's path on the water.
    for i in range(26):
        y = 150 + i * 4.2
        w = 8 + i * 2.2 + rng.uniform(-3, 3)
        d.rectangle([(170 - w / 2 + rng.uniform(-4, 4)) * K, y * K, (170 + w / 2) * K, (y + 1.4) * K],
                    fill=(255, 200 - i * 3, 120 - i * 2))
    # Waves: short light strokes everywhere.
    for _ in range(160):
        x, y = rng.uniform(0, 256), rng.uniform(150, 256)
        L = rng.uniform(3, 9)
        d.line([x * K, y * K, (x + L) * K, y * K], fill=(120, 140, 200), width=K)
    # The pier and the lighthouse on the left.
    d.rectangle([0, 150 * K, 70 * K, 158 * K], fill=(60, 36, 30))
    for x in range(4, 70, 11):
        d.rectangle([x * K, 158 * K, (x + 3) * K, 176 * K], fill=(44, 26, 24))
    d.polygon([(24 * K, 150 * K), (46 * K, 150 * K), (41 * K, 62 * K), (29 * K, 62 * K)], fill=(236, 236, 240))
    for y in (78, 102, 126):
        d.polygon([(29.3 * K - (y - 62) * 0.06 * K, y * K), (40.7 * K + (y - 62) * 0.06 * K, y * K),
                   (41.4 * K + (y - 50) * 0.06 * K, (y + 11) * K), (28.6 * K - (y - 50) * 0.06 * K, (y + 11) * K)],
                  fill=(210, 40, 50))
    d.rectangle([27 * K, 52 * K, 43 * K, 62 * K], fill=(255, 236, 150))
    d.polygon([(25 * K, 52 * K), (45 * K, 52 * K), (35 * K, 40 * K)], fill=(160, 30, 40))
    beam = Image.new('L', (S, S), 0)
    ImageDraw.Draw(beam).polygon([(35 * K, 56 * K), (120 * K, 30 * K), (120 * K, 62 * K)], fill=70)
    img.paste((255, 240, 180), (0, 0), beam.filter(ImageFilter.GaussianBlur(2 * K)))
    d = ImageDraw.Draw(img)
    # A sailing boat in the lower right and one far away.
    def boat(x, y, s, hull, sail):
        d.polygon([((x - 22 * s) * K, y * K), ((x + 24 * s) * K, y * K), ((x + 16 * s) * K, (y + 9 * s) * K),
                   ((x - 15 * s) * K, (y + 9 * s) * K)], fill=hull)
        d.line([x * K, y * K, x * K, (y - 52 * s) * K], fill=(70, 50, 40), width=max(1, int(2 * s * K)))
        d.polygon([((x + 2 * s) * K, (y - 50 * s) * K), ((x + 26 * s) * K, (y - 5 * s) * K),
                   ((x + 2 * s) * K, (y - 5 * s) * K)], fill=sail)
        d.polygon([((x - 2 * s) * K, (y - 44 * s) * K), ((x - 2 * s) * K, (y - 5 * s) * K),
                   ((x - 20 * s) * K, (y - 5 * s) * K)], fill=theme.scale(sail, 0.85))
    boat(196, 222, 1.0, (120, 40, 36), (250, 244, 228))
    boat(92, 168, 0.4, (40, 30, 40), (230, 200, 190))
    # Two hot-air balloons in the upper sky, a buoy and a rowing boat on the water below.
    def balloon(x, y, r, colours):
        for i, c in enumerate(colours):
            d.pieslice([(x - r) * K, (y - r) * K, (x + r) * K, (y + r * 1.15) * K], 180 + i * 180 / len(colours),
                       180 + (i + 1) * 180 / len(colours), fill=c)
        d.chord([(x - r) * K, (y - r * 0.9) * K, (x + r) * K, (y + r * 1.3) * K], 0, 180, fill=colours[0])
        d.polygon([((x - r * 0.55) * K, (y + r * 0.95) * K), ((x + r * 0.55) * K, (y + r * 0.95) * K),
                   ((x + r * 0.2) * K, (y + r * 1.45) * K), ((x - r * 0.2) * K, (y + r * 1.45) * K)],
                  fill=theme.scale(colours[-1], 0.8))
        d.rectangle([(x - r * 0.22) * K, (y + r * 1.5) * K, (x + r * 0.22) * K, (y + r * 1.85) * K], fill=(110, 70, 40))
    balloon(222, 30, 16, [(230, 60, 70), (255, 220, 80), (70, 170, 230), (255, 240, 240)])
    balloon(150, 44, 9, [(90, 200, 120), (255, 255, 255), (90, 200, 120)])
    d.ellipse([20 * K, 218 * K, 34 * K, 232 * K], fill=(230, 50, 50))
    d.rectangle([24 * K, 208 * K, 30 * K, 222 * K], fill=(250, 250, 250))
    d.polygon([(27 * K, 200 * K), (31 * K, 208 * K), (23 * K, 208 * K)], fill=(255, 230, 120))
    d.polygon([(76 * K, 232 * K), (118 * K, 232 * K), (112 * K, 240 * K), (82 * K, 240 * K)], fill=(200, 130, 60))
    d.line([(70 * K, 224 * K), (124 * K, 244 * K)], fill=(150, 100, 60), width=2 * K)
    d.ellipse([93 * K, 220 * K, 101 * K, 228 * K], fill=(250, 200, 160))
    d.rectangle([92 * K, 227 * K, 102 * K, 233 * K], fill=(60, 120, 200))
    # Birds.
    for x, y, s in ((90, 50, 1.0), (104, 60, 0.8), (118, 44, 0.7), (220, 30, 0.9), (236, 40, 0.6)):
        d.line([((x - 6 * s) * K, (y - 3 * s) * K), (x * K, y * K), ((x + 6 * s) * K, (y - 3 * s) * K)],
               fill=(40, 20, 50), width=int(1.5 * K))
    return shrink(img)


def coral_reef():
    """Stage 2: under the sea: light rays, sand, corals, fish of every colour, weed and bubbles."""
    rng = np.random.default_rng(SEED + 2)
    img = vgrad([(0, (40, 200, 230)), (0.45, (20, 110, 180)), (1, (8, 40, 90))])
    # Light rays from the surface.
    rays = Image.new('L', (S, S), 0)
    rd = ImageDraw.Draw(rays)
    for i in range(6):
        x = 20 + i * 44 + rng.uniform(-10, 10)
        rd.polygon([(x * K, 0), ((x + 14) * K, 0), ((x + 60) * K, S), ((x + 24) * K, S)], fill=60)
    img.paste((200, 250, 255), (0, 0), rays.filter(ImageFilter.GaussianBlur(4 * K)))
    d = ImageDraw.Draw(img)
    # Surface ripples.
    for x in range(0, 256, 8):
        d.arc([x * K, -4 * K, (x + 12) * K, 6 * K], 0, 180, fill=(220, 250, 255), width=K)
    # Sand dunes.
    fill_below(d, ridge(rng, 214, 8, 2), (214, 190, 130))
    fill_below(d, ridge(rng, 230, 6, 3), (190, 160, 100))
    for _ in range(140):
        x, y = rng.uniform(0, 256), rng.uniform(222, 256)
        d.ellipse([x * K, y * K, (x + 1.5) * K, (y + 1.5) * K], fill=(150, 120, 80))
    # Corals: branching in three colours.
    def branch(x, y, angle, length, width, colour, depth):
        if depth == 0 or length < 3:
            return
        x2 = x + math.cos(angle) * length
        y2 = y - math.sin(angle) * length
        d.line([x * K, y * K, x2 * K, y2 * K], fill=colour, width=int(width * K))
        d.ellipse([(x2 - width / 2) * K, (y2 - width / 2) * K, (x2 + width / 2) * K, (y2 + width / 2) * K],
                  fill=colour)
        for da in (-0.45, 0.4):
            branch(x2, y2, angle + da + rng.uniform(-0.15, 0.15), length * 0.72, width * 0.75, colour, depth - 1)
    branch(38, 236, math.pi / 2, 30, 7, (255, 110, 120), 5)
    branch(128, 240, math.pi / 2 + 0.1, 26, 6, (255, 170, 60), 5)
    branch(222, 234, math.pi / 2 - 0.1, 32, 7, (200, 90, 220), 5)
    # Brain coral and a sea star.
    d.ellipse([76 * K, 214 * K, 108 * K, 240 * K], fill=(120, 200, 110))
    for i in range(5):
        d.arc([(79 + i * 2) * K, (217 + i * 2) * K, (105 - i * 2) * K, (237 - i * 2) * K], 200, 340,
              fill=(70, 150, 70), width=K)
    pts = []
    for i in range(10):
        r = 11 if i % 2 == 0 else 4.5
        a = math.pi / 2 + i * math.pi / 5
        pts.append(((176 + r * math.cos(a)) * K, (236 - r * math.sin(a)) * K))
    d.polygon(pts, fill=(255, 80, 60))
    # Sea weed.
    for x0, colour in ((10, (40, 160, 90)), (160, (60, 180, 80)), (248, (30, 140, 90))):
        pts = [((x0 + 5 * math.sin(t / 9)) * K, (250 - t) * K) for t in range(0, 110, 2)]
        d.line(pts, fill=colour, width=4 * K)
    # Fish: body, tail, eye, a stripe; each its own colour.
    fish = [(60, 60, 1.0, (255, 200, 40), 1), (160, 40, 0.8, (255, 120, 40), -1), (210, 100, 1.1, (90, 230, 240), -1),
            (40, 140, 0.9, (250, 90, 160), 1), (120, 120, 1.2, (250, 240, 90), 1), (190, 170, 0.8, (120, 255, 140), -1),
            (96, 185, 0.7, (255, 150, 200), 1), (232, 210, 0.6, (255, 220, 120), -1)]
    for x, y, s, colour, face in fish:
        bw, bh = 18 * s, 9 * s
        d.ellipse([(x - bw) * K, (y - bh) * K, (x + bw) * K, (y + bh) * K], fill=colour)
        tx = x - face * bw
        d.polygon([(tx * K, y * K), ((tx - face * 10 * s) * K, (y - 8 * s) * K),
                   ((tx - face * 10 * s) * K, (y + 8 * s) * K)], fill=theme.scale(colour, 0.8))
        d.line([(x - face * 2 * s) * K, (y - bh * 0.9) * K, (x - face * 2 * s) * K, (y + bh * 0.9) * K],
               fill=theme.mix(colour, (255, 255, 255), 0.6), width=int(2.5 * s * K))
        ex = x + face * bw * 0.55
        d.ellipse([(ex - 2.4 * s) * K, (y - 3.4 * s) * K, (ex + 2.4 * s) * K, (y + 1.4 * s) * K], fill=(255, 255, 255))
        d.ellipse([(ex - 1.2 * s) * K, (y - 2.2 * s) * K, (ex + 1.2 * s) * K, (y + 0.2 * s) * K], fill=(10, 10, 30))
    # Bubbles.
    for _ in range(34):
        x, y, r = rng.uniform(0, 256), rng.uniform(10, 210), rng.uniform(1.2, 3.8)
        d.ellipse([(x - r) * K, (y - r) * K, (x + r) * K, (y + r) * K], outline=(220, 250, 255), width=K)
    return shrink(img)


def night_city():
    """Stage 3: a city at night: moon, stars, towers with lit windows, a bridge and the river."""
    rng = np.random.default_rng(SEED + 3)
    img = vgrad([(0, (8, 10, 40)), (0.55, (40, 30, 90)), (0.72, (110, 60, 120)), (0.73, (20, 20, 50)),
                 (1, (6, 8, 24))])
    d = ImageDraw.Draw(img)
    star_field(d, rng, 120, (0, 0, 256, 120), [(255, 255, 255), (200, 220, 255), (255, 240, 200)])
    # Moon with craters.
    d.ellipse([190 * K, 18 * K, 234 * K, 62 * K], fill=(250, 244, 214))
    d.ellipse([200 * K, 14 * K, 244 * K, 56 * K], fill=(14, 16, 50))
    # Towers.
    x = -4
    palette = [(40, 44, 80), (54, 40, 90), (30, 50, 80), (60, 54, 100), (36, 36, 70)]
    while x < 256:
        w = rng.uniform(18, 34)
        top = rng.uniform(60, 150)
        colour = palette[rng.integers(len(palette))]
        d.rectangle([x * K, top * K, (x + w) * K, 188 * K], fill=colour)
        if rng.random() < 0.35:  # a spire
            d.polygon([((x + w / 2 - 3) * K, top * K), ((x + w / 2 + 3) * K, top * K),
                       ((x + w / 2) * K, (top - 18) * K)], fill=colour)
            d.ellipse([((x + w / 2) - 1.6) * K, (top - 20) * K, ((x + w / 2) + 1.6) * K, (top - 17) * K],
                      fill=(255, 60, 60))
        lit = [(255, 220, 120), (255, 250, 200), (140, 220, 255), (255, 160, 90)]
        wy = top + 5
        while wy < 182:
            wx = x + 3
            while wx < x + w - 5:
                if rng.random() < 0.55:
                    d.rectangle([wx * K, wy * K, (wx + 3) * K, (wy + 4) * K], fill=lit[rng.integers(len(lit))])
                wx += 6
            wy += 8
        x += w + rng.uniform(1, 5)
    # The river with the lights' reflections.
    d.rectangle([0, 188 * K, S, S], fill=(14, 16, 46))
    for _ in range(260):
        xx, yy = rng.uniform(0, 256), rng.uniform(190, 256)
        c = [(255, 210, 120), (140, 200, 255), (255, 150, 90)][rng.integers(3)]
        d.line([xx * K, yy * K, (xx + rng.uniform(2, 7)) * K, yy * K], fill=theme.scale(c, 0.6), width=K)
    # A ferry with lit cabins, and a small tug.
    d.polygon([(22 * K, 232 * K), (100 * K, 232 * K), (92 * K, 244 * K), (30 * K, 244 * K)], fill=(230, 230, 240))
    d.rectangle([36 * K, 222 * K, 84 * K, 232 * K], fill=(60, 70, 120))
    for wx in range(39, 82, 7):
        d.rectangle([wx * K, 225 * K, (wx + 4) * K, 229 * K], fill=(255, 230, 140))
    d.rectangle([58 * K, 212 * K, 64 * K, 222 * K], fill=(220, 60, 60))
    d.polygon([(168 * K, 238 * K), (214 * K, 238 * K), (208 * K, 248 * K), (174 * K, 248 * K)], fill=(240, 140, 60))
    d.rectangle([184 * K, 228 * K, 200 * K, 238 * K], fill=(250, 250, 250))
    d.ellipse([230 * K, 226 * K, 236 * K, 232 * K], fill=(120, 255, 140))
    # A suspension bridge across the river.
    d.rectangle([0, 196 * K, S, 201 * K], fill=(200, 70, 60))
    for tx in (64, 192):
        d.rectangle([(tx - 4) * K, 150 * K, (tx + 4) * K, 214 * K], fill=(220, 80, 70))
        d.rectangle([(tx - 6) * K, 150 * K, (tx + 6) * K, 156 * K], fill=(240, 110, 90))
    def sag(t):  # the main cable hangs between the towers, lowest in the middle
        return 156 + 34 * (1 - ((t - 128) / 64.0) ** 2)
    d.line([(t * K, sag(t) * K) for t in range(64, 193, 2)], fill=(255, 200, 160), width=int(1.5 * K))
    d.line([(0, 190 * K), (64 * K, 156 * K)], fill=(255, 200, 160), width=int(1.5 * K))
    d.line([(192 * K, 156 * K), (S, 190 * K)], fill=(255, 200, 160), width=int(1.5 * K))
    for t in range(72, 190, 8):
        d.line([t * K, sag(t) * K, t * K, 196 * K], fill=(220, 170, 150), width=K)
    for lx in range(6, 256, 16):
        d.ellipse([(lx - 1.5) * K, 192 * K, (lx + 1.5) * K, 195 * K], fill=(255, 240, 160))
    return shrink(img)


def colour_mandala():
    """Stage 4: a mandala: hue turning with the angle, rings of petals, a star and spokes."""
    yy, xx = (np.mgrid[0:S, 0:S] + 0.5) / K
    dx, dy = xx - 128, yy - 128
    r = np.hypot(dx, dy)
    a = (np.arctan2(dy, dx) / (2 * math.pi)) % 1.0
    hue = (a + r / 900) % 1.0
    sat = np.clip(0.55 + 0.4 * np.cos(r / 9), 0, 1)
    val = np.clip(0.35 + 0.6 * (0.5 + 0.5 * np.cos(r / 23 * math.pi)) * (1 - r / 420), 0.15, 1)
    hsv = np.stack([hue * 255, sat * 255, val * 255], axis=2).astype(np.uint8)
    img = Image.fromarray(hsv, 'HSV').convert('RGB')
    d = ImageDraw.Draw(img)
    # Rings of petals.
    for ring, (n, rad, size, colour) in enumerate(((8, 40, 13, (255, 250, 230)), (12, 78, 12, (40, 20, 60)),
                                                   (16, 112, 10, (255, 240, 200)))):
        for i in range(n):
            t = 2 * math.pi * (i + 0.5 * ring) / n
            px, py = 128 + rad * math.cos(t), 128 + rad * math.sin(t)
            d.ellipse([(px - size) * K, (py - size) * K, (px + size) * K, (py + size) * K], outline=colour,
                      width=int(2.2 * K))
            d.ellipse([(px - 3) * K, (py - 3) * K, (px + 3) * K, (py + 3) * K], fill=colour)
    # An eight-pointed star in the middle.
    pts = []
    for i in range(16):
        rr = 30 if i % 2 == 0 else 13
        t = i * math.pi / 8
        pts.append(((128 + rr * math.cos(t)) * K, (128 + rr * math.sin(t)) * K))
    d.polygon(pts, fill=(255, 215, 80), outline=(90, 30, 20))
    d.ellipse([118 * K, 118 * K, 138 * K, 138 * K], fill=(200, 40, 60))
    # Spokes to the corners, and corner ornaments.
    for i in range(24):
        t = 2 * math.pi * i / 24
        d.line([(128 + 130 * math.cos(t)) * K, (128 + 130 * math.sin(t)) * K,
                (128 + 180 * math.cos(t)) * K, (128 + 180 * math.sin(t)) * K], fill=(255, 255, 255), width=K)
    for cx, cy, c in ((14, 14, (255, 90, 90)), (242, 14, (90, 200, 255)), (14, 242, (120, 255, 120)),
                      (242, 242, (255, 220, 90))):
        for k in range(4):
            rr = 22 - k * 5
            d.ellipse([(cx - rr) * K, (cy - rr) * K, (cx + rr) * K, (cy + rr) * K],
                      outline=c if k % 2 == 0 else (30, 20, 40), width=int(2 * K))
    return shrink(img)


def deep_space():
    """Stage 5: a nebula, a ringed planet, its moon, a comet and a rocket among the stars."""
    rng = np.random.default_rng(SEED + 5)
    n1 = draw.noise((PIC, PIC), SEED + 51, cell=48, octaves=4)
    n2 = draw.noise((PIC, PIC), SEED + 52, cell=40, octaves=4)
    yy, xx = np.mgrid[0:PIC, 0:PIC] / PIC
    base = np.zeros((PIC, PIC, 3))
    base += np.clip(n1 - 0.35, 0, 1)[:, :, None] * 2.2 * np.array([190, 50, 150]) * (1 - xx)[:, :, None]
    base += np.clip(n2 - 0.4, 0, 1)[:, :, None] * 2.4 * np.array([40, 120, 230]) * xx[:, :, None]
    base += np.array([6, 6, 22])
    img = Image.fromarray(np.clip(base, 0, 255).astype(np.uint8), 'RGB').resize((S, S), Image.BICUBIC)
    d = ImageDraw.Draw(img)
    star_field(d, rng, 220, (0, 0, 256, 256), [(255, 255, 255), (200, 220, 255), (255, 220, 190), (255, 190, 190)])
    # Ringed planet.
    cx, cy, rp = 84, 150, 46
    ring = Image.new('L', (S, S), 0)
    ImageDraw.Draw(ring).ellipse([(cx - 84) * K, (cy - 18) * K, (cx + 84) * K, (cy + 18) * K], outline=255,
                                 width=5 * K)
    planet = Image.new('RGB', (S, S))
    pd = ImageDraw.Draw(planet)
    for i in range(12):
        y0 = cy - rp + i * (2 * rp / 12)
        pd.rectangle([0, y0 * K, S, (y0 + 2 * rp / 12 + 1) * K],
                     fill=[(230, 170, 100), (200, 120, 70), (240, 200, 140), (180, 100, 60)][i % 4])
    pm = Image.new('L', (S, S), 0)
    ImageDraw.Draw(pm).ellipse([(cx - rp) * K, (cy - rp) * K, (cx + rp) * K, (cy + rp) * K], fill=255)
    back_ring = ring.copy()
    ImageDraw.Draw(back_ring).rectangle([0, cy * K, S, S], fill=0)
    img.paste((210, 190, 160), (0, 0), back_ring)
    img.paste(planet, (0, 0), pm)
    shade = Image.new('L', (S, S), 0)
    ImageDraw.Draw(shade).ellipse([(cx - rp + 18) * K, (cy - rp + 14) * K, (cx + rp + 30) * K, (cy + rp + 30) * K],
                                  fill=120)
    img.paste((20, 10, 30), (0, 0), draw.combine(pm, shade.filter(ImageFilter.GaussianBlur(8 * K)), 'mul'))
    front_ring = ring.copy()
    ImageDraw.Draw(front_ring).rectangle([0, 0, S, cy * K], fill=0)
    img.paste((240, 220, 190), (0, 0), front_ring)
    d = ImageDraw.Draw(img)
    # Its moon.
    d.ellipse([170 * K, 196 * K, 204 * K, 230 * K], fill=(170, 180, 200))
    for x, y, r in ((180, 206, 4), (192, 218, 3), (188, 203, 2.5)):
        d.ellipse([(x - r) * K, (y - r) * K, (x + r) * K, (y + r) * K], fill=(130, 140, 160))
    # A comet with its tail.
    tail = Image.new('L', (S, S), 0)
    ImageDraw.Draw(tail).polygon([(224 * K, 34 * K), (140 * K, 6 * K), (150 * K, 24 * K)], fill=200)
    img.paste((200, 240, 255), (0, 0), tail.filter(ImageFilter.GaussianBlur(3 * K)))
    d = ImageDraw.Draw(img)
    d.ellipse([220 * K, 30 * K, 230 * K, 40 * K], fill=(255, 255, 255))
    # A rocket climbing on the right.
    rx, ry = 200, 120
    flame = [(rx - 5, ry + 30), (rx + 5, ry + 30), (rx, ry + 52)]
    d.polygon([(x * K, y * K) for x, y in flame], fill=(255, 160, 40))
    d.polygon([((rx - 3) * K, (ry + 30) * K), ((rx + 3) * K, (ry + 30) * K), (rx * K, (ry + 42) * K)],
              fill=(255, 240, 140))
    d.polygon([((rx - 8) * K, (ry + 30) * K), ((rx + 8) * K, (ry + 30) * K), ((rx + 8) * K, ry * K),
               (rx * K, (ry - 22) * K), ((rx - 8) * K, ry * K)], fill=(236, 236, 244))
    d.polygon([((rx - 8) * K, (ry + 30) * K), ((rx - 16) * K, (ry + 34) * K), ((rx - 8) * K, (ry + 14) * K)],
              fill=(210, 50, 60))
    d.polygon([((rx + 8) * K, (ry + 30) * K), ((rx + 16) * K, (ry + 34) * K), ((rx + 8) * K, (ry + 14) * K)],
              fill=(210, 50, 60))
    d.ellipse([(rx - 4) * K, (ry - 2) * K, (rx + 4) * K, (ry + 6) * K], fill=(80, 170, 240), outline=(60, 60, 80),
              width=K)
    # A few bright stars with spikes.
    for x, y in ((30, 30), (140, 90), (240, 240), (20, 226), (120, 240)):
        d.line([(x - 6) * K, y * K, (x + 6) * K, y * K], fill=(255, 255, 255), width=K)
        d.line([x * K, (y - 6) * K, x * K, (y + 6) * K], fill=(255, 255, 255), width=K)
    return shrink(img)


SCENES = [sunset_harbour, coral_reef, night_city, colour_mandala, deep_space]


# ---------------------------------------------------------------- frame, labels, icon

def background():
    """The frame around the board: a bevelled plate, the dark well of the board, and the name plate below."""
    img = Image.new('RGB', (W, H), theme.FACE_DARK)
    draw.panel(img, (0, 0, W, H), radius=10, seed=SEED + 10, drop=False)
    draw.well(img, (BOARD[0] - 3, BOARD[1] - 3, BOARD[2] + 3, BOARD[3] + 3), radius=4)
    # The board itself: dark, with a faint pattern of its sixteen cells.
    board = Image.new('RGB', (W, H), (10, 12, 18))
    img.paste(board.crop(BOARD), BOARD[:2])
    d = ImageDraw.Draw(img)
    for i in range(16):
        x, y = BOARD[0] + 64 * (i % 4), BOARD[1] + 64 * (i // 4)
        d.rectangle([x + 6, y + 6, x + 57, y + 57], outline=(20, 24, 34))
    # The strip below the board: the name between two rows of little tiles.
    strip_y = 272
    glow = draw.glow_text(img, (W // 2, strip_y + 17), 'VELDARION  15 PUZZLE', 'sans-bold', 11, theme.TEXT_DIM,
                          glow_colour=theme.scale(theme.ACCENT, 0.5), radius=2, strength=0.6, anchor='mm',
                          tracking=1.0)
    del glow
    colours = [theme.ACCENT, theme.TEAL, theme.AMBER, theme.ACCENT_WARM]
    for side, x0 in ((0, 18), (1, W - 18 - 4 * 9 + 3)):
        for i in range(4):
            c = colours[(i + side * 2) % 4]
            box = (x0 + i * 9, strip_y + 13, x0 + i * 9 + 6, strip_y + 19)
            m = draw.rounded_mask(img.size, box, 1.5)
            draw.glow(img, m, theme.scale(c, 0.5), 2, 0.7)
            draw.fill(img, m, c)
    return img


def label(text, size, font_size, top, bottom):
    """A word in a warm or cool gradient with a dark rim, on pure black (the key)."""
    w, h = size
    img = Image.new('RGB', size, (0, 0, 0))
    m = draw.text_mask(size, (w / 2, h / 2 + 1), text, 'sans-bold', font_size, anchor='mm')
    rim = m.filter(ImageFilter.MaxFilter(5))
    draw.fill(img, rim, OUTLINE)
    draw.fill(img, m, draw.gradient(size, [(0, top), (1, bottom)], 'v'))
    a = np.asarray(img).copy()
    # Anti-aliased edge pixels fade into the key; any that came out as black stay transparent, and none
    # inside the rim may read as black.
    inside = np.asarray(rim) > 0
    dark = inside & (a.max(axis=2) == 0)
    a[dark] = OUTLINE
    return Image.fromarray(a, 'RGB')


def icon_image(size):
    """The icon: a 4 x 4 board with one tile missing, each tile its own colour."""
    k = 8
    s = size * k
    img = Image.new('RGBA', (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, s - 1, s - 1], radius=s // 8, fill=(30, 36, 46, 255), outline=(120, 140, 170, 255),
                        width=max(k, s // 32))
    pad = s * 0.09
    cell = (s - 2 * pad) / 4
    for i in range(15):
        x, y = pad + cell * (i % 4), pad + cell * (i // 4)
        hue = i / 15.0
        r, g, b = [int(255 * v) for v in _hsv(hue, 0.65, 1.0)]
        d.rounded_rectangle([x + cell * 0.08, y + cell * 0.08, x + cell * 0.92, y + cell * 0.92],
                            radius=cell * 0.18, fill=(r, g, b, 255))
    return img.resize((size, size), Image.LANCZOS)


def _hsv(h, s, v):
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - f * s), v * (1 - (1 - f) * s)
    return [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]


# ---------------------------------------------------------------- sounds

def slide_sound(n):
    """A short wooden tock: a filtered click over a falling low tone."""
    tock = sound.noise_burst(n, 500, 3500, attack=0.001, decay=0.018, seed=SEED + 21)
    body = sound.sweep(520, 300, n) * sound.envelope(n, 0.001, 0.01, decay=0.03)
    return sound.finish(0.6 * tock + 0.7 * body, peak_db=-4.0)


def title_sound(n):
    """A bright rising arpeggio, C E G C, ending on a held chord."""
    parts = []
    notes = [72, 76, 79, 84]
    for i, m in enumerate(notes):
        parts.append((0.07 * i, sound.note(sound.midi(m), n - sound.samples(0.07 * i), 'triangle', decay=0.12,
                                           release=0.05)))
    parts.append((0.0, 0.4 * sound.note(sound.midi(60), n, 'sine', decay=0.25, release=0.08)))
    return sound.finish(sound.mix(n, parts), fade_out=0.04)


def clear_sound(n):
    """A short fanfare: two rising chords and a long final one with a shimmer."""
    parts = []
    seq = [(0.0, [67, 72, 76]), (0.22, [69, 74, 77]), (0.44, [71, 74, 79]), (0.70, [72, 76, 79, 84])]
    for i, (at, chord) in enumerate(seq):
        length = n - sound.samples(at) if i == len(seq) - 1 else sound.samples(0.26)
        parts.append((at, sound.chord([sound.midi(m) for m in chord], length, 'triangle', decay=0.5 if i == 3 else 0.15,
                                      release=0.3 if i == 3 else 0.04)))
    for j in range(10):
        at = 0.72 + j * 0.09
        parts.append((at, 0.25 * sound.note(sound.midi(88 + (j % 3) * 3), sound.samples(0.12), 'sine', decay=0.04)))
    parts.append((0.70, 0.5 * sound.note(sound.midi(48), n - sound.samples(0.70), 'sine', decay=0.6, release=0.3)))
    return sound.finish(sound.mix(n, parts), fade_out=0.25)


# ---------------------------------------------------------------- main

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('outdir')
    ap.add_argument('--preview')
    args = ap.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    images = {'back121.bmp': background()}
    for i, scene in enumerate(SCENES):
        images['stage%d.bmp' % (122 + i)] = scene()
    for name, (text, size, font_size, top, bottom) in LABELS.items():
        images[name] = label(text, size, font_size, top, bottom)
    for name, img in images.items():
        writers.write_bmp(os.path.join(args.outdir, name), img, 24)
    writers.write_ico(os.path.join(args.outdir, 'icon130.ico'), {s: icon_image(s) for s in (16, 32, 48, 256)})
    makers = {'slide123.wav': slide_sound, 'title124.wav': title_sound, 'clear125.wav': clear_sound}
    for name, data_bytes in SOUNDS.items():
        writers.write_wav(os.path.join(args.outdir, name), makers[name](data_bytes // 2))
    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        for name, img in images.items():
            img.save(os.path.join(args.preview, name.replace('.bmp', '.png')))
        icon_image(256).save(os.path.join(args.preview, 'icon130.png'))


if __name__ == '__main__':
    main()
