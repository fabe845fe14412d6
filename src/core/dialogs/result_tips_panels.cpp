// The packaged panels of ResultTips: the confirm dialog, the busy panel and the item dialogs that
// the features registered (each carries its feature's grid).

#include "core/dialogs/popup.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/spinning_loading_bar_2.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {

namespace {

const ui::Color kShade{0, 0, 0, 0.6f};

// Button listeners hold a Ref rather than the raw pointer and test it on every click, so a click
// that comes when the Ref no longer resolves does nothing.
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
  // SpinningLoadingBar_2::Start looks this child up by the name "Overlay"; under another name it
  // finds no transform and the wheel stands still.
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

}  // namespace

// The map is made on the first call, so registering a dialog does not depend on the order in which
// static objects are set up. std::less<> lets HasItemDialog search with a string_view without
// building a string.
std::map<std::string, ResultTips::ItemDialog, std::less<>>& ResultTips::itemDialogs() {
  static std::map<std::string, ItemDialog, std::less<>> dialogs;
  return dialogs;
}

// The dialog is stored first because RegisterPanels walks the map to register the factories; the
// other way round, the new panel would wait for a later call. Registering a name again replaces
// isOpen and fill, but a panel factory already registered stays.
void ResultTips::RegisterItemDialog(const std::string& resource, ItemDialog dialog) {
  itemDialogs()[resource] = std::move(dialog);
  RegisterPanels();
}

bool ResultTips::HasItemDialog(std::string_view resource) { return itemDialogs().contains(resource); }

void ResultTips::RegisterPanels() {
  registerOnce(kConfirmPanel, buildConfirmDialog);
  registerOnce(kBusyPanel, buildBusyPanel);
  // A dialog without a build function gets no factory here, so its panel name stays free.
  for (const auto& [resource, dialog] : itemDialogs())
    if (dialog.build) registerOnce(resource.c_str(), dialog.build);
}

}  // namespace lumivale
