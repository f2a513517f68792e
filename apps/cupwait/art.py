"""Art and sound recipe of cupwait, the noodle timer.

    /usr/bin/python3 apps/cupwait/art.py OUTDIR [--preview PNGDIR]

writes back.bmp (360 x 177, the timer face with its five buttons),
numberl.bmp (400 x 80, ten 40 x 80 digits), numbers.bmp (250 x 50, ten
25 x 50 digits), button.bmp (185 x 15: the lit 3, 4 and 5 minute buttons,
the start/stop button while running and while idle), em_back.bmp
(360 x 177, the alert screen), em_jpn.bmp (152 x 30, its blinking caption),
em_eng.bmp (360 x 50, its scrolling band), myicon.ico and snd_alert.wav
(0.72 s of 22050 Hz 16-bit mono that loops without a seam).  With --preview
it also writes PNGs of each resource and of the composed screens.

Every copy is opaque.  The digits always cover their cells on the timer face,
the lit button looks replace the face's own unlit buttons, and where the
captions and the band of the alert screen are not drawn the alert face shows
their unlit print and the empty track.
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from art import draw, recipe, sound, theme, writers  # noqa: E402

W, H = 360, 177
LARGE = (40, 80)
SMALL = (25, 50)
LARGE_AT = [74, 123, 167]          # minutes, seconds tens, seconds units (row 53)
SMALL_AT = [217, 244]              # hundredths (row 84)
BUTTONS = [(89, 145), (133, 145), (177, 145), (221, 145)]
BUTTON = (37, 15)
CLOSE = (334, 13, 354, 33)
CAPTION_AT = [(104, 8), (104, 139)]
CAPTION = (152, 30)
BAND_Y, BAND_H = 57, 50
GROUND = theme.FACE_DEEP
SEED = theme.SEED + 420

BUTTON_TEXT = ["3 MIN", "4 MIN", "5 MIN", "START"]
PRESET_LIT = theme.AMBER
START_LIT = theme.OK_GREEN
STOP_LIT = theme.WARN_RED
ALERT_TEXT = "ラーメン完成！"
BAND_TEXT = "YOUR NOODLES ARE READY!"
ALERT_SECONDS = 0.72


# ---------------------------------------------------------------- pieces

def digits(size):
    return draw.digit_strip(size[0], size[1], theme.DIGIT, "seg7", background=GROUND)


def button_image(text, colour, lit):
    """One 37 x 15 button: a rounded key on the face's ground, its label lit or not."""
    w, h = BUTTON
    img = Image.new("RGB", BUTTON, theme.FACE_DARK)
    s = img.size
    key = draw.rounded_mask(s, (0, 0, w, h), 4)
    if lit:
        draw.fill(img, key, draw.gradient(s, [(0, theme.mix(colour, theme.WHITE, 0.25)),
                                              (1, theme.scale(colour, 0.55))], "v"))
        draw.add_light(img, draw.rounded_mask(s, (2, 1, w - 2, 6), 3), theme.WHITE, 0.25)
        draw.glow_text(img, (w / 2, h / 2 + 0.5), text, "sans-condensed-bold", 8.5, theme.mix(
            colour, (20, 10, 0), 0.85), anchor="mm")
    else:
        draw.fill(img, key, draw.gradient(s, [(0, (58, 66, 80)), (1, (26, 30, 38))], "v"))
        draw.add_light(img, draw.rounded_mask(s, (2, 1, w - 2, 5), 3), theme.WHITE, 0.06)
        draw.glow_text(img, (w / 2, h / 2 + 0.5), text, "sans-condensed-bold", 8.5,
                       theme.mix(theme.TEXT_DIM, colour, 0.2), anchor="mm")
    rim = draw.combine(key, draw.rounded_mask(s, (1, 1, w - 1, h - 1), 3), "sub")
    draw.darken(img, rim, 0.6)
    return img


