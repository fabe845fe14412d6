/*
 * Builds what the shop panels have in common: the popup with its title, tab area, scroll list and
 * close button, the rows of tab buttons, and the frame of a goods cell. Build hands back the parts
 * its caller still has to fill and wire. Child names matter, since the panel builders find
 * "Select" and "Toggle" by them.
 */
#include "trade/shops/shop_panel_frame.h"

#include "core/dialogs/popup.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/toggle_group.h"
#include "ui/widgets.h"

namespace lumivale {

ShopPanelFrame ShopPanelFrame::Build(engine::GameObject& root, const std::string& title, glm::vec2 size,
                                     glm::vec2 listSize, glm::vec2 listAt) {
  ui::RectTransform::Of(root).setSizeDelta(size);
  root.AddComponent<ui::Image>();
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  ShopPanelFrame f;
  ui::Widgets::Label(&root, "Title", title, {400, 60}, {0, size.y / 2 - 50});
  // Offsets count from the panel's centre: at a height of 1500 the title is at 700 and the tabs at
  // 620.
  f.tabs = ui::Widgets::Object(&root, "Tabs", {size.x - 40, 80}, {0, size.y / 2 - 130});
  f.scroll = ui::Widgets::MakeScrollView(&root, "Scroll View", listSize, {listSize.x, 0}, listAt);
  // The group sits on the content so that the cells under it can share one selection;
  // allowSwitchOff permits none to be selected.
  f.scroll->content->gameObject().AddComponent<ui::ToggleGroup>()->allowSwitchOff = true;
  f.close = ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {120, 70}, {size.x / 2 - 80, size.y / 2 - 50});
  return f;
}

std::vector<ui::Button*> ShopPanelFrame::TabRow(engine::GameObject& parent, const std::vector<std::string>& labels, float width) {
  std::vector<ui::Button*> buttons;
  const float n = static_cast<float>(labels.size());
  for (size_t i = 0; i < labels.size(); ++i) {
    // Centres the row on its parent: four buttons of 200 stand at -315, -105, 105 and 315.
    const float x = (static_cast<float>(i) - (n - 1) / 2) * (width + 10);
    ui::Button* b = ui::Widgets::MakeButton(&parent, "Tab" + std::to_string(i), labels[i], {width, 70}, {x, 0});
    ui::Widgets::MakeImage(&b->gameObject(), "Select", {width, 8}, {0, -34})->gameObject().SetActive(false);
    buttons.push_back(b);
  }
  return buttons;
}

void BuildGoodsCellFrame(engine::GameObject& root, glm::vec2 size) {
  auto& rect = ui::RectTransform::Of(root);
  // With anchors and pivot at the top left, a cell's position is the offset of its own corner from
  // the parent's.
  rect.setAnchors({0, 1}, {0, 1});
  rect.setPivot({0, 1});
  rect.setSizeDelta(size);
  root.AddComponent<ui::Image>()->setColor({1, 1, 1, 0.15f});
  ui::Toggle* toggle = ui::Widgets::MakeToggle(&root, "Toggle", nullptr, size, {0, 0});
  // The toggle takes the tap over the whole cell; its mark is a bar under the selected cell.
  if (auto* background = toggle->gameObject().GetComponent<ui::Image>()) background->setColor(ui::Color::Clear());
  if (engine::GameObject* mark = toggle->gameObject().FindChild("Checkmark")) {
    auto& bar = ui::RectTransform::Of(*mark);
    bar.setSizeDelta({size.x, 6});
    // For a cell 200 high this gives -97, so the bar of height 6 ends exactly at the lower edge,
    // -100.
    bar.setAnchoredPosition({0, 3 - size.y / 2});
    if (auto* image = mark->GetComponent<ui::Image>()) image->setColor({1, 0.8f, 0.2f, 0});
  }
}

}  // namespace lumivale
