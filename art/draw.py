"""Drawing helpers shared by every program's art recipe.

Shapes are drawn as masks at ``theme.SUPERSAMPLE`` times their size and
brought down with LANCZOS, so every edge is anti-aliased; colour goes in
through those masks (flat, gradient or texture), light is added on top
(glows, highlights).  Pictures are PIL "RGB" images edited in place; masks
are PIL "L" images of the picture's size.  Nothing reads the clock: textures
take explicit seeds.

Main entry points:

    mask(size, paint)                    anti-aliased mask from a paint function
    rounded_mask / polygon_mask / ellipse_mask / text_mask
    fill(img, mask, colour_or_image)     colour through a mask
    add_light(img, mask, colour, k)      additive light through a mask
    glow(img, mask, colour, radius, k)   soft halo around a mask
    gradient(size, stops, direction)     linear gradient picture
    noise(size, seed, cell, octaves)     value noise in 0..1 (float array)
    texture(img, seed, amount)           faint grain over a picture
    panel(img, box, ...)                 raised bevelled rounded panel
    well(img, box, ...)                  recessed rounded well
    glow_text(img, xy, text, ...)        text with a halo
    digit_strip(cell_w, cell_h, colour, style)   ten luminous digits on black
    seg7_ghosts(img, x, y, cell_w, cell_h, n)    unlit segments on a face
"""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

try:
    from . import theme
except ImportError:  # art/ itself on sys.path
    import theme

K = theme.SUPERSAMPLE


# ---------------------------------------------------------------- masks

def mask(size, paint, k=K):
    """Anti-aliased mask: ``paint(draw, k)`` draws in white at k times ``size``."""
    w, h = size
    big = Image.new("L", (w * k, h * k), 0)
    paint(ImageDraw.Draw(big), k)
    return big.resize((w, h), Image.LANCZOS)


def _sc(seq, k):
    return [v * k for v in seq]


def rounded_mask(size, box, radius, k=K):
    """Rounded rectangle covering box (x0, y0, x1, y1), edges at pixel boundaries."""
    x0, y0, x1, y1 = box
    return mask(size, lambda d, k: d.rounded_rectangle(
        [x0 * k, y0 * k, x1 * k - 1, y1 * k - 1], radius=max(0, radius * k), fill=255), k)


def ellipse_mask(size, box, k=K):
    x0, y0, x1, y1 = box
    return mask(size, lambda d, k: d.ellipse([x0 * k, y0 * k, x1 * k - 1, y1 * k - 1],
                                             fill=255), k)


def polygon_mask(size, points, k=K):
    """Filled polygon; points in picture pixels (floats allowed)."""
    return mask(size, lambda d, k: d.polygon([(x * k, y * k) for x, y in points], fill=255), k)


def text_mask(size, xy, text, font_name="sans-bold", font_size=12, anchor="la",
              tracking=0.0, k=K):
    """Text as a mask; ``tracking`` adds that many pixels between letters."""
    f = theme.font(font_name, font_size * k)

    def paint(d, k):
        if not tracking:
            d.text((xy[0] * k, xy[1] * k), text, font=f, fill=255, anchor=anchor)
            return
        widths = [f.getlength(c) for c in text]
        total = sum(widths) + tracking * k * (len(text) - 1)
        x = xy[0] * k
        h_anchor, v_anchor = anchor[0], anchor[1]
        if h_anchor == "m":
            x -= total / 2
        elif h_anchor == "r":
            x -= total
        for c, cw in zip(text, widths):
            d.text((x, xy[1] * k), c, font=f, fill=255, anchor="l" + v_anchor)
            x += cw + tracking * k

    return mask(size, paint, k)


def text_width(text, font_name, font_size, tracking=0.0):
    """Advance width of text in pixels at 1x."""
    f = theme.font(font_name, font_size * K)
    return (sum(f.getlength(c) for c in text) + tracking * K * (len(text) - 1)) / K


def combine(a, b, op="sub"):
    """Mask arithmetic: "sub" (a without b), "add" (union), "mul" (intersection)."""
    x = np.asarray(a, dtype=np.float32)
    y = np.asarray(b, dtype=np.float32)
    if op == "sub":
        r = x * (1 - y / 255)
    elif op == "add":
        r = np.maximum(x, y)
    else:
        r = x * y / 255
    return Image.fromarray(np.clip(r + 0.5, 0, 255).astype(np.uint8), "L")


def scale_mask(m, k):
    a = np.asarray(m, dtype=np.float32) * k
    return Image.fromarray(np.clip(a + 0.5, 0, 255).astype(np.uint8), "L")


# ---------------------------------------------------------------- colour in

def _arr(img):
    return np.asarray(img, dtype=np.float32)


