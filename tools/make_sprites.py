#!/usr/bin/env python3
"""Writes placeholder UI sprites of the game to content/resources/ui/ and, for the loading screens,
the main menu and its store, content/resources/loading/, menu/ and store/, as RGBA PNG files.

Each sprite is a few flat shapes (discs, rings, rounded boxes, strokes) drawn from signed
distances, so edges are smooth at any size without a drawing library. Output is the same on
every run.

    python3 tools/make_sprites.py [--out DIR] [--list]

Sprites are addressed in content as "ui/<name>" (the file name without ".png"); names with a
folder ("weapons/pistol") land in that sub-folder and read as "ui/weapons/pistol".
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
    """A convex polygon, its corners in either order."""
    area = sum(ax * by - bx * ay for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]))
    if area < 0:
        points = points[::-1]   # the distance below wants them clockwise on screen (y down)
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


# --- the player's HUD -----------------------------------------------------------------------------
BROWN = (150, 96, 52, 255)
OUTLINE = (20, 24, 28, 230)
LIGHT = (225, 228, 230, 255)


def grow(shape, by):
    return lambda x, y: shape(x, y) - by


def silhouette(parts):
    """Parts of (distance, colour) drawn over one dark outline of all of them, so an icon reads on
    any background."""
    return [(grow(shape, 3), OUTLINE) for shape, _ in parts] + parts


def weapon_icon(parts):
    """A weapon seen from its left side, muzzle to the right, on 192 x 96."""
    return render(192, 96, silhouette(parts))


def pistol_icon():
    return weapon_icon([(box(52, 30, 140, 46, 3), LIGHT), (polygon([(56, 44), (80, 44), (74, 80), (50, 80)]), STEEL),
                        (clip(ring(90, 50, 9, 3), lambda x, y: 46 - y), LIGHT)])


def revolver_icon():
    return weapon_icon([(box(92, 32, 156, 41, 2), LIGHT), (box(66, 28, 98, 52, 5), STEEL),
                        (box(60, 30, 100, 44, 3), LIGHT), (box(150, 27, 155, 33), LIGHT),
                        (polygon([(60, 42), (78, 42), (66, 80), (44, 78)]), BROWN),
                        (clip(ring(82, 54, 8, 3), lambda x, y: 48 - y), LIGHT)])


def smg_icon():
    return weapon_icon([(box(40, 30, 138, 50, 3), STEEL), (box(136, 36, 162, 43, 1), LIGHT),
                        (box(84, 48, 100, 86, 2), LIGHT), (polygon([(54, 48), (72, 48), (68, 74), (50, 74)]), STEEL),
                        (box(20, 34, 42, 40), LIGHT)])


def shotgun_parts():
    return [(box(60, 36, 182, 43, 2), LIGHT), (box(112, 43, 160, 53, 3), BROWN),
            (box(56, 32, 100, 50, 3), STEEL),
            (polygon([(10, 42), (58, 36), (58, 52), (18, 64), (8, 62)]), BROWN)]


def crossbow_icon():
    """From above its left side: the stock, the bow drawn across the front and the bolt on top."""
    return weapon_icon([(polygon([(14, 44), (60, 38), (60, 54), (20, 62), (12, 60)]), BROWN),
                        (box(56, 38, 150, 50, 3), BROWN), (box(70, 33, 168, 37, 1), LIGHT),
                        (polygon([(166, 30), (174, 35), (166, 40)]), LIGHT), (box(84, 48, 98, 78, 2), BROWN),
                        (stroke(146, 12, 152, 44, 5), STEEL), (stroke(146, 84, 152, 44, 5), STEEL),
                        (stroke(146, 12, 92, 44, 1.5), LIGHT), (stroke(146, 84, 92, 44, 1.5), LIGHT)])


def shotgun_icon():
    return weapon_icon(shotgun_parts())


def mp5_icon():
    return weapon_icon([(box(56, 28, 134, 46, 4), STEEL), (box(130, 32, 170, 44, 3), LIGHT),
                        (box(166, 35, 180, 40), LIGHT),
                        (polygon([(112, 46), (122, 46), (134, 80), (124, 82)]), STEEL),
                        (polygon([(70, 46), (86, 46), (82, 72), (66, 72)]), STEEL),
                        (box(16, 30, 58, 36), LIGHT), (box(14, 30, 22, 52, 2), LIGHT)])


def ak47_parts():
    return [(box(60, 32, 128, 48, 2), STEEL), (box(126, 34, 156, 44, 3), BROWN),
            (box(154, 36, 184, 41), LIGHT), (box(170, 28, 174, 36), LIGHT),
            (polygon([(100, 48), (114, 48), (128, 78), (114, 84)]), STEEL),
            (polygon([(70, 46), (84, 46), (78, 70), (64, 70)]), BROWN),
            (polygon([(8, 44), (62, 34), (62, 48), (14, 62)]), BROWN)]


def ak47_icon():
    return weapon_icon(ak47_parts())


def m4_rifle_icon():
    return weapon_icon([(box(60, 32, 124, 48, 2), STEEL), (box(122, 33, 160, 47, 4), STEEL),
                        (box(158, 37, 184, 42), LIGHT), (box(72, 22, 112, 28, 2), STEEL),
                        (box(76, 26, 82, 33), STEEL), (box(104, 26, 110, 33), STEEL),
                        (box(96, 48, 110, 80, 2), LIGHT),
                        (polygon([(68, 46), (82, 46), (76, 70), (62, 70)]), STEEL),
                        (box(14, 34, 62, 46, 3), STEEL), (box(10, 32, 20, 54, 2), STEEL)])


def sniper_rifle_parts():
    return [(box(84, 37, 188, 42, 1), LIGHT), (box(56, 34, 110, 48, 3), STEEL),
            (box(62, 18, 118, 28, 5), STEEL), (box(56, 16, 66, 30, 3), LIGHT),
            (box(114, 16, 124, 30, 3), LIGHT), (box(80, 26, 86, 34), STEEL),
            (stroke(104, 40, 112, 58, 4), LIGHT),
            (polygon([(8, 42), (58, 36), (70, 50), (64, 62), (46, 56), (14, 66), (6, 64)]), BROWN),
            (stroke(150, 43, 140, 70, 3), LIGHT), (stroke(150, 43, 162, 70, 3), LIGHT)]


def sniper_rifle_icon():
    return weapon_icon(sniper_rifle_parts())


def grenade_parts(cx, cy, r):
    """A hand grenade: a ribbed body, the lever along its top and the pin's ring."""
    return [(disc(cx, cy + r * 0.15, r), (84, 110, 64, 255)),
            (clip(ring(cx, cy + r * 0.15, r * 0.55, 3), disc(cx, cy + r * 0.15, r)), (60, 80, 46, 255)),
            (box(cx - r * 0.35, cy - r * 1.15, cx + r * 0.35, cy - r * 0.7, 3), STEEL),
            (stroke(cx + r * 0.3, cy - r * 1.0, cx + r * 0.95, cy - r * 0.2, 5), LIGHT),
            (ring(cx - r * 0.7, cy - r * 1.05, r * 0.28, 3), ACCENT)]


