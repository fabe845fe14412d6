#pragma once
// The owner's panel of a counter: the counter's name (shown; no request carries it, so it is not
// edited here), the stock list, the goods and their tooltips, and the price dialog. Closing it
// gives the room its joystick, interface and the avatar's movement back.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "inventory/items/item_data.h"
#include "ui/input_field.h"

namespace lumivale {

class CounterSetting : public engine::Behaviour {
 public:
  static inline engine::Ref<CounterSetting> Instance;

  engine::Ref<ui::InputField> name;
  int32_t counter_id = 0;

  void initData(int32_t counterid, const std::string& name);
  int32_t getCounterId() const { return counter_id; }
  // Opens the price dialog (once) for a stock entry.
  void openPriceDialog(const InventorySystem::ItemData& entry);
  void closeModel();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale
