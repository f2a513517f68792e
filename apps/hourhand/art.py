"""Art recipe of hourhand, the analog clock.

    /usr/bin/python3 apps/hourhand/art.py OUTDIR [--preview PNGDIR]

writes into OUTDIR:

    back0.bmp back1.bmp back2.bmp   240 x 320, 24 bits: the three looks of the clock
    ring.bmp, ring_mask.bmp          120 x 120, 4 bits / 1 bit: sixty dots on radius 57.5
    hour0..2.bmp, hour_mask.bmp      9 x 50, 4 bits / 1 bit, pointing up, pivot (4, 40)
    minute0..2.bmp, minute_mask.bmp  7 x 80, 8 bits / 1 bit, pointing up, pivot (3, 69)
    second.bmp, second_mask.bmp      2 x 80, 8 bits / 1 bit, pointing up, pivot (1, 60)
    cap.bmp, cap_mask.bmp            8 x 8, 4 bits / 1 bit
    glyphs.bmp, glyph_mask.bmp       182 x 36, 4 bits / 1 bit: 0..9, 年, 月, 日 in 14 x 36 cells
    glyph_shadow.bmp                 182 x 36, 1 bit, palette black and grey 48: the glyphs' bits
    flash_small_a/b.bmp              3 x 3, 1 bit, palette black and pink (255, 200, 200)
    flash_large_a/b.bmp              5 x 5, 1 bit, palette black and near white (255, 240, 240)
    clock.ico                        16/32/48 at 8 bits, 256 at 24
    chime.wav                        PCM stereo 22050 Hz 16 bits, 119292 data bytes

The window shows the background, the ring of dots centred on the dial centre (120, 75), the hands
turned about it, the cap over the pivot, the date line at y 260 (its shadow 4 right, 6 down) and the
flashes at the dots. Every mask's bit 1 means: draw this pixel.
"""

import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from art import draw, recipe, sound, theme, writers  # noqa: E402

W, H = 240, 320
CX, CY = 120, 75
MARK_RADIUS = 57.5
DIAL_RADIUS = 73
GLYPH_W, GLYPH_H = 14, 36
DATE_Y = 260
SEED = theme.SEED + 610

HANDS = {  # name: (w, h, pivot x, pivot y)
    "hour": (9, 50, 4, 40),
    "minute": (7, 80, 3, 69),
    "second": (2, 80, 1, 60),
}

# The three looks: face colours, bezel metal, accents, hand metal, date plate.
LOOKS = [
    {   # 0: midnight blue with the suite's cyan
        "name": "midnight",
        "ground": [(0, (26, 31, 40)), (1, (11, 13, 18))],
        "dial_inner": (36, 46, 62), "dial_outer": (12, 15, 22),
        "bezel": [(0, (190, 204, 222)), (0.5, (92, 104, 122)), (1, (30, 34, 42))],
        "index": (206, 222, 240), "numeral": (150, 226, 255), "accent": theme.ACCENT,
        "hand": [(0, (250, 252, 255)), (0.5, (200, 212, 228)), (1, (120, 132, 150))],
        "plate": [(0, (88, 106, 132)), (1, (56, 68, 88))],
        "plate_text": (150, 226, 255),
    },
    {   # 1: brass and walnut
        "name": "brass",
        "ground": [(0, (44, 30, 20)), (1, (20, 13, 9))],
        "dial_inner": (62, 44, 28), "dial_outer": (24, 16, 10),
        "bezel": [(0, (255, 226, 150)), (0.5, (176, 128, 58)), (1, (70, 44, 16))],
        "index": (255, 232, 178), "numeral": (255, 206, 120), "accent": (255, 176, 70),
        "hand": [(0, (255, 240, 186)), (0.5, (232, 180, 84)), (1, (150, 98, 30))],
        "plate": [(0, (150, 112, 66)), (1, (98, 70, 40))],
        "plate_text": (255, 214, 140),
    },
    {   # 2: deep green with mint
        "name": "jade",
        "ground": [(0, (16, 48, 40)), (1, (6, 24, 19))],
        "dial_inner": (26, 64, 56), "dial_outer": (8, 24, 21),
        "bezel": [(0, (196, 240, 226)), (0.5, (86, 140, 126)), (1, (22, 44, 40))],
        "index": (206, 255, 236), "numeral": (120, 255, 200), "accent": theme.TEAL,
        "hand": [(0, (232, 255, 246)), (0.5, (140, 226, 196)), (1, (60, 130, 110))],
        "plate": [(0, (70, 124, 112)), (1, (42, 84, 74))],
        "plate_text": (150, 255, 214),
    },
]