def grenade_icon():
    return render(96, 96, silhouette(grenade_parts(48, 52, 30)))


def round_button(colour, glyph):
    """A 128 x 128 round touch button: a shadowed disc in `colour`, a light rim, a white pictogram."""
    return render(128, 128, [(disc(64, 67, 60), SHADE), (disc(64, 64, 58), colour),
                             (ring(64, 64, 52, 3), (255, 255, 255, 120))] + glyph)


def crosshair_glyph(c=64, r=24, colour=WHITE):
    return [(ring(c, c, r, 5), colour), (stroke(c, c - r - 12, c, c - r + 10, 5), colour),
            (stroke(c, c + r - 10, c, c + r + 12, 5), colour), (stroke(c - r - 12, c, c - r + 10, c, 5), colour),
            (stroke(c + r - 10, c, c + r + 12, c, 5), colour), (disc(c, c, 3), colour)]


def bullet_glyph():
    return [(box(55, 52, 73, 94, 2), WHITE), (polygon([(55, 54), (64, 30), (73, 54)]), WHITE),
            (box(53, 88, 75, 96, 2), WHITE)]


def arrow_glyph(y, pointing_right):
    """A horizontal arrow across the button at height y."""
    tip, tail = (92, 36) if pointing_right else (36, 92)
    side = 1 if pointing_right else -1
    head = [(tip, y), (tip - 16 * side, y - 12), (tip - 16 * side, y + 12)]
    return [(stroke(tail, y, tip - 10 * side, y, 7), WHITE), (polygon(head), WHITE)]


