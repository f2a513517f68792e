"""Art recipe of memload, the memory load gadget.

    /usr/bin/python3 apps/memload/art.py OUTDIR [--preview PNGDIR]

writes OUTDIR/back.bmp (340 x 200), number.bmp (210 x 29), cut.bmp (125 x 51),
numbers.bmp (60 x 8), all 24-bit, and OUTDIR/myicon.ico.

The face: the byte counts printed in white at (4, 12) to (4, 48), two bar
wells (x 3..10 and 14..21, rows 69..196) that the gadget fills, the load
OR-ed into three 21 x 29 cells at (248, 146), and ten memory slots in a
staircase, each a 125 x 17 plate whose counter window (five 6 x 8 cells) is
OR-ed onto, and which the cut bands of "CUT" cover as the load rises.
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from art import draw, recipe, theme, writers  # noqa: E402

W, H = 340, 200
SLOTS = [(169, 6, 200, 10), (195, 24, 222, 28), (136, 42, 165, 46), (159, 60, 189, 63),
         (106, 78, 132, 82), (126, 95, 155, 99), (70, 113, 100, 117), (93, 131, 123, 135),
         (39, 149, 66, 153), (60, 166, 90, 170)]
BAND_W, BAND_H = 125, 17
CW, CH = 6, 8
LOAD_X, LOAD_Y, LOAD_W, LOAD_H = 248, 146, 21, 29
SEED = theme.SEED + 320


def slot_plate(img, x, y, cx, cy, k):
    s = img.size
    plate = draw.rounded_mask(s, (x + 1, y + 1, x + BAND_W - 1, y + BAND_H - 1), 3)
    draw.fill(img, plate, draw.gradient(s, [(0, (38, 60, 52)), (1, (16, 30, 26))], "v"))
    edge = draw.combine(plate, draw.rounded_mask(s, (x + 2, y + 2, x + BAND_W - 2, y + BAND_H - 2), 2), "sub")
    draw.fill(img, edge, (70, 104, 92))
    # Gold contacts along the plate's lower edge, clear of the counter window.
    for i in range(x + 6, x + BAND_W - 6, 4):
        if cx - 3 <= i <= cx + 5 * CW + 2:
            continue
        c = draw.rounded_mask(s, (i, y + BAND_H - 6, i + 2, y + BAND_H - 3), 0.5)
        draw.fill(img, c, (196, 164, 84))
    # Two memory chips on the plate.
    for j, chip_x in enumerate((x + 8, x + BAND_W - 30)):
        if chip_x < cx + 5 * CW + 4 and chip_x + 22 > cx - 4:
            continue
        chip = draw.rounded_mask(s, (chip_x, y + 4, chip_x + 20, y + 11), 1)
        draw.fill(img, chip, (14, 16, 20))
    draw.glow_text(img, (x + BAND_W - 6, y + 7), "%d" % k, "sans-bold", 6.5, theme.TEXT_FAINT, anchor="rm")


def make_back():
    img = Image.new("RGB", (W, H), theme.BLACK)
    img.paste(draw.gradient((W, H), [(0, (24, 28, 35)), (1, (10, 12, 16))], "v"), (0, 0))
    draw.panel(img, (0, 0, W, H), radius=9, top=theme.FACE, bottom=theme.FACE_DARK, drop=False, seed=SEED)
    s = img.size
    # Text well and the two bar wells.
    draw.well(img, (2, 9, 116, 63), radius=4)
    for x, label, colour in [(3, "P", theme.OK_GREEN), (14, "V", theme.WARN_RED)]:
        draw.well(img, (x - 1, 68, x + 9, 198), radius=2)
        draw.glow_text(img, (x + 4, 66), label, "sans-bold", 6.5, theme.mix(colour, theme.TEXT, 0.5), anchor="mb")
    for q in range(5):
        y = 69 + q * 32
        tick = draw.rounded_mask(s, (24, y - 0.5, 28, y + 0.5), 0)
        draw.fill(img, tick, theme.TEXT_FAINT)
    # Slots.
    for k, (bx, by, cx, cy) in enumerate(SLOTS):
        slot_plate(img, bx, by, cx, cy, k)
    # Load readout.
    draw.well(img, (LOAD_X - 6, LOAD_Y - 4, W - 6, LOAD_Y + LOAD_H + 4), radius=5)
    draw.seg7_ghosts(img, LOAD_X, LOAD_Y, LOAD_W, LOAD_H, 3)
    pm = draw.text_mask(s, (323, LOAD_Y + 19), "%", "sans-bold", 13, anchor="mm")
    draw.glow(img, pm, theme.scale(theme.DIGIT_GLOW, 0.8), 1.5, 0.8)
    draw.fill(img, pm, theme.DIGIT)
    draw.glow_text(img, (290, LOAD_Y - 12), "MEMORY LOAD", "sans-bold", 8, theme.TEXT_DIM, anchor="mm", tracking=1.4)
    draw.glow_text(img, (290, 188), "VELDARION", "sans-bold", 7, theme.TEXT_FAINT, anchor="mm", tracking=2.0)
    a = np.asarray(img).copy()
    for bx, by, cx, cy in SLOTS:
        a[cy:cy + CH, cx:cx + 5 * CW] = np.minimum(a[cy:cy + CH, cx:cx + 5 * CW], 12)
    # The text lines print white over a near-black floor; the bars are filled whole by the gadget.
    a[10:62, 3:115] = np.minimum(a[10:62, 3:115], 22)
    return Image.fromarray(a, "RGB")


def make_cut():
    img = Image.new("RGB", (BAND_W, 3 * BAND_H), theme.BLACK)
    for stage in range(3):
        band = Image.new("RGB", (BAND_W, BAND_H), theme.BLACK)
        s = band.size
        width = BAND_W - (2 - stage) * 14
        strength = [0.45, 0.72, 1.0][stage]
        m = draw.rounded_mask(s, (0.5, 0.5, width - 0.5, BAND_H - 0.5), 3)
        base = draw.gradient(s, [(0, theme.scale((255, 120, 40), strength)), (1, theme.scale((150, 30, 20), strength))], "v")
        draw.fill(band, m, base)
        # Hazard stripes.
        stripes = None
        for x0 in range(-20, width + 20, 12):
            p = draw.polygon_mask(s, [(x0, BAND_H), (x0 + 6, BAND_H), (x0 + 6 + 12, 0), (x0 + 12, 0)])
            stripes = p if stripes is None else draw.combine(stripes, p, "add")
        draw.darken(band, draw.combine(m, draw.combine(m, stripes, "sub"), "sub"), 0.35)
        label = draw.text_mask(s, (width / 2, BAND_H / 2 + 0.5), "IN USE", "sans-bold", 9, anchor="mm", tracking=2.0)
        plate = draw.rounded_mask(s, (width / 2 - 24, 3, width / 2 + 24, BAND_H - 3), 2)
        draw.fill(band, plate, theme.scale((40, 8, 6), 1.0))
        draw.fill(band, label, theme.mix(theme.WHITE, (255, 200, 140), 1 - strength))
        img.paste(band, (0, stage * BAND_H))
    return img


def make_number():
    return draw.digit_strip(LOAD_W, LOAD_H, theme.DIGIT, "seg7")


# A 4 x 6 pixel font for the slots' counters: crisp at 6 x 8, where a scaled glyph blurs.
PIXEL_DIGITS = {
    0: ["0110", "1001", "1001", "1001", "1001", "0110"], 1: ["0010", "0110", "0010", "0010", "0010", "0111"],
    2: ["0110", "1001", "0010", "0100", "1000", "1111"], 3: ["1110", "0001", "0110", "0001", "0001", "1110"],
    4: ["0010", "0110", "1010", "1111", "0010", "0010"], 5: ["1111", "1000", "1110", "0001", "1001", "0110"],
    6: ["0110", "1000", "1110", "1001", "1001", "0110"], 7: ["1111", "0001", "0010", "0100", "0100", "0100"],
    8: ["0110", "1001", "0110", "1001", "1001", "0110"], 9: ["0110", "1001", "1001", "0111", "0001", "0110"],
}


def make_numbers():
    a = np.zeros((CH, 10 * CW, 3), np.uint8)
    ink, soft = np.array([150, 255, 180]), np.array([40, 90, 60])
    for d, rows in PIXEL_DIGITS.items():
        for y, row in enumerate(rows):
            for x, bit in enumerate(row):
                if bit == "1":
                    a[1 + y, d * CW + 1 + x] = ink
        # A faint halo one pixel around the strokes, inside the cell.
        cell = a[:, d * CW:(d + 1) * CW]
        lit = cell.max(axis=2) > 0
        halo = np.zeros_like(lit)
        halo[1:, :] |= lit[:-1, :]
        halo[:-1, :] |= lit[1:, :]
        halo[:, 1:] |= lit[:, :-1]
        halo[:, :-1] |= lit[:, 1:]
        halo &= ~lit
        cell[halo] = np.maximum(cell[halo], soft)
    return Image.fromarray(a, "RGB")


def _icon_image(size):
    k = size / 48.0
    s = (size, size)
    img = Image.new("RGB", s, theme.BLACK)
    m = 4 * k if size > 16 else 1
    body = draw.rounded_mask(s, (m, 12 * k, size - m, 36 * k), max(1, 3 * k))
    draw.fill(img, body, draw.gradient(s, [(0, (50, 90, 76)), (1, (20, 40, 34))], "v"))
    for i in range(3):
        cx0 = m + (4 + i * 13) * k
        chip = draw.rounded_mask(s, (cx0, 16 * k, cx0 + 10 * k, 27 * k), max(0.5, k))
        draw.fill(img, chip, (16, 18, 22))
    contacts = draw.rounded_mask(s, (m + 3 * k, 30 * k, size - m - 3 * k, 35 * k), max(0.5, k))
    draw.fill(img, contacts, (210, 176, 90))
    alpha = np.asarray(body)
    return Image.fromarray(np.dstack([np.asarray(img), alpha]).astype(np.uint8), "RGBA")


def make_icons():
    return {n: _icon_image(n) for n in (16, 32, 48, 256)}


def compose(back, number, cut, numbers, load, stages, counters):
    out = np.asarray(back).copy()
    num, ct, ns = np.asarray(number), np.asarray(cut), np.asarray(numbers)
    cells = [(load % 1000) // 100 or None, (load % 100) // 10 if load > 9 else None, load % 10]
    for i, d in enumerate(cells):
        if d is not None:
            x = LOAD_X + i * LOAD_W
            out[LOAD_Y:LOAD_Y + LOAD_H, x:x + LOAD_W] |= num[:, d * LOAD_W:(d + 1) * LOAD_W]
    c = min(load // 10, 9)
    for k, (bx, by, cx, cy) in enumerate(SLOTS):
        if k < c:
            st = stages[k]
            w = BAND_W - (2 - st) * 14
            x = bx + (2 - st) * 8
            out[by:by + BAND_H, x:x + w] = ct[st * BAND_H:(st + 1) * BAND_H, 0:w]
        else:
            v = counters[k]
            for i, dgt in enumerate("%05d" % v):
                d = int(dgt)
                out[cy:cy + CH, cx + i * CW:cx + (i + 1) * CW] |= ns[:, d * CW:(d + 1) * CW]
    for x, f, hi, lo in [(3, 40, (0, 128, 0), (0, 64, 0)), (14, 70, (128, 0, 0), (64, 0, 0))]:
        m = 69 + f * 128 // 100
        out[69:m, x:x + 8] = hi
        out[m:197, x:x + 8] = lo
    return Image.fromarray(out, "RGB")


def main(argv):
    out, preview = recipe.args(argv)
    back, number, cut, numbers, icons = make_back(), make_number(), make_cut(), make_numbers(), make_icons()
    writers.write_bmp(os.path.join(out, "back.bmp"), back, 24)
    writers.write_bmp(os.path.join(out, "number.bmp"), number, 24)
    writers.write_bmp(os.path.join(out, "cut.bmp"), cut, 24)
    writers.write_bmp(os.path.join(out, "numbers.bmp"), numbers, 24)
    writers.write_ico(os.path.join(out, "myicon.ico"), icons)
    if preview:
        big = lambda im, k=2: im.resize((im.width * k, im.height * k), Image.NEAREST)  # noqa: E731
        big(back).save(os.path.join(preview, "back.png"))
        big(cut, 4).save(os.path.join(preview, "cut.png"))
        big(numbers, 8).save(os.path.join(preview, "numbers.png"))
        draw.icon_sheet(icons).save(os.path.join(preview, "icon.png"))
        counters = [838, 758, 113, 515, 51, 627, 10, 419, 212, 86]
        big(compose(back, number, cut, numbers, 47, [2, 2, 2, 1, 0, 0, 0, 0, 0, 0], counters)).save(
            os.path.join(preview, "screen47.png"))


if __name__ == "__main__":
    main(sys.argv)
