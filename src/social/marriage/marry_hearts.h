#pragma once
// The effect that hovers between two avatars standing close: a heart over a married couple, a
// mark over a master and a disciple. It follows the pair's middle while they stay within 5 of
// each other, goes when they part or one of them goes, and lives 60 one-second steps unless the
// server's command for the pair comes again.

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "scene/players/singleton_common.h"

namespace lumivale {

template <class Self>
class PairHeart : public engine::Behaviour {
 public:
  static constexpr float kNear = 5;

  engine::Ref<engine::GameObject> firstPlayer, secondPlayer;
  int32_t firstId = 0, secondId = 0;
  int startTime = 0;
  int keepTime = 60;

  void initData(int32_t first, int32_t second, engine::GameObject* firstAvatar, engine::GameObject* secondAvatar) {
    firstId = first;
    secondId = second;
    firstPlayer = firstAvatar;
    secondPlayer = secondAvatar;
  }
  void resetTime() { startTime = 0; }
  std::string key() const { return SingletonCommon::PairKey(firstId, secondId); }

  static glm::vec3 GetBetweenPoint(glm::vec3 start, glm::vec3 end, float percent) {
    const glm::vec3 d = end - start;
    const float length = glm::length(d);
    if (length <= 0) return start;
    return start + d / length * (length * percent);
  }

 protected:
  void Start() override { StartCoroutine(timerDestroy()); }
  void Update() override {
    engine::GameObject* a = firstPlayer.get();
    engine::GameObject* b = secondPlayer.get();
    if (a && b && a->activeInHierarchy() && b->activeInHierarchy()) {
      const glm::vec3 pa = a->transform().position(), pb = b->transform().position();
      if (glm::distance(pa, pb) <= kNear) {
        transform().setPosition(GetBetweenPoint(pa, pb, 0.5f));
        return;
      }
    }
    remove();
  }

 private:
  engine::Task timerDestroy() {
    while (startTime < keepTime) {
      ++startTime;
      co_await engine::seconds(1);
    }
    remove();
  }
  // Through the registry while it holds this effect; an effect that a newer one replaced under
  // the key goes alone, leaving the newer one.
  void remove() {
    SingletonCommon* registry = SingletonCommon::GetInstance();
    const std::string k = key();
    if (registry && (registry->*Self::kLookup)(k).get() == &gameObject()) (registry->*Self::kRemove)(k);
    else engine::GameObject::Destroy(&gameObject());
  }
};

class MarryHeartCtr : public PairHeart<MarryHeartCtr> {
 public:
  static constexpr const char* kResource = "Prefabs/Marry/xin";
  static constexpr auto kLookup = &SingletonCommon::GetCoupleHeartObj;
  static constexpr auto kRegister = &SingletonCommon::RegisterCoupleHeartObj;
  static constexpr auto kRemove = &SingletonCommon::DestroryCoupleHeartObj;
};

class MasterHeartCtr : public PairHeart<MasterHeartCtr> {
 public:
  static constexpr const char* kResource = "Prefabs/Marry/shitu";
  static constexpr auto kLookup = &SingletonCommon::GetCoupleMasterHeartObj;
  static constexpr auto kRegister = &SingletonCommon::RegisterCoupleMasterHeartObj;
  static constexpr auto kRemove = &SingletonCommon::DestroryCoupleMasterHeartObj;
};

}  // namespace lumivale
