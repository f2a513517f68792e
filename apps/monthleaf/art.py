"""Art recipe of monthleaf, the month calendar.

    /usr/bin/python3 apps/monthleaf/art.py OUTDIR [--preview PNGDIR]

writes into OUTDIR: back.bmp (640 x 480, 24-bit), months.bmp and its mask
(12 rows of 100 x 55, 1-bit), the day numbers in white, red and cyan
(days_*.bmp, 1-bit, 4 x 10 cells of 50 x 40) and their one mask, the
weekday header and the paging buttons (4-bit) with masks, the three cell
backgrounds (1-bit, two-colour palettes), the emblem (90 x 90, 24-bit, and
its mask) and calendar.ico.  With --preview: composed months as PNG.

The day numbers are one-bit pictures whose palette gives their colour, so
they are drawn from hinted glyphs at their own size (no anti-aliasing to
lose).  The weekday header and the buttons are drawn over the exact colour
of the face where they land and keep their light ramps in 4 bits.
"""

import calendar
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

from art import draw, theme, writers  # noqa: E402

W, H = 640, 480
SEED = theme.SEED + 800

CELL = (50, 40)
YEAR_AT, YEAR_STEP = (500, 20), 25
MONTH_AT, MONTH_CELL = (505, 70), (100, 55)
HEADER_AT, HEADER_SIZE = (10, 160), (350, 40)
GRID_AT = (10, 210)
BUTTONS_AT, BUTTONS_SIZE = (492, 98), (120, 40)

RED = (255, 0, 0)
CYAN = (2, 200, 203)
ORANGE = (255, 174, 0)
GREEN = (0, 255, 12)

HEADER_FLOOR = (12, 16, 26)
WEEKDAYS = ["SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"]
MONTHS = [calendar.month_name[m].upper() for m in range(1, 13)]
DIGIT_FONT = (theme.FONTS["sans-bold"], 25)
MONTH_FONT = (theme.FONTS["sans-condensed-bold"], 16)


def hinted_text_bits(size, xy, text, font_spec, anchor="la"):
    """Text drawn at its own size without anti-aliasing: a bool array."""
    from PIL import ImageFont
    img = Image.new("L", size, 0)
    d = ImageDraw.Draw(img)
    d.fontmode = "1"
    d.text(xy, text, font=ImageFont.truetype(font_spec[0], font_spec[1]), fill=255, anchor=anchor)
    return np.asarray(img) > 127


# ---------------------------------------------------------------- numbers

def number_bits():
    """The 200 x 400 table: column = tens digit, row = units digit; column 0 the units digit alone."""
    cw, ch = CELL
    bits = np.zeros((10 * ch, 4 * cw), bool)
    for tens in range(4):
        for units in range(10):
            cell = np.zeros((ch, cw), bool)
            cell |= hinted_text_bits(CELL, (34, 20), str(units), DIGIT_FONT, "mm")
            if tens:
                cell |= hinted_text_bits(CELL, (17, 20), str(tens), DIGIT_FONT, "mm")
            bits[units * ch:(units + 1) * ch, tens * cw:(tens + 1) * cw] = cell
    return bits


def one_bit(bits, palette, path):
    img = Image.fromarray(bits.astype(np.uint8), "P")
    writers.write_bmp(path, img, 1, palette)


# ---------------------------------------------------------------- month names

def month_bits():
    cw, ch = MONTH_CELL
    bits = np.zeros((12 * ch, cw), bool)
    for m, name in enumerate(MONTHS):
        bits[m * ch:(m + 1) * ch] = hinted_text_bits(MONTH_CELL, (cw / 2, 14), name, MONTH_FONT, "mm")
    return bits


# ---------------------------------------------------------------- 4-bit pieces on a floor

def ramp_palette(floor, colours, steps=5):
    """Black, then for each colour `steps` shades from the floor up to it."""
    pal = [(0, 0, 0)]
    for c in colours:
        for i in range(1, steps + 1):
            pal.append(theme.mix(floor, c, i / steps))
    return pal


def header_picture():
    """The weekday header: light per pixel and the colour group of each cell."""
    w, h = HEADER_SIZE
    colours = [(255, 70, 70), (232, 238, 246), CYAN]
    pal = ramp_palette(HEADER_FLOOR, colours)
    idx = np.zeros((h, w), np.uint8)
    for i, name in enumerate(WEEKDAYS):
        m = np.asarray(draw.text_mask((50, 40), (25, 20.5), name, "sans-bold", 13, anchor="mm", tracking=0.6),
                       np.float32) / 255
        group = 0 if i == 0 else 2 if i == 6 else 1
        level = np.clip(np.round(m * 5), 0, 5).astype(np.uint8)
        cell = np.where(level > 0, 1 + group * 5 + level - 1, 0)
        # An underline in the day's colour, a shade down.
        cell[33:35, 10:40] = 1 + group * 5 + 2
        idx[:, i * 50:(i + 1) * 50] = cell
    return idx, pal


