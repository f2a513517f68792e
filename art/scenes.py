"""Procedural pictures for the photo frame and the screen saver.

    picture(width, height, seed)  -> PIL "RGB" image

The seed picks one of the kinds below (seed % len(KINDS)) and every choice
inside it (palette, time of day, composition), so consecutive seeds give a
varied series: landscapes, skies, seas, night scenes, abstract and geometric
pieces.  Any size and aspect works; nothing reads the clock.

Pictures are built as float arrays (h, w, 3) in 0..255: gradients, value
noise, ridge lines and soft lights, composed back to front.
"""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

try:
    from . import draw
except ImportError:  # art/ itself on sys.path
    import draw


# ---------------------------------------------------------------- helpers

def _c(rgb):
    return np.asarray(rgb, np.float64)


def _mix(a, b, t):
    """Colours (or arrays) a..b by t (scalar or array broadcast over the channel axis)."""
    t = np.asarray(t, np.float64)
    if t.ndim and t.shape[-1] not in (1, 3):
        t = t[..., None]
    return _c(a) * (1 - t) + _c(b) * t


def _vertical(h, w, stops):
    """Top-to-bottom gradient through stops [(t, colour), ...]."""
    t = np.linspace(0, 1, h)
    ts = np.array([s[0] for s in stops])
    cs = np.array([s[1] for s in stops], np.float64)
    col = np.stack([np.interp(t, ts, cs[:, c]) for c in range(3)], axis=1)
    return np.repeat(col[:, None, :], w, axis=1)


def _noise(w, h, seed, cell, octaves=4):
    return draw.noise((w, h), int(seed) & 0x7fffffff, max(1, int(cell)), octaves)


def _line(w, rng, base, amp, roughness=0.5, octaves=6, period=None):
    """A fractal ridge: y of a skyline at every column (float array of w)."""
    period = period or w
    xs = np.arange(w)
    y = np.full(w, float(base))
    a = amp
    step = period
    for _ in range(octaves):
        n = int(w / step) + 3
        pts = rng.uniform(-1, 1, n)
        gx = np.arange(n) * step - rng.uniform(0, step)
        # smooth (cosine) interpolation between random points
        i = np.clip(np.searchsorted(gx, xs) - 1, 0, n - 2)
        f = (xs - gx[i]) / step
        f = (1 - np.cos(np.pi * np.clip(f, 0, 1))) / 2
        y += a * (pts[i] * (1 - f) + pts[i + 1] * f)
        a *= roughness
        step = max(2.0, step / 2)
    return y


def _below(h, w, line, soft=1.0):
    """Coverage (h, w) of the area under a skyline, anti-aliased over ``soft`` pixels."""
    yy = np.arange(h)[:, None] + 0.5
    return np.clip((yy - line[None, :]) / soft + 0.5, 0, 1)


def _glow(h, w, cx, cy, r):
    yy, xx = np.mgrid[0:h, 0:w]
    return np.exp(-((xx - cx) ** 2 + (yy - cy) ** 2) / (r * r))


def _disc(h, w, cx, cy, r, soft=1.0):
    yy, xx = np.mgrid[0:h, 0:w]
    d = np.hypot(xx + 0.5 - cx, yy + 0.5 - cy)
    return np.clip((r - d) / soft + 0.5, 0, 1)


def _over(img, colour, cover):
    """Paint colour (tuple or (h, w, 3) array) over img where cover (h, w) says."""
    cover = cover[..., None]
    return img * (1 - cover) + np.asarray(colour, np.float64) * cover


def _stars(h, w, rng, count, top_frac=1.0, tint=(255, 250, 235)):
    """Light of a starry sky: points of varied brightness, a few with a soft halo."""
    light = np.zeros((h, w))
    ys = (rng.random(count) ** 1.4) * h * top_frac
    xs = rng.random(count) * w
    mags = rng.random(count) ** 3
    for x, y, m in zip(xs, ys, mags):
        ix, iy = int(x), int(y)
        if 0 <= ix < w and 0 <= iy < h:
            light[iy, ix] += 0.35 + 0.65 * m
    halo = np.asarray(Image.fromarray(np.clip(light * 255, 0, 255).astype(np.uint8)).filter(
        ImageFilter.GaussianBlur(1.2)), np.float64) / 255
    light = np.clip(light + halo * 2.5, 0, 1)
    return light[..., None] * _c(tint)


def _grain(img, rng, amount=3.0):
    return img + rng.normal(0, amount, img.shape[:2])[..., None]


def _to_image(img):
    return Image.fromarray(np.clip(img + 0.5, 0, 255).astype(np.uint8), "RGB")


def _supersampled(w, h, background, paint, k=3):
    """Shapes drawn by paint(draw, k) on a k-times picture, brought down anti-aliased."""
    big = Image.new("RGB", (w * k, h * k), tuple(int(v) for v in background))
    paint(ImageDraw.Draw(big), k)
    return np.asarray(big.resize((w, h), Image.LANCZOS), np.float64)


