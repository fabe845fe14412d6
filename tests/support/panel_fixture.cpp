/*
 * Brings a client to the state that panel tests start from: logged in, with a known user, a canvas
 * and a player object. The waiting helpers step engine frames, because web answers are only taken
 * in as frames pass, and the reading helpers turn what the two test servers recorded into JSON
 * bodies and form fields.
 */
#include "support/panel_fixture.h"

#include <memory>

#include "core/state/user.h"
#include "engine/time.h"
#include "platform/image_codec.h"
#include "platform/json_body.h"
#include "scene/menus/interaction_menu_opener.h"
#include "support/ui_driver.h"

namespace lumivale::testing {

void PanelFixture::SetUp() {
  ClientFixture::SetUp();
  InteractionMenuOpener::setActionStatus(true);
  startAndLogIn();
  User::instance = std::make_shared<User>();
  User::instance->user_id = kOwnId;
  User::instance->sex = 1;
  uitest::UiScene::Make();
  player = engine::GameObject::Create("hero");
  player->setTag("Player");
  player->transform().setPosition({1.5f, 0, -2});
  player->transform().setEulerAngles({0, 90, 0});
  engine.step(kFrame);
}

// The action status and the user are static, so they are put back before the base fixture takes
// the client down.
void PanelFixture::TearDown() {
  InteractionMenuOpener::setActionStatus(true);
  User::resetStatics();
  ClientFixture::TearDown();
}

bool PanelFixture::waitForWeb(std::string_view path, size_t n) {
  // Background posts move on with the frames, so frames are stepped while waiting.
  if (!runUntilAnswered([&] { return web.count(path) >= n; }, 5)) return false;
  settle();
  return true;
}

// The limit is one second longer than the wait, so the clock check ends the loop: settle(0.1)
// begun at 12.0 stops at about 12.1, well before the limit.
void PanelFixture::settle(double seconds) {
  const double until = engine::Time::time() + seconds;
  runUntilAnswered([until] { return engine::Time::time() >= until; }, seconds + 1);
}

// A body that does not parse makes value() throw, so a bad frame fails the test instead of
// shortening the list.
std::vector<Json> PanelFixture::bodies(std::string_view cmd) const {
  std::vector<Json> out;
  for (const auto& f : server.framesOf(cmd)) out.push_back(platform::parseBody(f.body).value());
  return out;
}

std::vector<std::pair<std::string, std::string>> PanelFixture::formOf(std::string_view path) const {
  auto requests = web.requestsTo(path);
  return requests.empty() ? std::vector<std::pair<std::string, std::string>>{} : requests.back().form;
}

// Four pixels of four bytes fill the 2 by 2 image.
platform::Bytes PanelFixture::png() {
  platform::Image image{2, 2, {}};
  for (int i = 0; i < 4; ++i) image.rgba.insert(image.rgba.end(), {200, 10, 10, 255});
  return platform::encodePng(image).value();
}

// The path ends in .htm although the bytes are a PNG; kind "12" is served at
// /res/product/item/0/12.htm.
void PanelFixture::servePicture(const std::string& spId) { web.serveFile("/res/product/item/0/" + spId + ".htm", png()); }

}  // namespace lumivale::testing