SECOND_HAND = [(0, (255, 120, 90)), (1, (214, 40, 30))]
DOT = (226, 232, 242)
GLYPH_INK = [(0, (255, 255, 250)), (1, (206, 214, 226))]
SHADOW_GREY = (48, 48, 48)
PINK = (255, 200, 200)
NEAR_WHITE = (255, 240, 240)


# ---------------------------------------------------------------- helpers

def palette_with_black(rgb, opaque, colours):
    """Black first (the pixels outside a sprite's mask), then an adaptive palette of the rest."""
    inside = rgb[opaque]
    if len(inside) == 0:
        return [(0, 0, 0)] * colours
    strip = Image.fromarray(inside.reshape(1, -1, 3).astype(np.uint8), "RGB")
    return [(0, 0, 0)] + writers.adaptive_palette(strip, colours - 1)


def write_sprite(path, mask_path, rgb, opaque, bits):
    """A sprite at bits per pixel (black outside its mask) and its one-bit mask."""
    rgb = rgb.copy()
    rgb[~opaque] = 0
    pal = palette_with_black(rgb, opaque, 1 << bits)
    idx = writers.nearest_indexes(rgb, pal)
    idx[~opaque] = 0
    writers.write_bmp(path, Image.fromarray(idx, "P"), bits, pal)
    if mask_path:
        writers.write_bmp(mask_path, Image.fromarray(opaque.astype(np.uint8), "P"), 1, writers.BW2)
    return idx, pal


def one_bit(path, bits, colour):
    writers.write_bmp(path, Image.fromarray(bits.astype(np.uint8), "P"), 1, [(0, 0, 0), colour])


def polar(r, deg):
    a = math.radians(deg)
    return CX + r * math.sin(a), CY - r * math.cos(a)


def arr(img):
    return np.asarray(img, dtype=np.float64)


# ---------------------------------------------------------------- background

def bar_mask(size, r0, r1, deg, width):
    """A radial bar from radius r0 to r1 at angle deg, width px."""
    a = math.radians(deg)
    ux, uy = math.sin(a), -math.cos(a)
    px, py = -uy, ux
    h = width / 2
    pts = [(CX + ux * r0 + px * h, CY + uy * r0 + py * h), (CX + ux * r1 + px * h, CY + uy * r1 + py * h),
           (CX + ux * r1 - px * h, CY + uy * r1 - py * h), (CX + ux * r0 - px * h, CY + uy * r0 - py * h)]
    return draw.polygon_mask(size, pts)