def buttons_picture():
    """Two raised rounded buttons with arrows: RGB over black, and their outline."""
    w, h = BUTTONS_SIZE
    img = Image.new("RGB", BUTTONS_SIZE, (0, 0, 0))
    outline = Image.new("L", BUTTONS_SIZE, 0)
    for i in range(2):
        box = (i * 60 + 3, 6, i * 60 + 57, h - 3)
        m = draw.rounded_mask(BUTTONS_SIZE, box, 8)
        outline = draw.combine(outline, m, "add")
        draw.panel(img, box, radius=8, top=(60, 72, 94), bottom=(24, 30, 42), drop=False)
        cx, cy = i * 60 + 30, (6 + h - 3) / 2
        dx = -1 if i == 0 else 1
        pts = [(cx + dx * 9, cy), (cx - dx * 5, cy - 9), (cx - dx * 5, cy + 9)]
        arrow = draw.polygon_mask(BUTTONS_SIZE, pts)
        draw.glow(img, arrow, theme.ACCENT, 2.0, 0.5)
        draw.fill(img, arrow, draw.gradient(BUTTONS_SIZE, [(0, (200, 230, 255)), (1, (90, 160, 240))], "v"))
    inside = np.asarray(outline) >= 128
    rgb = np.asarray(img)
    rest = Image.fromarray(np.where(inside[..., None], rgb, 0).astype(np.uint8), "RGB")
    pal = [(0, 0, 0)] + writers.adaptive_palette(rest, 15)[:15]
    idx = writers.nearest_indexes(rgb, pal)
    idx[~inside] = 0
    idx[inside & (idx == 0)] = 1 + int(np.argmin([sum(c) for c in pal[1:]]))
    return idx, pal, inside


# ---------------------------------------------------------------- background

def background():
    img = draw.gradient((W, H), [(0, (26, 32, 52)), (0.55, (16, 18, 34)), (1, (8, 9, 16))], "v")
    # Soft lights behind the grid: they show through the half-transparent cells.
    rng = np.random.default_rng(SEED)
    for _ in range(26):
        x, y, r = rng.uniform(0, 380), rng.uniform(170, 470), rng.uniform(10, 42)
        hue = [theme.ACCENT, (150, 90, 230), theme.TEAL, (230, 110, 150)][rng.integers(4)]
        glow = draw.ellipse_mask((W, H), (x - r, y - r, x + r, y + r))
        draw.add_light(img, draw.blur(glow, r * 0.45), theme.scale(hue, 0.22), rng.uniform(0.4, 1.0))
    draw.texture(img, SEED + 1, 3.0, cell=6)
    # Outer rim.
    full = draw.rounded_mask((W, H), (0, 0, W, H), 0)
    inner = draw.rounded_mask((W, H), (3, 3, W - 3, H - 3), 8)
    draw.fill(img, draw.combine(full, inner, "sub"),
              draw.gradient((W, H), [(0, theme.BEVEL_LIGHT), (0.5, (44, 52, 70)), (1, (4, 5, 8))], "d"))

    # Title on the left.
    draw.glow_text(img, (20, 28), "VELDARION", "sans-bold", 13, theme.TEXT, theme.ACCENT, 2.5, 0.35,
                   tracking=3.0, shadow=True)
    draw.glow_text(img, (20, 52), "MONTH CALENDAR", "sans-bold", 9, theme.TEXT_DIM, tracking=2.0)
    line = draw.mask((W, H), lambda d, k: d.rectangle([20 * k, 70 * k, 360 * k, 71 * k - 1], fill=255))
    draw.fill(img, line, theme.scale(theme.ACCENT, 0.5))
    draw.glow_text(img, (20, 84), "Weeks start on Sunday. Public holidays in red.", "sans", 9,
                   theme.TEXT_FAINT)

    # The date block on the right: a panel behind the year, the month name and the buttons.
    draw.panel(img, (482, 10, 622, 146), radius=10, top=(38, 46, 66), bottom=(18, 22, 34), seed=SEED + 2)
    draw.well(img, (494, 16, 610, 64), 6, (8, 10, 16), 2)
    draw.well(img, (494, 67, 610, 97), 5, (8, 10, 16), 1)

    # Legend under it.
    items = [(RED, "Sunday / holiday"), (CYAN, "Saturday"), (ORANGE, "Event day"), (GREEN, "Today")]
    draw.glow_text(img, (400, 190), "LEGEND", "sans-bold", 9, theme.TEXT_DIM, tracking=1.6)
    for i, (c, text) in enumerate(items):
        y = 214 + 26 * i
        sw = draw.rounded_mask((W, H), (402, y, 420, y + 14), 3)
        draw.fill(img, sw, theme.scale(c, 0.75))
        draw.glow(img, sw, theme.scale(c, 0.5), 2.0, 0.4)
        draw.glow_text(img, (430, y + 7), text, "sans", 10, theme.TEXT, anchor="lm")
    draw.glow_text(img, (400, 330), "Click the arrows to turn the page;", "sans", 9, theme.TEXT_FAINT)
    draw.glow_text(img, (400, 344), "drag anywhere else to move.", "sans", 9, theme.TEXT_FAINT)

    # The weekday header lands on an exact flat floor.
    hx, hy = HEADER_AT
    draw.well(img, (hx - 2, hy - 2, hx + HEADER_SIZE[0] + 2, hy + HEADER_SIZE[1] + 2), 5, HEADER_FLOOR, 1)
    out = np.asarray(img).copy()
    out[hy:hy + HEADER_SIZE[1], hx:hx + HEADER_SIZE[0]] = HEADER_FLOOR
    return Image.fromarray(out, "RGB")


