#pragma once
// The avatar's entry point for its bubbles: chat lines in a bubble type drawn at random, and face
// bubbles. It can also talk on its own from its own lines (the scenes switch that off).

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/game_object.h"

namespace lumivale::TallmastDevelopment::Demos {

class SayRandomThingsBehaviour : public engine::Behaviour {
 public:
  std::vector<std::string> thingsToSay{"Hello world"};
  engine::Ref<engine::Transform> mouth;
  float timeBetweenSpeak = 5;
  bool doTalkOnYourOwn = true;
  float timeToNextSpeak = 5;
  glm::vec3 faceOffset{0, 1, 0};

  void SaySomething(const std::string& message, int colorType);
  void SaySomeFace(int faceStatus);

  static void RegisterComponent();

 protected:
  void Start() override { timeToNextSpeak = timeBetweenSpeak; }
  void Update() override;

 private:
  engine::GameObject& followed() const;
};

}  // namespace lumivale::TallmastDevelopment::Demos
