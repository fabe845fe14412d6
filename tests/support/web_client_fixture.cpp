/*
 * Puts a signed-in user and a room's interface on top of the logged-in client, and gives the panel
 * tests their waits and their view of the traffic. SetUp logs in first, then creates the user
 * singleton, the canvas and the objects around the panels; TearDown resets the user's statics
 * before the base fixture goes down. The waits hand a predicate to runUntilAnswered, while the
 * form and body helpers read what the scripted web and game servers recorded.
 */
#include "support/web_client_fixture.h"

#include "core/dialogs/bottom.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "core/state/user.h"
#include "core/web/web_posts.h"
#include "core/widgets/ui_show_controller.h"
#include "engine/time.h"
#include "platform/json_body.h"
#include "support/ui_driver.h"

namespace lumivale::testing {

void WebClientFixture::SetUp() {
  ClientFixture::SetUp();
  startAndLogIn();
  User::instance = std::make_shared<User>();
  User::instance->user_id = kOwnId;
  User::instance->nickname = "me";
  uitest::UiScene::Make();
  ResultTips::RegisterPanels();
  auto* tips = engine::GameObject::Create("TipsOpener");
  tips->AddComponent<Pavoni::PopupOpener>()->popupPrefab = ResultTips::kConfirmPanel;
  tips->AddComponent<TipsOpener>();
  engine::GameObject* controls = engine::GameObject::Create("personControllerDungeon");
  engine::GameObject::Create("Joystick")->SetParent(controls);
  auto* bar = engine::GameObject::Create("Bottom");
  bar->AddComponent<Bottom>();
  bar->AddComponent<UIShowController>();
}

void WebClientFixture::TearDown() {
  User::resetStatics();
  ClientFixture::TearDown();
}

bool WebClientFixture::waitForWeb(std::string_view path, size_t n) {
  // The count covers the whole test, so a second request to a path is awaited with n = 2, not 1.
  if (!runUntilAnswered([&] { return web.count(path) >= n; }, 5)) return false;
  settle();
  return true;
}

void WebClientFixture::settle(double seconds) {
  const double until = engine::Time::time() + seconds;
  // The limit exceeds the wait by one, so settle(0.2) passes 1.2 and the predicate normally ends
  // it.
  runUntilAnswered([until] { return engine::Time::time() >= until; }, seconds + 1);
}

namespace {

bool answered(const engine::GameObject& object) {
  if (const WebPosts* posts = object.GetComponent<WebPosts>(); posts && posts->pending() > 0) return false;
  for (size_t i = 0; i < object.childCount(); ++i)
    if (!answered(*object.child(i))) return false;
  return true;
}

}  // namespace

bool WebClientFixture::postsAnswered() {
  for (engine::Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
    for (size_t slot = 0; slot < scene->rootSlots(); ++slot)
      if (const engine::GameObject* root = scene->rootAt(slot); root && !answered(*root)) return false;
  return true;
}

std::vector<std::pair<std::string, std::string>> WebClientFixture::formOf(std::string_view path) const {
  auto requests = web.requestsTo(path);
  return requests.empty() ? std::vector<std::pair<std::string, std::string>>{} : requests.back().form;
}

std::vector<Json> WebClientFixture::bodies(std::string_view cmd) const {
  std::vector<Json> out;
  for (const auto& f : server.framesOf(cmd)) out.push_back(platform::parseBody(f.body).value());
  return out;
}

void WebClientFixture::push(const std::string& code, const Json& body) {
  server.pushFrame(code, body.dump());
  // Counts pushes per code: the second push of a code waits for two decoded messages, so the first
  // one cannot satisfy it.
  ASSERT_TRUE(waitForDecoded(code, ++pushed_[code]));
  engine.stepFrames(2);
}

}  // namespace lumivale::testing
