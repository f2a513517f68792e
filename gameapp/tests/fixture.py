"""Bitmap 121 of the skeleton's tests: 8 x 6 pixels at 24 bits, every pixel a different colour except the
first column, which is black (the key of the keyed helper).

    /usr/bin/python3 gameapp/tests/fixture.py OUTDIR
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'art'))

from PIL import Image  # noqa: E402

import writers  # noqa: E402

img = Image.new('RGB', (8, 6))
for y in range(6):
    for x in range(8):
        img.putpixel((x, y), (0, 0, 0) if x == 0 else (20 + 28 * x, 30 + 36 * y, 90 + 20 * ((x + y) % 7)))
os.makedirs(sys.argv[1], exist_ok=True)
writers.write_bmp(os.path.join(sys.argv[1], 'fixture121.bmp'), img, 24)
