"""Exact writers (and small independent readers) for the suite's resources.

Every resource the programs load is written here byte by byte, so its depth,
palette and sizes are exactly what the resource script names:

    write_bmp(path, image, bits, palette=None)   1-, 4-, 8- or 24-bit BMP
    write_ico(path, images)                      icon: 16/32/48 at 8 bits, 256 at 24
    write_wav(path, samples, rate=22050)         PCM 16-bit WAVE, mono or stereo

and read back without Pillow's help by

    read_bmp_header(path)   header fields, palette, decoded pixels
    read_ico_dir(path)      directory and each entry's bitmap header
    read_wav_header(path)   RIFF chunks, format fields, data size

Palettes
--------
Palettised BMPs store exactly ``len(palette)`` colour-table entries and set
biClrUsed to that count.  When ``palette`` is None:

* 1 bit: black, white;
* 4 bit: the sixteen standard VGA colours (``VGA16``);
* 8 bit: an adaptive palette made from the image itself by Pillow's median-cut
  quantizer (no dithering), which is deterministic for a given image; a mode
  'P' image keeps its own palette and a mode 'L' image gets a grey ramp.

A mode 'P', 'L' or '1' image is taken as colour indexes as they stand; an RGB
(or RGBA, alpha dropped) image is mapped to the nearest palette entry by
squared RGB distance, ties going to the lower index.

Only the standard library, NumPy and Pillow are used; nothing here reads the
clock or a random generator, so the same input gives the same bytes.
"""

import os
import struct

import numpy as np
from PIL import Image

PELS_PER_METRE = 2835  # 72 dpi

BW2 = [(0, 0, 0), (255, 255, 255)]

VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


# ---------------------------------------------------------------- helpers

