#!/usr/bin/env python3
"""Writes the surface textures of the levels to content/resources/textures/ as RGB PNG files.

Each texture is one tile that repeats without a seam (the noise wraps at the edges): brick,
concrete, sand, metal, wood, asphalt, plus a few variants (roof tiles, sandbag cloth, painted
metal, rust) and the sky. Colours are kept light and fairly grey on purpose: a piece's own colour
multiplies the texture, so one concrete tile serves a white wall and a grey kerb.

    python3 tools/make_textures.py [--out DIR] [--list]

Textures are addressed in content as "textures/<name>". A surface placed with a `tileSize` of
metres repeats the tile every that many metres of world, so the sizes below are what one tile is
meant to cover (bricks are 0.25 m x 0.065 m with their joints, a tile of 16 x 16 courses is 2 m).
The output is the same on every run (seeded noise).
"""

import argparse
import math
import random
import struct
import sys
import zlib
from pathlib import Path

SIZE = 128
SEED = 4242


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b) in 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b in row:
            raw += bytes((r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    path.write_bytes(png)


class Noise:
    """Value noise on a grid that wraps every `period` cells, so a tile of it repeats seamlessly."""

    def __init__(self, rng, period):
        self.period = period
        self.values = [[rng.random() for _ in range(period)] for _ in range(period)]

    def at(self, u, v):
        """u, v in 0..1 over the tile."""
        x, y = u * self.period, v * self.period
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        p = self.period
        a = self.values[y0 % p][x0 % p]
        b = self.values[y0 % p][(x0 + 1) % p]
        c = self.values[(y0 + 1) % p][x0 % p]
        d = self.values[(y0 + 1) % p][(x0 + 1) % p]
        return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


def fractal(rng, octaves):
    layers = [Noise(rng, 4 * 2 ** i) for i in range(octaves)]

    def at(u, v):
        total, weight, w = 0.0, 0.0, 1.0
        for layer in layers:
            total += layer.at(u, v) * w
            weight += w
            w *= 0.5
        return total / weight

    return at


def clamp8(x):
    return max(0, min(255, int(round(x))))


def shade(colour, k):
    return tuple(clamp8(c * k) for c in colour)


def mix(a, b, t):
    return tuple(clamp8(x + (y - x) * t) for x, y in zip(a, b))


def image(fn):
    return [[fn(x / SIZE, y / SIZE, x, y) for x in range(SIZE)] for y in range(SIZE)]


# --- the textures -------------------------------------------------------------------------------

def brick(rng):
    grain = fractal(rng, 4)
    courses, per_course = 16, 8  # 16 courses of 8 bricks: 0.125 m a course over 2 m
    tint = [rng.uniform(0.82, 1.08) for _ in range(courses * per_course)]
    joint = 0.09

    def px(u, v, x, y):
        row = int(v * courses)
        offset = 0.5 if row % 2 else 0.0
        col_f = u * per_course + offset
        col = int(col_f) % per_course
        fu, fv = col_f - math.floor(col_f), v * courses - row
        n = grain(u, v)
        if fu < joint * 0.5 or fu > 1 - joint * 0.5 or fv < joint or fv > 1 - joint:
            return shade((200, 196, 186), 0.8 + 0.3 * n)
        return shade((178, 92, 64), tint[row * per_course + col] * (0.8 + 0.35 * n))

    return image(px)


def concrete(rng):
    grain, speck = fractal(rng, 5), Noise(rng, 64)

    def px(u, v, x, y):
        n = grain(u, v)
        k = 0.82 + 0.25 * n - (0.12 if speck.at(u, v) > 0.86 else 0)
        # A formwork seam across the middle of the tile.
        if abs(v - 0.5) < 0.006:
            k *= 0.85
        return shade((200, 198, 192), k)

    return image(px)


def sand(rng):
    dunes, grain = fractal(rng, 3), Noise(rng, 128)

    def px(u, v, x, y):
        k = 0.85 + 0.18 * dunes(u, v) + 0.12 * (grain.at(u, v) - 0.5)
        return shade((222, 196, 150), k)

    return image(px)


def asphalt(rng):
    grain, stones = fractal(rng, 4), Noise(rng, 128)

    def px(u, v, x, y):
        s = stones.at(u, v)
        k = 0.75 + 0.3 * grain(u, v) + (0.25 if s > 0.8 else 0) - (0.15 if s < 0.15 else 0)
        return shade((98, 98, 102), k)

    return image(px)


def metal(rng):
    grain = fractal(rng, 4)
    panels = 2

    def px(u, v, x, y):
        k = 0.85 + 0.12 * grain(u, v) + 0.05 * math.sin(u * 2 * math.pi * 64)
        fu, fv = (u * panels) % 1, (v * panels) % 1
        if fu < 0.012 or fv < 0.012:
            k *= 0.65
        # Rivets along the seams.
        for cu, cv in ((0.06, 0.5), (0.94, 0.5), (0.5, 0.06), (0.5, 0.94)):
            if (fu - cu) ** 2 + (fv - cv) ** 2 < 0.0006:
                k *= 1.2
        return shade((176, 182, 188), k)

    return image(px)


def corrugated(rng):
    grain = fractal(rng, 4)

    def px(u, v, x, y):
        ridge = 0.5 + 0.5 * math.sin(u * 2 * math.pi * 16)
        k = 0.7 + 0.3 * ridge + 0.1 * (grain(u, v) - 0.5)
        return shade((184, 188, 190), k)

    return image(px)


def rust(rng):
    grain, blotch = fractal(rng, 5), fractal(rng, 3)

    def px(u, v, x, y):
        r = blotch(u, v)
        base = mix((150, 150, 150), (150, 82, 46), max(0.0, min(1.0, (r - 0.35) * 3)))
        return shade(base, 0.8 + 0.3 * grain(u, v))

    return image(px)


def wood(rng):
    rings = fractal(rng, 3)
    planks = 4
    tint = [rng.uniform(0.85, 1.1) for _ in range(planks)]

    def px(u, v, x, y):
        p = int(u * planks)
        fu = u * planks - p
        w = rings(u * 0.5, v)  # grain stretched along the plank
        stripes = 0.5 + 0.5 * math.sin((v * 6 + w * 4 + p * 0.37) * 2 * math.pi)
        k = tint[p] * (0.78 + 0.2 * stripes)
        if fu < 0.03 or fu > 0.97:
            k *= 0.55
        return shade((196, 150, 100), k)

    return image(px)


def roof_tiles(rng):
    grain = fractal(rng, 4)
    rows, cols = 8, 8

    def px(u, v, x, y):
        r = int(v * rows)
        fu = (u * cols + (0.5 if r % 2 else 0)) % 1
        fv = v * rows - r
        k = (0.7 + 0.35 * fv) * (0.85 + 0.25 * grain(u, v))
        if fu < 0.05:
            k *= 0.7
        return shade((170, 84, 58), k)

    return image(px)


def cloth(rng):
    grain = fractal(rng, 3)

    def px(u, v, x, y):
        weave = 0.5 + 0.25 * (math.sin(u * 2 * math.pi * 48) + math.sin(v * 2 * math.pi * 48))
        return shade((190, 172, 128), 0.8 + 0.12 * weave + 0.15 * grain(u, v))

    return image(px)


def plaster(rng):
    grain, stain = fractal(rng, 5), fractal(rng, 2)

    def px(u, v, x, y):
        k = 0.9 + 0.1 * grain(u, v) - 0.12 * max(0.0, stain(u, v) - 0.55) * 3
        return shade((236, 226, 206), k)

    return image(px)


def sky(rng):
    """A vertical gradient with soft clouds, drawn on the sky dome (not tiled by world size)."""
    clouds = fractal(rng, 5)

    def px(u, v, x, y):
        # v = 0 is the top row of the file; the dome maps the top to the zenith.
        height = 1 - v
        base = mix((200, 220, 236), (92, 146, 214), min(1.0, height * 1.6))
        c = clouds(u, v * 0.6)
        cover = max(0.0, min(1.0, (c - 0.52) * 4)) * min(1.0, height * 3)
        return mix(base, (250, 250, 252), cover * 0.85)

    return image(px)


TEXTURES = {
    "brick": brick,
    "concrete": concrete,
    "sand": sand,
    "asphalt": asphalt,
    "metal": metal,
    "corrugated": corrugated,
    "rust": rust,
    "wood": wood,
    "roof_tiles": roof_tiles,
    "cloth": cloth,
    "plaster": plaster,
    "sky": sky,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", type=Path, default=Path(__file__).resolve().parent.parent / "content/resources/textures")
    parser.add_argument("--list", action="store_true", help="print the names and exit")
    args = parser.parse_args()
    if args.list:
        print("\n".join(TEXTURES))
        return 0
    args.out.mkdir(parents=True, exist_ok=True)
    for i, (name, make) in enumerate(TEXTURES.items()):
        rng = random.Random(SEED + i)
        write_png(args.out / f"{name}.png", SIZE, SIZE, make(rng))
        print(f"textures/{name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
