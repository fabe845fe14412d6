// The entry points that send a command, as the server sees their frames.

#include <string>
#include <vector>

#include "core/state/base_data.h"
#include "core/state/base_data_features.h"
#include "core/host/host_entry.h"
#include "core/net/network_manager.h"
#include "support/client_fixture.h"

namespace lumivale {
namespace {

// Each case starts with a client that is already logged in, so the frames of the login lie before
// the ones a case looks at.
class EntryPointsSendTest : public testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    startAndLogIn();
  }
  // Frames sent since the call, the heartbeat left out.
  std::vector<std::pair<std::string, std::string>> sentAfter(const char* method, const std::string& arg) {
    // The frame count before the call serves as the starting index, which keeps the login and
    // earlier calls out of the result.
    const size_t before = server.frames().size();
    HostEntry::Call("BaseData", method, arg);
    engine.stepFrames(2);
    std::vector<std::pair<std::string, std::string>> out;
    // Bodies are kept as raw text, so the comparisons in the cases cover member order, spacing and
    // the spelling of numbers, not just the values.
    for (size_t i = before; i < server.frames().size(); ++i)
      if (server.frames()[i].cmd != "ae") out.emplace_back(server.frames()[i].cmd, server.frames()[i].body);
    return out;
  }
};

// One call and the single frame it must lead to: method and arg go in through the host entry, cmd
// and body are what the server receives.
struct SendCase {
  const char* method;
  std::string arg;
  const char* cmd;
  std::string body;
};

TEST_F(EntryPointsSendTest, EachEntryPointSendsItsExactBody) {
  // For the bodies the client builds itself, the member order is fixed by the client, not by the
  // host: sendGift gets amount, sp_id, player_id and sends player_id, sp_id, amount. The private
  // message also renames sender_nickname to senderNick, while the others keep the name. Without an
  // avatar in the scene, inviteUser sends "0" for all three positions.
  const std::vector<SendCase> cases = {
      {"sendFace", "3", "cf", R"({"expName":3})"},
      {"sendFace", R"("smile")", "cf", R"({"expName":"smile"})"},
      {"sendPutMic", "2", "ga", R"({"micOrder":2})"},
      {"sendGift", R"({"amount":3,"sp_id":"fl1","player_id":2000007})", "tu",
       R"({"player_id":2000007,"sp_id":"fl1","amount":3})"},
      {"sendPriMsg",
       R"({"word":"他说\"你好\" C:\\tmp","msgType":1,"receiver_id":2000009,"date":"2024-05-01 10:00","sender_nickname":"小明"})",
       "de", R"({"senderNick":"小明","date":"2024-05-01 10:00","receiver_id":2000009,"msgType":1,"word":"他说\"你好\" C:\\tmp"})"},
      {"sendPubMsg",
       R"({"receiver_id":0,"sender_nickname":"a\"b","receiver_nickname":"","word":"\\\"","msgType":0})", "da",
       R"({"receiver_id":0,"msgType":0,"sender_nickname":"a\"b","receiver_nickname":"","word":"\\\""})"},
      {"sendLandMsg", R"({"receiver_id":5,"sender_nickname":"s","receiver_nickname":"r","word":"hi","msgType":2})",
       "dg", R"({"receiver_id":5,"msgType":2,"sender_nickname":"s","receiver_nickname":"r","word":"hi"})"},
      {"sendGangMsg",
       R"({"word":"家族\"加油\"","receiver_id":1,"date":"d","sender_nickname":"s","receiver_nickname":"r","msgType":3})",
       "dv", R"({"receiver_id":1,"msgType":3,"sender_nickname":"s","date":"d","receiver_nickname":"r","word":"家族\"加油\""})"},
      {"sendDHL", R"({"gold":10, "money":0, "items":[{"sp_id":"a"}]})", "ja", R"({"gold":10,"money":0,"items":[{"sp_id":"a"}]})"},
      {"receiveDHL", R"({"id":77})", "jc", R"({"id":77})"},
      {"banUser", R"({"user_id":2000011,"type":1})", "pa", R"({"user_id":2000011,"type":1})"},
      // Ids and counts as decimal texts go out as the numbers they spell.
      {"sendGift", R"({"player_id":"2000007","sp_id":"fl1","amount":" 3"})", "tu",
       R"({"player_id":2000007,"sp_id":"fl1","amount":3})"},
      {"sendPriMsg", R"({"word":"w","msgType":"1","receiver_id":"2000009","date":"d","sender_nickname":"s"})", "de",
       R"({"senderNick":"s","date":"d","receiver_id":2000009,"msgType":1,"word":"w"})"},
      {"sendPubMsg", R"({"receiver_id":"123","sender_nickname":"s","receiver_nickname":"","word":"w","msgType":0})", "da",
       R"({"receiver_id":123,"msgType":0,"sender_nickname":"s","receiver_nickname":"","word":"w"})"},
      {"sendLandMsg", R"({"receiver_id":"-1","sender_nickname":"s","receiver_nickname":"r","word":"w","msgType":"2"})", "dg",
       R"({"receiver_id":-1,"msgType":2,"sender_nickname":"s","receiver_nickname":"r","word":"w"})"},
      {"sendGangMsg", R"({"word":"w","receiver_id":"1","date":"d","sender_nickname":"s","receiver_nickname":"r","msgType":"3"})",
       "dv", R"({"receiver_id":1,"msgType":3,"sender_nickname":"s","date":"d","receiver_nickname":"r","word":"w"})"},
      // Bodies the host gives whole keep their numbers: 64-bit integers and doubles as written.
      {"sendDHL", R"({"id":5000000000})", "ja", R"({"id":5000000000})"},
      {"receiveDHL", R"({"gold":-9007199254740993,"rate":0.1,"big":1.5e300,"max":18446744073709551615})", "jc",
       R"({"gold":-9007199254740993,"rate":0.1,"big":1.5e+300,"max":18446744073709551615})"},
      {"banUser", R"({"user_id":2000011,"until":4102444800123,"weight":1.0,"ratio":2.5e-7})", "pa",
       R"({"user_id":2000011,"until":4102444800123,"weight":1,"ratio":2.5e-07})"},
      {"getPosition", "2000005", "bi", R"({"user_id":2000005})"},
      {"inviteUser", "2000006", "by", R"({"user_id":2000006,"pos_x":"0","pos_y":"0","pos_z":"0"})"},
  };
  // The cases share one login, so a call that sent a frame too late would show up as an extra
  // frame in the case after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.arg);
    auto sent = sentAfter(c.method, c.arg);
    // An assertion rather than an expectation, since sent[0] below must not be read when nothing
    // was sent.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, c.cmd);
    // Numbers in bodies passed on whole keep their value but may change their spelling: 1.0 goes
    // out as 1 and 1.5e300 as 1.5e+300. The integer -9007199254740993 lies just past 2^53 in size,
    // where a double can no longer hold it, so it would come out changed if integers were read as
    // doubles.
    EXPECT_EQ(sent[0].second, c.body);
  }
}

