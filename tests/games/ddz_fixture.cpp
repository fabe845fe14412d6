/*
 * Puts a client in front of a Dou Di Zhu table and plays the server's part by pushing frames.
 * SetUp creates the openers first and then a table object whose ids 35 and 120 make the desk
 * "35-120". The helpers build on it: sit opens the popup with a join reply, deal hands out cards,
 * and part, shown and tapCard work on that popup, so they need it open.
 */
#include "games/ddz_fixture.h"

#include "core/records/obj_property.h"
#include "engine/component_registry.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "support/ui_driver.h"

namespace lumivale::testing {

void DDZFixture::SetUp() {
  WebClientFixture::SetUp();
  auto* openers = engine::GameObject::Create("DDZOpeners");
  for (const char* type : {"DDZGameOpener", "DDZSelectBaseOpener"})
    EXPECT_NE(engine::ComponentRegistry::Create(type, *openers, nlohmann::json::object()), nullptr) << type;
  table = engine::GameObject::Create("DDZGameTable");
  table->setTag("DDZGameTable");
  auto* property = table->AddComponent<ObjProperty>();
  property->backup_fma_id = 35;
  property->item_id = 120;
  engine.step(kFrame);
}

void DDZFixture::sit(int seat, const Json& others, const Json& extra) {
  Json body{{"score", 100}, {"money", 500}, {"seat_id", seat}, {"user_infos", others}};
  // Extra fields are written last and replace a default of the same name.
  for (auto it = extra.begin(); it != extra.end(); ++it) body[it.key()] = it.value();
  push("ka", body);
  engine.stepFrames(3);
}

engine::GameObject* DDZFixture::part(const std::string& path) {
  return uitest::FindPath(std::string(kTable) + (path.empty() ? "" : "/" + path));
}

bool DDZFixture::shown(const std::string& path) {
  engine::GameObject* go = part(path);
  return go && go->activeInHierarchy();
}

void DDZFixture::tapCard(size_t index) {
  MyPlayerCtrl* h = hand();
  ASSERT_NE(h, nullptr);
  ASSERT_LT(index, h->cardCtrlList.size());
  CardCtrl* card = h->cardCtrlList[index].get();
  ASSERT_NE(card, nullptr);
  // The hit box takes the press (a card has no click of its own).
  const bool before = card->selected;
  // The press goes to the hit box's object, and the check after it shows that the selection
  // flipped either way.
  uitest::Tap(&card->hitBox.get()->gameObject());
  EXPECT_NE(card->selected, before) << "card " << index << " takes the tap";
}

void DDZFixture::deal(const std::string& cards) {
  push("kg", Json{{"kind", 1}, {"cards", cards}});
  // Leaves 2.5 seconds for the cards to be laid out.
  wait(0.1 * 25);
}

void DDZFixture::wait(double seconds) {
  // Measured in engine time, so the wait ends on the first frame at or past the limit.
  const double until = engine::Time::time() + seconds;
  while (engine::Time::time() < until) engine.step(kFrame);
}

Json DDZFixture::other(int userId, const std::string& nickname, int seat, int score, int money, int ready) {
  return Json{{"user_id", userId}, {"nickname", nickname}, {"score", score}, {"role", 0}, {"money", money},
              {"total_count", 0}, {"escape_count", 0}, {"be_escaped_count", 0}, {"is_ready", ready}, {"seat_id", seat}};
}

}  // namespace lumivale::testing
