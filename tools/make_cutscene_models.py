#!/usr/bin/env python3
"""Writes the cutscene's models to content/models/: the helicopter and its two rotors, and the
player's figure in the poses the cutscene shows (sitting in the door, jumping, in free fall,
standing, and hanging under its canopy).

The format is the composite-model format of platform/render/ModelLibrary.h. Conventions:

  - metres; +y up, +z forward (the helicopter's nose, the figure's face);
  - the helicopter's origin is on the ground under its middle, between the skids;
  - the main rotor turns about its own z axis and the tail rotor about its own x axis (that is
    how HelicopterWingsRotation spins them): the main rotor's blades lie in its x-y plane, so
    its object is tipped by -90 degrees about x to lie flat on the mast;
  - a figure's origin is at its hips, so a capsule collider centred on the object holds it; the
    free-fall figure lies belly down along +z; the parachutist's canopy is 5.5 m above the hips.

    python3 tools/make_cutscene_models.py [--out DIR]
"""

import argparse
import json
import math
import sys
from pathlib import Path

OLIVE = [0.33, 0.37, 0.24]
OLIVE_DARK = [0.22, 0.25, 0.16]
GLASS = [0.22, 0.32, 0.42]
STEEL = [0.25, 0.26, 0.28]
BLACK = [0.07, 0.07, 0.08]
SKIN = [0.76, 0.58, 0.44]
SUIT = [0.3, 0.34, 0.22]
VEST = [0.14, 0.15, 0.12]
BOOT = [0.12, 0.1, 0.08]
CANOPY = [0.92, 0.45, 0.12]
LINE = [0.85, 0.85, 0.8]


def part(name, mesh, position, scale, color, rotation=None):
    p = {"name": name, "mesh": mesh, "position": [round(v, 4) for v in position],
         "scale": [round(v, 4) for v in scale], "color": color}
    if rotation:
        p["rotation"] = [round(v, 3) for v in rotation]
    return p


def along(a, b):
    """Degrees (pitch, yaw, 0) that turn a primitive's +y onto the direction from a to b, and the
    distance between them."""
    d = [b[i] - a[i] for i in range(3)]
    n = math.sqrt(sum(v * v for v in d))
    pitch = math.degrees(math.acos(max(-1.0, min(1.0, d[1] / n))))
    yaw = math.degrees(math.atan2(d[0], d[2])) if abs(d[0]) + abs(d[2]) > 1e-9 else 0.0
    return [pitch, yaw, 0.0], n


def limb(name, a, b, diameter, color, mesh="Capsule"):
    """A capsule (or cylinder) from a to b."""
    rotation, n = along(a, b)
    mid = [(a[i] + b[i]) / 2 for i in range(3)]
    return part(name, mesh, mid, [diameter, n / 2, diameter], color, rotation)


def slab(name, a, b, width, depth, color):
    """A box from a to b (its height along the way between them)."""
    rotation, n = along(a, b)
    mid = [(a[i] + b[i]) / 2 for i in range(3)]
    return part(name, "Box", mid, [width, n, depth], color, rotation)


def figure(pose):
    """The player's figure from a few points of its pose."""
    p = pose
    parts = [
        slab("torso", p["hips"], p["neck"], 0.42, 0.24, SUIT),
        slab("vest", [p["hips"][i] * 0.6 + p["neck"][i] * 0.4 for i in range(3)],
             [p["hips"][i] * 0.1 + p["neck"][i] * 0.9 for i in range(3)], 0.46, 0.3, VEST),
        part("head", "Sphere", p["head"], [0.24, 0.27, 0.25], SKIN),
        part("helmet", "Sphere", [p["head"][0], p["head"][1] + 0.05 * p.get("up", [0, 1, 0])[1],
                                  p["head"][2] + 0.05 * p.get("up", [0, 1, 0])[2]], [0.28, 0.2, 0.29], OLIVE_DARK),
        part("pack", "Box", p["pack"], [0.36, 0.4, 0.2] if "packScale" not in p else p["packScale"], OLIVE_DARK,
             p.get("packRotation")),
    ]
    for side, sign in (("left", -1), ("right", 1)):
        s = p["shoulder"]
        shoulder = [s[0] * sign, s[1], s[2]]
        hand = [p["hand"][0] * sign, p["hand"][1], p["hand"][2]]
        hip = [0.11 * sign, p["hips"][1], p["hips"][2]]
        knee = [p["knee"][0] * sign, p["knee"][1], p["knee"][2]]
        foot = [p["foot"][0] * sign, p["foot"][1], p["foot"][2]]
        elbow = [(shoulder[i] + hand[i]) / 2 + p.get("elbowBend", [0, 0, 0])[i] * (sign if i == 0 else 1)
                 for i in range(3)]
        parts += [
            limb(side + "UpperArm", shoulder, elbow, 0.12, SUIT),
            limb(side + "Forearm", elbow, hand, 0.11, SUIT),
            part(side + "Hand", "Sphere", hand, [0.1, 0.1, 0.1], SKIN),
            limb(side + "Thigh", hip, knee, 0.16, SUIT),
            limb(side + "Shin", knee, foot, 0.14, SUIT),
            part(side + "Boot", "Box", foot, [0.12, 0.1, 0.24], BOOT),
        ]
    return {"parts": parts}


UPRIGHT = {"hips": [0, 0, 0], "neck": [0, 0.55, 0], "head": [0, 0.74, 0.01], "shoulder": [0.23, 0.5, 0],
           "pack": [0, 0.3, -0.2]}

