/*
 * Drives the family panel: its header, a paged list of member rows, the buttons that depend on the
 * user's post, the notice and the emblem. For the own family FamilyManagerOpener first fetches the
 * header and then opens the panel and fills it; for another family it opens the panel first and
 * lets it fetch its own header. Tapping a row passes its member to setSelectInfo, which enables
 * buttons according to my_post and the member's post. gang_id must be set before Start runs,
 * because the first member request carries it.
 */
#include "social/family/family_manager.h"

#include <algorithm>

#include "core/dialogs/bottom.h"
#include "core/dialogs/single_instance.h"
#include "core/host/host_message.h"
#include "core/host/host_picture.h"
#include "core/host/lumivale_util.h"
#include "core/log/log4u.h"
#include "core/state/user.h"
#include "core/web/global_vars.h"
#include "engine/application.h"
#include "engine/render_target.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"
#include "social/family/family_create.h"
#include "social/family/family_donate_manager.h"
#include "social/family/family_popups.h"
#include "social/family/family_product.h"
#include "social/family/family_ranking.h"
#include "social/family/family_requests.h"
#include "social/family/family_up_grade.h"
#include "ui/sprite.h"

namespace lumivale {

namespace {

// A label the prefab does not have is skipped, as in the other small helpers here, so callers need
// not test each reference.
void setLabel(const engine::Ref<ui::Text>& label, const std::string& text) {
  if (ui::Text* t = label.get()) t->setText(text);
}

void setActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.get()) o->SetActive(on);
}

// The header members of an info answer; the own family's answer has the user's own ones besides.
struct Header {
  std::string name, announcement, godfatherName;
  int32_t level = 0, point = 0, id = 0, post = 0, memberCount = 0, rank = 0;

  // With own false the user's own members are not asked for, so post stays 0. Values read without
  // being stored have no place in the panel.
  static Header read(const BodyReader& body, bool own) {
    Header h;
    h.name = body.asText("name");
    h.announcement = body.asText("announcement");
    body.asText("created_at");
    h.level = body.asInt("level");
    if (own) body.asInt("my_hcp");
    h.point = body.asInt("point");
    h.id = body.asInt("id");
    if (own) {
      h.post = body.asInt("my_post");
      body.asInt("my_activity_value");
    }
    h.memberCount = body.asInt("member_count");
    body.asInt("godfather");
    h.godfatherName = body.asText("godfather_name");
    if (own) {
      body.asInt("my_point");
      body.asText("my_title");
    }
    h.rank = body.asInt("rank");
    return h;
  }
};

void setShown(const engine::Ref<ui::Button>& button, bool on) {
  if (ui::Button* b = button.get()) b->gameObject().SetActive(on);
}

void setOperable(const engine::Ref<ui::Button>& button, bool on) {
  if (ui::Button* b = button.get()) b->setInteractable(on);
}

}  // namespace

// ---- rows ----

void FamilyUserItem::SetItem(const FamilyMember& member) {
  // A copy is kept because select and showUsrInfo use it later, when the list the member came from
  // is gone.
  data = member;
  // The row may have been hidden by a shorter page, and it has to be active again before
  // setHeaderImg starts a coroutine on it.
  gameObject().SetActive(true);
  setHeaderImg(member.user_id);
  setLabel(NameText, member.user_name);
  setLabel(TitleText, familyPostName(member.post));
  setLabel(CallNameText, member.title);
  setLabel(ContributionText, std::to_string(member.mcp));
  setLabel(ScoreText, std::to_string(member.point));
  setLabel(LevelText, std::to_string(member.user_level));
  setLabel(AtivityText, std::to_string(member.activity_value));
  setLabel(LoginTimeText, member.last_login_time);
}

void FamilyUserItem::select() {
  // The panel gets the whole member, so it need not know which row was tapped.
  if (FamilyManager* panel = FamilyManager::Instance.get()) panel->setSelectInfo(data);
}

void FamilyUserItem::showUsrInfo() {
  // Android opens the host's own dialog, iPhone does nothing, and elsewhere the user goes to the
  // log.
  if (engine::Application::isAndroid())
    HostMessage::showDialogUserInfo(data.user_id, data.user_name);
  else if (!engine::Application::isIPhone())
    Log4U::LogInfo("userInfo" + std::to_string(data.user_id) + ";" + data.user_name);
}

void FamilyUserItem::setHeaderImg(int32_t userId) {
  // A row shows one member at a time: the picture of the member shown before must not land late.
  StopAllCoroutines();
  if (!usrImg.get()) return;
  StartCoroutine(family::showPicture(family::userPictureUrl(userId), engine::Ref<BaseImage>(usrImg.get()), false));
}