def switch_glyph():
    return arrow_glyph(50, True) + arrow_glyph(78, False)


def pickup_glyph():
    """An arrow down into an open tray."""
    return [(stroke(64, 30, 64, 66, 8), WHITE), (polygon([(64, 82), (46, 60), (82, 60)]), WHITE),
            (stroke(38, 78, 38, 94, 6), WHITE), (stroke(38, 94, 90, 94, 6), WHITE), (stroke(90, 94, 90, 78, 6), WHITE)]


def pause_glyph():
    return [(box(46, 38, 58, 90, 3), WHITE), (box(70, 38, 82, 90, 3), WHITE)]


def steer_glyph(pointing_right):
    """A broad chevron for a steering arrow."""
    side = 1 if pointing_right else -1
    tip = 64 + 26 * side
    return [(polygon([(tip, 64), (64 - 18 * side, 30), (64 - 18 * side, 98)]), WHITE)]


def pedal_glyph(upwards):
    """A wide arrow: up for the throttle, down for the brake."""
    if upwards:
        return [(polygon([(64, 28), (34, 64), (94, 64)]), WHITE), (box(52, 62, 76, 96, 3), WHITE)]
    return [(polygon([(64, 100), (34, 64), (94, 64)]), WHITE), (box(52, 32, 76, 66, 3), WHITE)]


def handbrake_glyph():
    """The letter P in a ring, as on a dashboard."""
    return [(ring(64, 64, 34, 6), WHITE), (box(54, 44, 62, 86, 2), WHITE), (ring(66, 56, 11, 7), WHITE)]


def car_glyph(getting_in):
    """A small buggy seen from the side, with an arrow in or out of its door."""
    parts = [(box(30, 56, 98, 76, 6), WHITE), (stroke(44, 56, 56, 38, 5), WHITE), (stroke(56, 38, 80, 38, 5), WHITE),
             (stroke(80, 38, 88, 56, 5), WHITE), (disc(44, 82, 10), WHITE), (disc(86, 82, 10), WHITE)]
    if getting_in:
        return parts + [(stroke(64, 104, 64, 88, 5), WHITE), (polygon([(64, 80), (56, 92), (72, 92)]), WHITE)]
    return parts + [(stroke(64, 86, 64, 104, 5), WHITE), (polygon([(64, 112), (56, 100), (72, 100)]), WHITE)]


def look_pad():
    """The area dragged to look around: barely there, so it does not hide the view."""
    return render(256, 256, [(box(2, 2, 254, 254, 28), (255, 255, 255, 18)),
                             (clip(box(2, 2, 254, 254, 28), lambda x, y: -grow(box(2, 2, 254, 254, 28), -3)(x, y)),
                              (255, 255, 255, 60))] + [(shape, (255, 255, 255, 50)) for shape in (
                                 polygon([(128, 20), (140, 36), (116, 36)]), polygon([(128, 236), (116, 220), (140, 220)]),
                                 polygon([(20, 128), (36, 116), (36, 140)]), polygon([(236, 128), (220, 140), (220, 116)]))])


def joystick_base_ring():
    """The stick's base: a dark translucent disc, a light rim and a chevron at each of its four
    directions."""
    c = 96
    chevrons = []
    for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        tip = (c + dx * 78, c + dy * 78)
        back = (c + dx * 66, c + dy * 66)
        side = (dy * 10, dx * 10)
        chevrons += [stroke(back[0] + side[0], back[1] + side[1], tip[0], tip[1], 4),
                     stroke(back[0] - side[0], back[1] - side[1], tip[0], tip[1], 4)]
    return render(192, 192, [(disc(c, c, 92), (0, 0, 0, 90)), (ring(c, c, 88, 5), (245, 245, 240, 170)),
                             (ring(c, c, 50, 2), (245, 245, 240, 60))] + [(s, (245, 245, 240, 150)) for s in chevrons])


