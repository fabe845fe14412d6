// The Dou Di Zhu commands as the card-table bus sees them: which events each reply posts, in which
// order and with what, recorded on a bus of the test's own (no table panel reacts).

#include <gtest/gtest.h>

#include <sstream>

#include "games/bus/msg_center.h"
#include "games/ddz/ddz_opener.h"
#include "games/ddz_fixture.h"

namespace lumivale {
namespace {

// One log for the recorders of all three areas, so the order of events across UI, CHARACTER and
// AUDIO can be compared as a single sequence. It outlives a test, which is why SetUp and after()
// clear it.
std::vector<std::string> events;

// Joins the card names with commas inside brackets, so an empty list reads "[]" and can be told
// from a missing one.
std::string cards(const CardList& list) {
  std::string s = "[";
  for (size_t i = 0; i < list.size(); ++i) s += (i ? "," : "") + list[i].Name;
  return s + "]";
}

// The pointer form of std::any_cast gives null unless the stored type is exactly the one asked
// for, so the branches try one payload type after another. An event without payload reads "-", and
// a type with no branch here reads "?", which fails the comparison instead of throwing.
std::string describe(const std::any& m) {
  std::ostringstream out;
  if (!m.has_value()) return "-";
  if (auto* v = std::any_cast<int32_t>(&m)) out << *v;
  else if (auto* b = std::any_cast<bool>(&m)) out << (*b ? "true" : "false");
  else if (auto* s = std::any_cast<std::string>(&m)) out << '"' << *s << '"';
  else if (auto* l = std::any_cast<CardList>(&m)) out << cards(*l);
  else if (auto* o = std::any_cast<OprDto>(&m)) out << "{" << o->btShowOrNot1 << "," << o->btShowOrNot2 << "}";
  else if (auto* t = std::any_cast<TimeDto>(&m)) out << "{" << t->Id << "," << t->time << "," << t->oprtype << "}";
  else if (auto* d = std::any_cast<DealCardDto>(&m)) out << "{" << d->seat_id << "," << cards(d->selectCards) << "}";
  else if (auto* last = std::any_cast<LastDealInfo>(&m)) {
    out << "{" << last->last_seat_id << "," << last->next_seat_id << ",";
    // cardInts is tested before it is read: a pass leaves it unset and reads "none", as in
    // "{1,1,none}", while a play reads "{2,3,[34]}".
    if (last->cardInts) {
      out << "[";
      for (size_t i = 0; i < last->cardInts->size(); ++i) out << (i ? "," : "") << (*last->cardInts)[i];
      out << "]";
    } else {
      out << "none";
    }
    out << "}";
  } else if (auto* c = std::any_cast<ChatDto>(&m)) out << "{" << c->user_id << "," << c->chat_type << ",\"" << c->content << "\"}";
  else if (auto* u = std::any_cast<UserDto>(&m)) out << "{" << u->user_id << "," << u->seat_id << "}";
  else if (auto* g = std::any_cast<GrabDto>(&m)) out << "{" << g->userId << "," << cards(g->TableCardList) << "," << cards(g->PlayerCardList) << "}";
  else if (auto* data = std::any_cast<InventorySystem::GameData>(&m)) out << "{" << data->userId << "," << data->score << "," << data->gcoin << "}";
  else if (auto* over = std::any_cast<OverDto>(&m)) out << "{kind " << over->kind << ", " << over->resultList.size() << " rows}";
  else out << "?";
  return out.str();
}

// Deriving from the base class given as parameter lets one recorder stand in each area. Base
// depends on the template argument, so Bind has to be reached through this->.
template <class Base>
class Recorder : public Base {
 public:
  std::string area;
  std::vector<int> codes;
  void Execute(int code, const std::any& message) override {
    events.push_back(area + " " + std::to_string(code) + " " + describe(message));
  }
  // Binds whatever codes holds at the moment of the call, so the list must be filled first.
  void bindAll() {
    for (int c : codes) this->Bind({c});
  }
};

class DDZCommandsTest : public testing::DDZFixture {
 protected:
  void SetUp() override {
    DDZFixture::SetUp();
    events.clear();
    auto* bus = engine::GameObject::Create("RecordingBus");
    // The bus component is in place before any recorder is created below it and binds.
    bus->AddComponent<MsgCenter>();
    auto* ui = engine::GameObject::Create("ui", bus)->AddComponent<Recorder<UIBase>>();
    ui->area = "UI";
    // Only the codes listed for an area are bound. An event with another code leaves no trace in
    // the log, so a new event must be added here before a test can expect it.
    ui->codes = {12, 13, 14, 15, 16, 100, 101, 102, 103, 104, 105, 106, 107, 108, 1000, 1002, 1003, 1004, 1005, 1007, 1008, 1009, 1101, 1102};
    ui->bindAll();
    auto* ch = engine::GameObject::Create("character", bus)->AddComponent<Recorder<CharacterBase>>();
    ch->area = "CHARACTER";
    ch->codes = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ch->bindAll();
    auto* audio = engine::GameObject::Create("audio", bus)->AddComponent<Recorder<AudioBase>>();
    audio->area = "AUDIO";
    audio->codes = {0};
    audio->bindAll();
  }
  // Sets the own seat on the opener directly, so a command can be tried from any seat without a
  // join and its events.
  void seat(int s) { DDZGameOpener::Instance->myseatId = s; }
  // Clears the log before the push, so the result holds the events of this one reply. It is
  // returned as a copy, which the next call does not empty.
  std::vector<std::string> after(const std::string& code, const Json& body) {
    events.clear();
    push(code, body);
    return events;
  }
};

TEST_F(DDZCommandsTest, APlayPostsItsVoiceTheHandsTheDeskTheStandingPlayTheButtonsAndTheNextCountdown) {
  seat(1);
  // Card 34 is a 3, hence the voice Woman_3. The next seat is 3 and the own seat 1, so both button
  // flags are 0, and user 33 gets 20 seconds with countdown type 3.
  EXPECT_EQ(after("ki", Json{{"kind", 1}, {"cards", "34"}, {"seat_id", 2}, {"pre_seat_id", 2}, {"next_seat_id", 3},
                             {"next_user_id", 33}, {"user_id", 22}, {"remind_card", "41,52"}}),
            (std::vector<std::string>{"AUDIO 0 \"Fight/Woman_3\"", "CHARACTER 8 [41,52]", "CHARACTER 10 {2,[34]}",
                                      "CHARACTER 11 {2,3,[34]}", "UI 13 {0,0}", "UI 16 22", "UI 15 {33,20,3}"}));
  // A pass: its voice, no hand or desk, the standing play's seats; the own seat must lead.
  EXPECT_EQ(after("ki", Json{{"kind", 1}, {"cards", ""}, {"seat_id", 3}, {"pre_seat_id", 1}, {"next_seat_id", 1},
                             {"next_user_id", kOwnId}, {"user_id", 33}}),
            (std::vector<std::string>{"AUDIO 0 \"Fight/Woman_buyao1\"", "CHARACTER 11 {1,1,none}", "UI 13 {1,0}", "UI 16 33",
                                      "UI 15 {12,20,4}"}));
}

TEST_F(DDZCommandsTest, EachHandKindHasItsVoice) {
  seat(1);
  struct Case {
    const char* cards;
    const char* clip;
  };
  // The last digit of a code plays no part in the kind: 51 and 53 are two 5s, and 31,32,33,44 is
  // three 3s with a 4. Three cards without a wing add no clip name, so only the prefix "Fight/" is
  // posted.
  for (Case c : {Case{"51,53", "Fight/Woman_dui5"}, Case{"181,191", "Fight/Woman_wangzha"}, Case{"31,32,33,44", "Fight/Woman_sandaiyi"},
                 Case{"31,41,51,61,71", "Fight/Woman_shunzi"}, Case{"61,62,63,64", "Fight/Woman_zhadan"},
                 Case{"31,32,33,41,42,43", "Fight/Woman_tuple3"}, Case{"31,32,33,41,42,43,51,61", "Fight/Woman_feiji"},
                 Case{"31,32,33", "Fight/"}}) {
    const auto posted = after("ki", Json{{"kind", 1}, {"cards", c.cards}, {"seat_id", 1}, {"pre_seat_id", 1}, {"next_seat_id", 2},
                                         {"next_user_id", 22}, {"user_id", kOwnId}, {"remind_card", ""}});
    // Stops the test before posted[0] would read from an empty vector.
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted[0], std::string("AUDIO 0 \"") + c.clip + "\"") << c.cards;
  }
}

TEST_F(DDZCommandsTest, TheLandlordTheDealTheBidsAndTheTurns) {
  seat(3);
  // Counting on from seat 3 wraps round to seat 1, which makes it the left neighbour. The empty
  // player_card arrives as an empty list, not as an absent one.
  EXPECT_EQ(after("ki", Json{{"kind", 2}, {"cards", "41,42,43"}, {"laird_seat", 1}, {"laird_userid", 11}, {"player_card", ""}}),
            (std::vector<std::string>{"UI 1004 11", "UI 100 [41,42,43]", "CHARACTER 4 {11,[41,42,43],[]}"}))
      << "seat 1 sits left of seat 3";
  EXPECT_EQ(after("kg", Json{{"kind", 1}, {"cards", "34,171"}}),
            (std::vector<std::string>{"CHARACTER 0 [34,171]", "CHARACTER 1 -", "CHARACTER 2 -"}));
  // The own bidding turn shows the bid buttons with UI 12 and counts down with type 2. Kind 2 for
  // seat 2, in the next check, posts neither buttons nor type 2.
  EXPECT_EQ(after("kd", Json{{"kind", 1}, {"seat_id", 3}, {"user_id", kOwnId}}),
            (std::vector<std::string>{"UI 1005 -", "UI 12 true", "UI 15 {12,20,2}"}));
  EXPECT_EQ(after("kd", Json{{"kind", 2}, {"seat_id", 2}, {"user_id", 22}}), (std::vector<std::string>{"UI 1005 -", "UI 15 {22,20,4}"}));
  EXPECT_EQ(after("kf", Json{{"seat_id", 2}, {"point", 2}, {"user_id", 22}}), (std::vector<std::string>{"UI 104 2", "UI 16 22"}));
  EXPECT_EQ(after("kx", Json{{"next_seatid", 3}, {"point", 2}, {"user_id", kOwnId}}),
            (std::vector<std::string>{"UI 107 2", "UI 105 2", "UI 15 {12,20,2}"}));
  EXPECT_EQ(after("kc", Json{{"user_id", kOwnId}, {"action", 2}, {"seat_id", 3}}), (std::vector<std::string>{"UI 1000 12", "UI 16 12"}));
  // Action 4 with the own user id posts nothing, unlike action 2 just before it.
  EXPECT_TRUE(after("kc", Json{{"user_id", kOwnId}, {"action", 4}, {"seat_id", 3}}).empty());
  // The text sent with not_enough_money is not passed on: UI 1101 goes out without a payload.
  EXPECT_EQ(after("kc", Json{{"not_enough_money", "铜币不足"}}), (std::vector<std::string>{"UI 1101 -"}));
}

TEST_F(DDZCommandsTest, QuickChatAndTheEndOfAGame) {
  seat(2);
  // Phrases exist for 1 to 7 only, so type 9 has empty content, yet the sound name is still built
  // from the number.
  EXPECT_EQ(after("km", Json{{"user_id", 22}, {"chat_type", 9}}),
            (std::vector<std::string>{"UI 1003 {22,9,\"\"}", "AUDIO 0 \"Chat/Chat_9\""}));
  // From seat 2, seat 3 is the left one and gets UI 1008, while the own row gets UI 1007. The own
  // win of 0 picks the losing music, and the result counts down 10 seconds with type 5.
  EXPECT_EQ(after("kj", Json{{"kind", 1},
                             {"score_stat", {Json{{"user_id", kOwnId}, {"seat_id", 2}, {"nickname", "me"}, {"score", -2}, {"money", -20}, {"exp", 5}, {"win", 0}},
                                             Json{{"user_id", 33}, {"seat_id", 3}, {"nickname", "右"}, {"score", 4}, {"money", 40}, {"exp", 10}, {"win", 1}}}}}),
            (std::vector<std::string>{"UI 1007 {12,-2,-20}", "UI 16 12", "UI 1008 {33,4,40}", "UI 16 33", "CHARACTER 13 -",
                                      "CHARACTER 12 -", "CHARACTER 14 -", "CHARACTER 16 -", "CHARACTER 15 -", "UI 108 -",
                                      "AUDIO 0 \"Fight/MusicEx_Lose\"", "UI 14 {kind 1, 2 rows}", "UI 15 {12,10,5}"}));
  EXPECT_EQ(after("kt", Json{{"game_status_client", 100}, {"action", 3}, {"desk_id", "35-120"}, {"users", {kOwnId, kOwnId}}}),
            (std::vector<std::string>{"UI 1102 100"}))
      << "listed twice, posted once";
  // The own id is not among the users, so the same status posts nothing.
  EXPECT_TRUE(after("kt", Json{{"game_status_client", 100}, {"action", 3}, {"desk_id", "35-120"}, {"users", {5, 6}}}).empty());
}

TEST_F(DDZCommandsTest, AJoinFillsTheSeatsAndABaseOfZeroIsNotShown) {
  events.clear();
  // A fan of 0 posts no UI 106, whereas the 4 in the second join does, and before the seats.
  push("ka", Json{{"fan", 0}, {"seat_id", 1}, {"score", 7},
                  {"user_infos", {testing::DDZFixture::other(22, "左", 2), testing::DDZFixture::other(33, "右", 3)}}});
  EXPECT_EQ(events, (std::vector<std::string>{"UI 103 {12,1}", "UI 101 {22,2}", "UI 102 {33,3}"}));
  events.clear();
  push("ka", Json{{"fan", 4}, {"seat_id", 3}, {"user_infos", Json::array()}});
  EXPECT_EQ(events, (std::vector<std::string>{"UI 106 4", "UI 103 {12,3}"}));
  // A card that is no number ends the handling.
  events.clear();
  // The 34 ahead of the bad entry posts nothing either: the whole list is read before the first
  // event goes out.
  push("kg", Json{{"kind", 1}, {"cards", "34,x"}});
  EXPECT_TRUE(events.empty());
  EXPECT_GE(logCount("kg:网络连接超时！"), 1u);
}

}  // namespace
}  // namespace lumivale