def _row_bytes(width, bits):
    """Bytes in one stored row: padded to a multiple of four."""
    return ((width * bits + 31) // 32) * 4


def _as_rgb_array(image):
    if image.mode != "RGB":
        image = image.convert("RGB")
    return np.asarray(image, dtype=np.uint8)


def nearest_indexes(rgb, palette):
    """Index of the nearest palette entry for every pixel of an HxWx3 array.

    Squared RGB distance, exact integers; ties go to the lower index.
    """
    pal = np.asarray(palette, dtype=np.int64).reshape(-1, 3)
    flat = rgb.reshape(-1, 3).astype(np.int64)
    keys = (flat[:, 0] << 16) | (flat[:, 1] << 8) | flat[:, 2]
    uniq, inverse = np.unique(keys, return_inverse=True)
    colours = np.stack([(uniq >> 16) & 255, (uniq >> 8) & 255, uniq & 255], axis=1)
    best = np.empty(len(uniq), dtype=np.int64)
    step = 4096
    for start in range(0, len(uniq), step):
        part = colours[start:start + step]
        d = ((part[:, None, :] - pal[None, :, :]) ** 2).sum(axis=2)
        best[start:start + step] = np.argmin(d, axis=1)  # first minimum wins
    return best[inverse.reshape(-1)].reshape(rgb.shape[:2]).astype(np.uint8)


def adaptive_palette(image, colours=256):
    """A deterministic palette of at most ``colours`` entries made from the image.

    Median cut without dithering; the result is padded with black to exactly
    ``colours`` entries so that an 8-bit table is always full.
    """
    rgb = image.convert("RGB")
    q = rgb.quantize(colors=colours, method=Image.Quantize.MEDIANCUT,
                     dither=Image.Dither.NONE)
    used = int(np.asarray(q).max()) + 1  # entries the image refers to
    raw = q.getpalette()[: 3 * min(used, colours)]
    pal = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
    while len(pal) < colours:
        pal.append((0, 0, 0))
    return pal


def _palettised(image, bits, palette):
    """Return (indexes HxW uint8, palette list) for a 1/4/8-bit image."""
    limit = 1 << bits
    if image.mode in ("P", "L", "1"):
        if image.mode == "1":
            idx = (np.asarray(image.convert("L")) != 0).astype(np.uint8)
        else:
            idx = np.asarray(image, dtype=np.uint8)
        if palette is None:
            if image.mode == "P":
                raw = image.getpalette() or []
                palette = [tuple(raw[i:i + 3]) for i in range(0, min(len(raw), 3 * limit), 3)]
            elif image.mode == "1":
                palette = list(BW2)
            elif bits == 1:
                palette = list(BW2)
            else:
                palette = [(v, v, v) for v in
                           (round(i * 255 / (limit - 1)) for i in range(limit))]
    else:
        rgb = _as_rgb_array(image)
        if palette is None:
            palette = {1: BW2, 4: VGA16}.get(bits) or adaptive_palette(image, 256)
        idx = nearest_indexes(rgb, palette)
    palette = [tuple(int(c) for c in p) for p in palette]
    if not 1 <= len(palette) <= limit:
        raise ValueError("a %d-bit palette holds 1..%d entries, got %d"
                         % (bits, limit, len(palette)))
    if idx.size and int(idx.max()) >= len(palette):
        raise ValueError("pixel index %d outside a palette of %d entries"
                         % (int(idx.max()), len(palette)))
    return idx, palette


def _pack_rows(idx, bits):
    """Pack an HxW index array into bottom-up rows padded to four bytes."""
    h, w = idx.shape
    stride = _row_bytes(w, bits)
    out = bytearray()
    for y in range(h - 1, -1, -1):
        row = idx[y]
        if bits == 8:
            data = row.astype(np.uint8).tobytes()
        elif bits == 4:
            r = row.astype(np.uint8)
            if w % 2:
                r = np.append(r, 0)
            data = ((r[0::2] << 4) | r[1::2]).astype(np.uint8).tobytes()
        elif bits == 1:
            data = np.packbits(row.astype(np.uint8) & 1).tobytes()
        else:
            raise ValueError(bits)
        out += data + b"\0" * (stride - len(data))
    return bytes(out)


def _bgr_rows(rgb):
    """Bottom-up BGR rows padded to four bytes from an HxWx3 array."""
    h, w, _ = rgb.shape
    stride = _row_bytes(w, 24)
    pad = b"\0" * (stride - 3 * w)
    bgr = rgb[::-1, :, ::-1]
    return b"".join(bgr[y].tobytes() + pad for y in range(h))


def _mask_rows(opaque):
    """1-bit AND mask, bottom-up: bit set (1) where the pixel is transparent."""
    h, w = opaque.shape
    stride = _row_bytes(w, 1)
    out = bytearray()
    for y in range(h - 1, -1, -1):
        data = np.packbits((~opaque[y]).astype(np.uint8)).tobytes()
        out += data + b"\0" * (stride - len(data))
    return bytes(out)


def _info_header(width, height, bits, size_image, clr_used):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0,
                       size_image, PELS_PER_METRE, PELS_PER_METRE, clr_used, 0)


def _palette_bytes(palette):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)


# ---------------------------------------------------------------- writers

def write_bmp(path, image, bits, palette=None):
    """Write ``image`` (a PIL image) as an uncompressed BMP of ``bits`` 1/4/8/24."""
    w, h = image.size
    if bits == 24:
        pixels = _bgr_rows(_as_rgb_array(image))
        table = b""
        clr_used = 0
    elif bits in (1, 4, 8):
        idx, palette = _palettised(image, bits, palette)
        pixels = _pack_rows(idx, bits)
        table = _palette_bytes(palette)
        clr_used = len(palette)
    else:
        raise ValueError("BMP depth must be 1, 4, 8 or 24, not %r" % (bits,))
    offset = 14 + 40 + len(table)
    size = offset + len(pixels)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", size, 0, 0, offset))
        f.write(_info_header(w, h, bits, len(pixels), clr_used))
        f.write(table)
        f.write(pixels)


def _icon_entry(image, size):
    """One icon image: (bits, bytes of the DIB with doubled height and AND mask)."""
    if image.size != (size, size):
        raise ValueError("icon image for %d is %dx%d" % ((size,) + image.size))
    rgba = np.asarray(image.convert("RGBA"), dtype=np.uint8)
    opaque = rgba[:, :, 3] >= 128
    rgb = rgba[:, :, :3].copy()
    rgb[~opaque] = 0  # transparent pixels: black in the XOR image, set in the mask
    mask = _mask_rows(opaque)
    if size >= 256:
        bits = 24
        xor = _bgr_rows(rgb)
        table = b""
    else:
        bits = 8
        pal = adaptive_palette(Image.fromarray(rgb, "RGB"), 255)
        pal = pal[:255] + [(0, 0, 0)]  # a black entry for the transparent pixels
        idx = nearest_indexes(rgb, pal)
        idx[~opaque] = 255
        xor = _pack_rows(idx, 8)
        table = _palette_bytes(pal)
    header = _info_header(size, 2 * size, bits, len(xor) + len(mask), 0)
    return bits, header + table + xor + mask


