// The vote and random-pick commands: each body is read whole, its records go to the prop panels'
// slots, and a body that lacks a member hands nothing over.

#include <gtest/gtest.h>

#include <map>

#include "core/dialogs/bottom.h"
#include "core/widgets/ui_show_controller.h"
#include "engine/game_object.h"
#include "social/prop_panel_slots.h"
#include "support/client_fixture.h"

namespace lumivale {
namespace {

// Logs a client in and replaces the panel slots with recorders that turn each call into one line
// of text. Comparing the list of lines then checks panel, values and order at once.
class PropCommandsTest : public testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    startAndLogIn();
    auto* bar = engine::GameObject::Create("Bottom");
    bar->AddComponent<Bottom>();
    bar->AddComponent<UIShowController>();
    auto& s = PropPanelSlots::slots();
    s.openVoteEditor = [this](const VoteInfo& v) { record("editor", v, false); };
    s.openVoting = [this](const VoteInfo& v) { record("voting", v, false); };
    // The return value tells the caller whether a voting popup was there to refill; while it is
    // closed nothing is recorded.
    s.refillVoting = [this](const VoteInfo& v) {
      if (votingOpen) record("refill", v, false);
      return votingOpen;
    };
    s.openVoteResults = [this](const VoteInfo& v, bool isEnd) { record("results", v, isEnd); };
    s.openVoteLauncher = [this](int32_t item, const SelectUserList& users) { people("launcher", item, users); };
    s.openPickCandidates = [this](int32_t item, const SelectUserList& users) { people("candidates", item, users); };
    // A coroutine that never suspends. It takes the user by value, so its frame shares ownership
    // of the record.
    s.loadPickPicture = [this](std::shared_ptr<SelectUserData> user) -> engine::Task {
      calls.push_back("picture " + std::to_string(user->user_id));
      co_return;
    };
    s.showPickResult = [this](int32_t userId, const std::string& nickname, int32_t selectUser, int32_t selectSex,
                              const std::string& selectNickname, const SelectUserList& users) {
      calls.push_back("result " + std::to_string(userId) + " " + nickname + " " + std::to_string(selectUser) + " " +
                      std::to_string(selectSex) + " " + selectNickname + " " + std::to_string(users.size()));
    };
  }
  void TearDown() override {
    // The slots hold lambdas that capture this fixture, so they are dropped before it is torn
    // down.
    PropPanelSlots::reset();
    ClientFixture::TearDown();
  }
  // Writes panel, item, quoted topic, select count, gold, money and number of options, then each
  // option in brackets. The quotes keep an empty topic visible, as in: editor 9 "" 1 0 0 0.
  void record(const std::string& panel, const VoteInfo& v, bool isEnd) {
    std::string line = panel + " " + std::to_string(v.item_id) + " \"" + v.topic + "\" " + std::to_string(v.select_count) +
                       " " + std::to_string(v.gold) + " " + std::to_string(v.money) + " " + std::to_string(v.options.size());
    if (panel == "results") line += isEnd ? " ended" : " running";
    for (const auto& o : v.options)
      line += " [" + std::to_string(o.option_id) + "," + std::to_string(o.vote_count) + "," + std::to_string(o.vote_rate) + "," +
              o.option_desc + "]";
    calls.push_back(line);
  }
  // Each user becomes id:nickname:sex:level, for example 5:甲:1:3.
  void people(const std::string& panel, int32_t item, const SelectUserList& users) {
    std::string line = panel + " " + std::to_string(item);
    for (const auto& u : users)
      line += " " + std::to_string(u->user_id) + ":" + u->nickname + ":" + std::to_string(u->sex) + ":" + std::to_string(u->level);
    calls.push_back(line);
  }
  // The calls that one command made.
  std::vector<std::string> push(const std::string& code, const Json& body) {
    // Starts from an empty list, so the result holds this command's calls alone. The wait is for
    // the running total of decoded frames with this code, which is why a test should send its
    // frames through here: one pushed past it would put the count out of step.
    calls.clear();
    server.pushFrame(code, body.dump());
    EXPECT_TRUE(waitForDecoded(code, ++decoded_[code])) << code;
    // Gives work that the handler leaves for later frames a chance to reach the slots before the
    // list is copied.
    engine.stepFrames(2);
    return calls;
  }

  std::vector<std::string> calls;
  bool votingOpen = false;
  // A code not seen before starts at 0, so its first push waits for a total of 1.
  std::map<std::string, size_t> decoded_;
};

const Json kOptions = Json::array({Json{{"option_id", 1}, {"vote_count", 3}, {"vote_rate", 75}, {"option_desc", "去"}},
                                   Json{{"option_id", 2}, {"vote_count", 1}, {"vote_rate", 25}, {"option_desc", "不去"}}});

// Builds a complete vote and takes out the named members, so a row shows at a glance what its body
// lacks. The numbers agree with each other: 3 and 1 votes make 4, hence rates of 75 and 25.
Json vote(std::initializer_list<const char*> without = {}) {
  Json v{{"item_id", 9},      {"gold", 1},         {"money", 20},   {"topic", "周末?"}, {"vote_count", 4},
         {"can_vote", 1},     {"select_count", 2}, {"owner_id", 7}, {"options", kOptions}};
  for (const char* key : without) v.erase(key);
  return v;
}

