"""Art recipe of cellcharge, the battery gadget.

    /usr/bin/python3 apps/cellcharge/art.py OUTDIR [--preview PNGDIR]

writes OUTDIR/back.bmp, number.bmp, emergency.bmp (all 24-bit) and
OUTDIR/myicon.ico.  With --preview it also writes enlarged PNGs of each
resource and of the window as the gadget composes it (face, digits OR-ed in,
bands and ticker) for several charge levels.

The window is 214 x 152, stacked as three plates: the top plate (rows 0..35)
and the bottom plate (116..151), which the level bands replace, and the
middle (36..115) with the readout.  The percent is OR-ed onto the face at
(122, 41) in three 21 x 29 cells, so the face behind those cells is kept
near black; the ticker covers rows 71..102 at 20 % or less.
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from art import draw, recipe, theme, writers  # noqa: E402

W, H = 214, 152
CELL_W, CELL_H = 21, 29
NUM_X, NUM_Y = 122, 41
BAND_H = 36
BOTTOM_Y = 116
TICKER_Y, TICKER_H = 71, 32

# Rows of the bands inside "EMERGENCY".
ROW_LOW, ROW_MID, ROW_NOBAT_TOP, ROW_NOBAT_BOTTOM = 0, 36, 72, 108
ROW_BLINK_A, ROW_BLINK_B, ROW_STRIP, ROW_TICKER_BG = 144, 180, 216, 248

TICKER_TEXT = "LOW BATTERY - CONNECT CHARGER"

SEED = theme.SEED + 330


# ---------------------------------------------------------------- pieces

def segment_bar(img, x, y, n_lit, colour, n=5, seg_w=14, seg_h=11, gap=3, bright=1.0):
    """A row of n rounded level segments, the first n_lit lit with a glow."""
    lit = Image.new("L", img.size, 0)
    for i in range(n):
        box = (x + i * (seg_w + gap), y, x + i * (seg_w + gap) + seg_w, y + seg_h)
        m = draw.rounded_mask(img.size, box, 2)
        if i < n_lit:
            lit = draw.combine(lit, m, "add")
        else:
            draw.fill(img, m, theme.mix(theme.FACE_DEEP, colour, 0.10))
    draw.glow(img, lit, theme.scale(colour, 0.8 * bright), 2.5, 0.9)
    shade = draw.gradient(img.size, [(0, theme.mix(colour, theme.WHITE, 0.35)),
                                     (1, theme.scale(colour, 0.8))], "v")
    # The gradient runs over the segments' own rows.
    shade = Image.new("RGB", img.size, theme.scale(colour, 0.8))
    shade.paste(draw.gradient((img.size[0], seg_h), [(0, theme.mix(colour, theme.WHITE, 0.4)),
                                                     (1, theme.scale(colour, 0.75))], "v"), (0, y))
    draw.fill(img, lit, theme.scale(colour, bright) if bright < 1 else shade)


def plate(img, y, tint, tint_amount, seed, face_top=None, face_bottom=None):
    """One 214 x 36 plate at row y: rounded, bevelled, its face tinted."""
    top = face_top or theme.mix(theme.FACE, tint, tint_amount)
    bottom = face_bottom or theme.mix(theme.FACE_DARK, tint, tint_amount * 0.6)
    draw.panel(img, (1, y + 1, W - 1, y + BAND_H - 1), radius=7, top=top, bottom=bottom,
               drop=False, seed=seed)


def frame_ground(img, y0, y1):
    """The dark metal ground behind plates, rows y0..y1-1, with a crisp outer edge."""
    ground = draw.gradient((W, y1 - y0), [(0, (24, 28, 35)), (1, (12, 14, 18))], "v")
    img.paste(ground, (0, y0))


def level_band(word, range_text, colour, n_lit, seed, bright_face=False, phase_dark=False):
    """A band for one charge level: status word, range, level segments."""
    img = Image.new("RGB", (W, BAND_H), theme.BLACK)
    frame_ground(img, 0, BAND_H)
    if bright_face:
        plate(img, 0, colour, 0, seed, face_top=theme.mix(colour, theme.WHITE, 0.12),
              face_bottom=theme.scale(colour, 0.55))
        word_colour, range_colour = theme.WHITE, theme.mix(colour, theme.WHITE, 0.75)
        draw.glow_text(img, (13, 15), word, "sans-bold", 14, word_colour,
                       theme.scale(colour, 0.5), radius=2, anchor="lm", tracking=1.0, shadow=True)
        draw.glow_text(img, (14, 28), range_text, "sans-bold", 8, range_colour, anchor="lm",
                       tracking=0.6)
        segment_bar(img, 118, 12, n_lit, theme.WHITE)
    elif phase_dark:
        plate(img, 0, colour, 0, seed, face_top=theme.scale(colour, 0.42),
              face_bottom=theme.scale(colour, 0.22))
        draw.glow_text(img, (13, 15), word, "sans-bold", 14, theme.scale(colour, 0.95),
                       anchor="lm", tracking=1.0)
        draw.glow_text(img, (14, 28), range_text, "sans-bold", 8, theme.scale(colour, 0.8),
                       anchor="lm", tracking=0.6)
        segment_bar(img, 118, 12, n_lit, theme.scale(colour, 0.9), bright=0.9)
    else:
        plate(img, 0, colour, 0.10, seed)
        draw.glow_text(img, (13, 15), word, "sans-bold", 14, theme.mix(colour, theme.WHITE, 0.25),
                       theme.scale(colour, 0.45), radius=2.5, anchor="lm", tracking=1.0)
        draw.glow_text(img, (14, 28), range_text, "sans-bold", 8, theme.TEXT_DIM, anchor="lm",
                       tracking=0.6)
        segment_bar(img, 118, 12, n_lit, colour)
    return img


def plug_icon(img, cx, cy, colour):
    """A mains plug (two prongs, body, cable) centred near (cx, cy)."""
    s = img.size
    body = draw.rounded_mask(s, (cx - 7, cy - 4, cx + 7, cy + 6), 3)
    prongs = draw.combine(draw.rounded_mask(s, (cx - 5, cy - 10, cx - 2, cy - 3), 1),
                          draw.rounded_mask(s, (cx + 2, cy - 10, cx + 5, cy - 3), 1), "add")
    cable = draw.rounded_mask(s, (cx - 2, cy + 5, cx + 2, cy + 12), 1)
    m = draw.combine(draw.combine(body, prongs, "add"), cable, "add")
    draw.glow(img, m, theme.scale(colour, 0.5), 2.5, 0.9)
    draw.fill(img, m, colour)


def battery_outline_mask(size, box, stroke, nub):
    """Outline of a horizontal battery (body box, nub on the right) as a mask."""
    x0, y0, x1, y1 = box
    outer = draw.rounded_mask(size, box, 4)
    inner = draw.rounded_mask(size, (x0 + stroke, y0 + stroke, x1 - stroke, y1 - stroke), 2.5)
    cy = (y0 + y1) / 2
    nub_m = draw.rounded_mask(size, (x1 - 1, cy - nub, x1 + 4, cy + nub), 1.5)
    return draw.combine(draw.combine(outer, inner, "sub"), nub_m, "add")


def bolt_mask(size, cx, cy, h):
    """A lightning bolt of height h centred at (cx, cy)."""
    k = h / 20.0
    pts = [(2, -10), (-6, 1), (-0.5, 1), (-3, 10), (6, -2), (0.5, -2), (3.5, -10)]
    return draw.polygon_mask(size, [(cx + x * k, cy + y * k) for x, y in pts])


def nobattery_band(top, seed):
    img = Image.new("RGB", (W, BAND_H), theme.BLACK)
    frame_ground(img, 0, BAND_H)
    colour = theme.ACCENT
    plate(img, 0, colour, 0.12, seed)
    word = "AC POWER" if top else "NO BATTERY"
    text_w = draw.text_width(word, "sans-bold", 14, 1.2)
    icon_w, space = (16, 10) if top else (28, 10)
    x = round((W - (icon_w + space + text_w)) / 2)
    if top:
        plug_icon(img, x + 8, 17, theme.mix(colour, theme.WHITE, 0.3))
    else:
        s = img.size
        outline = battery_outline_mask(s, (x, 10, x + 24, 26), 2, 3)
        draw.fill(img, outline, theme.TEXT_DIM)
        slash = draw.polygon_mask(s, [(x - 1, 27), (x + 1.5, 29), (x + 26, 8), (x + 23.5, 6)])
        draw.glow(img, slash, theme.scale(theme.WARN_RED, 0.5), 2, 0.8)
        draw.fill(img, slash, theme.mix(theme.WARN_RED, theme.WHITE, 0.2))
    draw.glow_text(img, (x + icon_w + space, 18), word, "sans-bold", 14,
                   theme.mix(colour, theme.WHITE, 0.45), theme.scale(colour, 0.45),
                   radius=2.5, anchor="lm", tracking=1.2)
    return img


def ticker_ground():
    """Ticker background: a vertical profile only, so the strip over it joins seamlessly."""
    img = draw.gradient((W, TICKER_H), [(0, (58, 8, 8)), (0.08, (120, 16, 14)), (0.14, (30, 4, 5)),
                                        (0.5, (12, 2, 3)), (0.86, (30, 4, 5)),
                                        (0.92, (120, 16, 14)), (1, (58, 8, 8))], "v")
    return img


def ticker_strip():
    img = ticker_ground()
    size = 14
    # Largest size at which the text fits the strip with a small margin.
    while draw.text_width(TICKER_TEXT, "sans-condensed-bold", size + 0.5, 0.4) < W - 6:
        size += 0.5
    while draw.text_width(TICKER_TEXT, "sans-condensed-bold", size, 0.4) > W - 6:
        size -= 0.5
    draw.glow_text(img, (3, TICKER_H / 2), TICKER_TEXT, "sans-condensed-bold", size,
                   (255, 226, 120), (255, 110, 20), radius=2.5, strength=0.9, anchor="lm",
                   tracking=0.4, shadow=True)
    return img


# ---------------------------------------------------------------- resources

def make_back():
    img = Image.new("RGB", (W, H), theme.BLACK)
    frame_ground(img, 0, H)
    # Top and bottom plates: the look above 70 %.
    top = level_band("HIGH", "71 - 100 %", theme.OK_GREEN, 5, SEED + 1)
    img.paste(top, (0, 0))
    img.paste(top, (0, BOTTOM_Y))

    # Middle plate.
    draw.panel(img, (1, 37, W - 1, BOTTOM_Y - 1), radius=7, top=(28, 34, 44),
               bottom=(19, 23, 30), drop=False, seed=SEED + 2)

    # Battery symbol beside the readout.
    s = img.size
    body = (12, 44, 100, 68)
    outline = battery_outline_mask(s, body, 2.5, 5)
    draw.glow(img, outline, theme.scale(theme.DIGIT_GLOW, 0.5), 2.5, 0.8)
    draw.fill(img, outline, theme.mix(theme.TEXT_DIM, theme.DIGIT, 0.35))
    # Dark glass inside with a soft reflection, the terminals marked.
    glass = draw.rounded_mask(s, (15, 47, 97, 65), 2)
    draw.fill(img, glass, draw.gradient(s, [(0, (26, 40, 50)), (0.35, (14, 22, 28)),
                                            (1, (8, 12, 16))], "v"))
    shine = draw.rounded_mask(s, (18, 49, 94, 53), 2)
    draw.add_light(img, draw.blur(shine, 0.8), theme.DIGIT_GLOW, 0.18)
    draw.glow_text(img, (25, 57), "\u2212", "sans-bold", 13, theme.TEXT_DIM, anchor="mm")
    draw.glow_text(img, (87, 57), "+", "sans-bold", 13, theme.TEXT_DIM, anchor="mm")
    for i in range(3):
        cell = draw.rounded_mask(s, (36 + i * 14, 51, 36 + i * 14 + 11, 63), 1.5)
        draw.fill(img, cell, theme.mix((14, 22, 28), theme.DIGIT, 0.12))

    # Readout well, ghost segments, percent sign.
    draw.well(img, (114, 39, W - 4, 73), radius=5)
    draw.seg7_ghosts(img, NUM_X, NUM_Y, CELL_W, CELL_H, 3)
    pm = draw.text_mask(s, (196, 56), "%", "sans-bold", 17, anchor="mm")
    draw.glow(img, pm, theme.scale(theme.DIGIT_GLOW, 0.8), 1.5, 0.8)
    draw.fill(img, pm, theme.DIGIT)

    # Caption (the ticker covers this stripe at 20 % or less) and sub-caption.
    draw.glow_text(img, (W / 2, 87), "BATTERY", "sans-bold", 15, theme.TEXT,
                   theme.scale(theme.ACCENT, 0.45), radius=3, anchor="mm", tracking=4.0,
                   shadow=True)
    rule_l = draw.rounded_mask(s, (14, 86, 52, 88), 1)
    rule_r = draw.rounded_mask(s, (W - 52, 86, W - 14, 88), 1)
    rules = draw.combine(rule_l, rule_r, "add")
    draw.fill(img, rules, theme.mix(theme.FACE, theme.ACCENT, 0.45))
    draw.glow_text(img, (W / 2, 107), "REMAINING CHARGE", "sans-bold", 7.5, theme.TEXT_DIM,
                   anchor="mm", tracking=1.6)
    return img


def make_number():
    return draw.digit_strip(CELL_W, CELL_H, theme.DIGIT, "seg7")


def make_emergency():
    img = Image.new("RGB", (W, 280), theme.BLACK)
    red = theme.WARN_RED
    bands = [
        (ROW_LOW, level_band("LOW", "21 - 40 %", theme.AMBER, 2, SEED + 11)),
        (ROW_MID, level_band("MEDIUM", "41 - 70 %", theme.TEAL, 3, SEED + 12)),
        (ROW_NOBAT_TOP, nobattery_band(True, SEED + 13)),
        (ROW_NOBAT_BOTTOM, nobattery_band(False, SEED + 14)),
        (ROW_BLINK_A, level_band("CRITICAL", "20 % OR LESS", red, 1, SEED + 15, bright_face=True)),
        (ROW_BLINK_B, level_band("CRITICAL", "20 % OR LESS", red, 1, SEED + 16, phase_dark=True)),
        (ROW_STRIP, ticker_strip()),
        (ROW_TICKER_BG, ticker_ground()),
    ]
    for row, band in bands:
        img.paste(band, (0, row))
    return img


def _icon_image(size):
    """The battery icon at one size, drawn for that size (RGBA)."""
    k = size / 48.0
    s = (size, size)
    img = Image.new("RGB", s, theme.BLACK)
    # Vertical battery: body and terminal.
    bx0, bx1 = 12 * k, 36 * k
    by0, by1 = 8 * k, 45 * k
    if size <= 16:
        bx0, bx1, by0, by1 = 3, 13, 3, 16
    body = draw.rounded_mask(s, (bx0, by0, bx1, by1), max(1.0, 4 * k))
    cap = draw.rounded_mask(s, ((bx0 + bx1) / 2 - 4 * k - (size <= 16), by0 - 4 * k - (size <= 16) * 0.5,
                                (bx0 + bx1) / 2 + 4 * k + (size <= 16), by0 + 1 * k + 1), max(0.5, 1.5 * k))
    shape = draw.combine(body, cap, "add")
    stroke = max(1.0, 2.5 * k)
    inner = draw.rounded_mask(s, (bx0 + stroke, by0 + stroke, bx1 - stroke, by1 - stroke),
                              max(0.5, 2.5 * k))
    rim = draw.gradient(s, [(0, (225, 232, 242)), (1, (110, 122, 140))], "h")
    draw.fill(img, shape, rim)
    draw.fill(img, inner, theme.FACE_DEEP)
    # Charge: green fill over the lower three quarters, lit from the top.
    pad = max(1.0, 2 * k) if size > 16 else 0
    fy0 = by0 + stroke + pad + (by1 - by0 - 2 * stroke - 2 * pad) * 0.22
    charge = draw.rounded_mask(s, (bx0 + stroke + pad, fy0, bx1 - stroke - pad, by1 - stroke - pad),
                               max(0.5, 1.5 * k))
    green = draw.gradient(s, [(0, (150, 255, 170)), (1, (20, 150, 60))], "v")
    draw.fill(img, charge, green)
    if size >= 32:
        cx, cy = (bx0 + bx1) / 2, (fy0 + by1) / 2 - 0.5 * k
        bolt = bolt_mask(s, cx, cy, 20 * k)
        draw.darken(img, draw.blur(bolt, max(0.6, k)), 0.5)
        draw.fill(img, bolt, (255, 248, 200))
    alpha = np.asarray(shape)
    rgba = Image.fromarray(np.dstack([np.asarray(img), alpha]).astype(np.uint8), "RGBA")
    return rgba


def make_icons():
    return {n: _icon_image(n) for n in (16, 32, 48, 256)}


# ---------------------------------------------------------------- composing (previews)

def compose(back, number, emergency, percent, present=True, ticker_x=214, blink=0):
    """The window as the gadget paints it, for previews."""
    out = np.asarray(back).copy()
    num = np.asarray(number)
    em = np.asarray(emergency)
    value = percent if present else 100
    cells = [(value % 1000) // 100 if (value % 1000) // 100 else None,
             (value % 100) // 10 if value > 9 else None, value % 10]
    for i, d in enumerate(cells):
        if d is None:
            continue
        x = NUM_X + i * CELL_W
        out[NUM_Y:NUM_Y + CELL_H, x:x + CELL_W] |= num[:, d * CELL_W:(d + 1) * CELL_W]

    def band(row):
        out[0:BAND_H] = em[row:row + BAND_H]
        out[BOTTOM_Y:BOTTOM_Y + BAND_H] = em[row:row + BAND_H]

    if not present:
        out[0:BAND_H] = em[ROW_NOBAT_TOP:ROW_NOBAT_TOP + BAND_H]
        out[BOTTOM_Y:BOTTOM_Y + BAND_H] = em[ROW_NOBAT_BOTTOM:ROW_NOBAT_BOTTOM + BAND_H]
    elif percent <= 20:
        band(ROW_BLINK_A if blink % 32 < 16 else ROW_BLINK_B)
        out[TICKER_Y:TICKER_Y + TICKER_H] = em[ROW_TICKER_BG:ROW_TICKER_BG + TICKER_H]
        strip = em[ROW_STRIP:ROW_STRIP + TICKER_H]
        if ticker_x >= 0 and W - ticker_x > 0:
            out[TICKER_Y:TICKER_Y + TICKER_H, ticker_x:] = strip[:, :W - ticker_x]
        elif ticker_x < 0 and W + ticker_x > 0:
            out[TICKER_Y:TICKER_Y + TICKER_H, :W + ticker_x] = strip[:, -ticker_x:]
    elif percent <= 40:
        band(ROW_LOW)
    elif percent <= 70:
        band(ROW_MID)
    return Image.fromarray(out, "RGB")


def write_previews(pngdir, back, number, emergency, icons):
    os.makedirs(pngdir, exist_ok=True)

    def big(im, k=3):
        return im.resize((im.width * k, im.height * k), Image.NEAREST)

    big(back).save(os.path.join(pngdir, "back.png"))
    big(number, 4).save(os.path.join(pngdir, "number.png"))
    big(emergency).save(os.path.join(pngdir, "emergency.png"))
    draw.icon_sheet(icons).save(os.path.join(pngdir, "icon.png"))
    looks = [("85", dict(percent=85)), ("100", dict(percent=100)), ("55", dict(percent=55)),
             ("30", dict(percent=30)), ("7_phase1", dict(percent=7, ticker_x=20, blink=0)),
             ("7_phase2", dict(percent=7, ticker_x=-90, blink=20)),
             ("nobattery", dict(percent=255, present=False))]
    screens = []
    for name, kw in looks:
        im = compose(back, number, emergency, **kw)
        big(im).save(os.path.join(pngdir, "screen_%s.png" % name))
        screens.append(im)
    cols = 4
    rows = (len(screens) + cols - 1) // cols
    contact = Image.new("RGB", (cols * (W + 6), rows * (H + 6)), (90, 90, 90))
    for i, im in enumerate(screens):
        contact.paste(im, ((i % cols) * (W + 6) + 3, (i // cols) * (H + 6) + 3))
    big(contact, 2).save(os.path.join(pngdir, "screens.png"))


def main(argv):
    out, preview = recipe.args(argv)
    back, number, emergency, icons = make_back(), make_number(), make_emergency(), make_icons()
    writers.write_bmp(os.path.join(out, "back.bmp"), back, 24)
    writers.write_bmp(os.path.join(out, "number.bmp"), number, 24)
    writers.write_bmp(os.path.join(out, "emergency.bmp"), emergency, 24)
    writers.write_ico(os.path.join(out, "myicon.ico"), icons)
    if preview:
        write_previews(preview, back, number, emergency, icons)


if __name__ == "__main__":
    main(sys.argv)
