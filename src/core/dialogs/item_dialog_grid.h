#pragma once
// Base of the grids of the item dialogs that ResultTips opens: the first grid of its kind becomes
// the static `Instance` while it lives, which the openers test so a dialog is not opened twice.

#include <any>
#include <string>
#include <utility>

#include "core/dialogs/result_tips.h"
#include "engine/component.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/object.h"

namespace lumivale {

template <class Grid>
class ItemDialogGrid : public engine::Behaviour {
 public:
  // The open dialog, or none.
  static inline engine::Ref<Grid> Instance;

 protected:
  void Awake() override {
    if (!Instance.get()) Instance = static_cast<Grid*>(this);
  }
};

// A grid's dialog as its feature registers it: `build` lays out the panel (the grid on it), `fill`
// hands the grid what the opening call was given (an `Opened`). `once`: no second one while one of
// its kind is open.
template <class Grid, class Opened, class Build, class Fill>
ResultTips::ItemDialog MakeItemDialog(bool once, Build build, Fill fill) {
  ResultTips::ItemDialog dialog;
  dialog.build = std::move(build);
  if (once) dialog.isOpen = [] { return Grid::Instance.get() != nullptr; };
  dialog.fill = [fill = std::move(fill)](engine::GameObject& panel, const std::any& opened) {
    Grid* grid = panel.GetComponentInChildren<Grid>(true);
    const Opened* value = std::any_cast<Opened>(&opened);
    if (!grid || !value) {
      engine::Debug::LogWarning("ResultTips: \"" + panel.name() + "\" has no grid for what it was opened with");
      return;
    }
    fill(*grid, *value);
  };
  return dialog;
}

}  // namespace lumivale
