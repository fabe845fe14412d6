"""Placing objects of one feature in the packaged room scenes: the objects it placed before (by
name) are replaced, so a placing script can be run again."""
import json

ROOMS = ['shinei', 'outScene', 'diyroom', '7000000', '8000007', 'house']


def place(own, per_room, everywhere):
    """Puts `per_room[room]` and then `everywhere` into each room, replacing the objects named in
    `own`. Run from the checkout's root."""
    for room in ROOMS:
        path = f'assets/scenes/{room}.json'
        try:
            scene = json.load(open(path, encoding='utf-8'))
        except FileNotFoundError:
            continue
        # Each placed object replaces its earlier self where it stands (fewer merge conflicts in
        # the scene files); new ones go at the end, in order.
        placed = {o['name']: o for o in per_room.get(room, []) + list(everywhere)}
        objects = []
        for o in scene['objects']:
            name = o.get('name')
            if name in placed:
                objects.append(placed.pop(name))
            elif name not in own:
                objects.append(o)
        objects.extend(placed.values())
        scene['objects'] = objects
        with open(path, 'w', encoding='utf-8') as f:
            f.write(json.dumps(scene, ensure_ascii=False, indent=1) + '\n')