def joystick_knob_cap():
    return render(96, 96, [(disc(48, 51, 44), SHADE), (disc(48, 48, 42), (245, 245, 240, 225)),
                           (disc(48, 48, 32), (196, 202, 208, 235)), (ring(48, 48, 32, 2), (150, 156, 162, 200)),
                           (disc(44, 42, 14), (255, 255, 255, 90))])


def untinted(colour, tint):
    """The colour to draw for a part that must show as `colour` under `tint`: the indicator kit
    multiplies its markers by a tint of their kind, so markers are drawn divided by the tint they
    ship with and look as designed under it, while their tint-coloured parts come out white and
    take any other tint (the colour-blind-safe palette) cleanly."""
    return tuple(min(255, round(c * 255 / max(t, 1))) for c, t in zip(colour[:3], tint[:3])) + (colour[3],)


def indicator_arrow(colour, direction):
    """A 64 x 64 arrowhead pointing one of eight ways (0 right, counter-clockwise), with a dot
    behind it, for an off-screen marker; drawn for the kit's tint `colour`."""
    angle = direction * math.pi / 4
    ux, uy = math.cos(angle), -math.sin(angle)   # y runs down in the image
    vx, vy = -uy, ux
    c = 32

    def at(along, across):
        return (c + ux * along + vx * across, c + uy * along + vy * across)
    head = [at(26, 0), at(-2, -20), at(-2, 20)]
    dot_x, dot_y = at(-14, 0)
    fill, outline = untinted(colour, colour), untinted(OUTLINE, colour)
    return render(64, 64, [(grow(polygon(head), 2.5), outline), (grow(disc(dot_x, dot_y, 9), 2.5), outline),
                           (polygon(head), fill), (disc(dot_x, dot_y, 9), fill)])


def weapon_marker(direction):
    """The off-screen marker of a weapon lying about: a gold arrowhead pointing one of eight ways
    (0 right, counter-clockwise) behind a gold badge with a dark rifle on it, kept upright, so it
    reads as a gun to fetch and not as the red arrow of an enemy. 64 x 64, drawn for the kit's gold
    tint."""
    angle = direction * math.pi / 4
    ux, uy = math.cos(angle), -math.sin(angle)   # y runs down in the image
    vx, vy = -uy, ux
    c = 32

    def at(along, across):
        return (c + ux * along + vx * across, c + uy * along + vy * across)
    head = [at(30, 0), at(12, -13), at(12, 13)]
    bx, by = at(-6, 0)
    rifle = [stroke(bx - 11, by - 1, bx + 11, by - 1, 3.5), box(bx - 12, by - 3, bx - 6, by + 3, 1),
             stroke(bx - 3, by, bx - 5, by + 6, 3), stroke(bx + 1, by, bx + 2, by + 6, 2.5)]
    fill, outline, dark = untinted(GOLD, GOLD), untinted(OUTLINE, GOLD), untinted(DARK, GOLD)
    return render(64, 64, [(grow(polygon(head), 2.5), outline), (grow(disc(bx, by, 16), 2.5), outline),
                           (polygon(head), fill), (disc(bx, by, 16), fill)] + [(part, dark) for part in rifle])


def pickup_reticle():
    """The crosshair while it rests on a weapon that can be taken: four gold corners round a dot,
    64 x 64."""
    corners = []
    for sx, sy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        x, y = 32 + sx * 18, 32 + sy * 18
        corners += [stroke(x, y, x - sx * 9, y, 3), stroke(x, y, x, y - sy * 9, 3)]
    return render(64, 64, [(grow(corner, 1.5), SHADE) for corner in corners] +
                  [(corner, GOLD) for corner in corners] + [(disc(32, 32, 3.5), SHADE), (disc(32, 32, 2.5), GOLD)])


