#pragma once
// The reel mini-game after a pull: a marker runs along a bar with a middle and a high zone; each
// press of the reel scores where the marker is (8 in the high zone, 5 in the middle one, -3
// outside) and reports it, at most once every 0.1 s. With auto-reel on, the marker scores by itself
// whenever it is inside the high zone. The server's result closes it.

#include <cstdint>
#include <string>

#include "core/dialogs/single_instance.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/particle_system.h"
#include "ui/text.h"

namespace lumivale {

class FishGameManager : public SingleInstance<FishGameManager> {
 public:
  static constexpr const char* kPanel = "Prefabs/FishGamePanel";
  static constexpr double kSpacing = 0.1;

  float midPointStart = -150, midPointEnd = 150;
  float heightPointStart = -50, heightPointEnd = 50;
  engine::Ref<engine::GameObject> moveFish;
  engine::Ref<engine::ParticleSystem> commonParticle, prefParticle;
  engine::Ref<engine::GameObject> pointPanel;
  engine::Ref<ui::Text> pointText;
  bool isUseDJ = false;
  engine::Ref<engine::GameObject> autoBtnPanel;
  engine::Ref<ui::Text> djNumText;
  engine::Ref<engine::AudioSource> audioSource;
  double lastTime = 0;

  void takeup();
  void setAuto();
  void setUseDJOrNot(int32_t type, const std::string& msg);
  void showDjNum(int32_t num);
  void sendPoint(int32_t score);
  void showPoint(int32_t point);
  void close();
  // The score of a press with the marker at `x`.
  int32_t scoreAt(float x) const;
  static void RegisterPanel();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
};

// The marker's run along the bar: back and forth between two local x at a speed.
class FishMarkerMove : public engine::Behaviour {
 public:
  float from = -300, to = 300, speed = 520;

 protected:
  void Update() override;

 private:
  float direction_ = 1;
};

class FishGameManagerOpener : public SingleInstance<FishGameManagerOpener> {
 public:
  void openFishPanel();
};

}  // namespace lumivale