def _cosine_palette(t, a, b, c, d):
    """a + b cos(2 pi (c t + d)), per channel, in 0..255."""
    t = t[..., None]
    return 255 * np.clip(_c(a) + _c(b) * np.cos(2 * np.pi * (_c(c) * t + _c(d))), 0, 1)


# Skies by time of day: stops from the top of the sky to the horizon, the sun's colour, the haze.
SKIES = {
    "day": ([(0, (38, 96, 178)), (0.6, (110, 168, 226)), (1, (200, 224, 240))], (255, 250, 228), (205, 222, 236)),
    "dawn": ([(0, (46, 58, 120)), (0.45, (196, 120, 150)), (0.8, (250, 170, 120)), (1, (255, 214, 160))],
             (255, 236, 190), (236, 170, 150)),
    "dusk": ([(0, (24, 22, 64)), (0.4, (120, 50, 110)), (0.75, (236, 96, 70)), (1, (255, 170, 80))],
             (255, 210, 140), (190, 100, 110)),
    "golden": ([(0, (60, 110, 170)), (0.55, (190, 170, 150)), (1, (255, 200, 120))], (255, 238, 180),
               (230, 190, 150)),
}


def _sky(h, w, rng, kind, horizon):
    stops, sun, haze = SKIES[kind]
    sky = _vertical(horizon, w, stops)
    full = np.concatenate([sky, np.repeat(sky[-1:], h - horizon, axis=0)], axis=0) if h > horizon else sky[:h]
    return full, _c(sun), _c(haze)


def _blur(a, radius):
    """Gaussian blur of a float array (h, w) in 0..1."""
    im = Image.fromarray(np.clip(a * 255, 0, 255).astype(np.uint8)).filter(ImageFilter.GaussianBlur(radius))
    return np.asarray(im, np.float64) / 255


def _clouds(h, w, rng, cover, lit, shade, horizon, scale=1.0):
    """Soft clouds over the sky above the horizon: dense masses lit on top, shaded underneath."""
    n = _noise(w, h, rng.integers(1 << 30), 40 * scale, 5)
    n2 = _noise(w, h, rng.integers(1 << 30), 10 * scale, 3)
    dens = np.clip((n * 0.85 + n2 * 0.15 - (1 - cover)) * 3.2, 0, 1)
    dens = dens * dens * (3 - 2 * dens)
    # flatter towards the horizon, fading out just above it
    yy = np.arange(h)[:, None] / max(horizon, 1)
    dens *= np.clip((1 - yy) * 4, 0, 1)
    # the mass of cloud just above a point shades it
    lift = max(2, int(6 * scale))
    above = np.roll(_blur(dens, 3 * scale), lift, axis=0)
    above[:lift] = 0
    light = np.clip(1 - above * 0.9, 0, 1)
    colour = _mix(shade, lit, light)
    return colour, dens * 0.92


# ---------------------------------------------------------------- kinds

