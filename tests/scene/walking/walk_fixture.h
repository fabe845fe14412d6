#pragma once
// A logged-in client in a small walkable room: a 40 x 40 ground tagged "Ground" with its collider
// and navigation mesh, the main camera looking down on it, the own avatar tagged "Player" with its
// agent and controller, and a tap marker effect. Taps are injected at the screen points the camera
// sees world points at; what the client sends is read from the scripted server.

#include <string>
#include <vector>

#include "core/widgets/game_setting.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/input.h"
#include "engine/nav_mesh.h"
#include "engine/nav_mesh_agent.h"
#include "engine/physics.h"
#include "scene/walking/player_controler.h"
#include "support/client_fixture.h"

namespace lumivale::testing {

class WalkFixture : public ClientFixture {
 protected:
  static constexpr int32_t kOwnId = 4100;

  void SetUp() override;
  void TearDown() override;
  // No packaged avatars: the spawner builds no own avatar beside the one made here.
  ClientSettings settings() const override {
    ClientSettings s = ClientFixture::settings();
    s.bundlesFolder = "no-bundles";
    return s;
  }

  // The screen point the main camera sees the world point at.
  glm::vec2 screenOf(glm::vec3 world) const;
  // A tap (0.1 s) at the world point; answers once the release has been handled.
  void tapAt(glm::vec3 world);
  // The ray's hit of the screen point of a world point, as the controller will see it.
  engine::RaycastHit hitAt(glm::vec3 world) const;
  // Bodies the server received for a code, from the given index on.
  std::vector<std::string> bodies(std::string_view cmd) const;
  // An object with a box collider and a tag, placed at a point.
  engine::GameObject* prop(const char* name, const char* tag, glm::vec3 at, glm::vec3 euler = {0, 0, 0});
  bool walkEnded() const;

  engine::Camera* camera = nullptr;
  engine::GameObject* player = nullptr;
  PlayerControler* controler = nullptr;
  engine::NavMeshAgent* agent = nullptr;
  engine::GameObject* markerEffect = nullptr;
};

}  // namespace lumivale::testing