def cup(img, x, y, scale=1.0, steam=True):
    """A lidded noodle cup with steam, its top-left near (x, y)."""
    s = img.size
    k = scale
    top, bottom = y + 22 * k, y + 78 * k
    body = draw.polygon_mask(s, [(x + 2 * k, top), (x + 50 * k, top), (x + 44 * k, bottom), (x + 8 * k, bottom)])
    draw.glow(img, body, theme.scale(theme.WARN_RED, 0.35), 4, 0.6)
    draw.fill(img, body, draw.gradient(s, [(0, (236, 232, 224)), (1, (170, 164, 156))], "h"))
    band = draw.polygon_mask(s, [(x + 4 * k, top + 14 * k), (x + 48 * k, top + 14 * k),
                                 (x + 46 * k, top + 32 * k), (x + 6 * k, top + 32 * k)])
    draw.fill(img, band, draw.gradient(s, [(0, (232, 52, 40)), (1, (150, 20, 18))], "v"))
    draw.glow_text(img, (x + 26 * k, top + 23 * k), "麺", "cjk", 13 * k, (255, 236, 200), anchor="mm")
    lid = draw.rounded_mask(s, (x - 1 * k, top - 5 * k, x + 53 * k, top + 2 * k), 2 * k)
    draw.fill(img, lid, draw.gradient(s, [(0, (255, 214, 110)), (1, (190, 130, 40))], "v"))
    tab = draw.polygon_mask(s, [(x + 44 * k, top - 5 * k), (x + 56 * k, top - 12 * k), (x + 58 * k, top - 8 * k),
                                (x + 50 * k, top - 3 * k)])
    draw.fill(img, tab, (220, 170, 70))
    if steam:
        def wisps(d, kk):
            for i, dx in enumerate((12, 26, 40)):
                pts = []
                for t in np.linspace(0, 1, 24):
                    px = x + dx * k + 4 * k * np.sin(t * 2 * np.pi * 1.2 + i)
                    py = top - 8 * k - t * 22 * k
                    pts.append((px * kk, py * kk))
                d.line(pts, fill=255, width=int(2.2 * k * kk), joint="curve")
        m = draw.blur(draw.mask(s, wisps), 0.8)
        draw.add_light(img, m, (200, 210, 225), 0.45)


def close_button(img, dim=False):
    s = img.size
    x0, y0, x1, y1 = CLOSE
    draw.well(img, (x0 - 1, y0 - 1, x1 + 1, y1 + 1), 11, theme.FACE_DEEP, 1)
    disc = draw.ellipse_mask(s, (x0 + 1, y0 + 1, x1 - 1, y1 - 1))
    colour = (70, 60, 62) if dim else theme.WARN_RED
    draw.fill(img, disc, draw.radial(s, (x0 + 7, y0 + 6), 14, theme.mix(colour, theme.WHITE, 0.35),
                                     theme.scale(colour, 0.55)))
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2

    def cross(d, k):
        for a, b in (((-4, -4), (4, 4)), ((-4, 4), (4, -4))):
            d.line([((cx + a[0]) * k, (cy + a[1]) * k), ((cx + b[0]) * k, (cy + b[1]) * k)], fill=255,
                   width=int(2.2 * k))
    draw.fill(img, draw.mask(s, cross), (120, 110, 110) if dim else (255, 240, 236))


def frame(img, top, bottom, rim=theme.BEVEL_LIGHT):
    """The body: a vertical gradient inside a bevelled rim."""
    s = img.size
    img.paste(draw.gradient(s, [(0, top), (1, bottom)], "v"))
    draw.texture(img, SEED + 1, 3.0, cell=5)
    full = draw.rounded_mask(s, (0, 0, W, H), 0)
    inner = draw.rounded_mask(s, (3, 3, W - 3, H - 3), 6)
    draw.fill(img, draw.combine(full, inner, "sub"),
              draw.gradient(s, [(0, rim), (0.5, theme.FACE_RIM), (1, (6, 7, 10))], "d"))


# ---------------------------------------------------------------- resources

def make_back():
    img = Image.new("RGB", (W, H))
    frame(img, theme.FACE, theme.FACE_DARK)
    s = img.size
    draw.glow_text(img, (14, 22), "NOODLES TIMER", "sans-bold", 15, theme.TEXT, theme.ACCENT, 3.0, 0.35,
                   anchor="lm", tracking=1.5, shadow=True)
    draw.glow_text(img, (200, 22), "VELDARION", "sans-bold", 7, theme.TEXT_FAINT, anchor="lm", tracking=1.6)
    close_button(img)

    # The readout: one well, the digit cells inside, a colon and a point, the unit labels.
    draw.well(img, (68, 40, 276, 139), 7, GROUND, 2)
    for x in LARGE_AT:
        img.paste(Image.new("RGB", LARGE, GROUND), (x, 53))
    for x in SMALL_AT:
        img.paste(Image.new("RGB", SMALL, GROUND), (x, 84))
    colon = draw.combine(draw.ellipse_mask(s, (115.5, 74, 121.5, 80)), draw.ellipse_mask(s, (114.5, 104, 120.5, 110)), "add")
    point = draw.ellipse_mask(s, (209, 126, 215, 132))
    for m in (colon, point):
        draw.glow(img, m, theme.DIGIT_GLOW, 2, 0.8)
        draw.fill(img, m, theme.DIGIT)
    for text, x in (("MIN", 94), ("SEC", 165), ("1/100", 243)):
        draw.glow_text(img, (x, 47), text, "sans-bold", 6.5, theme.TEXT_DIM, anchor="mm", tracking=1.0)

    cup(img, 10, 44)
    # Right of the readout: the three steps.
    for i, text in enumerate(("1  CHOOSE", "2  START", "3  WAIT")):
        draw.glow_text(img, (286, 62 + i * 24), text, "sans-bold", 7, theme.TEXT_DIM, anchor="lm", tracking=0.8)
    # The button row: a shallow tray and the keys in their unlit looks.
    draw.well(img, (84, 142, 263, 163), 5, theme.FACE_DEEP, 1)
    for (x, y), text in zip(BUTTONS, BUTTON_TEXT):
        colour = START_LIT if text == "START" else PRESET_LIT
        img.paste(button_image(text, colour, False), (x, y))
    draw.glow_text(img, (272, 153), "COOK TIME", "sans-bold", 6.5, theme.TEXT_FAINT, anchor="lm", tracking=1.0)
    return img


