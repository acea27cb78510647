#!/usr/bin/env python3
"""Draws the start-up dialog's eight language flags as small bitmaps.

    make_flags.py OUT_FOLDER

writes OUT_FOLDER/<LANG>.bmp (ENU DEU FRA ITA ESP RUS UKR PLK), 20 x 14
pixels, 24-bit, each with the thin navy frame and the soft top light that
the program's buttons have. English shows the Union flag.
"""

import os
import struct
import sys

W, H = 20, 14
FRAME = (0x40, 0x40, 0x60)

RED, WHITE, BLUE = (0xC8, 0x10, 0x2E), (0xFF, 0xFF, 0xFF), (0x01, 0x21, 0x69)


def stripes(colours, vertical=False, weights=None):
    weights = weights or [1] * len(colours)
    total = sum(weights)

    def colour(x, y):
        pos, length = (x, W) if vertical else (y, H)
        edge = 0
        for c, w in zip(colours, weights):
            edge += w * length / total
            if pos + 0.5 < edge:
                return c
        return colours[-1]

    return colour


def union(x, y):
    # Centre (cx, cy); the diagonals' distance decides white and red.
    cx, cy = (W - 1) / 2, (H - 1) / 2
    dx, dy = x - cx, y - cy
    if abs(dx) <= 1.0 or abs(dy) <= 1.0:
        return RED
    if abs(dx) <= 2.0 or abs(dy) <= 2.0:
        return WHITE
    slope = H / W
    d1 = abs(dy - slope * dx) / (1 + slope * slope) ** 0.5
    d2 = abs(dy + slope * dx) / (1 + slope * slope) ** 0.5
    if min(d1, d2) <= 0.6:
        return RED
    if min(d1, d2) <= 1.6:
        return WHITE
    return BLUE


FLAGS = {
    "ENU": union,
    "DEU": stripes([(0, 0, 0), (0xDD, 0, 0), (0xFF, 0xCE, 0)]),
    "FRA": stripes([(0, 0x55, 0xA4), WHITE, (0xEF, 0x41, 0x35)], vertical=True),
    "ITA": stripes([(0, 0x92, 0x46), WHITE, (0xCE, 0x2B, 0x37)], vertical=True),
    "ESP": stripes([(0xAA, 0x15, 0x1B), (0xF1, 0xBF, 0), (0xAA, 0x15, 0x1B)], weights=[1, 2, 1]),
    "RUS": stripes([WHITE, (0, 0x39, 0xA6), (0xD5, 0x2B, 0x1E)]),
    "UKR": stripes([(0, 0x57, 0xB7), (0xFF, 0xD7, 0)]),
    "PLK": stripes([WHITE, (0xDC, 0x14, 0x3C)]),
}


def pixel(colour_at, x, y):
    if x in (0, W - 1) or y in (0, H - 1):
        return FRAME
    r, g, b = colour_at(x, y)
    # A little light on the top rows, as on the program's buttons.
    lift = {1: 0.25, 2: 0.12}.get(y, 0.0)
    return tuple(int(c + (255 - c) * lift) for c in (r, g, b))


def bitmap(colour_at):
    row_bytes = (W * 3 + 3) & ~3
    rows = []
    for y in reversed(range(H)):  # bottom-up
        row = bytearray()
        for x in range(W):
            r, g, b = pixel(colour_at, x, y)
            row += bytes((b, g, r))
        rows.append(bytes(row) + bytes(row_bytes - len(row)))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for code, colour_at in FLAGS.items():
        with open(os.path.join(folder, code + ".bmp"), "wb") as f:
            f.write(bitmap(colour_at))


if __name__ == "__main__":
    main()