def background(look, seed):
    size = (W, H)
    img = draw.gradient(size, look["ground"], "v")
    draw.texture(img, seed, 3.0, cell=5)
    # The body: one raised panel over the whole window.
    draw.panel(img, (2, 2, W - 2, H - 2), radius=14, top=theme.mix(look["ground"][0][1], (255, 255, 255), 0.04),
               bottom=look["ground"][1][1], drop=False, seed=seed + 1)

    # Dial: a bezel ring of polished metal, then the face with a soft radial light.
    outer = draw.ellipse_mask(size, (CX - DIAL_RADIUS, CY - DIAL_RADIUS, CX + DIAL_RADIUS, CY + DIAL_RADIUS))
    shadow = draw.blur(draw.ellipse_mask(size, (CX - DIAL_RADIUS + 1, CY - DIAL_RADIUS + 3,
                                                CX + DIAL_RADIUS + 1, CY + DIAL_RADIUS + 3)), 3)
    draw.darken(img, shadow, 0.7)
    draw.fill(img, outer, draw.gradient(size, look["bezel"], "d"))
    r_face = DIAL_RADIUS - 5
    face = draw.ellipse_mask(size, (CX - r_face, CY - r_face, CX + r_face, CY + r_face))
    lip = draw.ellipse_mask(size, (CX - r_face - 1, CY - r_face - 1, CX + r_face + 1, CY + r_face + 1))
    draw.fill(img, draw.combine(lip, face, "sub"), (0, 0, 0), 0.6)
    draw.fill(img, face, draw.radial(size, (CX - 14, CY - 18), r_face * 1.5, look["dial_inner"], look["dial_outer"]))
    draw.texture(img, seed + 2, 2.5, cell=3, m=face)
    # Fine concentric guilloché rings on the face.
    yy, xx = np.mgrid[0:H, 0:W]
    rr = np.hypot(xx - CX, yy - CY)
    rings = ((np.sin(rr * 2.1) * 0.5 + 0.5) ** 6) * (rr < r_face - 2) * (rr > 8)
    rings = Image.fromarray((rings * 255 * 0.10).astype(np.uint8), "L")
    draw.add_light(img, rings, look["index"], 0.25)
    # A track just outside the dots.
    track = draw.combine(draw.ellipse_mask(size, (CX - 63, CY - 63, CX + 63, CY + 63)),
                         draw.ellipse_mask(size, (CX - 62, CY - 62, CX + 62, CY + 62)), "sub")
    draw.add_light(img, track, look["index"], 0.22)

    # Hour indices inside the dots; bold numerals at 12, 3, 6, 9.
    lit = Image.new("L", size, 0)
    for hour in range(12):
        deg = hour * 30
        if hour % 3 == 0:
            continue
        lit = draw.combine(lit, bar_mask(size, 44, 52, deg, 2.4), "add")
    draw.glow(img, lit, theme.scale(look["accent"], 0.5), 2.0, 0.6)
    draw.fill(img, lit, look["index"])
    numerals = Image.new("L", size, 0)
    for hour, text in ((0, "12"), (3, "3"), (6, "6"), (9, "9")):
        x, y = polar(46, hour * 30)
        numerals = draw.combine(numerals, draw.text_mask(size, (x, y + 0.5), text, "sans-condensed-bold", 13,
                                                         anchor="mm"), "add")
    draw.glow(img, numerals, theme.scale(look["numeral"], 0.55), 2.5, 0.8)
    draw.fill(img, numerals, look["numeral"])
    # The maker's word on the face, under the pivot.
    draw.glow_text(img, (CX, CY + 24), "QUILN", "sans-bold", 6.5, theme.mix(look["index"], look["dial_outer"], 0.35),
                   anchor="mm", tracking=1.2)
    # A highlight across the upper half of the crystal.
    gloss = draw.ellipse_mask(size, (CX - 52, CY - 66, CX + 44, CY - 10))
    gloss = draw.combine(gloss, draw.ellipse_mask(size, (CX - 66, CY - 44, CX + 60, CY + 20)), "sub")
    draw.add_light(img, draw.blur(gloss, 4), (255, 255, 255), 0.06)

    # Name plate between the dial and the date.
    draw.well(img, (34, 166, W - 34, 234), radius=10, colour=theme.mix(look["ground"][1][1], (0, 0, 0), 0.3))
    draw.glow_text(img, (CX, 190), "VELDARION", "sans-bold", 15, look["plate_text"],
                   theme.scale(look["plate_text"], 0.4), radius=3, anchor="mm", tracking=2.5)
    line = draw.rounded_mask(size, (60, 204, W - 60, 205), 0)
    draw.fill(img, line, theme.scale(look["plate_text"], 0.45))
    draw.glow_text(img, (CX, 217), "ANALOG  \u00b7  " + look["name"].upper(), "sans", 7.5,
                   theme.mix(look["plate_text"], look["index"], 0.4), anchor="mm", tracking=1.6)

    # The date plate: a mid-tone metal strip the glyphs and their dark shadow read on.
    draw.well(img, (22, 250, W - 22, 308), radius=9, colour=look["plate"][1][1], depth=2)
    plate = draw.rounded_mask(size, (24, 252, W - 24, 306), 8)
    draw.fill(img, plate, draw.gradient(size, [(0, look["plate"][0][1]), (0.78, look["plate"][0][1]),
                                               (0.97, look["plate"][1][1]), (1, look["plate"][1][1])], "v"))
    band = Image.new("RGB", size, (0, 0, 0))
    band.paste(draw.gradient((W, 54), look["plate"], "v"), (0, 252))
    draw.fill(img, plate, band)
    draw.texture(img, seed + 3, 3.0, cell=2, m=plate)
    return img


