/*
 * Keeps a window of itemShowCount rows over a long list. A scroll event turns the content's offset
 * into a first index, moves rows outside the window to a waiting queue, then fills the missing
 * indexes through CreateOneItem, which takes a waiting row before cloning the template. Deletion
 * shifts the later rows in the window down one index and fills the gap at its end. _index
 * remembers the first row of the last fill, so a scroll within the same row does nothing.
 */
#include "core/lists/scroller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/lists/scroll_item.h"
#include "engine/debug_log.h"
#include "ui/prefabs.h"
#include "ui/scroll_rect.h"

namespace lumivale {

void Scroller::Start() {
  _itemList.clear();
  _unuseList.clear();
  _itemTotalCount = 500;
  UpdateContentSize();
  if (auto* scroll = gameObject().GetComponent<ui::ScrollRect>()) {
    scroll->horizontal = direction == Direction::Horizontal;
    scroll->vertical = direction == Direction::Vertical;
  }
  OnValueChanged(glm::vec2(0.0f));
}

void Scroller::setItemTotalCount(int count) {
  _itemTotalCount = count;
  UpdateContentSize();
}

void Scroller::UpdateContentSize() {
  ui::RectTransform* c = content.get();
  if (!c) return;
  const glm::vec2 size = c->sizeDelta();
  // N rows have N - 1 gaps: with the default sizes, 500 rows take 500 * 30 + 499 * 5 = 17495
  // units.
  const float gaps = float(itemPadding) * float(_itemTotalCount - 1);
  if (direction == Direction::Vertical)
    c->setSizeDelta({std::trunc(size.x), float(_itemTotalCount) * float(itemHeight) + gaps});
  else
    c->setSizeDelta({float(_itemTotalCount) * float(itemWidth) + gaps, std::trunc(size.y)});
}

int Scroller::GetCurIndex() const {
  ui::RectTransform* c = content.get();
  if (!c) return -1;
  const glm::vec2 p = c->anchoredPosition();
  // One step is a row plus its gap, 35 by default, so an offset of 80 gives row 2. Above the top
  // the result is negative and OnValueChanged ignores it.
  if (direction == Direction::Vertical) return int(std::floor(p.y / float(itemHeight + itemPadding)));
  // Horizontal content moves toward negative x, so the divisor is negative too: -810 / -405 gives
  // row 2.
  return int(std::floor(p.x / float(-itemPadding - itemWidth)));
}

glm::vec3 Scroller::GetPositionByIndex(int index) const {
  if (direction == Direction::Vertical) return {0.0f, -float(index) * float(itemHeight + itemPadding), 0.0f};
  return {float(index) * float(itemPadding + itemWidth), 0.0f, 0.0f};
}

bool Scroller::showsRow(int index) const {
  return std::any_of(_itemList.begin(), _itemList.end(),
                     [index](const engine::Ref<ScrollItem>& r) { return r.get() && r->Index() == index; });
}

void Scroller::OnValueChanged(glm::vec2) {
  const int cur = GetCurIndex();
  if (cur < 0 || cur == _index) return;
  _index = cur;
  // Backwards, so an erase moves only entries already visited.
  for (size_t i = _itemList.size(); i-- > 0;) {
    ScrollItem* row = _itemList[i].get();
    if (!row) {
      _itemList.erase(_itemList.begin() + long(i));
      continue;
    }
    if (row->Index() < cur || row->Index() >= cur + itemShowCount) {
      // It stays where it was until it is reused.
      _unuseList.push_back(_itemList[i]);
      _itemList.erase(_itemList.begin() + long(i));
    }
  }
  for (int i = cur; i < cur + itemShowCount; ++i) {
    if (i < 0 || i > _itemTotalCount - 1) continue;
    if (!showsRow(i)) CreateOneItem(i);
  }
}

void Scroller::CreateOneItem(int index) {
  engine::Debug::Log(std::to_string(index));
  ScrollItem* row = nullptr;
  // A waiting row may have been destroyed meanwhile; its reference then gives null and the next
  // one is tried.
  while (!row && !_unuseList.empty()) {
    row = _unuseList.front().get();
    _unuseList.pop_front();
  }
  if (!row) {
    engine::GameObject* prefab = itemPrefab.get();
    ui::RectTransform* parent = content.get();
    if (!prefab || !parent) {
      engine::Debug::LogError("Scroller: no row template or content on \"" + gameObject().name() + "\"");
      return;
    }
    engine::GameObject* copy = ui::Prefabs::Instantiate(*prefab, &parent->gameObject());
    copy->setLayer(parent->gameObject().layer());
    row = copy->GetComponent<ScrollItem>();
    if (!row) {
      engine::Debug::LogError("Scroller: the row template of \"" + gameObject().name() + "\" has no ScrollItem");
      engine::GameObject::Destroy(copy);
      return;
    }
  }
  // List before index: setIndex asks the list for the row's position.
  row->setScroller(this);
  row->setIndex(index);
  _itemList.push_back(row);
}

void Scroller::DelSelfItem(int curIndex) {
  if (curIndex < _index || curIndex >= _index + itemShowCount) {
    engine::Debug::LogError("ERROR");
    return;
  }
  int highest = -1;
  for (size_t i = _itemList.size(); i-- > 0;) {
    ScrollItem* row = _itemList[i].get();
    if (!row) continue;
    const int index = row->Index();
    // Taken before the shift: deleting 3 among rows 0 to 8 leaves 0 to 7 and a highest of 8, the
    // index to create.
    highest = std::max(highest, index);
    if (index == curIndex) {
      engine::GameObject::Destroy(&row->gameObject());
      _itemList.erase(_itemList.begin() + long(i));
    } else if (index > curIndex) {
      row->setIndex(index - 1);
    }
  }
  // The row that now ends the view.
  if (highest >= 0 && highest < _itemTotalCount - 1) CreateOneItem(highest);
  _itemTotalCount -= 1;
  UpdateContentSize();
}

}  // namespace lumivale
