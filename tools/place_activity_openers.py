#!/usr/bin/env python3
"""Places the activities' openers (and the fishing spots of the outdoor scene) in the packaged
room scenes. Re-runnable: it replaces the objects it placed before. Run from the checkout's root."""
import json

ROOMS = ['shinei', 'outScene', 'diyroom', '7000000', '8000007', 'house']
OPENERS = {"name": "ActivityOpeners", "components": [{"type": "ChestBoxValidOpener"}]}
OWN = {"ActivityOpeners"}

for room in ROOMS:
    path = f'assets/scenes/{room}.json'
    try:
        scene = json.load(open(path, encoding='utf-8'))
    except FileNotFoundError:
        continue
    scene['objects'] = [o for o in scene['objects'] if o.get('name') not in OWN]
    scene['objects'].append(OPENERS)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(json.dumps(scene, ensure_ascii=False, indent=1) + '\n')
