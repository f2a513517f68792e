"""Art recipe of picturecycle, the photo frame.

    /usr/bin/python3 apps/picturecycle/art.py OUTDIR [--preview PNGDIR]

writes OUTDIR/pic00.bmp .. pic43.bmp (the 44 pictures, 240 x 320, 24-bit),
frame.bmp (the wooden frame, white over the picture area) and mask.bmp (white
frame, black picture area), both 280 x 376 at 24 bits, and the icons app.ico
(class icon), small.ico and myicon.ico (notification area).  With --preview
it also writes a contact sheet of the pictures and the framed window.

The frame lies over the screen image as the program lays it: the mask OR-ed
on turns the frame area white, the frame AND-ed on then paints the wood there
and leaves the picture area as drawn.
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, ROOT)
sys.dont_write_bytecode = True

import numpy as np  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

from art import draw, recipe, scenes, theme, writers  # noqa: E402

W, H = 280, 376
PIC_X, PIC_Y, PIC_W, PIC_H = 20, 20, 240, 320
PICTURES = 44
BORDER = {"top": 20, "left": 20, "right": 20, "bottom": H - PIC_Y - PIC_H}  # the bottom rail is 36
# Scene seeds: the first picture (129, the one the frame opens with) is a mountain lake at dusk, and
# consecutive seeds run through every kind of scene before one repeats.
FIRST_SCENE = 14 * 1529
SEED = theme.SEED + 1400


def pictures():
    return [scenes.picture(PIC_W, PIC_H, FIRST_SCENE + i) for i in range(PICTURES)]


# ---------------------------------------------------------------- the frame

def _pieces():
    """Which rail every pixel belongs to (mitred at the corners) and how far in it lies (0 outer, 1 inner)."""
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float64) + 0.5
    depth = {
        "top": yy / BORDER["top"],
        "bottom": (H - yy) / BORDER["bottom"],
        "left": xx / BORDER["left"],
        "right": (W - xx) / BORDER["right"],
    }
    names = list(depth)
    stack = np.stack([depth[n] for n in names])
    which = np.argmin(stack, axis=0)
    u = np.min(stack, axis=0)
    return names, which, np.clip(u, 0, 1)


def _profile(u):
    """Height of the moulding across a rail (0 at the outer edge, 1 at the opening)."""
    outer = np.clip(u / 0.12, 0, 1) ** 0.5 * 0.55
    bead = np.exp(-((u - 0.42) / 0.17) ** 2) * 0.45
    step = np.where(u > 0.78, -0.25 * np.clip((u - 0.78) / 0.1, 0, 1), 0)
    return outer + bead + step


def make_frame():
    names, which, u = _pieces()
    rng = np.random.default_rng(SEED)
    # Walnut: grain along each rail, a few darker streaks and knots of colour.
    base = np.array([112, 66, 36], np.float64)
    light = np.array([176, 116, 66], np.float64)
    along = draw.noise((W, H), SEED + 1, 2, 3)
    across = draw.noise((W, H), SEED + 2, 2, 3)
    streak_h = np.asarray(Image.fromarray((draw.noise((12, H), SEED + 3, 1, 3) * 255).astype(np.uint8))
                          .resize((W, H), Image.BICUBIC), np.float64) / 255
    streak_v = np.asarray(Image.fromarray((draw.noise((W, 16), SEED + 4, 1, 3) * 255).astype(np.uint8))
                          .resize((W, H), Image.BICUBIC), np.float64) / 255
    horizontal = np.isin(which, [names.index("top"), names.index("bottom")])
    grain = np.where(horizontal, streak_h, streak_v)
    fine = np.where(horizontal, along, across)
    g = np.clip(grain * 0.75 + fine * 0.25, 0, 1)
    wood = base[None, None] * (1 - g[..., None]) + light[None, None] * g[..., None]
    rings = 0.5 + 0.5 * np.sin(grain * 40)
    wood *= (0.9 + 0.12 * rings)[..., None]

    # Light from the upper left over the moulding: the slope across each rail, signed by its side.
    height = _profile(u)
    # d height / d u: rising towards the opening is positive
    du = 0.002
    dh = (_profile(np.clip(u + du, 0, 1)) - _profile(np.clip(u - du, 0, 1))) / (2 * du)
    facing = np.select([which == names.index("top"), which == names.index("left"),
                        which == names.index("bottom"), which == names.index("right")],
                       [0.9, 0.7, -0.9, -0.7])
    # On the top and left rails a rising slope faces the light; on the others it faces away.
    shade = 1 + np.clip(dh * facing * 0.22, -0.45, 0.45)
    frame = wood * shade[..., None] * (0.86 + 0.28 * height)[..., None]

    # Mitre joints: a fine dark line where two rails meet.
    yy, xx = np.mgrid[0:H, 0:W]
    joint = np.zeros((H, W))
    for (cx, cy, ox, oy) in [(0, 0, PIC_X, PIC_Y), (W, 0, PIC_X + PIC_W, PIC_Y), (0, H, PIC_X, PIC_Y + PIC_H),
                             (W, H, PIC_X + PIC_W, PIC_Y + PIC_H)]:
        # distance to the segment from the outer corner to the opening's corner
        dx, dy = ox - cx, oy - cy
        t = np.clip(((xx + 0.5 - cx) * dx + (yy + 0.5 - cy) * dy) / (dx * dx + dy * dy), 0, 1)
        d = np.hypot(xx + 0.5 - (cx + t * dx), yy + 0.5 - (cy + t * dy))
        joint = np.maximum(joint, np.clip(1 - d / 0.9, 0, 1))
    frame *= (1 - 0.45 * joint)[..., None]

    # The outer edge: a crisp dark rim; the opening: a thin gilt liner and a shadow line.
    outer = (xx == 0) | (yy == 0) | (xx == W - 1) | (yy == H - 1)
    frame[outer] *= 0.45
    inside = (xx >= PIC_X) & (xx < PIC_X + PIC_W) & (yy >= PIC_Y) & (yy < PIC_Y + PIC_H)
    ring1 = (xx >= PIC_X - 1) & (xx < PIC_X + PIC_W + 1) & (yy >= PIC_Y - 1) & (yy < PIC_Y + PIC_H + 1) & ~inside
    ring3 = (xx >= PIC_X - 3) & (xx < PIC_X + PIC_W + 3) & (yy >= PIC_Y - 3) & (yy < PIC_Y + PIC_H + 3) & \
        ~inside & ~ring1
    gilt = draw.gradient((W, H), [(0, (246, 216, 140)), (0.5, (196, 150, 70)), (1, (150, 110, 50))], "d")
    gilt = np.asarray(gilt, np.float64)
    frame[ring3] = gilt[ring3]
    frame[ring1] = gilt[ring1] * 0.35

    # A small brass plate on the bottom rail with the maker's word engraved.
    img = Image.fromarray(np.clip(frame + 0.5, 0, 255).astype(np.uint8), "RGB")
    plate = (W // 2 - 40, PIC_Y + PIC_H + 11, W // 2 + 40, PIC_Y + PIC_H + 26)
    m = draw.rounded_mask((W, H), plate, 3)
    shadow = draw.rounded_mask((W, H), (plate[0] + 1, plate[1] + 1, plate[2] + 1, plate[3] + 1), 3)
    draw.darken(img, shadow, 0.5)
    # the brass gradient runs over the plate's own rows
    rows = Image.new("RGB", (W, H), (0, 0, 0))
    rows.paste(draw.gradient((W, plate[3] - plate[1]), [(0, (246, 222, 150)), (0.5, (206, 166, 86)),
                                                        (1, (150, 110, 50))], "v"), (0, plate[1]))
    draw.fill(img, m, rows)
    text = draw.text_mask((W, H), (W // 2, (plate[1] + plate[3]) / 2 + 0.5), "VELDARION", "sans-bold", 8,
                          anchor="mm", tracking=1.2)
    draw.fill(img, text, (84, 58, 24))
    out = np.asarray(img, np.uint8).copy()
    out[inside] = 255  # the picture area: white, so the AND leaves the picture as drawn
    return Image.fromarray(out, "RGB")


def make_mask():
    m = np.full((H, W, 3), 255, np.uint8)
    m[PIC_Y:PIC_Y + PIC_H, PIC_X:PIC_X + PIC_W] = 0
    return Image.fromarray(m, "RGB")


def make_icon(size):
    """A small wooden frame around a sunset over the sea, on a transparent ground."""
    k = 4
    big = size * k
    img = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    pad = big * 0.06
    d.rounded_rectangle([pad, pad, big - pad, big - pad], radius=big * 0.07, fill=(120, 72, 38, 255))
    d.rounded_rectangle([pad + big * 0.03, pad + big * 0.03, big - pad - big * 0.03, big - pad - big * 0.03],
                        radius=big * 0.05, outline=(184, 124, 70, 255), width=max(1, int(big * 0.02)))
    inner = [big * 0.2, big * 0.2, big * 0.8, big * 0.8]
    sky = scenes.picture(int(inner[2] - inner[0]), int(inner[3] - inner[1]), 1).convert("RGBA")
    img.paste(sky, (int(inner[0]), int(inner[1])))
    d.rectangle(inner, outline=(232, 196, 120, 255), width=max(1, int(big * 0.015)))
    return img.resize((size, size), Image.LANCZOS)


def make_icons():
    return {n: make_icon(n) for n in (16, 32, 48, 256)}


# ---------------------------------------------------------------- previews

def framed(picture, frame, mask):
    """The window as the program lays it: picture at (20, 20) on black, mask OR-ed, frame AND-ed."""
    screen = np.zeros((H, W, 3), np.uint8)
    screen[PIC_Y:PIC_Y + PIC_H, PIC_X:PIC_X + PIC_W] = np.asarray(picture)
    screen |= np.asarray(mask)
    screen &= np.asarray(frame)
    return Image.fromarray(screen, "RGB")


def write_previews(pngdir, pics, frame, mask):
    cols = 11
    sheet = Image.new("RGB", (cols * (PIC_W // 2 + 4), 4 * (PIC_H // 2 + 4)), (30, 30, 30))
    for i, p in enumerate(pics):
        sheet.paste(p.resize((PIC_W // 2, PIC_H // 2), Image.LANCZOS),
                    ((i % cols) * (PIC_W // 2 + 4) + 2, (i // cols) * (PIC_H // 2 + 4) + 2))
    sheet.save(os.path.join(pngdir, "pictures.png"))
    framed(pics[0], frame, mask).resize((W * 2, H * 2), Image.NEAREST).save(os.path.join(pngdir, "framed.png"))
    frame.save(os.path.join(pngdir, "frame.png"))


def main(argv):
    out, preview = recipe.args(argv)
    pics = pictures()
    for i, p in enumerate(pics):
        writers.write_bmp(os.path.join(out, "pic%02d.bmp" % i), p, 24)
    frame, mask = make_frame(), make_mask()
    writers.write_bmp(os.path.join(out, "frame.bmp"), frame, 24)
    writers.write_bmp(os.path.join(out, "mask.bmp"), mask, 24)
    icons = make_icons()
    for name in ("app.ico", "small.ico", "myicon.ico"):
        writers.write_ico(os.path.join(out, name), icons)
    if preview:
        write_previews(preview, pics, frame, mask)


if __name__ == "__main__":
    main(sys.argv)