def mountains(w, h, rng, v):
    tod = ["day", "dusk", "dawn", "golden"][v % 4]
    horizon = int(h * rng.uniform(0.5, 0.62))
    lake = v % 2 == 1
    img, sun, haze = _sky(h, w, rng, tod, horizon)
    sx, sy = w * rng.uniform(0.25, 0.75), horizon * rng.uniform(0.45, 0.8)
    img += _glow(h, w, sx, sy, w * 0.35)[..., None] * (sun - 120).clip(0) * 0.5
    img = _over(img, sun, _disc(h, w, sx, sy, w * 0.05, 1.5) * (0.9 if tod == "day" else 1))
    ccol, cden = _clouds(h, w, rng, 0.45, (255, 250, 245), _mix(haze, (90, 90, 120), 0.5), horizon)
    img = _over(img, ccol, cden)
    layers = int(rng.integers(4, 6))
    near = _c(rng.choice([(30, 52, 48), (40, 36, 60), (34, 44, 70), (52, 42, 40)]))
    ground = horizon if lake else h
    top, bottom = (0.3, 0.55) if lake else (0.28, 0.86)
    yy = np.arange(h)[:, None]
    for i in range(layers):
        t = i / (layers - 1)  # 0 far .. 1 near
        base = h * (top + (bottom - top) * t)
        amp = h * (0.13 - 0.07 * t)
        line = _line(w, rng, base, amp, 0.52, 7, period=w * (0.9 - 0.3 * t))
        col = _mix(near, haze, (1 - t) ** 1.2 * 0.85)
        # mist gathers in the valleys: each range fades to the haze below its ridge
        fall = np.clip((yy - line.min()) / (h * 0.22), 0, 1)
        shade = _mix(col * 1.05, _mix(col, haze, 0.55 * (1 - t * 0.6)), fall * np.ones((1, w)))
        if i == 0 and rng.random() < 0.7:  # snow on the far range
            snow_line = line.min() + amp * 0.75 + _line(w, rng, 0, amp * 0.3, 0.6, 5, period=w * 0.3)
            snow = np.clip((snow_line[None, :] - yy) / 3, 0, 1)
            shade = _mix(shade, _mix(haze, (255, 255, 255), 0.75), snow * 0.85)
        cover = _below(h, w, line, 1.2)
        cover[ground:] = 0
        img = _over(img, shade, cover)
    if lake:
        water_top = horizon
        refl = img[water_top - 1::-1][: h - water_top]
        rows = refl.shape[0]
        if rows < h - water_top:
            refl = np.concatenate([refl, np.repeat(refl[-1:], h - water_top - rows, axis=0)])
        ripple = _noise(w, h - water_top, rng.integers(1 << 30), 6, 2)
        shift = ((ripple - 0.5) * 8).astype(int)
        xs = np.clip(np.arange(w)[None, :] + shift, 0, w - 1)
        refl = refl[np.arange(h - water_top)[:, None], xs]
        depth = np.linspace(0, 1, h - water_top)[:, None, None]
        water = refl * (0.75 - 0.25 * depth) + _c((20, 40, 60)) * (0.25 + 0.25 * depth)
        rows = h - water_top
        glints = _noise(max(4, w // 10), rows, rng.integers(1 << 30), 2, 2)
        glints = np.asarray(Image.fromarray((glints * 255).astype(np.uint8)).resize((w, rows), Image.BICUBIC),
                            np.float64) / 255
        streak = np.clip((glints - 0.62) * 4, 0, 1) * 22
        img[water_top:] = water + streak[..., None] * (1 - depth)
        shore = np.clip(1 - np.abs(np.arange(h)[:, None] - water_top) / 1.5, 0, 1) * 0.5
        img = _over(img, near * 0.6, shore * np.ones((1, w)))
    return _grain(img, rng, 2.0)


def seascape(w, h, rng, v):
    tod = ["dusk", "day", "golden", "dawn"][v % 4]
    horizon = int(h * rng.uniform(0.42, 0.58))
    img, sun, haze = _sky(h, w, rng, tod, horizon)
    sx, sy = w * rng.uniform(0.3, 0.7), horizon * rng.uniform(0.55, 0.92)
    img += _glow(h, w, sx, sy, w * 0.45)[..., None] * (sun - 110).clip(0) * 0.55
    img = _over(img, sun, _disc(h, w, sx, sy, w * rng.uniform(0.04, 0.07), 1.5))
    ccol, cden = _clouds(h, w, rng, rng.uniform(0.3, 0.55), _mix(sun, (255, 255, 255), 0.5),
                         _mix(haze, (70, 60, 100), 0.5), horizon, 0.8)
    img = _over(img, ccol, cden)
    rows = h - horizon
    depth = np.linspace(0, 1, rows)[:, None]
    sea_far = _mix(haze, (30, 70, 110), 0.55)
    sea_near = _c(rng.choice([(8, 40, 70), (10, 50, 64), (20, 30, 60)]))
    sea = _mix(sea_far, sea_near, depth ** 0.7 * np.ones((1, w)))
    # waves: noise stretched along the horizon, finer far away
    waves = np.zeros((rows, w))
    for o, (cx, cy, k) in enumerate([(40, 3, 0.6), (14, 2, 0.3), (6, 1, 0.1)]):
        n = _noise(w, rows, rng.integers(1 << 30), cy, 2)
        wide = np.asarray(Image.fromarray((n * 255).astype(np.uint8)).resize((w, rows)).resize(
            (max(1, w // cx * 4), rows)).resize((w, rows), Image.BICUBIC), np.float64) / 255
        waves += k * wide
    sea += ((waves - 0.5) * 60 * (0.3 + depth))[..., None]
    # the sun's glitter path
    spread = w * (0.04 + 0.25 * depth)
    path = np.exp(-((np.arange(w)[None, :] - sx) / spread) ** 2)
    sparkle = np.clip((waves - 0.45) * 5, 0, 1)
    sea += (path * sparkle * (1 - depth * 0.5))[..., None] * (sun * 0.9)
    img[horizon:] = sea
    if rng.random() < 0.5:  # a beach in the corner
        line = h - rows * rng.uniform(0.15, 0.3) + _line(w, rng, 0, rows * 0.1, 0.4, 4) + \
            np.linspace(0, rows * 0.3, w) * rng.choice([-1, 1])
        sand = _vertical(h, w, [(0, (236, 210, 160)), (1, (190, 150, 100))])
        foam = np.clip(1 - np.abs(np.arange(h)[:, None] + 0.5 - line[None, :]) / 2.5, 0, 1)
        img = _over(img, sand, _below(h, w, line, 1.5))
        img = _over(img, (250, 250, 245), foam * 0.8)
    return _grain(img, rng, 2.0)


def skyscape(w, h, rng, v):
    tod = ["dawn", "day", "golden"][v % 3]
    img, sun, haze = _sky(h, w, rng, tod, h)
    sx, sy = w * rng.uniform(0.2, 0.8), h * rng.uniform(0.15, 0.45)
    img += _glow(h, w, sx, sy, w * 0.5)[..., None] * (sun - 100).clip(0) * 0.6
    for layer, (cover, scale) in enumerate([(0.55, 1.6), (0.45, 1.0), (0.35, 0.6)]):
        lit = _mix(sun, (255, 255, 255), 0.6)
        shade = _mix(haze, (80, 90, 130), 0.35 + 0.15 * layer)
        ccol, cden = _clouds(h, w, rng, cover, lit, shade, int(h * 1.3), scale)
        img = _over(img, ccol, cden * (0.65 + 0.15 * layer))
    # sun rays through the clouds
    yy, xx = np.mgrid[0:h, 0:w]
    ang = np.arctan2(yy - sy, xx - sx)
    rays = 0.5 + 0.5 * np.sin(ang * rng.integers(9, 16) + rng.uniform(0, 6))
    img += (rays ** 6 * _glow(h, w, sx, sy, w * 0.8) * 40)[..., None] * (sun / 255)
    img = _over(img, sun, _disc(h, w, sx, sy, w * 0.035, 1.5))
    return _grain(img, rng, 1.5)


def night_town(w, h, rng, v):
    skies = [[(0, (4, 6, 20)), (0.6, (16, 26, 64)), (1, (44, 46, 90))],
             [(0, (10, 4, 24)), (0.55, (50, 20, 70)), (1, (150, 60, 90))],
             [(0, (2, 10, 20)), (0.6, (10, 40, 60)), (1, (30, 80, 90))]]
    sky = _vertical(h, w, skies[v % 3])
    img = sky + _stars(h, w, rng, int(w * h / (260 if v % 3 != 1 else 600)), 0.75)
    mx, my, mr = w * rng.uniform(0.2, 0.8), h * rng.uniform(0.12, 0.3), w * rng.uniform(0.06, 0.09)
    img += _glow(h, w, mx, my, mr * 5)[..., None] * _c((60, 70, 110))
    moon = _disc(h, w, mx, my, mr, 1.2)
    craters = _noise(w, h, rng.integers(1 << 30), max(2, mr / 3), 3)
    img = _over(img, _mix((200, 200, 190), (250, 248, 232), craters[..., None] * np.ones((1, 1, 3))), moon)
    water = v % 2 == 0
    base = h * (0.8 if water else 0.97)
    # far and near rows of buildings, windows lit warm
    for row, (dark, height, wmin) in enumerate([((22, 24, 48), 0.45, 10), ((8, 9, 20), 0.32, 14)]):
        x = -rng.integers(0, 10)
        line = np.full(w, float(h))
        windows = np.zeros((h, w))
        while x < w:
            bw = int(rng.integers(wmin, wmin * 3))
            top = base - h * height * rng.uniform(0.3, 1.0)
            x0, x1 = max(0, x), min(w, x + bw)
            line[x0:x1] = np.minimum(line[x0:x1], top)
            for wy in np.arange(top + 4, base - 3, 5 + row):
                for wx in range(x + 2, x + bw - 2, 4 + row):
                    if 0 <= wx < w and rng.random() < 0.35:
                        windows[int(wy):int(wy) + 2 + row, wx:wx + 2] = rng.uniform(0.5, 1)
            x += bw + int(rng.integers(0, 4))
        cover = _below(h, w, line, 0.8)
        cover[int(base):] = 0
        img = _over(img, dark, cover)
        img += (windows * cover)[..., None] * _c((255, 200, 110))
    if water:
        top = int(base)
        refl = img[top - 1::-1][: h - top].copy()
        rows = refl.shape[0]
        ripple = _noise(w, rows, rng.integers(1 << 30), 3, 2)
        xs = np.clip(np.arange(w)[None, :] + ((ripple - 0.5) * 10).astype(int), 0, w - 1)
        refl = refl[np.arange(rows)[:, None], xs]
        img[top:top + rows] = refl * 0.55 + _c((6, 8, 22)) * 0.45
    else:
        img[int(base):] = _c((6, 6, 14))
    return _grain(img, rng, 1.5)


def aurora(w, h, rng, v):
    sky = _vertical(h, w, [(0, (2, 6, 18)), (0.7, (8, 26, 44)), (1, (20, 50, 70))])
    img = sky + _stars(h, w, rng, int(w * h / 220), 0.8)
    yy = np.arange(h)[:, None]
    streaks = _noise(w, 8, rng.integers(1 << 30), 2, 3)[0]
    streaks = np.interp(np.arange(w), np.arange(w), streaks)
    hues = [((60, 255, 150), (150, 80, 220)), ((80, 255, 200), (60, 120, 255)), ((120, 255, 120), (255, 80, 160))]
    low, high = hues[v % len(hues)]
    for band in range(rng.integers(2, 4)):
        base = h * rng.uniform(0.25, 0.55)
        curve = base + _line(w, rng, 0, h * 0.12, 0.45, 4, period=w * 0.8)
        fine = _noise(w, h, rng.integers(1 << 30), 3, 2)
        rays = np.asarray(Image.fromarray((fine * 255).astype(np.uint8)).resize((w, 4)).resize(
            (w, h), Image.BICUBIC), np.float64) / 255
        above = np.clip((curve[None, :] - yy) / (h * 0.28), 0, 1)
        below = np.clip(1 - (yy - curve[None, :]) / 6, 0, 1) * (yy >= curve[None, :])
        shape = np.where(yy < curve[None, :], np.exp(-above * 3) * (1 - above), below)
        inten = shape * (0.35 + 0.65 * rays) * (0.6 + 0.4 * streaks[None, :])
        colour = _mix(low, high, np.clip(above * 1.4, 0, 1))
        img += inten[..., None] * colour * 0.75
    # snowy hills and pines
    hill = _line(w, rng, h * 0.83, h * 0.05, 0.5, 5)
    snow = _vertical(h, w, [(0, (150, 180, 200)), (1, (60, 80, 110))])
    img = _over(img, snow, _below(h, w, hill, 1.2))
    trees = np.zeros((h, w))
    for _ in range(int(w / 9)):
        tx = rng.uniform(0, w)
        th = h * rng.uniform(0.05, 0.14)
        ty = hill[int(min(w - 1, tx))] + 2
        xx = np.arange(w)[None, :]
        tri = (yy <= ty) & (yy >= ty - th) & (np.abs(xx - tx) <= (yy - (ty - th)) / th * th * 0.32)
        trees = np.maximum(trees, tri)
    trees = np.asarray(Image.fromarray((trees * 255).astype(np.uint8)).filter(ImageFilter.GaussianBlur(0.5)),
                       np.float64) / 255
    img = _over(img, (6, 14, 20), trees)
    return _grain(img, rng, 1.5)


def dunes(w, h, rng, v):
    tod = ["golden", "dusk", "day"][v % 3]
    horizon = int(h * rng.uniform(0.38, 0.5))
    img, sun, haze = _sky(h, w, rng, tod, horizon)
    sx, sy = w * rng.uniform(0.2, 0.8), horizon * rng.uniform(0.5, 0.85)
    img += _glow(h, w, sx, sy, w * 0.4)[..., None] * (sun - 110).clip(0) * 0.6
    img = _over(img, sun, _disc(h, w, sx, sy, w * 0.06, 1.5))
    lit = _c(rng.choice([(240, 170, 100), (232, 150, 90), (250, 196, 130)]))
    for i in range(5):
        t = i / 4
        base = horizon + (h - horizon) * (0.05 + 0.8 * t ** 1.2)
        amp = (h - horizon) * (0.08 + 0.06 * t)
        xs = np.arange(w)
        phase = rng.uniform(0, 6.3)
        freq = rng.uniform(1.0, 2.2) * 2 * np.pi / w
        line = base - amp * (np.sin(xs * freq + phase) * 0.7 + 0.3 * np.sin(xs * freq * 2.3 + phase * 1.7))
        slope = np.gradient(line)
        side = 0.5 + 0.5 * np.tanh(-slope * 3 * (1 if sx > w / 2 else -1))  # facing the sun
        far = _mix(lit, haze, (1 - t) * 0.55)
        shade = _mix(far * 0.45, far, side)
        depth = np.clip((np.arange(h)[:, None] - line[None, :]) / (h * 0.25), 0, 1)
        colour = shade[None, :, :] * (1 - 0.35 * depth[..., None])
        ripples = 0.5 + 0.5 * np.sin((np.arange(h)[:, None] - line[None, :]) * 1.3 + xs[None, :] * 0.15)
        colour *= (0.975 + 0.025 * ripples)[..., None]
        img = _over(img, colour, _below(h, w, line, 1.0))
    return _grain(img, rng, 2.5)


def countryside(w, h, rng, v):
    tod = ["day", "day", "golden"][v % 3]
    img, sun, haze = _sky(h, w, rng, tod, int(h * 0.5))
    if tod == "golden":
        img += _glow(h, w, w * rng.uniform(0.2, 0.8), h * 0.42, w * 0.5)[..., None] * (sun - 120).clip(0) * 0.6
    ccol, cden = _clouds(h, w, rng, 0.45, _mix(sun, (255, 255, 255), 0.6), _mix(haze, (120, 130, 170), 0.5),
                         int(h * 0.5), 0.7)
    img = _over(img, ccol, cden)
    greens = [(110, 170, 80), (70, 140, 60), (50, 110, 50), (34, 84, 40)]
    if v % 3 == 1:
        greens = [(190, 170, 70), (150, 150, 60), (90, 130, 50), (50, 90, 40)]  # late summer
    for i, g in enumerate(greens):
        t = i / 3
        base = h * (0.5 + 0.14 * i)
        line = _line(w, rng, base, h * 0.05, 0.45, 4, period=w * 0.9)
        col = _mix(g, haze, (1 - t) * 0.45)
        shade = _vertical(h, w, [(0, col * 1.1), (1, col * 0.75)])
        tex = _noise(w, h, rng.integers(1 << 30), 3, 2)
        shade *= (0.92 + 0.16 * tex)[..., None]
        img = _over(img, shade, _below(h, w, line, 1.0))
        # round trees along the ridge
        for _ in range(int(rng.integers(1, 5 + 2 * i))):
            tx = rng.uniform(0, w)
            r = h * rng.uniform(0.012, 0.025) * (1 + t)
            ty = line[int(min(w - 1, tx))] - r * 0.6
            x0, x1 = max(0, int(tx - r - 2)), min(w, int(tx + r + 3))
            y0, y1 = max(0, int(ty - r - 2)), min(h, int(ty + r + 3))
            if x0 >= x1 or y0 >= y1:
                continue
            yy, xx = np.mgrid[y0:y1, x0:x1]
            d = np.hypot(xx + 0.5 - tx, yy + 0.5 - ty)
            crown = np.clip(r - d + 0.5, 0, 1)
            light = np.exp(-((xx - (tx - r * 0.4)) ** 2 + (yy - (ty - r * 0.5)) ** 2) / (r * r * 1.4))
            tree = _c(g) * 0.55 * (0.75 + 0.6 * light)[..., None]
            leaves = _noise(x1 - x0, y1 - y0, rng.integers(1 << 30), max(1, r / 3), 2)
            tree *= (0.85 + 0.3 * leaves)[..., None]
            img[y0:y1, x0:x1] = _over(img[y0:y1, x0:x1], tree, crown)
    return _grain(img, rng, 2.0)


def fluid(w, h, rng, v):
    """Domain-warped noise through a cosine palette: marbled colour fields."""
    palettes = [
        ((0.5, 0.5, 0.5), (0.5, 0.5, 0.5), (1.0, 1.0, 1.0), (0.0, 0.33, 0.67)),
        ((0.5, 0.5, 0.5), (0.5, 0.5, 0.5), (1.0, 1.0, 0.5), (0.8, 0.9, 0.3)),
        ((0.5, 0.5, 0.5), (0.5, 0.5, 0.5), (1.0, 0.7, 0.4), (0.0, 0.15, 0.2)),
        ((0.8, 0.5, 0.4), (0.2, 0.4, 0.2), (2.0, 1.0, 1.0), (0.0, 0.25, 0.25)),
        ((0.5, 0.5, 0.6), (0.4, 0.4, 0.5), (1.0, 1.0, 1.0), (0.3, 0.2, 0.2)),
    ]
    a, b, c, d = palettes[v % len(palettes)]
    s = min(w, h)
    n1 = _noise(w, h, rng.integers(1 << 30), s / 3, 4)
    n2 = _noise(w, h, rng.integers(1 << 30), s / 3, 4)
    yy, xx = np.mgrid[0:h, 0:w]
    wx = np.clip((xx + (n1 - 0.5) * s * 0.6).astype(int), 0, w - 1)
    wy = np.clip((yy + (n2 - 0.5) * s * 0.6).astype(int), 0, h - 1)
    base = _blur(_noise(w, h, rng.integers(1 << 30), s / 2.5, 4), 1.5)[wy, wx]
    t = base * 1.3 + (xx + yy) / (w + h) * 0.45 + rng.uniform(0, 1)
    img = _cosine_palette(t, a, b, c, d)
    # soft sheen along the bands
    sheen = np.abs(np.sin(t * np.pi * 2 * 1.3))
    img = img * (0.85 + 0.15 * sheen[..., None]) + (sheen ** 12)[..., None] * 35
    return _grain(img, rng, 1.0)


def low_poly(w, h, rng, v):
    """A jittered triangle mesh over a two-colour gradient, each facet one shade."""
    top, bottom = [((250, 200, 90), (200, 40, 90)), ((40, 200, 220), (40, 40, 140)),
                   ((160, 230, 120), (20, 90, 110)), ((255, 150, 120), (80, 30, 110)),
                   ((120, 150, 255), (250, 120, 180))][(v + 1) % 5]
    cells = int(rng.integers(6, 10))
    step = max(w, h) / cells
    nx, ny = int(w / step) + 2, int(h / step) + 2
    gx = np.arange(nx)[None, :] * step + rng.uniform(-0.35, 0.35, (ny, nx)) * step
    gy = np.arange(ny)[:, None] * step + rng.uniform(-0.35, 0.35, (ny, nx)) * step
    gx[:, 0], gx[:, -1], gy[0, :], gy[-1, :] = -2, (nx - 1) * step + 2, -2, (ny - 1) * step + 2
    lx, ly = rng.uniform(-1, 1), rng.uniform(-1, 0.2)

    def paint(d, k):
        for j in range(ny - 1):
            for i in range(nx - 1):
                p = [(gx[j, i], gy[j, i]), (gx[j, i + 1], gy[j, i + 1]), (gx[j + 1, i + 1], gy[j + 1, i + 1]),
                     (gx[j + 1, i], gy[j + 1, i])]
                tris = [(p[0], p[1], p[2]), (p[0], p[2], p[3])] if (i + j) % 2 else [(p[0], p[1], p[3]),
                                                                                     (p[1], p[2], p[3])]
                for tri in tris:
                    cx = sum(q[0] for q in tri) / 3
                    cy = sum(q[1] for q in tri) / 3
                    t = np.clip((cx / w * 0.4 + cy / h * 0.8) / 1.2, 0, 1)
                    col = _mix(top, bottom, t)
                    # facet shading from a fake normal
                    (x0, y0), (x1, y1), (x2, y2) = tri
                    nz = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
                    sh = ((y1 - y0) * lx - (x1 - x0) * ly) / (abs(nz) ** 0.5 + 1e-6)
                    col = np.clip(col * (0.9 + 0.08 * np.tanh(sh)) + rng.uniform(-10, 10), 0, 255)
                    d.polygon([(x * k, y * k) for x, y in tri], fill=tuple(int(v) for v in col))

    return _supersampled(w, h, (0, 0, 0), paint)


def bauhaus(w, h, rng, v):
    """Circles, half-discs and bars in a printed palette on warm paper."""
    palette = [[(230, 64, 48), (250, 196, 52), (30, 80, 160), (24, 24, 28)],
               [(232, 116, 84), (60, 140, 130), (250, 210, 150), (40, 50, 70)],
               [(200, 40, 70), (250, 160, 40), (60, 150, 200), (30, 30, 40)]][v % 3]
    paper = _c([(240, 232, 214), (30, 34, 44), (236, 228, 220)][v % 3])
    shapes = []
    for _ in range(int(rng.integers(5, 9))):
        kind = rng.integers(0, 4)
        col = tuple(int(v) for v in palette[rng.integers(0, len(palette))])
        cx, cy = rng.uniform(0.1, 0.9) * w, rng.uniform(0.1, 0.9) * h
        r = rng.uniform(0.1, 0.32) * min(w, h)
        shapes.append((kind, col, cx, cy, r, rng.uniform(0, 360)))

    def paint(d, k):
        for kind, col, cx, cy, r, ang in shapes:
            box = [(cx - r) * k, (cy - r) * k, (cx + r) * k, (cy + r) * k]
            if kind == 0:
                d.ellipse(box, fill=col)
            elif kind == 1:
                d.pieslice(box, ang, ang + 180, fill=col)
            elif kind == 2:
                d.rectangle([(cx - r * 1.4) * k, (cy - r * 0.14) * k, (cx + r * 1.4) * k, (cy + r * 0.14) * k],
                            fill=col)
            else:
                d.ellipse(box, outline=col, width=int(r * 0.18 * k))

    img = _supersampled(w, h, paper, paint)
    fibres = _noise(w, h, rng.integers(1 << 30), 2, 2)
    return img * (0.96 + 0.06 * fibres[..., None])


def bokeh(w, h, rng, v):
    base = _c([(24, 8, 24), (6, 22, 24), (10, 14, 30)][v % 3])
    img = _vertical(h, w, [(0, base * 0.6), (1, base * 1.6)])
    hues = [(255, 190, 90), (255, 120, 140), (120, 200, 255), (180, 140, 255), (140, 255, 200)]
    light = np.zeros((h, w, 3))
    for _ in range(int(w * h / 1100)):
        cx, cy = rng.uniform(0, w), rng.uniform(0, h)
        r = rng.uniform(0.02, 0.11) * min(w, h)
        col = _c(hues[rng.integers(0, len(hues))])
        x0, x1 = max(0, int(cx - r - 2)), min(w, int(cx + r + 3))
        y0, y1 = max(0, int(cy - r - 2)), min(h, int(cy + r + 3))
        if x0 >= x1 or y0 >= y1:
            continue
        yy, xx = np.mgrid[y0:y1, x0:x1]
        d = np.hypot(xx + 0.5 - cx, yy + 0.5 - cy)
        disc = np.clip((r - d) / max(1.0, r * 0.12) + 0.5, 0, 1)
        rim = np.clip(1 - np.abs(d - r * 0.9) / 2, 0, 1) * disc
        light[y0:y1, x0:x1] += (disc * 0.24 + rim * 0.2)[..., None] * col * rng.uniform(0.4, 1)
    img = img + light
    img = 255 * (1 - np.exp(-img / 255 * 1.2))  # soft highlight roll-off
    return _grain(img, rng, 1.5)


def sunburst(w, h, rng, v):
    """Retro rays and rings around an off-centre sun."""
    cols = [((255, 186, 73), (240, 112, 64), (98, 40, 84)), ((90, 200, 200), (40, 110, 160), (20, 30, 70)),
            ((250, 220, 160), (230, 130, 110), (60, 70, 120))][v % 3]
    cx, cy = w * rng.uniform(0.3, 0.7), h * rng.uniform(0.55, 0.8)
    yy, xx = np.mgrid[0:h, 0:w]
    ang = np.arctan2(yy - cy, xx - cx)
    rays = int(rng.integers(14, 24))
    ray = (np.sin(ang * rays) > 0).astype(float)
    ray = np.asarray(Image.fromarray((ray * 255).astype(np.uint8)).filter(ImageFilter.GaussianBlur(0.6)),
                     np.float64) / 255
    dist = np.hypot(xx - cx, yy - cy) / max(w, h)
    img = _mix(cols[1], cols[2], np.clip(dist * 1.3, 0, 1))
    img = img * (1 - 0.18 * ray[..., None]) + 0.0
    rings = np.abs(np.sin(dist * np.pi * rng.uniform(8, 14)))
    sun = np.clip((0.16 - dist) / 0.004, 0, 1)
    img = _over(img, cols[0], sun)
    img += ((rings > 0.97) * (dist > 0.17) * 30)[..., None]
    # a horizon of stripes under the sun
    stripes = (yy > cy) & (np.sin(np.abs(yy - cy) ** 1.2 * 0.5) > 0.3) & (dist < 0.16)
    img = _over(img, cols[1], stripes.astype(float))
    ground = yy > cy + h * 0.12
    img = _over(img, _mix(cols[2], (0, 0, 0), 0.4), ground.astype(float))
    return _grain(img, rng, 2.0)


def waves_pattern(w, h, rng, v):
    """Overlapping arcs in rows (the wave pattern of printed cloth), in graded blues or reds."""
    scheme = [((20, 60, 120), (230, 240, 250)), ((140, 30, 40), (250, 236, 220)),
              ((20, 100, 90), (240, 246, 230))][v % 3]
    r = min(w, h) / rng.uniform(5, 8)

    def paint(d, k):
        rows = int(h / (r / 2)) + 3
        for j in range(rows):
            cy = (j - 1) * r / 2
            off = (j % 2) * r
            for i in range(-1, int(w / (2 * r)) + 2):
                cx = i * 2 * r + off
                for ring in range(4):
                    rr = r * (1 - ring * 0.22)
                    t = (ring % 2) * 0.85 + j / rows * 0.15
                    col = tuple(int(v) for v in _mix(scheme[0], scheme[1], t))
                    d.ellipse([(cx - rr) * k, (cy - rr) * k, (cx + rr) * k, (cy + rr) * k], fill=col)

    img = _supersampled(w, h, scheme[1], paint)
    shade = _vertical(h, w, [(0, (255, 255, 255)), (1, (200, 200, 210))]) / 255
    return img * shade


def mondrian(w, h, rng, v):
    colours = [(222, 40, 36), (250, 204, 30), (24, 70, 160), (245, 242, 232), (245, 242, 232), (245, 242, 232)]
    rects = [(0, 0, w, h)]
    for _ in range(int(rng.integers(6, 10))):
        i = rng.integers(0, len(rects))
        x0, y0, x1, y1 = rects.pop(i)
        if (x1 - x0 > y1 - y0 or rng.random() < 0.3) and x1 - x0 > w * 0.2:
            s = x0 + (x1 - x0) * rng.uniform(0.3, 0.7)
            rects += [(x0, y0, s, y1), (s, y0, x1, y1)]
        elif y1 - y0 > h * 0.15:
            s = y0 + (y1 - y0) * rng.uniform(0.3, 0.7)
            rects += [(x0, y0, x1, s), (x0, s, x1, y1)]
        else:
            rects.append((x0, y0, x1, y1))
    line = max(3.0, min(w, h) / 45)
    fills = [colours[rng.integers(0, len(colours))] for _ in rects]

    def paint(d, k):
        for (x0, y0, x1, y1), col in zip(rects, fills):
            d.rectangle([x0 * k + line * k / 2, y0 * k + line * k / 2, x1 * k - line * k / 2, y1 * k - line * k / 2],
                        fill=col)

    img = _supersampled(w, h, (20, 20, 24), paint)
    canvas = _noise(w, h, rng.integers(1 << 30), 2, 2)
    return img * (0.95 + 0.07 * canvas[..., None])


KINDS = [mountains, seascape, night_town, fluid, skyscape, aurora, low_poly, dunes, bokeh, countryside,
         bauhaus, sunburst, waves_pattern, mondrian]


def picture(width, height, seed):
    """One finished picture of width x height; the seed fixes its kind and every choice in it.

    Seeds n and n + len(KINDS) give the same kind in another variant (palette, time of day, lake or
    none), so a run of consecutive seeds never repeats a look."""
    kind = KINDS[seed % len(KINDS)]
    rng = np.random.default_rng([seed, 0x5eed])
    return _to_image(kind(width, height, rng, seed // len(KINDS)))
