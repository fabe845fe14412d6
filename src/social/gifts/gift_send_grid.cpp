/*
 * Lets the user pick a gift for another player, sends it and tidies up the scene afterwards. A
 * fixed bundle sets the flower and stone counts directly, while the two free choices read them
 * from the count field when sending. For those, each change of the count also decides whether the
 * message field takes text or shows a hint. Sending does not wait for a reply: it queues the
 * packet, shows a hidden receiver again, may finish a task and closes the dialog. The opener
 * creates the dialog if needed and then sets its receiver.
 */
#include "social/gifts/gift_send_grid.h"

#include <algorithm>

#include "core/bus/message.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/host/host_message.h"
#include "core/host/lumivale_util.h"
#include "core/net/network_manager.h"
#include "core/state/base_data.h"
#include "core/state/task_constant.h"
#include "inventory/items/count_dialog.h"
#include "scene/avatars/player_property.h"
#include "scene/players/remote_avatar.h"
#include "scene/players/singleton_common.h"
#include "scene/walking/player_controler.h"
#include "social/family/family_panel_parts.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {

namespace {

struct Choice {
  int32_t flowers, stones;
  const char* label;
};
// The index is the type passed to selectType(), so type 5 is 99 stones. Entries 3 and 7 hold zeros
// because their count is typed; they must stay at the positions freeCount() tests.
constexpr Choice kChoices[8] = {{52, 0, "52朵鲜花"}, {99, 0, "99朵鲜花"}, {999, 0, "999朵鲜花"}, {0, 0, "自选鲜花"},
                                {0, 52, "52颗宝石"}, {0, 99, "99颗宝石"}, {0, 999, "999颗宝石"}, {0, 0, "自选宝石"}};

bool hasTask(int32_t id) { return std::find(BaseData::taskList.begin(), BaseData::taskList.end(), id) != BaseData::taskList.end(); }

}  // namespace

bool GiftSendGrid::freeCount(int32_t type, int32_t* threshold, const char** hint) {
  // The comma joins both assignments into one statement, which lets the else belong to this if.
  if (type == 3) *threshold = kFlowerThreshold, *hint = kFlowerHint;
  else if (type == 7) *threshold = kStoneThreshold, *hint = kStoneHint;
  else return false;
  return true;
}

// An unreadable field counts as 1, which lies below both thresholds, so no message goes with it.
int32_t GiftSendGrid::count() const { return InventorySystem::fieldCount(num_input).value_or(1); }

void GiftSendGrid::init(int32_t userid, const std::string& nickname) {
  user_id = userid;
  if (ui::Text* label = Name_Text.get()) label->setText(nickname);
}

// Whether the field is interactable also records what it holds: the hint while locked, the user's
// message while open.
void GiftSendGrid::allowMessage(bool on, const char* hint) {
  ui::InputField* word = word_input.get();
  if (!word) return;
  if (on) {
    // Only the step up to the threshold empties the hint; a message typed above it stays.
    if (!word->interactable()) word->setText("");
  } else {
    word->setText(hint);
  }
  // Changed last, because the test above needs the earlier state to recognise the step up.
  word->setInteractable(on);
}

void GiftSendGrid::selectType(int32_t type) {
  // Set before the count is written below, since onValuaChange() reads it to find the threshold.
  selecttype = type;
  int32_t threshold = 0;
  const char* hint = nullptr;
  if (freeCount(type, &threshold, &hint)) {
    if (engine::GameObject* panel = input_panel.get()) panel->SetActive(true);
    allowMessage(false, hint);
    // Starts one short of the threshold, at 299 flowers or 49 stones, so a single press of "+"
    // opens the message.
    InventorySystem::setFieldCount(num_input, threshold - 1);
    return;
  }
  // Guards the table of eight; a type outside it leaves the counts of the earlier choice in place.
  if (type < 0 || type > 7) return;
  flower_num = kChoices[type].flowers;
  stone_num = kChoices[type].stones;
  if (engine::GameObject* panel = input_panel.get()) panel->SetActive(false);
}

