#pragma once
// The random-pick prop: the holder's candidate panel, and the result that every client in the
// scene plays: a 5 s roulette of the candidates' full-body pictures, then the picked player, a
// system message and a marker over the picked player's avatar for 10 s.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "engine/particle_system.h"
#include "engine/task.h"
#include "social/prop_panel_slots.h"
#include "social/props/candidate_list.h"
#include "ui/image.h"
#include "ui/text.h"

namespace lumivale {

class SelectPersonGrid : public CandidatePanel<SelectPersonGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/SelectPersonGrid";

  void goAndSelect();
  static void RegisterPanel();
};

class SelectResultGrid : public SingleInstance<SelectResultGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/SelectResultGrid";
  static constexpr float kRouletteSeconds = 5;
  static constexpr int kFramesPerChange = 15;
  static constexpr float kMarkerSeconds = 10;

  engine::Ref<ui::Image> personImg;
  engine::Ref<ui::Text> nickname_text;
  engine::Ref<engine::ParticleSystem> dengPartic, yanhuaPartic;
  float selectTime = 0;
  int flagNum = 0;
  bool isshow = false;
  SelectUserList userList;
  int32_t user_id = 0, selectUser_id = 0, select_sex = 0;
  std::string nickname, select_nickname;

  void showImg(int32_t userId, const std::string& holder, int32_t selectUserId, int32_t selectSex,
               const std::string& selectNickname, const SelectUserList& list);
  static void sendSysMessage(const std::string& content);
  engine::Task timeShow(int32_t userId, int32_t sex, std::string name);
  static void showSelPerson(int32_t userId);
  engine::Task TimerDestroy(float time);
  void close();
  static void RegisterPanel();

 protected:
  void Update() override;

 private:
  void show(const std::shared_ptr<engine::Texture2D>& picture);
  // Candidates whose picture this panel asked for (the list keeps them alive).
  std::set<const SelectUserData*> requested_;
};

// The full-body picture of a candidate ("character/...", the default figure of its sex).
std::string FullBodyPictureUrl(int32_t userId, int32_t sex);
engine::Task loadPfImgShow(std::shared_ptr<SelectUserData> candidate);

class SelectPersonGridOpener : public SingleInstance<SelectPersonGridOpener> {
 public:
  static void openGrid(int32_t itemId);
};

class SelectResultGridOpener : public SingleInstance<SelectResultGridOpener> {
 public:
  static void openGrid();
};

void RegisterPickPanels();

}  // namespace lumivale
