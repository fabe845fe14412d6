/*
 * Sets up the wheels around the current time and, after a step on one of them, publishes the
 * selected date and refreshes them all.
 */
#include "core/lists/date_picker_group.h"

#include "core/lists/date_picker.h"

namespace lumivale {

void DatePickerGroup::Awake() {
  _minDate = DatePickerDate::Make(1999, 1, 1);
  _maxDate = DatePickerDate::Make(2050, 1, 1);
}

void DatePickerGroup::Init() {
  _selectDate = DatePickerDate::Now();
  for (const auto& ref : _datePickerList) {
    DatePicker* column = ref.get();
    if (!column) continue;
    // Must come before the column's Init, which fills no rows without a group.
    column->myGroup = this;
    column->Init();
    column->_onDateUpdate.AddListener([this] { onDateUpdate(); });
  }
}

void DatePickerGroup::onDateUpdate() {
  _selectTime = _selectDate;
  for (const auto& ref : _datePickerList)
    if (DatePicker* column = ref.get()) column->RefreshDateList();
}

}  // namespace lumivale