// An empty field is taken as 1, so the press makes it 2.
void GiftSendGrid::addNum() {
  ui::InputField* field = num_input.get();
  if (!field) return;
  if (field->text().empty()) field->setText("1");
  // A count that no longer reads as a number starts again from 1.
  const int64_t n = InventorySystem::fieldCount(num_input).value_or(0);
  // The sum is made in 64 bits and then capped, so a count at INT32_MAX stays there instead of
  // overflowing.
  InventorySystem::setFieldCount(num_input, static_cast<int32_t>(std::min<int64_t>(n + 1, INT32_MAX)));
}

// Never goes below 1. Stepping from 300 flowers to 299 locks the message again through
// onValuaChange().
void GiftSendGrid::remindNum() {
  ui::InputField* field = num_input.get();
  if (!field) return;
  if (field->text().empty()) field->setText("1");
  const int32_t n = InventorySystem::fieldCount(num_input).value_or(1);
  InventorySystem::setFieldCount(num_input, n > 1 ? n - 1 : 1);
}

void GiftSendGrid::onValuaChange() {
  ui::InputField* field = num_input.get();
  if (!field) return;
  const auto n = InventorySystem::fieldCount(num_input);
  if (field->text().empty() || (n && *n <= 0)) {
    field->setText("1");  // raises this again with "1"
    return;
  }
  int32_t threshold = 0;
  const char* hint = nullptr;
  if (!freeCount(selecttype, &threshold, &hint)) return;
  // Unreadable text locks the message just as a low count does. For flowers 299 shows the hint and
  // 300 opens the field; for stones the step is from 49 to 50.
  allowMessage(n && *n >= threshold, hint);
}

void GiftSendGrid::editNum() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(4, "GiftSendGrid", "giftnum", "int", num_input.get() ? num_input->text() : std::string());
}

void GiftSendGrid::editWord() {
  int32_t threshold = 0;
  const char* hint = nullptr;
  // Below the threshold the field holds the hint, so no keyboard is opened to edit it.
  if (!freeCount(selecttype, &threshold, &hint) || count() < threshold) return;
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(15, "GiftSendGrid", "giftword", "string", word_input.get() ? word_input->text() : std::string());
}

// Starts from the bundle's counts and replaces both for a free choice: type 3 with 120 typed sends
// 120 flowers, 0 stones and an empty message.
void GiftSendGrid::send() {
  int32_t flowers = flower_num, stones = stone_num;
  std::string content;
  const std::string typed = word_input.get() ? word_input->text() : std::string();
  if (selecttype == 7) {
    flowers = 0;
    stones = count();
    // The threshold is checked again because below it the field's text is the hint, which must not
    // be sent as the user's message.
    if (stones >= kStoneThreshold) content = typed;
  } else if (selecttype == 3) {
    flowers = count();
    stones = 0;
    if (flowers >= kFlowerThreshold) content = typed;
  }
  Json body = Json::object();
  body["player_id"] = user_id;
  body["flower"] = flowers;
  body["stone"] = stones;
  body["content"] = content;
  if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket("tg", Message("tg", std::move(body), 0), 20);
  ShowReceiverAgain(user_id);
  if (flowers > 0 && hasTask(TaskConstant::TASK_1011)) {
    TaskConstant::finishTask(TaskConstant::TASK_1011);
    // The list is searched a second time to see whether finishing took the task off it; the guide
    // moves on only then.
    if (!hasTask(TaskConstant::TASK_1011)) HostMessage::nextGuide(user_id);
  }
  close();
}

void GiftSendGrid::close() {
  InventorySystem::closeDialog(gameObject());
  // send() ends here too, so the player is enabled again after sending as well as after
  // cancelling.
  SelfPlayerController::enablePlayer();
}

void GiftSendGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {900, 860});
    auto* grid = root.AddComponent<GiftSendGrid>();
    familyparts::Title(root, "赠送礼物", 370);
    familyparts::Caption(root, "ToCaption", "送给", {-300, 290}, {140, 50});
    grid->Name_Text = familyparts::Plain(root, "Name_Text", {500, 50}, {60, 290});
    for (int32_t type = 0; type < 8; ++type) {
      // Four choices to a row: type 5 falls in column 1 of the second row, at x -105 and y 40.
      const glm::vec2 at{-315 + 210 * (type % 4), 170 - 130 * (type / 4)};
      ui::Button* choice = ui::Widgets::MakeButton(&root, "Type" + std::to_string(type), kChoices[type].label, {190, 100}, at);
      engine::Ref<GiftSendGrid> ref = grid;
      choice->onClick.AddListener([ref, type] {
        if (GiftSendGrid* g = ref.get()) g->selectType(type);
      });
    }
    engine::GameObject* panel = ui::Widgets::Object(&root, "input_panel", {860, 280}, {0, -160});
    grid->input_panel = panel;
    grid->num_input = familyparts::TypedField(*panel, "num_input", "数量", {240, 70}, {0, 80}, grid, &GiftSendGrid::editNum, true);
    engine::Ref<GiftSendGrid> ref = grid;
    grid->num_input->onValueChanged.AddListener([ref](const std::string&) {
      if (GiftSendGrid* g = ref.get()) g->onValuaChange();
    });
    familyparts::PanelButton(*panel, "BtnRemind", "-", {-190, 80}, grid, &GiftSendGrid::remindNum, {90, 70});
    familyparts::PanelButton(*panel, "BtnAdd", "+", {190, 80}, grid, &GiftSendGrid::addNum, {90, 70});
    grid->word_input = familyparts::TypedField(*panel, "word_input", "", {760, 90}, {0, -40}, grid, &GiftSendGrid::editWord);
    // The hint and the message are shown as they are.
    if (ui::Text* shown = grid->word_input->textComponent.get()) shown->setSupportRichText(false);
    // Hidden at first to match the default choice, the bundle of 52 flowers, which needs no typed
    // count.
    panel->SetActive(false);
    familyparts::PanelButton(root, "BtnSend", "赠送", {-160, -360}, grid, &GiftSendGrid::send, {240, 90});
    familyparts::PanelButton(root, "BtnClose", "关闭", {160, -360}, grid, &GiftSendGrid::close, {240, 90});
  });
}

void SendGiftOpener::open(int32_t userId, const std::string& nickname) {
  SendGiftOpener* opener = Instance.get();
  if (!GiftSendGrid::Instance.get() && opener)
    if (auto* popup = opener->gameObject().GetComponent<Pavoni::PopupOpener>()) {
      GiftSendGrid::RegisterPanel();
      popup->OpenPopup();
    }
  // Looked up again because the popup may have just created it. A dialog already open keeps its
  // choice and count and only changes receiver.
  if (GiftSendGrid* grid = GiftSendGrid::Instance.get()) grid->init(userId, nickname);
}

void ShowReceiverAgain(int32_t userId) {
  SingletonCommon* registry = SingletonCommon::GetInstance();
  if (!registry) return;
  engine::GameObject* walker = registry->getGameObjById(userId).get();
  if (!walker || walker->activeSelf()) return;
  // An avatar on a ride, or sharing one as the driver or the passenger checked below, is meant to
  // be hidden and stays so.
  if (registry->getRidingGameObjById(userId).get() || registry->getTogeGameObjById(userId).get()) return;
  const int driver = registry->getSendIDByToID(userId);
  if (driver > 0 && registry->getTogeGameObjById(driver).get()) return;
  // A wedding hides the couple's walking avatars while they walk together.
  for (const auto& couple : registry->getCouples())
    if (couple.get() == walker) return;
  walker->SetActive(true);
  auto& s = AvatarDecorationSlots::slots();
  // Each decoration slot is optional and is tested before the call.
  if (s.showNamePlate) s.showNamePlate(*walker, true);
  if (s.showShadow) s.showShadow(*walker, true);
  if (auto* property = walker->GetComponent<PlayerProperty>()) {
    // The status picks the extra badge, 6 for the microphone and 2 for the game; other values add
    // none.
    if (property->status == 6 && s.showMicStatus) s.showMicStatus(*walker, true);
    if (property->status == 2 && s.showGameStatus) s.showGameStatus(*walker, true);
  }
}

}  // namespace lumivale
