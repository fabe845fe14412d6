#pragma once
// A date-and-time picker made of drag wheels (its DatePicker columns). Every column shows the
// picked value at its centre; a step on any column changes the picked value, which is kept in the
// one static `_selectTime` that the clothes-publishing forms read.

#include <vector>

#include "core/lists/date_picker_date.h"
#include "engine/component.h"
#include "engine/object.h"

namespace lumivale {

class DatePicker;

class DatePickerGroup : public engine::Behaviour {
 public:
  // Both bounds are included.
  DatePickerDate _minDate;
  DatePickerDate _maxDate;
  DatePickerDate _selectDate;
  std::vector<engine::Ref<DatePicker>> _datePickerList;  // set on the panel

  // The last picked value of any picker; the zero date (year 1) until a column first moves.
  static inline DatePickerDate _selectTime{};
  // Back to the zero date (the start of a session; tests).
  static void ResetSelectTime() { _selectTime = DatePickerDate{}; }

  // The current local time at the centre; the columns set up and listening.
  void Init();
  // A column stepped: the picked value is shared and every column shows it.
  void onDateUpdate();

 protected:
  void Awake() override;
  // The columns are set on the panel after the group is made, so the set-up waits for the start.
  void Start() override { Init(); }
};

}  // namespace lumivale
