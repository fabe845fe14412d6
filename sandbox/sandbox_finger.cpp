/*
 * Plays rounds of a hand game between two players of one scene, with simulated players answering
 * and starting rounds too. Messages and ticks meet in challenges_, keyed challenger first: hand()
 * stores a challenge or settles the reverse one, while step() settles, forgets and creates them. A
 * challenge is erased before settle() announces it, so it gives one result at most. No lock guards
 * this state, so messages and ticks must share the world's thread.
 */
#include "sandbox_finger.h"

#include <vector>

#include "form_fields.h"
#include "sandbox_bots.h"

namespace lumivale::sandbox {

void SandboxFinger::attach(GameWorld& world) {
  world.on("tc", [this, &world](Player& from, const Json& body) { hand(world, from, body); });
  world.onTick([this, &world](Clock::time_point now) { step(world, now); });
}

Clock::duration SandboxFinger::between(Clock::duration low, Clock::duration high) {
  // Both ends can be drawn, and the distribution needs low <= high, so a high set below low gives
  // exactly low.
  std::uniform_int_distribution<int64_t> pick(low.count(), std::max(low, high).count());
  return Clock::duration(pick(random_));
}

int32_t SandboxFinger::randomHand() { return std::uniform_int_distribution<int32_t>(1, 3)(random_); }

void SandboxFinger::hand(GameWorld& world, Player& from, const Json& body) {
  const int32_t hand = member(body, "finger", 0);
  const int32_t opponentId = member(body, "user_id", 0);
  if (hand < 1 || hand > 3) return world.sendTo(from, "tc", Json{{"error", "出拳无效"}});
  Player* opponent = world.onlinePlayer(opponentId);
  if (!opponent || opponentId == from.userId || !opponent->inScene || !from.inScene || opponent->scene != from.scene)
    return world.sendTo(from, "tc", Json{{"error", "对方不在线"}});
  // The answer to the opponent's challenge settles it.
  if (auto it = challenges_.find(Key{opponentId, from.userId}); it != challenges_.end()) {
    // The sender is looked up as the opponent: if 7 challenged 9, the entry is {7, 9}, and 9's
    // hand naming 7 finds it. The hand is copied out because erase ends the iterator.
    const int32_t challengerHand = it->second.hand;
    challenges_.erase(it);
    return settle(world, opponentId, challengerHand, from.userId, hand);
  }
  // An answerAt of max never falls due in step(), so a real opponent's silence ends the challenge
  // by age.
  Challenge c{hand, world.now(), Clock::time_point::max()};
  if (SandboxBots::simulated(*opponent))
    c.answerAt = world.now() + between(answerMin, answerMax);
  else
    world.sendTo(*opponent, "tc", Json{{"user_id", from.userId}});
  challenges_[Key{from.userId, opponentId}] = c;
}

void SandboxFinger::settle(GameWorld& world, int32_t challenger, int32_t challengerHand, int32_t opponent,
                           int32_t opponentHand) {
  // Either player may have left since the challenge was made; the round then ends without a
  // result.
  const Player* a = world.onlinePlayer(challenger);
  const Player* b = world.onlinePlayer(opponent);
  if (!a || !b || !a->inScene) return;
  world.toScene(a->scene, "td",
                Json{{"from_user_id", challenger}, {"from_nickname", a->nickname}, {"from_finger", challengerHand},
                     {"user_id", opponent}, {"nickname", b->nickname}, {"finger", opponentHand}},
                nullptr);
}

void SandboxFinger::step(GameWorld& world, Clock::time_point now) {
  std::vector<std::pair<Key, int32_t>> due;
  for (auto it = challenges_.begin(); it != challenges_.end();) {
    if (now >= it->second.answerAt) {
      due.emplace_back(it->first, it->second.hand);
      it = challenges_.erase(it);
    } else if (now - it->second.made > kForgetAfter) {
      it = challenges_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [key, challengerHand] : due) settle(world, key.first, challengerHand, key.second, randomHand());
  challengeUsers(world, now);
}

void SandboxFinger::challengeUsers(GameWorld& world, Clock::time_point now) {
  for (const Player* user : world.onlinePlayers()) {
    if (SandboxBots::simulated(*user) || !user->inScene) continue;
    // The first sight of a user in a scene only sets his time: seen at second 100, he can be
    // challenged from second 130 with the default wait.
    auto [next, fresh] = nextChallenge_.try_emplace(user->userId, now + firstChallenge);
    if (fresh || now < next->second) continue;
    // Set before the search for a simulated player, so a scene without one, or a round already
    // open, still costs the user a full new wait.
    next->second = now + between(challengeMin, challengeMax);
    std::vector<const Player*> bots;
    for (const Player* p : world.playersIn(user->scene))
      if (SandboxBots::simulated(*p)) bots.push_back(p);
    if (bots.empty()) continue;
    const Player* bot = bots[std::uniform_int_distribution<size_t>(0, bots.size() - 1)(random_)];
    // One open challenge between two players at a time.
    if (challenges_.contains(Key{bot->userId, user->userId}) || challenges_.contains(Key{user->userId, bot->userId}))
      continue;
    challenges_[Key{bot->userId, user->userId}] = Challenge{randomHand(), now, Clock::time_point::max()};
    world.sendToUser(user->userId, "tc", Json{{"user_id", bot->userId}});
  }
  // Users gone are forgotten.
  for (auto it = nextChallenge_.begin(); it != nextChallenge_.end();)
    it = world.onlinePlayer(it->first) ? std::next(it) : nextChallenge_.erase(it);
}

}  // namespace lumivale::sandbox
