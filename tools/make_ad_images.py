#!/usr/bin/env python3
"""Writes the pictures of the native ad: the stand-in host's own ad, which it serves over its
loopback server (content/host/native/), the picture the game's ad widget shows until an ad's
main image arrives and the menu's game-centre button (content/resources/ads/).

    python3 tools/make_ad_images.py [--content DIR]

The shapes and the PNG writer are those of make_sprites.py; output is the same on every run.
"""

import argparse
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_sprites import GOLD, box, disc, menu_small_button, png, polygon, render, ring, stroke  # noqa: E402

WHITE = (245, 245, 240, 255)
ORANGE = (240, 150, 30, 255)
NAVY = (24, 36, 64, 255)
SAND = (214, 176, 112, 255)
SAND_DARK = (170, 130, 80, 255)
OLIVE = (60, 72, 44, 255)


def logo():
    """64 x 64: the ad network's badge, a white play sign in an orange ring on navy."""
    return render(64, 64, [(disc(32, 32, 31), NAVY), (ring(32, 32, 25, 6), ORANGE),
                           (polygon([(25, 19), (25, 45), (47, 32)]), WHITE)])


def icon():
    """128 x 128: the advertised game's icon, a crosshair on a rounded olive square."""
    return render(128, 128, [(box(2, 2, 126, 126, 24), OLIVE), (ring(64, 64, 34, 8), WHITE),
                             (stroke(64, 18, 64, 46, 8), WHITE), (stroke(64, 82, 64, 110, 8), WHITE),
                             (stroke(18, 64, 46, 64, 8), WHITE), (stroke(82, 64, 110, 64, 8), WHITE),
                             (disc(64, 64, 6), ORANGE)])


def over_gradient(image, top, bottom, horizon):
    """Puts the see-through parts of `image` over a sky from `top` to `bottom` at `horizon`."""
    width, height, shapes = image
    pixels = bytearray(shapes)
    for y in range(height):
        t = min(1.0, y / horizon)
        sky = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        for x in range(width):
            i = (y * width + x) * 4
            a = pixels[i + 3] / 255.0
            for c in range(3):
                pixels[i + c] = round(pixels[i + c] * a + sky[c] * (1 - a))
            pixels[i + 3] = 255
    return width, height, bytes(pixels)


def main_image():
    """480 x 270: the ad's picture, a jeep on the dunes under a helicopter, with a big orange
    play button."""
    width, height = 480, 270
    dunes = lambda x, y: (200 - 14 * math.sin(x / 47.0 + 0.7) - 6 * math.sin(x / 13.0)) - y
    near = lambda x, y: (236 - 8 * math.sin(x / 61.0 + 2.0)) - y
    layers = [(disc(390, 70, 26), (255, 226, 150, 255)), (dunes, SAND), (near, SAND_DARK),
              # the jeep: body, cab, wheels
              (box(120, 196, 220, 222, 6), OLIVE), (box(150, 176, 196, 200, 4), OLIVE),
              (disc(140, 224, 13), (30, 30, 30, 255)), (disc(200, 224, 13), (30, 30, 30, 255)),
              # the helicopter
              (box(280, 84, 330, 106, 11), NAVY), (stroke(284, 95, 234, 90, 5), NAVY),
              (stroke(262, 76, 350, 76, 3), NAVY), (box(303, 76, 307, 86), NAVY),
              # the play button
              (disc(240, 135, 38), (0, 0, 0, 90)), (disc(240, 132, 36), ORANGE),
              (polygon([(228, 114), (228, 150), (258, 132)]), WHITE)]
    return over_gradient(render(width, height, layers), (40, 90, 170), (250, 190, 120), 190)


def placeholder():
    """240 x 135: what the ad widget shows before a picture arrives, a framed landscape sign."""
    return render(240, 135, [(box(0, 0, 240, 135, 10), (52, 58, 66, 255)),
                             (box(86, 38, 154, 96, 6), (90, 98, 108, 255)),
                             (polygon([(92, 90), (114, 60), (132, 90)]), (140, 148, 156, 255)),
                             (polygon([(118, 90), (134, 70), (148, 90)]), (120, 128, 136, 255)),
                             (disc(138, 52, 6), (160, 166, 172, 255))])


def gift_button():
    """96 x 96, a round menu button like its neighbours: a gift box with a ribbon and a bow."""
    ribbon = (214, 48, 40, 255)
    return menu_small_button([(box(26, 42, 70, 72, 3), GOLD), (box(23, 34, 73, 44, 3), GOLD),
                              (box(44, 34, 52, 72), ribbon), (disc(40, 28, 7), ribbon), (disc(56, 28, 7), ribbon),
                              (disc(48, 31, 4), ribbon)])


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", type=Path, default=root / "content")
    args = parser.parse_args()
    pictures = {"host/native/logo.png": logo, "host/native/icon.png": icon, "host/native/main.png": main_image,
                "resources/ads/native_placeholder.png": placeholder, "resources/ads/gift_button.png": gift_button}
    for name, draw in pictures.items():
        path = args.content / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(png(draw()))
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
