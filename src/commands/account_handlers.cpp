// Account, microphone and friends: the signed-in user's level, money, VIP, loudspeakers, bubble
// colour and rewards, the scene's microphone queue, friends coming and going, the experience and
// level-up effects over avatars, and the report of a finished guide task.

#include <algorithm>

#include "commands/avatar_lookup.h"
#include "core/bus/body_reader.h"
#include "commands/chat_markup.h"
#include "commands/command_effects.h"
#include "commands/socket_base_model.h"
#include "core/dialogs/result_tips.h"
#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/state/task_constant.h"
#include "core/web/http_helper.h"

namespace lumivale {

namespace {

// Runs a handler's work with its own log text for a failure: the text, then the failure's message
// when `withMessage`.
template <class Fn>
void guardedAs(const std::string& text, bool withMessage, Fn&& work) {
  // Both catch clauses end the failure here, so an exception thrown by the work doesn't travel on
  // to whoever called the handler. Whatever the work did before it threw stays done; nothing is
  // rolled back.
  try {
    work();
  } catch (const std::exception& e) {
    // The text and the message are joined without a separator, so the caller's text has to bring
    // its own: "bp=" with the message "x" is logged as "bp=x".
    Log4U::LogError(withMessage ? text + e.what() : text);
  } catch (...) {
    // Something thrown that is not a std::exception has no message to read, so the text is logged
    // alone even when `withMessage` is true.
    Log4U::LogError(text);
  }
}

// Shared by the "eh" and "el" handlers, which differ only in the ending. `what` follows the
// marked-up name directly, so it carries its own punctuation.
std::string friendNotice(int32_t userId, const std::string& nickname, const char* what) {
  return "好友" + ChatMarkup::userName(userId, nickname) + what;
}

}  // namespace

// A null result from dealJson ends the handler quietly, here as in the other handlers: nothing is
// logged by this code and the host hears nothing.
void SocketBaseModel::OnReceiveia(const std::string&, const std::any& param) {
  guarded("ia", [&] {
    if (const Message* body = dealJson(param)) HostMessage::levelUp(BodyReader(*body).asInt("level"));
  });
}

// Both balances are read before either is stored. If a read throws, the user's record keeps its
// old pair and the host is not told of half an update.
void SocketBaseModel::OnReceiveit(const std::string&, const std::any& param) {
  guarded("it", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t money = m.asInt("money");
    const int32_t gold = m.asInt("gold");
    // There may be no signed-in user record yet. Only the storing is skipped then; the host still
    // gets the new amounts.
    if (User::instance) {
      User::instance->money = money;
      User::instance->gold = gold;
    }
    // Gold comes first here although money is read first. Both are int32_t, so a swap would
    // compile without a warning.
    HostMessage::updateMoney(gold, money);
  });
}

// The order matters: the new type is stored in the user's record first, then the avatar and the
// worn-clothes grid are refreshed, so code that reads the record during those calls already sees
// the new type. The host is told last.
void SocketBaseModel::OnReceiveih(const std::string&, const std::any& param) {
  guarded("ih", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const std::string expire = m.asText("expire");
    const int32_t type = m.asInt("type");
    if (User::instance) User::instance->vip_type = type;
    const auto& effects = CommandEffects::slots();
    // An effect slot may be unset, and calling an empty one would fail, so each is tested before
    // use. Without a living own avatar only this step is skipped.
    if (engine::GameObject* avatar = AvatarLookup::own(); avatar && effects.setVipType) effects.setVipType(*avatar, type);
    // The worn-clothes grid has as many usable slots as the VIP type allows.
    if (effects.refreshWornGrid) effects.refreshWornGrid();
    HostMessage::updateVipInfo(type, Json(expire));
  });
}

// The loudspeaker count goes to the host only; no state is kept on this side. `sp_id` is handled
// as text, not as a number.
void SocketBaseModel::OnReceivein(const std::string&, const std::any& param) {
  guarded("in", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const std::string spId = m.asText("sp_id");
    const int32_t amount = m.asInt("amount");
    HostMessage::updateHornInfo(spId, amount);
  });
}

// Works for the signed-in user and for others alike, and tells the host the colour even when the
// player has no avatar in the scene.
void SocketBaseModel::OnReceiveiw(const std::string&, const std::any& param) {
  guarded("iw", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t colour = m.asInt("talk_box_color");
    const int32_t userId = m.asInt("user_id");
    // The own avatar is not registered by id, so the registry lookup can't find it and it is
    // fetched by its tag instead. For another player walking() also returns a hidden avatar, so a
    // rider's walking avatar takes the new colour while it is out of sight.
    engine::GameObject* avatar = AvatarLookup::isSignedIn(userId) ? AvatarLookup::own() : AvatarLookup::walking(userId);
    const auto& effects = CommandEffects::slots();
    if (avatar && effects.setTalkBoxColor) effects.setTalkBoxColor(*avatar, colour);
    HostMessage::updateTalkBoxColor(userId, colour);
  });
}

// The amounts are only handed to the host for display. Unlike OnReceiveit, this leaves the money
// and gold in the user's record untouched.
void SocketBaseModel::OnReceiveAw(const std::string&, const std::any& param) {
  guarded("aw", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t gold = m.asInt("gold");
    const int32_t money = m.asInt("money");
    const int32_t exp = m.asInt("exp");
    const std::string items = m.asText("items");
    HostMessage::showAwards(gold, money, exp, Json(items));
  });
}

