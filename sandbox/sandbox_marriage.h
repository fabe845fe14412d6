#pragma once
// The sandbox's courtship and weddings. The web interface lists the wedding kinds, the wedding
// gift and red-envelope kinds, the seekers of each sex (the simulated players and those who
// published) and anyone's worn items. The world relays proposals ("se", and the ring proposal
// "sa" by nickname) to their target, whose answer ("sc") marries the two: their scene hears "sc"
// and the wedding start "sg"; a refusal goes to the proposer as "sb". A simulated player of the
// other sex agrees 2 s after being asked, one of the same sex refuses. During a wedding the scene
// sees the guests' gifts ("sh", 5 s) and the couple's red envelopes ("si": 10, each lying 60 s),
// claimed with the captcha ("hb"). Divorce ("sl") and the hearts ("sj", "vm") go to the scene.
//
// What is kept is kept per user, as the other features keep theirs: a user's marriage, published
// text, proposals waiting for a simulated answer, wedding and thrown envelopes go when that user
// is forgotten (unseen for the memory, or the one unseen longest past the bound), which also
// leaves the consort single. Nothing is kept for a request naming a user who is not online.
//
// The web interface's threads and the world's thread both come here; one lock keeps the store,
// and the world copies who is online into it each tick.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game_world.h"
#include "user_table.h"

namespace lumivale::sandbox {

class SandboxCaptcha;

class SandboxMarriage {
 public:
  using Field = std::function<std::string(const std::string&)>;
  static constexpr auto kSimulatedAnswer = std::chrono::seconds(2);
  static constexpr int kEnvelopes = 10;
  static constexpr int kEnvelopeLife = 60;
  static constexpr int kGiftShowTime = 5;
  static constexpr auto kWeddingLength = std::chrono::seconds(90);
  static constexpr const char* kEnvelopeContent = "恭喜你抢到了8金币";
  static constexpr const char* kWrongCode = "验证码错误";
  // Envelopes of one thrower lying at once; past it the oldest go.
  static constexpr size_t kEnvelopesKept = 3 * kEnvelopes;

  explicit SandboxMarriage(SandboxCaptcha& captcha, UserMemory users = {},
                           std::function<Clock::time_point()> clock = Clock::now);

  // The paths of these features, or nothing for another path.
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);
  // The own record's consort ("consort_id", "consort_name").
  void addConsort(Json& record, int32_t userId);
  // The world's commands and the simulated answers; run it on the world's thread.
  void attach(GameWorld& world);

  // Who is married to whom, and how many users are kept (tests).
  std::optional<int32_t> consortOf(int32_t userId);
  size_t userCount();

 private:
  struct Online {
    std::string nickname;
    int32_t sex = 0;
    int32_t scene = 0;
    bool simulated = false;
    Json worn = Json::array();
  };
  struct DueAnswer {
    Clock::time_point at;
    int32_t answerer = 0;
    std::string kind;
  };
  struct Envelope {
    std::string key;
    int32_t scene = 0;
    Clock::time_point end;
  };
  struct Wedding {
    int32_t scene = 0;
    Clock::time_point end;
  };
  // One user's courtship.
  struct Kept {
    int32_t consort = 0;
    std::string consortName;
    std::optional<std::string> published;
    std::vector<DueAnswer> asked;  // the simulated players this user proposed to
    std::optional<Wedding> wedding;  // kept by the groom
    std::deque<Envelope> envelopes;  // thrown by this user, the oldest first
  };

  void marry(GameWorld& world, int32_t proposer, int32_t answerer, const std::string& kind);
  void answer(GameWorld& world, int32_t answerer, int32_t proposer, int32_t yes, const std::string& kind);
  // A proposal reached a simulated player: its answer is due.
  void simulatedAnswer(GameWorld& world, const Player& target, int32_t proposer, const std::string& kind);
  void snapshot(GameWorld& world, Clock::time_point now);
  // Under the lock: a request of the user; forgets the idle ones and counts the user as seen when
  // kept, without keeping a new one.
  void request(int32_t userId);
  bool married(int32_t userId);
  bool weddingIn(int32_t scene, Clock::time_point now);
  void forgotten(int32_t userId, Kept& kept);

  SandboxCaptcha& captcha_;
  std::mutex mutex_;
  UserTable<Kept> users_;
  std::map<std::string, int32_t> thrower_;  // envelope key -> the user who threw it
  std::map<int32_t, Online> online_;
  std::mt19937 random_{34};
  uint32_t nextEnvelope_ = 1;
};

}  // namespace lumivale::sandbox
