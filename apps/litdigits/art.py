"""Art recipe of litdigits, the digital clock.

    /usr/bin/python3 apps/litdigits/art.py OUTDIR [--preview PNGDIR]

writes the three backgrounds (bg0..bg2.bmp, 320 x 240, 24-bit), the glyph
strips with their one-bit masks (large, small, count, box, date and *_mask),
all 4-bit, the icon clock.ico and the alarm sound alarm.wav into OUTDIR.  With --preview it also writes
enlarged PNGs and composed screens.

Every glyph is copied with its mask: the source pixel where the mask bit is
1, the face kept where it is 0.  So each strip is drawn over the exact flat
colour of the display window it lands on (GLASS for the time and the date,
BOX_FLOOR for the countdown digits), its palette a light ramp up from that
colour, and its mask covers every pixel brighter than the window.  Outside
the mask the strip is black (index 0), as the two-BitBlt copy needs.
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402
from PIL import Image, ImageFilter  # noqa: E402

from art import draw, sound, theme, writers  # noqa: E402

W, H = 320, 240
SEED = theme.SEED + 700

# Layout the face paints with.
LARGE = (45, 84, 9)     # cell w, h, colon columns
SMALL = (27, 50, 8)
DATE = (22, 37)
COUNT = (12, 18)
BOX = (102, 56)
TIME_Y, SMALL_Y, DATE_Y, TIME_X = 140, 174, 100, 30
BOX_AT = [(30, 35), (180, 35), (150, 35)]
COUNT_AT = (4, 22)  # first countdown digit inside the box

# Flat floors the glyphs are drawn over.
GLASS = (7, 11, 16)
BOX_FLOOR = (14, 10, 6)

TIME_LIGHT = [(0.0, GLASS), (0.10, (16, 34, 44)), (0.40, (26, 120, 170)), (0.78, theme.DIGIT),
              (1.0, theme.DIGIT_CORE)]
DATE_LIGHT = [(0.0, GLASS), (0.35, (60, 74, 92)), (0.8, (196, 212, 230)), (1.0, (246, 250, 255))]
COUNT_LIGHT = [(0.0, BOX_FLOOR), (0.35, (110, 60, 10)), (0.8, theme.AMBER), (1.0, (255, 236, 170))]
GHOST = 0.085  # light of an unlit segment

# The three looks: face colours, accent, where the maker's plate goes.
VARIANTS = [
    {"top": (34, 42, 56), "bottom": (14, 18, 26), "accent": theme.ACCENT, "plate_x": 168},
    {"top": (52, 40, 32), "bottom": (20, 15, 12), "accent": (236, 150, 70), "plate_x": 26},
    {"top": (26, 48, 44), "bottom": (10, 20, 19), "accent": theme.TEAL, "plate_x": 26},
]


# ---------------------------------------------------------------- light ramps

def ramp_palette(stops, n=15):
    """Black (index 0), then n colours along the stops from t = 0 to 1."""
    ts = np.array([s[0] for s in stops])
    cs = np.array([s[1] for s in stops], np.float64)
    out = [(0, 0, 0)]
    for i in range(n):
        t = i / (n - 1)
        out.append(tuple(int(round(np.interp(t, ts, cs[:, c]))) for c in range(3)))
    return out


def ramp_strip(light, stops):
    """Light 0..1 (HxW) as a 4-bit strip on its ramp, and the mask of every pixel above the floor."""
    palette = ramp_palette(stops)
    level = np.clip(np.round(np.asarray(light) * 14), 0, 14).astype(np.uint8)
    idx = np.where(level > 0, level + 1, 0).astype(np.uint8)
    img = Image.fromarray(idx, "P")
    img.putpalette([c for p in palette for c in p])
    mask = Image.fromarray((level > 0).astype(np.uint8) * 255, "L").convert("1")
    return img, palette, mask


def fade_window(cw, ch, used_w=None):
    """1 inside a cell, falling to 0 on its outermost pixel ring (and beyond used_w columns)."""
    used_w = used_w or cw
    xs = np.arange(cw)
    wx = np.clip(np.minimum(xs, used_w - 1 - xs) / 2.0, 0, 1)
    wx[xs >= used_w] = 0
    ys = np.arange(ch)
    wy = np.clip(np.minimum(ys, ch - 1 - ys) / 2.0, 0, 1)
    return np.outer(wy, wx)


def lit_light(cov, glow_r, glow_k=0.42, core_k=0.22):
    """Light of a lit shape from its coverage (0..1): body, hot core and a soft halo."""
    m = Image.fromarray(np.clip(cov * 255 + 0.5, 0, 255).astype(np.uint8), "L")
    halo = np.asarray(m.filter(ImageFilter.GaussianBlur(glow_r)), np.float32) / 255
    core = np.asarray(draw.blur(m.filter(ImageFilter.MinFilter(3)), 0.6), np.float32) / 255
    body = 0.78 * cov + core_k * core
    return np.maximum(body, glow_k * halo * (1 - cov) + body)


def colon_coverage(cw, ch, used_w, dot_h):
    """Two round dots centred in the used columns, level with the digits' two halves."""
    def paint(d, k):
        cx = used_w / 2
        r = used_w * 0.34
        for cy in (ch * 0.33, ch * 0.67):
            d.ellipse([(cx - r) * k, (cy - r * dot_h) * k, (cx + r) * k, (cy + r * dot_h) * k], fill=255)
    return np.asarray(draw.mask((cw, ch), paint), np.float32) / 255


