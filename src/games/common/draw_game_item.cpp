/*
 * Fills waiting room seats and result rows from a GameData record and handles their buttons.
 * SetItemData stores the player's id first and then starts a picture load as a coroutine; the load
 * gets a check that compares the id it was started for with the one now stored, so a seat or row
 * can be refilled while a load is running. The seat also has an empty state, set by SetNull, which
 * the check takes into account.
 */
#include "games/common/draw_game_item.h"

#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "core/net/send_message_simple.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "games/common/user_picture.h"

namespace lumivale::InventorySystem {

namespace {

void setActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* o = go.get(); o && o->activeSelf() != on) o->SetActive(on);
}

void setText(const engine::Ref<ui::Text>& text, const std::string& value) {
  if (ui::Text* t = text.get()) t->setText(value);
}

}  // namespace

void setSexIcon(ui::Image* icon, int32_t sex, const std::shared_ptr<ui::Sprite>& boy, const std::shared_ptr<ui::Sprite>& girl) {
  if (!icon) return;
  if (sex == 0) icon->sprite = girl;
  else if (sex == 1) icon->sprite = boy;
}

void DrawGameItem::SetNull() {
  setActive(sitItem, false);
  setActive(nonItem, true);
  // Clearing the record sets userId to 0, so seated() turns false and a picture still loading for
  // the former player is refused.
  itemData = GameData{};
}

// Needs both the visible seat object and a nonzero user id; a record with id 0 does not count as a
// player even while sitItem is active.
bool DrawGameItem::seated() const {
  const engine::GameObject* sit = sitItem.get();
  return sit && sit->activeSelf() && itemData.userId != 0;
}

void DrawGameItem::SetItemData(const GameData& data) {
  // Saved before the record is overwritten. If "Ann" is shown and the new data has an empty
  // nickname, the label is left alone and "Ann" goes back into itemData, where showUserInfo reads
  // it.
  const std::string shownName = itemData.nickname;
  itemData = data;
  setActive(sitItem, true);
  setActive(nonItem, false);
  // Must come after itemData is stored and sitItem is activated, because the picture check reads
  // both through seated().
  setUserAvtar(data.userId);
  setSexIcon(sexImg.get(), data.sex, boySprite, girlSprite);
  const bool ready = data.is_ready == 1;
  setActive(readyObj, ready);
  if (ready) setText(readyText, "已准备");
  setText(scoreText, std::to_string(data.score));
  // A seat change that carries no nickname keeps the one shown.
  if (!data.nickname.empty()) setText(nicknameText, data.nickname);
  else itemData.nickname = shownName;
}

void DrawGameItem::setUserAvtar(int32_t userId) {
  engine::Ref<DrawGameItem> self = this;
  StartCoroutine(games::loadUserPicture(userId, headImg, [self, userId] {
    // The id is captured per load: if the seat passes from user 7 to user 9, the load for 7 finds
    // 9 stored and is refused.
    const DrawGameItem* seat = self.get();
    return seat && seat->seated() && seat->itemData.userId == userId;
  }));
}

void DrawGameItem::showUserInfo() { HostMessage::showDialogUserInfo(itemData.userId, itemData.nickname); }

void DrawGameScoreItem::SetItemData(const GameData& data) {
  // Stored before the picture load starts, since the check in setUserAvtar compares against it;
  // the flower and follow buttons send it too.
  user_id = data.userId;
  setUserAvtar(data.userId);
  setSexIcon(sexImg.get(), data.sex, boySprite, girlSprite);
  setText(scoreText, std::to_string(data.score));
  // Unlike a seat, a row writes the nickname even when it is empty.
  setText(nicknameText, data.nickname);
}

void DrawGameScoreItem::setUserAvtar(int32_t userId) {
  engine::Ref<DrawGameScoreItem> self = this;
  StartCoroutine(games::loadUserPicture(userId, headImg, [self, userId] {
    const DrawGameScoreItem* row = self.get();
    return row && row->user_id == userId;
  }));
}

void DrawGameScoreItem::price_btn() {
  // The text as the server has always been sent it: no space after the first colon, one after the
  // second.
  SendMessageSimple::getInstance()->sendMessage("tg", "{\"player_id\":" + std::to_string(user_id) + ",\"flower\": 1}");
}

void DrawGameScoreItem::addFriend_btn() {
  std::optional<Json> reply;
  try {
    reply = HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse(
        "/invoke/friend/add_friend", {{"Token", BaseData::uuid}, {"user_id", user_id}, {"add_type", 1}}, 5));
  } catch (const std::exception& e) {
    // A request that throws ends here with a log line and no message to the player.
    Log4U::LogWarning("add_friend ", user_id, ": ", e.what());
    return;
  }
  // An "error" reply has been toasted by the reader; any other reply is the server's yes.
  if (!reply) return;
  // The nickname is optional in the reply; when it is absent or not a string, the message is shown
  // without a name.
  const auto name = reply->find("nickname");
  if (name != reply->end() && name->is_string())
    HostMessage::showError("关注" + name->get<std::string>() + "成功");
  else
    HostMessage::showError("关注成功");
}

}  // namespace lumivale::InventorySystem