def make_button():
    img = Image.new("RGB", (185, 15))
    for i, text in enumerate(BUTTON_TEXT[:3]):
        img.paste(button_image(text, PRESET_LIT, True), (37 * i, 0))
    img.paste(button_image("STOP", STOP_LIT, True), (111, 0))
    img.paste(button_image("START", START_LIT, True), (148, 0))
    return img


def alert_face():
    img = Image.new("RGB", (W, H))
    frame(img, (70, 14, 12), (28, 4, 6), rim=(230, 120, 100))
    s = img.size
    # Hazard stripes along the band's track, the track itself dark.
    def stripes(d, k):
        for x in range(-40, W + 40, 18):
            for y0, y1 in ((BAND_Y - 9, BAND_Y - 2), (BAND_Y + BAND_H + 2, BAND_Y + BAND_H + 9)):
                d.polygon([((x) * k, y1 * k), ((x + 7) * k, y0 * k), ((x + 16) * k, y0 * k), ((x + 9) * k, y1 * k)],
                          fill=255)
    m = draw.combine(draw.mask(s, stripes), draw.rounded_mask(s, (4, 0, W - 4, H), 0), "mul")
    draw.fill(img, m, (230, 170, 30))
    return img


def make_em_back():
    img = alert_face()
    img.paste(band_ground(), (0, BAND_Y))
    for x, y in CAPTION_AT:
        img.paste(caption(False), (x, y))
    cup(img, 22, 6, 0.62, steam=True)
    cup(img, 280, 6, 0.62, steam=True)
    cup(img, 22, 119, 0.62, steam=True)
    cup(img, 280, 119, 0.62, steam=True)
    close_button(img, dim=True)
    return img


def caption(lit):
    img = Image.new("RGB", CAPTION, (24, 4, 6))
    s = img.size
    plate = draw.rounded_mask(s, (0, 0, CAPTION[0], CAPTION[1]), 6)
    if lit:
        draw.fill(img, plate, draw.gradient(s, [(0, (255, 226, 96)), (1, (236, 150, 20))], "v"))
        draw.glow_text(img, (CAPTION[0] / 2, CAPTION[1] / 2 + 1), ALERT_TEXT, "cjk", 19, (120, 14, 8),
                       anchor="mm", tracking=0.5)
    else:
        draw.fill(img, plate, draw.gradient(s, [(0, (92, 30, 20)), (1, (60, 14, 12))], "v"))
        draw.glow_text(img, (CAPTION[0] / 2, CAPTION[1] / 2 + 1), ALERT_TEXT, "cjk", 19, (112, 44, 34),
                       anchor="mm", tracking=0.5)
    draw.darken(img, draw.combine(plate, draw.rounded_mask(s, (1, 1, CAPTION[0] - 1, CAPTION[1] - 1), 5), "sub"), 0.5)
    return img


def band_ground():
    """The band's track: a vertical profile only, so the band's own ground joins it seamlessly."""
    return draw.gradient((W, BAND_H), [(0, (40, 6, 6)), (0.1, (14, 2, 3)), (0.9, (14, 2, 3)), (1, (40, 6, 6))], "v")


def make_em_eng():
    img = band_ground()
    size = 10
    while draw.text_width(BAND_TEXT, "sans-condensed-bold", size + 0.5, 1.0) < W - 84:
        size += 0.5
    draw.glow_text(img, (W / 2, BAND_H / 2), BAND_TEXT, "sans-condensed-bold", size, (255, 230, 130),
                   (255, 110, 20), radius=3, strength=0.9, anchor="mm", tracking=1.0, shadow=True)
    # Chevrons at both ends point the way it moves.
    def chevrons(d, k):
        for x0 in (8, W - 32):
            for j in range(2):
                x = x0 + j * 11
                d.polygon([((x + 8) * k, 15 * k), ((x + 12) * k, 15 * k), ((x + 4) * k, 25 * k),
                           ((x + 12) * k, 35 * k), ((x + 8) * k, 35 * k), ((x) * k, 25 * k)], fill=255)
    draw.fill(img, draw.mask(img.size, chevrons), (255, 160, 40))
    return img


