"""Art recipe of coreload, the processor load gadget.

    /usr/bin/python3 apps/coreload/art.py OUTDIR [--preview PNGDIR]

writes OUTDIR/back.bmp (420 x 256), number.bmp (90 x 24), gage.bmp (200 x 20),
all 24-bit, and OUTDIR/myicon.ico.

The face: a title plate, a processor chip beside three text lines that the
gadget prints in white at (72, 56), (72, 72) and (72, 88), and four load rows
at y = 123 + 20 k: the number OR-ed into three 9 x 12 cells at x 97, the
percent sign at 126, and a 200 x 10 bar at (148, y + 1).  Behind the digits
and the text the face stays near black, so OR-ed digits and white text read
cleanly.
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from art import draw, recipe, theme, writers  # noqa: E402

W, H = 420, 256
CELL_W, CELL_H = 9, 12
NUM_X, PCT_X, PLACE_X, BAR_X = 97, 126, 116, 148
ROW_Y0, ROW_STEP = 123, 20
BAR_W, BAR_H = 200, 10
TEXT_X, TEXT_Y0 = 72, 56

SEED = theme.SEED + 310


def row_y(k):
    return ROW_Y0 + ROW_STEP * k


def chip_mask(size, box, pins=5):
    """A processor package: a square die with pins on all four sides."""
    x0, y0, x1, y1 = box
    body = draw.rounded_mask(size, box, 3)
    pin = None
    span = x1 - x0
    step = span / (pins + 1)
    for i in range(1, pins + 1):
        p = x0 + i * step
        for r in [(p - 1.2, y0 - 6, p + 1.2, y0 + 1), (p - 1.2, y1 - 1, p + 1.2, y1 + 6),
                  (x0 - 6, y0 + i * step - 1.2, x0 + 1, y0 + i * step + 1.2),
                  (x1 - 1, y0 + i * step - 1.2, x1 + 6, y0 + i * step + 1.2)]:
            m = draw.rounded_mask(size, r, 0.8)
            pin = m if pin is None else draw.combine(pin, m, "add")
    return body, pin


def make_back():
    img = Image.new("RGB", (W, H), theme.BLACK)
    img.paste(draw.gradient((W, H), [(0, (24, 28, 35)), (1, (10, 12, 16))], "v"), (0, 0))
    draw.panel(img, (2, 2, W - 2, H - 2), radius=10, top=theme.FACE, bottom=theme.FACE_DARK,
               drop=False, seed=SEED)
    s = img.size

    # Title strip.
    draw.glow_text(img, (W / 2, 24), "PROCESSOR LOAD", "sans-bold", 17, theme.TEXT,
                   theme.scale(theme.ACCENT, 0.45), radius=3, anchor="mm", tracking=4.0, shadow=True)
    rules = draw.combine(draw.rounded_mask(s, (24, 23, 98, 25), 1),
                         draw.rounded_mask(s, (W - 98, 23, W - 24, 25), 1), "add")
    draw.fill(img, rules, theme.mix(theme.FACE, theme.ACCENT, 0.45))

    # Chip beside the text lines.
    body, pins = chip_mask(s, (18, 58, 56, 96))
    draw.fill(img, pins, draw.gradient(s, [(0, (210, 190, 120)), (1, (140, 110, 50))], "v"))
    draw.glow(img, body, theme.scale(theme.ACCENT, 0.35), 3, 0.8)
    draw.fill(img, body, draw.gradient(s, [(0, (44, 52, 64)), (1, (18, 22, 28))], "d"))
    die = draw.rounded_mask(s, (27, 67, 47, 87), 2)
    draw.fill(img, die, draw.gradient(s, [(0, (90, 120, 160)), (1, (40, 60, 90))], "d"))
    draw.add_light(img, draw.blur(draw.rounded_mask(s, (29, 69, 40, 73), 1.5), 0.8), theme.WHITE, 0.25)

    # Text well: the three lines in white over a near-black floor.
    draw.well(img, (66, 52, W - 14, 104), radius=5)

    # Load rows.
    draw.well(img, (14, 114, W - 14, 210), radius=6)
    draw.glow_text(img, (W / 2, 230), "LOAD OF EACH LOGICAL PROCESSOR  \u00b7  EVERY SECOND", "sans-bold", 8,
                   theme.TEXT_DIM, anchor="mm", tracking=1.4)
    for k in range(4):
        y = row_y(k)
        draw.glow_text(img, (24, y + 6), "CPU%d" % k, "mono-bold" if False else "sans-bold", 9,
                       theme.TEXT_DIM, anchor="lm", tracking=1.0)
        # Bar slot: a faint rail either side of the bar's 10 rows.
        rail = draw.rounded_mask(s, (BAR_X - 3, y - 1, BAR_X + BAR_W + 3, y + BAR_H + 3), 2)
        inner = draw.rounded_mask(s, (BAR_X - 1, y + 1, BAR_X + BAR_W + 1, y + BAR_H + 1), 1)
        draw.fill(img, draw.combine(rail, inner, "sub"), theme.mix(theme.FACE_DEEP, theme.FACE_RIM, 0.6))
        # Scale marks under every row: 0, 25, 50, 75, 100 %.
        for q in range(5):
            x = BAR_X + q * BAR_W // 4
            tick = draw.rounded_mask(s, (x - 0.5, y + BAR_H + 4, x + 0.5, y + BAR_H + 6), 0)
            draw.fill(img, tick, theme.TEXT_FAINT)
    # Keep every cell that is OR-ed onto (digits, percent) black.
    a = np.asarray(img).copy()
    for k in range(4):
        y = row_y(k)
        a[y:y + CELL_H, NUM_X:NUM_X + 3 * CELL_W] = 0
        a[y:y + CELL_H, PCT_X:PCT_X + 14] = 0
        a[y:y + CELL_H, PLACE_X:PLACE_X + 24] = np.minimum(a[y:y + CELL_H, PLACE_X:PLACE_X + 24], 10)
    return Image.fromarray(a, "RGB")


def make_number():
    img = Image.new("RGB", (90, 24), theme.BLACK)
    img.paste(draw.digit_strip(CELL_W, CELL_H, theme.DIGIT, "font", font_name="sans-bold",
                               glow_radius=0.6), (0, 0))
    s = img.size
    pm = draw.text_mask(s, (7, 18), "%", "sans-bold", 10, anchor="mm")
    draw.fill(img, pm, theme.DIGIT)
    # The no-processor placeholder: three dim dashes on a dark plate.
    plate = draw.rounded_mask(s, (14, 12, 38, 24), 2)
    draw.fill(img, plate, (16, 20, 26))
    for i in range(3):
        d = draw.rounded_mask(s, (17 + i * 7, 17, 22 + i * 7, 19), 0.8)
        draw.fill(img, d, theme.TEXT_FAINT)
    a = np.asarray(img).copy()
    a[12:24, 38:] = 0
    a[12:24, 0:14] = np.where(a[12:24, 0:14] < 6, 0, a[12:24, 0:14])
    return Image.fromarray(a, "RGB")


def make_gage():
    img = Image.new("RGB", (BAR_W, 20), theme.BLACK)
    # Lit: green through amber to red along the bar, cut into 40 cells of 5 pixels.
    lit = draw.gradient((BAR_W, 10), [(0, theme.OK_GREEN), (0.55, (150, 230, 70)), (0.75, theme.AMBER),
                                      (1, theme.WARN_RED)], "h")
    unlit = Image.fromarray((np.asarray(lit).astype(np.float32) * 0.16 + 6).astype(np.uint8), "RGB")
    a_lit, a_unlit = np.asarray(lit).copy(), np.asarray(unlit).copy()
    shade = np.array([0.70, 0.92, 1.0, 1.0, 0.95, 0.9, 0.85, 0.8, 0.72, 0.6])[:, None, None]
    a_lit = np.clip(a_lit * shade + np.array([40, 40, 40]) * (shade > 0.99), 0, 255)
    a_unlit = a_unlit * shade
    for x in range(4, BAR_W, 5):
        a_lit[:, x] *= 0.25
        a_unlit[:, x] *= 0.4
    out = np.zeros((20, BAR_W, 3), np.float32)
    out[0:10] = a_lit
    out[10:20] = a_unlit
    return Image.fromarray(np.clip(out + 0.5, 0, 255).astype(np.uint8), "RGB")


def _icon_image(size):
    k = size / 48.0
    s = (size, size)
    img = Image.new("RGB", s, theme.BLACK)
    m = 9 * k if size > 16 else 3
    body, pins = chip_mask(s, (m, m, size - m, size - m), pins=4 if size > 16 else 2)
    draw.fill(img, pins, (220, 196, 120))
    draw.fill(img, body, draw.gradient(s, [(0, (70, 84, 104)), (1, (24, 30, 40))], "d"))
    # Three load bars on the die.
    for i, h in enumerate([0.45, 0.8, 0.6]):
        bx0 = m + (4 + i * 9) * k if size > 16 else 5 + i * 2
        bw = 6 * k if size > 16 else 1.5
        top = size - m - 4 * k - h * (size - 2 * m - 8 * k)
        bar = draw.rounded_mask(s, (bx0, top, bx0 + bw, size - m - 4 * k), max(0.5, k))
        draw.fill(img, bar, draw.gradient(s, [(0, theme.AMBER), (1, theme.OK_GREEN)], "v"))
    alpha = np.asarray(draw.combine(body, pins, "add"))
    return Image.fromarray(np.dstack([np.asarray(img), alpha]).astype(np.uint8), "RGBA")


def make_icons():
    return {n: _icon_image(n) for n in (16, 32, 48, 256)}


def compose(back, number, gage, values, rows):
    """The window as the gadget paints it (without the text lines), for previews."""
    out = np.asarray(back).copy()
    num, gg = np.asarray(number), np.asarray(gage)
    for k in range(rows):
        y, v = row_y(k), max(0, min(100, values[k]))
        cells = [(v % 1000) // 100 or None, (v % 100) // 10 if v > 9 else None, v % 10]
        for i, d in enumerate(cells):
            if d is not None:
                x = NUM_X + i * CELL_W
                out[y:y + CELL_H, x:x + CELL_W] |= num[0:CELL_H, d * CELL_W:(d + 1) * CELL_W]
        out[y:y + 12, PCT_X:PCT_X + 14] |= num[12:24, 0:14]
        w = v * BAR_W // 100
        out[y + 1:y + 11, BAR_X:BAR_X + w] = gg[0:10, 0:w]
        out[y + 1:y + 11, BAR_X + w:BAR_X + BAR_W] = gg[10:20, w:BAR_W]
    for k in range(rows, 4):
        y = row_y(k)
        out[y:y + 12, PLACE_X:PLACE_X + 24] = num[12:24, 14:38]
        out[y + 1:y + 11, BAR_X:BAR_X + BAR_W] = gg[10:20]
    return Image.fromarray(out, "RGB")


def main(argv):
    out, preview = recipe.args(argv)
    back, number, gage, icons = make_back(), make_number(), make_gage(), make_icons()
    writers.write_bmp(os.path.join(out, "back.bmp"), back, 24)
    writers.write_bmp(os.path.join(out, "number.bmp"), number, 24)
    writers.write_bmp(os.path.join(out, "gage.bmp"), gage, 24)
    writers.write_ico(os.path.join(out, "myicon.ico"), icons)
    if preview:
        big = lambda im, k=2: im.resize((im.width * k, im.height * k), Image.NEAREST)  # noqa: E731
        big(back).save(os.path.join(preview, "back.png"))
        big(number, 6).save(os.path.join(preview, "number.png"))
        big(gage, 3).save(os.path.join(preview, "gage.png"))
        draw.icon_sheet(icons).save(os.path.join(preview, "icon.png"))
        big(compose(back, number, gage, [37, 100, 3, 64], 4)).save(os.path.join(preview, "screen4.png"))
        big(compose(back, number, gage, [37], 1)).save(os.path.join(preview, "screen1.png"))


if __name__ == "__main__":
    main(sys.argv)
