#!/usr/bin/env python3
"""Writes the sprites that carry words: the main menu's title and its worded button faces, in
English under content/resources/menu/ and, under the same names, in Chinese under
content/resources/chinese/UI 2.0/2.0/ (the folder whose sprites replace plain images of the same
name in the domestic market).

The words are rasterised by SDL2_ttf (through ctypes, so nothing beyond the game's own libraries
is needed) in DejaVu Sans Bold for English and WenQuanYi Micro Hei for Chinese, over the button
face of tools/make_sprites.py. Output is the same on every run.

    python3 tools/make_worded_sprites.py [--content DIR] [--list]
"""

import argparse
import ctypes
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_sprites as art  # noqa: E402

LATIN_FONT = ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0)
CHINESE_FONT = ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0)
TITLE_GOLD = (242, 209, 140, 255)

# name: (kind, English words, Chinese words). Titles are drawn as the menu's title text was
# (gold with a soft shadow, 900x170); buttons on the menu's button face (320x88).
WORDED = {
    "title": ("title", "ZANDOR", "赞多尔"),
    "play_button": ("button", "PLAY", "开始游戏"),
    "store_button": ("button", "STORE", "商店"),
    "settings_button": ("button", "SETTINGS", "设置"),
    "start_button": ("button", "START", "出发"),
}


class SdlColor(ctypes.Structure):
    _fields_ = [("r", ctypes.c_uint8), ("g", ctypes.c_uint8), ("b", ctypes.c_uint8), ("a", ctypes.c_uint8)]


class SdlSurface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int), ("h", ctypes.c_int),
                ("pitch", ctypes.c_int), ("pixels", ctypes.c_void_p)]


SDL_PIXELFORMAT_RGBA32 = 0x16762004   # bytes R, G, B, A in memory on a little-endian machine


class Rasteriser:
    """Words to RGBA pixels with SDL2_ttf."""

    def __init__(self):
        self.sdl = ctypes.CDLL("libSDL2-2.0.so.0")
        self.ttf = ctypes.CDLL("libSDL2_ttf-2.0.so.0")
        self.ttf.TTF_OpenFontIndex.restype = ctypes.c_void_p
        self.ttf.TTF_OpenFontIndex.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_long]
        self.ttf.TTF_RenderUTF8_Blended.restype = ctypes.POINTER(SdlSurface)
        self.ttf.TTF_RenderUTF8_Blended.argtypes = [ctypes.c_void_p, ctypes.c_char_p, SdlColor]
        self.ttf.TTF_CloseFont.argtypes = [ctypes.c_void_p]
        self.sdl.SDL_ConvertSurfaceFormat.restype = ctypes.POINTER(SdlSurface)
        self.sdl.SDL_ConvertSurfaceFormat.argtypes = [ctypes.POINTER(SdlSurface), ctypes.c_uint32, ctypes.c_uint32]
        self.sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(SdlSurface)]
        if self.ttf.TTF_Init() != 0:
            raise RuntimeError("SDL2_ttf does not start")

    def words(self, text, font, size, colour):
        """(width, height, rgba bytes) of `text`, drawn in `colour`."""
        path, face = font
        handle = self.ttf.TTF_OpenFontIndex(path.encode(), size, face)
        if not handle:
            raise RuntimeError(f"cannot open the font {path}")
        try:
            drawn = self.ttf.TTF_RenderUTF8_Blended(handle, text.encode("utf-8"), SdlColor(*colour))
            if not drawn:
                raise RuntimeError(f"cannot draw {text!r}")
            rgba = self.sdl.SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0)
            self.sdl.SDL_FreeSurface(drawn)
            s = rgba.contents
            raw = ctypes.string_at(s.pixels, s.pitch * s.h)
            pixels = b"".join(raw[y * s.pitch:y * s.pitch + s.w * 4] for y in range(s.h))
            width, height = s.w, s.h
            self.sdl.SDL_FreeSurface(rgba)
            return width, height, pixels
        finally:
            self.ttf.TTF_CloseFont(handle)


def over(base, top, left, upper):
    """`top` painted over `base` with its upper left corner at (left, upper)."""
    bw, bh, bp = base
    tw, th, tp = top
    out = bytearray(bp)
    for y in range(th):
        by = y + upper
        if not 0 <= by < bh:
            continue
        for x in range(tw):
            bx = x + left
            if not 0 <= bx < bw:
                continue
            ti, bi = (y * tw + x) * 4, (by * bw + bx) * 4
            sa = tp[ti + 3] / 255.0
            if sa == 0:
                continue
            da = out[bi + 3] / 255.0
            oa = sa + da * (1 - sa)
            for c in range(3):
                out[bi + c] = round((tp[ti + c] * sa + out[bi + c] * da * (1 - sa)) / oa)
            out[bi + 3] = round(oa * 255)
    return bw, bh, bytes(out)


def centred(base, top, dx=0, dy=0):
    return over(base, top, (base[0] - top[0]) // 2 + dx, (base[1] - top[1]) // 2 + dy)


def fitting(raster, text, font, size, colour, max_width):
    """The words at `size`, or smaller until they fit `max_width`."""
    while True:
        drawn = raster.words(text, font, size, colour)
        if drawn[0] <= max_width or size <= 10:
            return drawn
        size -= 2


def title(raster, text, font):
    base = (900, 170, bytes(900 * 170 * 4))
    shadow = fitting(raster, text, font, 128, (0, 0, 0, 140), 860)
    face = fitting(raster, text, font, 128, TITLE_GOLD, 860)
    return centred(centred(base, shadow, 5, 5), face)


def button(raster, text, font):
    face = fitting(raster, text, font, 40, (255, 255, 255, 255), 250)
    return centred(art.menu_button(), face, 0, -3)


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", type=Path, default=root / "content")
    parser.add_argument("--list", action="store_true", help="print the sprite names and stop")
    args = parser.parse_args()
    if args.list:
        for name in WORDED:
            print(f"menu/{name}\nchinese/UI 2.0/2.0/{name}")
        return 0
    raster = Rasteriser()
    english = args.content / "resources" / "menu"
    chinese = args.content / "resources" / "chinese" / "UI 2.0" / "2.0"
    for folder, font, column in ((english, LATIN_FONT, 1), (chinese, CHINESE_FONT, 2)):
        folder.mkdir(parents=True, exist_ok=True)
        for name, entry in WORDED.items():
            draw = title if entry[0] == "title" else button
            image = draw(raster, entry[column], font)
            path = folder / f"{name}.png"
            path.write_bytes(art.png(image))
            print(f"{path}: {image[0]}x{image[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
