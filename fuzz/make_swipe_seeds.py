#!/usr/bin/env python3
"""Writes the seed touch sequences of fuzz_swipe (the encoding is described in fuzz_swipe.cpp)."""
import pathlib
import struct

OUT = pathlib.Path(__file__).resolve().parent / "corpus" / "fuzz_swipe"


def header(ww=540, wh=960, dw=1080, dh=1920):
    return struct.pack("<4H", ww, wh, dw, dh)


def touch(kind, finger, nx, ny):
    return struct.pack("<BBhh", kind, finger & 0xFF, round(nx * 16384), round(ny * 16384))


def mouse(sub, x, y):
    return struct.pack("<BBhh", 4 | sub << 3, 0, round(x * 8), round(y * 8))


def key_down(key, direction, repeat=False):
    return struct.pack("<BB", 5 | direction << 3 | int(repeat) << 5, key)


def key_up(key):
    return struct.pack("<BB", 6, key)


def frame(cancel=False):
    return struct.pack("<BB", 7 | int(cancel) << 3, 0)


def swipe(finger, start, end, moves=2):
    out = touch(0, finger, *start) + frame()
    for i in range(1, moves + 1):
        t = i / moves
        p = (start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t)
        out += touch(1, finger, *p) + frame()
    return out + touch(2, finger, *end) + frame()


SEEDS = {
    "swipe_left": header() + swipe(0, (0.5, 0.5), (0.3, 0.5)),
    "swipe_right_twice": header() + swipe(0, (0.5, 0.5), (0.7, 0.5)) + swipe(0, (0.5, 0.5), (0.7, 0.5)),
    "swipe_up_then_down": header() + swipe(1, (0.5, 0.6), (0.5, 0.4)) + swipe(1, (0.5, 0.4), (0.5, 0.6), 3),
    "tap": header() + touch(0, 0, 0.5, 0.5) + frame() + touch(2, 0, 0.5, 0.5) + frame(),
    "two_fingers": header() + touch(0, 0, 0.4, 0.5) + touch(0, 1, 0.6, 0.5) + frame()
    + touch(1, 0, 0.2, 0.5) + frame() + touch(2, 1, 0.6, 0.5) + frame() + touch(1, 0, 0.1, 0.5) + frame()
    + touch(3, 0, 0.1, 0.5) + frame(),
    "mouse_drag": header(1280, 720, 1280, 720) + mouse(0, 640, 360) + frame() + mouse(1, 700, 360) + frame()
    + mouse(1, 800, 360) + frame() + mouse(2, 800, 360) + frame(),
    "keys": header() + key_down(1, 0) + frame() + key_down(1, 0, True) + frame() + key_up(1) + key_down(2, 2)
    + key_down(3, 3) + frame() * 4 + key_up(2) + key_up(3) + frame() * 4,
    "focus_lost_mid_swipe": header() + touch(0, 5, 0.5, 0.5) + frame() + key_down(7, 1) + frame(True)
    + touch(1, 5, 0.9, 0.5) + frame() + touch(2, 5, 0.9, 0.5) + frame(),
}

if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    for name, data in SEEDS.items():
        (OUT / name).write_bytes(data)