# ---------------------------------------------------------------- dial parts

def ring():
    """Sixty dots on radius 57.5 about the centre of a 120 x 120 image; bigger at every fifth."""
    n = 120
    k = 8
    yy, xx = np.mgrid[0:n * k, 0:n * k]
    xs, ys = (xx + 0.5) / k, (yy + 0.5) / k
    cover = np.zeros((n * k, n * k))
    centre = n / 2
    for i in range(60):
        a = math.radians(6 * i)
        dx, dy = centre + MARK_RADIUS * math.sin(a), centre - MARK_RADIUS * math.cos(a)
        r = 1.9 if i % 5 == 0 else 1.25
        cover = np.maximum(cover, np.hypot(xs - dx, ys - dy) <= r)
    cover = cover.reshape(n, k, n, k).mean(axis=(1, 3))
    opaque = cover >= 0.4
    shade = np.clip((cover - 0.4) / 0.6, 0, 1)[:, :, None]
    rgb = np.asarray(DOT, np.float64) * (0.55 + 0.45 * shade)
    return rgb.astype(np.uint8), opaque


def hand(name, stops):
    """A hand pointing up: a tapered blade from the tip to a short tail, with a bevelled ridge."""
    w, h, px, py = HANDS[name]
    k = 8
    yy, xx = np.mgrid[0:h * k, 0:w * k]
    xs, ys = (xx + 0.5) / k, (yy + 0.5) / k
    cx = px + 0.5
    if name == "second":
        half = np.full_like(ys, 1.0)
        half[ys < 1.0] = 0.0
        tail = ys > py + 20
        half[tail] = 0.0
    else:
        tip_half, pivot_half, tail_half = (1.0, w / 2, w / 2 - 1.2) if name == "hour" else (0.8, w / 2, w / 2 - 1.2)
        t = np.clip(ys / py, 0, 1)
        half = tip_half + (pivot_half - tip_half) * t ** 0.9
        below = ys > py
        half[below] = pivot_half - (pivot_half - tail_half) * np.clip((ys[below] - py) / (h - py), 0, 1)
        half[ys < 0.6] = 0.0
        half[ys > h - 0.4] = 0.0
    cover = (np.abs(xs - cx) <= half).astype(np.float64)
    if name == "second":
        cover = ((xs >= 0) & (xs <= 2) & (half > 0)).astype(np.float64)
    cover = cover.reshape(h, k, w, k).mean(axis=(1, 3))
    opaque = cover >= 0.5
    # Colour: a vertical gradient from the tip, lighter on the left half (lit from the upper left).
    ts = np.array([s[0] for s in stops])
    cs = np.array([s[1] for s in stops], np.float64)
    t = np.linspace(0, 1, h)
    col = np.stack([np.interp(t, ts, cs[:, c]) for c in range(3)], axis=1)[:, None, :]
    xsx = (np.arange(w) + 0.5 - cx) / max(w / 2, 1)
    lightness = (1.08 - 0.28 * np.clip(xsx, -1, 1))[None, :, None]
    rgb = np.clip(col * lightness, 0, 255)
    if name != "second":
        # A dark groove along the blade's middle, the lume inside it.
        centre_col = int(px)
        rgb[2:py - 4, centre_col] = rgb[2:py - 4, centre_col] * 0.72 + 0.28 * 255
    edge = np.clip((cover - 0.5) / 0.5, 0, 1)[:, :, None]
    rgb = rgb * (0.6 + 0.4 * edge)
    return rgb.astype(np.uint8), opaque


