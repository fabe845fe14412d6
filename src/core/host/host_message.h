#pragma once
// Calls out of the client into the host application: one static method per method of the host's
// message class, with the host's argument types and order. The calls are made only on Android,
// through the installed bridge; elsewhere they are skipped, except that showError becomes a warning
// line and showDialogUserInfo an info line on the desktop. Main thread only.
//
// Arguments the host takes "as received" are the JSON values a server body carried; text goes as
// text, numbers as int or float, a bool as a bool, anything else as its compact JSON text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/bus/message.h"
#include "platform/host_bridge.h"

namespace lumivale {

class HostMessage {
 public:
  static constexpr const char* kClassName = "com.tavi.lumivale.mobile.hostapp.message.HostMessage";

  // The bridge the calls go through on Android; nullptr restores the default (no host: every call
  // is dropped). Not owned.
  static void setBridge(platform::HostBridge* bridge);
  static platform::HostBridge& bridge();

  // A JSON value as the host receives it.
  static platform::HostArg received(const Json& value);

  static void showError(const std::string& message);
  static void loginInOther(const std::string& code);
  static void getRoomUserList(const std::string& players);
  static void userInRoom(int32_t userId, const std::string& nickname, int32_t sex, int32_t specialType,
                         int32_t adminLevel, int32_t vipType, int32_t talkBoxColor, int32_t level,
                         const Json& honorName);
  static void userOutRoom(int32_t userId, int32_t toSceneId, const std::string& toSceneName);
  static void getOtherPosition(int32_t userId, int32_t scene, const std::string& sceneName, bool isPrivate,
                               int32_t houseId, int32_t houseKind, int32_t homeId, int32_t isFriend, int32_t isBlack,
                               const Json& createTime, const Json& age, const Json& area, int32_t vipType,
                               int32_t level, int32_t sex, float x, float y, float z);
  static void inviteUser(int32_t userId, const std::string& nickname, int32_t sex, int32_t sceneId,
                         const Json& sceneName, float x, float y, float z);
  static void oprMic(int32_t userId, const std::string& nickname, int32_t micOrder, int32_t status,
                     int32_t outByAdmin, int32_t micTime, int32_t point, int32_t level, int32_t vipType);
  static void setMicStatus(int32_t sceneId, int32_t micOrder, int32_t isOpen);
  // A gift to a microphone user ("tu").
  static void sendGiftToMicUser(int32_t giverId, const std::string& giverNickname, int32_t receiverId,
                                const std::string& receiverNickname, const std::string& spId,
                                const std::string& itemName, int32_t gold, int32_t money, int32_t amount,
                                int32_t point);
  // A wedding gift ("sk"); callers pass 1 as the last argument.
  static void sendGiftToMicUser(int32_t groomId, const std::string& groomNickname, int32_t brideId,
                                const std::string& brideNickname, const std::string& spId,
                                const std::string& itemName, int32_t one);
  static void receiveSysMsg(const std::string& message);
  static void receivePriMsg(int32_t senderId, int32_t receiverId, const std::string& word,
                            const std::string& senderNickname, const std::string& date, int32_t messageType);
  static void receivePubMsg(int32_t receiverId, int32_t senderId, const std::string& word,
                            const std::string& senderNickname, const std::string& receiverNickname,
                            const std::string& code, int32_t level, int32_t vipType);
  static void receiveGangMsg(int32_t senderId, int32_t receiverId, const std::string& word,
                             const std::string& senderNickname, const std::string& receiverNickname,
                             const std::string& date, int32_t messageType);
  static void receiveDHL(bool sameScene, int32_t packageId, int32_t senderId, const std::string& senderNickname,
                         const std::string& message, int32_t gold, int32_t money, const std::string& items);
  static void magicBugle(int32_t senderId, const std::string& content, int32_t senderSex,
                         const std::string& senderNickname, const Json& face, int32_t level, int32_t vipType);
  static void superBugle(int32_t senderId, const std::string& content, const std::string& senderNickname,
                         const Json& face);
  static void levelUp(int32_t level);
  static void marryInvite(int32_t userId, const std::string& nickname, int32_t sex, int32_t sceneId,
                          const Json& sceneName, int32_t isMarryRequest);
  static void updateMoney(int32_t gold, int32_t money);
  static void updateTalkBoxColor(int32_t userId, int32_t talkBoxColor);
  static void updateVipInfo(int32_t vipType, const Json& expiry);
  static void updateHornInfo(const std::string& spId, int32_t amount);
  static void userForbidSpeak(int32_t adminId, int32_t adminLevel, const std::string& adminNickname,
                              int32_t userId, const std::string& nickname, int32_t banTime, int32_t banType);
  static void onReceiveEh(const std::string& notice, int32_t userId);
  static void onReceiveEl(const std::string& notice, int32_t userId);
  static void requestFollow(int32_t userId, int32_t sex, const std::string& nickname);
  static void addToMiclist(int32_t userId, const std::string& nickname, int32_t point, int32_t micOrder,
                           int32_t level, int32_t vipType);
  static void startToUseMic(int32_t userId);
  static void showAwards(int32_t gold, int32_t money, int32_t experience, const Json& items);
  static void reloadScene(int32_t sceneId);
  static void controlRoomUIShow(int32_t mode);
  static void controlDiyRoomUIShow(int32_t mode);
  static void startActivity(const std::string& name);
  static void openKeyboard(int32_t maxLength, const std::string& targetName, const std::string& fieldKey,
                           const std::string& inputType, const std::string& currentText);
  static void saveNotice();
  static void nextGuide(int32_t userId);
  static void scanFile(const std::string& path);
  static void toPay();
  static void showOtherInfo(int32_t userId);
  static void showDialogUserInfo(int32_t userId, const std::string& nickname);
  static void visitToHome(int32_t userId);
  static void toChatWithOther(int32_t userId, const std::string& nickname);
  static void showExpress(int32_t userId, const std::string& nickname);
  static void banUser(int32_t userId);
  static void followUser(int32_t userId, const std::string& nickname, int32_t sex, bool online, int32_t level,
                         int32_t vipType);
  static void cancelFollowUser(int32_t userId);
  static void showPicture(const std::string& url);
  static void startPhoto();
  static void startPhotoForCloth();
  static void startPhotoForClothReport();
  static void showFarmDynamic(int32_t farmId);

 private:
  // The call itself; nothing happens off Android.
  static void call(std::string_view method, std::vector<platform::HostArg> args);
};

}  // namespace lumivale
