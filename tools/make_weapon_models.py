#!/usr/bin/env python3
"""Writes the first-person weapon models to content/models/ (one JSON file per weapon).

Each model is a few primitives in the composite-model format of platform/render/ModelLibrary.h,
built here so the nine stay consistent. The pose they share:

  - metres, real size; the origin is where the right hand closes on the grip, the muzzle points
    along +z, +y is up, +x to the right;
  - the player holds one as a child of the view camera at about (0.2, -0.22, 0.4), unrotated,
    so it sits at the lower right of the view with the barrel pointing into the screen;
  - the joint "muzzle" (no parts) marks the barrel's end, where flash and tracer start; the joint
    "magazine" carries the magazine so a reload motion can move it; the hands and sleeve are
    parts of the model.

The weapons that can lie about in a level also get a bare model, "<Name>Bare": the same gun in
the same pose without the hands and sleeves, for the pickups.

    python3 tools/make_weapon_models.py [--out DIR]
"""

import argparse
import json
import sys
from pathlib import Path

BLACK = [0.08, 0.08, 0.09]
STEEL = [0.28, 0.3, 0.32]
WOOD = [0.45, 0.27, 0.13]
POLYMER = [0.16, 0.16, 0.15]
OLIVE = [0.3, 0.33, 0.2]
SKIN = [0.76, 0.58, 0.44]
SLEEVE = [0.34, 0.38, 0.22]
BRASS = [0.78, 0.62, 0.25]


def box(name, position, scale, color, rotation=None, joint=None):
    part = {"name": name, "mesh": "Box", "position": position, "scale": scale, "color": color}
    if rotation:
        part["rotation"] = rotation
    if joint:
        part["joint"] = joint
    return part


def tube(name, position, diameter, length, color, joint=None):
    """A cylinder along z."""
    part = {"name": name, "mesh": "Cylinder", "position": position, "rotation": [90, 0, 0],
            "scale": [diameter, length / 2, diameter], "color": color}
    if joint:
        part["joint"] = joint
    return part


def hands(foregrip_z=None):
    """The right hand on the grip with its sleeve running back out of view; a left hand under the
    barrel when the weapon has a foregrip."""
    parts = [{"name": "rightHand", "mesh": "Sphere", "position": [0.005, -0.035, -0.005], "scale": [0.07, 0.09, 0.1],
              "color": SKIN},
             {"name": "rightSleeve", "mesh": "Capsule", "position": [0.03, -0.12, -0.2], "rotation": [60, 0, 0],
              "scale": [0.085, 0.13, 0.085], "color": SLEEVE}]
    if foregrip_z is not None:
        parts += [{"name": "leftHand", "mesh": "Sphere", "position": [-0.01, -0.005, foregrip_z],
                   "scale": [0.08, 0.07, 0.1], "color": SKIN},
                  {"name": "leftSleeve", "mesh": "Capsule", "position": [-0.12, -0.12, foregrip_z - 0.12],
                   "rotation": [50, 40, 0], "scale": [0.085, 0.14, 0.085], "color": SLEEVE}]
    return parts


def model(muzzle, magazine, parts):
    return {"joints": [{"name": "muzzle", "pivot": muzzle}, {"name": "magazine", "pivot": magazine}], "parts": parts}


def grip(color, tilt=15):
    return box("grip", [0, -0.045, -0.012], [0.028, 0.09, 0.035], color, rotation=[tilt, 0, 0])


def pistol():
    return model([0, 0.03, 0.17], [0, -0.04, -0.01], [
        box("slide", [0, 0.032, 0.07], [0.03, 0.032, 0.19], STEEL),
        box("frame", [0, 0.008, 0.06], [0.028, 0.018, 0.15], BLACK),
        grip(BLACK),
        box("magazineBase", [0, -0.092, -0.024], [0.03, 0.012, 0.04], BLACK, rotation=[15, 0, 0], joint="magazine"),
        box("triggerGuard", [0, -0.012, 0.04], [0.01, 0.006, 0.045], BLACK),
        box("frontSight", [0, 0.052, 0.155], [0.005, 0.008, 0.006], BLACK),
    ] + hands())


def revolver():
    return model([0, 0.035, 0.22], [0, 0.02, 0.03], [
        tube("barrel", [0, 0.035, 0.13], 0.022, 0.17, STEEL),
        box("underlug", [0, 0.02, 0.12], [0.016, 0.014, 0.15], STEEL),
        tube("cylinder", [0, 0.025, 0.025], 0.048, 0.045, STEEL, joint="magazine"),
        box("frame", [0, 0.02, 0.01], [0.026, 0.05, 0.09], BLACK),
        box("hammer", [0, 0.055, -0.03], [0.008, 0.02, 0.015], BLACK, rotation=[-30, 0, 0]),
        grip(WOOD, tilt=25),
        box("frontSight", [0, 0.052, 0.21], [0.004, 0.01, 0.01], BLACK),
    ] + hands())