def cap():
    n, k = 8, 8
    yy, xx = np.mgrid[0:n * k, 0:n * k]
    xs, ys = (xx + 0.5) / k, (yy + 0.5) / k
    d = np.hypot(xs - 4, ys - 4)
    cover = (d <= 3.6).astype(np.float64).reshape(n, k, n, k).mean(axis=(1, 3))
    opaque = cover >= 0.45
    yy, xx = np.mgrid[0:n, 0:n]
    light = np.clip(1.0 - np.hypot(xx + 0.5 - 3.0, yy + 0.5 - 3.0) / 5.0, 0, 1)[:, :, None]
    rgb = np.asarray((90, 96, 108), np.float64) + light * np.asarray((165, 160, 150), np.float64)
    rgb[3:5, 3:5] = (214, 40, 30)  # the second hand's red boss in the middle
    return np.clip(rgb, 0, 255).astype(np.uint8), opaque


# ---------------------------------------------------------------- date glyphs

def glyph_strip():
    """13 cells: the digits tall and condensed, then 年 月 日; returns (rgb, opaque)."""
    k = 4
    cells = [str(d) for d in range(10)] + ["\u5e74", "\u6708", "\u65e5"]
    cover = np.zeros((GLYPH_H, GLYPH_W * len(cells)))
    for i, ch in enumerate(cells):
        big = Image.new("L", (GLYPH_W * k, GLYPH_H * k), 0)
        from PIL import ImageDraw
        d = ImageDraw.Draw(big)
        if ch.isdigit():
            f = theme.font("sans-condensed-bold", 30 * k)
            # Draw wide, then squeeze into the cell: tall, narrow numerals.
            wide = Image.new("L", (GLYPH_W * k * 2, GLYPH_H * k), 0)
            ImageDraw.Draw(wide).text((GLYPH_W * k, 19 * k), ch, font=f, fill=255, anchor="mm")
            box = wide.getbbox()
            glyph = wide.crop((box[0], 0, box[2], GLYPH_H * k))
            glyph = glyph.resize((min(12 * k, glyph.width), GLYPH_H * k), Image.LANCZOS)
            big.paste(glyph, ((GLYPH_W * k - glyph.width) // 2, 0))
        else:
            f = theme.font("cjk", 14 * k)
            d.text((GLYPH_W * k / 2, 25 * k), ch, font=f, fill=255, anchor="mm")
        small = np.asarray(big.resize((GLYPH_W, GLYPH_H), Image.LANCZOS), np.float64) / 255
        cover[:, i * GLYPH_W:(i + 1) * GLYPH_W] = small
    opaque = cover >= 0.42
    ts = np.array([s[0] for s in GLYPH_INK])
    cs = np.array([s[1] for s in GLYPH_INK], np.float64)
    t = np.linspace(0, 1, GLYPH_H)
    col = np.stack([np.interp(t, ts, cs[:, c]) for c in range(3)], axis=1)[:, None, :]
    edge = np.clip((cover - 0.42) / 0.5, 0, 1)[:, :, None]
    rgb = np.broadcast_to(col, (GLYPH_H, GLYPH_W * len(cells), 3)) * (0.7 + 0.3 * edge)
    return rgb.astype(np.uint8), opaque


# ---------------------------------------------------------------- flashes

def flash_shapes():
    plus3 = np.array([[0, 1, 0], [1, 1, 1], [0, 1, 0]], bool)
    dot3 = np.array([[0, 0, 0], [0, 1, 0], [0, 0, 0]], bool)
    disc5 = np.array([[0, 1, 1, 1, 0], [1, 1, 1, 1, 1], [1, 1, 1, 1, 1], [1, 1, 1, 1, 1], [0, 1, 1, 1, 0]], bool)
    star5 = np.array([[0, 0, 1, 0, 0], [0, 1, 1, 1, 0], [1, 1, 1, 1, 1], [0, 1, 1, 1, 0], [0, 0, 1, 0, 0]], bool)
    return {"flash_small_a": (plus3, PINK), "flash_small_b": (dot3, PINK),
            "flash_large_a": (disc5, NEAR_WHITE), "flash_large_b": (star5, NEAR_WHITE)}


# ---------------------------------------------------------------- icon

def icon_image(size):
    k = 4
    s = size * k
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    from PIL import ImageDraw
    d = ImageDraw.Draw(img)
    m = s * 0.04
    d.ellipse([m, m, s - m, s - m], fill=(200, 212, 228, 255))
    d.ellipse([m + s * 0.06, m + s * 0.06, s - m - s * 0.06, s - m - s * 0.06], fill=(24, 30, 42, 255))
    c = s / 2
    if size >= 32:
        for i in range(12):
            a = math.radians(i * 30)
            r0, r1 = s * (0.30 if i % 3 else 0.26), s * 0.36
            d.line([(c + r0 * math.sin(a), c - r0 * math.cos(a)), (c + r1 * math.sin(a), c - r1 * math.cos(a))],
                   fill=(150, 226, 255, 255), width=max(1, int(s * 0.025)))

    def hand_line(deg, length, width, colour):
        a = math.radians(deg)
        d.line([(c - 0.12 * length * math.sin(a), c + 0.12 * length * math.cos(a)),
                (c + length * math.sin(a), c - length * math.cos(a))], fill=colour, width=width)

    hand_line(-60, s * 0.22, max(2, int(s * 0.075)), (245, 248, 255, 255))
    hand_line(60, s * 0.32, max(2, int(s * 0.055)), (245, 248, 255, 255))
    hand_line(150, s * 0.34, max(1, int(s * 0.02)), (240, 70, 50, 255))
    r = s * 0.05
    d.ellipse([c - r, c - r, c + r, c + r], fill=(214, 40, 30, 255))
    return img.resize((size, size), Image.LANCZOS)


# ---------------------------------------------------------------- main

def main(out, preview=None):
    os.makedirs(out, exist_ok=True)
    for v, look in enumerate(LOOKS):
        writers.write_bmp(os.path.join(out, "back%d.bmp" % v), background(look, SEED + 10 * v), 24)
    rgb, opaque = ring()
    write_sprite(os.path.join(out, "ring.bmp"), os.path.join(out, "ring_mask.bmp"), rgb, opaque, 4)
    for v, look in enumerate(LOOKS):
        rgb, opaque = hand("hour", look["hand"])
        write_sprite(os.path.join(out, "hour%d.bmp" % v), os.path.join(out, "hour_mask.bmp"), rgb, opaque, 4)
        rgb, opaque = hand("minute", look["hand"])
        write_sprite(os.path.join(out, "minute%d.bmp" % v), os.path.join(out, "minute_mask.bmp"), rgb, opaque, 8)
    rgb, opaque = hand("second", SECOND_HAND)
    write_sprite(os.path.join(out, "second.bmp"), os.path.join(out, "second_mask.bmp"), rgb, opaque, 8)
    rgb, opaque = cap()
    write_sprite(os.path.join(out, "cap.bmp"), os.path.join(out, "cap_mask.bmp"), rgb, opaque, 4)
    rgb, opaque = glyph_strip()
    write_sprite(os.path.join(out, "glyphs.bmp"), os.path.join(out, "glyph_mask.bmp"), rgb, opaque, 4)
    one_bit(os.path.join(out, "glyph_shadow.bmp"), opaque, SHADOW_GREY)
    for name, (bits, colour) in flash_shapes().items():
        one_bit(os.path.join(out, name + ".bmp"), bits, colour)
    writers.write_ico(os.path.join(out, "clock.ico"), {s: icon_image(s) for s in (16, 32, 48, 256)})
    writers.write_wav(os.path.join(out, "chime.wav"), sound.chime())
    if preview:
        write_preview(out, preview)


def write_preview(out, pdir):
    """Enlarged resources and the window composed as the clock draws it at 10:08:37."""
    os.makedirs(pdir, exist_ok=True)
    for v in range(3):
        img = Image.open(os.path.join(out, "back%d.bmp" % v)).convert("RGB")
        img.resize((W * 2, H * 2), Image.NEAREST).save(os.path.join(pdir, "back%d.png" % v))
    for name in ("ring", "hour0", "minute0", "second", "cap", "glyphs"):
        img = Image.open(os.path.join(out, name + ".bmp")).convert("RGB")
        img.resize((img.width * 4, img.height * 4), Image.NEAREST).save(os.path.join(pdir, name + ".png"))


if __name__ == "__main__":
    main(*recipe.args(sys.argv))
