"""Byte layout of the toolkit's BMP, ICO and WAVE writers.

    /usr/bin/python3 art/tests/test_writers.py

Expected bytes are spelled out from the file formats (BITMAPFILEHEADER,
BITMAPINFOHEADER, ICONDIR/ICONDIRENTRY, RIFF/WAVE), not from the writer.
"""

import os
import struct
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, ROOT)

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from art import writers  # noqa: E402


def rgb_image(rows):
    return Image.fromarray(np.array(rows, dtype=np.uint8), "RGB")


class Tmp(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def written(self, name, fn, *args, **kw):
        p = self.path(name)
        fn(p, *args, **kw)
        with open(p, "rb") as f:
            return f.read()


RED, GREEN, BLUE, WHITE, BLACK = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (0, 0, 0)


class Bmp(Tmp):
    def headers(self, raw):
        fh = struct.unpack_from("<2sIHHI", raw, 0)
        ih = struct.unpack_from("<IiiHHIIiiII", raw, 14)
        return fh, ih

    def test_24_bit_rows_bottom_up_bgr_padded(self):
        # 3 x 2: each row is 9 bytes of pixels and 3 of padding.
        img = rgb_image([[RED, GREEN, BLUE], [WHITE, BLACK, (1, 2, 3)]])
        raw = self.written("a.bmp", writers.write_bmp, img, 24)
        fh, ih = self.headers(raw)
        self.assertEqual(fh, (b"BM", 54 + 24, 0, 0, 54))
        self.assertEqual(ih, (40, 3, 2, 1, 24, 0, 24, 2835, 2835, 0, 0))
        self.assertEqual(raw[54:], bytes([255, 255, 255, 0, 0, 0, 3, 2, 1, 0, 0, 0,
                                          0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0]))
        self.assertEqual(len(raw), 78)

    def test_palettised_layouts(self):
        # (bits, width, row bytes, colour table) for a two-row image whose
        # bottom row starts with index 1 and top row with index 0.
        cases = [(1, 10, 4, [BLACK, WHITE]),
                 (4, 5, 4, [BLACK, RED, GREEN]),
                 (8, 3, 4, [BLACK, RED, GREEN, BLUE] + [(9, 9, 9)] * 252)]
        for bits, width, stride, pal in cases:
            with self.subTest(bits=bits):
                idx = np.zeros((2, width), dtype=np.uint8)
                idx[1, 0] = 1
                idx[1, -1] = len(pal) - 1
                img = Image.fromarray(idx, "L")
                raw = self.written("p%d.bmp" % bits, writers.write_bmp, img, bits, pal)
                fh, ih = self.headers(raw)
                offset = 54 + 4 * len(pal)
                self.assertEqual(fh, (b"BM", offset + 2 * stride, 0, 0, offset))
                self.assertEqual(ih, (40, width, 2, 1, bits, 0, 2 * stride, 2835, 2835,
                                      len(pal), 0))
                table = raw[54:offset]
                self.assertEqual(table[:8], bytes([0, 0, 0, 0, pal[1][2], pal[1][1], pal[1][0], 0]))
                bottom, top = raw[offset:offset + stride], raw[offset + stride:]
                self.assertEqual(top, bytes(stride))
                last = len(pal) - 1
                expect = {
                    1: bytes([0x80, 0x40, 0, 0]),           # pixels 0 and 9 set, MSB first
                    4: bytes([0x10, 0x00, 0x20, 0]),        # nibbles 1 0 0 0 2, high first
                    8: bytes([1, 0, last, 0]),
                }[bits]
                self.assertEqual(bottom, expect)

    def test_rgb_maps_to_nearest_entry_lower_index_on_tie(self):
        pal = [(0, 0, 0), (200, 0, 0), (100, 0, 0), (0, 0, 250)]
        # 150 is as near 100 as 200: the lower index (1) wins.
        img = rgb_image([[(190, 10, 0), (90, 0, 0), (150, 0, 0), (0, 0, 255)]])
        raw = self.written("n.bmp", writers.write_bmp, img, 8, pal)
        self.assertEqual(raw[54 + 16:54 + 16 + 4], bytes([1, 2, 1, 3]))

    def test_default_palettes(self):
        img = rgb_image([[BLACK, WHITE, (40, 40, 40), (220, 220, 220)]])
        one = writers.read_bmp_header(self._w(img, 1))
        self.assertEqual(one["palette"], [BLACK, WHITE])
        self.assertEqual(one["pixels"].tolist(), [[0, 1, 0, 1]])
        eight = writers.read_bmp_header(self._w(img, 8))
        self.assertEqual(eight["clr_used"], 256)
        self.assertEqual(eight["rgb"].tolist(), np.asarray(img).tolist())

    def _w(self, img, bits):
        p = self.path("d%d.bmp" % bits)
        writers.write_bmp(p, img, bits)
        return p

    def test_refuses_what_the_depth_cannot_hold(self):
        img = Image.fromarray(np.array([[0, 5]], dtype=np.uint8), "L")
        cases = [("too many colours", 1, [BLACK, WHITE, RED]),
                 ("index past the table", 4, [BLACK, WHITE])]
        for name, bits, pal in cases:
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    writers.write_bmp(self.path("bad.bmp"), img, bits, pal)
        with self.assertRaises(ValueError):
            writers.write_bmp(self.path("bad.bmp"), img, 16)

    def test_pillow_reads_what_was_written(self):
        rng = np.random.default_rng(7)
        img = Image.fromarray(rng.integers(0, 256, (7, 13, 3), dtype=np.uint8), "RGB")
        for bits in (1, 4, 8, 24):
            with self.subTest(bits=bits):
                p = self._w(img, bits)
                mine = writers.read_bmp_header(p)
                with Image.open(p) as im:
                    self.assertEqual(np.asarray(im.convert("RGB")).tolist(), mine["rgb"].tolist())


class Ico(Tmp):
    def test_directory_and_entry_headers(self):
        small = np.zeros((16, 16, 4), dtype=np.uint8)
        small[4:12, 4:12] = (10, 200, 30, 255)        # opaque square, rest transparent
        big = np.zeros((256, 256, 4), dtype=np.uint8)
        big[:, :128] = (250, 20, 20, 255)
        images = {256: Image.fromarray(big, "RGBA"), 16: Image.fromarray(small, "RGBA")}
        raw = self.written("i.ico", writers.write_ico, images)
        self.assertEqual(raw[:6], struct.pack("<HHH", 0, 1, 2))
        n16 = 40 + 1024 + 16 * 16 + 4 * 16          # 8-bit rows, mask rows padded to 4
        n256 = 40 + 256 * 768 + 32 * 256
        self.assertEqual(raw[6:22], struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 8, n16, 38))
        self.assertEqual(raw[22:38], struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 24, n256, 38 + n16))
        self.assertEqual(len(raw), 38 + n16 + n256)
        self.assertEqual(struct.unpack_from("<IiiHHIIiiII", raw, 38)[:7],
                         (40, 16, 32, 1, 8, 0, 16 * 16 + 4 * 16))
        self.assertEqual(struct.unpack_from("<IiiHHIIiiII", raw, 38 + n16)[:7],
                         (40, 256, 512, 1, 24, 0, 256 * 768 + 32 * 256))
        # Bottom mask row of the 16 entry: all transparent; row 4 from the
        # bottom (image row 11): bits clear for columns 4..11.
        mask16 = 38 + n16 - 4 * 16
        self.assertEqual(raw[mask16:mask16 + 4], b"\xff\xff\x00\x00")
        self.assertEqual(raw[mask16 + 4 * 4:mask16 + 4 * 4 + 4], b"\xf0\x0f\x00\x00")
        # Transparent pixels point at a black table entry.
        table = 38 + 40
        first_index = raw[table + 1024]
        self.assertEqual(raw[table + 4 * first_index:table + 4 * first_index + 3], b"\0\0\0")
        # 24-bit entry: first stored pixel is the bottom-left one, BGR.
        pix256 = 38 + n16 + 40
        self.assertEqual(raw[pix256:pix256 + 3], bytes([20, 20, 250]))

    def test_reader_and_pillow_agree_on_pixels(self):
        rng = np.random.default_rng(3)
        images = {}
        for n in (16, 32, 48, 256):
            a = rng.integers(0, 256, (n, n, 4), dtype=np.uint8)
            a[:, :, 3] = np.where(rng.random((n, n)) < 0.3, 0, 255)
            a[:, :, :3] //= 64                           # few enough colours for 8 bits
            a[:, :, :3] *= 85
            images[n] = Image.fromarray(a, "RGBA")
        p = self.path("r.ico")
        writers.write_ico(p, images)
        d = writers.read_ico_dir(p)
        with Image.open(p) as ico:
            for e in d["entries"]:
                n = e["width"]
                with self.subTest(size=n):
                    src = np.asarray(images[n])
                    opaque = src[:, :, 3] >= 128
                    self.assertEqual(e["mask"].tolist(), (~opaque).tolist())
                    ico.size = (n, n)
                    got = np.asarray(ico.convert("RGBA"))
                    self.assertEqual(got[opaque][:, :3].tolist(), src[opaque][:, :3].tolist())

    def test_size_mismatch_is_refused(self):
        with self.assertRaises(ValueError):
            writers.write_ico(self.path("x.ico"), {32: Image.new("RGBA", (16, 16))})


class Wav(Tmp):
    def test_header_and_samples(self):
        samples = np.array([0.0, 1.0, -1.0, 0.5, 2.0, -3.0])
        raw = self.written("s.wav", writers.write_wav, samples, 11025)
        header = (b"RIFF" + struct.pack("<I", 36 + 12) + b"WAVE" +
                  b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, 11025, 22050, 2, 16) +
                  b"data" + struct.pack("<I", 12))
        self.assertEqual(raw[:44], header)
        self.assertEqual(struct.unpack("<6h", raw[44:]), (0, 32767, -32767, 16384, 32767, -32767))
        info = writers.read_wav_header(self.path("s.wav"))
        self.assertEqual((info["rate"], info["bits"], info["channels"], info["data_size"],
                          info["file_len"]), (11025, 16, 1, 12, 56))

    def test_default_rate_and_data_count(self):
        n = 22050 // 2 + 1
        raw = self.written("t.wav", writers.write_wav, np.zeros(n))
        self.assertEqual(struct.unpack_from("<I", raw, 24)[0], 22050)
        self.assertEqual(struct.unpack_from("<I", raw, 40)[0], 2 * n)
        self.assertEqual(len(raw), 44 + 2 * n)


if __name__ == "__main__":
    unittest.main()