def alert_sound():
    """A kitchen timer's double chirp, twice, looping seamlessly: every partial fits the loop a whole
    number of times and the envelope is a function of the loop phase, quiet at both ends."""
    n = sound.samples(ALERT_SECONDS)
    u = sound.loop_phase(n)
    t = np.arange(n) / sound.RATE
    tone = np.zeros(n)
    for ratio, gain in ((1, 1.0), (2, 0.22), (3, 0.08)):
        f = sound.loop_freq(1568 * ratio, n)
        tone += gain * np.sin(2 * np.pi * f * t)
    env = np.zeros(n)
    for start in (0.02, 0.14, 0.52, 0.64):   # in loop phase; the gap after the second pair is the rest
        f = (u - start) / 0.09
        inside = (f >= 0) & (f < 1)
        env[inside] += np.minimum(1, f[inside] / 0.08) * np.clip((1 - f[inside]) / 0.3, 0, 1) ** 1.5
    return sound.normalize(tone * env, -4.0)


def _icon_image(size):
    s = (size, size)
    img = Image.new("RGB", s, (0, 0, 0))
    k = size / 88.0 if size >= 32 else size / 70.0
    cup(img, (size - 58 * k) / 2 + 1 * k, 8 * k if size >= 32 else -18 * k, k, steam=size >= 32)
    arr = np.asarray(img)
    alpha = (arr.max(axis=2) > 12).astype(np.uint8) * 255
    return Image.fromarray(np.dstack([arr, alpha]).astype(np.uint8), "RGBA")


def make_icons():
    return {n: _icon_image(n) for n in (16, 32, 48, 256)}


# ---------------------------------------------------------------- composing (previews)

def compose(res, state="idle", preset=0, minutes=0, seconds=0, hundredths=0, blink=0, ticker_x=360):
    if state == "alert":
        out = np.asarray(res["em_back"]).copy()
        if blink % 32 < 16:
            for x, y in CAPTION_AT:
                out[y:y + 30, x:x + 152] = np.asarray(res["em_jpn"])
        band = np.asarray(res["em_eng"])
        if ticker_x >= 0 and W - ticker_x > 0:
            out[BAND_Y:BAND_Y + BAND_H, ticker_x:] = band[:, :W - ticker_x]
        elif ticker_x < 0 and W + ticker_x > 0:
            out[BAND_Y:BAND_Y + BAND_H, :W + ticker_x] = band[:, -ticker_x:]
        return Image.fromarray(out, "RGB")
    out = np.asarray(res["back"]).copy()
    large, small, button = (np.asarray(res[k]) for k in ("numberl", "numbers", "button"))
    for x, d in zip(LARGE_AT, (minutes % 10, seconds // 10, seconds % 10)):
        out[53:133, x:x + 40] = large[:, d * 40:(d + 1) * 40]
    for x, d in zip(SMALL_AT, (hundredths // 10, hundredths % 10)):
        out[84:134, x:x + 25] = small[:, d * 25:(d + 1) * 25]
    out[145:160, 89 + 44 * preset:126 + 44 * preset] = button[:, 37 * preset:37 * preset + 37]
    if state == "running":
        out[145:160, 221:258] = button[:, 111:148]
    elif blink % 32 < 16:
        out[145:160, 221:258] = button[:, 148:185]
    return Image.fromarray(out, "RGB")


def build():
    return {
        "back": make_back(), "numberl": digits(LARGE), "numbers": digits(SMALL), "button": make_button(),
        "em_back": make_em_back(), "em_jpn": caption(True), "em_eng": make_em_eng(),
    }


def main(argv):
    out, preview = recipe.args(argv)
    res = build()
    for name, img in res.items():
        writers.write_bmp(os.path.join(out, name + ".bmp"), img, 24)
    icons = make_icons()
    writers.write_ico(os.path.join(out, "myicon.ico"), icons)
    writers.write_wav(os.path.join(out, "snd_alert.wav"), alert_sound(), sound.RATE)
    if preview:
        for name, img in res.items():
            img.save(os.path.join(preview, name + ".png"))
        screens = [compose(res, "idle", 1), compose(res, "running", 1, 3, 59, 96),
                   compose(res, "alert", ticker_x=100), compose(res, "alert", blink=20, ticker_x=-150)]
        sheet = Image.new("RGB", (2 * W + 6, 2 * H + 6), (90, 90, 90))
        for i, im in enumerate(screens):
            sheet.paste(im, ((i % 2) * (W + 6), (i // 2) * (H + 6)))
        sheet.save(os.path.join(preview, "screens.png"))
        draw.icon_sheet(icons).save(os.path.join(preview, "icon.png"))


if __name__ == "__main__":
    main(sys.argv)
