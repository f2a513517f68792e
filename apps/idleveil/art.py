"""Art recipe of idleveil, the screen saver.

    /usr/bin/python3 apps/idleveil/art.py OUTDIR

writes the eight pictures OUTDIR/pic<id>.bmp (24-bit, procedural scenes of
the suite's picture generator, each of a different kind) and OUTDIR/myicon.ico.
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, ROOT)

from PIL import Image, ImageDraw, ImageFilter  # noqa: E402

from art import scenes, writers  # noqa: E402

# Bitmap number, width, height, in the order the saver shows them.
PICTURES = [
    (3004, 464, 640), (3005, 484, 640), (3006, 406, 640), (3007, 640, 447),
    (3020, 640, 465), (3023, 640, 452), (3027, 640, 440), (137, 444, 640),
]
# Seeds of the scenes; far from the photo frame's, so the saver has pictures of its own.
SEED_BASE = 9100


def icon(size):
    """A dark screen with a moonlit landscape on it: the saver at rest."""
    k = 4
    s = size * k
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    pad = s // 16
    d.rounded_rectangle((pad, pad * 2, s - pad, s - pad * 2), radius=s // 10, fill=(38, 42, 52, 255))
    inner = (pad * 2, pad * 3, s - pad * 2, s - pad * 3)
    scene = scenes.picture(inner[2] - inner[0], inner[3] - inner[1], SEED_BASE + 7).convert("RGBA")
    mask = Image.new("L", scene.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, scene.size[0] - 1, scene.size[1] - 1), radius=s // 20, fill=255)
    img.paste(scene, inner[:2], mask)
    img = img.resize((size, size), Image.LANCZOS)
    if size <= 32:
        img = img.filter(ImageFilter.UnsharpMask(radius=1, percent=60, threshold=2))
    return img


def main(outdir):
    os.makedirs(outdir, exist_ok=True)
    for n, (number, w, h) in enumerate(PICTURES):
        picture = scenes.picture(w, h, SEED_BASE + n).convert("RGB")
        writers.write_bmp(os.path.join(outdir, "pic%d.bmp" % number), picture, 24)
    writers.write_ico(os.path.join(outdir, "myicon.ico"), {s: icon(s) for s in (16, 32, 48, 256)})


if __name__ == "__main__":
    main(sys.argv[1])
