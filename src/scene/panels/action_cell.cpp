/*
 * Builds the widgets of an item cell and of the panel frame around the list, and fills a cell from
 * an item record. A cell finds its labels and picture by child name when it wakes, takes its place
 * from the layout its panel supplies, then waits for the item's picture. Only when the picture has
 * arrived does SetItem store the record, so until then the cell counts as holding no item.
 */
#include "scene/panels/action_cell.h"

#include "core/dialogs/popup.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale::InventorySystem {

ActionItemData ActionItemData::FromReply(const Json& entry) {
  ActionItemData d;
  d.id = replyInt(entry, "id");
  d.name = replyText(entry, "name");
  d.sp_id = replyText(entry, "sp_id");
  d.description = replyText(entry, "description");
  d.category_id = replyInt(entry, "category_id");
  d.bind = replyInt(entry, "bind");
  d.amount = replyInt(entry, "amount");
  return d;
}

void BuildActionCellWidgets(engine::GameObject& root, glm::vec2 size) {
  ui::RectTransform::Of(root).setSizeDelta(size);
  root.AddComponent<ui::Image>();
  // Centre line of a 30-high row against the top edge: for a cell 60 high it is 30 - 15 = 15, so
  // the row spans 0 to 30 and the lower half stays free.
  const float top = size.y / 2 - 15;
  ui::Widgets::MakeImage(&root, "Img", {28, 28}, {-size.x / 2 + 16, top});
  // For a width of 160 the picture spans -78 to -50, the name is 84 wide and spans -46 to 38, and
  // the right-hand label spans 40 to 80, so the three do not overlap.
  ui::Widgets::Label(&root, "Name", {}, {size.x - 76, 30}, {-4, top});
  ui::Widgets::Label(&root, "Bind", "绑定", {40, 30}, {size.x / 2 - 20, top})->gameObject().SetActive(false);
  ui::Widgets::Label(&root, "Num", {}, {40, 30}, {size.x / 2 - 20, top})->gameObject().SetActive(false);
}

ActionPanelFrame ActionPanelFrame::Build(engine::GameObject& root) {
  root.setTag("ActionPanel");
  ui::RectTransform::Of(root).setSizeDelta({900, 700});
  root.AddComponent<ui::Image>();
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  ActionPanelFrame f;
  f.tabs = ui::Widgets::Object(&root, "Tabs", {800, 80}, {0, 300});
  f.scroll = ui::Widgets::MakeScrollView(&root, "Scroll View", {860, 520}, {860, 0}, {0, -30});
  f.close = ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {100, 60}, {400, 320});
  return f;
}

// The names must match those given in BuildActionCellWidgets. A child that is not found leaves its
// Ref empty, and SetItem then passes over that part.
void ActionCell::Awake() {
  engine::GameObject& go = gameObject();
  auto text = [&go](const char* name) -> engine::Ref<ui::Text> {
    engine::GameObject* c = go.FindChild(name);
    return c ? c->GetComponent<ui::Text>() : nullptr;
  };
  name_text = text("Name");
  text_bind = text("Bind");
  text_num = text("Num");
  if (engine::GameObject* c = go.FindChild("Img")) image = c->GetComponent<ui::Image>();
}

void ActionCell::setIndex(int index) {
  _index = index;
  // Laid out from the list's top-left corner, as the list grows down from it.
  auto& rect = ui::RectTransform::Of(gameObject());
  rect.setAnchors({0, 1}, {0, 1});
  rect.setPivot({0, 1});
  // panelLayout() is the derived cell's, so whatever it reads must be set before this call.
  rect.setAnchoredPosition(panelLayout().cellPosition(index));
}

// The record is taken by value so that the coroutine keeps its own copy while it waits for the
// picture.
engine::Task ActionCell::loadPicture(ActionItemData record) {
  std::shared_ptr<engine::Texture2D> texture;
  co_await loadItemKindPicture(record.sp_id, &texture);
  if (!texture) co_return;
  record.sprite = ui::Sprite::FromTexture(texture);
  // A virtual call, so a derived cell fills its extra widgets in the same step.
  SetItem(record);
}

void ActionCell::SetItem(const ActionItemData& data) {
  itemid = data.id;
  sprite = data.sprite;
  if (ui::Image* i = image.get()) i->sprite = sprite;
  sp_id = data.sp_id;
  description = data.description;
  if (ui::Text* t = name_text.get()) t->setText(data.name);
  if (ui::Text* t = text_bind.get()) t->gameObject().SetActive(data.bind == 1);
  if (ui::Text* t = text_num.get()) {
    // An amount of 0 or 1 hides the count; 2 shows "2".
    t->gameObject().SetActive(data.amount >= 2);
    if (data.amount >= 2) t->setText(std::to_string(data.amount));
  }
}

void ActionCell::Clear() {
  itemid = 0;
  sum = 0;
  sprite.reset();
  if (ui::Image* i = image.get()) i->sprite = nullptr;
}

}  // namespace lumivale::InventorySystem
