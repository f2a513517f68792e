#!/usr/bin/python3
"""Converts BMP pictures to PNG files beside them (the screenshots and the rendered looks)."""
import os
import sys

from PIL import Image

for path in sys.argv[1:]:
    if os.path.exists(path):
        Image.open(path).convert("RGB").save(os.path.splitext(path)[0] + ".png", optimize=True)