// ---- the panel ----

void FamilyManager::Awake() {
  SingleInstance::Awake();
  // The base call above settles which panel is the instance; a duplicate skips loading the level
  // table.
  if (isInstance()) levelType = LevelType::table();
}

void FamilyManager::Start() {
  // The layout uses whatever my_post holds at this moment. A post that changes later needs
  // applyPost, since showMyGangInfo only stores it.
  showPosts();
  StartCoroutine(httpGetMemberInfo(1));
}

// Paging code changes only the two integers; the labels follow here, and only when a number
// differs from the one last written.
void FamilyManager::Update() {
  if (page != shownPage_) setLabel(currentPage, std::to_string(shownPage_ = page));
  if (PageCount != shownPageCount_) setLabel(pageSum, std::to_string(shownPageCount_ = PageCount));
}

void FamilyManager::showPosts() {
  setActive(member_obj, my_post == kFamilyMember);
  setActive(elder_obj, my_post == kFamilyElder);
  setActive(manager_obj, my_post == kFamilyLeader);
  // Any other post, such as that of a visitor to another family, hides all three button groups and
  // the level line.
  const bool own = my_post == kFamilyMember || my_post == kFamilyElder || my_post == kFamilyLeader;
  setActive(levelInfo, own);
  // Nothing is selected yet, so the button stays disabled until setSelectInfo finds a member it
  // may act on.
  if (my_post == kFamilyElder) setOperable(Btn_KickOff2, false);
  // The leader's starting layout: buttons that need a selected member are disabled, and the notice
  // is in reading mode. Promote and Revoke are alternatives, so only one of them is shown.
  if (my_post == kFamilyLeader) {
    setOperable(Btn_KickOff, false);
    setShown(Btn_Revoke, true);
    setOperable(Btn_Revoke, false);
    setShown(Btn_Promote, false);
    setOperable(Btn_ChangeTile, false);
    setOperable(Btn_Transfer, false);
    setShown(btn_changeNotice, true);
    setShown(btn_saveNotice, false);
  }
  showLevelInfo();
}

void FamilyManager::showLevelInfo() {
  const auto row = levelType.find(currentLevel);
  // A level the table does not know clears the line, so the limits of a level shown earlier do not
  // remain.
  if (row == levelType.end()) {
    setLabel(levelInfoText, {});
    return;
  }
  // A row with 50 members and 5 ringleaders reads "成员上限50人  管理人数5人".
  setLabel(levelInfoText, "成员上限" + std::to_string(row->second.members) + "人  管理人数" +
                              std::to_string(row->second.ringleaders) + "人");
}

void FamilyManager::applyPost() {
  // A new post also drops what the old one had selected for it.
  selectItemData.reset();
  // showPosts disables the buttons that act on a selected member, which has to go together with
  // dropping the selection above.
  showPosts();
}

void FamilyManager::showHeader(const std::string& familyname, const std::string& godfaterName, int32_t memberCount,
                               int32_t point, int32_t level, const std::string& announcement, int32_t rank) {
  setLabel(family_name, familyname);
  setLabel(ManagerName, godfaterName);
  setLabel(MemberNum, std::to_string(memberCount));
  setLabel(Score, std::to_string(point));
  setLabel(LevelNum, std::to_string(level));
  if (ui::InputField* input = noticeTxt.get()) {
    // The input is filled without its change callback, because this text comes from the server and
    // not from the user. Input and label get the same text, and only the label stays visible.
    input->SetTextWithoutNotify(announcement);
    input->gameObject().SetActive(false);
  }
  if (ui::Text* label = notice_Text.get()) {
    label->setText(announcement);
    label->gameObject().SetActive(true);
  }
  setLabel(rankNum, std::to_string(rank));
}

void FamilyManager::showMyGangInfo(const std::string& familyname, const std::string& godfaterName, int32_t post,
                                   int32_t memberCount, int32_t point, int32_t level, const std::string& announcement,
                                   int32_t rank) {
  // The id comes from User, which httpGetMyGangInfo has just updated, and is needed below for the
  // emblem's address. Without a User the panel keeps the id it had.
  if (User* user = User::instance.get()) gang_id = user->gang_id;
  showHeader(familyname, godfaterName, memberCount, point, level, announcement, rank);
  my_post = post;
  currentLevel = level;
  showLevelInfo();
  if (gangImg.get())
    StartCoroutine(family::showPicture(family::emblemUrl(gang_id), engine::Ref<BaseImage>(gangImg.get()), true));
}

