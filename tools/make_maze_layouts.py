#!/usr/bin/env python3
"""Writes the packaged layouts of the treasure maze's levels (Resources/xunbao/<scene id>.txt): the
maze NPC, the treasure box, the door to the next level and torches on the corner pillars, placed in
the corridors of the maze scene. Coordinates are texts, as the layouts are
written. Re-runnable; run from the checkout's root."""
import json
import os

LEVELS = 7  # the sandbox's levels 1 .. 7 are the scenes 7000001 .. 7000007
# The ring's corners, each with a torch on a pillar.
CORNERS = [(-10, -10), (10, -10), (10, 10), (-10, 10)]


def text(v):
    return ('%.2f' % v).rstrip('0').rstrip('.') if isinstance(v, float) else str(v)


def record(name, pos, rot=(0, 0, 0), scale=(1, 1, 1)):
    vec = lambda v: {"x": text(v[0]), "y": text(v[1]), "z": text(v[2])}
    return {"obj_name": name, "obj_pos": vec(pos), "obj_rotation": vec(rot), "obj_scale": vec(scale)}


os.makedirs('assets/Resources/xunbao', exist_ok=True)
for level in range(1, LEVELS + 1):
    # A level request puts the user at the middle of the cross; ahead, up the corridor, stand the
    # NPC and the box (sides swapping from level to level) and the door across the corridor's end.
    side = -1 if level % 2 else 1
    objects = [
        record("TreasureNpc", (1.2 * side, 0, 3.5), (0, 180, 0)),
        record("TreasureBox", (-1.2 * side, 0, 4.6), (0, 180, 0)),
        record("TreasureDoor", (0, 0, 7.2)),
    ]
    # Deeper levels have taller torches.
    objects += [record("Pillar", (x, 0, z), (0, 45, 0), (1, 1 + 0.1 * level, 1)) for x, z in CORNERS]
    with open(f'assets/Resources/xunbao/{7000000 + level}.txt', 'w', encoding='utf-8') as f:
        f.write(json.dumps(objects, ensure_ascii=False) + '\n')
