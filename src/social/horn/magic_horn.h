#pragma once
// Loudspeaker messages: the host hands each one to BaseData, which queues it; the display task
// shows a banner from the queue every 5 seconds, each living 10 seconds, over the room's canvas
// with the sender's full-body picture and name. A tap on a banner asks the host for the sender's
// page.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "ui/image.h"

namespace lumivale {

class BaseData;

// On each banner.
class HornEffectsController : public engine::Behaviour {
 public:
  // The controller of the newest banner.
  static inline engine::Ref<HornEffectsController> instance;

  int32_t userid = 0;

  void setUserId(int32_t id) { userid = id; }
  void viewPersonInfo();

 protected:
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance.get() == this) instance = nullptr;
  }
};

class MagicHorn {
 public:
  static constexpr const char* kBanner = "Prefabs/HornEffects";
  static constexpr double kInterval = 5;
  static constexpr double kLifetime = 10;
  static constexpr float kHeight = 420;

  // The display task on BaseData's object: one banner for each queued message, then it ends.
  static engine::Task Scrolling(BaseData& data);
  // One banner under `parent` (the interface root "Canvas").
  static engine::GameObject* ShowHornToast(int32_t userId, const std::string& nickname, int32_t sex,
                                           const std::string& content, engine::GameObject& parent);
  // The sender's full-body picture into `picture`: the downloaded one, or the packaged figure of
  // the sender's sex when the download is no picture; a failed download leaves the template's.
  static engine::Task loadSprite(int32_t userId, int32_t sex, engine::Ref<ui::Image> picture);
  static std::string pictureUrl(int32_t userId);

  static void RegisterPanel();
  // The banner template and the host entry's slot.
  static void Register();
};

}  // namespace lumivale
