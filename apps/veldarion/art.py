"""Art recipe of veldarion, the desktop keeper.

    /usr/bin/python3 apps/veldarion/art.py OUTDIR [--preview PNGDIR]

writes OUTDIR/keeper.ico (16, 32, 48 at 8 bits, 256 at 24 bits: a desk of small instrument panels
around a clock face) and OUTDIR/header.bmp (674 x 64, 24-bit: the window's header panel, with the
emblem on its left; the title is drawn over it by the program in the interface language).
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from art import draw, recipe, theme, writers  # noqa: E402

HEADER_W, HEADER_H = 674, 64
SEED = theme.SEED + 1400


def emblem(size):
    """The keeper's emblem at one size: four small panels on a dark tile, a clock face in one (RGBA)."""
    s = (size, size)
    k = size / 48.0
    img = Image.new("RGB", s, theme.BLACK)
    tile = draw.rounded_mask(s, (1 * k, 1 * k, 47 * k, 47 * k), max(1.0, 8 * k))
    ground = draw.gradient(s, [(0, theme.FACE_RIM), (1, theme.FACE_DEEP)], "v")
    draw.fill(img, tile, ground)
    pad, gap = 6 * k, 3 * k
    cell = (48 * k - 2 * pad - gap) / 2
    colours = [theme.ACCENT, theme.OK_GREEN, theme.AMBER, theme.TEAL]
    for n, colour in enumerate(colours):
        x0 = pad + (n % 2) * (cell + gap)
        y0 = pad + (n // 2) * (cell + gap)
        box = (x0, y0, x0 + cell, y0 + cell)
        m = draw.rounded_mask(s, box, max(0.5, 3 * k))
        draw.fill(img, m, draw.gradient(s, [(0, theme.mix(colour, theme.WHITE, 0.35)), (1, theme.scale(colour, 0.55))], "v"))
        if n == 0 and size >= 32:
            cx, cy, r = x0 + cell / 2, y0 + cell / 2, cell * 0.32
            face = draw.ellipse_mask(s, (cx - r, cy - r, cx + r, cy + r))
            draw.fill(img, face, theme.FACE_DEEP)
            hand = draw.polygon_mask(s, [(cx - 0.6 * k, cy), (cx + 0.6 * k, cy), (cx + 0.6 * k, cy - r * 0.8), (cx - 0.6 * k, cy - r * 0.8)])
            draw.fill(img, hand, theme.DIGIT)
            hand2 = draw.polygon_mask(s, [(cx, cy - 0.6 * k), (cx, cy + 0.6 * k), (cx + r * 0.6, cy + 0.6 * k), (cx + r * 0.6, cy - 0.6 * k)])
            draw.fill(img, hand2, theme.DIGIT)
    alpha = np.asarray(tile)
    return Image.fromarray(np.dstack([np.asarray(img), alpha]).astype(np.uint8), "RGBA")


def make_icons():
    return {n: emblem(n) for n in (16, 32, 48, 256)}


def make_header():
    img = Image.new("RGB", (HEADER_W, HEADER_H), theme.FACE_DARK)
    draw.panel(img, (2, 2, HEADER_W - 2, HEADER_H - 3), seed=SEED)
    # A faint accent line under the title area and the emblem at the left.
    line = draw.rounded_mask(img.size, (76, HEADER_H - 9, HEADER_W - 14, HEADER_H - 7), 1)
    draw.glow(img, line, theme.scale(theme.ACCENT, 0.6), 2.0, 0.6)
    draw.fill(img, line, theme.scale(theme.ACCENT, 0.8))
    mark = emblem(48)
    img.paste(mark.convert("RGB"), (14, 8), mark.split()[3])
    return img


def main(argv):
    out, preview = recipe.args(argv)
    icons, header = make_icons(), make_header()
    writers.write_ico(os.path.join(out, "keeper.ico"), icons)
    writers.write_bmp(os.path.join(out, "header.bmp"), header, 24)
    if preview:
        header.resize((HEADER_W * 2, HEADER_H * 2), Image.NEAREST).save(os.path.join(preview, "header.png"))
        draw.icon_sheet(icons).save(os.path.join(preview, "icon.png"))


if __name__ == "__main__":
    main(sys.argv)
