#pragma once
// The packaged templates of the publishing centre, its rows and cells and its dialogs.

#include "ui/prefabs.h"

namespace lumivale {

inline constexpr const char* kReleaseRow = "Prefabs/PublishClothItem";
inline constexpr const char* kCell = "Prefabs/ClothItem";
inline constexpr const char* kPickCell = "Prefabs/ClothItemPick";
inline constexpr const char* kReportRow = "Prefabs/ClothReportItem";

// The centre, rows and cells, and the forms' keyboard rows.
void RegisterDesignPanels();

struct DesignDialogBuilders {
  ui::Prefabs::Factory vertify, revert, baoming, buy, jubao, jubaoList, jubaoInfo;
};
// The layouts of the dialogs ResultTips opens from the rows.
DesignDialogBuilders DesignDialogPanels();

}  // namespace lumivale
