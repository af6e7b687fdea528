#!/usr/bin/env python3
"""Draws the four power-up icons of content/icons/ from simple shapes.

Each icon is a cream badge with a caramel rim and one symbol on it, drawn with signed distance
functions so the edges come out smooth without supersampling. Plain Python (zlib + struct), so
the pictures can be redrawn on any machine: python3 scripts/draw_icons.py [folder]
"""
import math
import os
import struct
import sys
import zlib

SIZE = 96

# The kitchen palette the rest of the content uses.
CREAM = (255, 243, 220)
CARAMEL = (196, 122, 58)
COCOA = (92, 52, 30)
CHERRY = (255, 59, 59)
BUTTER = (255, 182, 39)
GRAPE = (142, 92, 255)
STRAWBERRY = (255, 92, 138)
STEEL = (222, 226, 232)
WHITE = (255, 255, 255)


# ---------------------------------------------------------------- distance functions (pixels)

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(x0, y0, x1, y1):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0)
    return d


def segment(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def arc(cx, cy, radius, thickness, start, end):
    """A stroke along a circle from angle `start` to `end` (radians, y down), round caps."""
    def d(x, y):
        a = math.atan2(y - cy, x - cx)
        span = (end - start) % (2 * math.pi)
        rel = (a - start) % (2 * math.pi)
        if rel <= span:
            return abs(math.hypot(x - cx, y - cy) - radius) - thickness
        ends = [(cx + radius * math.cos(t), cy + radius * math.sin(t)) for t in (start, end)]
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - thickness
    return d


def polygon(points):
    def d(x, y):
        best = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / vy:
                inside = not inside
        return -best if inside else best
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def cut(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


def grow(shape, by):
    return lambda x, y: shape(x, y) - by


def star(cx, cy, outer, inner, points=5):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


# ---------------------------------------------------------------- the icons: lists of (shape, colour)

def badge():
    return [(circle(48, 48, 45), CARAMEL), (circle(48, 48, 40.5), CREAM)]


def outlined(shape, colour, width=3.0):
    return [(grow(shape, width), COCOA), (shape, colour)]


def magnet():
    ring = cut(circle(48, 52, 28), circle(48, 52, 12))
    lower = cut(ring, box(0, 0, 96, 52))
    legs = union(box(20, 24, 36, 52), box(60, 24, 76, 52))
    body = union(lower, legs)
    tips = union(box(20, 20, 36, 34), box(60, 20, 76, 34))
    layers = outlined(union(body, tips), CHERRY)
    layers.append((tips, STEEL))
    layers.append((segment(27, 62, 40, 72, 2.2), (255, 140, 140)))  # shine
    return layers


def multiplier():
    x = union(segment(20, 36, 40, 62, 5), segment(40, 36, 20, 62, 5))
    two = union(arc(61, 38, 10, 5, math.radians(200), math.radians(30)),
                segment(69.5, 43.5, 52, 63, 5), segment(52, 63, 74, 63, 5))
    return outlined(union(x, two), BUTTER, 2.5)


def invincibility():
    shield = polygon([(48, 14), (76, 24), (74, 50), (66, 68), (48, 82), (30, 68), (22, 50), (20, 24)])
    layers = outlined(shield, GRAPE)
    layers.append((star(48, 47, 19, 8), BUTTER))
    return layers


def heart_shape(cx, cy, scale):
    # The classic implicit heart, sampled into a polygon so it gets a true distance.
    pts = []
    for i in range(120):
        t = 2 * math.pi * i / 120
        hx = 16 * math.sin(t) ** 3
        hy = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + hx * scale, cy - hy * scale))
    return polygon(pts)


def extra_life():
    heart = heart_shape(48, 46, 1.95)
    layers = outlined(heart, STRAWBERRY)
    layers.append((segment(33, 36, 38, 31, 3), WHITE))  # shine
    return layers


ICONS = {
    "powerup_magnet.png": magnet,
    "powerup_multiplier.png": multiplier,
    "powerup_invincibility.png": invincibility,
    "powerup_extralife.png": extra_life,
}


# ---------------------------------------------------------------- raster and PNG

def render(layers):
    pixels = bytearray(SIZE * SIZE * 4)
    for y in range(SIZE):
        for x in range(SIZE):
            r = g = b = a = 0.0
            for shape, colour in layers:
                cover = max(0.0, min(1.0, 0.5 - shape(x + 0.5, y + 0.5)))
                if cover <= 0:
                    continue
                # "over" with straight alpha
                out_a = cover + a * (1 - cover)
                r = (colour[0] * cover + r * a * (1 - cover)) / out_a
                g = (colour[1] * cover + g * a * (1 - cover)) / out_a
                b = (colour[2] * cover + b * a * (1 - cover)) / out_a
                a = out_a
            i = (y * SIZE + x) * 4
            pixels[i:i + 4] = bytes((round(r), round(g), round(b), round(a * 255)))
    return bytes(pixels)


def png(width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(here, "..", "content", "icons"))
    os.makedirs(folder, exist_ok=True)
    for name, draw in ICONS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png(SIZE, SIZE, render(badge() + draw())))
        print(os.path.join(folder, name))


if __name__ == "__main__":
    main()
