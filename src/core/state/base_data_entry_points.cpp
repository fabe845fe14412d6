// The entry points the host calls on the object that carries the registered BaseData, each with
// one text. A call whose argument cannot be read does nothing but log why.

#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "core/state/base_data.h"
#include "core/state/base_data_args.h"
#include "core/state/base_data_features.h"
#include "core/host/host_entry.h"
#include "core/host/keyboard_router.h"
#include "core/net/network_manager.h"
#include "core/net/send_message_simple.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"

namespace lumivale {
namespace {

// Short names for the helpers that nearly every entry point below uses.
constexpr auto dropped = &BaseDataArgs::dropped;
constexpr auto objectArg = &BaseDataArgs::objectArg;
constexpr auto idArg = &BaseDataArgs::idArg;

// Hands a value to a feature's slot; an empty slot or a closed target drops it.
template <class Slot, class... Args>
void handOver(std::string_view entry, const Slot& slot, const Args&... args) {
  // A slot is empty when no feature has filled it; calling an empty std::function would throw, so
  // the test comes first for slots of that kind.
  if (!slot) {
    dropped(entry, "the feature is not part of this build");
    return;
  }
  // Slots come in two kinds. One that returns bool reports whether its target took the value, and
  // false is only an ordinary log line; a slot with another return type is called and its result
  // ignored.
  if constexpr (std::is_same_v<decltype(slot(args...)), bool>) {
    if (!slot(args...)) engine::Debug::Log(std::string(entry) + ": the panel is not open, nothing handed over");
  } else {
    slot(args...);
  }
}

// One member of a body built from the host's argument: its key on the wire, its key in the argument,
// and whether it is a number (else a text, sent exactly as the host gave it). Hosts give ids and
// counts as JSON integers or as decimal texts; either goes out as a number.
struct BodyMember {
  const char* out;
  const char* in;
  bool number;
};

// Builds a body from the listed members only, so extra members in the host's argument never reach
// the wire. The first unreadable member ends the whole call, so no partial body is returned. For
// sendGift, {"player_id":"12","sp_id":"a","amount":3} becomes player_id 12, sp_id "a" and amount
// 3.
std::optional<Json> bodyOf(std::string_view entry, const std::string& text, std::initializer_list<BodyMember> members) {
  auto arg = objectArg(entry, text);
  if (!arg) return std::nullopt;
  Json body = Json::object();
  for (const BodyMember& m : members) {
    // Starts as JSON null and stays null when the member is missing or of the wrong kind, which is
    // what the test below looks for. An empty text is not null and goes through.
    Json value;
    if (m.number) {
      if (auto v = BaseDataArgs::idMember(*arg, m.in)) value = *v;
    } else if (auto v = BaseDataArgs::textMember(*arg, m.in)) {
      value = std::move(*v);
    }
    if (value.is_null()) {
      dropped(entry, std::string("\"") + m.in +
                         (m.number ? "\" must be an integer or a decimal text" : "\" must be a text"));
      return std::nullopt;
    }
    body[m.out] = std::move(value);
  }
  return body;
}

void sendBody(std::string_view entry, const char* cmd, const std::string& text, std::initializer_list<BodyMember> members) {
  // bodyOf has already logged the reason when it gives nothing, so nothing is added here.
  if (auto body = bodyOf(entry, text, members)) BaseData::sendPacket(cmd, std::move(*body));
}

// A body the host gives whole, sent as it is.
void sendText(std::string_view entry, const char* cmd, const std::string& text) {
  // The text goes on without a check of its members. The sender throws std::invalid_argument for a
  // body it refuses, and catching it here keeps the exception from reaching the host call.
  try {
    SendMessageSimple::getInstance()->sendMessage(cmd, text);
  } catch (const std::invalid_argument&) {
    dropped(entry, "not a JSON object under the socket number rules");
  }
}

// A body of one member whose value the host gives as JSON.
void sendValue(std::string_view entry, const char* cmd, const char* key, const std::string& text) {
  std::string error;
  auto value = BaseDataArgs::parseValue(text, error);
  // A bare word is not JSON: smile is dropped, while "smile" in quotes is sent as a text and 5 as
  // a number.
  if (!value) return dropped(entry, error);
  Json body = Json::object();
  body[key] = std::move(*value);
  BaseData::sendPacket(cmd, std::move(body));
}

// Names for the last field of BodyMember, so the tables below read without bare true and false.
constexpr bool kNumber = true;
constexpr bool kText = false;

}  // namespace

void BaseData::sendFace(const std::string& value) { sendValue("sendFace", "cf", "expName", value); }

void BaseData::sendPutMic(const std::string& value) { sendValue("sendPutMic", "ga", "micOrder", value); }

// Here sp_id must arrive as a JSON string; a number in its place drops the call, while player_id
// and amount may come either way.
void BaseData::sendGift(const std::string& jsonStr) {
  sendBody("sendGift", "tu", jsonStr,
           {{"player_id", "player_id", kNumber}, {"sp_id", "sp_id", kText}, {"amount", "amount", kNumber}});
}

// The host's sender_nickname goes out as senderNick; the other members keep their key.
void BaseData::sendPriMsg(const std::string& jsonStr) {
  sendBody("sendPriMsg", "de", jsonStr,
           {{"senderNick", "sender_nickname", kText},
            {"date", "date", kText},
            {"receiver_id", "receiver_id", kNumber},
            {"msgType", "msgType", kNumber},
            {"word", "word", kText}});
}

namespace {
// One table for the two chat commands below, so a member added here changes both bodies. It sits
// at namespace scope because a constexpr initializer_list needs a backing array with static
// storage.
constexpr std::initializer_list<BodyMember> kPublicChat = {{"receiver_id", "receiver_id", kNumber},
                                                           {"msgType", "msgType", kNumber},
                                                           {"sender_nickname", "sender_nickname", kText},
                                                           {"receiver_nickname", "receiver_nickname", kText},
                                                           {"word", "word", kText}};
}  // namespace

void BaseData::sendPubMsg(const std::string& jsonStr) { sendBody("sendPubMsg", "da", jsonStr, kPublicChat); }

void BaseData::sendLandMsg(const std::string& jsonStr) { sendBody("sendLandMsg", "dg", jsonStr, kPublicChat); }

// Has its own table because this body also carries the date, which kPublicChat lacks.
void BaseData::sendGangMsg(const std::string& jsonStr) {
  sendBody("sendGangMsg", "dv", jsonStr,
           {{"receiver_id", "receiver_id", kNumber},
            {"msgType", "msgType", kNumber},
            {"sender_nickname", "sender_nickname", kText},
            {"date", "date", kText},
            {"receiver_nickname", "receiver_nickname", kText},
            {"word", "word", kText}});
}

void BaseData::sendDHL(const std::string& jsonStr) { sendText("sendDHL", "ja", jsonStr); }

void BaseData::receiveDHL(const std::string& jsonStr) { sendText("receiveDHL", "jc", jsonStr); }

void BaseData::banUser(const std::string& jsonStr) { sendText("banUser", "pa", jsonStr); }

void BaseData::inviteUser(const std::string& userId) {
  auto id = idArg("inviteUser", userId);
  if (!id) return;
  // Half a step to the side of the own avatar; without one the host gets the origin.
  glm::vec3 at(0.0f);
  // The offset applies only when an avatar is found. An avatar at (10, 0, 3) sends "9.5", "0" and
  // "3"; without one all three are "0".
  if (auto* avatar = engine::GameObject::FindWithTag("Player")) at = avatar->transform().position() - glm::vec3(0.5f, 0, 0);
  Json body = Json::object();
  body["user_id"] = *id;
  // Coordinates travel as decimal texts, unlike user_id, which is a number.
  body["pos_x"] = BaseDataArgs::floatText(at.x);
  body["pos_y"] = BaseDataArgs::floatText(at.y);
  body["pos_z"] = BaseDataArgs::floatText(at.z);
  sendPacket("by", std::move(body));
}

void BaseData::jumpSence(const std::string& sceneId) {
  auto id = idArg("jumpSence", sceneId);
  if (!id) return;
  // Stored before sendEnterStatus, which takes no argument. An unreadable id has returned by now,
  // so the shared scene id keeps its old value.
  sceneid = *id;
  sendEnterStatus();
}

// Only sends the request; nothing is returned to the host from here.
void BaseData::getPosition(const std::string& userId) {
  auto id = idArg("getPosition", userId);
  if (!id) return;
  Json body = Json::object();
  body["user_id"] = *id;
  sendPacket("bi", std::move(body));
}

void BaseData::clearInfo(const std::string&) {
  // The slot is optional here: when it is empty the step is skipped without a log line, and the
  // connection is still restarted.
  if (auto& reset = BaseDataFeatures::slots().resetOwnAvatar) reset();
  // Dropping the connection and starting over logs in again.
  if (auto* transport = NetworkManager::GetInstance()) {
    // Release must come before Init, so the old connection is gone when the new one starts.
    transport->Release();
    transport->Init();
  }
}

void BaseData::OnCustomInputAction(const std::string& jsonStr) {
  auto j = objectArg("OnCustomInputAction", jsonStr);
  if (!j) return;
  auto panel = BaseDataArgs::textMember(*j, "gameObject");
  auto key = BaseDataArgs::textMember(*j, "inputField");
  auto text = BaseDataArgs::textMember(*j, "textInfo");
  // All three must be JSON strings, though an empty one is accepted, so an answer can clear a
  // field.
  if (!panel || !key || !text)
    return dropped("OnCustomInputAction", "\"gameObject\", \"inputField\" and \"textInfo\" must be texts");
  // A panel closed since it asked gets nothing.
  if (ui::InputField* field = getBehaviorType(*panel, *key, *text)) field->setText(*text);
  engine::Debug::Log("OnCustomInputAction: " + *text);
}

ui::InputField* BaseData::getBehaviorType(const std::string& gameObject, const std::string& inputField,
                                          const std::string& text) {
  return KeyboardRouter::Route(gameObject, inputField, text);
}

void BaseData::LoadSceneFromAndroid(const std::string& sceneName) {
  // The task runs on the object target() gives, which need not be the one the call arrived on;
  // with no target the call does nothing.
  if (BaseData* self = target()) self->StartCoroutine(self->loadHeldScene(sceneName));
}

// The name is taken by value so that the coroutine frame owns a copy; a reference to the host's
// string could dangle after the first wait.
engine::Task BaseData::loadHeldScene(std::string sceneName) {
  auto held = engine::Engine::current()->loadSceneAsync(sceneName);
  // The waits capture a plain pointer (the frame keeps the operation alive): g++ 12 destroys a
  // lambda temporary of a co_await twice, which a captured shared handle does not survive.
  engine::AsyncOperation* op = held.get();
  // Set before the first wait, so the scene cannot become active while it is still loading.
  op->allowSceneActivation = false;
  // A progress of 0.9 counts as ready while activation is held back. Failure is part of the
  // condition as well, since a failed load may never reach 0.9.
  co_await engine::until([op] { return op->failed() || op->progress() >= 0.9f; });
  if (op->failed()) {
    engine::Debug::LogError("LoadSceneFromAndroid: scene \"" + sceneName + "\" cannot be loaded: " + op->error());
    co_return;
  }
  // Held for ever, this load would keep every later scene load queued behind it.
  op->allowSceneActivation = true;
  // Waiting to the end keeps the frame, and with it the handle in held, alive until the load is
  // done.
  co_await engine::until([op] { return op->isDone(); });
}

void BaseData::viewUserInfo(const std::string& userId) {
  if (auto id = idArg("viewUserInfo", userId)) handOver("viewUserInfo", BaseDataFeatures::slots().viewUserInfo, *id);
}

void BaseData::toOtherPosition(const std::string& jsonStr) {
  auto j = objectArg("toOtherPosition", jsonStr);
  if (!j) return;
  // Read with intMember, so both ids must be JSON integers here; a decimal text such as "12" is
  // refused.
  auto user = BaseDataArgs::intMember(*j, "user_id");
  auto toUser = BaseDataArgs::intMember(*j, "to_user_id");
  if (!user || !toUser) return dropped("toOtherPosition", "\"user_id\" and \"to_user_id\" must be integers");
  handOver("toOtherPosition", BaseDataFeatures::slots().walkToPlayer, *user, *toUser);
}

void BaseData::ShowMagicHorn(const std::string& jsonStr) {
  BaseData* self = target();
  // The object is parsed only as a check; the queue receives the original text.
  if (!self || !objectArg("ShowMagicHorn", jsonStr)) return;
  // Queued before the slot is called, so the message is already there when the display starts.
  // While isScrolling is true the message is only queued, and with an empty slot it also stays in
  // the queue.
  self->m_MsgQueue.push_back(jsonStr);
  if (!self->isScrolling && BaseDataFeatures::slots().showMagicHorn) BaseDataFeatures::slots().showMagicHorn();
}

void BaseData::sendFlowerFromAndroid(const std::string& jsonStr) {
  auto j = objectArg("sendFlowerFromAndroid", jsonStr);
  if (!j) return;
  // Unlike toOtherPosition, this takes the id as an integer or as decimal text.
  auto id = BaseDataArgs::idMember(*j, "user_id");
  auto nickname = BaseDataArgs::textMember(*j, "nickname");
  if (!id || !nickname)
    return dropped("sendFlowerFromAndroid", "\"user_id\" (an integer or decimal text) and \"nickname\" are required");
  handOver("sendFlowerFromAndroid", BaseDataFeatures::slots().sendFlower, *id, *nickname);
}

void BaseData::finish(const std::string&) { engine::Application::Quit(); }

void BaseData::doubleAction(const std::string& userId) {
  BaseData* self = target();
  // Read before the test on self, so a bad id is logged even when there is no target.
  auto id = idArg("doubleAction", userId);
  if (!self || !id) return;
  // Tested before the task starts, because doubleActionTask waits for the slot to be filled and
  // would otherwise wait on a feature that is absent.
  if (!BaseDataFeatures::slots().doubleAction) return dropped("doubleAction", "the feature is not part of this build");
  self->StartCoroutine(self->doubleActionTask(*id));
}

engine::Task BaseData::doubleActionTask(int32_t userId) {
  // The slot may be filled while its panel does not exist yet, so the task waits for both. The
  // slot is tested first because exists() is called through it, and it is read again at each
  // check.
  co_await engine::until([] { return BaseDataFeatures::slots().doubleAction && BaseDataFeatures::slots().doubleAction->exists(); });
  BaseDataFeatures::slots().doubleAction->open(userId);
}

void BaseData::takePhoto(const std::string& path) { handOver("takePhoto", BaseDataFeatures::slots().takePhoto, path); }

void BaseData::takeClothPhoto(const std::string& name) {
  handOver("takeClothPhoto", BaseDataFeatures::slots().takeClothPhoto, name);
}

void BaseData::takeClothReportPhoto(const std::string& name) {
  handOver("takeClothReportPhoto", BaseDataFeatures::slots().takeClothReportPhoto, name);
}

void BaseData::guide(const std::string& taskId) {
  BaseData* self = target();
  auto id = idArg("guide", taskId);
  if (!self || !id) return;
  // A task number without an entry is an ordinary log line here, not an error as in openShop.
  if (!BaseDataFeatures::slots().guides.contains(*id)) {
    engine::Debug::Log("guide: no guided task " + std::to_string(*id));
    return;
  }
  self->StartCoroutine(self->guideTask(*id));
}

engine::Task BaseData::guideTask(int32_t taskId) {
  // Looks the entry up afresh at each use instead of keeping a pointer across frames, because the
  // table can change while the task waits. A null result means the entry is gone.
  const auto step = [taskId]() -> const BaseDataFeatures::Opener* {
    auto& guides = BaseDataFeatures::slots().guides;
    auto it = guides.find(taskId);
    return it == guides.end() ? nullptr : &it->second;
  };
  // The wait also ends when the entry disappears, so the task does not wait for a panel that can
  // no longer come.
  co_await engine::until([&] { return !step() || step()->exists(); });
  const auto* opener = step();
  if (!opener) co_return;
  // The host repeats guide calls; a second one for a shop already open must not open another.
  if (opener->isOpen && opener->isOpen()) co_return;
  opener->open();
}

// Shares guideTask with guide, so a shop opened from here also waits for its panel and is not
// opened twice when its opener can tell that it is open. The entry name serves only the log line.
void BaseData::openShop(const char* entry, int32_t taskId) {
  BaseData* self = target();
  if (!self) return;
  if (!BaseDataFeatures::slots().guides.contains(taskId)) return dropped(entry, "the feature is not part of this build");
  self->StartCoroutine(self->guideTask(taskId));
}

void BaseData::openPropShop(const std::string&) { openShop("openPropShop", 1016); }
void BaseData::openClothShop(const std::string&) { openShop("openClothShop", 1003); }
void BaseData::openFurnitureShop(const std::string&) { openShop("openFurnitureShop", 1001); }

void BaseData::showGangInfo(const std::string& gangId) {
  if (auto id = idArg("showGangInfo", gangId)) handOver("showGangInfo", BaseDataFeatures::slots().showGangInfo, *id);
}

// Appends to what taskList already holds and keeps duplicates. "1003, 1016" adds 1003, then 1016,
// since parseInt removes the blank.
void BaseData::setTaskList(const std::string& ids) {
  std::string_view rest = ids;
  while (true) {
    const size_t comma = rest.find(',');
    // Without another comma, substr takes all that remains. An empty text therefore fails at once
    // and adds nothing, and "5," adds 5 and then fails on the empty entry.
    auto id = BaseDataArgs::parseInt(rest.substr(0, comma));
    if (!id) return dropped("setTaskList", "an entry is not a decimal integer; the ids before it are kept");
    taskList.push_back(*id);
    if (comma == std::string_view::npos) return;
    rest.remove_prefix(comma + 1);
  }
}

// The texts are the names the host calls, so renaming a method must leave its text as it is. A new
// entry point can be reached by name only once it has a line here.
void BaseData::registerHostEntries() {
  HostEntry::Register<BaseData>("ReceiveUuidFromAndroid", &BaseData::ReceiveUuidFromAndroid);
  HostEntry::Register<BaseData>("Load", &BaseData::Load);
  HostEntry::Register<BaseData>("setCloth", &BaseData::setCloth);
  HostEntry::Register<BaseData>("updateUserInfo", &BaseData::updateUserInfo);
  HostEntry::Register<BaseData>("LoadSceneFromAndroid", &BaseData::LoadSceneFromAndroid);
  HostEntry::Register<BaseData>("viewUserInfo", &BaseData::viewUserInfo);
  HostEntry::Register<BaseData>("toOtherPosition", &BaseData::toOtherPosition);
  HostEntry::Register<BaseData>("ShowMagicHorn", &BaseData::ShowMagicHorn);
  HostEntry::Register<BaseData>("sendFlowerFromAndroid", &BaseData::sendFlowerFromAndroid);
  HostEntry::Register<BaseData>("finish", &BaseData::finish);
  HostEntry::Register<BaseData>("doubleAction", &BaseData::doubleAction);
  HostEntry::Register<BaseData>("takePhoto", &BaseData::takePhoto);
  HostEntry::Register<BaseData>("takeClothPhoto", &BaseData::takeClothPhoto);
  HostEntry::Register<BaseData>("takeClothReportPhoto", &BaseData::takeClothReportPhoto);
  HostEntry::Register<BaseData>("guide", &BaseData::guide);
  HostEntry::Register<BaseData>("openPropShop", &BaseData::openPropShop);
  HostEntry::Register<BaseData>("openClothShop", &BaseData::openClothShop);
  HostEntry::Register<BaseData>("openFurnitureShop", &BaseData::openFurnitureShop);
  HostEntry::Register<BaseData>("showGangInfo", &BaseData::showGangInfo);
  HostEntry::Register<BaseData>("setTaskList", &BaseData::setTaskList);
  HostEntry::Register<BaseData>("sendFace", &BaseData::sendFace);
  HostEntry::Register<BaseData>("sendPutMic", &BaseData::sendPutMic);
  HostEntry::Register<BaseData>("sendGift", &BaseData::sendGift);
  HostEntry::Register<BaseData>("sendPriMsg", &BaseData::sendPriMsg);
  HostEntry::Register<BaseData>("sendPubMsg", &BaseData::sendPubMsg);
  HostEntry::Register<BaseData>("sendLandMsg", &BaseData::sendLandMsg);
  HostEntry::Register<BaseData>("sendGangMsg", &BaseData::sendGangMsg);
  HostEntry::Register<BaseData>("sendDHL", &BaseData::sendDHL);
  HostEntry::Register<BaseData>("receiveDHL", &BaseData::receiveDHL);
  HostEntry::Register<BaseData>("banUser", &BaseData::banUser);
  HostEntry::Register<BaseData>("inviteUser", &BaseData::inviteUser);
  HostEntry::Register<BaseData>("jumpSence", &BaseData::jumpSence);
  HostEntry::Register<BaseData>("getPosition", &BaseData::getPosition);
  HostEntry::Register<BaseData>("clearInfo", &BaseData::clearInfo);
  HostEntry::Register<BaseData>("OnCustomInputAction", &BaseData::OnCustomInputAction);
}

}  // namespace lumivale