def seg_geometry(cw, ch):
    g = draw.seg7_geometry(cw, ch)
    g.update({"mx": cw * 0.17, "my": ch * 0.07, "t": cw * 0.15, "gap": cw * 0.022, "slant": 0.07})
    return g


def segment_strip(cell, stops, ghosts=True):
    """Eleven seven-segment cells (0..9 and the colon in the leftmost columns of cell 10)."""
    cw, ch, colon_w = cell
    geo = seg_geometry(cw, ch)
    light = np.zeros((ch, 11 * cw), np.float32)
    r = max(1.2, cw / 16)
    ghost = np.asarray(draw.digit_mask(8, cw, ch, "seg7", geo), np.float32) / 255
    for d in range(11):
        if d < 10:
            cov = np.asarray(draw.digit_mask(d, cw, ch, "seg7", geo), np.float32) / 255
            win = fade_window(cw, ch)
        else:
            cov = colon_coverage(cw, ch, colon_w, 1.0)
            win = fade_window(cw, ch, colon_w)
        lt = lit_light(cov, r)
        if ghosts and d < 10:
            lt = np.maximum(lt, GHOST * ghost)
        light[:, d * cw:(d + 1) * cw] = lt * win
    return ramp_strip(light, stops)


def font_strip(cell, n, stops, font_name, text_for, glow_r=1.2):
    """n cells of font glyphs (text_for(i)) sized to the cell."""
    cw, ch = cell
    light = np.zeros((ch, n * cw), np.float32)
    probe = theme.font(font_name, 100 * theme.SUPERSAMPLE)
    bb = probe.getbbox("8")
    size = 100 * (ch * 0.74) / ((bb[3] - bb[1]) / theme.SUPERSAMPLE)
    for i in range(n):
        m = draw.text_mask((cw, ch), (cw / 2, ch / 2 + 0.5), text_for(i), font_name, size, anchor="mm")
        cov = np.asarray(m, np.float32) / 255
        light[:, i * cw:(i + 1) * cw] = lit_light(cov, glow_r, 0.30, 0.16) * fade_window(cw, ch)
    return ramp_strip(light, stops)


def date_strip():
    cw, ch = DATE
    img, pal, mask = font_strip(DATE, 11, DATE_LIGHT, "sans-condensed-bold",
                                lambda i: str(i) if i < 10 else "")
    # The dot: a round point on the baseline.
    dot = np.asarray(draw.ellipse_mask((cw, ch), (cw / 2 - 2.6, ch * 0.77, cw / 2 + 2.6, ch * 0.77 + 5.2)),
                     np.float32) / 255
    lt = lit_light(dot, 1.2, 0.30, 0.16) * fade_window(cw, ch)
    idx = np.asarray(img).copy()
    level = np.clip(np.round(lt * 14), 0, 14).astype(np.uint8)
    idx[:, 10 * cw:] = np.where(level > 0, level + 1, 0)
    out = Image.fromarray(idx, "P")
    out.putpalette([c for p in pal for c in p])
    return out, pal, Image.fromarray((idx > 1).astype(np.uint8) * 255, "L").convert("1")


def count_strip():
    cw, ch = COUNT
    geo = {"mx": 2.2, "my": 1.6, "t": 2.2, "gap": 0.35, "slant": 0.08}
    light = np.zeros((ch, 10 * cw), np.float32)
    for d in range(10):
        cov = np.asarray(draw.digit_mask(d, cw, ch, "seg7", geo), np.float32) / 255
        light[:, d * cw:(d + 1) * cw] = lit_light(cov, 0.9, 0.35, 0.18) * fade_window(cw, ch)
    return ramp_strip(light, COUNT_LIGHT)


