#!/usr/bin/env python3
"""Shows a GROB file written by plotix --grob as the calculator's display
would: dark pixels on the grey-green glass, each pixel SCALE x SCALE.

usage: grob2png.py FILE.grob OUT.png [SCALE]"""
import struct
import sys
import zlib

WIDTH, HEIGHT, DIGITS = 131, 64, 34
LIT, GLASS = (0x1C, 0x24, 0x1C), (0xA9, 0xB5, 0x9B)


def read_grob(path):
    text = open(path, "rb").read().decode("ascii")
    word = text.split("GROB 131 64 ", 1)[1].split("\r\n", 1)[0]
    assert len(word) == DIGITS * HEIGHT, "not a 131 x 64 GROB"
    return [[(int(word[y * DIGITS + x // 4], 16) >> (x % 4)) & 1 for x in range(WIDTH)]
            for y in range(HEIGHT)]


def write_png(path, rows, scale):
    lines = []
    for row in rows:
        line = b"".join(bytes(LIT if lit else GLASS) * scale for lit in row)
        lines += [b"\0" + line] * scale
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", WIDTH * scale, HEIGHT * scale, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(b"".join(lines), 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    write_png(sys.argv[2], read_grob(sys.argv[1]), int(sys.argv[3]) if len(sys.argv) == 4 else 3)
