#!/usr/bin/env python3
"""Draws the run screen's small icons (hearts, currencies, gestures, pause) as PNG files beside
this script. Shapes are signed-distance functions sampled 4x4 per pixel, so the edges are smooth
at any size the canvas scales them to. Run it again after changing a shape; the PNGs are kept in
the repository so the game needs no image tools."""
import math
import os
import struct
import zlib

SIZE = 128
SS = 4
HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, pixels, w, h):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def hexcol(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def render(name, layers):
    """layers: list of (sdf(x, y) -> distance, '#RRGGBB'); later layers paint over earlier ones.
    Coordinates run from -1 to 1, y up."""
    px = []
    for j in range(SIZE):
        for i in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(SS):
                for si in range(SS):
                    x = ((i + (si + 0.5) / SS) / SIZE) * 2 - 1
                    y = 1 - ((j + (sj + 0.5) / SS) / SIZE) * 2
                    col = None
                    for sdf, c in layers:
                        if sdf(x, y) <= 0:
                            col = c
                    if col is not None:
                        r, g, b = hexcol(col)
                        acc[0] += r
                        acc[1] += g
                        acc[2] += b
                        acc[3] += 1
            n = SS * SS
            a = acc[3] / n
            if acc[3] > 0:
                px += [int(acc[0] / acc[3]), int(acc[1] / acc[3]), int(acc[2] / acc[3]), int(a * 255 + 0.5)]
            else:
                px += [0, 0, 0, 0]
    png(os.path.join(HERE, name + ".png"), px, SIZE, SIZE)


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, r=0.0, angle=0.0):
    ca, sa = math.cos(angle), math.sin(angle)

    def f(x, y):
        dx, dy = x - cx, y - cy
        dx, dy = dx * ca + dy * sa, -dx * sa + dy * ca
        qx, qy = abs(dx) - hw + r, abs(dy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def grow(f, d):
    return lambda x, y: f(x, y) - d


def heart(s=1.0):
    # Two circles and a rotated square make the classic heart.
    return union(circle(-0.36 * s, 0.22 * s, 0.42 * s), circle(0.36 * s, 0.22 * s, 0.42 * s),
                 box(0, -0.12 * s, 0.5 * s, 0.5 * s, 0.08 * s, math.pi / 4))


def star(r_out, r_in, cx=0.0, cy=0.0):
    pts = []
    for k in range(10):
        a = math.pi / 2 + k * math.pi / 5
        r = r_out if k % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def triangle(p1, p2, p3):
    return polygon([p1, p2, p3])


def polygon(pts):
    def f(x, y):
        # Distance to the polygon, negative inside (even-odd rule).
        d = float("inf")
        inside = False
        for k in range(len(pts)):
            (x1, y1), (x2, y2) = pts[k], pts[(k + 1) % len(pts)]
            ex, ey = x2 - x1, y2 - y1
            t = max(0.0, min(1.0, ((x - x1) * ex + (y - y1) * ey) / (ex * ex + ey * ey)))
            d = min(d, math.hypot(x - x1 - ex * t, y - y1 - ey * t))
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * ex / ey:
                inside = not inside
        return -d if inside else d
    return f


def arrow(angle):
    """A fat arrow pointing along `angle` (0 = right)."""
    ca, sa = math.cos(angle), math.sin(angle)

    def rot(f):
        return lambda x, y: f(x * ca + y * sa, -x * sa + y * ca)
    shaft = box(-0.22, 0, 0.42, 0.17, 0.1)
    head = triangle((0.86, 0), (0.12, 0.6), (0.12, -0.6))
    return rot(union(shaft, head))


OUTLINE = "#6B3A1F"

# A heart drawn white inside a chocolate outline: the run screen tints it (white = a life left).
render("heart", [(grow(heart(0.95), 0.07), OUTLINE), (heart(0.95), "#FF5C93"),
                 (circle(-0.42, 0.36, 0.13), "#FFC2D6")])
render("sprinkle", [(circle(0, 0, 0.9), "#FFF3E0"),
                    (box(-0.3, 0.15, 0.1, 0.38, 0.1, 0.6), "#FF4F9A"),
                    (box(0.25, 0.3, 0.1, 0.38, 0.1, -0.7), "#4FC3FF"),
                    (box(0.05, -0.35, 0.1, 0.38, 0.1, 1.4), "#FFD54F"),
                    (box(0.42, -0.25, 0.09, 0.26, 0.09, 0.2), "#7ED957")])
render("candy", [(union(triangle((-0.45, 0), (-0.95, 0.45), (-0.95, -0.45)),
                        triangle((0.45, 0), (0.95, 0.45), (0.95, -0.45))), "#C9A2FF"),
                 (circle(0, 0, 0.55), "#9B4DFF"),
                 (box(0, 0, 0.08, 0.5, 0.08, 0.5), "#E6D4FF")])
render("star", [(grow(star(0.95, 0.42), 0.05), "#E09A00"), (star(0.95, 0.42), "#FFD23F"),
                (star(0.35, 0.16, -0.1, 0.2), "#FFF1A8")])
render("pause", [(box(-0.28, 0, 0.16, 0.55, 0.08), "#FFFFFF"), (box(0.28, 0, 0.16, 0.55, 0.08), "#FFFFFF")])
for name, a in (("arrow_left", math.pi), ("arrow_right", 0.0), ("arrow_up", math.pi / 2),
                ("arrow_down", -math.pi / 2)):
    render(name, [(grow(arrow(a), 0.06), OUTLINE), (arrow(a), "#FFFFFF")])
render("flag", [(box(-0.55, -0.05, 0.06, 0.9, 0.05), OUTLINE),
                (triangle((-0.5, 0.85), (0.85, 0.45), (-0.5, 0.05)), "#FF5C93")])
