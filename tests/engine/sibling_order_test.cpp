/*
 * Checks that a parent's children keep the right order when they are added, taken out and moved.
 * The first test drives an engine parent and a vector of names through the same operations and
 * compares the two after each round. The second looks at side effects: a move must not fire enable
 * callbacks, and the parent's change counter must rise for real changes only.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace lumivale::engine {
namespace {

std::vector<std::string> childNames(const GameObject& parent) {
  std::vector<std::string> names;
  for (size_t i = 0; i < parent.childCount(); ++i) names.push_back(parent.child(i)->name());
  return names;
}

// Moves, removals and additions in a random order agree with a plain array doing the same.
TEST(SiblingOrderTest, RandomMovesMatchAPlainArray) {
  Engine engine;
  GameObject* parent = GameObject::Create("List");
  std::vector<std::string> model;
  std::mt19937 rng(7);
  int next = 0;
  for (int round = 0; round < 3000; ++round) {
    const int op = int(rng() % 10);
    // Below three children the round always adds, so the modulo by the model's size further down
    // never divides by zero.
    if (op < 2 || model.size() < 3) {
      const std::string name = "R" + std::to_string(next++);
      GameObject::Create(name, parent);
      model.push_back(name);
    } else if (op == 2) {
      const size_t i = rng() % model.size();
      parent->child(i)->SetParent(nullptr);  // leaves the list
      model.erase(model.begin() + std::ptrdiff_t(i));
    } else {
      const size_t from = rng() % model.size();
      // Ends most of the time, as scroll lists do; anywhere, and out of range, sometimes.
      const int wanted = op < 6 ? 0 : op < 8 ? int(model.size()) - 1 : int(rng() % (model.size() + 4)) - 2;
      // With five children the random case asks for -2 to 6, and the model clamps that to 0 to 4,
      // the result expected from SetSiblingIndex.
      const size_t to = size_t(std::clamp(wanted, 0, int(model.size()) - 1));
      GameObject* moved = parent->child(from);
      moved->SetSiblingIndex(wanted);
      const std::string name = model[from];
      model.erase(model.begin() + std::ptrdiff_t(from));
      // The target counts places after the removal: moving child 1 of five to 4 erases it first,
      // then inserts at the end of the remaining four.
      model.insert(model.begin() + std::ptrdiff_t(to), name);
      ASSERT_EQ(moved->GetSiblingIndex(), int(to));
    }
    ASSERT_EQ(childNames(*parent), model) << "round " << round;
  }
}

TEST(SiblingOrderTest, MovingKeepsTheObjectAwakeAndCountsAsAChange) {
  Engine engine;
  struct Counter : Behaviour {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
  };
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->SetActive(false);
  GameObject* a = GameObject::Create("A", hidden);
  GameObject::Create("B", hidden);
  auto* counter = a->AddComponent<Counter>();
  const auto before = hidden->childrenChanges();
  a->SetAsLastSibling();
  EXPECT_EQ(childNames(*hidden), (std::vector<std::string>{"B", "A"}));
  // The component was added under an inactive parent, so a move that detached and re-attached the
  // object carelessly would show up in these counts.
  EXPECT_EQ(counter->enables, 0);
  EXPECT_EQ(counter->disables, 0);
  EXPECT_FALSE(a->activeInHierarchy());
  EXPECT_GT(hidden->childrenChanges(), before);

  // Only real changes count.
  const auto moved = hidden->childrenChanges();
  a->SetAsLastSibling();
  EXPECT_EQ(hidden->childrenChanges(), moved);
  a->SetActive(false);
  EXPECT_GT(hidden->childrenChanges(), moved);
  const auto deactivated = hidden->childrenChanges();
  // No frame is stepped after Destroy, so the parent has to count the loss at once.
  GameObject::Destroy(a);
  EXPECT_GT(hidden->childrenChanges(), deactivated);

  // A root object stays where it is.
  GameObject* root = GameObject::Create("Root");
  const int index = root->GetSiblingIndex();
  root->SetAsFirstSibling();
  EXPECT_EQ(root->GetSiblingIndex(), index);
}

}  // namespace
}  // namespace lumivale::engine
