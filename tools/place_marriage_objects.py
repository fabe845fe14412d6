#!/usr/bin/env python3
"""Places the marriage openers in the packaged room scenes and the marriage NPC in the outdoor
scene. Re-runnable: it replaces the objects it placed before. Run from the checkout's root."""
from scene_objects import place

OPENERS = {"name": "MarriageOpeners", "components": [{"type": t} for t in [
    "MarryPanelOpener", "HowMarrayOpener", "BeMarrayTipOpener", "MarrayIsWeddingOpener", "MarryListOpener",
    "MarryReceiveOperner", "MarryInviteOperner", "MarrayGiftOpener", "MarrayInfoShower", "HongbaoValidOpener"]]}
# The couple's envelope opener carries the controller the wedding start asks.
ENVELOPES = {"name": "MarrayHongbaoOpener", "components": [{"type": "MarrayHongbaoOpener"}, {"type": "UIShowController"}]}
NPC = {"name": "MarryNpc", "tag": "baidaren", "position": [6, 0, -2], "rotation": [0, -90, 0],
       "model": "Models/outScene/matchmaker",
       "components": [{"type": "BoxCollider", "size": [0.9, 2.0, 0.9], "center": [0, 1.0, 0]}]}
EXTRA = {"outScene": [NPC]}
OWN = {"MarriageOpeners", "MarryNpc", "MarrayHongbaoOpener"}

place(OWN, EXTRA, [OPENERS, ENVELOPES])