void FamilyManager::showOtherGangInfo(int32_t id) {
  // Set at once and not when the reply comes, because the member request sent by Start needs it
  // too.
  gang_id = id;
  StartCoroutine(httpGetGangInfo(id));
}

engine::Task FamilyManager::httpGetGangInfo(int32_t id) {
  family::Reply reply;
  engine::Task call = family::post(*this, "/invoke/gang/info", {{"gang_id", std::to_string(id)}}, &reply);
  co_await call;
  if (!reply.ok()) co_return;
  Header h;
  // The answer is read into a local header first, so one that breaks off halfway changes no label.
  if (!family::readAnswer("gang/info", [&] { h = Header::read(BodyReader(reply.body), false); })) co_return;
  showHeader(h.name, h.godfatherName, h.memberCount, h.point, h.level, h.announcement, h.rank);
}

engine::Task FamilyManager::httpGetMemberInfo(int32_t wanted) {
  family::Reply reply;
  engine::Task call = family::post(*this, "/invoke/gang/members",
                        {{"page", std::to_string(wanted)}, {"gang_id", std::to_string(gang_id)}}, &reply);
  co_await call;
  if (!reply.ok()) co_return;
  int32_t total = 0;
  // Rows and page count are touched only after the whole answer has been read; a failed request
  // leaves the list as it was.
  std::vector<FamilyMember> members;
  const bool read = family::readAnswer("gang/members", [&] {
    const BodyReader body(reply.body);
    total = body.asInt("total_page");
    // An answer without members is not an error: the list stays empty and every row is hidden.
    if (!body.has("members")) return;
    for (const BodyValue& entry : body.array("members")) {
      // The panel has as many rows as it has; a longer page shows its first entries.
      if (members.size() == FamilyUserItemList.size()) break;
      members.push_back(FamilyMember::read(BodyReader(entry)));
    }
  });
  if (!read) co_return;
  PageCount = total;
  // Entry i goes to row i and the remaining rows are hidden: 3 members on a panel with 8 rows fill
  // rows 0 to 2 and hide 3 to 7.
  for (size_t i = 0; i < FamilyUserItemList.size(); ++i) {
    FamilyUserItem* row = FamilyUserItemList[i].get();
    if (!row) continue;
    if (i < members.size())
      row->SetItem(members[i]);
    else
      row->gameObject().SetActive(false);
  }
}

void FamilyManager::NextPage() {
  int32_t next = page + 1;
  // The upper limit comes before the lower one, so a PageCount of 0, as before the first answer,
  // still ends at page 1. On page 3 of 3, next goes from 4 back to 3, equals page, and no request
  // is sent.
  if (next > PageCount) next = PageCount;
  if (next < 1) next = 1;
  if (next == page) return;
  page = next;
  StartCoroutine(httpGetMemberInfo(page));
}

void FamilyManager::PrevPage() {
  int32_t prev = page - 1;
  // The upper limit matters here too, as the list can shrink: on page 5 with PageCount now 2, prev
  // goes from 4 to 2.
  if (prev > PageCount) prev = PageCount;
  if (prev < 1) prev = 1;
  if (prev == page) return;
  page = prev;
  StartCoroutine(httpGetMemberInfo(page));
}

void FamilyManager::setSelectInfo(const FamilyMember& member) {
  // Stored for every post, even where no button changes.
  selectItemData = member;
  if (my_post == kFamilyElder) {
    // An elder can remove ordinary members only, not the leader or another elder.
    setOperable(Btn_KickOff2, member.post != kFamilyLeader && member.post != kFamilyElder);
    return;
  }
  if (my_post != kFamilyLeader) return;
  switch (member.post) {
    case kFamilyLeader:
      // The leader has tapped the leader's own row: removal, revoking and handing over are
      // disabled, and only the title can be changed.
      setOperable(Btn_KickOff, false);
      setShown(Btn_Revoke, true);
      setOperable(Btn_Revoke, false);
      setShown(Btn_Promote, false);
      setOperable(Btn_Transfer, false);
      setOperable(Btn_ChangeTile, true);
      break;
    case kFamilyElder:
      // An elder can be removed, lose the post or take over the family. Promote is hidden because
      // Revoke takes its place.
      setOperable(Btn_KickOff, true);
      setShown(Btn_Revoke, true);
      setOperable(Btn_Revoke, true);
      setShown(Btn_Promote, false);
      setOperable(Btn_Transfer, true);
      setOperable(Btn_ChangeTile, true);
      break;
    case kFamilyMember:
      // For an ordinary member the pair is the other way round: Promote is shown and Revoke
      // hidden.
      setOperable(Btn_KickOff, true);
      setShown(Btn_Promote, true);
      setOperable(Btn_Promote, true);
      setShown(Btn_Revoke, false);
      setOperable(Btn_Transfer, true);
      setOperable(Btn_ChangeTile, true);
      break;
    default:
      setOperable(Btn_ChangeTile, true);
      break;
  }
}

