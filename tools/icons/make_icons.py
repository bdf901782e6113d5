#!/usr/bin/env python3
"""Draws the game's own interface icons into assets/ui/ (128 x 128 RGBA PNG, white on transparent).

Run by hand when an icon changes; the build never runs it. Standard library only. Each icon is a set of
strokes and filled shapes measured as distances, so the edges come out smooth at any size.
"""

import argparse
import math
import pathlib
import struct
import zlib

SIZE = 128


def seg_dist(p, a, b):
    ax, ay = a
    bx, by = b
    px, py = p
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def tri_inside(p, a, b, c):
    def side(p1, p2, p3):
        return (p1[0] - p3[0]) * (p2[1] - p3[1]) - (p2[0] - p3[0]) * (p1[1] - p3[1])

    d1, d2, d3 = side(p, a, b), side(p, b, c), side(p, c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def pause(p):
    # Two rounded bars.
    d = min(seg_dist(p, (44, 30), (44, 98)), seg_dist(p, (84, 30), (84, 98))) - 12
    return d


def shuffle(p):
    # Two paths that cross, each ending in an arrow head on the right.
    w = 7.0
    d = min(
        seg_dist(p, (16, 36), (42, 36)),
        seg_dist(p, (42, 36), (80, 92)),
        seg_dist(p, (80, 92), (96, 92)),
        seg_dist(p, (16, 92), (42, 92)),
        seg_dist(p, (42, 92), (80, 36)),
        seg_dist(p, (80, 36), (96, 36)),
    ) - w
    for y in (36, 92):
        if tri_inside(p, (92, y - 20), (92, y + 20), (118, y)):
            d = min(d, -1.0)
    return d


def play(p):
    # A triangle pointing right, its corners a little rounded by the edge.
    if tri_inside(p, (40, 26), (40, 102), (104, 64)):
        return -1.0
    return min(seg_dist(p, (40, 26), (40, 102)), seg_dist(p, (40, 102), (104, 64)), seg_dist(p, (104, 64), (40, 26)))


def vibrate(p):
    # A phone standing upright with two short shake marks on each side.
    x, y = p
    # The phone's outline: a rounded rectangle ring.
    qx, qy = abs(x - 64) - 18, abs(y - 64) - 34
    box = math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - 8
    d = abs(box) - 6
    for side in (-1, 1):
        for offset in (0, 14):
            mx = 64 + side * (44 + offset)
            d = min(d, seg_dist(p, (mx, 46 + offset * 0.6), (mx, 82 - offset * 0.6)) - 5)
    return d


ICONS = {"pause": pause, "play": play, "shuffle": shuffle, "vibrate": vibrate}


def render(shape):
    rows = []
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            # Four samples a pixel for the edge.
            cover = 0.0
            for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                d = shape((x + sx, y + sy))
                cover += max(0.0, min(1.0, 0.5 - d))
            row += bytes([255, 255, 255, round(255 * cover / 4)])
        rows.append(bytes(row))
    return b"".join(rows)


def write_png(path, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.write_bytes(png)


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=pathlib.Path, default=root / "assets/ui")
    args = parser.parse_args()
    for name, shape in ICONS.items():
        path = args.out / f"{name}.png"
        write_png(path, render(shape))
        print(f"{path.name:12} {path.stat().st_size:6} bytes")


if __name__ == "__main__":
    main()
