// The family panel's packaged template: the header with the emblem and the notice, six member
// rows, the pages, the level information and one group of buttons for each post.

#include "inventory/items/count_dialog.h"
#include "social/family/family_manager.h"
#include "social/family/family_panel_parts.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"

namespace lumivale {

namespace {

using familyparts::Caption;
using familyparts::PanelButton;
using familyparts::Plain;

// Six rows fill the space between the column captions and the page buttons. Row i is centred at
// 170 - 112 * i, so the last one (i = 5) is at -390; a seventh would be at -502 and run into the
// page buttons at -530.
constexpr int kRows = 6;
constexpr float kRowTop = 170;
// Rows are 100 high, so this step leaves a gap of 12 between neighbours.
constexpr float kRowStep = 112;

// Builds one member row as a single wide button, with its cells as children of the button's
// object. The index gives both the object's name and its height on the panel.
FamilyUserItem* makeRow(engine::GameObject& root, int index) {
  ui::Button* rowButton = ui::Widgets::MakeButton(&root, "Member" + std::to_string(index), {}, {1000, 100},
                                                  {0, kRowTop - kRowStep * static_cast<float>(index)});
  engine::GameObject& row = rowButton->gameObject();
  // The item is added before the clicks are bound, because the row and its picture both call
  // methods on it.
  auto* item = row.AddComponent<FamilyUserItem>();
  InventorySystem::OnDialogClick(rowButton, item, &FamilyUserItem::select);
  // The picture has its own click handler, so a tap there opens the user's dialog while a tap on
  // the row selects the member.
  item->usrImg = familyparts::Emblem(row, "usrImg", {84, 84}, {-440, 0}, item, &FamilyUserItem::showUsrInfo);
  item->NameText = Plain(row, "NameText", {150, 40}, {-310, 0}, 24);
  item->TitleText = Plain(row, "TitleText", {80, 40}, {-190, 0}, 24);
  item->CallNameText = Plain(row, "CallNameText", {120, 40}, {-85, 0}, 24);
  item->ContributionText = Plain(row, "ContributionText", {100, 40}, {30, 0}, 24);
  item->ScoreText = Plain(row, "ScoreText", {100, 40}, {130, 0}, 24);
  item->LevelText = Plain(row, "LevelText", {70, 40}, {220, 0}, 24);
  item->AtivityText = Plain(row, "AtivityText", {80, 40}, {300, 0}, 24);
  item->LoginTimeText = Plain(row, "LoginTimeText", {150, 40}, {420, 0}, 20);
  // A new row holds no member yet, so it starts hidden.
  row.SetActive(false);
  return item;
}

// Lays out the whole panel under the given root and stores in FamilyManager's fields the parts
// that its methods change later. Parts with fixed behaviour, such as the paging buttons, are only
// bound to their handler and not kept.
void build(engine::GameObject& root) {
  InventorySystem::MakeDialogRoot(root, {1040, 1760});
  // The component has to exist first: the widgets below bind their handlers to it and are stored
  // in its fields.
  auto* panel = root.AddComponent<FamilyManager>();
  familyparts::Title(root, "家族", 820);

  panel->gangImg = familyparts::Emblem(root, "gangImg", {180, 180}, {-390, 640}, panel, &FamilyManager::clickImg);
  const struct {
    const char* caption;
    glm::vec2 at;
    // A pointer to member lets one loop fill six different fields; each entry ties a caption to
    // the field that shows its value.
    engine::Ref<ui::Text> FamilyManager::*label;
  } header[] = {{"家族名称", {-200, 700}, &FamilyManager::family_name}, {"族长", {-200, 640}, &FamilyManager::ManagerName},
                {"成员", {-200, 580}, &FamilyManager::MemberNum},       {"积分", {150, 580}, &FamilyManager::Score},
                {"等级", {-200, 520}, &FamilyManager::LevelNum},        {"排名", {150, 520}, &FamilyManager::rankNum}};
  for (const auto& h : header) {
    Caption(root, std::string(h.caption) + "Caption", h.caption, h.at, {120, 50});
    // The value sits 200 to the right of its caption: the family name's caption is at x -200, its
    // value at x 0.
    panel->*h.label = Plain(root, std::string(h.caption) + "Value", {260, 50}, h.at + glm::vec2(200, 0));
  }
  // Names come from users: they show as typed.
  Caption(root, "NoticeCaption", "家族公告", {-420, 430}, {160, 50});
  panel->notice_Text = Plain(root, "notice_Text", {900, 100}, {0, 360}, 26);
  panel->noticeTxt = familyparts::TypedField(root, "noticeTxt", "请输入家族公告", {900, 100}, {0, 360}, panel,
                                             &FamilyManager::editNoticeInfo);
  // The input field covers exactly the same area as notice_Text, so the two must not show
  // together; the panel starts with the plain text.
  panel->noticeTxt->gameObject().SetActive(false);

  const char* columns[] = {"成员", "职位", "称谓", "贡献", "积分", "等级", "活跃", "最后登录"};
  // Paired with the captions by index, and the loop's 8 must match both arrays. From the second
  // entry on, the positions repeat the x of the cells in makeRow, so move them together; the first
  // lies between the picture and the name.
  const float columnAt[] = {-360, -190, -85, 30, 130, 220, 300, 420};
  for (int i = 0; i < 8; ++i)
    Caption(root, "Column" + std::to_string(i), columns[i], {columnAt[i], 250}, {110, 40})->setFontSize(22);
  // List order is screen order, top row first.
  for (int i = 0; i < kRows; ++i) panel->FamilyUserItemList.push_back(makeRow(root, i));

  PanelButton(root, "BtnPrev", "上一页", {-220, -530}, panel, &FamilyManager::PrevPage);
  panel->currentPage = Plain(root, "currentPage", {80, 50}, {-50, -530});
  Caption(root, "PageSlash", "/", {0, -530}, {30, 50});
  panel->pageSum = Plain(root, "pageSum", {80, 50}, {50, -530});
  PanelButton(root, "BtnNext", "下一页", {220, -530}, panel, &FamilyManager::NextPage);

  engine::GameObject* levelInfo = ui::Widgets::Object(&root, "levelInfo", {900, 50}, {0, -600});
  panel->levelInfo = levelInfo;
  panel->levelInfoText = Plain(*levelInfo, "LevelText", {900, 50}, {0, 0}, 26);

  // One group per post; each holds what that post may do.
  const glm::vec2 row1{-400, -690}, step{160, 0}, row2{-400, -765};
  // The three post groups share one origin and their buttons start at the same row1, so they
  // overlap and only one may be active at a time. None is hidden here.
  engine::GameObject* manager = ui::Widgets::Object(&root, "manager_obj", {1000, 200}, {0, 0});
  panel->manager_obj = manager;
  panel->Btn_KickOff = PanelButton(*manager, "Btn_KickOff", "踢出", row1, panel, &FamilyManager::kickOff);
  panel->Btn_Promote = PanelButton(*manager, "Btn_Promote", "任命长老", row1 + step, panel, &FamilyManager::promote);
  // Takes the same place as Btn_Promote, at x -240. After a successful change organizePost shows
  // one and hides the other: revoke for a new elder, promote for a plain member.
  panel->Btn_Revoke = PanelButton(*manager, "Btn_Revoke", "撤销长老", row1 + step, panel, &FamilyManager::revoke);
  panel->Btn_ChangeTile = PanelButton(*manager, "Btn_ChangeTile", "修改称谓", row1 + step * 2.0f, panel, &FamilyManager::changeName);
  panel->Btn_Transfer = PanelButton(*manager, "Btn_Transfer", "转让", row1 + step * 3.0f, panel, &FamilyManager::transfer);
  // The leader's group has no quit button; it offers handing over or disbanding instead.
  PanelButton(*manager, "BtnDismiss", "解散", row1 + step * 4.0f, panel, &FamilyManager::dismiss);
  PanelButton(*manager, "BtnInvite", "邀请", row1 + step * 5.0f, panel, &FamilyManager::invite);
  PanelButton(*manager, "BtnDonate", "捐献", row2, panel, &FamilyManager::donate);
  PanelButton(*manager, "BtnProduce", "生产", row2 + step, panel, &FamilyManager::produce);
  PanelButton(*manager, "BtnUpgrade", "升级", row2 + step * 2.0f, panel, &FamilyManager::upgrade);
  panel->btn_changeNotice = PanelButton(*manager, "btn_changeNotice", "修改公告", row2 + step * 3.0f, panel,
                                        &FamilyManager::change_notice);
  // Shares its place with btn_changeNotice, so only one of the two should show.
  panel->btn_saveNotice = PanelButton(*manager, "btn_saveNotice", "保存公告", row2 + step * 3.0f, panel,
                                      &FamilyManager::save_notice);

  engine::GameObject* elder = ui::Widgets::Object(&root, "elder_obj", {1000, 200}, {0, 0});
  panel->elder_obj = elder;
  // Runs the same kickOff as the leader's button, but needs its own field because it is a separate
  // object in another group.
  panel->Btn_KickOff2 = PanelButton(*elder, "Btn_KickOff2", "踢出", row1, panel, &FamilyManager::kickOff);
  // quitGang and kickOff raise the same event, with the user's own id or the selected member's.
  // quitRequest compares that id with the signed-in user's to decide between closing the panel and
  // reloading the members.
  PanelButton(*elder, "BtnQuit", "退出家族", row1 + step, panel, &FamilyManager::quitGang);
  PanelButton(*elder, "BtnInvite", "邀请", row1 + step * 2.0f, panel, &FamilyManager::invite);
  PanelButton(*elder, "BtnDonate", "捐献", row1 + step * 3.0f, panel, &FamilyManager::donate);
  PanelButton(*elder, "BtnProduce", "生产", row1 + step * 4.0f, panel, &FamilyManager::produce);
  PanelButton(*elder, "BtnUpgrade", "升级", row1 + step * 5.0f, panel, &FamilyManager::upgrade);

  engine::GameObject* member = ui::Widgets::Object(&root, "member_obj", {1000, 200}, {0, 0});
  panel->member_obj = member;
  PanelButton(*member, "BtnQuit", "退出家族", row1, panel, &FamilyManager::quitGang);
  PanelButton(*member, "BtnDonate", "捐献", row1 + step, panel, &FamilyManager::donate);
  PanelButton(*member, "BtnProduce", "生产", row1 + step * 2.0f, panel, &FamilyManager::produce);
  PanelButton(*member, "BtnUpgrade", "升级", row1 + step * 3.0f, panel, &FamilyManager::upgrade);

  // Ranking and close hang on the root, outside the post groups, so they stay available whichever
  // group is shown, or none.
  PanelButton(root, "BtnRanking", "家族排行", {120, -845}, panel, &FamilyManager::Ranking);
  PanelButton(root, "BtnClose", "关闭", {400, -845}, panel, &FamilyManager::close);
}

}  // namespace

void FamilyManager::RegisterPanel() {
  // The check makes repeated calls harmless: a template already registered under this name is
  // kept.
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, build);
}

}  // namespace lumivale