TEST_F(EntryPointsSendTest, InvitationCarriesTheOwnAvatarsPositionHalfAStepAside) {
  // An object tagged as the player stands in for the own avatar; with no such object the same call
  // sends zeros, as in the table above.
  auto* me = engine::GameObject::Create("me");
  me->setTag("Player");
  me->transform().setPosition({3.0f, 0.25f, -4.0f});
  auto sent = sentAfter("inviteUser", "2000006");
  ASSERT_EQ(sent.size(), 1u);
  // x goes from 3 to 2.5 while y and z stay as they are. The numbers travel as texts without
  // needless decimals, so -4.0 is written "-4".
  EXPECT_EQ(sent[0].second, R"({"user_id":2000006,"pos_x":"2.5","pos_y":"0.25","pos_z":"-4"})");
}

TEST_F(EntryPointsSendTest, UnreadableArgumentsSendNothing) {
  // Each argument fails for a reason of its own. A bare smile is not JSON, and the text after it
  // would put a second expName into the body if it were pasted in unparsed. 5000000000 does not
  // fit 32 bits and is refused both as a number and as a text, "1.0" is not an integer text, and
  // an array is refused where a whole body must be an object.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"sendFace", "smile"},
      {"sendFace", "1,\"expName\":2"},
      {"sendPutMic", "99999999999"},
      {"sendGift", R"({"player_id":"2000007x","sp_id":"fl1","amount":3})"},
      {"sendGift", R"({"player_id":"5000000000","sp_id":"fl1","amount":3})"},
      {"sendGift", R"({"player_id":5000000000,"sp_id":"fl1","amount":3})"},
      {"sendGift", R"({"player_id":2000007,"sp_id":"fl1","amount":true})"},
      {"sendPubMsg", R"({"receiver_id":"","sender_nickname":"s","receiver_nickname":"r","word":"w","msgType":0})"},
      {"sendGangMsg", R"({"word":"w","receiver_id":null,"date":"d","sender_nickname":"s","receiver_nickname":"r","msgType":3})"},
      {"sendPriMsg", R"({"word":"w","msgType":"1.0","receiver_id":2,"date":"d","sender_nickname":"s"})"},
      {"receiveDHL", "[5000000000]"},
      {"sendGift", R"({"player_id":2000007,"amount":3})"},
      {"sendPriMsg", R"({"word":"x","msgType":1,"receiver_id":2,"sender_nickname":"s"})"},
      {"sendPubMsg", R"({"receiver_id":1.5,"sender_nickname":"s","receiver_nickname":"r","word":"w","msgType":0})"},
      {"sendGangMsg", "not json"},
      {"sendDHL", "[1]"},
      {"banUser", "{"},
      {"getPosition", "him"},
      {"inviteUser", ""},
      {"jumpSence", "8000007x"},
  };
  for (const auto& [method, arg] : cases) {
    SCOPED_TRACE(std::string(method) + " " + arg);
    // Several cases share a method, so a line left from the one before would satisfy the log check
    // without this.
    log.clear();
    EXPECT_TRUE(sentAfter(method, arg).empty());
    EXPECT_TRUE(log.contains(engine::LogChannel::Error, std::string(method) + ": call dropped"));
  }
}

TEST_F(EntryPointsSendTest, ClearInfoRebuildsTheAvatarAndLogsInAgainOnANewConnection) {
  int avatarResets = 0;
  BaseDataFeatures::slots().resetOwnAvatar = [&] { ++avatarResets; };
  // Taken before the call, so that the connection opened by clearInfo can be told from the one
  // made at login.
  const size_t connections = server.connectionCount();
  HostEntry::Call("BaseData", "clearInfo", "");
  // No frame has been stepped yet: the avatar is reset inside the call itself, while the new login
  // needs time and is waited for below.
  EXPECT_EQ(avatarResets, 1);
  // Two in total, counting the one already sent when the fixture logged in.
  ASSERT_TRUE(waitForFrames("bz", 2));
  EXPECT_EQ(server.connectionCount(), connections + 1);
  // Connections are numbered from zero, so the count taken before the call is the index of the new
  // one: with one connection before, the second login arrives on connection 1.
  EXPECT_EQ(server.framesOf("bz").back().connection, connections);
}

}  // namespace
}  // namespace lumivale
