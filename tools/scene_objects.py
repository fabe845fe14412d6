"""Placing objects of one feature in the packaged room scenes: the objects it placed before (by
name) are replaced, so a placing script can be run again."""
import json

ROOMS = ['shinei', 'outScene', 'diyroom', '7000000', '8000007', 'house']


def place(own, per_room, everywhere):
    """Puts `per_room[room]` and then `everywhere` into each room, after removing the objects named
    in `own`. Run from the checkout's root."""
    for room in ROOMS:
        path = f'assets/scenes/{room}.json'
        try:
            scene = json.load(open(path, encoding='utf-8'))
        except FileNotFoundError:
            continue
        scene['objects'] = [o for o in scene['objects'] if o.get('name') not in own]
        scene['objects'].extend(per_room.get(room, []))
        scene['objects'].extend(everywhere)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(json.dumps(scene, ensure_ascii=False, indent=1) + '\n')