POSES = {
    "FigureStanding": dict(UPRIGHT, hand=[0.27, -0.05, 0.05], knee=[0.11, -0.45, 0.03], foot=[0.12, -0.88, 0.04]),
    "FigureSitting": dict(UPRIGHT, hand=[0.3, 0.02, 0.3], knee=[0.11, 0.0, 0.46], foot=[0.12, -0.44, 0.52],
                          elbowBend=[0.05, 0, -0.1]),
    "FigureJump": dict(UPRIGHT, hand=[0.42, 0.9, 0.35], knee=[0.12, -0.3, -0.25], foot=[0.13, -0.75, -0.35]),
    "FigureHanging": dict(UPRIGHT, hand=[0.24, 0.92, 0.04], knee=[0.11, -0.42, 0.12], foot=[0.12, -0.86, 0.1],
                          elbowBend=[0.12, 0, 0]),
    # Belly down, arched, arms and legs spread: the body lies along +z, the back up.
    "FigureFreeFall": {"hips": [0, 0, 0], "neck": [0, 0.02, 0.55], "head": [0, 0.1, 0.74], "up": [0, 0, 1],
                       "shoulder": [0.23, 0.02, 0.5], "hand": [0.7, 0.2, 0.72], "elbowBend": [0.02, 0.05, -0.1],
                       "knee": [0.22, 0.08, -0.44], "foot": [0.32, 0.34, -0.78],
                       "pack": [0, 0.2, 0.25], "packScale": [0.36, 0.2, 0.4]},
}


def parachutist():
    model = figure(POSES["FigureHanging"])
    parts = model["parts"]
    top = 5.5
    parts.append(part("canopy", "Sphere", [0, top, 0], [7.0, 1.5, 3.4], CANOPY))
    for sign in (-1, 1):
        for z in (-1.3, 1.3):
            parts.append(limb("line", [0.24 * sign, 0.95, 0.02], [3.1 * sign, top - 0.35, z], 0.025, LINE, "Cylinder"))
    return model


def helicopter():
    parts = [
        part("cabin", "Box", [0, 1.6, 0.4], [2.2, 1.9, 4.2], OLIVE),
        part("nose", "Sphere", [0, 1.45, 2.55], [2.1, 1.75, 2.3], GLASS),
        part("chin", "Box", [0, 0.85, 2.2], [1.9, 0.4, 1.2], OLIVE),
        part("engine", "Box", [0, 2.75, -0.3], [1.4, 0.55, 2.6], OLIVE_DARK),
        part("exhaust", "Cylinder", [0.5, 2.8, -1.7], [0.35, 0.35, 0.35], BLACK, [90, 0, 0]),
        part("mast", "Cylinder", [0, 3.15, 0], [0.2, 0.2, 0.2], STEEL),
        part("boom", "Cylinder", [0, 2.1, -4.6], [0.6, 3.1, 0.6], OLIVE, [90, 0, 0]),
        part("fin", "Box", [0, 2.9, -7.5], [0.15, 1.6, 0.9], OLIVE_DARK),
        part("stabiliser", "Box", [0, 2.15, -6.6], [1.9, 0.08, 0.5], OLIVE_DARK),
        part("doorway", "Box", [1.105, 1.5, 0.4], [0.02, 1.3, 1.6], BLACK),
        part("doorStep", "Box", [1.25, 0.72, 0.4], [0.4, 0.06, 1.7], STEEL),
        part("windowLeft", "Box", [-1.105, 1.9, 0.9], [0.02, 0.6, 1.0], GLASS),
    ]
    for sign in (-1, 1):
        parts.append(part("skid", "Cylinder", [1.1 * sign, 0.06, 0.6], [0.12, 2.0, 0.12], STEEL, [90, 0, 0]))
        for z in (1.5, -0.5):
            parts.append(limb("strut", [1.1 * sign, 0.06, z], [0.9 * sign, 0.7, z], 0.08, STEEL, "Cylinder"))
    return {"parts": parts}


def main_rotor():
    return {"parts": [
        part("hub", "Cylinder", [0, 0, 0], [0.4, 0.12, 0.4], STEEL, [90, 0, 0]),
        part("blades", "Box", [0, 0, 0], [11.0, 0.32, 0.05], BLACK),
        part("blades2", "Box", [0, 0, 0], [0.32, 11.0, 0.05], BLACK),
    ]}


def tail_rotor():
    return {"parts": [
        part("hub", "Cylinder", [0, 0, 0], [0.16, 0.08, 0.16], STEEL, [0, 0, 90]),
        part("blades", "Box", [0, 0, 0], [0.04, 1.7, 0.16], BLACK),
        part("blades2", "Box", [0, 0, 0], [0.04, 0.16, 1.7], BLACK),
    ]}


def models():
    out = {name: figure(pose) for name, pose in POSES.items() if name != "FigureHanging"}
    out["Parachutist"] = parachutist()
    out["Helicopter"] = helicopter()
    out["HelicopterRotor"] = main_rotor()
    out["HelicopterTailRotor"] = tail_rotor()
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=Path(__file__).resolve().parent.parent / "content" / "models")
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    for name, model in models().items():
        lines = ["{", '  "parts": ['] + ["    " + json.dumps(p) + "," for p in model["parts"]]
        lines[-1] = lines[-1].rstrip(",")
        lines += ["  ]", "}"]
        (args.out / (name + ".json")).write_text("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
