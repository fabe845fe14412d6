// The heart over a married couple and the mark over a master and disciple: made and refreshed by
// the server's "sj" and "vm", following the pair's middle while they stand within 5, gone when
// they part, when one goes and after 60 one-second steps without a refresh.

#include <gtest/gtest.h>

#include "engine/transform.h"
#include "scene/players/singleton_common.h"
#include "social/marriage/marry_fixture.h"
#include "social/marriage/marry_hearts.h"

namespace lumivale {
namespace {

// Checks the effects over couples and over masters and disciples by pushing "sj" and "vm" and
// reading the result from the player registry. Avatars are registered by id, the pushed command
// makes an effect under the pair's key, and frames or seconds are then run to let it move or end.
// The heart and mark helpers look the effect up anew, so null means it is gone.
bool near(glm::vec3 a, glm::vec3 b) { return glm::distance(a, b) < 1e-5f; }

class MarryHeartsTest : public testing::MarryFixture {
 protected:
  // Placed before it is registered, so an effect made afterwards finds the avatar at its position.
  engine::GameObject* avatar(int32_t id, glm::vec3 at) {
    auto* a = engine::GameObject::Create("avatar" + std::to_string(id));
    a->transform().setPosition(at);
    registry().RegisterOnlineObj(id, a);
    return a;
  }
  static SingletonCommon& registry() { return *SingletonCommon::GetInstance(); }
  // Ids are given in the order the command names them, groom before bride; mark does the same with
  // master before disciple.
  static engine::GameObject* heart(int32_t a, int32_t b) {
    return registry().GetCoupleHeartObj(SingletonCommon::PairKey(a, b)).get();
  }
  static engine::GameObject* mark(int32_t a, int32_t b) {
    return registry().GetCoupleMasterHeartObj(SingletonCommon::PairKey(a, b)).get();
  }
};

TEST_F(MarryHeartsTest, TheEffectFollowsTheMiddleWithinFiveAndGoesBeyondOrWhenOneIsHidden) {
  engine::GameObject* groom = avatar(21, {0, 0, 0});
  engine::GameObject* bride = avatar(22, {4, 0, 0});
  push("sj", Json{{"groom", 21}, {"bride", 22}});
  ASSERT_NE(heart(21, 22), nullptr);
  EXPECT_NE(heart(21, 22)->GetComponent<MarryHeartCtr>(), nullptr) << "the packaged heart carries its behaviour";
  engine.stepFrames(2);
  EXPECT_TRUE(near(heart(21, 22)->transform().position(), {2, 0, 0}));
  struct Case {
    glm::vec3 bride;
    // (3, 0, 4) lies exactly 5 from the groom, since 9 + 16 = 25, and so does (5, 0, 0): the limit
    // itself still shows the heart, 5.01 does not.
    bool shown;
  } cases[] = {{{3, 0, 4}, true}, {{5, 0, 0}, true}, {{5.01f, 0, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bride.x);
    // A case that follows a hidden one needs a new heart, because moving back into range is not
    // what makes it.
    if (!heart(21, 22)) push("sj", Json{{"groom", 21}, {"bride", 22}});
    bride->transform().setPosition(c.bride);
    engine.stepFrames(2);
    EXPECT_EQ(heart(21, 22) != nullptr, c.shown);
    if (c.shown) {
      // The groom stands at the origin, so the middle is half the bride's position: (3, 0, 4)
      // gives (1.5, 0, 2).
      EXPECT_TRUE(near(heart(21, 22)->transform().position(), c.bride * 0.5f));
    }
  }
  // Brought back from 5.01 first; otherwise the distance would remove the new heart and the hidden
  // groom would prove nothing.
  bride->transform().setPosition({1, 0, 0});
  push("sj", Json{{"groom", 21}, {"bride", 22}});
  ASSERT_NE(heart(21, 22), nullptr);
  groom->SetActive(false);
  engine.stepFrames(2);
  EXPECT_EQ(heart(21, 22), nullptr) << "one of them hidden";
  // A partner without an avatar here: gone in its first frame.
  push("vm", Json{{"master_id", 31}, {"disciple_id", 22}});
  engine.stepFrames(2);
  EXPECT_EQ(mark(31, 22), nullptr);
  // The own avatar stands in for the signed-in user.
  auto* own = engine::GameObject::Create("me");
  // This avatar is never registered under the user's id; the "Player" tag is what it is found by.
  // Its middle with 22 at (1, 0, 0) is (0.5, 0, 0.5).
  own->setTag("Player");
  own->transform().setPosition({0, 0, 1});
  push("vm", Json{{"master_id", kOwnId}, {"disciple_id", 22}});
  engine.stepFrames(2);
  ASSERT_NE(mark(kOwnId, 22), nullptr);
  EXPECT_NE(mark(kOwnId, 22)->GetComponent<MasterHeartCtr>(), nullptr);
  EXPECT_TRUE(near(mark(kOwnId, 22)->transform().position(), {0.5f, 0, 0.5f}));
}

TEST_F(MarryHeartsTest, TheEffectLivesSixtyStepsAndARefreshGivesSixtyMore) {
  avatar(21, {0, 0, 0});
  avatar(22, {1, 0, 0});
  push("sj", Json{{"groom", 21}, {"bride", 22}});
  // Stops just short of the 60th step; the next second brings the total to 60.5 and passes it.
  engine.advance(59.5);
  ASSERT_NE(heart(21, 22), nullptr);
  engine.advance(1);
  EXPECT_EQ(heart(21, 22), nullptr);

  push("sj", Json{{"groom", 21}, {"bride", 22}});
  engine::GameObject* first = heart(21, 22);
  engine.advance(50);
  // Refreshed at second 50. The heart is then checked 59 seconds later, at about 109, long after
  // its first 60 ran out, and is gone 61.5 seconds after the refresh.
  push("sj", Json{{"groom", 21}, {"bride", 22}});
  EXPECT_EQ(heart(21, 22), first) << "refreshed, not made again";
  EXPECT_EQ(registry().CoupleHeartDic.size(), 1u);
  engine.advance(59);
  EXPECT_EQ(heart(21, 22), first);
  engine.advance(2.5);
  EXPECT_EQ(heart(21, 22), nullptr);
}

// 14 with 3456 and 143 with 456 both join to 143456. A key made of the bare digits would give the
// two pairs one heart, so they stand apart and their middles are compared as well.
TEST_F(MarryHeartsTest, PairsWhoseIdsJoinToTheSameDigitsKeepTheirOwnHearts) {
  avatar(14, {0, 0, 0});
  avatar(3456, {1, 0, 0});
  avatar(143, {5, 0, 5});
  avatar(456, {6, 0, 5});
  push("sj", Json{{"groom", 14}, {"bride", 3456}});
  push("sj", Json{{"groom", 143}, {"bride", 456}});
  engine.stepFrames(2);
  ASSERT_NE(heart(14, 3456), nullptr);
  ASSERT_NE(heart(143, 456), nullptr);
  EXPECT_NE(heart(14, 3456), heart(143, 456));
  EXPECT_TRUE(near(heart(14, 3456)->transform().position(), {0.5f, 0, 0}));
  EXPECT_TRUE(near(heart(143, 456)->transform().position(), {5.5f, 0, 5}));
}

}  // namespace
}  // namespace lumivale
