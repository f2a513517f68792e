"""Art recipe of the setup program.

    /usr/bin/python3 installer/art.py OUTDIR [--preview PNGDIR]

writes OUTDIR/setup.ico (16, 32, 48 at 8 bits, 256 at 24 bits): the desktop keeper's emblem, the suite's
own, with a round badge in its lower right corner holding an arrow that points down, into the desk.
"""

import importlib.util
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from art import draw, recipe, theme, writers  # noqa: E402

_spec = importlib.util.spec_from_file_location("keeper_art", os.path.join(ROOT, "apps", "veldarion", "art.py"))
keeper_art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(keeper_art)


def setup_icon(size):
    """The keeper's emblem with the install badge (RGBA)."""
    base = keeper_art.emblem(size)
    rgb = base.convert("RGB")
    alpha = np.asarray(base.split()[3]).astype(np.float64)
    s = (size, size)
    k = size / 48.0
    # The badge: a green disc with a dark rim, lower right, over the emblem's corner.
    r = 13.5 * k if size >= 32 else 16 * k
    cx, cy = 48 * k - r - 0.5 * k, 48 * k - r - 0.5 * k
    rim = draw.ellipse_mask(s, (cx - r, cy - r, cx + r, cy + r))
    disc = draw.ellipse_mask(s, (cx - r + 1.6 * k, cy - r + 1.6 * k, cx + r - 1.6 * k, cy + r - 1.6 * k))
    draw.fill(rgb, rim, theme.FACE_DEEP)
    draw.fill(rgb, disc, draw.gradient(s, [(0, theme.mix(theme.OK_GREEN, theme.WHITE, 0.3)), (1, theme.scale(theme.OK_GREEN, 0.6))], "v"))
    # The arrow: a shaft and a head, pointing down.
    w, h = r * 0.32, r * 0.62
    arrow = draw.polygon_mask(s, [(cx - w / 2, cy - h), (cx + w / 2, cy - h), (cx + w / 2, cy), (cx + w * 1.6, cy),
                                  (cx, cy + h * 0.95), (cx - w * 1.6, cy), (cx - w / 2, cy)])
    draw.fill(rgb, arrow, theme.WHITE)
    badge = np.asarray(rim).astype(np.float64)
    alpha = np.maximum(alpha, badge)
    return Image.fromarray(np.dstack([np.asarray(rgb), alpha]).astype(np.uint8), "RGBA")


def make_icons():
    return {n: setup_icon(n) for n in (16, 32, 48, 256)}


def main(argv):
    out, preview = recipe.args(argv)
    icons = make_icons()
    writers.write_ico(os.path.join(out, "setup.ico"), icons)
    if preview:
        draw.icon_sheet(icons).save(os.path.join(preview, "setup-icon.png"))


if __name__ == "__main__":
    main(sys.argv)