TEST_F(PropCommandsTest, EachCommandHandsItsRecordsToItsPanelAndABodyWithoutAMemberHandsOverNothing) {
  using Calls = std::vector<std::string>;
  // Starts with the option count. The "results" rows write theirs out in full, because "running"
  // or "ended" stands between the count and the options.
  const std::string two = " 2 [1,3,75,去] [2,1,25,不去]";
  // The members a body must have differ by command. "ql" does with "item_id" alone, filling in a
  // select count of 1, but not with a topic alone; "qg" needs "owner_id"; "qi" works without
  // "can_vote" while "qj" does not. For "bk", type 2 opens the launcher, type 1 the candidates and
  // type 3 neither, and one user without "level" voids the whole body. "qe" loads both pictures
  // before it shows the result.
  const struct {
    const char* code;
    Json body;
    Calls expected;
  } rows[] = {
      {"ql", Json{{"item_id", 9}}, {"editor 9 \"\" 1 0 0 0"}},
      {"ql", vote({"owner_id"}), {"editor 9 \"周末?\" 2 1 20" + two}},
      {"ql", Json{{"topic", "x"}}, {}},
      {"qg", vote(), {"voting 9 \"周末?\" 2 1 20" + two}},
      {"qg", vote({"owner_id"}), {}},
      {"qh", vote({"owner_id"}), {}},  // no voting popup open: nothing
      {"qi", vote({"can_vote", "owner_id"}), {"results 9 \"周末?\" 2 1 20 2 running [1,3,75,去] [2,1,25,不去]"}},
      {"qi", vote({"vote_count"}), {}},
      {"qj", vote({"owner_id"}), {"results 9 \"周末?\" 2 1 20 2 ended [1,3,75,去] [2,1,25,不去]"}},
      {"qj", vote({"can_vote"}), {}},
      {"bk", Json{{"users", {Json{{"nickname", "甲"}, {"level", 3}, {"user_id", 5}, {"sex", 1}}}}, {"item_id", 9}, {"type", 2}},
       {"launcher 9 5:甲:1:3"}},
      {"bk", Json{{"users", {Json{{"nickname", "乙"}, {"level", 1}, {"user_id", 6}, {"sex", 0}}}}, {"item_id", 8}, {"type", 1}},
       {"candidates 8 6:乙:0:1"}},
      {"bk", Json{{"users", Json::array()}, {"item_id", 8}, {"type", 3}}, {}},
      {"bk", Json{{"users", {Json{{"nickname", "乙"}, {"user_id", 6}, {"sex", 0}}}}, {"item_id", 8}, {"type", 1}}, {}},
      {"qe",
       Json{{"nickname", "甲"}, {"select_nickname", "乙"}, {"select_user", 6}, {"select_sex", 0}, {"user_id", 5},
            {"user_list", {Json{{"nickname", "甲"}, {"sex", 1}, {"user_id", 5}}, Json{{"nickname", "乙"}, {"sex", 0}, {"user_id", 6}}}}},
       {"picture 5", "picture 6", "result 5 甲 6 0 乙 2"}},
      {"qe", Json{{"nickname", "甲"}, {"select_nickname", "乙"}, {"select_user", 6}, {"user_id", 5}, {"user_list", Json::array()}}, {}},
  };
  // Several rows share a code, so the message also prints the body to tell them apart.
  for (const auto& row : rows) EXPECT_EQ(push(row.code, row.body), row.expected) << row.code << " " << row.body.dump();

  // The same "qh" body that gave nothing in the table now refills the popup; only this flag has
  // changed.
  votingOpen = true;
  EXPECT_EQ(push("qh", vote({"owner_id"})), Calls{"refill 9 \"周末?\" 2 1 20" + two});
  // "qf" reaches no slot, and its one visible effect is the toast.
  EXPECT_EQ(push("qf", Json::object()), Calls{});
  EXPECT_EQ(toastCount("投票编辑成功！"), 1u);
}

TEST_F(PropCommandsTest, TheCandidateListShowsTheRoomAgainWhateverItsType) {
  // Counts the host calls whose arguments are exactly one 32-bit zero; calls with other arguments
  // are left out.
  const auto shown = [&] {
    size_t n = 0;
    for (const auto* call : host.callsTo("controlRoomUIShow")) n += call->args == std::vector<platform::HostArg>{int32_t{0}};
    return n;
  };
  // Calls made before this point, such as during login, must not count, so the checks compare with
  // this starting value.
  const size_t before = shown();
  EXPECT_TRUE(push("bk", Json{{"users", Json::array()}, {"item_id", 8}, {"type", 3}}).empty());
  EXPECT_EQ(shown(), before + 1) << "type 3: only the room's interface again";
  // The list is the same empty one as before; only the missing "type" keeps the count from rising
  // again.
  push("bk", Json{{"users", Json::array()}, {"item_id", 8}});
  EXPECT_EQ(shown(), before + 1) << "a body without \"type\" does nothing at all";
}

}  // namespace
}  // namespace lumivale
