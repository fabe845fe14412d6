#pragma once
// The composer's two dialogs: the buy dialog (the not-owned actions of a sequence once each, with
// the total) and the save dialog (the count, the server's price and discount, a name).

#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "scene/panels/diy_dance.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class ActionBuyItemGrid : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/ActionBuyPanel";
  static inline engine::Ref<ActionBuyItemGrid> Instance;
  engine::Ref<engine::GameObject> content;
  std::string itemPrefab = "Prefabs/DiyActionItem";
  std::string actions;
  engine::Ref<ui::Text> goldTxt;

  void ShowItems(const std::vector<DiyAction>& notOwned, const std::string& sequence);
  void buy();
  void close();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class ActionSaveConfirmGrid : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/ActionSavePanel";
  static constexpr const char* kNoName = "请输入舞蹈名称!";
  static constexpr const char* kSaved = "保存成功!";
  static constexpr const char* kNotSaved = "保存失败，请稍后再试!";
  static inline engine::Ref<ActionSaveConfirmGrid> Instance;
  engine::Ref<ui::Text> goldTxt, numTxt, tipRate;
  engine::Ref<ui::InputField> nameInput;
  std::string actions;

  void ShowItems(const std::vector<DiyAction>& sequence);
  void editNameTxt();
  void save();
  void close();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void onPrice(const std::optional<std::string>& reply);
};

void RegisterDiyDanceDialogs();

}  // namespace lumivale
