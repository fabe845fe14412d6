#pragma once
// The dialog that splits a stack of units into two bag entries; the field holds the units split off,
// between 1 and maxNum - 1.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "ui/input_field.h"

namespace lumivale {

class SplitInv : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/SplitPanel";
  static constexpr const char* kNotSplittable = "不可拆分！";
  static inline engine::Ref<SplitInv> Instance;
  int32_t itemId = 0;
  int32_t maxNum = 0;
  engine::Ref<ui::InputField> numField;

  void initData(int32_t id, int32_t max);
  void add();
  void remind();
  void onValuaChange();
  void editNum();
  void split();
  void close();
  // `sent` is the amount the request carried; the tab is the one the request was made from.
  void httpCallBack(const std::optional<std::string>& reply, int32_t sent, int32_t tab);
  static void Register();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::optional<int32_t> count() const;
  void setCount(int32_t n);
};

}  // namespace lumivale
