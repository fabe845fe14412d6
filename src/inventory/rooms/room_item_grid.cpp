/*
 * Lists the furniture of RoomItemDataInit as rows in a scroll view and takes placed pieces off
 * that list. Start raises ScaleController::isOpenUI, which makes scene objects ignore presses,
 * then listEntries sizes the content and OnValueChanged makes the rows that are missing. A row is
 * tied to its entry by index, and removing an entry shifts the indexes after it. For that reason
 * RemoveItems discards all rows and makes them anew instead of taking out one.
 */
#include "inventory/rooms/room_item_grid.h"

#include <algorithm>
#include <cmath>

#include "core/dialogs/popup.h"
#include "core/dialogs/single_instance.h"
#include "inventory/rooms/room_item.h"
#include "inventory/rooms/room_item_data_init.h"
#include "inventory/rooms/scale_controller.h"
#include "ui/button.h"
#include "ui/prefabs.h"
#include "ui/scroll_rect.h"
#include "ui/widgets.h"

namespace lumivale::InventorySystem {
namespace {

constexpr glm::vec2 kRow{600, 120};

// The picker: a title, a list of rows in a vertical scroll view, a close button, and the row
// template (inactive) that the rows are copies of.
void buildPanel(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({700, 1200});
  root.AddComponent<ui::Image>();
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  ui::Widgets::Label(&root, "Title", "我的家具", {400, 60}, {0, 550});
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "ItemView", {kRow.x, 960}, {kRow.x, 960}, {0, -10});
  scroll->horizontal = false;
  // The grid shares the scroll view's object, because Start looks for the ScrollRect on its own
  // object.
  auto* grid = scroll->gameObject().AddComponent<RoomItemGrid>();
  grid->content = scroll->content;
  grid->itemWidth = kRow.x;
  grid->itemHeight = kRow.y;
  grid->itemPadding = 10;

  engine::GameObject* row = ui::Widgets::Object(&root, "RoomItemRow", kRow);
  row->AddComponent<ui::Image>();
  auto* item = row->AddComponent<RoomItem>();
  item->imgItem = ui::Widgets::Object(row, "Picture", {100, 100}, {-230, 0});
  item->image = ui::Widgets::MakeImage(item->imgItem.get(), "Image", {100, 100});
  item->name_text = ui::Widgets::Label(row, "Name", {}, {280, 50}, {-20, 0});
  item->num_text = ui::Widgets::Label(row, "Num", {}, {80, 50}, {150, 0});
  // Its button is bound to each row made from the template.
  ui::Widgets::MakeButton(row, "BtnUse", "放置", {100, 70}, {240, 0});
  // The template stays hidden, and each copy is switched on by OnValueChanged once it has its
  // place.
  row->SetActive(false);
  grid->itemTemplate = row;

  // The button holds a reference instead of a raw pointer, so a click after the grid is gone does
  // nothing.
  engine::Ref<RoomItemGrid> g = grid;
  ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 80}, {0, -540})->onClick.AddListener([g] {
    if (RoomItemGrid* picker = g.get()) picker->close();
  });
}

}  // namespace

void RoomItemGrid::RegisterPanels() {
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildPanel);
}

// Padding lies only between rows: 3 rows of 120 with padding 10 take 3 * 120 + 2 * 10 = 380. The
// early return keeps an empty list from getting a length of -10.
float RoomItemGrid::contentLength(int32_t count, float size, float padding) {
  if (count <= 0) return 0;
  return static_cast<float>(count) * size + static_cast<float>(count - 1) * padding;
}

void RoomItemGrid::Awake() { ClaimSingleInstance(Instance, this); }

void RoomItemGrid::OnDestroy() {
  // A duplicate picker must neither drop the active instance nor lower the flag that the active
  // one raised.
  if (Instance.get() != this) return;
  Instance.reset();
  // The flag is static and outlives the panel. Without this, a picker destroyed by other means
  // than close would leave scene objects deaf to presses.
  ScaleController::isOpenUI = false;
}

void RoomItemGrid::Start() {
  if (Instance.get() != this) return;
  ScaleController::isOpenUI = true;
  listEntries();
  if (auto* scroll = gameObject().GetComponent<ui::ScrollRect>()) {
    scroll->vertical = direction == Direction::Vertical;
    scroll->horizontal = direction == Direction::Horizontal;
  }
  // Makes the first rows; the argument is ignored.
  OnValueChanged({0, 0});
}

void RoomItemGrid::listEntries() {
  for (auto it = ItemList.rbegin(); it != ItemList.rend(); ++it)
    if (RoomItem* row = it->get()) engine::GameObject::Destroy(&row->gameObject());
  // The references must go before OnValueChanged runs, since it makes no row for an index that a
  // listed row still holds.
  ItemList.clear();
  RoomItemDataInit* list = RoomItemDataInit::Instance.get();
  // Without a list component the count is 0 and the content shrinks to zero length.
  _itemTotalCount = list ? static_cast<int32_t>(list->ItemDataList.size()) : 0;
  ui::RectTransform* area = content.get();
  if (!area) return;
  glm::vec2 size = area->sizeDelta();
  if (direction == Direction::Vertical) {
    // Only the scrolling direction gets a computed length; the other side just loses its fraction.
    size.x = std::trunc(size.x);
    size.y = contentLength(_itemTotalCount, itemHeight, itemPadding);
  } else {
    size.x = contentLength(_itemTotalCount, itemWidth, itemPadding);
    size.y = std::trunc(size.y);
  }
  area->setSizeDelta(size);
}

void RoomItemGrid::OnValueChanged(glm::vec2) {
  ui::RectTransform* area = content.get();
  RoomItemDataInit* list = RoomItemDataInit::Instance.get();
  engine::GameObject* rowTemplate = itemTemplate.get();
  if (!area || !list || !rowTemplate) return;
  const glm::vec2 at = area->anchoredPosition();
  // The first row at the edge of the view: with rows of 120 and padding 10, a vertical offset of
  // 300 gives floor(300 / 130) = 2. Sideways the content moves towards negative x, so the divisor
  // is negative too and the index comes out positive.
  _index = direction == Direction::Vertical ? static_cast<int32_t>(std::floor(at.y / (itemHeight + itemPadding)))
                                            : static_cast<int32_t>(std::floor(at.x / (-itemPadding - itemWidth)));
  // Rows are made for the whole list, not only for the part in view. The second limit guards
  // against a list that has become shorter since the count was taken.
  for (int32_t i = 0; i < _itemTotalCount && static_cast<size_t>(i) < list->ItemDataList.size(); ++i) {
    // Repeated calls are harmless because an index that already has a living row is skipped.
    const bool made = std::any_of(ItemList.begin(), ItemList.end(), [i](const engine::Ref<RoomItem>& r) {
      const RoomItem* row = r.get();
      return row && row->_index == i;
    });
    if (made) continue;
    engine::GameObject* copy = ui::Prefabs::Instantiate(*rowTemplate, &area->gameObject());
    if (!copy) continue;
    copy->setLayer(area->gameObject().layer());
    auto& rect = ui::RectTransform::Of(*copy);
    // Anchors and pivot are all at the top left, so offsets count from that corner: with a step of
    // 130, row 2 sits at y = -260.
    rect.setAnchors({0, 1}, {0, 1});
    rect.setPivot({0, 1});
    rect.setAnchoredPosition(direction == Direction::Vertical
                                 ? glm::vec2(0, -static_cast<float>(i) * (itemHeight + itemPadding))
                                 : glm::vec2(static_cast<float>(i) * (itemWidth + itemPadding), 0));
    copy->SetActive(true);
    RoomItem* row = copy->GetComponent<RoomItem>();
    if (!row) continue;
    row->_scroller = this;
    row->_index = i;
    if (engine::GameObject* button = copy->FindChild("BtnUse"))
      if (auto* use = button->GetComponent<ui::Button>()) {
        engine::Ref<RoomItem> ref = row;
        use->onClick.AddListener([ref] {
          if (RoomItem* r = ref.get()) r->use();
        });
      }
    // The row holds its piece at once; the picture follows when it has come.
    row->SetItem(list->ItemDataList[static_cast<size_t>(i)]);
    ItemList.emplace_back(row);
    StartCoroutine(list->loadSprite(row, static_cast<size_t>(i)));
  }
}

// An entry with amount 3 stays with 2, and one with amount 1 or less is erased. An unknown id
// changes no data, but the rows are still rebuilt.
void RoomItemGrid::RemoveItems(int32_t id) {
  if (RoomItemDataInit* list = RoomItemDataInit::Instance.get()) {
    auto& entries = list->ItemDataList;
    auto it = std::find_if(entries.begin(), entries.end(), [id](const RoomItemData& d) { return d.id == id; });
    if (it != entries.end()) {
      // One piece of several leaves the others in the list.
      if (it->amount > 1) --it->amount;
      else entries.erase(it);
    }
  }
  listEntries();
  OnValueChanged({0, 0});
}

void RoomItemGrid::close() {
  // Lowered here already, so that presses in the scene work again without waiting for the panel to
  // be destroyed.
  ScaleController::isOpenUI = false;
  // A grid outside a popup has nothing to close and destroys its own object instead.
  if (auto* popup = gameObject().GetComponentInParent<Pavoni::Popup>()) popup->Close();
  else engine::GameObject::Destroy(&gameObject());
}

}  // namespace lumivale::InventorySystem
