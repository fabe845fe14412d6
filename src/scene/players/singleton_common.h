#pragma once
// The registry of scene objects that other code finds again by a user id or a key: other players'
// walking avatars, mount avatars and the passengers of two-person mounts, the walking avatars a
// rider left behind, mannequins, timed pickups, couple and master hearts, placed room objects, the
// couple hidden during a wedding walk, and the open popups.
//
// Entries are checked handles: the engine may destroy an object (a scene change) while its entry
// stays, so lookups hand the handle back unchanged and every destroy first asks whether the object
// still lives. Registering under a key that is taken deals with the old entry first (most tables
// destroy the old object), so a key never holds two objects and a replaced object does not stay in
// the scene.
//
// To destroy an object here means to destroy the decorations its components hold (name plates,
// shadow, status icons, finger-guessing hand, gift effects: objects that live beside an avatar,
// not under it), then the object.

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/services/singleton.h"
#include "engine/component.h"
#include "engine/game_object.h"

namespace lumivale {

namespace Pavoni {
class Popup;
}

// A component on an avatar that owns scene objects placed beside it, which whoever removes the
// avatar must destroy first.
class AvatarDecoration : public engine::Behaviour {
 public:
  enum class Kind { FingerHand, GiftEffects, StatusIcons, NamePlate, Shadow };
  virtual Kind decorationKind() const = 0;
  // Destroys the objects of this decoration that exist.
  virtual void DestroyDecoration() = 0;
};

class SingletonCommon : public Singleton<SingletonCommon> {
 public:
  using ObjRef = engine::Ref<engine::GameObject>;

  // The tables are members and exist with the registry; a second call keeps their contents.
  void Init() override {}

  // ---- registration (each replaces what the key held) ----
  void RegisterOnlineObj(int userid, engine::GameObject* avatar);
  void RegisterTogePlayerObj(int send_id, int to_id, engine::GameObject* avatar);
  void RegisterBeTogePlayer(int userid, engine::GameObject* avatar);
  void RegisterSingleRidingPlayer(int userid, engine::GameObject* avatar);
  void RegisterModelObj(int modelId, engine::GameObject* obj);
  void RegisterHongbaoObj(const std::string& rand_str, engine::GameObject* obj);
  void RegisterCoupleHeartObj(const std::string& key, engine::GameObject* obj);
  void RegisterCoupleMasterHeartObj(const std::string& key, engine::GameObject* obj);
  void RegisterRoomObj(int itemId, engine::GameObject* obj);
  // Only under a free name; a popup under a name whose popup is gone takes its place.
  void RegisterPopup(const std::string& name, Pavoni::Popup* popup);

  // ---- lookups (null, or 0 for the ids, when missing) ----
  ObjRef getGameObjById(int userid) const;
  ObjRef getTogeGameObjById(int send_id) const;
  int getToID(int send_id) const;
  // The driver carrying this passenger; the last match in table order wins.
  int getSendIDByToID(int to_id) const;
  ObjRef getPlayerFromToge(int userid) const;
  ObjRef getRidingGameObjById(int userid) const;
  ObjRef getModelById(int modelId) const;
  ObjRef GetCoupleHeartObj(const std::string& key) const;
  ObjRef GetCoupleMasterHeartObj(const std::string& key) const;
  // The key of a pair's heart (groom then bride, master then disciple): the two ids apart, so
  // that 12 with 3456 and 123 with 456 are two pairs.
  static std::string PairKey(int first, int second) { return std::to_string(first) + "_" + std::to_string(second); }
  ObjRef getRoomObjById(int itemId) const;
  std::vector<ObjRef>& getCouples() { return marryIngCouple; }

  // ---- removal ----
  void DestroryObjById(int userid);
  // Every walking avatar leaves the table at once; the avatars themselves are destroyed over the
  // next frames within the frame's share for avatars (a room of thousands costs no long frame).
  void clearOnlinePlayer();
  // Walking avatars taken out of the table and not destroyed yet.
  size_t retiringCount() const { return retiring_.size(); }
  void RemoveTogeBySendId(int send_id);
  void DestroySingleRidingPlayer(int userid);
  void DestroryModelById(int modelId);
  void ClearModelObj();
  void DestroryHongbaoObj(const std::string& rand_str);
  void DestroryCoupleHeartObj(const std::string& key);
  void DestroryCoupleMasterHeartObj(const std::string& key);
  void clearRoomObj();
  void removePopup(const std::string& name);
  // Removes the entry only while it holds that popup, so that a copy closing under the same name
  // does not unregister the popup that owns it.
  void removePopup(const std::string& name, const Pavoni::Popup* popup);
  void closeAllPopup();

  // Destroys the decorations the object's components hold, then the object; nothing when it is gone.
  static void DestroyWithDecorations(const ObjRef& object);

  // How often the registry asked for unreferenced assets to be released (after a mannequin goes).
  int assetReleaseRequests() const { return assetReleaseRequests_; }

  // The tables, in declaration order; read them freely, change them through the operations above.
  std::unordered_map<int, ObjRef> onLinePlayerDic;
  std::unordered_map<int, ObjRef> TogePlayerDic;
  std::unordered_map<int, int> TogeSendToIDDic;
  std::unordered_map<int, ObjRef> ToBeTogeDic;
  std::unordered_map<int, ObjRef> SinglePlayerRidingDic;
  std::unordered_map<int, ObjRef> ModelDic;
  std::unordered_map<std::string, ObjRef> HongbaoDic;
  std::unordered_map<std::string, ObjRef> CoupleHeartDic;
  std::unordered_map<std::string, ObjRef> CoupleMasterHeartDic;
  std::unordered_map<int, ObjRef> roomGameObjDic;
  std::vector<ObjRef> marryIngCouple;
  std::unordered_map<std::string, engine::Ref<Pavoni::Popup>> popupDic;

 private:
  void releaseUnusedAssets();
  engine::Task retireAvatars();
  int assetReleaseRequests_ = 0;
  std::deque<ObjRef> retiring_;
};

}  // namespace lumivale
