#pragma once
// The family panel: one family's header (name, leader, members, points, level, rank, notice and
// emblem) and its members page by page, with the controls the user's post allows: for the own
// family the leader's, the elders' or the members' buttons, for any other family none. Its
// buttons manage members (leave, kick, promote, revoke, title, hand over, disband) and open the
// invitation, donation, production, ranking and upgrade panels.
//
// The own family's reply is the truth about the user's family: the panel shows the family it
// names and the signed-in user's family follows it (an "error" reply means the user has none).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs/single_instance.h"
#include "core/widgets/circle_image.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "social/family/family_records.h"
#include "ui/button.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

class FamilyUserItem : public engine::Behaviour {
 public:
  engine::Ref<CircleImage> usrImg;
  engine::Ref<ui::Text> NameText, TitleText, CallNameText, ContributionText, ScoreText, LevelText, AtivityText,
      LoginTimeText;
  FamilyMember data;

  void SetItem(const FamilyMember& member);
  // The tap on the row: the panel's selection.
  void select();
  // The tap on the member's picture: the host's dialog of that user.
  void showUsrInfo();
  void setHeaderImg(int32_t userId);
};

class FamilyManager : public SingleInstance<FamilyManager> {
 public:
  static constexpr const char* kPanel = "Prefabs/FamilyPanel";
  static constexpr const char* kSelectFirst = "请先选择成员！";
  static constexpr const char* kNotToSelf = "不能转让家族给自己！";

  int32_t gang_id = 0;
  int32_t page = 1;
  int32_t PageCount = 0;
  // The record of the row last tapped; kept across paging and reloads.
  std::optional<FamilyMember> selectItemData;
  int32_t my_post = -1;
  int32_t currentLevel = 0;
  std::map<int32_t, LevelType> levelType;

  engine::Ref<ui::Text> family_name, ManagerName, MemberNum, Score, LevelNum, rankNum;
  engine::Ref<ui::InputField> noticeTxt;
  engine::Ref<ui::Text> notice_Text;
  engine::Ref<CircleImage> gangImg;
  std::vector<engine::Ref<FamilyUserItem>> FamilyUserItemList;
  engine::Ref<ui::Text> currentPage, pageSum;
  engine::Ref<engine::GameObject> manager_obj, elder_obj, member_obj, levelInfo;
  engine::Ref<ui::Text> levelInfoText;
  engine::Ref<ui::Button> Btn_KickOff, Btn_Revoke, Btn_Promote, Btn_ChangeTile, Btn_Transfer, Btn_KickOff2,
      btn_changeNotice, btn_saveNotice;

  int32_t CurrntPage() const { return page; }

  void showMyGangInfo(const std::string& familyname, const std::string& godfaterName, int32_t my_post,
                      int32_t memberCount, int32_t point, int32_t level, const std::string& announcement, int32_t rank);
  void showOtherGangInfo(int32_t gang_id);
  engine::Task httpGetGangInfo(int32_t gang_id);
  engine::Task httpGetMemberInfo(int32_t page);
  void NextPage();
  void PrevPage();
  void setSelectInfo(const FamilyMember& member);
  void refreshMemberInfo();
  void updatePoint(int32_t point);
  void change_notice();
  void save_notice();
  void editNoticeInfo();
  void clickImg();
  // The host's photo result: a path below the web resources.
  void message(const std::string& path);
  void invite();
  void produce();
  void donate();
  void Ranking();
  void upgrade();
  void close();

  // Member management.
  void quitGang();
  void kickOff();
  void changeName();
  void promote();
  void revoke();
  void transfer();
  void dismiss();
  // The confirmed requests run on `runner` (the command module), so that they go on when the
  // panel closes; each reads the panel's family and member now and, when its answer comes, acts
  // on the panel only if it is still open on that family.
  engine::Task quitGangHttp(engine::Behaviour& runner, int32_t user_id);
  engine::Task tranferGang(engine::Behaviour& runner);
  engine::Task dismissGang(engine::Behaviour& runner);
  engine::Task organizePost(int32_t post);

  // The own family's header came again (after a hand-over, an upgrade): the post and its buttons
  // follow it.
  void applyPost();

  static void RegisterPanel();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void showHeader(const std::string& familyname, const std::string& godfaterName, int32_t memberCount, int32_t point,
                  int32_t level, const std::string& announcement, int32_t rank);
  engine::Task setAnnouncement(std::string content, std::string previous);
  engine::Task changeEmblem(std::string path);
  void showPosts();
  void showLevelInfo();
  // The member the hand-over question named; the request goes to that member.
  std::optional<FamilyMember> transferTo_;
  // What the page labels show, so that the frame sets them only when they change.
  int32_t shownPage_ = -1, shownPageCount_ = -1;
};

class FamilyManagerOpener : public SingleInstance<FamilyManagerOpener> {
 public:

  void openPanel();
  void showMyGangInfo();
  // With `postsFollow` an open panel also sets its buttons from the post in the answer (after
  // the leadership was handed over).
  engine::Task httpGetMyGangInfo(bool postsFollow = false);
  void showGangInfo(int32_t gang_id);
};

}  // namespace lumivale