# ---------------------------------------------------------------- the countdown box

def box_picture():
    """The countdown box as RGB, and the mask of its rounded outline."""
    w, h = BOX
    img = Image.new("RGB", BOX, (0, 0, 0))
    outline = draw.rounded_mask(BOX, (0, 0, w, h), 6)
    draw.fill(img, outline, draw.gradient(BOX, [(0, (120, 96, 70)), (0.5, (62, 48, 34)), (1, (24, 18, 12))],
                                          "d"))
    inner = draw.rounded_mask(BOX, (2, 2, w - 2, h - 2), 5)
    draw.fill(img, inner, (28, 22, 16))
    # Caption strip along the top.
    strip = draw.rounded_mask(BOX, (3, 3, w - 3, 19), 4)
    draw.fill(img, strip, draw.gradient(BOX, [(0, (255, 196, 84)), (0.2, (220, 140, 30)), (0.4, (150, 84, 10))],
                                        "v"))
    draw.glow_text(img, (w / 2, 11.5), "ALARM  IN", "sans-bold", 9, (40, 22, 4), anchor="mm", tracking=0.6)
    # Bell beside the caption.
    bell = draw.mask(BOX, lambda d, k: (d.pieslice([10 * k, 6 * k, 20 * k, 20 * k], 180, 360, fill=255),
                                        d.rectangle([10 * k, 13 * k, 20 * k, 15 * k], fill=255),
                                        d.ellipse([13.5 * k, 14.5 * k, 16.5 * k, 17.5 * k], fill=255)))
    draw.fill(img, bell, (40, 22, 4))
    # The digits' window: exactly BOX_FLOOR where the digits land.
    draw.fill(img, draw.rounded_mask(BOX, (3, 21, w - 3, 42), 2), (6, 4, 2))
    img.paste(Image.new("RGB", (COUNT[0] * 8, COUNT[1]), BOX_FLOOR), COUNT_AT)
    draw.glow_text(img, (w - 7, 49), "ms", "sans-bold", 9, (236, 170, 70), anchor="rm")
    draw.glow_text(img, (7, 49), "TO RING", "sans", 7, (150, 118, 80), anchor="lm", tracking=0.5)
    return img, outline


def box_strip():
    img, outline = box_picture()
    rgb = np.asarray(img)
    inside = np.asarray(outline) >= 128
    floor = np.all(rgb == BOX_FLOOR, axis=2)
    rest = Image.fromarray(np.where((inside & ~floor)[..., None], rgb, 0).astype(np.uint8), "RGB")
    pal = [(0, 0, 0), BOX_FLOOR] + [p for p in writers.adaptive_palette(rest, 14)][:14]
    idx = writers.nearest_indexes(rgb, pal)
    idx[floor] = 1
    idx[~inside] = 0
    # No pixel inside the box may be the black of "outside".
    idx[inside & (idx == 0)] = 1 + int(np.argmin([sum(c) for c in pal[1:]]))
    out = Image.fromarray(idx.astype(np.uint8), "P")
    out.putpalette([c for p in pal for c in p])
    return out, pal, Image.fromarray(inside.astype(np.uint8) * 255, "L").convert("1")


# ---------------------------------------------------------------- backgrounds

