/*
 * Forwards typed notifications and requests from the client to the host's message class. Nearly
 * every public method only packs its arguments, in the host's order, into a list and hands it with
 * the host method's name to call(), the single place that checks for Android and reaches the
 * bridge. JSON values whose type the server decides pass through received() first. The one piece
 * of shared state is the bridge pointer, which setBridge() swaps without a lock.
 */
#include "core/host/host_message.h"

#include <limits>
#include <utility>

#include "core/log/log4u.h"
#include "engine/application.h"

namespace lumivale {
namespace {

// The fallback target lives as long as the program, so g_bridge can point at it from the start and
// again whenever a bridge is removed.
platform::NullHost g_noHost;
// Never null: it starts at the fallback and setBridge() maps nullptr back to it. bridge() and
// call() dereference it without a check on the strength of that.
platform::HostBridge* g_bridge = &g_noHost;

using platform::HostArg;

}  // namespace

// Only the pointer is kept, so whoever installs a bridge must keep it alive until another one, or
// nullptr, is set here.
void HostMessage::setBridge(platform::HostBridge* bridge) { g_bridge = bridge ? bridge : &g_noHost; }

// Answers the installed bridge on every platform; the Android check sits in call(), so code that
// uses this reference directly bypasses it.
platform::HostBridge& HostMessage::bridge() { return *g_bridge; }

// The JSON type held at run time picks the type of the argument, so the same field can reach the
// host as an int in one message and as text in another.
HostArg HostMessage::received(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string: return value.get<std::string>();
    case Json::value_t::boolean: return value.get<bool>();
    // Socket bodies hold only 32-bit integers; a wider one (from a web reply) goes as its text.
    case Json::value_t::number_integer: {
      // The JSON parser stores non-negative integers as unsigned, so parsed values that land here
      // are negative, while values built in code from a signed int may have either sign.
      // -2147483648 still goes as an int; -2147483649 goes as the text "-2147483649".
      const auto n = value.get<int64_t>();
      if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(n);
      return value.dump();
    }
    case Json::value_t::number_unsigned: {
      // Read as unsigned, because a value above the int64 range would turn negative otherwise.
      // Only the upper bound needs a test: 2147483647 goes as an int, 2147483648 as text.
      const auto n = value.get<uint64_t>();
      if (n <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(n);
      return value.dump();
    }
    // Narrowing to float keeps about seven significant digits, so 16777217.0 arrives as 16777216.
    // A number written as 3.0 stays a float and does not become an int.
    case Json::value_t::number_float: return static_cast<float>(value.get<double>());
    // A null becomes the empty text, not the word "null" that the default branch would give; the
    // host cannot tell it from an empty string.
    case Json::value_t::null: return std::string();
    // Arrays and objects go as one line with non-ASCII characters left as they are. The replace
    // handler puts U+FFFD in place of invalid UTF-8, where the default handler would throw.
    default: return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

// The arguments are already built when the platform is checked, so the conversions in received()
// run everywhere. The method name is plain text that the compiler cannot check against the host,
// so a misspelt one still builds.
void HostMessage::call(std::string_view method, std::vector<HostArg> args) {
  if (!engine::Application::isAndroid()) return;
  g_bridge->callStatic(kClassName, method, std::move(args));
}

// The desktop branch has to return before call(), which would drop the message there without a
// trace. On a platform that is neither desktop nor Android nothing is logged.
void HostMessage::showError(const std::string& message) {
  if (engine::Application::isDesktop()) {
    Log4U::LogWarning(message);
    return;
  }
  call("showError", {message});
}

void HostMessage::loginInOther(const std::string& code) { call("loginInOther", {code}); }

void HostMessage::getRoomUserList(const std::string& players) { call("getRoomUserList", {players}); }

// Only honorName is converted by its JSON type: a string goes as text, 7 as an int, null as the
// empty text.
void HostMessage::userInRoom(int32_t userId, const std::string& nickname, int32_t sex, int32_t specialType,
                             int32_t adminLevel, int32_t vipType, int32_t talkBoxColor, int32_t level,
                             const Json& honorName) {
  call("userInRoom", {userId, nickname, sex, specialType, adminLevel, vipType, talkBoxColor, level,
                      received(honorName)});
}

void HostMessage::userOutRoom(int32_t userId, int32_t toSceneId, const std::string& toSceneName) {
  call("userOutRoom", {userId, toSceneId, toSceneName});
}

// isPrivate travels as a bool, while isFriend and isBlack travel as ints; changing either kind
// changes the argument type the host gets. The three JSON values depend on their size too: a
// createTime of 1700000000 goes as an int, 1700000000000 as text.
void HostMessage::getOtherPosition(int32_t userId, int32_t scene, const std::string& sceneName, bool isPrivate,
                                   int32_t houseId, int32_t houseKind, int32_t homeId, int32_t isFriend, int32_t isBlack,
                                   const Json& createTime, const Json& age, const Json& area, int32_t vipType,
                                   int32_t level, int32_t sex, float x, float y, float z) {
  call("getOtherPosition", {userId, scene, sceneName, isPrivate, houseId, houseKind, homeId, isFriend, isBlack,
                            received(createTime), received(age), received(area), vipType, level, sex, x, y, z});
}

void HostMessage::inviteUser(int32_t userId, const std::string& nickname, int32_t sex, int32_t sceneId,
                             const Json& sceneName, float x, float y, float z) {
  call("inviteUser", {userId, nickname, sex, sceneId, received(sceneName), x, y, z});
}

void HostMessage::oprMic(int32_t userId, const std::string& nickname, int32_t micOrder, int32_t status,
                         int32_t outByAdmin, int32_t micTime, int32_t point, int32_t level, int32_t vipType) {
  call("oprMic", {userId, nickname, micOrder, status, outByAdmin, micTime, point, level, vipType});
}

void HostMessage::setMicStatus(int32_t sceneId, int32_t micOrder, int32_t isOpen) {
  call("setMicStatus", {sceneId, micOrder, isOpen});
}

void HostMessage::sendGiftToMicUser(int32_t giverId, const std::string& giverNickname, int32_t receiverId,
                                    const std::string& receiverNickname, const std::string& spId,
                                    const std::string& itemName, int32_t gold, int32_t money, int32_t amount,
                                    int32_t point) {
  call("sendGiftToMicUser",
       {giverId, giverNickname, receiverId, receiverNickname, spId, itemName, gold, money, amount, point});
}

// Shares its host method name with the ten-argument overload above; the seven-argument list is all
// that tells the two apart, so adding or dropping an argument in either matters.
void HostMessage::sendGiftToMicUser(int32_t groomId, const std::string& groomNickname, int32_t brideId,
                                    const std::string& brideNickname, const std::string& spId,
                                    const std::string& itemName, int32_t one) {
  call("sendGiftToMicUser", {groomId, groomNickname, brideId, brideNickname, spId, itemName, one});
}

void HostMessage::receiveSysMsg(const std::string& message) { call("receiveSysMsg", {message}); }

void HostMessage::receivePriMsg(int32_t senderId, int32_t receiverId, const std::string& word,
                                const std::string& senderNickname, const std::string& date, int32_t messageType) {
  call("receivePriMsg", {senderId, receiverId, word, senderNickname, date, messageType});
}

// Here the receiver comes before the sender, the reverse of receivePriMsg and receiveGangMsg. Both
// are int32_t, so a swap at a call site compiles silently.
void HostMessage::receivePubMsg(int32_t receiverId, int32_t senderId, const std::string& word,
                                const std::string& senderNickname, const std::string& receiverNickname,
                                const std::string& code, int32_t level, int32_t vipType) {
  call("receivePubMsg", {receiverId, senderId, word, senderNickname, receiverNickname, code, level, vipType});
}

void HostMessage::receiveGangMsg(int32_t senderId, int32_t receiverId, const std::string& word,
                                 const std::string& senderNickname, const std::string& receiverNickname,
                                 const std::string& date, int32_t messageType) {
  call("receiveGangMsg", {senderId, receiverId, word, senderNickname, receiverNickname, date, messageType});
}

// items is already text and goes unchanged, unlike the items of showAwards, which are converted
// from JSON.
void HostMessage::receiveDHL(bool sameScene, int32_t packageId, int32_t senderId, const std::string& senderNickname,
                             const std::string& message, int32_t gold, int32_t money, const std::string& items) {
  call("receiveDHL", {sameScene, packageId, senderId, senderNickname, message, gold, money, items});
}

void HostMessage::magicBugle(int32_t senderId, const std::string& content, int32_t senderSex,
                             const std::string& senderNickname, const Json& face, int32_t level, int32_t vipType) {
  call("magicBugle", {senderId, content, senderSex, senderNickname, received(face), level, vipType});
}

// Carries fewer fields than magicBugle: no sender sex, level or VIP type, so the two lists are not
// interchangeable.
void HostMessage::superBugle(int32_t senderId, const std::string& content, const std::string& senderNickname,
                             const Json& face) {
  call("superBugle", {senderId, content, senderNickname, received(face)});
}

void HostMessage::levelUp(int32_t level) { call("levelUp", {level}); }

void HostMessage::marryInvite(int32_t userId, const std::string& nickname, int32_t sex, int32_t sceneId,
                              const Json& sceneName, int32_t isMarryRequest) {
  call("marryInvite", {userId, nickname, sex, sceneId, received(sceneName), isMarryRequest});
}

void HostMessage::updateMoney(int32_t gold, int32_t money) { call("updateMoney", {gold, money}); }

void HostMessage::updateTalkBoxColor(int32_t userId, int32_t talkBoxColor) {
  call("updateTalkBoxColor", {userId, talkBoxColor});
}

void HostMessage::updateVipInfo(int32_t vipType, const Json& expiry) {
  call("updateVipInfo", {vipType, received(expiry)});
}

void HostMessage::updateHornInfo(const std::string& spId, int32_t amount) { call("updateHornInfo", {spId, amount}); }

void HostMessage::userForbidSpeak(int32_t adminId, int32_t adminLevel, const std::string& adminNickname,
                                  int32_t userId, const std::string& nickname, int32_t banTime, int32_t banType) {
  call("userForbidSpeak", {adminId, adminLevel, adminNickname, userId, nickname, banTime, banType});
}

void HostMessage::onReceiveEh(const std::string& notice, int32_t userId) { call("onReceiveEh", {notice, userId}); }

void HostMessage::onReceiveEl(const std::string& notice, int32_t userId) { call("onReceiveEl", {notice, userId}); }

// sex comes before nickname here, while inviteUser and followUser send the nickname first.
void HostMessage::requestFollow(int32_t userId, int32_t sex, const std::string& nickname) {
  call("requestFollow", {userId, sex, nickname});
}

// point comes before micOrder here, the other way round from oprMic; both are ints, so the
// compiler does not notice a swap.
void HostMessage::addToMiclist(int32_t userId, const std::string& nickname, int32_t point, int32_t micOrder,
                               int32_t level, int32_t vipType) {
  call("addToMiclist", {userId, nickname, point, micOrder, level, vipType});
}

void HostMessage::startToUseMic(int32_t userId) { call("startToUseMic", {userId}); }

// An array of items reaches the host as a single text, for example [{"id":1}], not as separate
// arguments.
void HostMessage::showAwards(int32_t gold, int32_t money, int32_t experience, const Json& items) {
  call("showAwards", {gold, money, experience, received(items)});
}

void HostMessage::reloadScene(int32_t sceneId) { call("reloadScene", {sceneId}); }

void HostMessage::controlRoomUIShow(int32_t mode) { call("controlRoomUIShow", {mode}); }

void HostMessage::controlDiyRoomUIShow(int32_t mode) { call("controlDiyRoomUIShow", {mode}); }

void HostMessage::startActivity(const std::string& name) { call("startActivity", {name}); }

// Four strings follow the length, so only their order tells target, field, input type and current
// text apart.
void HostMessage::openKeyboard(int32_t maxLength, const std::string& targetName, const std::string& fieldKey,
                               const std::string& inputType, const std::string& currentText) {
  call("openKeyboard", {maxLength, targetName, fieldKey, inputType, currentText});
}

// The empty braces make an empty argument list, so the host method is called without arguments.
void HostMessage::saveNotice() { call("saveNotice", {}); }

void HostMessage::nextGuide(int32_t userId) { call("nextGuide", {userId}); }

void HostMessage::scanFile(const std::string& path) { call("scanFile", {path}); }

void HostMessage::toPay() { call("toPay", {}); }

void HostMessage::showOtherInfo(int32_t userId) { call("showOtherInfo", {userId}); }

// On the desktop the line has no separator after the label: user 42 named Ann gives
// "userInfo42;Ann".
void HostMessage::showDialogUserInfo(int32_t userId, const std::string& nickname) {
  if (engine::Application::isDesktop()) {
    Log4U::LogInfo("userInfo" + std::to_string(userId) + ";" + nickname);
    return;
  }
  call("showDialogUserInfo", {userId, nickname});
}

void HostMessage::visitToHome(int32_t userId) { call("visitToHome", {userId}); }

void HostMessage::toChatWithOther(int32_t userId, const std::string& nickname) {
  call("toChatWithOther", {userId, nickname});
}

void HostMessage::showExpress(int32_t userId, const std::string& nickname) { call("showExpress", {userId, nickname}); }

void HostMessage::banUser(int32_t userId) { call("banUser", {userId}); }

void HostMessage::followUser(int32_t userId, const std::string& nickname, int32_t sex, bool online, int32_t level,
                             int32_t vipType) {
  call("followUser", {userId, nickname, sex, online, level, vipType});
}

void HostMessage::cancelFollowUser(int32_t userId) { call("cancelFollowUser", {userId}); }

void HostMessage::showPicture(const std::string& url) { call("showPicture", {url}); }

// This and the two cloth variants below send no arguments; the method name alone tells the host
// which kind of photo is wanted.
void HostMessage::startPhoto() { call("startPhoto", {}); }

void HostMessage::startPhotoForCloth() { call("startPhotoForCloth", {}); }

void HostMessage::startPhotoForClothReport() { call("startPhotoForClothReport", {}); }

void HostMessage::showFarmDynamic(int32_t farmId) { call("showFarmDynamic", {farmId}); }

}  // namespace lumivale