// Reloads the page on show and not the first one, so the user keeps their place after a donation.
void FamilyManager::refreshMemberInfo() { StartCoroutine(httpGetMemberInfo(page)); }

void FamilyManager::updatePoint(int32_t point) {
  ui::Text* label = Score.get();
  if (!label) return;
  int64_t shown = 0;
  try {
    // Adds to the number on show without asking the server: "120" and 30 give "150". The sum is 64
    // bits wide, and a text that is no number or is too large for stoll is caught below.
    shown = std::stoll(label->text());
  } catch (const std::exception&) {
    // A label without a number yet counts from 0.
  }
  label->setText(std::to_string(shown + point));
}

// ---- notice ----

void FamilyManager::change_notice() {
  // Swaps reading mode for editing mode. The hidden label keeps the old notice, which save_notice
  // later reads as the text to fall back on.
  setShown(btn_changeNotice, false);
  setShown(btn_saveNotice, true);
  if (ui::InputField* input = noticeTxt.get()) input->gameObject().SetActive(true);
  if (ui::Text* label = notice_Text.get()) label->gameObject().SetActive(false);
}

void FamilyManager::editNoticeInfo() {
  // Only the leader gets the keyboard, whatever button state the panel happens to be in.
  if (my_post != kFamilyLeader) return;
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "FamilyManager", "notice_info", "string", noticeTxt.get() ? noticeTxt->text() : std::string());
}

void FamilyManager::save_notice() {
  setShown(btn_changeNotice, true);
  setShown(btn_saveNotice, false);
  const std::string content = noticeTxt.get() ? noticeTxt->text() : std::string();
  // Must be read before the label is overwritten below, or there would be nothing to restore after
  // a refusal.
  const std::string previous = notice_Text.get() ? notice_Text->text() : std::string();
  if (ui::InputField* input = noticeTxt.get()) input->gameObject().SetActive(false);
  if (ui::Text* label = notice_Text.get()) {
    label->setText(content);
    label->gameObject().SetActive(true);
  }
  // The new notice is already on show at this point; the request confirms it or puts the old one
  // back.
  StartCoroutine(setAnnouncement(content, previous));
}

engine::Task FamilyManager::setAnnouncement(std::string content, std::string previous) {
  family::Reply reply;
  engine::Task call = family::post(*this, "/invoke/gang/set_announcement", {{"gang_id", std::to_string(gang_id)}, {"content", content}},
                        &reply);
  co_await call;
  // A refusal and a lost reply are treated alike: both go on to restore the old text.
  if (reply.ok()) co_return;
  // The notice the server kept is still the old one.
  if (ui::Text* label = notice_Text.get()) label->setText(previous);
  // The input is reset as well, so the next edit starts from the notice the server has.
  if (ui::InputField* input = noticeTxt.get()) input->SetTextWithoutNotify(previous);
}

// ---- emblem ----

void FamilyManager::clickImg() {
  // Other posts and platforms get no picker. The chosen path comes back later through message().
  if (my_post != kFamilyLeader || !engine::Application::isAndroid()) return;
  HostMessage::startPhoto();
}

void FamilyManager::message(const std::string& path) {
  if (!HostPicture::acceptedPath(path)) return;
  StartCoroutine(changeEmblem(path));
}

engine::Task FamilyManager::changeEmblem(std::string path) {
  std::shared_ptr<engine::Texture2D> texture;
  engine::Task fetch = family::fetchPicture(GlobalVars::getWebResURL(path), &texture, true);
  co_await fetch;
  if (!texture) co_return;
  // The picture is encoded again whatever format was picked, so the bytes match the image/png type
  // declared for the part below.
  auto png = engine::EncodeToPNG(*texture);
  // A picture that cannot be encoded is logged and not sent, and the panel keeps its present
  // emblem.
  if (!png) {
    Log4U::LogInfo("错误" + png.error());
    co_return;
  }
  bool uploaded = false;
  engine::Task call = family::uploadEmblem(
      *this, GlobalVars::upfileFamilyImg, {{"Token", family::token()}, {"gang_id", std::to_string(gang_id)}},
      {platform::MultipartPart{"file1", "file1.png", "image/png", std::string(png->begin(), png->end())}}, &uploaded);
  co_await call;
  // The emblem others see changed only if the upload went through.
  if (uploaded)
    if (CircleImage* image = gangImg.get()) image->setSprite(ui::Sprite::FromTexture(std::move(texture)));
}

