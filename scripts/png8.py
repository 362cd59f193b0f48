#!/usr/bin/env python3
"""Rewrites 16-bit-per-sample PNGs as 8-bit ones, each sample cut to its high byte (what the
desktop's reader does with them, so both builds keep drawing the same pixels), with the filter
of each row chosen to compress best. `png8.py FILE...` rewrites the files in place; the packaged
images were then squeezed further by `zopflipng -y FILE FILE`, which changes no pixel."""
import struct
import sys
import zlib


def chunks(data):
    pos = 8
    while pos < len(data):
        size, = struct.unpack(">I", data[pos:pos + 4])
        yield data[pos + 4:pos + 8], data[pos + 8:pos + 8 + size]
        pos += 12 + size


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def unfilter(raw, height, stride, bpp):
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], (prev[x - bpp] if x >= bpp else 0)
            line[x] = (line[x] + (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 255
        rows.append(line)
        prev = line
    return rows


def filtered(line, prev, bpp, kind):
    out = bytearray(len(line))
    for x in range(len(line)):
        a = line[x - bpp] if x >= bpp else 0
        b, c = prev[x], (prev[x - bpp] if x >= bpp else 0)
        out[x] = (line[x] - (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 255
    return out


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def convert(path):
    data = open(path, "rb").read()
    header, idat = None, b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 16:
        return False
    if interlace:
        raise SystemExit(f"{path}: interlaced 16-bit images are not handled")
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    rows = unfilter(zlib.decompress(idat), height, width * channels * 2, channels * 2)
    rows = [row[0::2] for row in rows]
    bpp = channels
    out, prev = bytearray(), bytearray(width * channels)
    for row in rows:
        best = min((filtered(row, prev, bpp, k) for k in range(5)),
                   key=lambda f: sum(v if v < 128 else 256 - v for v in f))
        kind = [k for k in range(5) if filtered(row, prev, bpp, k) == best][0]
        out += bytes([kind]) + best
        prev = row
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(out), 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)
    return True


if __name__ == "__main__":
    for name in sys.argv[1:]:
        print(name, "rewritten" if convert(name) else "already 8-bit")