def _put(img, a):
    img.paste(Image.fromarray(np.clip(a + 0.5, 0, 255).astype(np.uint8), "RGB"))
    return img


def fill(img, m, source, opacity=1.0):
    """Paint ``source`` (colour tuple or RGB picture of img's size) through mask m."""
    src = np.broadcast_to(np.asarray(source, dtype=np.float32), _arr(img).shape) \
        if isinstance(source, tuple) else _arr(source)
    a = _arr(m)[:, :, None] / 255 * opacity
    return _put(img, _arr(img) * (1 - a) + src * a)


def add_light(img, m, colour, strength=1.0):
    """Add light of ``colour`` through mask m (additive, clamps at white)."""
    a = _arr(m)[:, :, None] / 255 * strength
    return _put(img, _arr(img) + np.asarray(colour, dtype=np.float32) * a)


def darken(img, m, strength=1.0):
    """Multiply towards black through mask m."""
    a = _arr(m)[:, :, None] / 255 * strength
    return _put(img, _arr(img) * (1 - a))


def blur(m, radius):
    return m.filter(ImageFilter.GaussianBlur(radius))


def glow(img, m, colour, radius=3.0, strength=1.0):
    """A soft halo: the mask blurred by ``radius``, added as light."""
    return add_light(img, blur(m, radius), colour, strength)


def gradient(size, stops, direction="v"):
    """Linear gradient picture. stops: [(t, colour), ...] with t in 0..1.

    direction "v" runs top to bottom, "h" left to right, "d" top-left to
    bottom-right.
    """
    w, h = size
    if direction == "v":
        t = np.repeat(np.linspace(0, 1, h)[:, None], w, axis=1)
    elif direction == "h":
        t = np.repeat(np.linspace(0, 1, w)[None, :], h, axis=0)
    else:
        yy, xx = np.mgrid[0:h, 0:w]
        t = (xx / max(w - 1, 1) + yy / max(h - 1, 1)) / 2
    ts = np.array([s[0] for s in stops], dtype=np.float64)
    cs = np.array([s[1] for s in stops], dtype=np.float64)
    out = np.stack([np.interp(t, ts, cs[:, c]) for c in range(3)], axis=2)
    return Image.fromarray(np.clip(out + 0.5, 0, 255).astype(np.uint8), "RGB")


def radial(size, centre, radius, inner, outer):
    """Radial gradient picture from ``inner`` at centre to ``outer`` at radius."""
    w, h = size
    yy, xx = np.mgrid[0:h, 0:w]
    t = np.clip(np.hypot(xx - centre[0], yy - centre[1]) / radius, 0, 1)[:, :, None]
    a = np.asarray(inner, np.float64) * (1 - t) + np.asarray(outer, np.float64) * t
    return Image.fromarray(np.clip(a + 0.5, 0, 255).astype(np.uint8), "RGB")


def noise(size, seed, cell=8, octaves=3):
    """Smooth value noise in 0..1 as a float array (h, w); fixed by ``seed``."""
    w, h = size
    rng = np.random.default_rng(seed)
    total = np.zeros((h, w))
    amp, norm = 1.0, 0.0
    for o in range(octaves):
        c = max(1, cell >> o)
        gw, gh = w // c + 2, h // c + 2
        grid = rng.random((gh, gw))
        yy, xx = np.mgrid[0:h, 0:w] / c
        x0, y0 = xx.astype(int), yy.astype(int)
        fx, fy = xx - x0, yy - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        top = grid[y0, x0] * (1 - fx) + grid[y0, x0 + 1] * fx
        bot = grid[y0 + 1, x0] * (1 - fx) + grid[y0 + 1, x0 + 1] * fx
        total += amp * (top * (1 - fy) + bot * fy)
        norm += amp
        amp *= 0.5
    return total / norm


def texture(img, seed, amount=6.0, cell=6, m=None):
    """Faint grain: brightness +- ``amount`` levels from value noise (through mask m)."""
    n = (noise(img.size, seed, cell) - 0.5) * 2 * amount
    if m is not None:
        n = n * _arr(m) / 255
    return _put(img, _arr(img) + n[:, :, None])


# ---------------------------------------------------------------- panels