// ---- other buttons ----

void FamilyManager::invite() {
  // An invitation popup that is already open stays as it is.
  if (FamilyInviteManager::Instance.get()) return;
  if (FamilyInviteOpener* opener = FamilyInviteOpener::Instance.get()) opener->openPanel();
}

void FamilyManager::produce() {
  if (FamilyProductOpener* opener = FamilyProductOpener::Instance.get()) opener->openPanel();
  // Looked up only after openPanel, so a panel that was just created is found as well as one
  // already open.
  if (FamilyProduct* panel = FamilyProduct::Instance.get()) panel->showInfo();
}

void FamilyManager::donate() {
  if (FamilyDonateOpener* opener = FamilyDonateOpener::Instance.get()) opener->openPanel();
  // The popup starts with family id 0 and contribute sends that field, so the id has to be set
  // right after opening.
  if (FamilyDonateManager* panel = FamilyDonateManager::Instance.get()) panel->gang_id = gang_id;
}

void FamilyManager::Ranking() {
  if (FamilyRankingOpener* opener = FamilyRankingOpener::Instance.get()) opener->openPanel();
  // The ranking takes the panel's place over the room; the room's interface stays hidden.
  InventorySystem::closeDialog(gameObject());
}

void FamilyManager::upgrade() {
  if (FamilyUpGradeOpener* opener = FamilyUpGradeOpener::Instance.get()) opener->openPanel();
  // Level and post are passed as this panel holds them now; the popup does not have to fetch them.
  if (FamilyUpGrade* panel = FamilyUpGrade::Instance.get()) panel->showInfo(gang_id, currentLevel, my_post);
}

void FamilyManager::close() {
  InventorySystem::closeDialog(gameObject());
  // Undoes the 1 passed by the opener. Ranking closes the panel without this call.
  Bottom::showMicOrNot(0);
}

// ---- the opener ----

void FamilyManagerOpener::openPanel() {
  // With a panel already open nothing is rebuilt; the callers below then fill the existing one.
  if (FamilyManager::Instance.get()) return;
  FamilyManager::RegisterPanel();
  OpenPanelPopup(gameObject(), FamilyManager::kPanel);
  Bottom::showMicOrNot(1);
}

void FamilyManagerOpener::showMyGangInfo() { StartCoroutine(httpGetMyGangInfo()); }

// postsFollow is for a panel that may have been open before: its Start has already laid out the
// buttons, so a changed post needs applyPost.
engine::Task FamilyManagerOpener::httpGetMyGangInfo(bool postsFollow) {
  family::Reply reply;
  engine::Task call = family::post(*this, "/invoke/gang/my_gang", {}, &reply);
  co_await call;
  // Without any answer nothing is known about the membership, so User and the panel stay
  // untouched; only a refusal below clears the family.
  if (!reply.arrived) co_return;
  if (reply.refused) {
    // The server knows the user in no family.
    if (User* user = User::instance.get()) {
      user->gang_id = 0;
      user->gang_name.clear();
    }
    // The user is led to the prompt about buying the founding prop, and no panel opens.
    if (FamilyBuyOrderOpener* prompt = FamilyBuyOrderOpener::Instance.get()) prompt->openPanel();
    co_return;
  }
  Header h;
  if (!family::readAnswer("gang/my_gang", [&] { h = Header::read(BodyReader(reply.body), true); })) co_return;
  if (User* user = User::instance.get()) {
    // Must come before showMyGangInfo, which takes the family id from User and not from its
    // parameters.
    user->gang_id = h.id;
    user->gang_name = h.name;
  }
  openPanel();
  // Fetched after opening, because the panel may be new or may not have come up at all.
  FamilyManager* panel = FamilyManager::Instance.get();
  if (!panel) co_return;
  panel->showMyGangInfo(h.name, h.godfatherName, h.post, h.memberCount, h.point, h.level, h.announcement, h.rank);
  if (postsFollow) panel->applyPost();
}

// The panel opens at once and the header follows with the reply, so it first appears with the
// labels of its prefab.
void FamilyManagerOpener::showGangInfo(int32_t gang_id) {
  openPanel();
  if (FamilyManager* panel = FamilyManager::Instance.get()) panel->showOtherGangInfo(gang_id);
}

}  // namespace lumivale