def write_ico(path, images):
    """Write an icon from {size: PIL image}; sizes below 256 at 8 bits, 256 at 24.

    Images may be RGBA (alpha below 128 becomes transparent through the AND
    mask) or RGB (fully opaque).  Entries are stored smallest first.
    """
    sizes = sorted(images)
    entries = [(_s,) + _icon_entry(images[_s], _s) for _s in sizes]
    offset = 6 + 16 * len(entries)
    out = bytearray(struct.pack("<HHH", 0, 1, len(entries)))
    for size, bits, blob in entries:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, bits, len(blob), offset)
        offset += len(blob)
    for _, _, blob in entries:
        out += blob
    with open(path, "wb") as f:
        f.write(out)


def write_wav(path, samples, rate=22050):
    """Write float samples (-1..1, clipped) as 16-bit PCM WAVE: a 1-D array is mono, an array of
    shape (n, 2) stereo (left, right)."""
    s = np.clip(np.asarray(samples, dtype=np.float64), -1.0, 1.0)
    channels = 1 if s.ndim == 1 else s.shape[1]
    data = np.round(s.reshape(-1) * 32767.0).astype("<i2").tobytes()
    block = 2 * channels
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, 16)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def write_resources(outdir, resources, rate=22050):
    """Write a recipe's resources, {file name: (kind, payload)}, into outdir (made if missing). Kinds:
    'bmp24' (an image), 'bmp8' ((image, palette)), 'ico' ({size: image}), 'wav' (float samples)."""
    os.makedirs(outdir, exist_ok=True)
    for name, (kind, payload) in resources.items():
        path = os.path.join(outdir, name)
        if kind == "bmp24":
            write_bmp(path, payload, 24)
        elif kind == "bmp8":
            image, palette = payload
            write_bmp(path, image, 8, palette)
        elif kind == "ico":
            write_ico(path, payload)
        elif kind == "wav":
            write_wav(path, payload, rate)
        else:
            raise ValueError("unknown resource kind %r for %s" % (kind, name))


# ---------------------------------------------------------------- readers

def read_bmp_header(path):
    """Parse a BMP (BITMAPINFOHEADER, uncompressed) independently of Pillow.

    Returns a dict: the file header and info header fields, ``palette`` as a
    list of (r, g, b), ``file_len`` (bytes on disk), ``row_bytes``, and
    ``pixels``: top-down, HxW indexes for palettised files or HxWx3 RGB for
    24-bit; ``rgb`` is always HxWx3 (palette applied).
    """
    with open(path, "rb") as f:
        raw = f.read()
    magic, size, r1, r2, offset = struct.unpack_from("<2sIHHI", raw, 0)
    (hsize, width, height, planes, bits, compression, size_image,
     xppm, yppm, clr_used, clr_important) = struct.unpack_from("<IiiHHIIiiII", raw, 14)
    n_colours = clr_used or ((1 << bits) if bits <= 8 else 0)
    pal_raw = raw[14 + hsize: 14 + hsize + 4 * n_colours]
    palette = [(pal_raw[i + 2], pal_raw[i + 1], pal_raw[i]) for i in range(0, len(pal_raw), 4)]
    h = abs(height)
    stride = _row_bytes(width, bits)
    rows = []
    for k in range(h):
        start = offset + k * stride
        row = np.frombuffer(raw[start:start + stride], dtype=np.uint8)
        if bits == 24:
            rows.append(row[:3 * width].reshape(width, 3)[:, ::-1])
        elif bits == 8:
            rows.append(row[:width])
        elif bits == 4:
            rows.append(np.stack([row >> 4, row & 15], axis=1).reshape(-1)[:width])
        elif bits == 1:
            rows.append(np.unpackbits(row)[:width])
    pixels = np.array(rows[::-1] if height > 0 else rows)
    if bits <= 8:
        lut = np.array(palette + [(0, 0, 0)] * (256 - len(palette)), dtype=np.uint8)
        rgb = lut[pixels]
    else:
        rgb = pixels
    return {
        "magic": magic, "file_size": size, "reserved": (r1, r2), "data_offset": offset,
        "header_size": hsize, "width": width, "height": height, "planes": planes,
        "bits": bits, "compression": compression, "size_image": size_image,
        "x_ppm": xppm, "y_ppm": yppm, "clr_used": clr_used,
        "clr_important": clr_important, "palette": palette, "row_bytes": stride,
        "file_len": len(raw), "pixels": pixels, "rgb": rgb,
    }


