/*
 * Runs the random pick from choosing candidates to showing who was picked. The slots set in
 * RegisterPickPanels are the way in: each opens a panel and then fills the instance it finds. The
 * candidate panel sends its ids and closes. The result panel is driven by Update, which turns
 * through candidate pictures until selectTime runs out, then announces the result once and starts
 * the coroutine that closes the panel. The picked player is handed in through showImg, so the
 * turning pictures have no say in the result.
 */
#include "social/props/pick_panels.h"

#include <random>
#include <set>

#include "commands/avatar_lookup.h"
#include "commands/chat_markup.h"
#include "core/bus/message.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/host/host_message.h"
#include "core/net/network_manager.h"
#include "core/web/download_handle.h"
#include "core/web/global_vars.h"
#include "engine/component_registry.h"
#include "engine/time.h"
#include "inventory/items/count_dialog.h"
#include "inventory/items/tool_tip_setting.h"
#include "scene/decorations/flower_bar.h"
#include "scene/menus/room_view.h"
#include "social/family/family_panel_parts.h"
#include "ui/prefabs.h"
#include "ui/sprite.h"
#include "ui/widgets.h"

namespace lumivale {

namespace {

using familyparts::PanelButton;

// One generator for the whole program, seeded at its first use. It only picks which candidate the
// roulette shows next.
std::mt19937& dice() {
  static std::mt19937 random{std::random_device{}()};
  return random;
}

// Two small sprays of coloured dots under a particle stand-in.
engine::ParticleSystem* particles(engine::GameObject& root, const char* name, glm::vec2 at, ui::Color colour) {
  engine::GameObject* holder = ui::Widgets::Object(&root, name, {300, 300}, at);
  for (int i = 0; i < 6; ++i) {
    // 1.047 is about a sixth of a full turn in radians, so the six dots stand evenly on a circle
    // of radius 110: dot 0 at (110, 0), dot 3 at about (-110, 0).
    const float a = static_cast<float>(i) * 1.047f;
    ui::Widgets::MakeImage(holder, "dot" + std::to_string(i), {24, 24}, {std::cos(a) * 110, std::sin(a) * 110})->setColor(colour);
  }
  auto* system = holder->AddComponent<engine::ParticleSystem>();
  system->loop = true;
  system->playOnAwake = true;
  return system;
}

}  // namespace

// Pictures lie in folders of a thousand ids: user 12345 with sex 0 gives
// "character/12/12345.png?default=avata/female.png". Any sex other than 0 gets the male default.
std::string FullBodyPictureUrl(int32_t userId, int32_t sex) {
  return GlobalVars::getWebResURL("character/" + std::to_string(userId / 1000) + "/" + std::to_string(userId) +
                                  (sex == 0 ? ".png?default=avata/female.png" : ".png?default=avata/male.png"));
}

// Takes the shared pointer by value, so the candidate stays alive across the wait even if its list
// is dropped. On failure the picture stays null.
engine::Task loadPfImgShow(std::shared_ptr<SelectUserData> candidate) {
  auto download = DownloadHandle::Start(FullBodyPictureUrl(candidate->user_id, candidate->sex));
  co_await download->wait();
  if (download->hasError()) co_return;
  if (auto texture = download->texture()) candidate->picture = std::move(texture);
}

// ---- candidates ----

void SelectPersonGrid::goAndSelect() {
  // The panel stays open after the toast, so the holder can still act on it; sendChosen would
  // close it.
  if (chosen() < 2) {
    ResultTips::ShowToastUI("随机人员不能小于2人！", nullptr, RichText::HexColor::White);
    return;
  }
  sendChosen("qe");
}

void SelectPersonGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    auto* grid = root.AddComponent<SelectPersonGrid>();
    MakeCandidatePanel(root, grid, "随机选人", false, "avata/female.png", "BtnSelect", "开始", &SelectPersonGrid::goAndSelect);
  });
}

// ---- result ----

void SelectResultGrid::showImg(int32_t userId, const std::string& holder, int32_t selectUserId, int32_t selectSex,
                               const std::string& selectNickname, const SelectUserList& list) {
  user_id = userId;
  nickname = holder;
  selectUser_id = selectUserId;
  select_sex = selectSex;
  select_nickname = selectNickname;
  userList = list;
  // Setting the time is what starts the roulette: Update counts it down from the next frame on.
  selectTime = kRouletteSeconds;
}

void SelectResultGrid::show(const std::shared_ptr<engine::Texture2D>& picture) {
  // A null picture leaves the last one standing, so the roulette does not flash empty while a
  // download runs.
  if (ui::Image* image = personImg.get(); image && picture) image->sprite = ui::Sprite::FromTexture(picture);
}

