#!/usr/bin/env python3
"""Writes the finger-guessing hand models (rock, scissors, paper) that float over an avatar:
tools/models/Prefabs/fingers/{shi,jian,bu}.json, made into packaged models at build time.
Run from the checkout's root."""
import json
import math
import os

SKIN = {"pattern": "plain", "color": [240, 196, 160]}
NAIL = {"pattern": "plain", "color": [250, 225, 215]}
CUFF = {"pattern": "stripes", "color": [70, 130, 220], "tile": 0.1}


def box(center, size, material, rotation=(0, 0, 0)):
    return {"box": {"center": list(center), "size": list(size), "rotation": list(rotation)}, "material": material}


def palm():
    """The back of the hand and the cuff below it, in the x-y plane (a hand held up)."""
    return [box((0, 0, 0), (0.30, 0.26, 0.10), "skin"), box((0, -0.19, 0), (0.26, 0.10, 0.12), "cuff")]


def finger(x, length, angle=0.0, curled=False):
    """A finger above the palm at x, straight (turned `angle` degrees about z) or curled into a knuckle."""
    if curled:
        return [box((x, 0.15, 0.02), (0.065, 0.07, 0.12), "skin")]
    a = math.radians(angle)
    cx, cy = x - math.sin(a) * length / 2, 0.13 + math.cos(a) * length / 2
    tx, ty = x - math.sin(a) * (length - 0.02), 0.13 + math.cos(a) * (length - 0.02)
    return [box((cx, cy, 0), (0.065, length, 0.075), "skin", (0, 0, angle)),
            box((tx, ty, 0.035), (0.045, 0.035, 0.01), "nail", (0, 0, angle))]


def thumb(curled):
    if curled:
        return [box((-0.12, 0.02, 0.06), (0.07, 0.16, 0.08), "skin", (0, 0, -20))]
    return [box((-0.20, 0.06, 0), (0.07, 0.16, 0.075), "skin", (0, 0, 45))]


XS = [-0.105, -0.035, 0.035, 0.105]  # index, middle, ring, little


def hand(straight):
    """`straight` maps a finger's index to (length, angle) for the fingers held out."""
    parts = palm() + thumb(curled=len(straight) < 4)
    for i, x in enumerate(XS):
        parts += finger(x, *straight[i]) if i in straight else finger(x, 0, curled=True)
    return {"materials": {"skin": SKIN, "nail": NAIL, "cuff": CUFF}, "parts": parts}


MODELS = {
    "shi": hand({}),                                            # rock: a fist
    "jian": hand({0: (0.22, 14.0), 1: (0.23, -14.0)}),          # scissors: two fingers in a V
    "bu": hand({0: (0.21, 6.0), 1: (0.23, 0.0), 2: (0.22, -5.0), 3: (0.17, -11.0)}),  # paper
}

if __name__ == "__main__":
    folder = os.path.join("tools", "models", "Prefabs", "fingers")
    os.makedirs(folder, exist_ok=True)
    for name, model in MODELS.items():
        with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as out:
            json.dump(model, out, indent=1)
            out.write("\n")
