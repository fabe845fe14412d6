#pragma once
// A logged-in client in the packaged first room ("shinei") with its farm, against a scripted web
// interface: the farm's replies are scripted per test, taps go through the farm camera.

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "core/bus/message.h"
#include "farm/land/farm_manager.h"
#include "farm/land/land_item.h"
#include "support/client_fixture.h"
#include "support/web_test_server.h"

namespace lumivale::testing {

class FarmFixture : public ClientFixture {
 protected:
  static constexpr int32_t kOwnId = 4100;
  static constexpr int32_t kFarmId = 77;

  void SetUp() override;
  void TearDown() override;
  ClientSettings settings() const override { return web.pointSettings(ClientFixture::settings()); }

  // One tile of a farm reply.
  static Json tile(int32_t landId, int32_t status, Json extra = Json::object());
  static std::string farmReply(const std::vector<Json>& tiles, int32_t fertility = 0, int32_t farmId = kFarmId,
                               int32_t ownerId = kOwnId);
  // The host opens the farm view; the user's farm is `reply`.
  void openFarm(const std::string& reply);
  // The farm of another user shown as a friend's row would show it.
  void visit(int32_t userId, int32_t farmId, const std::string& reply);

  FarmManager& farm() const;
  LandItem& land(int32_t landId) const;
  // The picture a renderer shows ("" for none or a hidden renderer).
  static std::string picture(const ui::SpriteRenderer* renderer);
  static std::string shown(const engine::Ref<ui::SpriteRenderer>& renderer) { return picture(renderer.get()); }
  // The screen point of a world point through the farm camera.
  glm::vec2 screenOf(glm::vec3 world) const;
  glm::vec2 screenOfLand(int32_t landId) const;
  void tapAt(glm::vec2 screen);
  void tapLand(int32_t landId) { tapAt(screenOfLand(landId)); }

  bool waitForWeb(std::string_view path, size_t n = 1);
  void settle(double seconds = 0.1);
  std::vector<std::pair<std::string, std::string>> formOf(std::string_view path) const;
  // Presses the confirm button of the open dialog.
  bool confirmDialog();

  WebTestServer web;
};

}  // namespace lumivale::testing
