#pragma once
// The interface's components by the names scene files give them, so that a room's file can hold
// its canvas, the event system and the interface camera's canvas settings:
//
//   { "type": "Canvas", "renderMode": "ScreenSpaceOverlay" | "ScreenSpaceCamera" | "WorldSpace",
//     "worldCamera": "UICamera", "planeDistance": 100, "sortingOrder": 0, "size": [w, h] }
//   { "type": "EventSystem", "pixelDragThreshold": 10 }
//   { "type": "SpriteRenderer", ... }   (ui/sprite_renderer.h)
//
// Every member is optional. A screen canvas without "size" takes the screen's; "worldCamera" is the
// path of the camera's object, found when the canvas is first placed. An unknown render mode keeps
// the overlay and says so in the log.

namespace lumivale::ui {

void RegisterInterfaceSceneComponents();

}  // namespace lumivale::ui
