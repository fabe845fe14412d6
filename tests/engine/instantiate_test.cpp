/*
 * Copies object trees with GameObject::Instantiate and checks what the copy takes over, what it
 * leaves behind and when its hooks run. Small behaviours stand for the cases: one holds references
 * that must be remapped, one is excluded from copies, and one decides in its copy constructor what
 * carries over. Part writes its hooks to a list the fixture owns, reached through a global
 * pointer. Changes made to the original or the copy afterwards show that the two are independent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/engine.h"

namespace lumivale::engine {
namespace {

// Set only while a case runs; hooks that fire with it null go unrecorded.
std::vector<std::string>* g_seen = nullptr;

// Plain values, a reference into its own tree, one out of it, and hooks that report what they see.
class Part : public Behaviour {
 public:
  int value = 0;
  std::vector<int> list;
  Ref<GameObject> inside;
  Ref<Transform> insideTransform;
  Ref<GameObject> outside;
  // After copying, the handles still point at the original's tree. Each is looked up in the map
  // and swapped for its copy; one whose target was not copied, such as outside, keeps pointing at
  // the same object.
  void RemapReferences(const CloneMap& map) override {
    map.remapInPlace(inside);
    map.remapInPlace(insideTransform);
    map.remapInPlace(outside);
  }

 protected:
  void Awake() override { report("Awake"); }
  void OnEnable() override { report("OnEnable"); }
  void Start() override { report("Start"); }

 private:
  // Gives lines such as "Awake Row(Clone) 7 Hidden", with "-" for an empty reference, so the log
  // also shows which fields were already set when the hook ran.
  void report(const char* hook) {
    if (g_seen)
      g_seen->push_back(std::string(hook) + " " + name() + " " + std::to_string(value) + " " +
                        (inside ? inside->name() : "-"));
  }
};

// Left out of copies.
class Mark : public Component, public NotCopied {};

// Its own copy constructor: a running count does not follow the copy.
class Counter : public Behaviour {
 public:
  // Needed because declaring the copy constructor below takes away the implicit default one, which
  // AddComponent<Counter>() relies on.
  Counter() = default;
  // count is left out of the initialisers, so it starts at 0 in a copy, while step carries over. A
  // field added here has to be listed if copies are to keep it.
  Counter(const Counter& other) : Behaviour(other), step(other.step) {}
  int step = 1;
  int count = 0;

 protected:
  void Update() override { count += step; }
};

class InstantiateTest : public ::testing::Test {
 protected:
  // Hooks reach the list through the global, as they have no access to the fixture.
  void SetUp() override { g_seen = &seen; }
  void TearDown() override { g_seen = nullptr; }
  std::vector<std::string> seen;
  Engine engine;
};

TEST_F(InstantiateTest, EveryObjectAndComponentIsCopiedAndReferencesIntoTheTreeFollow) {
  GameObject* elsewhere = GameObject::Create("Elsewhere");
  GameObject* root = GameObject::Create("Row");
  root->setTag("Item");
  root->setLayer(5);
  root->transform().setLocalPosition({1, 2, 3});
  // The tree is Row, then Label, then Hidden, so references and state are checked two levels down.
  GameObject* label = GameObject::Create("Label", root);
  GameObject* hidden = GameObject::Create("Hidden", label);
  hidden->SetActive(false);
  hidden->transform().setLocalScale({2, 2, 2});
  Part* part = root->AddComponent<Part>();
  part->value = 7;
  part->list = {1, 2};
  part->inside = hidden;
  part->insideTransform = &label->transform();
  part->outside = elsewhere;
  root->AddComponent<Mark>();
  Counter* counter = label->AddComponent<Counter>();
  counter->step = 3;
  // Two frames at step 3 give 6, a count the copy must not take over.
  engine.stepFrames(2);
  ASSERT_EQ(counter->count, 6);
  GameObject* doomed = GameObject::Create("Doomed", root);
  // Only marked, as no frame follows before the copy is made: the object is still in the tree, and
  // Instantiate has to pass over it.
  GameObject::Destroy(doomed);
  // Drops the original's own hooks, so that only those of the copy are compared below.
  seen.clear();

  GameObject* parent = GameObject::Create("List");
  parent->transform().setLocalPosition({100, 0, 0});
  CloneMap map;
  // The copy keeps its local placement under the new parent: local (1, 2, 3) below a parent at x
  // 100 gives world x 101.
  GameObject* copy = GameObject::Instantiate(*root, parent, &map, {});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Row(Clone)");
  EXPECT_EQ(copy->parent(), parent);
  EXPECT_EQ(copy->tag(), "Item");
  EXPECT_EQ(copy->layer(), 5);
  EXPECT_EQ(copy->transform().localPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(copy->transform().position(), glm::vec3(101, 2, 3));
  ASSERT_EQ(copy->childCount(), 1u);  // the destroyed child is not copied
  GameObject* copyHidden = copy->FindChild("Label/Hidden");
  ASSERT_NE(copyHidden, nullptr);
  EXPECT_FALSE(copyHidden->activeSelf());
  EXPECT_EQ(copyHidden->transform().localScale(), glm::vec3(2, 2, 2));
  // The map leads from each original to its copy, so a caller can find the counterpart of an
  // object it knows.
  EXPECT_EQ(map.find(hidden), copyHidden);

  Part* p = copy->GetComponent<Part>();
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p, part);
  EXPECT_NE(p->instanceId(), part->instanceId());
  EXPECT_EQ(p->value, 7);
  EXPECT_EQ(p->list, (std::vector<int>{1, 2}));
  EXPECT_EQ(p->inside.get(), copyHidden);
  EXPECT_EQ(p->insideTransform.get(), &copy->FindChild("Label")->transform());
  EXPECT_EQ(p->outside.get(), elsewhere);
  EXPECT_EQ(&p->gameObject(), copy);
  EXPECT_EQ(copy->GetComponent<Mark>(), nullptr);
  EXPECT_NE(root->GetComponent<Mark>(), nullptr);
  // Woken once the references were in place, enabled once everything was.
  EXPECT_EQ(seen, (std::vector<std::string>{"Awake Row(Clone) 7 Hidden", "OnEnable Row(Clone) 7 Hidden"}));

  Counter* c = copy->FindChild("Label")->GetComponent<Counter>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->step, 3);
  EXPECT_EQ(c->count, 0);
  engine.stepFrames(1);
  // The copy counts 0 + 3 = 3 while the original goes from 6 to 9, so neither touches the other's
  // count.
  EXPECT_EQ(c->count, 3);  // a new behaviour that started and updates on its own
  EXPECT_EQ(counter->count, 9);
  EXPECT_EQ(seen.back(), "Start Row(Clone) 7 Hidden");

  // The copy lives on alone.
  GameObject::Destroy(root);
  engine.stepFrames(1);
  EXPECT_EQ(c->count, 6);
  // With the original tree gone, this reference would be dead had it not been remapped to the
  // copy's own child.
  EXPECT_EQ(p->inside.get(), copyHidden);
}

TEST_F(InstantiateTest, InactiveOriginalsAndCopiesInsideTheOriginal) {
  GameObject* root = GameObject::Create("Template");
  GameObject::Create("Child", root);
  root->AddComponent<Part>()->value = 1;
  root->SetActive(false);
  seen.clear();

  // Being inactive is copied too: Awake runs at once, but OnEnable waits for SetActive below. The
  // reference was never set, hence the "-".
  GameObject* copy = GameObject::Instantiate(*root);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(seen, (std::vector<std::string>{"Awake Template(Clone) 1 -"}));  // asleep until shown
  copy->SetActive(true);
  EXPECT_EQ(seen.back(), "OnEnable Template(Clone) 1 -");

  // A copy made below its original copies the original as it was.
  root->SetActive(true);
  // The original's children are settled before the copy joins them. Otherwise the copy would
  // contain itself; as it is, the root has Child and the copy, and the copy has only Child.
  GameObject* inner = GameObject::Instantiate(*root, root);
  EXPECT_EQ(root->childCount(), 2u);
  EXPECT_EQ(inner->childCount(), 1u);
  EXPECT_EQ(inner->child(0)->name(), "Child");
}

TEST_F(InstantiateTest, PlacedCopiesAndCopiesOfAComponent) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().setLocalPosition({10, 0, 0});
  GameObject* original = GameObject::Create("Avatar");
  GameObject* hips = GameObject::Create("hips", original);
  Part* part = original->AddComponent<Part>();
  part->inside = hips;

  // With a position given, placement is in world space: world x 0 under a parent at x 10 gives
  // local x -10. The call without one keeps the local placement.
  GameObject* placed = GameObject::Instantiate(*original, glm::vec3(0, 0, 5), glm::quat(1, 0, 0, 0), parent);
  EXPECT_EQ(placed->parent(), parent);
  EXPECT_EQ(placed->transform().position(), glm::vec3(0, 0, 5));
  EXPECT_EQ(placed->transform().localPosition(), glm::vec3(-10, 0, 5));

  // Given a component, the whole object is copied and the matching component of the copy is
  // returned, so its references still lead into a complete tree.
  Part* copied = GameObject::Instantiate(*part);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, part);
  EXPECT_EQ(copied->gameObject().name(), "Avatar(Clone)");
  EXPECT_EQ(copied->inside.get(), copied->gameObject().FindChild("hips"));
}

TEST_F(InstantiateTest, AnimationsAreCopiedWithTheirClipsAndPlayOnTheirOwn) {
  GameObject* original = GameObject::Create("Base");
  auto* anim = original->AddComponent<Animation>();
  auto idle = std::make_shared<const AnimationClip>(AnimationClip{"idle", 1, WrapMode::Loop});
  anim->AddClip(idle, "idle");
  anim->AddClip(std::make_shared<const AnimationClip>(AnimationClip{"jump", 0.5f, WrapMode::Once}), "jump");
  anim->clip = idle;
  engine.stepFrames(1);
  // Played after the first frame, in which the default clip starts, so that the original is in the
  // middle of "jump" when it is copied.
  anim->Play("jump");

  auto* copy = GameObject::Instantiate(*original)->GetComponent<Animation>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetClipCount(), 2);
  EXPECT_EQ(copy->GetClip("idle"), idle);  // clips are shared assets
  // Clears whatever playback the copy might have; its own start in the next frame then plays the
  // default clip.
  copy->Stop();
  engine.stepFrames(1);
  EXPECT_TRUE(copy->IsPlaying("idle"));  // its default clip, when it started
  EXPECT_TRUE(anim->IsPlaying("jump"));
  // The 0.5 s "jump" plays once and has ended by now, while the looping "idle" of the copy goes
  // on.
  engine.advance(0.5);
  EXPECT_FALSE(anim->IsPlaying("jump"));
  EXPECT_TRUE(copy->IsPlaying("idle"));
}

}  // namespace
}  // namespace lumivale::engine