def emblem():
    """A small calendar leaf (carried in the resources for other uses)."""
    s = (90, 90)
    img = Image.new("RGB", s, (0, 0, 0))
    page = draw.rounded_mask(s, (8, 12, 82, 84), 8)
    draw.fill(img, page, draw.gradient(s, [(0, (240, 244, 250)), (1, (180, 190, 206))], "v"))
    head = draw.combine(page, draw.mask(s, lambda d, k: d.rectangle([0, 0, 90 * k, 34 * k], fill=255)), "mul")
    draw.fill(img, head, (214, 40, 40))
    for x in (26, 64):
        draw.fill(img, draw.rounded_mask(s, (x - 3, 5, x + 3, 20), 3), (70, 78, 92))
    draw.glow_text(img, (45, 60), "21", "sans-bold", 30, (30, 34, 44), anchor="mm")
    return img, np.asarray(page) >= 128


# ---------------------------------------------------------------- icon

def _icon_image(size):
    s = (size, size)
    k = size / 48.0
    img = Image.new("RGB", s, (0, 0, 0))
    if size <= 16:
        page_box, head_h = (1, 2, 15, 15), 6
    else:
        page_box, head_h = (4 * k, 6 * k, 44 * k, 45 * k), 15 * k
    page = draw.rounded_mask(s, page_box, max(1.0, 5 * k))
    draw.fill(img, page, draw.gradient(s, [(0, (245, 248, 252)), (1, (176, 186, 204))], "v"))
    head = draw.combine(page, draw.mask(s, lambda d, kk: d.rectangle([0, 0, size * kk, (page_box[1] + head_h) * kk],
                                                                    fill=255)), "mul")
    draw.fill(img, head, draw.gradient(s, [(0, (240, 80, 70)), (1, (176, 24, 24))], "v"))
    x0, y0, x1, y1 = page_box
    gy0 = y0 + head_h + (y1 - y0 - head_h) * 0.16
    rows, cols = (3, 4) if size <= 32 else (4, 7)
    cw, chh = (x1 - x0) * 0.8 / cols, (y1 - gy0) * 0.8 / rows
    for r in range(rows):
        for c in range(cols):
            cx = x0 + (x1 - x0) * 0.1 + c * cw
            cy = gy0 + r * chh
            colour = (214, 40, 40) if c == 0 else (60, 70, 88)
            if (r, c) == (1, 2):
                colour = (20, 190, 60)
            draw.fill(img, draw.rounded_mask(s, (cx + 0.12 * cw, cy + 0.12 * chh, cx + 0.88 * cw, cy + 0.88 * chh),
                                             max(0.3, 0.8 * k)), colour)
    alpha = np.asarray(page)
    return Image.fromarray(np.dstack([np.asarray(img), alpha]).astype(np.uint8), "RGBA")


def make_icons():
    return {n: _icon_image(n) for n in (16, 32, 48, 256)}


# ---------------------------------------------------------------- preview

