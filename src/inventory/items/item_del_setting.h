#pragma once
// The dialog that deletes a bag item for good ("/invoke/shop/sell" with force 0).

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "ui/text.h"

namespace lumivale {

class ItemDelSetting : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/ItemDelPanel";
  static inline engine::Ref<ItemDelSetting> Instance;
  engine::Ref<ui::Text> label_text;
  int32_t itemId = 0;

  void init(int32_t id, const std::string& name);
  void confirm();
  void cancle() {}
  void close();
  // The panel template and the bag tooltip's delete slot.
  static void Register();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale
