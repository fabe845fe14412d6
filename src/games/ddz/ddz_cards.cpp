// The card views of the Dou Di Zhu table: the own hand (tap and drag selection, the check of a play
// before "kh"), the other two hands as card backs with a count, and the desk.

#include <algorithm>

#include "engine/input.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "games/ddz/ddz_cards_tool.h"
#include "games/ddz/ddz_opener.h"
#include "games/ddz/ddz_parts.h"
#include "games/ddz/ddz_table.h"
#include "ui/prefabs.h"
#include "ui/sprite.h"

namespace lumivale {

namespace {

glm::vec2 px(glm::vec2 units) { return units * ddz::kUnit; }

void moveUp(engine::GameObject& card, float units) {
  auto& rect = ui::RectTransform::Of(card);
  rect.setAnchoredPosition(rect.anchoredPosition() + glm::vec2(0, units * ddz::kUnit));
}

// The pointer form of `any_cast` gives null for a payload of another type instead of throwing, so
// `Execute` can pass over a message that does not carry what its code expects. The type must match
// exactly.
template <class T>
const T* as(const std::any& message) {
  return std::any_cast<T>(&message);
}

}  // namespace

// ---- one card ----

void CardCtrl::Init(const CardDto& card, int index, bool mine) {
  // Views are reused for other cards by `addTableCard` and `removeCard`. `moveUp` is relative, so
  // a raised view has to come down here before it takes a new card, or it would stay out of line.
  if (selected) {
    selected = false;
    moveUp(gameObject(), -ddz::kRaise);
  }
  cardDto = card;
  isMine = mine;
  // `mine` decides the face: a card that is not mine shows the back and its name is not used.
  ddz::setPicture(picture.get(), mine ? "Poker/" + card.Name : std::string("Poker/CardBack"));
  (void)index;  // the drawing order is the order the cards were laid out in
  if (engine::Transform* m = gameObject().transform().Find("mask")) {
    mask = &m->gameObject();
    m->gameObject().SetActive(false);
  }
}

// The flag flips first and then picks the direction, so each raise is matched by one equal
// lowering and repeated toggles do not drift.
void CardCtrl::changeStatus() {
  if (!isMine) return;
  selected = !selected;
  moveUp(gameObject(), selected ? ddz::kRaise : -ddz::kRaise);
}

// Called for the whole hand every frame by `MyPlayerCtrl::Update`, so the rect is written only
// when a value really differs.
void CardCtrl::setHitBox(glm::vec2 centre, glm::vec2 size) {
  ui::RectTransform* hit = hitBox.get();
  if (!hit) return;
  const glm::vec2 at = px(centre), extent = px(size);
  if (hit->anchoredPosition() != at) hit->setAnchoredPosition(at);
  if (hit->sizeDelta() != extent) hit->setSizeDelta(extent);
}

void CardCtrl::setHitEnabled(bool on) {
  if (ui::RectTransform* hit = hitBox.get())
    if (auto* graphic = hit->gameObject().GetComponent<ui::Image>()) graphic->raycastTarget = on;
}

// A press first clears what an earlier gesture left in the shared list, masks included, so those
// cards do not join a new drag. Then it toggles the pressed card at once; a plain tap needs
// nothing from `Update`.
void CardCtrl::OnPointerDown(ui::PointerEventData&) {
  auto& list = UIManager::upList();
  if (!list.empty()) {
    for (auto& ref : list)
      if (CardCtrl* c = ref.get())
        if (engine::GameObject* m = c->mask.get()) m->SetActive(false);
    list.clear();
  }
  changeStatus();
}

void CardCtrl::Update() {
  auto& list = UIManager::upList();
  if (engine::Input::GetMouseButton(0)) {
    if (!isEnter || !isMine) return;
    if (engine::GameObject* m = mask.get()) m->SetActive(true);
    // This runs every frame while the button is held. A card listed twice would be toggled twice
    // on release and end up as it began.
    const bool listed = std::any_of(list.begin(), list.end(), [this](const auto& r) { return r.get() == this; });
    if (!listed) list.emplace_back(this);
    return;
  }
  isEnter = false;
  // Fewer than two cards is no drag; the tap was already dealt with in `OnPointerDown`.
  if (list.size() < 2) return;
  // The whole drag toggles once, by whichever card sees the release first.
  std::vector<engine::Ref<CardCtrl>> dragged;
  // The swap empties the shared list before anything toggles, so the other cards' `Update` in this
  // frame finds fewer than two entries and returns.
  dragged.swap(list);
  for (auto& ref : dragged)
    if (CardCtrl* c = ref.get()) {
      if (engine::GameObject* m = c->mask.get()) m->SetActive(false);
      c->changeStatus();
    }
}

// ---- the own hand ----

void MyPlayerCtrl::Awake() {
  Bind({CharacterEvent::INIT_MY_CARD, CharacterEvent::ADD_MY_CARD, CharacterEvent::DEAL_CARD, CharacterEvent::REMOVE_MY_CARD,
        CharacterEvent::LAST_SHOW_CARDS, CharacterEvent::HIDE_MY_CARD, CharacterEvent::CLEAR_LAST_SHOW});
  if (engine::Transform* point = gameObject().transform().Find("CardPoint")) cardParent = &point->gameObject();
}

void MyPlayerCtrl::Execute(int code, const std::any& message) {
  switch (code) {
    case CharacterEvent::INIT_MY_CARD:
      if (const auto* cards = as<CardList>(message)) initCardList(*cards);
      return;
    case CharacterEvent::ADD_MY_CARD:
      if (const auto* grab = as<GrabDto>(message)) addTableCard(*grab);
      return;
    case CharacterEvent::DEAL_CARD:
      // The number selects the way of playing: -1 plays one card without asking for a selection,
      // any other value plays what is selected.
      if (const auto* how = as<int>(message)) {
        if (*how == -1)
          dealOverCard();
        else
          dealSelectCard();
      }
      return;
    case CharacterEvent::REMOVE_MY_CARD:
      if (const auto* kept = as<CardList>(message)) removeCard(*kept);
      return;
    case CharacterEvent::LAST_SHOW_CARDS:
      if (const auto* info = as<LastDealInfo>(message)) {
        // News without cards changes only the seats, so the cards to beat stay known. With nothing
        // remembered yet there is nothing to update and the news is dropped.
        if (info->cardInts) {
          last_show_info = *info;
        } else if (last_show_info) {
          last_show_info->last_seat_id = info->last_seat_id;
          last_show_info->next_seat_id = info->next_seat_id;
        }
      }
      return;
    case CharacterEvent::HIDE_MY_CARD: removeAllCardCtrl(); return;
    case CharacterEvent::CLEAR_LAST_SHOW: last_show_info.reset(); return;
    default: return;
  }
}

void MyPlayerCtrl::initCardList(CardList cards) {
  // The cards are moved into the coroutine, which outlives this call and the message they came
  // from. The raised `deal_` is the number this laying out must still find there to go on.
  if (!cardCtrlList.empty()) removeAllCardCtrl();
  // A newer deal ends the laying out of an older one.
  StartCoroutine(dealCards(std::move(cards), ++deal_));
}

engine::Task MyPlayerCtrl::dealCards(CardList cards, uint64_t deal) {
  for (size_t i = 0; i < cards.size(); ++i) {
    // Checked before each card, after the pause. If a new deal or `removeAllCardCtrl` raised
    // `deal_` meanwhile, this one stops without putting a card of the old hand into the new list.
    if (deal != deal_) co_return;
    createGo(cards[i], static_cast<int>(i), "DDZ/MyCard");
    co_await engine::seconds(ddz::kDealPause);
  }
}

// Returns null when the parent, the template or its `CardCtrl` is missing; the list gets a view
// only once it has been initialised. The list order is the order from left to right, which
// `removeCard` and `Update` rely on.
CardCtrl* MyPlayerCtrl::createGo(const CardDto& card, int index, const char* templateName) {
  engine::GameObject* parent = cardParent.get();
  if (!parent) return nullptr;
  engine::GameObject* go = ui::Prefabs::Instantiate(templateName, parent);
  if (!go) return nullptr;
  go->setName(card.Name);
  ui::RectTransform::Of(*go).setAnchoredPosition(px({static_cast<float>(index) * ddz::kHandStep, 0}));
  auto* ctrl = go->GetComponent<CardCtrl>();
  if (!ctrl) return nullptr;
  ctrl->Init(card, index, true);
  cardCtrlList.emplace_back(ctrl);
  return ctrl;
}

// `PlayerCardList` is the full new hand, not just the cards gained. Existing views are refilled
// from the left and only the rest is created: with 17 views and 20 cards, 0 to 16 are refilled,
// `i` stops at 17 and 17 to 19 are made.
void MyPlayerCtrl::addTableCard(const GrabDto& grab) {
  const CardList& hand = grab.PlayerCardList;
  size_t i = 0;
  for (; i < cardCtrlList.size(); ++i) {
    CardCtrl* c = cardCtrlList[i].get();
    if (!c) continue;
    if (i < hand.size()) {
      c->gameObject().SetActive(true);
      c->Init(hand[i], static_cast<int>(i), true);
    } else {
      // A hand shorter than the one laid out: the surplus cards go out of sight.
      if (c->selected) c->changeStatus();
      c->gameObject().SetActive(false);
    }
  }
  for (; i < hand.size(); ++i) createGo(hand[i], static_cast<int>(i), "DDZ/MyCard");
}

// `kept` is the hand that remains, not the cards played. With 17 views and 15 cards left, the
// first 15 take the kept cards and the last two are hidden. Hidden views stay in the list, so code
// that walks it has to check `activeSelf`.
void MyPlayerCtrl::removeCard(const CardList& kept) {
  for (size_t i = 0; i < cardCtrlList.size(); ++i) {
    CardCtrl* c = cardCtrlList[i].get();
    if (!c) continue;
    if (i < kept.size()) {
      c->gameObject().SetActive(true);
      c->Init(kept[i], static_cast<int>(i), true);
    } else {
      c->selected = false;
      c->gameObject().SetActive(false);
    }
  }
}

void MyPlayerCtrl::removeAllCardCtrl() {
  // Stops a laying out still in progress, which would otherwise go on adding cards to the emptied
  // list.
  ++deal_;
  for (auto& ref : cardCtrlList)
    if (CardCtrl* c = ref.get()) engine::GameObject::Destroy(&c->gameObject());
  cardCtrlList.clear();
}

CardList MyPlayerCtrl::getSelectCard() const {
  CardList selection;
  for (const auto& ref : cardCtrlList)
    if (const CardCtrl* c = ref.get(); c && c->selected && c->gameObject().activeSelf()) selection.push_back(c->cardDto);
  return selection;
}

std::vector<int32_t> MyPlayerCtrl::arrayChangeArray(const std::vector<int32_t>& cards) {
  return DDZCardsTool::arrayChangeArray(cards);
}

// Checks a play before it is sent: the selection must form a known type, and it must beat the
// standing cards if there are any from another seat. A refused play leaves the selection as it is,
// so the player can correct it.
void MyPlayerCtrl::dealSelectCard() {
  const CardList selection = getSelectCard();
  if (selection.empty()) return;
  std::vector<int32_t> codes;
  for (const CardDto& c : selection) codes.push_back(c.card_id);
  const std::vector<int32_t> ranks = arrayChangeArray(codes);
  const int32_t type = DDZCardsTool::getCardsType(ranks);
  if (type == DDZCardsTool::_TYPE_NOT_EXIST) {
    ddz::toast("请选择合理的手牌！");
    return;
  }
  // When the last seat to play is also the next one, nobody has beaten its cards and it leads
  // freely, so no comparison is made.
  if (last_show_info && last_show_info->cardInts && !last_show_info->cardInts->empty() &&
      last_show_info->last_seat_id != last_show_info->next_seat_id) {
    const std::vector<int32_t> standing = arrayChangeArray(*last_show_info->cardInts);
    const int32_t type2 = DDZCardsTool::getCardsType(standing);
    // Zero is refused too: a pair of the same rank as the standing pair does not beat it.
    if (DDZCardsTool::compareCards(type, ranks, type2, standing) <= 0) {
      ddz::toast("出牌无效！");
      return;
    }
  }
  sendCard(ddz::joinNames(selection));
}

// Plays the rightmost shown card with no check of type or strength. If no view is shown, the last
// one in the list serves.
void MyPlayerCtrl::dealOverCard() {
  if (cardCtrlList.empty()) return;
  const CardCtrl* chosen = nullptr;
  for (auto it = cardCtrlList.rbegin(); it != cardCtrlList.rend() && !chosen; ++it)
    if (const CardCtrl* c = it->get(); c && c->gameObject().activeSelf()) chosen = c;
  if (!chosen) chosen = cardCtrlList.back().get();
  if (chosen) sendCard(chosen->cardDto.Name);
}

// Sends the names and takes the play buttons away at once. The hand itself is not touched here; it
// shrinks when `REMOVE_MY_CARD` brings the cards that remain.
void MyPlayerCtrl::sendCard(const std::string& cards) {
  ddz::send("kh", Json{{"cards", cards}});
  Dispatch(AreaCode::UI, UIEvent::SHOW_DEAL_BUTTON, OprDto{false, false});
}

void MyPlayerCtrl::Update() {
  // The rightmost shown card takes the whole card; the others the strip their neighbour leaves.
  bool rightmost = true;
  // Walked from the right, since hidden views gather at the end of the list after a play: with 15
  // of 17 shown, index 14 gets the full box.
  for (auto it = cardCtrlList.rbegin(); it != cardCtrlList.rend(); ++it) {
    CardCtrl* c = it->get();
    if (!c) continue;
    if (rightmost && c->gameObject().activeSelf()) {
      c->setHitBox(ddz::kFullHitCentre, ddz::kFullHitSize);
      rightmost = false;
    } else {
      c->setHitBox(ddz::kNarrowHitCentre, ddz::kNarrowHitSize);
    }
  }
}

// ---- the other two hands ----

void OtherPlayerCtrl::Awake() {
  // The codes are members, so one class serves both opponents, each listening for its own events.
  // They must be set before `Awake` runs.
  Bind({init_, add_, remove_, hide_});
  if (engine::Transform* point = gameObject().transform().Find("CardPoint")) cardParent = &point->gameObject();
  if (engine::Transform* num = gameObject().transform().Find("NumText")) numText = num->gameObject().GetComponent<ui::Text>();
}

void OtherPlayerCtrl::Execute(int code, const std::any& message) {
  if (code == init_) {
    initCardList();
  } else if (code == add_) {
    addTableCard();
  } else if (code == remove_) {
    // Only the number of cards left matters, as the views are plain backs.
    if (const auto* kept = as<CardList>(message)) removeCard(static_cast<int32_t>(kept->size()));
  } else if (code == hide_) {
    removeAll();
  }
}

void OtherPlayerCtrl::initCardList() {
  // A new deal takes the backs of the last one away.
  removeAll();
  // Same numbering as in the own hand: a later deal or `removeAll` makes the older coroutine stop
  // at its next card.
  StartCoroutine(dealBacks(++deal_));
}

engine::Task OtherPlayerCtrl::dealBacks(uint64_t deal) {
  for (int i = 0; i < ddz::kOtherBacks; ++i) {
    if (deal != deal_) co_return;
    createGo(i, "DDZ/OtherCard");
    co_await engine::seconds(ddz::kDealPause);
  }
}

void OtherPlayerCtrl::addTableCard() {
  for (int i = 0; i < 3; ++i) createGo(i, "DDZ/OtherCard");
}

void OtherPlayerCtrl::removeCard(int32_t cardCount) {
  // Stored before the early return, so the number shown is right even when there are no backs to
  // take away.
  card_count = cardCount;
  if (cardCount < 0 || static_cast<size_t>(cardCount) >= cardObjectList.size()) return;
  // With 17 backs and 15 cards left, 15 and 16 are destroyed and the list is cut to 15. The cast
  // above is made only after negative counts are ruled out.
  for (size_t i = static_cast<size_t>(cardCount); i < cardObjectList.size(); ++i)
    if (engine::GameObject* go = cardObjectList[i].get()) engine::GameObject::Destroy(go);
  cardObjectList.resize(static_cast<size_t>(cardCount));
}

void OtherPlayerCtrl::removeAll() {
  ++deal_;
  for (auto& ref : cardObjectList)
    if (engine::GameObject* go = ref.get()) engine::GameObject::Destroy(go);
  cardObjectList.clear();
  card_count = 0;
}

engine::GameObject* OtherPlayerCtrl::createGo(int index, const char* templateName) {
  engine::GameObject* parent = cardParent.get();
  if (!parent) return nullptr;
  engine::GameObject* go = ui::Prefabs::Instantiate(templateName, parent);
  if (!go) return nullptr;
  ui::RectTransform::Of(*go).setAnchoredPosition(px({static_cast<float>(index) * step_, 0}));
  cardObjectList.emplace_back(go);
  // While backs are being laid out the count follows the list, so the number climbs with them;
  // `removeCard` later sets it from the message.
  card_count = static_cast<int32_t>(cardObjectList.size());
  return go;
}

void OtherPlayerCtrl::Update() {
  ui::Text* text = numText.get();
  if (!text) return;
  // No backs means an empty text rather than "0", both before a deal and after the last card.
  if (cardObjectList.empty()) {
    if (!text->text().empty()) text->setText({});
    return;
  }
  // Written only when it changes: the count is read every frame.
  const std::string count = std::to_string(card_count);
  if (text->text() != count) text->setText(count);
}

// ---- the desk ----

void DeskCtrl::Awake() {
  Bind({CharacterEvent::UPDATE_SHOW_DESK, CharacterEvent::HIDE_DESK});
  engine::Transform& t = gameObject().transform();
  if (engine::Transform* p = t.Find("CardPoint")) cardParent = &p->gameObject();
  if (engine::Transform* p = t.Find("LeftCardPoint")) leftCardParent = &p->gameObject();
  if (engine::Transform* p = t.Find("RightCardPoint")) rightCardParent = &p->gameObject();
}

void DeskCtrl::Execute(int code, const std::any& message) {
  if (code == CharacterEvent::HIDE_DESK) {
    removeCard(0);
    return;
  }
  if (code != CharacterEvent::UPDATE_SHOW_DESK) return;
  const auto* play = as<DealCardDto>(message);
  if (!play) return;
  const int32_t mine = ddz::mySeat();
  // Picks the place for this play: the middle for the own seat, left for relative seat 1, right
  // for the remaining one. It has to be set before `updateShowDesk`, as `createGo` lays cards
  // under `dealCardParent`.
  if (play->seat_id == mine)
    dealCardParent = cardParent;
  else if (ddz::relativeSeat(play->seat_id, mine) == 1)
    dealCardParent = leftCardParent;
  else
    dealCardParent = rightCardParent;
  updateShowDesk(play->selectCards);
}

void DeskCtrl::updateShowDesk(const CardList& cards) {
  // One list holds the desk's cards whoever played them, so a new play also clears the previous
  // player's. A play without cards leaves the desk empty.
  removeCard(0);
  for (size_t i = 0; i < cards.size(); ++i) createGo(cards[i], static_cast<int>(i), "DDZ/MyCard");
}

// The number is ignored and all cards go, unlike `removeCard` of the hands.
void DeskCtrl::removeCard(int32_t) {
  for (auto& ref : cardCtrlList)
    if (CardCtrl* c = ref.get()) {
      // Hidden first, so the old cards are out of sight whenever `Destroy` takes effect.
      c->gameObject().SetActive(false);
      engine::GameObject::Destroy(&c->gameObject());
    }
  cardCtrlList.clear();
}

CardCtrl* DeskCtrl::createGo(const CardDto& card, int index, const char* templateName) {
  engine::GameObject* parent = dealCardParent.get();
  if (!parent) return nullptr;
  engine::GameObject* go = ui::Prefabs::Instantiate(templateName, parent);
  if (!go) return nullptr;
  go->setName(card.Name);
  ui::RectTransform::Of(*go).setAnchoredPosition(px({static_cast<float>(index) * ddz::kDeskStep, 0}));
  auto* ctrl = go->GetComponent<CardCtrl>();
  if (!ctrl) return nullptr;
  ctrl->setHitEnabled(false);
  // Passed as mine only to get the face drawn; otherwise `Init` would show the back.
  ctrl->Init(card, index, true);
  // Desk cards take no pointer, so they never join a selection.
  ctrl->isMine = false;
  cardCtrlList.emplace_back(ctrl);
  return ctrl;
}

}  // namespace lumivale
