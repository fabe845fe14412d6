#pragma once
// The panel of the score-clearing item: the table games whose negative score can be reset, one row
// a game; the chosen game's score is cleared.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "ui/text.h"

namespace lumivale {

class GameInfoItem : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> nameText;
  int32_t gameType = 0;
  void SetItem(int32_t type, const std::string& name);
  void setClearType();
};

class ClearScoreGrid : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/ClearScorePanel";
  static constexpr const char* kCleared = "您选择的对应游戏负分清零成功！";
  static inline engine::Ref<ClearScoreGrid> Instance;
  int32_t item_id = 0;
  int32_t gameType = 0;
  std::vector<engine::Ref<GameInfoItem>> gameinfoItems;

  void showClearInfo(int32_t id);
  void queryInfo();
  void selectType(int32_t type) { gameType = type; }
  void btnOK();
  void close();
  void getShowGameInfoCallBack(const std::optional<std::string>& reply);
  void clearGameCallBack(const std::optional<std::string>& reply);
  // The panel and the bag tooltip's slot (ClearScoreGridOpener::openPanel).
  static void Register();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale
