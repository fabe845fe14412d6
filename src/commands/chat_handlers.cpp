// Chat and notices for the host: public chat (with its bubble over the speaker), private and
// family messages, system notices, loudspeakers, parcels, chat bans and the system announcements
// fetched from the web interface. Every call goes to the host in its fixed argument order; off
// Android HostMessage skips it.

#include "commands/avatar_lookup.h"
#include "core/bus/body_reader.h"
#include "commands/chat_markup.h"
#include "commands/command_effects.h"
#include "commands/socket_base_model.h"
#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "platform/json_body.h"

namespace lumivale {

namespace {

// Strict like the integer reads: 0, 1, "true" and null all fail, and so does a missing member.
bool asBool(const BodyReader& body, const std::string& key) {
  const Json& v = body.value(key);
  if (!v.is_boolean()) throw BodyError("\"" + key + "\" is not a bool");
  return v.get<bool>();
}

// A parcel's items as the host reads them: sp_id, name, amount, the optional fm_id, fma_id and
// is_diy, then id, each value as it came.
std::string parcelItems(const BodyArray& items) {
  // Made an array from the start, so that a parcel without items is written as [] and not as null.
  Json list = Json::array();
  for (const BodyValue& element : items) {
    BodyReader item(element);
    Json entry = Json::object();
    for (const char* key : {"sp_id", "name", "amount"}) entry[key] = item.value(key);
    // An absent optional member is left out of the entry altogether; one that came as null is
    // passed on as null.
    for (const char* key : {"fm_id", "fma_id", "is_diy"})
      if (item.has(key)) entry[key] = item.value(key);
    entry["id"] = item.value("id");
    list.push_back(std::move(entry));
  }
  // A text that can't be written becomes a BodyError, which the caller's catch for a single parcel
  // handles like a bad member.
  auto text = platform::writeCompactJson(list);
  if (!text) throw BodyError(text.error());
  return std::move(*text);
}

}  // namespace

void SocketBaseModel::sendSysMessage(const std::string& content) { HostMessage::receiveSysMsg(content); }

std::string SocketBaseModel::CutStr(const std::string& str, size_t len) { return ChatMarkup::CutStr(str, len); }

// Shares handlerMessage with OnReceivedg. The type is passed along because it labels the guard and
// is also handed to the host with the message.
void SocketBaseModel::OnReceiveda(const std::string& type, const std::any& param) { handlerMessage(type, param); }

void SocketBaseModel::OnReceivedg(const std::string& type, const std::any& param) { handlerMessage(type, param); }

void SocketBaseModel::handlerMessage(const std::string& iMessageType, const std::any& kParam) {
  guarded(iMessageType, [&] {
    const Message* body = dealJson(kParam);
    if (!body) return;
    // All members are read before anything is shown, so a body that fails a rule produces neither
    // a bubble nor a host message.
    BodyReader chat(*body);
    const int32_t receiverId = chat.asInt("receiver_id");
    const int32_t senderId = chat.asInt("sender_id");
    const std::string word = chat.asText("word");
    // Only the bubble gets the stripped and cut text; the host receives the word as it came.
    const std::string bubble = ChatMarkup::bubbleText(word);
    const std::string senderNickname = chat.asText("sender_nickname");
    const std::string receiverNickname = chat.asText("receiver_nickname");
    const int32_t level = chat.optInt("level", 0);
    const int32_t vipType = chat.optInt("vip_type", 0);

    const auto& effects = CommandEffects::slots();
    if (effects.saySomething) {
      const auto targets = AvatarLookup::speakerAvatars(senderId);
      // The colour is the speaker's own, kept on the walking avatar also while it rides.
      engine::GameObject* speaker =
          AvatarLookup::isSignedIn(senderId) ? AvatarLookup::own() : AvatarLookup::walking(senderId);
      // Colour 0 is used when no speaker object is found or the talkBoxColor slot is empty. An
      // empty std::function would throw if called, hence the test.
      const int32_t colour = speaker && effects.talkBoxColor ? effects.talkBoxColor(*speaker) : 0;
      // One speaker can have several avatars to draw over; all of them get the same text and
      // colour. An empty list draws nothing.
      for (engine::GameObject* avatar : targets) effects.saySomething(*avatar, bubble, colour);
    }
    // Stands outside the slot check, so the host gets the message even where no bubble can be
    // drawn.
    HostMessage::receivePubMsg(receiverId, senderId, word, senderNickname, receiverNickname, iMessageType, level,
                               vipType);
  });
}

void SocketBaseModel::OnReceivede(const std::string&, const std::any& param) {
  guarded("de", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t senderId = m.asInt("sender_id");
    // Receiver 1 stands in only when the member is absent; a present value that is not a 32-bit
    // integer still fails the whole message.
    const int32_t receiverId = m.optInt("receiver_id", 1);
    const std::string word = m.asText("word");
    const std::string senderNickname = m.asText("sender_nickname");
    const std::string date = m.asText("date");
    const int32_t msgType = m.asInt("msgType");
    HostMessage::receivePriMsg(senderId, receiverId, word, senderNickname, date, msgType);
  });
}

// Follows the same steps as OnReceivede, but also demands receiver_nickname, and its host call
// takes that name between the sender's name and the date.
void SocketBaseModel::OnReceivedv(const std::string&, const std::any& param) {
  guarded("dv", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t senderId = m.asInt("sender_id");
    const int32_t receiverId = m.optInt("receiver_id", 1);
    const std::string word = m.asText("word");
    const std::string senderNickname = m.asText("sender_nickname");
    const std::string receiverNickname = m.asText("receiver_nickname");
    const std::string date = m.asText("date");
    const int32_t msgType = m.asInt("msgType");
    HostMessage::receiveGangMsg(senderId, receiverId, word, senderNickname, receiverNickname, date, msgType);
  });
}

void SocketBaseModel::OnReceivedi(const std::string&, const std::any& param) {
  guarded("di", [&] {
    // The reader lives only within this expression, which is enough because asText returns its own
    // copy of the text.
    if (const Message* body = dealJson(param)) HostMessage::receiveSysMsg(BodyReader(*body).asText("content"));
  });
}

void SocketBaseModel::OnReceiveim(const std::string&, const std::any& param) {
  guarded("im", [&] {
    if (const Message* body = dealJson(param)) HostMessage::receiveSysMsg(BodyReader(*body).asText("content"));
  });
}

// Ends in the same host call as OnReceivedi and OnReceiveim, but takes its text from "word"
// instead of "content".
void SocketBaseModel::OnReceivedG(const std::string&, const std::any& param) {
  guarded("dG", [&] {
    if (const Message* body = dealJson(param)) HostMessage::receiveSysMsg(BodyReader(*body).asText("word"));
  });
}

void SocketBaseModel::OnReceivedr(const std::string&, const std::any& param) {
  guarded("dr", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t senderId = m.asInt("sender_id");
    const std::string content = m.asText("content");
    const int32_t senderSex = m.asInt("sender_sex");
    const int32_t level = m.asInt("level");
    const int32_t vipType = m.asInt("vip_type");
    const std::string senderNickname = m.asText("sender_nickname");
    const std::string face = m.asText("face");
    // The face is read as text and wrapped again as a JSON string, so a null face reaches the host
    // as "" and not as null.
    HostMessage::magicBugle(senderId, content, senderSex, senderNickname, Json(face), level, vipType);
  });
}

void SocketBaseModel::OnReceivedm(const std::string&, const std::any& param) {
  guarded("dm", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t senderId = m.asInt("sender_id");
    const std::string content = m.asText("content");
    const std::string senderNickname = m.asText("sender_nickname");
    const std::string face = m.asText("face");
    HostMessage::superBugle(senderId, content, senderNickname, Json(face));
  });
}

void SocketBaseModel::OnReceivejb(const std::string&, const std::any& param) {
  guarded("jb", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    // A message without parcels ends quietly here, before same_scene is demanded; with parcels, a
    // missing same_scene fails the whole message.
    if (!m.has("packages")) return;
    const BodyArray packages = m.array("packages");
    const bool sameScene = asBool(m, "same_scene");
    size_t index = 0;
    for (const BodyValue& element : packages) {
      // One bad parcel is left out; the others still reach the host.
      try {
        BodyReader p(element);
        const int32_t id = p.asInt("id");
        const int32_t from = p.asInt("from");
        const std::string fromNickname = p.asText("from_nickname");
        const int32_t gold = p.asInt("gold");
        const std::string message = p.asText("message");
        const int32_t money = p.asInt("money");
        // Built before the host call, so a bad item drops its whole parcel and the host never sees
        // one with part of its items.
        const std::string items = parcelItems(p.array("items"));
        HostMessage::receiveDHL(sameScene, id, from, fromNickname, message, gold, money, items);
      } catch (const std::exception& e) {
        Log4U::LogError("jb: parcel " + std::to_string(index) + " skipped: " + e.what());
      }
      // Counted outside the try, so skipped parcels count too and the logged index stays the
      // zero-based position in the received list.
      ++index;
    }
  });
}

void SocketBaseModel::OnReceivepA(const std::string&, const std::any& param) {
  guarded("pA", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const std::string nickname = m.asText("nickname");
    const int32_t banType = m.asInt("ban_type");
    // For type 8 the time is 0 and ban_time is not even looked at; every other type must carry it.
    const int32_t banTime = banType == 8 ? 0 : m.asInt("ban_time");
    int32_t adminId = 0, adminLevel = 0;
    std::string adminNickname;
    // Only types 2 and 4 must name an admin. For the others the host gets 0, 0 and an empty name,
    // whatever the body holds.
    if (banType == 4 || banType == 2) {
      adminId = m.asInt("admin_id");
      adminLevel = m.asInt("admin_level");
      adminNickname = m.asText("admin_nickname");
    }
    // Bans of other users are not ours to show.
    if (!AvatarLookup::isSignedIn(userId)) return;
    HostMessage::userForbidSpeak(adminId, adminLevel, adminNickname, userId, nickname, banTime, banType);
  });
}

void SocketBaseModel::OnReceivedh(const std::string&, const std::any& param) {
  guarded("dh", [&] {
    // The body serves only as a trigger: it must be there, but none of its members are read. The
    // texts come from the web request below.
    if (!dealJson(param)) return;
    Json reply;
    try {
      // Only HttpHelper::Failure is caught here and ends in a warning; any other exception passes
      // on to the guard.
      reply = HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse(
          "/invoke/message/system_announcement", {{"Token", BaseData::uuid}}, 5));
    } catch (const HttpHelper::Failure& e) {
      Log4U::LogWarning(std::string("dh: no announcements: ") + e.what());
      return;
    }
    // An "error" reply has no list and shows nothing.
    if (!reply.is_object()) return;
    // A missing or null list means nothing to show and ends quietly, while a list of another kind
    // is a failure.
    auto list = reply.find("announcement_list");
    if (list == reply.end() || list->is_null()) return;
    if (!list->is_array()) throw BodyError("\"announcement_list\" is not an array");
    // Unlike the parcels, these have no catch of their own: a bad third announcement stops the
    // loop, with the first two already sent.
    for (const Json& element : *list) {
      BodyReader announcement(element);
      const std::string content = announcement.asText("content");
      const std::string createdAt = announcement.asText("created_at");
      // Announcements use the private message call with fixed values: sender and receiver 1, no
      // nickname and message type 4. The creation time takes the place of the date.
      HostMessage::receivePriMsg(1, 1, content, "", createdAt, 4);
    }
  });
}

}  // namespace lumivale
