#!/usr/bin/env python3
"""Places the mannequin and counter openers in the packaged room scenes: the mannequin cameras
(the one switched on over the room while a mannequin panel is open, the owner's and the visitor's
previews, the export camera that renders into a picture), the backdrop behind the visitor's figure,
both openers, and the first room's counter 45 beside its mannequin 43. The figures stand apart from
the room at z 99 on the layer "Model" (11). Re-runnable: it replaces the objects it placed before.
Run from the checkout's root."""
import json

ROOMS = ['shinei', 'outScene', 'diyroom', '7000000', '8000007', 'house']
MODEL_LAYER = 11
PREVIEW = {"position": [-0.9, -0.3, 85], "rotation": [0, 0, 0]}


def camera(name, extra, enabled=False):
    c = {"type": "Camera", "fieldOfView": 40, "enabled": enabled}
    c.update(extra)
    return {"name": name, "position": PREVIEW["position"], "rotation": PREVIEW["rotation"], "components": [c]}


OBJECTS = [
    # Over the room while a panel is open: nothing of the room, only its clear colour.
    camera("ModelOtherCamera", {"cullingMask": [], "depth": 0}),
    # Both previews draw over it and under the interface (depth 1); they look from the same place, so that one camera's rays turn either figure.
    camera("ModelSettingCamera", {"cullingMask": ["Model"], "depth": 0.5, "clearFlags": "Depth"}),
    camera("ModelBuyCamera", {"cullingMask": ["Model"], "depth": 0.5, "clearFlags": "Depth"}),
    camera("ModelCamera", {"cullingMask": ["Model"], "target": [512, 512]}),
    {"name": "ModelBackdrop", "layer": MODEL_LAYER, "position": [0, -0.4, 104],
     "components": [{"type": "SpriteRenderer", "pixelsPerUnit": 8, "sortingOrder": -10}]},
    {"name": "ModelOpener", "components": [{"type": "ModelOpener", "camera": "ModelSettingCamera",
                                            "modelCamera": "ModelCamera", "otherCamera": "ModelOtherCamera",
                                            "settinModelCamera": "ModelSettingCamera",
                                            "buyModelCamera": "ModelBuyCamera", "bg": "ModelBackdrop",
                                            "bottomObj": "Bottom"}]},
    {"name": "CounterOpener", "components": [{"type": "CounterOpener"}]},
]
# The packaged counter stands 4 to the side of its object (the model's own offset) and carries its
# own collider: at the back wall, left of the mannequin.
COUNTER = {"name": "Counter", "tag": "counterobj", "position": [5, 0, 8], "rotation": [0, 180, 0],
           "model": "Furniture/5009",
           "components": [{"type": "ObjProperty", "fma_id": 5009, "fm_id": 0, "item_id": 45,
                           "backup_fma_id": 0, "sp_id": "counter"}]}
OWN = {o["name"] for o in OBJECTS} | {"Counter"}

for room in ROOMS:
    path = f'assets/scenes/{room}.json'
    try:
        scene = json.load(open(path, encoding='utf-8'))
    except FileNotFoundError:
        continue
    scene['objects'] = [o for o in scene['objects'] if o.get('name') not in OWN]
    if room == 'shinei':
        scene['objects'].append(COUNTER)
    scene['objects'].extend(OBJECTS)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(json.dumps(scene, ensure_ascii=False, indent=1) + '\n')