def scope_overlay():
    """Full screen when the sniper rifle aims: black but for a round view with a duplex reticle
    (thick posts outside, fine lines through the middle) and mil dots. 1280 x 720, stretched to the
    screen. Drawn directly, not through render(): it is a million pixels."""
    width, height = 1280, 720
    cx, cy, radius = width / 2, height / 2, 330.0
    pixels = bytearray(width * height * 4)
    for y in range(height):
        py = y + 0.5 - cy
        for x in range(width):
            px = x + 0.5 - cx
            d = math.hypot(px, py)
            # Outside the view: black; a soft dark band just inside the rim.
            a = max(0.0, min(1.0, d - radius + 0.5))
            if a < 1.0:
                a = max(a, 0.55 * max(0.0, min(1.0, (d - radius + 24) / 24)) ** 2)
                thick = 5.0 if d > radius * 0.55 else 1.0
                line = max(0.0, min(1.0, thick / 2 + 0.5 - min(abs(px), abs(py))))
                dots = 0.0
                for k in range(1, 5):
                    s = radius * 0.11 * k
                    dots = max(dots, 0.5 + 3.0 - min(math.hypot(abs(px) - s, py), math.hypot(px, abs(py) - s)))
                a = max(a, line, max(0.0, min(1.0, dots)))
            i = (y * width + x) * 4
            pixels[i:i + 4] = bytes((0, 0, 0, round(a * 255)))
    return width, height, bytes(pixels)


HUD_SPRITES = {
    "weapons/pistol": pistol_icon,
    "weapons/revolver": revolver_icon,
    "weapons/smg": smg_icon,
    "weapons/crossbow": crossbow_icon,
    "weapons/shotgun": shotgun_icon,
    "weapons/mp5": mp5_icon,
    "weapons/ak47": ak47_icon,
    "weapons/m4_rifle": m4_rifle_icon,
    "weapons/sniper_rifle": sniper_rifle_icon,
    "weapons/grenade": grenade_icon,
    "hud/fire_button": lambda: round_button(RED, bullet_glyph()),
    "hud/aim_button": lambda: round_button(STEEL, crosshair_glyph()),
    "hud/grenade_button": lambda: round_button(STEEL, grenade_parts(64, 68, 26)),
    "hud/switch_weapon_button": lambda: round_button(STEEL, switch_glyph()),
    "hud/pick_up_button": lambda: round_button(GREEN, pickup_glyph()),
    "hud/pause_button": lambda: round_button(STEEL, pause_glyph()),
    "hud/look_pad": look_pad,
    "hud/steer_left": lambda: round_button(STEEL, steer_glyph(False)),
    "hud/steer_right": lambda: round_button(STEEL, steer_glyph(True)),
    "hud/throttle": lambda: round_button(GREEN, pedal_glyph(True)),
    "hud/brake": lambda: round_button(RED, pedal_glyph(False)),
    "hud/handbrake": lambda: round_button(STEEL, handbrake_glyph()),
    "hud/get_in": lambda: round_button(GREEN, car_glyph(True)),
    "hud/get_out": lambda: round_button(GOLD_DARK, car_glyph(False)),
    "hud/scope_overlay": scope_overlay,
    **{f"indicators/enemy_arrow_{d}": (lambda d=d: indicator_arrow(RED, d)) for d in range(8)},
    **{f"indicators/pickup_arrow_{d}": (lambda d=d: weapon_marker(d)) for d in range(8)},
    "hud/pickup_reticle": pickup_reticle,
}


SPRITES = {
    "sound_on": lambda: icon_button(speaker(True), False),
    "sound_off": lambda: icon_button(speaker(False), True),
    "music_on": lambda: icon_button(note(), False),
    "music_off": lambda: icon_button(note(), True),
    "lock": padlock,
    "crosshair": crosshair,
    "joystick_base": joystick_base_ring,
    "joystick_knob": joystick_knob_cap,
    "fire_button": fire_button,
    "button": button,
    "panel": panel,
    "health_bar_back": lambda: bar((0, 0, 0, 160)),
    "health_bar_fill": lambda: bar(GREEN),
    "coin": coin,
    **HUD_SPRITES,
}


# --- the loading screens ------------------------------------------------------------------------
NIGHT = (14, 20, 30, 255)
DUSK = (58, 52, 60, 255)
RIDGE = (24, 30, 36, 255)
RIDGE_NEAR = (10, 13, 17, 255)


