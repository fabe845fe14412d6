#pragma once
// The features of other subsystems that scene loading and the host's entry points reach: the own
// avatar and its controller, the room and maze builders, shops and action panels, profiles, family
// and design panels. Each feature fills its slot when it registers at start-up, so the core needs
// none of their headers; an empty slot means the feature is not part of this build, and the step
// that needs it is skipped (entry points log the dropped call).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/game_object.h"

namespace lumivale {

class BaseDataFeatures {
 public:
  // The slots of this run.
  static BaseDataFeatures& slots();
  // Empties every slot (a fresh run).
  static void reset();

  // The own avatar as its builder (SpawnPointHero) holds it, or nothing.
  std::function<engine::GameObject*()> ownAvatar;
  std::function<void(engine::GameObject& avatar)> stopAvatar;     // PlayerControler::ResetStop
  std::function<void(engine::GameObject& avatar)> resumeAvatar;   // PlayerControler::resetStart
  std::function<void(engine::GameObject& avatar)> landNamePlate;  // TitleBar::setIsFly(false)
  std::function<void()> resetOwnAvatar;                          // SpawnPointHero::resetDataInfo
  // Walks the own avatar next to another player (`toOtherPosition`).
  std::function<void(int32_t userId, int32_t toUserId)> walkToPlayer;
  struct ProfileUpdate {
    std::optional<int32_t> honor, special_type;
    std::optional<std::string> sign;
  };
  // Copies a profile update onto the own avatar and mounts.
  std::function<void(const ProfileUpdate&)> updateAvatarProfile;

  // Room of the user's own, after its scene loaded: loads the layout (`BaseData::initroom`).
  std::function<void(const std::string& houseId)> initroom;
  // Maze level, after its scene loaded: loads the maze objects (`BaseData::initTreasureRoom`).
  std::function<void()> initTreasureRoom;

  // A feature that a guided task or `doubleAction` opens once it exists.
  struct Opener {
    // The opener (or manager) the task waits for; checked at once and then every frame.
    std::function<bool()> exists;
    // Its panel is open already: the request then opens nothing. May be left empty.
    std::function<bool()> isOpen;
    std::function<void()> open;
  };
  // Guided task id -> the feature it opens.
  std::map<int32_t, Opener> guides;

  struct DoubleAction {
    std::function<bool()> exists;              // DoubleActionOpener
    std::function<void(int32_t userId)> open;  // its popup, aimed at the user
  };
  std::optional<DoubleAction> doubleAction;

  // Hand-offs to a panel or controller; each answers false when its target is not open, and the
  // value is then dropped (nothing is queued).
  std::function<bool(int32_t userId)> viewUserInfo;                   // PersonInfoController
  std::function<bool(const std::string& path)> takePhoto;              // FamilyManager
  std::function<bool(const std::string& name)> takeClothPhoto;         // PublishPanelManager
  std::function<bool(const std::string& name)> takeClothReportPhoto;   // ClothJuBaoGrid
  std::function<void(int32_t gangId)> showGangInfo;                   // FamilyManagerOpener
  std::function<void(int32_t userId, const std::string& nickname)> sendFlower;  // gift panel
  // Starts showing the queued loudspeaker messages one after another.
  std::function<void()> showMagicHorn;
};

}  // namespace lumivale