void SocketBaseModel::OnReceiveij(const std::string&, const std::any& param) {
  guarded("ij", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const int32_t exp = m.asInt("exp");
    const auto& effects = CommandEffects::slots();
    // effectAvatar is called without `mustBeVisible`, so for a rider whose walking avatar is
    // hidden the effect may go to a mount that is itself inactive.
    if (engine::GameObject* avatar = AvatarLookup::effectAvatar(userId); avatar && effects.updateExp)
      effects.updateExp(*avatar, exp);
  });
}

void SocketBaseModel::OnReceivelu(const std::string&, const std::any& param) {
  guarded("lu", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    // The value is dropped because updateLevel takes the avatar alone. The read still runs, so an
    // exception from it would end the handler before the effect shows.
    m.asInt("level");
    const auto& effects = CommandEffects::slots();
    if (engine::GameObject* avatar = AvatarLookup::effectAvatar(userId); avatar && effects.updateLevel)
      effects.updateLevel(*avatar);
  });
}

// Any player's change at the microphone goes to the host; only the signed-in user's own change
// also leads to a status being sent.
void SocketBaseModel::OnReceivebw(const std::string&, const std::any& param) {
  guarded("bw", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const int32_t status = m.asInt("status");
    const std::string nickname = m.asText("nickname");
    // The key is "micOrder" here and in "ga", but "mic_order" in "bp". The spellings belong to the
    // messages and can't be unified on this side alone.
    const int32_t micOrder = m.asInt("micOrder");
    const int32_t outByAdmin = m.asInt("out_by_admin");
    const int32_t micTime = m.asInt("mic_time");
    const int32_t point = m.asInt("point");
    const int32_t level = m.asInt("level");
    const int32_t vipType = m.asInt("vip_type");
    // The order differs from the reading order: `micOrder` goes before `status`. Seven int32_t
    // arguments follow the nickname, so the compiler won't notice a mix-up.
    HostMessage::oprMic(userId, nickname, micOrder, status, outByAdmin, micTime, point, level, vipType);
    // The own avatar's status follows the microphone at once: 6 holds it, anything else frees it.
    if (AvatarLookup::isSignedIn(userId)) beginSendBf(status == 6 ? 6 : 0);
    Log4U::LogInfo("call android method oprMic end for bw");
  });
}

// Uses guardedAs to log a failure as "bp=" followed by the exception's message.
void SocketBaseModel::OnReceivebp(const std::string&, const std::any& param) {
  guardedAs("bp=", true, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t sceneId = m.asInt("scene_id");
    const int32_t micOrder = m.asInt("mic_order");
    const int32_t isOpen = m.asInt("is_open");
    HostMessage::setMicStatus(sceneId, micOrder, isOpen);
  });
}

void SocketBaseModel::OnReceivega(const std::string&, const std::any& param) {
  guarded("ga", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const std::string nickname = m.asText("nickname");
    const int32_t point = m.asInt("point");
    const int32_t micOrder = m.asInt("micOrder");
    const int32_t level = m.asInt("level");
    const int32_t vipType = m.asInt("vip_type");
    // `point` goes before `micOrder`, the reverse of oprMic, where `micOrder` comes first and
    // `point` near the end.
    HostMessage::addToMiclist(userId, nickname, point, micOrder, level, vipType);
  });
}

void SocketBaseModel::OnReceivegn(const std::string&, const std::any& param) {
  guarded("gn", [&] {
    if (const Message* body = dealJson(param)) HostMessage::startToUseMic(BodyReader(*body).asInt("user_id"));
  });
}

// Everything about the gift is passed on to the host. The gold and money read here are not written
// to the user's record, even when the giver or receiver is the signed-in user.
void SocketBaseModel::OnReceivetu(const std::string&, const std::any& param) {
  guardedAs("tu:网络连接超时！", true, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const std::string nickname = m.asText("nickname");
    const int32_t playerId = m.asInt("player_id");
    const std::string playerNickname = m.asText("player_nickname");
    const std::string spId = m.asText("sp_id");
    const std::string spName = m.asText("sp_name");
    const int32_t gold = m.asInt("gold");
    const int32_t money = m.asInt("money");
    const int32_t amount = m.asInt("amount");
    const int32_t point = m.asInt("point");
    HostMessage::sendGiftToMicUser(userId, nickname, playerId, playerNickname, spId, spName, gold, money, amount,
                                   point);
  });
}

void SocketBaseModel::OnReceiveeh(const std::string&, const std::any& param) {
  guarded("eh", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const std::string nickname = m.asText("nickname");
    // The host gets the finished sentence and also the bare id, so it needn't take the id out of
    // the markup.
    HostMessage::onReceiveEh(friendNotice(userId, nickname, "上线了!"), userId);
  });
}

void SocketBaseModel::OnReceiveel(const std::string&, const std::any& param) {
  guarded("el", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const std::string nickname = m.asText("nickname");
    HostMessage::onReceiveEl(friendNotice(userId, nickname, "下线了!"), userId);
  });
}

void SocketBaseModel::OnReceiveej(const std::string&, const std::any& param) {
  guarded("ej", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const int32_t sex = m.asInt("sex");
    const std::string nickname = m.asText("nickname");
    HostMessage::requestFollow(userId, sex, nickname);
  });
}

// There is no guard here, unlike in the handlers above: an exception from TaskConstant reaches the
// caller.
void SocketBaseModel::finishTask(int32_t taskId) { TaskConstant::finishTask(taskId); }

}  // namespace lumivale