def splash_backdrop():
    """640 x 360, stretched to the screen: a dusk sky over two ridges of hills, a watchtower and
    a radio mast on the near one, and a helicopter against the glow. Drawn row by row for the
    sky's gradient, then the silhouettes through render()."""
    width, height = 640, 360

    def sky(x, y):
        return -1.0   # everywhere; its colour comes from the gradient below

    def hills(base, amplitude, phase):
        return lambda x, y: (base - amplitude * (0.55 * math.sin(x / 70 + phase) + 0.45 * math.sin(x / 23 + 2 * phase))) - y

    layers = [(hills(250, 18, 0.3), RIDGE), (hills(292, 12, 1.7), RIDGE_NEAR),
              (box(470, 170, 482, 290), RIDGE_NEAR), (box(456, 158, 496, 176, 2), RIDGE_NEAR),
              (polygon([(452, 160), (476, 140), (500, 160)]), RIDGE_NEAR),
              (stroke(140, 286, 150, 150, 3), RIDGE_NEAR), (stroke(160, 286, 150, 150, 3), RIDGE_NEAR),
              (disc(150, 148, 3), (220, 60, 50, 255)),
              # the helicopter: body, tail boom, rotor
              (box(300, 92, 340, 110, 9), RIDGE_NEAR), (stroke(304, 100, 262, 96, 4), RIDGE_NEAR),
              (box(258, 88, 264, 100, 2), RIDGE_NEAR), (stroke(288, 86, 352, 86, 2), RIDGE_NEAR),
              (box(318, 86, 322, 92), RIDGE_NEAR), (stroke(306, 114, 336, 114, 2), RIDGE_NEAR)]
    _, _, shapes = render(width, height, layers)
    pixels = bytearray(shapes)
    for y in range(height):
        t = min(1.0, y / 260)
        top = tuple(round(n + (d - n) * t * t) for n, d in zip(NIGHT, DUSK))
        glow = max(0.0, 1.0 - abs(y - 250) / 90) ** 2
        row = (min(255, round(top[0] + 120 * glow)), min(255, round(top[1] + 60 * glow)), round(top[2] + 10 * glow))
        for x in range(width):
            i = (y * width + x) * 4
            a = pixels[i + 3] / 255.0
            for c in range(3):
                pixels[i + c] = round(pixels[i + c] * a + row[c] * (1 - a))
            pixels[i + 3] = 255
    return width, height, bytes(pixels)


# --- the main menu's art (content/resources/menu/) ------------------------------------------------
MENU_OLIVE = (74, 88, 52, 255)
MENU_OLIVE_DARK = (40, 48, 30, 255)
MENU_SAND = (214, 176, 112, 255)


def menu_backdrop():
    """A dusk over the desert: sky gradient, a low sun, two ridges of mountains and the dunes."""
    width, height = 480, 270
    sky_top, sky_low = (22, 30, 52), (196, 112, 60)
    ridge_far = lambda x, y: (150 - 26 * math.sin(x / 37.0) - 14 * math.sin(x / 11.0 + 1)) - y   # inside below
    ridge_near = lambda x, y: (185 - 22 * math.sin(x / 53.0 + 2) - 9 * math.sin(x / 17.0)) - y
    dunes = lambda x, y: (222 - 8 * math.sin(x / 41.0 + 0.5)) - y
    layers = [(disc(330, 150, 34), (250, 200, 120, 255)), (disc(330, 150, 50), (250, 170, 90, 70)),
              (ridge_far, (70, 52, 62, 255)), (ridge_near, (44, 34, 42, 255)), (dunes, (30, 24, 26, 255))]
    sky = []
    for y in range(height):
        t = min(1.0, y / 170.0)
        sky.append(tuple(round(a + (b - a) * t) for a, b in zip(sky_top, sky_low)))
    over = render(width, height, layers)[2]
    pixels = bytearray(width * height * 4)
    for y in range(height):
        for x in range(width):
            i = (y * width + x) * 4
            a = over[i + 3] / 255.0
            for c in range(3):
                pixels[i + c] = round(over[i + c] * a + sky[y][c] * (1 - a))
            pixels[i + 3] = 255
    return width, height, bytes(pixels)


def loading_bar_frame():
    return render(512, 40, [(box(0, 2, 512, 40, 14), SHADE), (box(0, 0, 512, 36, 14), (200, 206, 212, 255)),
                            (box(4, 4, 508, 32, 10), (12, 16, 20, 255))])


def loading_bar_fill():
    return render(504, 28, [(box(0, 0, 504, 28, 10), ACCENT), (box(4, 3, 500, 12, 5), (255, 226, 150, 120))])


