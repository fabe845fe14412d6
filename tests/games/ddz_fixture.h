#pragma once
// A logged-in client with the Dou Di Zhu openers placed as the rooms' scene files place them, and a
// table (desk 35-120) in the room; helpers to sit down and to read the table popup.

#include <string>

#include "engine/game_object.h"
#include "games/ddz/ddz_table.h"
#include "support/web_client_fixture.h"

namespace lumivale::testing {

class DDZFixture : public WebClientFixture {
 protected:
  static constexpr const char* kTable = "Canvas/DDZGamePanel(Clone)";

  void SetUp() override;
  // Sits down at `seat` with the others given as "user_infos" and waits for the popup to start.
  void sit(int seat, const Json& others = Json::array(), const Json& extra = Json::object());
  // An object of the table popup by its path below the popup.
  static engine::GameObject* part(const std::string& path);
  template <class T>
  static T* partOf(const std::string& path) {
    engine::GameObject* go = part(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  static bool shown(const std::string& path);
  // The own hand's cards, left to right.
  static MyPlayerCtrl* hand() { return partOf<MyPlayerCtrl>("MyPlayerCtrl"); }
  // Taps a card of the own hand where its hit box is.
  static void tapCard(size_t index);
  // Deals `cards` and waits until they are laid out.
  void deal(const std::string& cards);
  void wait(double seconds);
  static Json other(int userId, const std::string& nickname, int seat, int score = 0, int money = 0, int ready = 0);

  engine::GameObject* table = nullptr;
};

}  // namespace lumivale::testing
