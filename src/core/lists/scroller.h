#pragma once
// core/lists: scroll lists that recycle their rows, the circle list and the date pickers. They
// include only ui, engine and the standard library.
//
// A long list on a scroll view that makes only the rows in view and reuses the rows that scroll
// out. Rows are copies of `itemPrefab` (which carries a ScrollItem), placed one under the other
// (vertical) or side by side (horizontal) from the content's top-left corner. The panel connects
// the scroll view's value-changed event to `OnValueChanged`.

#include <deque>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "ui/rect_transform.h"

namespace lumivale {

class ScrollItem;

class Scroller : public engine::Behaviour {
 public:
  enum class Direction { Horizontal = 0, Vertical = 1 };

  Direction direction = Direction::Vertical;
  engine::Ref<ui::RectTransform> content;
  engine::Ref<engine::GameObject> itemPrefab;
  int itemPadding = 5;
  int itemWidth = 400;
  int itemHeight = 30;
  int itemShowCount = 9;

  int ItemTotalCount() const { return _itemTotalCount; }
  // Sets the number of rows and resizes the content.
  void setItemTotalCount(int count);

  void OnValueChanged(glm::vec2 position);
  glm::vec3 GetPositionByIndex(int index) const;
  // From a row's delete button.
  void DelSelfItem(int curIndex);
  void CreateOneItem(int index);
  int GetCurIndex() const;
  void UpdateContentSize();

  const std::vector<engine::Ref<ScrollItem>>& rowsInUse() const { return _itemList; }
  size_t rowsWaiting() const { return _unuseList.size(); }

 protected:
  void Start() override;

 private:
  bool showsRow(int index) const;

  std::vector<engine::Ref<ScrollItem>> _itemList;
  std::deque<engine::Ref<ScrollItem>> _unuseList;
  int _index = -1;
  int _itemTotalCount = 0;
};

}  // namespace lumivale
