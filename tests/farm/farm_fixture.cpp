/*
 * Brings a logged-in client into the "shinei" scene and gives farm tests the means to script
 * replies, enter a farm, tap tiles and wait for the result. A test builds a reply with tile and
 * farmReply and passes it to openFarm or visit, which register it, trigger the entry and wait
 * until farm_info has been asked for again. SetUp has to succeed first, because the accessors
 * dereference the FarmManager instance that the scene creates.
 */
#include "farm/farm_fixture.h"

#include "core/dialogs/result_tips.h"
#include "core/host/host_entry.h"
#include "core/state/user.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/time.h"

namespace lumivale::testing {

void FarmFixture::SetUp() {
  ClientFixture::SetUp();
  startAndLogIn();
  // Set after the login, so these values replace any user the login left.
  User::instance = std::make_shared<User>();
  User::instance->user_id = kOwnId;
  User::instance->nickname = "农夫";
  User::instance->sex = 1;
  ASSERT_TRUE(HostEntry::Call("BaseData", "Load",
                              R"({"sceneName":"shinei","jump":1,"sid":"1001","pos_x":"0","pos_y":"0","pos_z":"0"})"));
  // The scene's name alone is not enough; the tests also need the FarmManager instance.
  ASSERT_TRUE(runUntil([&] { return engine.activeScene().name() == "shinei" && FarmManager::Instance.get(); }, 10));
  engine.advance(0.2);
}

void FarmFixture::TearDown() { ClientFixture::TearDown(); }

// Extra fields are written last and win over the defaults, so an extra water of 0 replaces the 2.
Json FarmFixture::tile(int32_t landId, int32_t status, Json extra) {
  Json t{{"land_id", landId}, {"farm_id", kFarmId}, {"status", status}, {"water", 2}};
  for (auto& [k, v] : extra.items()) t[k] = v;
  return t;
}

std::string FarmFixture::farmReply(const std::vector<Json>& tiles, int32_t fertility, int32_t farmId, int32_t ownerId) {
  Json lands = Json::array();
  for (const Json& t : tiles) lands.push_back(t);
  return Json{{"farm_id", farmId}, {"owner_id", ownerId}, {"owner_nickname", "农夫"}, {"fertility", fertility},
              {"land_infos", lands}}
      .dump();
}

void FarmFixture::openFarm(const std::string& reply) {
  web.answer("/invoke/farm/create_farm", R"({"farm_id":77})");
  web.answer("/invoke/farm/farm_info", reply);
  // Counted before the entry, so that requests from an earlier visit cannot satisfy the wait.
  const size_t before = web.count("/invoke/farm/farm_info");
  ASSERT_TRUE(HostEntry::Call("FarmManager", "enterFarmScence", ""));
  ASSERT_TRUE(waitForWeb("/invoke/farm/farm_info", before + 1));
}

// The farm id is passed in, so create_farm needs no answer here.
void FarmFixture::visit(int32_t userId, int32_t farmId, const std::string& reply) {
  web.answer("/invoke/farm/farm_info", reply);
  const size_t before = web.count("/invoke/farm/farm_info");
  farm().enterFarm(userId, "邻居", farmId);
  ASSERT_TRUE(waitForWeb("/invoke/farm/farm_info", before + 1));
}

FarmManager& FarmFixture::farm() const { return *FarmManager::Instance.get(); }

LandItem& FarmFixture::land(int32_t landId) const { return *farm().landById(landId); }

// An empty string means nothing is drawn: no renderer, an inactive or disabled one, or no sprite.
std::string FarmFixture::picture(const ui::SpriteRenderer* renderer) {
  if (!renderer || !renderer->isActiveAndEnabled() || !renderer->sprite) return "";
  return renderer->sprite->name;
}

glm::vec2 FarmFixture::screenOf(glm::vec3 world) const {
  return glm::vec2(farm().farmCamera.get()->WorldToScreenPoint(world));
}

glm::vec2 FarmFixture::screenOfLand(int32_t landId) const { return screenOf(land(landId).transform().position()); }

void FarmFixture::tapAt(glm::vec2 screen) {
  engine::Input::Tap(screen);
  engine.advance(0.25);
}

// Here n is the total since the server started, not a number of further requests. The request
// being counted does not mean its reply has been applied, hence the settle.
bool FarmFixture::waitForWeb(std::string_view path, size_t n) {
  if (!runUntilAnswered([&] { return web.count(path) >= n; }, 5)) return false;
  settle();
  return true;
}

void FarmFixture::settle(double seconds) {
  const double until = engine::Time::time() + seconds;
  // The limit is a second longer than the wait, so the clock condition ends it and not the
  // timeout.
  runUntilAnswered([until] { return engine::Time::time() >= until; }, seconds + 1);
}

// Gives the latest request's form, or an empty one if the path was never asked for.
std::vector<std::pair<std::string, std::string>> FarmFixture::formOf(std::string_view path) const {
  auto requests = web.requestsTo(path);
  return requests.empty() ? std::vector<std::pair<std::string, std::string>>{} : requests.back().form;
}

bool FarmFixture::confirmDialog() {
  ResultTips* tips = ResultTips::Instance.get();
  if (!tips) return false;
  tips->btn_confirm();
  engine.advance(0.1);
  return true;
}

}  // namespace lumivale::testing
