#pragma once
// One wheel of a date picker (years, months, days, hours, minutes or seconds): `_itemNum` rows
// around the picked value, the centre row showing it. Dragging the wheel by the height of a row
// steps the value by one unit (up: later), at most one step per drag event, never outside the
// group's bounds.

#include <vector>

#include <glm/glm.hpp>

#include "core/lists/date_picker_date.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "ui/event.h"
#include "ui/event_handlers.h"
#include "ui/text.h"

namespace lumivale {

class DatePickerGroup;

class DatePicker : public engine::Behaviour,
                   public ui::IBeginDragHandler,
                   public ui::IDragHandler,
                   public ui::IEndDragHandler {
 public:
  enum class DateType { _year = 0, _month = 1, _day = 2, _hour = 3, _minute = 4, _second = 5 };

  DateType _dateType = DateType::_year;
  int _itemNum = 5;
  float _updateLength = 0;
  engine::Ref<engine::GameObject> _itemObj;     // the row template, hidden
  engine::Ref<engine::GameObject> _itemParent;  // the container of the rows, laid out by the panel
  engine::Ref<DatePickerGroup> myGroup;
  glm::vec2 oldDragPos{0.0f};
  ui::Event<> _onDateUpdate;

  void Init();
  void RefreshDateList();
  static bool IsInDate(const DatePickerDate& date, const DatePickerDate& min, const DatePickerDate& max);
  // A copy of the template under the rows' container for the row `offset` steps from the centre.
  void SpawnItem(int offset);
  // One unit of this column's kind added `steps` times.
  DatePickerDate Shift(const DatePickerDate& date, int steps) const;
  const std::vector<engine::Ref<ui::Text>>& rows() const { return _dateItems; }

  void OnBeginDrag(ui::PointerEventData& eventData) override;
  void OnDrag(ui::PointerEventData& eventData) override;
  void OnEndDrag(ui::PointerEventData& eventData) override;

 protected:
  void Start() override { prepare(); }

 private:
  // Hides the template and takes its height as the step length; once.
  void prepare();
  int field(const DatePickerDate& date) const;

  bool prepared_ = false;
  std::vector<engine::Ref<ui::Text>> _dateItems;
};

}  // namespace lumivale