def consent_panel():
    return render(512, 320, [(box(0, 6, 512, 320, 26), SHADE), (box(0, 0, 512, 312, 26), (70, 84, 96, 255)),
                             (box(4, 4, 508, 308, 22), (24, 30, 38, 245)), (box(4, 4, 508, 64, 22), (238, 170, 40, 255)),
                             (box(4, 40, 508, 64), (238, 170, 40, 255))])


def consent_button(colour):
    light = tuple(min(255, c + 40) for c in colour[:3]) + (255,)
    return render(200, 72, [(box(2, 6, 198, 72, 18), SHADE), (box(2, 0, 198, 66, 18), colour),
                            (box(8, 5, 192, 32, 13), light[:3] + (70,))])


LOADING_SPRITES = {
    "splash_backdrop": splash_backdrop,
    "bar_frame": loading_bar_frame,
    "bar_fill": loading_bar_fill,
    "popup_panel": consent_panel,
    "accept_button": lambda: consent_button(GREEN),
    "cancel_button": lambda: consent_button(STEEL),
}


def menu_button():
    return render(320, 88, [(box(4, 8, 316, 86, 14), SHADE), (box(4, 2, 316, 80, 14), MENU_SAND),
                            (box(9, 7, 311, 75, 10), MENU_OLIVE), (box(9, 7, 311, 38, 10), (255, 255, 255, 28)),
                            (stroke(24, 41, 40, 41, 4), MENU_SAND), (stroke(280, 41, 296, 41, 4), MENU_SAND)])


def menu_panel():
    return render(256, 256, [(box(0, 0, 256, 256, 20), (10, 12, 10, 220)),
                             (box(3, 3, 253, 253, 18), MENU_SAND),
                             (box(7, 7, 249, 249, 15), (30, 36, 26, 235))])


def menu_level_button():
    """White-faced, so the menu's colour (white open, grey locked) tints it."""
    return render(128, 128, [(box(4, 8, 124, 126, 18), SHADE), (box(4, 2, 124, 120, 18), WHITE),
                             (box(11, 9, 117, 113, 12), (200, 204, 190, 255)),
                             (ring(64, 61, 40, 3), (150, 156, 140, 255))])


def menu_lock():
    return render(96, 96, [(disc(48, 50, 44), (0, 0, 0, 120)),
                           (clip(ring(48, 36, 15, 8), lambda x, y: y - 42), (200, 204, 210, 255)),
                           (box(24, 40, 72, 80, 8), GOLD), (box(28, 44, 68, 76, 6), GOLD_DARK),
                           (disc(48, 56, 6), DARK), (box(45, 58, 51, 70, 2), DARK)])


def menu_back_button():
    return render(96, 96, [(disc(48, 51, 42), SHADE), (disc(48, 48, 42), MENU_SAND), (disc(48, 48, 37), MENU_OLIVE),
                           (polygon([(24, 48), (46, 28), (46, 68)]), WHITE), (box(42, 41, 72, 55, 3), WHITE)])


def menu_small_button(glyph):
    return render(96, 96, [(disc(48, 51, 42), SHADE), (disc(48, 48, 42), MENU_SAND), (disc(48, 48, 37), MENU_OLIVE_DARK)]
                  + glyph)


def star_glyph():
    points = []
    for k in range(10):
        r = 26 if k % 2 == 0 else 11
        angle = -math.pi / 2 + k * math.pi / 5
        points.append((48 + r * math.cos(angle), 50 + r * math.sin(angle)))
    # the star is not convex: a union of its five triangles from the centre outwards
    tris = [polygon([points[(2 * k - 1) % 10], points[2 * k], points[(2 * k + 1) % 10], (48, 50)]) for k in range(5)]
    return [(lambda x, y: min(t(x, y) for t in tris), GOLD)]


def grid_glyph():
    return [(box(x, y, x + 16, y + 16, 3), WHITE) for x in (28, 52) for y in (28, 52)]


def shield_glyph():
    return [(polygon([(28, 26), (68, 26), (68, 50), (48, 74), (28, 50)]), WHITE),
            (polygon([(34, 32), (62, 32), (62, 49), (48, 66), (34, 49)]), MENU_OLIVE_DARK)]