def panel(img, box, radius=theme.PANEL_RADIUS, top=theme.FACE, bottom=theme.FACE_DARK,
          bevel=theme.PANEL_BEVEL, light=theme.BEVEL_LIGHT, shadow=theme.BEVEL_SHADOW,
          drop=True, seed=None):
    """A raised rounded panel: drop shadow, bevel lit from the upper left, gradient face."""
    size = img.size
    x0, y0, x1, y1 = box
    outer = rounded_mask(size, box, radius)
    if drop:
        sh = blur(rounded_mask(size, (x0 + 1, y0 + 2, x1 + 1, y1 + 2), radius), 2)
        darken(img, sh, 0.6)
    inner_box = (x0 + bevel, y0 + bevel, x1 - bevel, y1 - bevel)
    inner = rounded_mask(size, inner_box, max(0, radius - bevel))
    ring = combine(outer, inner, "sub")
    rim = gradient(size, [(0, light), (0.5, theme.mix(light, shadow, 0.55)), (1, shadow)], "d")
    fill(img, ring, rim)
    face = Image.new("RGB", size, bottom)
    face.paste(gradient((size[0], max(1, y1 - y0)), [(0, top), (1, bottom)], "v"), (0, y0))
    fill(img, inner, face)
    if seed is not None:
        texture(img, seed, 3.0, m=inner)
    # A hairline of light just inside the top edge.
    hl = combine(inner, rounded_mask(size, (inner_box[0], inner_box[1] + 1, inner_box[2],
                                            inner_box[3]), max(0, radius - bevel)), "sub")
    add_light(img, hl, light, 0.18)
    return img


def well(img, box, radius=6, colour=theme.FACE_DEEP, depth=2, rim_light=theme.FACE_RIM):
    """A recessed rounded well: dark floor, shadow under its upper edge, light lower lip."""
    size = img.size
    x0, y0, x1, y1 = box
    outer = rounded_mask(size, box, radius)
    # Light lower-right lip, shadowed upper-left lip.
    lip = rounded_mask(size, (x0 - 1, y0 - 1, x1 + 1, y1 + 1), radius + 1)
    ring = combine(lip, outer, "sub")
    rim = gradient(size, [(0, (0, 0, 0)), (0.55, theme.scale(rim_light, 0.7)), (1, rim_light)], "d")
    fill(img, ring, rim)
    fill(img, outer, colour)
    # Inner shadow: the floor darkened under the top and left edges.
    shifted = rounded_mask(size, (x0 + depth, y0 + depth, x1 + depth, y1 + depth * 2), radius)
    inner_shadow = combine(outer, blur(shifted, depth), "sub")
    darken(img, inner_shadow, 0.85)
    return img


# ---------------------------------------------------------------- text

def glow_text(img, xy, text, font_name="sans-bold", font_size=12, colour=theme.TEXT,
              glow_colour=None, radius=2.5, strength=0.9, anchor="la", tracking=0.0,
              shadow=False):
    """Text with an optional halo (and optional 1-px drop shadow); returns its mask."""
    m = text_mask(img.size, xy, text, font_name, font_size, anchor, tracking)
    if shadow:
        sm = text_mask(img.size, (xy[0] + 1, xy[1] + 1), text, font_name, font_size,
                       anchor, tracking)
        darken(img, blur(sm, 0.6), 0.8)
    if glow_colour is not None:
        glow(img, m, glow_colour, radius, strength)
    fill(img, m, colour)
    return m


# ---------------------------------------------------------------- digits

SEGMENTS = {
    0: "abcdef", 1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc",
    5: "afgcd", 6: "afgedc", 7: "abc", 8: "abcdefg", 9: "abcdfg",
}


def seg7_geometry(cell_w, cell_h):
    """Default segment geometry for a cell: margins, thickness, slant, gap."""
    t = max(2.0, min(cell_w, cell_h) * 0.17)
    return {"mx": max(2.0, cell_w * 0.16), "my": max(1.5, cell_h * 0.08),
            "t": t, "slant": 0.09, "gap": max(0.35, t * 0.16)}


def seg7_polygons(digit, x, y, cell_w, cell_h, geo=None, segments=None):
    """Polygons (picture pixels) of the lit segments of ``digit`` in a cell at (x, y)."""
    g = dict(seg7_geometry(cell_w, cell_h), **(geo or {}))
    t, gap, sl = g["t"], g["gap"], g["slant"]
    # Leave room for the slant so the sheared digit stays inside its margins.
    lean = sl * (cell_h - 2 * g["my"]) / 2
    x0, x1 = x + g["mx"] + lean, x + cell_w - g["mx"] - lean
    y0, y1 = y + g["my"], y + cell_h - g["my"]
    ym = (y0 + y1) / 2
    h2 = t / 2

    def hseg(yc):
        xa, xb = x0 + h2 + gap, x1 - h2 - gap
        return [(xa, yc), (xa + h2, yc - h2), (xb - h2, yc - h2), (xb, yc),
                (xb - h2, yc + h2), (xa + h2, yc + h2)]

    def vseg(xc, ya, yb):
        return [(xc, ya), (xc + h2, ya + h2), (xc + h2, yb - h2), (xc, yb),
                (xc - h2, yb - h2), (xc - h2, ya + h2)]

    shapes = {
        "a": hseg(y0 + h2), "g": hseg(ym), "d": hseg(y1 - h2),
        "f": vseg(x0 + h2, y0 + h2 + gap, ym - gap),
        "b": vseg(x1 - h2, y0 + h2 + gap, ym - gap),
        "e": vseg(x0 + h2, ym + gap, y1 - h2 - gap),
        "c": vseg(x1 - h2, ym + gap, y1 - h2 - gap),
    }
    lit = SEGMENTS[digit] if segments is None else segments
    return [[(px + sl * (ym - py), py) for px, py in shapes[s]] for s in lit]


