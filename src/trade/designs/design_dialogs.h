#pragma once
// The item dialogs of the clothing designs (review, withdrawal, enrolment, buying, reports), which
// ResultTips opens from the release rows: registered at boot.

namespace lumivale {

void RegisterDesignDialogs();

}  // namespace lumivale
