#!/usr/bin/env python3
"""Writes placeholder UI sprites of the game to content/resources/ui/ as RGBA PNG files.

Each sprite is a few flat shapes (discs, rings, rounded boxes, strokes) drawn from signed
distances, so edges are smooth at any size without a drawing library. Output is the same on
every run.

    python3 tools/make_sprites.py [--out DIR] [--list]

Sprites are addressed in content as "ui/<name>" (the file name without ".png").
"""

import argparse
import math
import struct
import sys
import zlib
from pathlib import Path

# --- colours (r, g, b, a), 0..255 ---------------------------------------------------------------
WHITE = (245, 245, 240, 255)
DARK = (28, 34, 40, 255)
STEEL = (70, 84, 96, 255)
ACCENT = (238, 170, 40, 255)
RED = (214, 48, 40, 255)
GREEN = (70, 180, 80, 255)
GOLD = (240, 196, 60, 255)
GOLD_DARK = (180, 130, 30, 255)
SHADE = (0, 0, 0, 150)


# --- signed distances: negative inside, in pixels -----------------------------------------------
def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def box(x0, y0, x1, y1, radius=0.0):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius
    return d


def stroke(ax, ay, bx, by, width):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - width / 2
    return d


def polygon(points):
    """A convex polygon given clockwise on screen (y down)."""
    edges = list(zip(points, points[1:] + points[:1]))

    def d(x, y):
        worst = -1e9
        for (ax, ay), (bx, by) in edges:
            nx, ny = by - ay, -(bx - ax)
            length = math.hypot(nx, ny)
            worst = max(worst, ((x - ax) * nx + (y - ay) * ny) / length)
        return worst
    return d


def clip(shape, keep):
    """The part of `shape` inside `keep`."""
    return lambda x, y: max(shape(x, y), keep(x, y))


# --- drawing -----------------------------------------------------------------------------------
def render(width, height, layers):
    """Layers of (distance, colour) painted in order over transparency, sampled at pixel centres."""
    pixels = bytearray(width * height * 4)
    for y in range(height):
        for x in range(width):
            r = g = b = a = 0.0
            px, py = x + 0.5, y + 0.5
            for shape, (cr, cg, cb, ca) in layers:
                coverage = max(0.0, min(1.0, 0.5 - shape(px, py)))
                if coverage == 0.0:
                    continue
                sa = coverage * ca / 255.0
                out_a = sa + a * (1 - sa)
                r = (cr * sa + r * a * (1 - sa)) / out_a
                g = (cg * sa + g * a * (1 - sa)) / out_a
                b = (cb * sa + b * a * (1 - sa)) / out_a
                a = out_a
            i = (y * width + x) * 4
            pixels[i:i + 4] = bytes((round(r), round(g), round(b), round(a * 255)))
    return width, height, bytes(pixels)


def png(image):
    width, height, pixels = image

    def chunk(kind, data):
        crc = zlib.crc32(kind + data) & 0xFFFFFFFF
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)
    rows = b"".join(b"\x00" + pixels[y * width * 4:(y + 1) * width * 4] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


# --- the sprites --------------------------------------------------------------------------------
def icon_button(glyph, crossed):
    """A 96x96 round button with a glyph; a red slash when the thing is switched off."""
    layers = [(box(4, 6, 92, 94, 18), SHADE), (box(4, 2, 92, 90, 18), STEEL), (box(8, 6, 88, 86, 14), DARK)]
    layers += glyph
    if crossed:
        layers += [(stroke(24, 24, 72, 68, 9), DARK), (stroke(24, 24, 72, 68, 6), RED)]
    return render(96, 96, layers)


def speaker(with_waves):
    layers = [(box(24, 38, 36, 54, 2), WHITE), (polygon([(34, 38), (50, 24), (50, 68), (34, 54)]), WHITE)]
    if with_waves:
        right = lambda x, y: 54 - x   # only the right-hand side of the rings
        layers += [(clip(ring(50, 46, 12, 4), right), WHITE), (clip(ring(50, 46, 22, 4), right), WHITE)]
    return layers


def note():
    return [(disc(38, 62, 9), WHITE), (box(44, 22, 49, 62), WHITE), (stroke(47, 24, 64, 34, 5), WHITE)]


def padlock():
    return render(96, 96, [(clip(ring(48, 38, 17, 8), lambda x, y: y - 44), STEEL),
                           (box(22, 40, 74, 84, 8), GOLD), (box(26, 44, 70, 80, 6), GOLD_DARK),
                           (disc(48, 58, 6), DARK), (box(45, 60, 51, 72, 2), DARK)])


def crosshair():
    c = 32
    ticks = [stroke(c, 4, c, 18, 2), stroke(c, 46, c, 60, 2), stroke(4, c, 18, c, 2), stroke(46, c, 60, c, 2)]
    return render(64, 64, [(ring(c, c, 14, 4), SHADE), (ring(c, c, 14, 2), WHITE)] +
                  [(tick, WHITE) for tick in ticks] + [(disc(c, c, 1.5), RED)])


def joystick_base():
    return render(192, 192, [(disc(96, 96, 92), (0, 0, 0, 90)), (ring(96, 96, 88, 6), (245, 245, 240, 180))])


def joystick_knob():
    return render(96, 96, [(disc(48, 50, 44), SHADE), (disc(48, 48, 42), (245, 245, 240, 220)),
                           (disc(48, 48, 30), (200, 205, 210, 230))])


def fire_button():
    return render(128, 128, [(disc(64, 66, 60), SHADE), (disc(64, 64, 58), RED), (ring(64, 64, 46, 4), WHITE),
                             (box(58, 36, 70, 80, 5), WHITE),
                             (polygon([(58, 40), (64, 28), (70, 40)]), WHITE)])


def button():
    return render(256, 96, [(box(4, 8, 252, 94, 22), SHADE), (box(4, 2, 252, 88, 22), ACCENT),
                            (box(10, 8, 246, 46, 16), (255, 255, 255, 40))])


def panel():
    return render(256, 256, [(box(0, 0, 256, 256, 24), (16, 20, 26, 230)),
                             (box(2, 2, 254, 254, 22), (60, 72, 84, 255)),
                             (box(6, 6, 250, 250, 18), (22, 28, 34, 240))])


def bar(colour):
    return render(256, 24, [(box(0, 0, 256, 24, 12), colour)])


def coin():
    return render(64, 64, [(disc(32, 33, 29), GOLD_DARK), (disc(32, 31, 28), GOLD),
                           (ring(32, 31, 20, 3), GOLD_DARK)])


SPRITES = {
    "sound_on": lambda: icon_button(speaker(True), False),
    "sound_off": lambda: icon_button(speaker(False), True),
    "music_on": lambda: icon_button(note(), False),
    "music_off": lambda: icon_button(note(), True),
    "lock": padlock,
    "crosshair": crosshair,
    "joystick_base": joystick_base,
    "joystick_knob": joystick_knob,
    "fire_button": fire_button,
    "button": button,
    "panel": panel,
    "health_bar_back": lambda: bar((0, 0, 0, 160)),
    "health_bar_fill": lambda: bar(GREEN),
    "coin": coin,
}


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=root / "content" / "resources" / "ui")
    parser.add_argument("--list", action="store_true", help="print the sprite names and stop")
    args = parser.parse_args()
    if args.list:
        print("\n".join(SPRITES))
        return 0
    args.out.mkdir(parents=True, exist_ok=True)
    for name, make in SPRITES.items():
        image = make()
        path = args.out / f"{name}.png"
        path.write_bytes(png(image))
        print(f"{path}: {image[0]}x{image[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
