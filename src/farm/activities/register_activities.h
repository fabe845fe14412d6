#pragma once

namespace lumivale {

// The activities' scene components, popup templates, keyboard rows and the slots they fill.
void RegisterActivities();

}  // namespace lumivale