def compose(back, nums, months, header, buttons, year, month, today=None, alpha=110):
    """The picture the face paints for a month."""
    out = np.asarray(back).astype(np.float32)

    def put_bits(bits, colour, x, y):
        h, w = bits.shape
        region = out[y:y + h, x:x + w]
        region[bits] = colour

    for i, ch in enumerate("%04d" % year):
        d = int(ch)
        put_bits(nums[d * 40:(d + 1) * 40, 24:50], (255, 255, 255), YEAR_AT[0] + YEAR_STEP * i, YEAR_AT[1])
    put_bits(months[(month - 1) * 55:month * 55], (255, 255, 255), *MONTH_AT)
    hidx, hpal = header
    hrgb = np.array(hpal + [(0, 0, 0)] * 16, np.float32)[hidx]
    sel = hidx > 0
    out[160:200, 10:360][sel] = hrgb[sel]
    first, days = calendar.monthrange(year, month)
    col = (first + 1) % 7
    x, y = 10 + 50 * col, 210
    for day in range(1, days + 1):
        c = ORANGE if (year == 2007 and month >= 6 and day in (5, 19)) else (0, 0, 0)
        a = 128
        if today == day:
            c, a = GREEN, alpha
        cell = out[y + 2:y + 38, x + 2:x + 48]
        cell[:] = cell * (1 - a / 255) + np.array(c, np.float32) * (a / 255)
        colour = RED if col == 0 else CYAN if col == 6 else (255, 255, 255)
        bits = nums[(day % 10) * 40:(day % 10 + 1) * 40, (day // 10) * 50:(day // 10 + 1) * 50]
        put_bits(bits, colour, x, y)
        col += 1
        x += 50
        if col > 6:
            col, x, y = 0, 10, y + 40
    bidx, bpal, _ = buttons
    brgb = np.array(bpal, np.float32)[bidx]
    sel = bidx > 0
    out[98:138, 492:612][sel] = brgb[sel]
    return Image.fromarray(np.clip(out + 0.5, 0, 255).astype(np.uint8), "RGB")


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
    p = lambda name: os.path.join(out, name)  # noqa: E731

    back = background()
    writers.write_bmp(p("back.bmp"), back, 24)
    months = month_bits()
    one_bit(months, [(0, 0, 0), (255, 255, 255)], p("months.bmp"))
    one_bit(months, [(0, 0, 0), (255, 255, 255)], p("months_mask.bmp"))
    nums = number_bits()
    for name, colour in (("white", (255, 255, 255)), ("red", RED), ("cyan", CYAN)):
        one_bit(nums, [(0, 0, 0), colour], p("days_%s.bmp" % name))
    one_bit(nums, [(0, 0, 0), (255, 255, 255)], p("days_mask.bmp"))

    hidx, hpal = header_picture()
    himg = Image.fromarray(hidx, "P")
    writers.write_bmp(p("weekdays.bmp"), himg, 4, hpal)
    one_bit(hidx > 0, [(0, 0, 0), (255, 255, 255)], p("weekdays_mask.bmp"))

    bidx, bpal, binside = buttons_picture()
    writers.write_bmp(p("buttons.bmp"), Image.fromarray(bidx.astype(np.uint8), "P"), 4, bpal)
    one_bit(binside, [(0, 0, 0), (255, 255, 255)], p("buttons_mask.bmp"))

    full = np.ones((36, 46), bool)
    for name, colour in (("plain", (0, 0, 0)), ("event", ORANGE), ("today", GREEN)):
        one_bit(full, [(0, 0, 0), colour], p("cell_%s.bmp" % name))

    em, em_mask = emblem()
    writers.write_bmp(p("emblem.bmp"), em, 24)
    one_bit(em_mask, [(0, 0, 0), (255, 255, 255)], p("emblem_mask.bmp"))
    writers.write_ico(p("calendar.ico"), make_icons())

    if preview:
        os.makedirs(preview, exist_ok=True)
        a = compose(back, nums, months, (hidx, hpal), (bidx, bpal, binside), 2007, 5, today=20)
        b = compose(back, nums, months, (hidx, hpal), (bidx, bpal, binside), 2007, 6)
        sheet = Image.new("RGB", (2 * W + 18, H + 12), (90, 90, 90))
        sheet.paste(a, (6, 6))
        sheet.paste(b, (W + 12, 6))
        sheet.save(os.path.join(preview, "months.png"))
        icons = make_icons()
        isheet = Image.new("RGBA", (16 + 32 + 48 + 256 + 40, 256), (90, 90, 90, 255))
        x = 0
        for n in (16, 32, 48, 256):
            isheet.alpha_composite(icons[n], (x, 256 - n))
            x += n + 10
        isheet.save(os.path.join(preview, "icon.png"))


if __name__ == "__main__":
    main(sys.argv)
