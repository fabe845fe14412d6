// The Dou Di Zhu table's upper panel (bottom cards and base), button bar (quick chat, close, the
// multiple) and result panel, and the stay that leaves the table with its scene.

#include "engine/resources.h"
#include "engine/transform.h"
#include "games/ddz/ddz_cards_tool.h"
#include "games/ddz/ddz_opener.h"
#include "games/ddz/ddz_parts.h"
#include "games/ddz/ddz_table.h"
#include "ui/sprite.h"

namespace lumivale {

using ddz::child;
using ddz::childObject;
using ddz::setActive;
using ddz::setPicture;

void DDZTableStay::OnDestroy() {
  if (left) return;
  // The popup went with its scene: leave the table as the close button would.
  ddz::send("kp", Json::object());
  if (DDZGameOpener* opener = DDZGameOpener::Instance.get()) opener->showOprUI();
}

// ---- upper panel ----

void UpPanel::Awake() {
  Bind({UIEvent::SET_TABLE_CARD});
  Bind({UIEvent::SET_FAN_NUM});
  Bind({UIEvent::SET_BEI_NUM});
  Bind({UIEvent::HIDE_TABLE_CARD});
}

void UpPanel::Start() {
  imgCards.clear();
  // A picture that is not found still takes its place as an empty reference, so index i keeps
  // meaning card i in SetTableCards.
  for (const char* name : {"imgCard1", "imgCard2", "imgCard3"}) imgCards.emplace_back(child<ui::Image>(gameObject(), name));
  fanText = child<ui::Text>(gameObject(), "baseScoreText");
  // A base that came before Start was parked in fan_ by setFanText, because the text was not known
  // yet; it is written now.
  if (fan_) setFanText(*fan_);
}

void UpPanel::Execute(int code, const std::any& message) {
  switch (code) {
    case UIEvent::SET_TABLE_CARD:
      // The pointer form of any_cast gives null for a payload of another type, so such a message
      // is ignored instead of throwing. The sender must post exactly the type named here.
      if (const auto* cards = std::any_cast<CardList>(&message)) SetTableCards(*cards);
      return;
    case UIEvent::SET_FAN_NUM:
      if (const auto* fan = std::any_cast<int32_t>(&message)) setFanText(*fan);
      return;
    case UIEvent::HIDE_TABLE_CARD: HideTableCards(); return;
    default: return;  // 107: no reaction
  }
}

void UpPanel::SetTableCards(const CardList& cards) {
  // Stops at the shorter list: with two cards the third picture stays as it was. The picture is
  // found by the card's text, so a Name of "52" loads "Poker/52".
  for (size_t i = 0; i < imgCards.size() && i < cards.size(); ++i) setPicture(imgCards[i].get(), "Poker/" + cards[i].Name);
}

void UpPanel::HideTableCards() {
  for (auto& image : imgCards) setPicture(image.get(), "Poker/CardBack");
}

void UpPanel::setFanText(int32_t fan) {
  // Written as soon as the text has been found.
  if (ui::Text* text = fanText.get())
    text->setText(std::to_string(fan));
  else
    fan_ = fan;
}

// ---- button bar ----

void ButtonPanel::Awake() { Bind({UIEvent::CHANGE_MUTIPLE, UIEvent::LEAVE_GAME, UIEvent::GAME_STATUS}); }

void ButtonPanel::Start() {
  engine::GameObject& go = gameObject();
  txtMutiple = child<ui::Text>(go, "txtMutiple");
  btnChat = child<ui::Button>(go, "btnChat");
  imgChoose = childObject(go, "imgChoose");
  btnClose = child<ui::Button>(go, "btnClose");
  // The listeners keep this reference instead of a bare pointer and ask it on each click, so a
  // click that comes after the panel has gone does nothing.
  engine::Ref<ButtonPanel> self = this;
  btns.clear();
  if (engine::GameObject* list = imgChoose.get())
    for (int i = 0; i < 7; ++i) {
      // The rows are named from 1 while i counts from 0: i = 0 finds "btn1" and sends chat type 1,
      // i = 6 finds "btn7" and sends 7. These are the phrase numbers DDZConstant::getContent
      // takes.
      engine::Transform* row = list->transform().Find("btn" + std::to_string(i + 1));
      ui::Button* b = row ? row->gameObject().GetComponent<ui::Button>() : nullptr;
      btns.emplace_back(b);
      if (b) b->onClick.AddListener([self, i] {
          if (ButtonPanel* p = self.get()) p->sendMsg(i + 1);
        });
    }
  if (ui::Button* b = btnChat.get()) b->onClick.AddListener([self] {
      if (ButtonPanel* p = self.get()) p->setChooseActive();
    });
  if (ui::Button* b = btnClose.get()) b->onClick.AddListener([self] {
      if (ButtonPanel* p = self.get()) p->tipClose();
    });
  setActive(imgChoose.get(), false);
}

void ButtonPanel::OnDestroy() {
  UIBase::OnDestroy();
  for (ui::Button* b : {btnChat.get(), btnClose.get()})
    if (b) b->onClick.RemoveAllListeners();
  for (auto& ref : btns)
    if (ui::Button* b = ref.get()) b->onClick.RemoveAllListeners();
}

void ButtonPanel::Execute(int code, const std::any& message) {
  switch (code) {
    case UIEvent::CHANGE_MUTIPLE:
      if (const auto* m = std::any_cast<int32_t>(&message)) changeMutiple(*m);
      return;
    case UIEvent::LEAVE_GAME: setClose(); return;
    case UIEvent::GAME_STATUS:
      // Only remembered here; tipClose reads it when the close button is pressed.
      if (const auto* s = std::any_cast<int32_t>(&message)) gamestatus = *s;
      return;
    default: return;
  }
}

void ButtonPanel::changeMutiple(int32_t multiple) {
  if (ui::Text* t = txtMutiple.get()) t->setText("倍数 × " + std::to_string(multiple));
}

void ButtonPanel::setChooseActive() {
  // The chat button both opens and closes the list, depending on its present state; sendMsg closes
  // it as well once a phrase is chosen.
  if (engine::GameObject* list = imgChoose.get()) list->SetActive(!list->activeSelf());
}

void ButtonPanel::sendMsg(int32_t chat_type) {
  ddz::send("km", Json{{"chat_type", chat_type}});
  setActive(imgChoose.get(), false);
}

// The close button's way out, which status 100 blocks with a toast. The LEAVE_GAME event calls
// setClose directly and so is not held back by the status.
void ButtonPanel::tipClose() {
  if (gamestatus == 100) {
    ddz::toast("对局中，无法退出游戏！");
    return;
  }
  setClose();
}

void ButtonPanel::setClose() { ddz::leaveTable(false); }

// ---- result ----

void InventorySystem::DDZGameScoreItem::SetItemData(const GameData& data) {
  user_id = data.userId;
  setActive(selfFlag.get(), user_id == ddz::ownUserId());
  if (ui::Text* t = nicknameText.get()) t->setText(data.nickname);
  if (ui::Text* t = scoreText.get()) t->setText(std::to_string(data.score));
  if (ui::Text* t = gcoinText.get()) t->setText(std::to_string(data.gcoin));
  if (ui::Text* t = moneyText.get()) t->setText(std::to_string(data.money));
  if (ui::Text* t = expText.get()) t->setText(std::to_string(data.exp));
}

void OverPanel::Awake() { Bind({UIEvent::SHOW_OVER_PANEL, UIEvent::CONTINUE_GAME}); }

void OverPanel::Start() {
  engine::GameObject& go = gameObject();
  winImg = childObject(go, "winImage");
  lostImg = childObject(go, "failImage");
  btnLeave = child<ui::Button>(go, "leaveButton");
  btnContinue = child<ui::Button>(go, "continueButton");
  ExcapeObject = childObject(go, "ExcapeObject");
  excapeName = child<ui::Text>(go, "ExcapeObject/excapeName");
  engine::Ref<OverPanel> self = this;
  if (ui::Button* b = btnLeave.get()) b->onClick.AddListener([self] {
      if (OverPanel* p = self.get()) p->leaveClick();
    });
  if (ui::Button* b = btnContinue.get()) b->onClick.AddListener([self] {
      if (OverPanel* p = self.get()) p->continueClick();
    });
  // A result can arrive before Start has run. The panel then stays open, since hiding it here
  // would take that result off the screen.
  if (!shownOnce_) setPanelActive(false);
}

void OverPanel::Execute(int code, const std::any& message) {
  if (code == UIEvent::SHOW_OVER_PANEL) {
    if (const auto* over = std::any_cast<OverDto>(&message)) RefreshShow(*over);
  } else if (code == UIEvent::CONTINUE_GAME) {
    // The own seat's countdown dispatches this event when it runs out with oprtype 5, so running
    // out of time counts as pressing the continue button.
    continueClick();
  }
}

void OverPanel::RefreshShow(const OverDto& over) {
  shownOnce_ = true;
  setPanelActive(true);
  // Result i fills row i. Results beyond the last row are not shown, and rows beyond the last
  // result keep what they held.
  for (size_t i = 0; i < over.resultList.size() && i < listItems.size(); ++i)
    if (auto* row = listItems[i].get()) row->SetItemData(over.resultList[i]);
  // When a player fled, the panel shows his name and neither the win nor the lose picture; the
  // early return keeps the code below from switching one of them on.
  if (over.kind == 2) {
    showExcapePanel(over.nickname);
    setActive(winImg.get(), false);
    setActive(lostImg.get(), false);
    return;
  }
  // The same panel serves one round after another, so the notice of a player who fled in an
  // earlier round may still be showing.
  setActive(ExcapeObject.get(), false);
  // The list can name several winners, so the own id is searched for in all of it: with {7, 9} and
  // own id 9 the win picture shows, with own id 8 the lose picture.
  const bool won = std::find(over.WinUIdList.begin(), over.WinUIdList.end(), ddz::ownUserId()) != over.WinUIdList.end();
  setActive(winImg.get(), won);
  setActive(lostImg.get(), !won);
}

void OverPanel::showExcapePanel(const std::string& nickname) {
  setActive(ExcapeObject.get(), true);
  if (ui::Text* t = excapeName.get()) t->setText(nickname);
}

void OverPanel::continueClick() {
  // The same command the ready button of the own seat sends, so continuing means reporting ready
  // for another round.
  ddz::send("kb", Json{{"action", 1}});
  setPanelActive(false);
}

void OverPanel::leaveClick() { ddz::leaveTable(false); }

}  // namespace lumivale
