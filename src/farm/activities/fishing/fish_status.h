#pragma once
// A fishing turn once the line is cast: the status popup (waiting, a bite with its 10 s countdown,
// escaped), the quit confirmation and the catch popup.

#include <cstdint>
#include <optional>
#include <string>

#include "core/dialogs/single_instance.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/task.h"
#include "ui/text.h"

namespace lumivale {

class FishStatuManager : public SingleInstance<FishStatuManager> {
 public:
  static constexpr const char* kPanel = "Prefabs/FishStatuPanel";
  static constexpr float kBiteSeconds = 10;

  engine::Ref<ui::Text> infoText, TimeText;
  engine::Ref<engine::GameObject> qgBtnObj, sgBtnObj;
  engine::Ref<engine::GameObject> tableObj;
  std::string seat_id;
  engine::Ref<engine::AudioSource> audioSource;
  float currTime = 0;

  // 1 waiting, 2 bite, 3 escaped; any other status changes nothing. A seat id given is kept and
  // its spot looked up again.
  void showInfo(const std::optional<std::string>& seat, int32_t status);
  void quiteGame();
  void qgfuc();
  void sgfuc();
  // Whether the bite countdown runs.
  bool counting() const { return counting_; }
  void stopCountdown();
  static void RegisterPanel();

 protected:
  void OnDestroy() override;

 private:
  engine::Task countdown(uint32_t run);
  void close();
  bool counting_ = false;
  uint32_t runs_ = 0;
};

class FishTipManager : public SingleInstance<FishTipManager> {
 public:
  static constexpr const char* kPanel = "Prefabs/FishTipPanel";
  void goonfuc();
  void quitefuc();
  static void RegisterPanel();
};

class FishGetTipManager : public SingleInstance<FishGetTipManager> {
 public:
  static constexpr const char* kPanel = "Prefabs/FishGetTipPanel";
  // One display object per fish kind, named by its sp_id.
  engine::Ref<engine::GameObject> fishList;
  engine::Ref<ui::Text> tipText;

  void showInfo(const std::string& sp_id, const std::string& tipInfo);
  void confirm();
  static void RegisterPanel();
};

class FishStatuOpener : public SingleInstance<FishStatuOpener> {
 public:
  void openStatusPanel();
};
class FishTipOpener : public SingleInstance<FishTipOpener> {
 public:
  void openTipPanel();
};
class FishGetTipOpener : public SingleInstance<FishGetTipOpener> {
 public:
  void openTipPanel();
};

namespace fishing {
// The fish kinds the catch popup and the handbook know: sp_id and name.
struct FishKind {
  const char* sp_id;
  const char* name;
};
inline constexpr FishKind kFishKinds[] = {
    {"fish01", "鲤鱼"}, {"fish02", "鲫鱼"}, {"fish03", "草鱼"}, {"fish04", "鲢鱼"}, {"fish05", "鳊鱼"}, {"fish06", "黑鱼"},
    {"fish07", "鲶鱼"}, {"fish08", "鳜鱼"}, {"fish09", "黄鳝"}, {"fish10", "泥鳅"}, {"fish11", "金鱼"}, {"fish12", "锦鲤"}};
}  // namespace fishing

}  // namespace lumivale
