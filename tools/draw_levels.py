#!/usr/bin/env python3
"""Draws a top-down picture of each level from its level file (content/templates/LevelNN.json)
and writes it to docs/levels/LevelNN.png, so a designer sees the layout, the routes and the
spawns at a glance.

    python3 tools/draw_levels.py [--out DIR] [LevelNN ...]

What the picture shows (north, +z, is up; east, +x, is right; the grid is 10 m):
  - every box of the level and of the pieces it places, seen from above, shaded by the height of
    its top (sand-coloured ground, light low cover, darker and bluer as it rises), water in blue;
  - each waypoint route as a coloured line through its points, closed back to the first;
  - each terrorist as a disc: red stands still until alerted (IDLE), orange patrols (WALKER); a
    white ring marks one that chases the player once alerted (FOLLOWER), none one that fights
    from its waypoints (WAYPOINTS); a short line shows where it faces;
  - the player's start as a blue triangle pointing the way the player looks.
It reads only the content files: templates are followed with their positions, rotations, scales
and the colours set on them.
"""

import argparse
import json
import math
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TEMPLATES = ROOT / "content/templates"
PIXELS = 640
MARGIN = 12

# --- maths --------------------------------------------------------------------------------------


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def pose(position=(0, 0, 0), rotation=(0, 0, 0), scale=(1, 1, 1)):
    """Translation * rotation (yaw about y, then pitch about x, then roll about z) * scale."""
    rx, ry, rz = (math.radians(a) for a in rotation)
    cx, sx, cy, sy, cz, sz = math.cos(rx), math.sin(rx), math.cos(ry), math.sin(ry), math.cos(rz), math.sin(rz)
    Rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    Ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    Rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    m3 = lambda a, b: [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    R = m3(m3(Ry, Rx), Rz)
    m = [[R[i][j] * scale[j] for j in range(3)] + [position[i]] for i in range(3)]
    return m + [[0, 0, 0, 1]]


def apply(m, p):
    return [sum(m[i][k] * p[k] for k in range(3)) + m[i][3] for i in range(3)]


def hull(points):
    pts = sorted(set((round(x, 4), round(z, 4)) for x, z in points))
    if len(pts) < 3:
        return pts
    cross = lambda o, a, b: (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


# --- reading the level --------------------------------------------------------------------------


def load_template(name, cache={}):
    if name not in cache:
        cache[name] = json.loads((TEMPLATES / f"{name}.json").read_text())
    return cache[name]


def local_pose(obj, fallback=None):
    fallback = fallback or {}
    get = lambda key, default: obj.get(key, fallback.get(key, default))
    return pose(get("position", (0, 0, 0)), get("rotation", (0, 0, 0)), get("scale", (1, 1, 1)))


def collect(obj, parent, shapes, overrides=None, path=""):
    """Appends (footprint, top, colour, kind) for every drawn box below obj."""
    overrides = overrides or {}
    if "template" in obj:
        doc = load_template(obj["template"])
        sets = {}
        for key, value in obj.get("set", {}).items():
            child, _, field = key.rpartition(":")
            sets.setdefault(child, {})[field] = value
        collect({k: v for k, v in doc.items() if k not in ("position", "rotation", "scale")} | {"name": obj.get("name")},
                mat_mul(parent, local_pose(obj, doc)), shapes, sets, "")
        return
    world = mat_mul(parent, local_pose(obj)) if path else parent
    mine = overrides.get(path, {})
    for component in obj.get("components", []):
        if component.get("type") != "MeshRenderer":
            continue
        fields = dict(component.get("fields", {}))
        for key, value in mine.items():
            if key.startswith("MeshRenderer."):
                fields[key.split(".", 1)[1]] = value
        mesh = fields.get("mesh", "Box")
        colour = fields.get("color", [1, 1, 1, 1])
        corners = []
        if mesh == "Plane":
            corners = [apply(world, (x, 0, z)) for x in (-0.5, 0.5) for z in (-0.5, 0.5)]
        else:
            h = 1.0 if mesh in ("Cylinder", "Capsule") else 0.5
            corners = [apply(world, (x, y, z)) for x in (-0.5, 0.5) for y in (-h, h) for z in (-0.5, 0.5)]
        kind = "water" if fields.get("transparent") else "solid"
        shapes.append((hull([(c[0], c[2]) for c in corners]), max(c[1] for c in corners), colour, kind,
                       mesh == "Cylinder"))
    for child in obj.get("children", []):
        child_path = f"{path}/{child.get('name', '')}" if path else child.get("name", "")
        collect(child, world, shapes, overrides, child_path)


def read_level(name):
    level = json.loads((TEMPLATES / f"{name}.json").read_text())
    shapes, routes, terrorists, start = [], {}, [], None
    identity = pose()
    for group in level.get("children", []):
        gname = group.get("name")
        if gname == "PlayerStartPose":
            start = (group["position"], group.get("rotation", [0, 0, 0])[1])
        elif gname == "Routes":
            for route in group.get("children", []):
                routes["/Routes/" + route["name"]] = [p["position"] for p in route.get("children", [])]
        elif gname == "Terrorists":
            for t in group.get("children", []):
                sets = t.get("set", {})
                terrorists.append({"position": t["position"], "yaw": t.get("rotation", [0, 0, 0])[1],
                                   "start": sets.get("TerroristAI._StartBehave", "IDLE"),
                                   "alert": sets.get("TerroristAI._AlertBehave", "WAYPOINTS"),
                                   "route": sets.get("TerroristAI.wayPoints")})
        else:
            collect(group, identity, shapes, None, gname)
    return shapes, routes, terrorists, start


# --- drawing ------------------------------------------------------------------------------------


class Canvas:
    def __init__(self, size, bounds):
        self.size = size
        self.px = [[(40, 40, 44)] * size for _ in range(size)]
        (x0, z0), (x1, z1) = bounds
        span = max(x1 - x0, z1 - z0)
        self.scale = (size - 2 * MARGIN) / span
        self.cx, self.cz = (x0 + x1) / 2, (z0 + z1) / 2

    def to_px(self, x, z):
        return (self.size / 2 + (x - self.cx) * self.scale, self.size / 2 - (z - self.cz) * self.scale)

    def polygon(self, points, colour, alpha=1.0):
        pts = [self.to_px(x, z) for x, z in points]
        if len(pts) < 3:
            return
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.size, int(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
                if (ay <= yc < by) or (by <= yc < ay):
                    xs.append(ax + (yc - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(max(0, int(round(a))), min(self.size, int(round(b)))):
                    self.blend(x, y, colour, alpha)

    def blend(self, x, y, colour, alpha):
        old = self.px[y][x]
        self.px[y][x] = tuple(int(o + (c - o) * alpha) for o, c in zip(old, colour))

    def disc(self, x, z, radius_px, colour):
        cx, cy = self.to_px(x, z)
        r = int(radius_px) + 1
        for y in range(int(cy) - r, int(cy) + r + 1):
            for x_ in range(int(cx) - r, int(cx) + r + 1):
                if 0 <= x_ < self.size and 0 <= y < self.size:
                    d = math.hypot(x_ + 0.5 - cx, y + 0.5 - cy)
                    if d <= radius_px:
                        self.px[y][x_] = colour

    def ring(self, x, z, radius_px, width, colour):
        cx, cy = self.to_px(x, z)
        r = int(radius_px + width) + 1
        for y in range(int(cy) - r, int(cy) + r + 1):
            for x_ in range(int(cx) - r, int(cx) + r + 1):
                if 0 <= x_ < self.size and 0 <= y < self.size:
                    d = math.hypot(x_ + 0.5 - cx, y + 0.5 - cy)
                    if radius_px <= d <= radius_px + width:
                        self.px[y][x_] = colour

    def line(self, a, b, colour, width=1.5, alpha=1.0):
        (ax, ay), (bx, by) = self.to_px(*a), self.to_px(*b)
        steps = int(max(abs(bx - ax), abs(by - ay)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = ax + (bx - ax) * t, ay + (by - ay) * t
            for dy in range(-int(width), int(width) + 1):
                for dx in range(-int(width), int(width) + 1):
                    if dx * dx + dy * dy <= width * width:
                        px, py = int(x + dx), int(y + dy)
                        if 0 <= px < self.size and 0 <= py < self.size:
                            self.blend(px, py, colour, alpha)

    def png(self, path):
        raw = bytearray()
        for row in self.px:
            raw.append(0)
            for r, g, b in row:
                raw += bytes((r, g, b))
        chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.size, self.size, 8, 2, 0, 0, 0))
                         + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


ROUTE_COLOURS = [(90, 200, 255), (255, 120, 220), (140, 255, 120), (255, 230, 90)]


def shade(top, colour):
    """Ground keeps its own colour; higher tops get darker and bluer so heights read apart."""
    base = [int(255 * min(1.0, c)) for c in colour[:3]]
    if top <= 0.25:
        return tuple(int(c * 0.85) for c in base)
    t = min(1.0, top / 16)
    tone = 200 - 130 * t
    return (int(tone * 0.9), int(tone * 0.95), int(tone + 30 * t))


def draw(name, out):
    shapes, routes, terrorists, start = read_level(name)
    ground = [s for s in shapes if s[1] <= 0.25 and s[3] == "solid"]
    xs = [x for s in (ground or shapes) for x, _ in s[0]]
    zs = [z for s in (ground or shapes) for _, z in s[0]]
    canvas = Canvas(PIXELS, ((min(xs), min(zs)), (max(xs), max(zs))))
    for footprint, top, colour, kind, round_ in sorted(shapes, key=lambda s: s[1]):
        if kind == "water":
            canvas.polygon(footprint, (40, 90, 150), 0.85)
        else:
            canvas.polygon(footprint, shade(top, colour))
    for g in range(int(min(xs) // 10) * 10, int(max(xs)) + 1, 10):
        canvas.line((g, min(zs)), (g, max(zs)), (255, 255, 255), 0, 0.12)
    for g in range(int(min(zs) // 10) * 10, int(max(zs)) + 1, 10):
        canvas.line((min(xs), g), (max(xs), g), (255, 255, 255), 0, 0.12)
    for i, (route, points) in enumerate(sorted(routes.items())):
        colour = ROUTE_COLOURS[i % len(ROUTE_COLOURS)]
        flat = [(p[0], p[2]) for p in points]
        for a, b in zip(flat, flat[1:] + flat[:1]):
            canvas.line(a, b, colour, 1.2)
        for p in flat:
            canvas.disc(p[0], p[1], 3.5, colour)
    for t in terrorists:
        x, _, z = t["position"]
        yaw = math.radians(t["yaw"])
        canvas.line((x, z), (x + math.sin(yaw) * 3, z + math.cos(yaw) * 3), (20, 20, 20), 1.2)
        canvas.disc(x, z, 6, (220, 40, 30) if t["start"] == "IDLE" else (255, 150, 20))
        if t["alert"] == "FOLLOWER":
            canvas.ring(x, z, 6, 2, (255, 255, 255))
    if start:
        (x, _, z), yaw = start
        a = math.radians(yaw)
        tip = (x + math.sin(a) * 4, z + math.cos(a) * 4)
        left = (x + math.sin(a - 2.5) * 2.5, z + math.cos(a - 2.5) * 2.5)
        right = (x + math.sin(a + 2.5) * 2.5, z + math.cos(a + 2.5) * 2.5)
        canvas.polygon([tip, left, right], (40, 110, 255))
    canvas.png(out / f"{name}.png")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", type=Path, default=ROOT / "docs/levels")
    parser.add_argument("levels", nargs="*")
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    names = args.levels or sorted(p.stem for p in TEMPLATES.glob("Level[0-9][0-9].json"))
    for name in names:
        draw(name, args.out)
        print(f"{args.out / name}.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