def smg():
    return model([0, 0.035, 0.27], [0, -0.08, 0.0], [
        box("receiver", [0, 0.035, 0.09], [0.045, 0.06, 0.27], POLYMER),
        tube("barrel", [0, 0.035, 0.24], 0.016, 0.06, BLACK),
        grip(POLYMER, tilt=5),
        box("magazine", [0, -0.1, -0.01], [0.022, 0.14, 0.032], BLACK, rotation=[5, 0, 0], joint="magazine"),
        box("stock", [0, 0.02, -0.09], [0.035, 0.03, 0.09], BLACK),
        box("cockingHandle", [0, 0.07, 0.1], [0.01, 0.012, 0.02], BLACK),
    ] + hands())


def crossbow():
    """A stock with a rail on top, the bow across its front end and the string drawn back to the
    trigger; the bolt lies on the rail (the "magazine" joint) and leaves from its tip."""
    return model([0, 0.065, 0.42], [0, 0.065, 0.2], [
        box("stock", [0, 0.02, 0.05], [0.04, 0.045, 0.5], WOOD),
        box("rail", [0, 0.05, 0.2], [0.02, 0.012, 0.42], BLACK),
        grip(WOOD, tilt=10),
        box("bowLeft", [-0.085, 0.05, 0.385], [0.18, 0.016, 0.02], BLACK, rotation=[0, -12, 0]),
        box("bowRight", [0.085, 0.05, 0.385], [0.18, 0.016, 0.02], BLACK, rotation=[0, 12, 0]),
        box("stringLeft", [-0.085, 0.055, 0.245], [0.004, 0.004, 0.3], STEEL, rotation=[0, -34, 0]),
        box("stringRight", [0.085, 0.055, 0.245], [0.004, 0.004, 0.3], STEEL, rotation=[0, 34, 0]),
        box("bolt", [0, 0.065, 0.2], [0.008, 0.008, 0.42], BRASS, joint="magazine"),
    ] + hands(foregrip_z=0.25))


def shotgun():
    return model([0, 0.045, 0.76], [0, 0.02, 0.25], [
        tube("barrel", [0, 0.045, 0.4], 0.026, 0.72, BLACK),
        tube("magazineTube", [0, 0.018, 0.33], 0.024, 0.55, STEEL, joint="magazine"),
        box("pump", [0, 0.015, 0.36], [0.045, 0.045, 0.18], WOOD),
        box("receiver", [0, 0.03, 0.02], [0.045, 0.07, 0.17], STEEL),
        grip(WOOD, tilt=30),
        box("stock", [0, 0.0, -0.24], [0.042, 0.08, 0.36], WOOD, rotation=[-8, 0, 0]),
        box("bead", [0, 0.062, 0.74], [0.006, 0.006, 0.006], BRASS),
    ] + hands(foregrip_z=0.36))


def mp5():
    return model([0, 0.045, 0.4], [0, -0.02, 0.08], [
        box("receiver", [0, 0.045, 0.1], [0.045, 0.055, 0.3], BLACK),
        box("handguard", [0, 0.035, 0.29], [0.05, 0.05, 0.12], POLYMER),
        tube("barrel", [0, 0.045, 0.37], 0.02, 0.07, BLACK),
        box("frontSight", [0, 0.085, 0.33], [0.012, 0.03, 0.015], BLACK),
        box("rearSight", [0, 0.08, -0.02], [0.02, 0.02, 0.02], BLACK),
        box("magazine", [0, -0.04, 0.1], [0.022, 0.13, 0.035], BLACK, rotation=[-20, 0, 0], joint="magazine"),
        grip(POLYMER),
        box("stock", [0, 0.035, -0.14], [0.04, 0.06, 0.16], POLYMER),
    ] + hands(foregrip_z=0.29))


def ak47():
    return model([0, 0.045, 0.62], [0, -0.03, 0.1], [
        box("receiver", [0, 0.04, 0.08], [0.045, 0.065, 0.3], STEEL),
        box("handguard", [0, 0.035, 0.32], [0.05, 0.05, 0.18], WOOD),
        tube("gasTube", [0, 0.07, 0.33], 0.02, 0.2, STEEL),
        tube("barrel", [0, 0.045, 0.5], 0.018, 0.24, BLACK),
        box("frontSight", [0, 0.08, 0.56], [0.01, 0.04, 0.015], BLACK),
        box("magazineTop", [0, -0.03, 0.12], [0.026, 0.09, 0.05], BLACK, rotation=[-15, 0, 0], joint="magazine"),
        box("magazineBottom", [0, -0.1, 0.16], [0.026, 0.07, 0.045], BLACK, rotation=[-35, 0, 0], joint="magazine"),
        grip(WOOD, tilt=20),
        box("stock", [0, 0.0, -0.22], [0.04, 0.075, 0.3], WOOD, rotation=[-8, 0, 0]),
    ] + hands(foregrip_z=0.32))


