#pragma once
// The counters placed in rooms: the opener in the scenes, the panels, the tooltips among the bag's,
// the keyboard rows and the tap on a counter.

namespace lumivale {

void registerCounters();

}  // namespace lumivale