def menu_bar(colour):
    return render(256, 24, [(box(0, 0, 256, 24, 12), colour)])


MENU_SPRITES = {
    "backdrop": menu_backdrop,
    "button": menu_button,
    "panel": menu_panel,
    "level_button": menu_level_button,
    "lock": menu_lock,
    "back_button": menu_back_button,
    "rate_button": lambda: menu_small_button(star_glyph()),
    "more_games_button": lambda: menu_small_button(grid_glyph()),
    "privacy_button": lambda: menu_small_button(shield_glyph()),
    "bar_back": lambda: menu_bar((0, 0, 0, 170)),
    "bar_fill": lambda: menu_bar(MENU_SAND),
}


# --- the weapon store of the main menu ------------------------------------------------------------
def placed(parts, dx, dy, scale):
    """Parts drawn `scale` times their size with their origin moved to (dx, dy)."""
    return [(lambda x, y, d=shape: d((x - dx) / scale, (y - dy) / scale) * scale, colour) for shape, colour in parts]


def store_all_guns():
    """The all-guns bundle: three guns stacked, with a gold plus for "all of them"."""
    parts = (placed(sniper_rifle_parts(), 4, -6, 0.8) + placed(ak47_parts(), 14, 18, 0.8)
             + placed(shotgun_parts(), 24, 42, 0.8))
    plus = [(disc(164, 70, 20), GOLD_DARK), (disc(164, 68, 18), GOLD),
            (box(154, 65, 174, 71, 2), DARK), (box(161, 58, 167, 78, 2), DARK)]
    return render(192, 96, silhouette(parts) + plus)


def play_glyph(cx, cy, r, colour):
    return [(polygon([(cx - r * 0.6, cy - r), (cx + r, cy), (cx - r * 0.6, cy + r)]), colour)]


def store_video():
    """A screen with a play sign: the free-cash video."""
    return render(192, 96, [(box(50, 10, 142, 86, 12), OUTLINE), (box(53, 13, 139, 83, 10), STEEL),
                            (box(59, 19, 133, 77, 6), DARK)] + play_glyph(98, 48, 20, GOLD))


def store_button(colour, with_play):
    """A wide button in `colour`; with a play sign at its left for the video buttons."""
    light = tuple(min(255, c + 45) for c in colour[:3])
    layers = [(box(4, 8, 316, 86, 14), SHADE), (box(4, 2, 316, 80, 14), MENU_SAND),
              (box(9, 7, 311, 75, 10), colour), (box(9, 7, 311, 38, 10), light + (60,))]
    if with_play:
        layers += [(disc(48, 41, 24), (0, 0, 0, 90))] + play_glyph(50, 41, 14, WHITE)
    return render(320, 88, layers)


def store_notice():
    """The low-balance notice, a strip laid over the store's title."""
    return render(640, 96, [(box(0, 5, 640, 96, 20), SHADE), (box(0, 0, 640, 91, 20), RED),
                            (box(4, 4, 636, 87, 16), (30, 22, 22, 250))])


STORE_SPRITES = {
    "all_guns": store_all_guns,
    "video": store_video,
    "buy_button": lambda: store_button((44, 120, 52, 255), False),
    "video_button": lambda: store_button((40, 96, 150, 255), True),
    "notice": store_notice,
}


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=root / "content" / "resources" / "ui")
    parser.add_argument("--list", action="store_true", help="print the sprite names and stop")
    args = parser.parse_args()
    if args.list:
        print("\n".join(list(SPRITES) + [f"loading/{name}" for name in LOADING_SPRITES]
                        + [f"menu/{name}" for name in MENU_SPRITES] + [f"store/{name}" for name in STORE_SPRITES]))
        return 0
    write_sprites(SPRITES, args.out)
    write_sprites(LOADING_SPRITES, args.out.parent / "loading")
    write_sprites(MENU_SPRITES, args.out.parent / "menu")
    write_sprites(STORE_SPRITES, args.out.parent / "store")
    return 0


def write_sprites(sprites, folder):
    for name, make in sprites.items():
        image = make()
        path = folder / f"{name}.png"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(png(image))
        print(f"{path}: {image[0]}x{image[1]}")


if __name__ == "__main__":
    sys.exit(main())
