// The packaged panels of ResultTips: the confirm dialog, the busy panel and the item dialogs. The
// item dialogs carry their grid; the features that own the grids lay the rest of them out.

#include "core/dialogs/popup.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/spinning_loading_bar_2.h"
#include "inventory/change_gold_grid.h"
#include "trade/cloth_baoming_grid.h"
#include "trade/cloth_buy_grid.h"
#include "trade/cloth_ju_bao_grid.h"
#include "trade/cloth_ju_bao_info_grid.h"
#include "trade/cloth_ju_bao_list_grid.h"
#include "trade/cloth_revert_grid.h"
#include "trade/cloth_vertify_grid.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {

namespace {

const ui::Color kShade{0, 0, 0, 0.6f};

void buildConfirmDialog(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({760, 420});
  root.AddComponent<ui::Image>();
  Pavoni::Popup::MakePopup(root, kShade, 0.25f);
  ui::Text* label = ui::Widgets::Label(&root, "Text", {}, {680, 220}, {0, 60});
  label->setFontSize(32);
  label->alignment = ui::TextAnchor::MiddleCenter;
  auto* tips = root.AddComponent<ResultTips>();
  tips->label_tips = label;
  engine::Ref<ResultTips> dialog = tips;
  ui::Widgets::MakeButton(&root, "BtnOk", "确定", {240, 90}, {-170, -140})->onClick.AddListener([dialog] {
    if (ResultTips* d = dialog.get()) d->btn_confirm();
  });
  ui::Widgets::MakeButton(&root, "BtnClose", "取消", {240, 90}, {170, -140})->onClick.AddListener([dialog] {
    if (ResultTips* d = dialog.get()) d->btn_close();
  });
}

void buildBusyPanel(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({420, 300});
  root.AddComponent<ui::Image>()->setColor({0, 0, 0, 0.5f});
  // The wheel: its "Overlay" is the part that turns.
  ui::Image* wheel = ui::Widgets::MakeImage(&root, "SpinningLoadingBar", {120, 120}, {0, 40});
  ui::Widgets::MakeImage(&wheel->gameObject(), "Overlay", {120, 120});
  wheel->gameObject().AddComponent<SpinningLoadingBar_2>();
  ui::Text* label = ui::Widgets::Label(&root, "Text", {}, {400, 60}, {0, -90});
  label->setFontSize(30);
  label->alignment = ui::TextAnchor::MiddleCenter;
}

// A panel a feature registered first is its own and stays.
void registerOnce(const char* resource, ui::Prefabs::Factory factory) {
  if (!ui::Prefabs::Has(resource)) ui::Prefabs::Register(resource, std::move(factory));
}

template <class Grid>
void registerItemDialog(const char* resource) {
  registerOnce(resource, [](engine::GameObject& root) {
    ui::RectTransform::Of(root).setSizeDelta({800, 600});
    root.AddComponent<ui::Image>();
    root.AddComponent<Grid>();
  });
}

}  // namespace

void ResultTips::RegisterPanels() {
  registerOnce(kConfirmPanel, buildConfirmDialog);
  registerOnce(kBusyPanel, buildBusyPanel);
  registerItemDialog<ChangeGoldGrid>(kChangeGoldPanel);
  registerItemDialog<ClothVertifyGrid>(kClothVertifyPanel);
  registerItemDialog<ClothRevertGrid>(kClothRevertPanel);
  registerItemDialog<ClothBaomingGrid>(kClothBaomingPanel);
  registerItemDialog<ClothBuyGrid>(kClothBuyPanel);
  registerItemDialog<ClothJuBaoGrid>(kClothJuBaoPanel);
  registerItemDialog<ClothJuBaoListGrid>(kClothJuBaoListPanel);
  registerItemDialog<ClothJuBaoInfoGrid>(kClothJuBaoInfoPanel);
}

}  // namespace lumivale