void SelectResultGrid::Update() {
  // Once the result has been announced, later frames do nothing; without this the message and the
  // coroutines would start again each frame.
  if (isshow) return;
  // Without candidates there is nothing to turn: the result comes at once.
  if (userList.empty()) selectTime = 0;
  if (selectTime > 0) {
    // Changes on frames 0, 15, 30 and so on; at 60 frames a second that is four a second, about
    // twenty in the 5 s.
    if (flagNum % kFramesPerChange == 0) {
      const auto& shown = userList[dice()() % userList.size()];
      if (ui::Text* t = nickname_text.get()) t->setText(shown->nickname);
      // The insert succeeds only the first time a candidate comes up, so each picture is asked for
      // once, even if its download fails. It appears when the candidate is drawn again after
      // loading.
      if (!shown->picture && requested_.insert(shown.get()).second) StartCoroutine(loadPfImgShow(shown));
      show(shown->picture);
    }
    selectTime -= static_cast<float>(engine::Time::deltaTime());
    ++flagNum;
    return;
  }
  // A panel that is open but has not yet had showImg called has an empty list and user_id 0. It
  // waits here instead of announcing a result that has not come.
  if (selectTime > 0 || user_id == 0) return;
  for (engine::ParticleSystem* p : {dengPartic.get(), yanhuaPartic.get()})
    if (p) {
      p->Stop();
      // The stand-in's dots go with the effect.
      p->gameObject().SetActive(false);
    }
  sendSysMessage(ChatMarkup::userName(user_id, nickname) + "使用了随机选人道具，随机选中了" +
                 ChatMarkup::userName(selectUser_id, select_nickname));
  // The name and picture of the picked player replace whatever the roulette showed last. The name
  // changes only after the download ends.
  StartCoroutine(timeShow(selectUser_id, select_sex, select_nickname));
  showSelPerson(selectUser_id);
  // The panel closes after 5 s while the marker stays for kMarkerSeconds, 10.
  StartCoroutine(TimerDestroy(5));
  isshow = true;
}

void SelectResultGrid::sendSysMessage(const std::string& content) { HostMessage::receiveSysMsg(content); }

// The name is a copy held by the coroutine, so it does not depend on the panel's string during the
// wait. The name is set even when the download fails.
engine::Task SelectResultGrid::timeShow(int32_t userId, int32_t sex, std::string name) {
  auto download = DownloadHandle::Start(FullBodyPictureUrl(userId, sex));
  co_await download->wait();
  if (!download->hasError()) show(download->texture());
  if (ui::Text* t = nickname_text.get()) t->setText(name);
}

void SelectResultGrid::showSelPerson(int32_t userId) {
  engine::GameObject* avatar = AvatarLookup::effectAvatar(userId);
  FlowerBar* bar = avatar ? avatar->GetComponent<FlowerBar>() : nullptr;
  // A picked player with no avatar here, or one without a flower bar, gets no marker; the message
  // and the panel still show the result.
  if (!bar) return;
  bar->initFlowerGo("cs1000");
  // On the bar itself: the marker outlives the panel, and goes with the avatar.
  bar->Invoke([ref = engine::Ref<FlowerBar>(bar)] {
    if (FlowerBar* b = ref.get()) b->Destroy();
  }, kMarkerSeconds);
}

engine::Task SelectResultGrid::TimerDestroy(float time) {
  // Counts in whole seconds and rounds up: 5 waits five times, 2.5 would wait three times.
  while (time > 0) {
    time -= 1;
    co_await engine::seconds(1);
  }
  close();
}

void SelectResultGrid::close() { InventorySystem::closeDialog(gameObject()); }

void SelectResultGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {640, 900});
    auto* grid = root.AddComponent<SelectResultGrid>();
    familyparts::Title(root, "随机选人", 390);
    grid->dengPartic = particles(root, "dengPartic", {-160, 200}, ui::Color{1, 0.85f, 0.2f, 1});
    grid->yanhuaPartic = particles(root, "yanhuaPartic", {160, 200}, ui::Color{0.95f, 0.3f, 0.5f, 1});
    grid->personImg = ui::Widgets::MakeImage(&root, "personImg", {300, 560}, {0, 0});
    grid->nickname_text = familyparts::Plain(root, "nickname_text", {560, 60}, {0, -340}, 34);
    grid->nickname_text->alignment = ui::TextAnchor::MiddleCenter;
  });
}

void SelectPersonGridOpener::openGrid(int32_t itemId) {
  if (SelectPersonGrid* grid = OpenPropPanel<SelectPersonGrid, SelectPersonGridOpener>()) grid->setItemId(itemId);
}

void SelectResultGridOpener::openGrid() { OpenPropPanel<SelectResultGrid, SelectResultGridOpener>(); }

// Makes the openers known by name, registers both panels and fills the slots through which other
// code reaches them.
void RegisterPickPanels() {
  engine::ComponentRegistry::Register<SelectPersonGridOpener>("SelectPersonGridOpener");
  engine::ComponentRegistry::Register<SelectResultGridOpener>("SelectResultGridOpener");
  SelectPersonGrid::RegisterPanel();
  SelectResultGrid::RegisterPanel();
  InventorySystem::ItemUseSlots::slots().openSelectPerson = [](int32_t itemId) { SelectPersonGridOpener::openGrid(itemId); };
  auto& s = PropPanelSlots::slots();
  s.openPickCandidates = [](int32_t itemId, const SelectUserList& candidates) {
    SelectPersonGridOpener::openGrid(itemId);
    // The instance is looked up after opening, as there is none when no opener exists. If the
    // panel was already open, its id and list are replaced.
    if (SelectPersonGrid* g = SelectPersonGrid::Instance.get()) g->ShowList(candidates);
  };
  s.loadPickPicture = [](std::shared_ptr<SelectUserData> candidate) { return loadPfImgShow(std::move(candidate)); };
  s.showPickResult = [](int32_t userId, const std::string& holder, int32_t selectUser, int32_t selectSex,
                        const std::string& selectNickname, const SelectUserList& candidates) {
    SelectResultGridOpener::openGrid();
    if (SelectResultGrid* g = SelectResultGrid::Instance.get())
      g->showImg(userId, holder, selectUser, selectSex, selectNickname, candidates);
  };
}

}  // namespace lumivale