def background(variant):
    v = VARIANTS[variant]
    img = draw.gradient((W, H), [(0, v["top"]), (1, v["bottom"])], "v")
    draw.texture(img, SEED + variant, 3.0, cell=5)
    # Bevelled outer rim.
    full = draw.rounded_mask((W, H), (0, 0, W, H), 0)
    inner = draw.rounded_mask((W, H), (3, 3, W - 3, H - 3), 6)
    draw.fill(img, draw.combine(full, inner, "sub"),
              draw.gradient((W, H), [(0, theme.BEVEL_LIGHT), (0.5, theme.scale(v["top"], 1.6)), (1, (4, 5, 7))],
                            "d"))
    accent = v["accent"]

    # Maker's name and model line across the top.
    draw.glow_text(img, (16, 12), "VELDARION", "sans-bold", 10, theme.TEXT, accent, 2.0, 0.35, tracking=2.0,
                   shadow=True)
    draw.glow_text(img, (W - 16, 13), "DIGITAL  CHRONO", "sans-bold", 7, theme.TEXT_DIM, anchor="ra",
                   tracking=1.2)
    line = draw.mask((W, H), lambda d, k: d.rectangle([16 * k, 27 * k, (W - 16) * k, 28 * k - 1], fill=255))
    draw.fill(img, line, theme.scale(accent, 0.55))

    # The alarm slot: where the countdown box stands while an alarm is set.
    bx, by = BOX_AT[variant]
    draw.well(img, (bx + 3, by + 3, bx + BOX[0] - 3, by + BOX[1] - 3), 5, theme.scale(v["bottom"], 0.6), 1)
    draw.glow_text(img, (bx + BOX[0] / 2, by + BOX[1] / 2 - 5), "ALARM", "sans-bold", 8, theme.TEXT_FAINT,
                   anchor="mm", tracking=1.5)
    draw.glow_text(img, (bx + BOX[0] / 2, by + BOX[1] / 2 + 8), "OFF", "sans", 7, theme.TEXT_FAINT,
                   anchor="mm", tracking=1.5)

    # A small plate beside the slot: the date format and a row of pilot lamps.
    px = v["plate_x"] if variant != 2 else 30
    pw = 124 if variant == 0 else 112
    if variant == 2:
        px, pw = 30, 106
    draw.glow_text(img, (px + 2, 45), "24 HOUR", "sans-bold", 9, theme.TEXT_DIM, tracking=1.4)
    draw.glow_text(img, (px + 2, 60), "YEAR . MONTH . DAY", "sans", 7, theme.TEXT_FAINT, tracking=0.6)
    for i in range(4):
        cx = px + 6 + i * 14
        on = i == 0
        draw.well(img, (cx - 4, 76, cx + 5, 85), 4, theme.FACE_DEEP, 1)
        draw.fill(img, draw.ellipse_mask((W, H), (cx - 2.5, 78, cx + 3.5, 84)),
                  accent if on else theme.scale(accent, 0.22))
        if on:
            draw.glow(img, draw.ellipse_mask((W, H), (cx - 2.5, 78, cx + 3.5, 84)), accent, 2.5, 0.5)
    del pw

    # The display glass under the date and the time: exactly GLASS where glyphs land.
    draw.well(img, (18, 94, W - 18, 232), 8, GLASS, 2)
    glass = draw.rounded_mask((W, H), (20, 96, W - 20, 230), 7)
    draw.fill(img, glass, GLASS)
    out = np.asarray(img).copy()
    out[98:228, 24:W - 24] = GLASS
    # A faint sheen across the top of the glass, kept off the glyph rows.
    sheen = np.clip(1 - (np.arange(H) - 95) / 4.0, 0, 1)[:, None] * (np.asarray(glass) / 255.0)
    sheen[98:, :] = 0
    out = np.clip(out + sheen[..., None] * 12, 0, 255).astype(np.uint8)
    return Image.fromarray(out, "RGB")


# ---------------------------------------------------------------- icon

def _icon_image(size):
    s = (size, size)
    img = Image.new("RGB", s, (0, 0, 0))
    k = size / 48.0
    body = draw.rounded_mask(s, (1 * k, 7 * k, 47 * k, 41 * k) if size > 16 else (0, 2, 16, 14),
                             max(1.5, 6 * k))
    draw.fill(img, body, draw.gradient(s, [(0, (70, 84, 104)), (1, (18, 22, 30))], "v"))
    glass_box = (4 * k, 10 * k, 44 * k, 38 * k) if size > 16 else (1.5, 3.5, 14.5, 12.5)
    draw.fill(img, draw.rounded_mask(s, glass_box, max(1.0, 4 * k)), GLASS)
    x0, y0, x1, y1 = glass_box
    digits = "12" if size <= 32 else "1230"
    n = len(digits)
    colon = 0 if n == 2 else (x1 - x0) * 0.08
    cw = ((x1 - x0) - colon) / n * 0.96
    ch = (y1 - y0) * 0.82
    polys = []
    x = x0 + (x1 - x0 - n * cw - colon) / 2
    for i, c in enumerate(digits):
        geo = {"mx": cw * 0.12, "my": ch * 0.05, "t": max(1.0, cw * 0.2), "gap": cw * 0.03, "slant": 0.06}
        polys += draw.seg7_polygons(int(c), x, y0 + (y1 - y0 - ch) / 2, cw, ch, geo)
        x += cw
        if n == 4 and i == 1:
            x += colon
    lit = draw.mask(s, lambda d, kk: [d.polygon([(px * kk, py * kk) for px, py in p], fill=255) for p in polys])
    draw.glow(img, lit, theme.DIGIT_GLOW, max(0.6, 1.4 * k), 0.8)
    draw.fill(img, lit, theme.DIGIT)
    if n == 4:
        cx = x0 + (x1 - x0) / 2
        for cy in (0.38, 0.62):
            yy = y0 + (y1 - y0) * cy
            draw.fill(img, draw.ellipse_mask(s, (cx - 1.3 * k, yy - 1.3 * k, cx + 1.3 * k, yy + 1.3 * k)),
                      theme.DIGIT)
    alpha = np.asarray(body)
    return Image.fromarray(np.dstack([np.asarray(img), alpha]).astype(np.uint8), "RGBA")