def m4_rifle():
    return model([0, 0.05, 0.6], [0, -0.035, 0.1], [
        box("upperReceiver", [0, 0.05, 0.08], [0.04, 0.04, 0.24], POLYMER),
        box("lowerReceiver", [0, 0.015, 0.07], [0.038, 0.035, 0.2], POLYMER),
        box("rail", [0, 0.078, 0.1], [0.025, 0.012, 0.3], BLACK),
        box("handguard", [0, 0.045, 0.33], [0.05, 0.05, 0.22], BLACK),
        tube("barrel", [0, 0.05, 0.51], 0.016, 0.16, BLACK),
        box("frontSight", [0, 0.09, 0.44], [0.012, 0.04, 0.012], BLACK),
        box("magazine", [0, -0.06, 0.11], [0.024, 0.13, 0.05], BLACK, rotation=[-8, 0, 0], joint="magazine"),
        grip(POLYMER, tilt=20),
        box("bufferTube", [0, 0.045, -0.12], [0.03, 0.03, 0.14], BLACK),
        box("stock", [0, 0.02, -0.2], [0.038, 0.08, 0.08], POLYMER),
    ] + hands(foregrip_z=0.33))


def sniper_rifle():
    return model([0, 0.045, 0.86], [0, -0.02, 0.08], [
        box("action", [0, 0.04, 0.08], [0.045, 0.05, 0.24], STEEL),
        tube("barrel", [0, 0.045, 0.5], 0.022, 0.72, BLACK),
        tube("muzzleBrake", [0, 0.045, 0.84], 0.03, 0.05, BLACK),
        tube("scope", [0, 0.11, 0.09], 0.04, 0.3, BLACK),
        tube("scopeFront", [0, 0.11, 0.25], 0.055, 0.06, BLACK),
        tube("scopeBack", [0, 0.11, -0.07], 0.05, 0.04, BLACK),
        box("scopeRings", [0, 0.08, 0.09], [0.02, 0.035, 0.12], STEEL),
        box("boltHandle", [0.04, 0.045, 0.0], [0.05, 0.012, 0.012], STEEL),
        box("magazine", [0, -0.01, 0.08], [0.03, 0.05, 0.08], BLACK, joint="magazine"),
        box("forend", [0, 0.015, 0.32], [0.05, 0.05, 0.3], OLIVE),
        grip(OLIVE, tilt=25),
        box("stock", [0, 0.0, -0.25], [0.045, 0.1, 0.34], OLIVE, rotation=[-5, 0, 0]),
    ] + hands(foregrip_z=0.3))


def grenade():
    return model([0, 0.03, 0.04], [0, 0.0, 0.0], [
        {"name": "body", "mesh": "Sphere", "position": [0, 0.02, 0.02], "scale": [0.06, 0.075, 0.06],
         "color": [0.3, 0.36, 0.22]},
        tube("fuse", [0, 0.065, 0.02], 0.022, 0.02, STEEL),
        box("lever", [0.02, 0.05, 0.02], [0.008, 0.06, 0.016], STEEL, rotation=[0, 0, -20]),
        {"name": "pinRing", "mesh": "Cylinder", "position": [-0.025, 0.07, 0.02], "rotation": [0, 0, 90],
         "scale": [0.025, 0.002, 0.025], "color": BRASS},
    ] + hands())


MODELS = {
    "Pistol": pistol,
    "Revolver": revolver,
    "Smg": smg,
    "Crossbow": crossbow,
    "Shotgun": shotgun,
    "Mp5": mp5,
    "Ak47": ak47,
    "M4Rifle": m4_rifle,
    "SniperRifle": sniper_rifle,
    "Grenade": grenade,
}


# The weapons that can lie about in a level as pickups.
BARE = ["Shotgun", "Mp5", "Ak47", "M4Rifle", "SniperRifle"]


def bare(description):
    """The gun alone: every part but the hands and sleeves."""
    keep = [p for p in description["parts"] if "Hand" not in p["name"] and "Sleeve" not in p["name"]]
    return {"joints": description["joints"], "parts": keep}


def write(path, description):
    joints = ",\n".join("    " + json.dumps(j) for j in description["joints"])
    parts = ",\n".join("    " + json.dumps(p) for p in description["parts"])
    path.write_text('{\n  "joints": [\n' + joints + '\n  ],\n  "parts": [\n' + parts + '\n  ]\n}\n')
    print(f"{path}: {len(description['parts'])} parts")


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=root / "content" / "models")
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    for name, make in MODELS.items():
        description = make()
        write(args.out / f"{name}.json", description)
        if name in BARE:
            write(args.out / f"{name}Bare.json", bare(description))
    return 0


if __name__ == "__main__":
    sys.exit(main())
