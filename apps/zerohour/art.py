"""Art recipe of zerohour, the elapsed-time counter.

    /usr/bin/python3 apps/zerohour/art.py OUTDIR [--preview PNGDIR]

writes OUTDIR/back.bmp (400 x 300), number.bmp (300 x 40, ten 30 x 40
digits) and myicon.ico.  With --preview it also writes PNGs of each resource
and of the window as the gadget composes it.

The digits are copied opaque and a field leaves its leading cells to the face,
so every digit cell of the strip is an unlit cell (its ground and the faint
"8" of unlit segments) with the digit's segments lit over it, and the face
shows that same unlit cell at every cell position: a blank leading cell reads
as a digit that is switched off.
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from art import draw, recipe, theme, writers  # noqa: E402

W, H = 400, 300
CELL_W, CELL_H = 30, 40
# Fields: (x, y, cells, label).
FIELDS = [(27, 82, 5, "DAYS"), (27, 138, 2, "HOURS"), (27, 194, 2, "MIN"), (137, 194, 2, "SEC")]
GROUND = theme.FACE_DEEP
SEED = theme.SEED + 410
DIAL = (318, 170, 58)  # centre and radius of the ring on the right


def blank_cell():
    """One unlit digit cell: the ground and the ghost segments of an "8"."""
    img = Image.new("RGB", (CELL_W, CELL_H), GROUND)
    draw.seg7_ghosts(img, 0, 0, CELL_W, CELL_H, 1, theme.mix(GROUND, theme.DIGIT, 0.07))
    return img


def make_number():
    lit = np.asarray(draw.digit_strip(CELL_W, CELL_H, theme.DIGIT, "seg7"), np.int32)
    # Light that every digit shares (faint glow far from any segment) is dropped, so that wherever no
    # segment of a digit reaches, its cell is exactly the unlit cell.
    cells = lit.reshape(CELL_H, 10, CELL_W, 3)
    lit = (cells - cells.min(axis=1, keepdims=True)).reshape(CELL_H, 10 * CELL_W, 3)
    ghost = np.tile(np.asarray(blank_cell(), np.int32), (1, 10, 1))
    return Image.fromarray(np.clip(ghost + lit, 0, 255).astype(np.uint8), "RGB")


def dial(img):
    """A ring of sixty marks around a glowing zero: the null point."""
    s = img.size
    cx, cy, r = DIAL
    draw.well(img, (cx - r - 8, cy - r - 8, cx + r + 8, cy + r + 8), r + 8, theme.FACE_DEEP, 2)
    ring = draw.combine(draw.ellipse_mask(s, (cx - r, cy - r, cx + r, cy + r)),
                        draw.ellipse_mask(s, (cx - r + 2, cy - r + 2, cx + r - 2, cy + r - 2)), "sub")
    draw.fill(img, ring, theme.FACE_RIM)

    def marks(d, k):
        for i in range(60):
            a = 2 * np.pi * i / 60
            long = i % 5 == 0
            r0, r1 = r - (12 if long else 7), r - 4
            w = (2.2 if long else 1.1) * k
            d.line([((cx + r0 * np.sin(a)) * k, (cy - r0 * np.cos(a)) * k),
                    ((cx + r1 * np.sin(a)) * k, (cy - r1 * np.cos(a)) * k)], fill=255, width=int(w))
    m = draw.mask(s, marks)
    draw.fill(img, m, theme.TEXT_DIM)
    # The zero mark at the top, lit.
    top = draw.polygon_mask(s, [(cx - 5, cy - r + 1), (cx + 5, cy - r + 1), (cx, cy - r + 11)])
    draw.glow(img, top, theme.ACCENT_WARM, 3, 0.9)
    draw.fill(img, top, theme.mix(theme.ACCENT_WARM, theme.WHITE, 0.3))
    # Inner disc with a soft radial light and the big zero.
    inner = draw.ellipse_mask(s, (cx - r + 18, cy - r + 18, cx + r - 18, cy + r - 18))
    draw.fill(img, inner, draw.radial(s, (cx - 8, cy - 10), r - 10, theme.FACE, theme.FACE_DEEP))
    orbit = draw.combine(draw.ellipse_mask(s, (cx - 30, cy - 30, cx + 30, cy + 30)),
                         draw.ellipse_mask(s, (cx - 29, cy - 29, cx + 29, cy + 29)), "sub")
    draw.fill(img, orbit, theme.mix(theme.FACE, theme.ACCENT, 0.35))
    draw.glow_text(img, (cx, cy - 2), "0", "sans-bold", 34, theme.DIGIT, theme.DIGIT_GLOW, 4, 0.9,
                   anchor="mm")
    draw.glow_text(img, (cx, cy + 22), "NULL POINT", "sans-bold", 6.5, theme.TEXT_DIM, anchor="mm",
                   tracking=1.2)
    # A small planet on the orbit, lit from the zero.
    px, py = cx + 30 * np.cos(-0.7), cy + 30 * np.sin(-0.7)
    dot = draw.ellipse_mask(s, (px - 3.5, py - 3.5, px + 3.5, py + 3.5))
    draw.glow(img, dot, theme.ACCENT, 3, 0.9)
    draw.fill(img, dot, theme.mix(theme.ACCENT, theme.WHITE, 0.4))


def make_back():
    img = draw.gradient((W, H), [(0, theme.FACE), (0.6, theme.mix(theme.FACE, theme.FACE_DARK, 0.7)),
                                 (1, theme.FACE_DARK)], "v")
    draw.texture(img, SEED + 1, 3.0, cell=5)
    s = img.size
    # Bevelled outer rim.
    full = draw.rounded_mask(s, (0, 0, W, H), 0)
    inner = draw.rounded_mask(s, (3, 3, W - 3, H - 3), 6)
    draw.fill(img, draw.combine(full, inner, "sub"),
              draw.gradient(s, [(0, theme.BEVEL_LIGHT), (0.5, theme.FACE_RIM), (1, (6, 7, 10))], "d"))
    draw.darken(img, draw.combine(inner, draw.rounded_mask(s, (4, 4, W - 4, H - 4), 5), "sub"), 0.5)

    # Title block.
    draw.glow_text(img, (24, 16), "NULLPOINT", "sans-bold", 22, theme.TEXT, theme.ACCENT, 3.0, 0.35,
                   shadow=True, tracking=1.5)
    draw.glow_text(img, (26, 46), "ELAPSED SINCE  2000 . 09 . 13   00:00:00", "sans-bold", 8,
                   theme.TEXT_DIM, tracking=0.8)
    draw.glow_text(img, (W - 22, 18), "VELDARION", "sans-bold", 8, theme.TEXT_FAINT, anchor="ra",
                   tracking=1.6)
    draw.glow_text(img, (W - 22, 30), "TIMER", "sans", 7, theme.TEXT_FAINT, anchor="ra", tracking=1.2)
    rule = draw.rounded_mask(s, (24, 64, W - 24, 65), 0)
    draw.fill(img, rule, theme.mix(theme.FACE, theme.ACCENT, 0.35))

    # The fields: a well round each, the unlit cells inside, a label beside.
    cell = blank_cell()
    for x, y, n, label in FIELDS:
        draw.well(img, (x - 6, y - 5, x + n * CELL_W + 6, y + CELL_H + 5), 5, GROUND, 2)
        for i in range(n):
            img.paste(cell, (x + i * CELL_W, y))
    label_colour = theme.mix(theme.TEXT_DIM, theme.DIGIT, 0.25)
    draw.glow_text(img, (192, 102), "DAYS", "sans-bold", 15, label_colour, tracking=1.5, anchor="lm")
    draw.glow_text(img, (100, 158), "HOURS", "sans-bold", 12, label_colour, tracking=1.2, anchor="lm")
    draw.glow_text(img, (112, 214), "MIN", "sans-bold", 9, label_colour, tracking=0.6, anchor="mm")
    draw.glow_text(img, (210, 214), "SEC", "sans-bold", 9, label_colour, tracking=0.6, anchor="lm")
    # Day count reads to five places: a faint scale under the day field.
    for i in range(5):
        xm = 27 + i * CELL_W + CELL_W / 2
        tick = draw.rounded_mask(s, (xm - 0.5, 129, xm + 0.5, 132), 0)
        draw.fill(img, tick, theme.TEXT_FAINT)

    dial(img)

    # Footer.
    draw.fill(img, draw.rounded_mask(s, (24, 256, W - 24, 257), 0), theme.mix(theme.FACE, theme.ACCENT, 0.25))
    draw.glow_text(img, (W / 2, 274), "ヌルポイントからの経過時間", "cjk", 12, theme.TEXT_DIM, anchor="mm",
                   tracking=1.0)
    return img


def _icon_image(size):
    """A glowing zero inside a ring of marks."""
    k = size / 48.0
    s = (size, size)
    img = Image.new("RGB", s, theme.FACE_DEEP)
    disc = draw.ellipse_mask(s, (1 * k, 1 * k, size - 1 * k, size - 1 * k))
    draw.fill(img, disc, draw.radial(s, (size * 0.4, size * 0.38), size * 0.6, theme.FACE, theme.FACE_DEEP))
    ring = draw.combine(disc, draw.ellipse_mask(s, (4 * k, 4 * k, size - 4 * k, size - 4 * k)), "sub")
    draw.fill(img, ring, theme.mix(theme.BEVEL_LIGHT, theme.FACE_RIM, 0.4))
    if size >= 32:
        def marks(d, kk):
            c = size / 2
            for i in range(12):
                a = 2 * np.pi * i / 12
                r0, r1 = size * 0.36, size * 0.42
                d.line([((c + r0 * np.sin(a)) * kk, (c - r0 * np.cos(a)) * kk),
                        ((c + r1 * np.sin(a)) * kk, (c - r1 * np.cos(a)) * kk)], fill=255,
                       width=max(1, int(1.3 * k * kk)))
        draw.fill(img, draw.mask(s, marks), theme.TEXT_DIM)
    zero = draw.text_mask(s, (size / 2, size / 2), "0", "sans-bold", 30 * k, anchor="mm")
    draw.glow(img, zero, theme.DIGIT_GLOW, max(1.0, 2.5 * k), 0.9)
    draw.fill(img, zero, theme.DIGIT)
    alpha = np.asarray(disc)
    return Image.fromarray(np.dstack([np.asarray(img), alpha]).astype(np.uint8), "RGBA")


def make_icons():
    return {n: _icon_image(n) for n in (16, 32, 48, 256)}


def compose(back, number, days, hours, minutes, seconds):
    """The window as the gadget paints it: leading zeros left to the face."""
    out = np.asarray(back).copy()
    num = np.asarray(number)
    for (x, y, n, _), value, top in zip(FIELDS, (days, hours, minutes, seconds), (99999, 24, 60, 60)):
        value = max(0, min(top, value))
        for i in range(n):
            if i and value < 10 ** i:
                continue
            d = value // 10 ** i % 10
            cx = x + (n - 1 - i) * CELL_W
            out[y:y + CELL_H, cx:cx + CELL_W] = num[:, d * CELL_W:(d + 1) * CELL_W]
    return Image.fromarray(out, "RGB")


def main(argv):
    out, preview = recipe.args(argv)
    back, number, icons = make_back(), make_number(), make_icons()
    writers.write_bmp(os.path.join(out, "back.bmp"), back, 24)
    writers.write_bmp(os.path.join(out, "number.bmp"), number, 24)
    writers.write_ico(os.path.join(out, "myicon.ico"), icons)
    if preview:
        back.save(os.path.join(preview, "back.png"))
        number.resize((600, 80), Image.NEAREST).save(os.path.join(preview, "number.png"))
        compose(back, number, 9232, 7, 5, 42).save(os.path.join(preview, "screen.png"))
        compose(back, number, 123, 23, 59, 9).save(os.path.join(preview, "screen2.png"))
        draw.icon_sheet(icons).save(os.path.join(preview, "icon.png"))


if __name__ == "__main__":
    main(sys.argv)