def _polys_mask(size, polys):
    def paint(d, k):
        for p in polys:
            d.polygon([(px * k, py * k) for px, py in p], fill=255)
    return mask(size, paint)


def _font_digit_mask(size, digit, font_name, margin_y):
    w, h = size
    target = h - 2 * margin_y
    # Font size whose digit "8" is target pixels tall.
    probe = theme.font(font_name, 100 * K)
    bb = probe.getbbox("8")
    fs = max(4, int(round(100 * target / ((bb[3] - bb[1]) / K))))
    return text_mask(size, (w / 2, h / 2), str(digit), font_name, fs, anchor="mm")


def digit_mask(digit, cell_w, cell_h, style="seg7", geo=None, font_name="sans-bold"):
    """Mask of one digit in a cell of its own size."""
    if style == "seg7":
        return _polys_mask((cell_w, cell_h), seg7_polygons(digit, 0, 0, cell_w, cell_h, geo))
    return _font_digit_mask((cell_w, cell_h), digit, font_name, max(1, round(cell_h * 0.12)))


def digit_strip(cell_w, cell_h, colour=theme.DIGIT, style="seg7", glow_colour=theme.DIGIT_GLOW,
                core=theme.DIGIT_CORE, geo=None, font_name="sans-bold", glow_radius=None,
                background=(0, 0, 0)):
    """Ten luminous digits 0..9 left to right, each in its own cell of cell_w x cell_h.

    style "seg7" (slanted seven-segment) or "font" (``font_name`` glyphs).
    Light stays inside its cell and fades out before the cell's outer columns
    and rows, which stay background, so cells copied side by side never bleed.
    """
    strip = Image.new("RGB", (10 * cell_w, cell_h), background)
    r = glow_radius if glow_radius is not None else max(1.0, min(cell_w, cell_h) / 12)
    # Fade-out window: 0 on the outermost pixel ring, 1 from the third pixel in.
    wx = np.clip((np.minimum(np.arange(cell_w), cell_w - 1 - np.arange(cell_w))) / 2.0, 0, 1)
    wy = np.clip((np.minimum(np.arange(cell_h), cell_h - 1 - np.arange(cell_h))) / 2.0, 0, 1)
    window = np.outer(wy, wx)[:, :, None]
    for d in range(10):
        m = digit_mask(d, cell_w, cell_h, style, geo, font_name)
        cell = Image.new("RGB", (cell_w, cell_h), background)
        if glow_colour is not None:
            glow(cell, m, glow_colour, r, 0.9)
        fill(cell, m, colour)
        if core is not None:
            # A hotter centre line: the mask eroded a little.
            inner = m.filter(ImageFilter.MinFilter(3))
            add_light(cell, blur(inner, 0.5), theme.mix(colour, core, 0.5), 0.35)
        bg = np.asarray(background, np.float32)
        a = (_arr(cell) - bg) * window + bg
        strip.paste(Image.fromarray(np.clip(a + 0.5, 0, 255).astype(np.uint8), "RGB"),
                    (d * cell_w, 0))
    return strip


def seg7_ghosts(img, x, y, cell_w, cell_h, n, colour=theme.DIGIT_GHOST, geo=None):
    """Print the unlit segments ("8") of n cells starting at (x, y) onto a face."""
    polys = []
    for i in range(n):
        polys += seg7_polygons(8, x + i * cell_w, y, cell_w, cell_h, geo)
    return fill(img, _polys_mask(img.size, polys), colour)


# ---------------------------------------------------------------- previews

def icon_sheet(icons, ground=(60, 70, 80, 255)):
    """The sizes of an icon ({size: RGBA picture}) side by side on one sheet, bottoms aligned."""
    sizes = sorted(icons)
    sheet = Image.new("RGBA", (sum(sizes) + 10 * (len(sizes) + 1), max(sizes)), ground)
    x = 10
    for n in sizes:
        sheet.alpha_composite(icons[n], (x, max(sizes) - n))
        x += n + 10
    return sheet
