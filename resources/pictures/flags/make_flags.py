#!/usr/bin/env python3
"""Draws the language flag pictures: 16 by 16 bitmaps, the flag centred
across and one pixel below the middle, on white (the transparent colour).
The flags' own white is drawn as (254, 254, 254) so it stays visible.

Run from this folder: python3 make_flags.py
"""
import struct

SIZE = 16
SAMPLES = 8
WHITE = (254, 254, 254)


def union_flag(x, y):
    # 60 x 30 units.
    u, v = x * 60.0, y * 30.0
    blue, red = (1, 33, 105), (200, 16, 46)
    # Diagonals: white band 6 units wide, red band 2 units, counterchanged.
    for (x0, y0, x1, y1) in ((0, 0, 60, 30), (0, 30, 60, 0)):
        dx, dy = x1 - x0, y1 - y0
        length = (dx * dx + dy * dy) ** 0.5
        d = ((u - x0) * dy - (v - y0) * dx) / length
        if abs(d) <= 3:
            side = 1 if (u < 30) == (y0 == 0) else -1
            if 0 <= d * side <= 2:
                col = red
            else:
                col = WHITE
            break
    else:
        col = blue
    if abs(u - 30) <= 5 or abs(v - 15) <= 5:
        col = WHITE
    if abs(u - 30) <= 3 or abs(v - 15) <= 3:
        col = red
    return col


def horizontal(*colours):
    return lambda x, y: colours[min(int(y * len(colours)), len(colours) - 1)]


def vertical(*colours):
    return lambda x, y: colours[min(int(x * len(colours)), len(colours) - 1)]


def spain(x, y):
    red, yellow = (170, 21, 27), (241, 191, 0)
    return yellow if 0.25 <= y < 0.75 else red


# Name, width : height, drawing.
FLAGS = [
    ("en", 2.0, union_flag),
    ("pl", 8 / 5, horizontal(WHITE, (220, 20, 60))),
    ("de", 5 / 3, horizontal((0, 0, 0), (221, 0, 0), (255, 206, 0))),
    ("fr", 3 / 2, vertical((0, 35, 149), WHITE, (237, 41, 57))),
    ("es", 3 / 2, spain),
    ("ru", 3 / 2, horizontal(WHITE, (0, 57, 166), (213, 43, 30))),
]


def render(ratio, draw):
    # Fitted as the flag normalisation fits a larger picture.
    w, h = SIZE, int(SIZE / ratio)
    left = (SIZE - w) // 2
    top = (SIZE - h) // 2 + 1 if h < SIZE else 0
    pixels = [[(255, 255, 255)] * SIZE for _ in range(SIZE)]
    for py in range(h):
        for px in range(w):
            acc = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = draw((px + (sx + 0.5) / SAMPLES) / w, (py + (sy + 0.5) / SAMPLES) / h)
                    for k in range(3):
                        acc[k] += c[k]
            n = SAMPLES * SAMPLES
            c = tuple(min(254, round(a / n)) for a in acc)
            pixels[top + py][left + px] = c
    return pixels


def bmp(pixels):
    rows = b""
    for row in reversed(pixels):
        rows += b"".join(struct.pack("<BBB", b, g, r) for (r, g, b) in row)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(rows), 3780, 3780, 0, 0)
    return header + info + rows


for name, ratio, draw in FLAGS:
    with open(name + ".bmp", "wb") as f:
        f.write(bmp(render(ratio, draw)))