def make_icons():
    return {n: _icon_image(n) for n in (16, 32, 48, 256)}


# ---------------------------------------------------------------- output

STRIPS = {
    "large": lambda: segment_strip(LARGE, TIME_LIGHT),
    "small": lambda: segment_strip(SMALL, TIME_LIGHT),
    "count": count_strip,
    "box": box_strip,
    "date": date_strip,
}


def to_rgb(img, pal):
    lut = np.array(pal + [(0, 0, 0)] * (256 - len(pal)), np.uint8)
    return Image.fromarray(lut[np.asarray(img)], "RGB")


def compose(bg, strips, hh, mm, ss, date, variant, countdown=None):
    """The picture the face paints: background, masked glyphs in paint order."""
    out = np.asarray(bg).copy()

    def put(name, sx, w, h, x, y):
        img, pal, mask = strips[name]
        src = np.asarray(to_rgb(img, pal))[:h, sx:sx + w]
        m = np.asarray(mask.convert("L"))[:h, sx:sx + w] > 0
        region = out[y:y + h, x:x + w]
        region[m] = src[m]

    cells = [hh // 10, hh % 10, 10, mm // 10, mm % 10]
    x = TIME_X
    for c in cells:
        w = LARGE[2] if c == 10 else LARGE[0]
        put("large", c * LARGE[0], w, LARGE[1], x, TIME_Y)
        x += w
    for c in (10, ss // 10, ss % 10):
        w = SMALL[2] if c == 10 else SMALL[0]
        put("small", c * SMALL[0], w, SMALL[1], x, SMALL_Y)
        x += w
    if countdown is not None:
        bx, by = BOX_AT[variant]
        put("box", 0, BOX[0], BOX[1], bx, by)
        text = str(countdown).rjust(8)
        for i, ch in enumerate(text):
            if ch != " ":
                put("count", int(ch) * COUNT[0], COUNT[0], COUNT[1], bx + 4 + 12 * i, by + 22)
    for i, ch in enumerate(date):
        c = 10 if ch == "." else int(ch)
        put("date", c * DATE[0], DATE[0], DATE[1], 30 + 22 * i, DATE_Y)
    return Image.fromarray(out, "RGB")


def main(argv):
    args = list(argv[1:])
    preview = None
    if "--preview" in args:
        i = args.index("--preview")
        preview = args[i + 1]
        del args[i:i + 2]
    if len(args) != 1:
        sys.exit("usage: art.py OUTDIR [--preview PNGDIR]")
    out = args[0]
    os.makedirs(out, exist_ok=True)
    bgs = [background(v) for v in range(3)]
    for v, bg in enumerate(bgs):
        writers.write_bmp(os.path.join(out, "bg%d.bmp" % v), bg, 24)
    strips = {name: make() for name, make in STRIPS.items()}
    for name, (img, pal, mask) in strips.items():
        writers.write_bmp(os.path.join(out, name + ".bmp"), img, 4, pal)
        writers.write_bmp(os.path.join(out, name + "_mask.bmp"), mask, 1)
    writers.write_ico(os.path.join(out, "clock.ico"), make_icons())
    writers.write_wav(os.path.join(out, "alarm.wav"), sound.chime())
    if preview:
        os.makedirs(preview, exist_ok=True)
        shots = [compose(bgs[0], strips, 7, 5, 9, "2007.5.20", 0),
                 compose(bgs[1], strips, 23, 59, 59, "2007.10.10", 1, 3600004),
                 compose(bgs[2], strips, 12, 34, 56, "2008.1.1", 2, 86399999)]
        sheet = Image.new("RGB", (3 * (W + 6), H + 6), (90, 90, 90))
        for i, im in enumerate(shots):
            sheet.paste(im, (3 + i * (W + 6), 3))
        sheet.resize((sheet.width * 2, sheet.height * 2), Image.NEAREST).save(os.path.join(preview, "screens.png"))
        icons = make_icons()
        isheet = Image.new("RGBA", (16 + 32 + 48 + 256 + 40, 256), (90, 90, 90, 255))
        x = 0
        for n in (16, 32, 48, 256):
            isheet.alpha_composite(icons[n], (x, 256 - n))
            x += n + 10
        isheet.save(os.path.join(preview, "icon.png"))


if __name__ == "__main__":
    main(sys.argv)
