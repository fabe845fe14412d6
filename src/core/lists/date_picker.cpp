/*
 * Builds the rows of one wheel from a hidden template and turns drags into steps of the date held
 * by the group. The wheel stores no date itself: it shifts the group's selected date both to fill
 * its rows and to try a step. An accepted step is written to the group and then announced, and the
 * group's listener refreshes all its columns. The group must therefore be set before Init fills
 * the rows.
 */
#include "core/lists/date_picker.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/lists/date_picker_group.h"
#include "engine/debug_log.h"
#include "engine/transform.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"

namespace lumivale {

// Called from both Start and Init, because the group's Start may set up a column before the
// column's own Start has run. The template must be set before the first call, as later calls do
// nothing.
void DatePicker::prepare() {
  if (prepared_) return;
  prepared_ = true;
  engine::GameObject* item = _itemObj.get();
  if (!item) return;
  item->SetActive(false);
  if (auto* rt = item->GetComponent<ui::RectTransform>()) _updateLength = rt->rect().height;
}

void DatePicker::Init() {
  prepare();
  if (!_itemObj.get() || !_itemParent.get()) {
    engine::Debug::LogError("DatePicker: no row template or container on \"" + gameObject().name() + "\"");
    return;
  }
  // Five rows get the offsets -2 to 2. An even number has one more row before the centre than
  // after it: four give -2 to 1.
  for (int i = 0; i < _itemNum; ++i) SpawnItem(i - _itemNum / 2);
  RefreshDateList();
}

void DatePicker::SpawnItem(int offset) {
  engine::GameObject* copy = ui::Prefabs::Instantiate(*_itemObj.get(), _itemParent.get());
  copy->SetActive(true);
  engine::Transform& t = copy->transform();
  t.setLocalScale(glm::vec3(1.0f));
  t.setLocalRotation(glm::quat(1, 0, 0, 0));
  glm::vec3 p = t.localPosition();
  p.z = 0;
  t.setLocalPosition(p);
  // With five rows the neighbours of the centre get an alpha of about 0.47 and the outermost about
  // 0.13.
  ui::Text* text = copy->GetComponentInChildren<ui::Text>(true);
  // The rows away from the centre fade out; the centre keeps the template's colour.
  if (text && offset != 0)
    text->setColor({1, 1, 1, 0.8f - float(std::abs(offset)) / float(_itemNum / 2 + 1)});
  // Stored even when null, so that the index still tells the row's offset in RefreshDateList.
  _dateItems.push_back(text);
}

DatePickerDate DatePicker::Shift(const DatePickerDate& date, int steps) const {
  switch (_dateType) {
    case DateType::_year: return date.AddYears(steps);
    case DateType::_month: return date.AddMonths(steps);
    case DateType::_day: return date.AddDays(steps);
    case DateType::_hour: return date.AddHours(steps);
    case DateType::_minute: return date.AddMinutes(steps);
    case DateType::_second: return date.AddSeconds(steps);
  }
  return date;
}

int DatePicker::field(const DatePickerDate& date) const {
  switch (_dateType) {
    case DateType::_year: return date.year;
    case DateType::_month: return date.month;
    case DateType::_day: return date.day;
    case DateType::_hour: return date.hour;
    case DateType::_minute: return date.minute;
    case DateType::_second: return date.second;
  }
  return 0;
}

bool DatePicker::IsInDate(const DatePickerDate& date, const DatePickerDate& min, const DatePickerDate& max) {
  return date >= min && date <= max;
}

void DatePicker::RefreshDateList() {
  DatePickerGroup* group = myGroup.get();
  if (!group) return;
  for (size_t i = 0; i < _dateItems.size(); ++i) {
    ui::Text* text = _dateItems[i].get();
    if (!text) continue;
    // Each row is shifted from the selected date, not from its neighbour, so a clamped day does
    // not carry over. For month 11, five rows read 9, 10, 11, 12, 1; rows outside the bounds are
    // left blank.
    const DatePickerDate date = Shift(group->_selectDate, int(i) - _itemNum / 2);
    text->setText(IsInDate(date, group->_minDate, group->_maxDate) ? std::to_string(field(date)) : std::string());
  }
}

void DatePicker::OnBeginDrag(ui::PointerEventData& eventData) { oldDragPos = eventData.position; }

void DatePicker::OnDrag(ui::PointerEventData& eventData) {
  DatePickerGroup* group = myGroup.get();
  if (!group) return;
  // Measured from the last accepted step rather than the last event, so small movements add up to
  // a row's height.
  const float dy = eventData.position.y - oldDragPos.y;
  if (std::abs(dy) < _updateLength) return;
  const int step = eventData.position.y > oldDragPos.y ? 1 : -1;
  const DatePickerDate candidate = Shift(group->_selectDate, step);
  // Out of bounds: the reference stays, so moving further tries again.
  if (!IsInDate(candidate, group->_minDate, group->_maxDate)) return;
  // The date has to be stored before the event: the group's listener copies it and redraws the
  // columns from it.
  group->_selectDate = candidate;
  oldDragPos = eventData.position;
  _onDateUpdate.Invoke();
}

void DatePicker::OnEndDrag(ui::PointerEventData&) {
  if (engine::GameObject* rows = _itemParent.get()) rows->transform().setLocalPosition(glm::vec3(0.0f));
}

}  // namespace lumivale
