"""The suite's one theme: colours, fonts and panel style, defined once.

Every program's art recipe takes its colours and fonts from here, so the
fourteen programs read as one family: dark instrument faces with soft bevels
and luminous, legible digits.  Colours are (r, g, b) tuples.
"""

import os

from PIL import ImageFont

# ---------------------------------------------------------------- colours

# Instrument face: a blue-black, darker towards the edges.
FACE_DEEP = (9, 11, 15)        # wells behind digits, ticker grounds
FACE_DARK = (17, 21, 28)       # main face, lower end of its gradient
FACE = (30, 36, 46)            # main face, upper end of its gradient
FACE_RIM = (52, 60, 74)        # outer frame

BEVEL_LIGHT = (150, 166, 188)  # lit upper-left edge of a raised panel
BEVEL_SHADOW = (0, 0, 0)       # shadowed lower-right edge

# Luminous readouts.
DIGIT = (120, 232, 255)        # lit segment / digit
DIGIT_CORE = (225, 250, 255)   # the hot centre of a lit segment
DIGIT_GLOW = (30, 150, 220)    # halo around lit digits
DIGIT_GHOST = (14, 22, 26)     # unlit segments printed on a face (stays near black)

# Text.
TEXT = (214, 224, 236)
TEXT_DIM = (118, 130, 148)
TEXT_FAINT = (66, 76, 92)

# Accents and states.
ACCENT = (82, 170, 255)        # the suite's blue
ACCENT_WARM = (255, 150, 70)
OK_GREEN = (70, 225, 120)
TEAL = (40, 205, 185)
AMBER = (255, 180, 40)
WARN_RED = (240, 45, 40)
WARN_RED_DARK = (92, 10, 12)

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)

# Panel style: corner radius and bevel width in pixels at 1x.
PANEL_RADIUS = 9
PANEL_BEVEL = 2

# Supersampling factor for anti-aliased shapes.
SUPERSAMPLE = 4

# Base seed of every procedural texture; recipes add their own offset.
SEED = 20001

# ---------------------------------------------------------------- palette

def palette_256():
    """The suite's fixed 256-colour palette: a 6x6x6 colour cube, then 40 greys.

    For resources that want one shared table rather than an adaptive one
    (the writers' own 8-bit default is adaptive, see art/writers.py).
    """
    levels = [0, 51, 102, 153, 204, 255]
    cube = [(r, g, b) for r in levels for g in levels for b in levels]
    greys = [(v, v, v) for v in (round(6 + i * 243 / 39) for i in range(40))]
    return cube + greys


# ---------------------------------------------------------------- fonts

DEJAVU_DIR = "/usr/share/fonts/truetype/dejavu"
WQY_DIR = "/usr/share/fonts/truetype/wqy"

FONTS = {
    "sans": os.path.join(DEJAVU_DIR, "DejaVuSans.ttf"),
    "sans-bold": os.path.join(DEJAVU_DIR, "DejaVuSans-Bold.ttf"),
    "sans-condensed-bold": os.path.join(DEJAVU_DIR, "DejaVuSansCondensed-Bold.ttf"),
    "mono": os.path.join(DEJAVU_DIR, "DejaVuSansMono.ttf"),
    "mono-bold": os.path.join(DEJAVU_DIR, "DejaVuSansMono-Bold.ttf"),
    # Chinese and Japanese captions (年 月 日, kana) and Latin beside them.
    "cjk": os.path.join(WQY_DIR, "wqy-zenhei.ttc"),
}

_font_cache = {}


def font(name, size):
    """A FreeType font of the theme by name ("sans", "sans-bold", "mono", "cjk", ...)."""
    size = int(round(size))
    key = (name, size)
    if key not in _font_cache:
        path = FONTS[name]
        if not os.path.exists(path):
            raise FileNotFoundError("theme font %r missing: %s (install fonts-dejavu-core "
                                    "and fonts-wqy-zenhei)" % (name, path))
        _font_cache[key] = ImageFont.truetype(path, size, index=0)
    return _font_cache[key]


def mix(a, b, t):
    """Colour between a (t = 0) and b (t = 1)."""
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def scale(c, k):
    """A colour times k, clamped."""
    return tuple(max(0, min(255, int(round(x * k)))) for x in c)
