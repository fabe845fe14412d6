#pragma once
// The crowd size panel: three sizes that the web interface proposes; the chosen one goes to the
// server as "bs" {"count"}, whose answer lists the players to hide.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "ui/text.h"

namespace lumivale {

class ClearPersonGrid;

class PersonNumItem : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> numText;
  int32_t num = 0;
  engine::Ref<ClearPersonGrid> grid;

  void SetItem(int32_t n);
  void setClearNum();
};

class ClearPersonGrid : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/ClearPersonPanel";
  static inline engine::Ref<ClearPersonGrid> Instance;

  int32_t personcount = 30;
  std::vector<engine::Ref<PersonNumItem>> personNumItems;

  void selectType(int32_t count);
  void btnOK();
  void close();
  static void RegisterPanels();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void onSizes(const std::optional<std::string>& reply);
};

class ClearPersonGridOpener : public engine::Behaviour {
 public:
  static inline engine::Ref<ClearPersonGridOpener> Instance;
  void openPanel();

 protected:
  void Awake() override;
};

}  // namespace lumivale
