"""Checks that several programs' art tests share (read with the toolkit's own readers)."""

import numpy as np

try:
    from .writers import read_bmp_header, read_ico_dir, read_wav_header
except ImportError:  # art/ itself on sys.path
    from writers import read_bmp_header, read_ico_dir, read_wav_header


def check_bmp_file(test, path, width, height, bits=24):
    """An uncompressed BMP of this size and depth whose header sizes agree with the file."""
    hd = read_bmp_header(path)
    test.assertEqual((hd["magic"], hd["width"], hd["height"], hd["bits"], hd["compression"], hd["planes"]),
                     (b"BM", width, height, bits, 0, 1), path)
    test.assertEqual(hd["row_bytes"] * height, hd["size_image"], path)
    test.assertEqual(hd["file_size"], hd["data_offset"] + hd["size_image"], path)
    test.assertEqual(hd["file_len"], hd["file_size"], path)
    return hd


def check_icon_file(test, path):
    """The group icon every program carries: 16, 32 and 48 at 8 bits, 256 at 24, entries packed in order.
    Returns the AND masks by size (True where transparent)."""
    d = read_ico_dir(path)
    test.assertEqual((d["reserved"], d["type"], d["count"]), (0, 1, 4))
    end = 6 + 16 * 4
    masks = {}
    for e, (size, bits) in zip(d["entries"], [(16, 8), (32, 8), (48, 8), (256, 24)]):
        with test.subTest(icon=size):
            test.assertEqual((e["width"], e["height"], e["bit_count"], e["planes"]), (size, size, bits, 1))
            test.assertEqual((e["bi_width"], e["bi_height"], e["bi_bits"], e["bi_compression"]),
                             (size, 2 * size, bits, 0))
            stride = ((size * bits + 31) // 32) * 4
            mask = ((size + 31) // 32) * 4 * size
            palette = 4 * 256 if bits == 8 else 0
            test.assertEqual(e["bytes_in_res"], 40 + palette + stride * size + mask)
            test.assertEqual(e["offset"], end)
            end += e["bytes_in_res"]
            masks[size] = np.asarray(e["mask"], bool)
    test.assertEqual(d["file_len"], end)
    return masks


def check_wav_file(test, path, rate, seconds):
    """Mono 16-bit PCM at this rate holding exactly this many seconds. Returns the samples (-1..1)."""
    w = read_wav_header(path)
    test.assertEqual((w["format"], w["channels"], w["rate"], w["bits"]), (1, 1, rate, 16), path)
    test.assertEqual(w["byte_rate"], rate * 2)
    test.assertEqual(w["block_align"], 2)
    test.assertEqual(w["data_size"], round(seconds * rate) * 2, path)
    test.assertEqual(w["riff_size"], w["file_len"] - 8, path)
    return np.asarray(w["samples"], np.float64) / 32768.0
