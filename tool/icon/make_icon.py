#!/usr/bin/env python3
"""Draws the rectangle tool's icon: a sheet with a green rectangle whose lower-left
corner, the drawing origin, is marked red. Writes rectangle.png (48 px) and
rectangle.ico (16, 32 and 48 px) beside this script."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def draw(n):
    clear = (0, 0, 0, 0)
    sheet = (250, 252, 250, 255)
    border = (120, 130, 120, 255)
    green = (20, 120, 40, 255)
    red = (210, 30, 30, 255)
    px = [[clear] * n for _ in range(n)]
    m = max(1, n // 16)  # margin of the sheet
    for y in range(m, n - m):
        for x in range(m, n - m):
            edge = x in (m, n - m - 1) or y in (m, n - m - 1)
            px[y][x] = border if edge else sheet
    # The rectangle, with strokes that stay visible at 16 px.
    t = max(1, n // 12)
    x0, y0, x1, y1 = n * 3 // 16, n * 5 // 16, n * 13 // 16, n * 12 // 16
    for y in range(y0, y1):
        for x in range(x0, x1):
            if x < x0 + t or x >= x1 - t or y < y0 + t or y >= y1 - t:
                px[y][x] = green
    r = max(1, n // 10)
    for y in range(y1 - r - t, y1 + r - t + 1):
        for x in range(x0 - r + t // 2, x0 + r + t // 2 + 1):
            if 0 <= x < n and 0 <= y < n:
                if (x - x0 - t // 2) ** 2 + (y - y1 + t) ** 2 <= r * r:
                    px[y][x] = red
    return px


def png(px):
    n = len(px)
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for n, data in images:
        out += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        body += data
    return out + body


def main():
    sizes = [16, 32, 48]
    images = [(n, png(draw(n))) for n in sizes]
    with open(os.path.join(HERE, "rectangle.png"), "wb") as f:
        f.write(images[-1][1])
    with open(os.path.join(HERE, "rectangle.ico"), "wb") as f:
        f.write(ico(images))


if __name__ == "__main__":
    main()