def read_ico_dir(path):
    """Parse an icon file's directory and each entry's BITMAPINFOHEADER.

    Each entry dict has the directory fields (``width``/``height`` with 0 read
    as 256), the entry's header fields prefixed ``bi_``, ``palette_len`` (bytes
    of colour table implied), and ``xor``/``mask``: the decoded colour indexes
    or RGB (top-down) and the AND mask (True = transparent).
    """
    with open(path, "rb") as f:
        raw = f.read()
    reserved, kind, count = struct.unpack_from("<HHH", raw, 0)
    entries = []
    for i in range(count):
        (bw, bh, colours, res, planes, bitcount, nbytes,
         off) = struct.unpack_from("<BBBBHHII", raw, 6 + 16 * i)
        (hsize, biw, bih, biplanes, bibits, bicomp, bisize, _, _, biclr,
         _) = struct.unpack_from("<IiiHHIIiiII", raw, off)
        n_pal = (biclr or (1 << bibits)) if bibits <= 8 else 0
        w, h = biw, bih // 2
        p = off + hsize
        pal_raw = raw[p:p + 4 * n_pal]
        palette = [(pal_raw[k + 2], pal_raw[k + 1], pal_raw[k]) for k in range(0, len(pal_raw), 4)]
        p += 4 * n_pal
        xs, ms = _row_bytes(w, bibits), _row_bytes(w, 1)
        xor_rows, mask_rows = [], []
        for y in range(h):
            row = np.frombuffer(raw[p + y * xs: p + (y + 1) * xs], dtype=np.uint8)
            xor_rows.append(row[:w] if bibits == 8 else row[:3 * w].reshape(w, 3)[:, ::-1])
        p += xs * h
        for y in range(h):
            row = np.frombuffer(raw[p + y * ms: p + (y + 1) * ms], dtype=np.uint8)
            mask_rows.append(np.unpackbits(row)[:w].astype(bool))
        entries.append({
            "width": bw or 256, "height": bh or 256, "color_count": colours,
            "reserved": res, "planes": planes, "bit_count": bitcount,
            "bytes_in_res": nbytes, "offset": off,
            "bi_header_size": hsize, "bi_width": biw, "bi_height": bih,
            "bi_planes": biplanes, "bi_bits": bibits, "bi_compression": bicomp,
            "bi_size_image": bisize, "bi_clr_used": biclr, "palette": palette,
            "xor": np.array(xor_rows[::-1]), "mask": np.array(mask_rows[::-1]),
        })
    return {"reserved": reserved, "type": kind, "count": count,
            "entries": entries, "file_len": len(raw)}


def read_wav_header(path):
    """Parse a RIFF/WAVE file: chunk list, format fields, data size, samples."""
    with open(path, "rb") as f:
        raw = f.read()
    riff, riff_size, wave = struct.unpack_from("<4sI4s", raw, 0)
    chunks, p, info = [], 12, {}
    while p + 8 <= len(raw):
        cid, csize = struct.unpack_from("<4sI", raw, p)
        chunks.append((cid, csize))
        body = raw[p + 8:p + 8 + csize]
        if cid == b"fmt ":
            (info["format"], info["channels"], info["rate"], info["byte_rate"],
             info["block_align"], info["bits"]) = struct.unpack_from("<HHIIHH", body, 0)
            info["fmt_size"] = csize
        elif cid == b"data":
            info["data_size"] = csize
            info["data_offset"] = p + 8
            info["samples"] = np.frombuffer(body, dtype="<i2")
        p += 8 + csize + (csize & 1)
    info.update({"riff": riff, "riff_size": riff_size, "wave": wave,
                 "chunks": chunks, "file_len": len(raw)})
    return info
