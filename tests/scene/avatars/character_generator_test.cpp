/*
 * Checks CharacterGenerator and CharacterElement from the database index to the finished avatar,
 * first against the packaged bundles and then against folders broken on purpose. The usual path is
 * to poll ReadyToUse until the index exists, create a generator, add categories, poll ConfigReady
 * and only then call Generate; ready() and dressed() wrap the two polls. The index, the base
 * requests and the table of open bundles are static, so the fixture resets the client statics on
 * both sides of each test. Results are read from the merged renderer's mesh, materials and bones,
 * and from the captured log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/services/client_settings.h"
#include "engine/animation.h"
#include "engine/application.h"
#include "engine/asset_bundle_writer.h"
#include "engine/component_registry.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/skinned_mesh_renderer.h"
#include "scene/avatars/animation_manager.h"
#include "scene/avatars/avatar_components.h"
#include "scene/avatars/character_generator.h"
#include "scene/avatars/player_property.h"
#include "support/client_statics.h"

namespace lumivale {
namespace {

using engine::GameObject;
using engine::SkinnedMeshRenderer;
using Table = CharacterGenerator::TextureTable;

// The generator against the packaged avatar set the build made.
class CharacterGeneratorTest : public ::testing::Test {
 protected:
  // Statics are reset before the path is set, so each test starts with no index and loads it from
  // this folder. BrokenPackageTest relies on this path being set here, since it replaces it
  // afterwards.
  void SetUp() override {
    testing::resetClientStatics();
    engine::Application::setStreamingAssetsPath(ClientSettings::defaultBundlesFolder());
  }
  void TearDown() override {
    testing::resetClientStatics();
    engine::Application::setStreamingAssetsPath("");
  }
  // Fatal assertions need a function that returns void, which is why this one does; dressed()
  // returns a value and has to use EXPECT_TRUE instead.
  void ready() { ASSERT_TRUE(engine.runUntil([] { return CharacterGenerator::ReadyToUse(); }, 2)); }
  // Gives back a generator whose base and elements are loaded, so the caller may go straight to
  // Generate. The list leaves out the hips because CreateWithCharacterBySex has already put them
  // in; passing an empty list therefore still leaves one entry.
  std::unique_ptr<CharacterGenerator> dressed(const std::string& character,
                                              std::vector<std::string> worn = {"hair", "top", "bottom", "shoes"}) {
    auto g = CharacterGenerator::CreateWithCharacterBySex(character);
    for (const auto& c : worn) g->addConfig(character, c);
    EXPECT_TRUE(engine.runUntil([&] { return g->ConfigReady(); }, 2));
    return g;
  }
  static SkinnedMeshRenderer& rendererOf(GameObject* avatar) { return *avatar->GetComponent<SkinnedMeshRenderer>(); }
  // Flattens the configuration to "category=element" strings in its iteration order, which ascends
  // by category. Expected lists must be written in that order, for example "hips=..." before
  // "top=...".
  static std::vector<std::string> keys(const CharacterGenerator& g) {
    std::vector<std::string> out;
    for (const auto& [k, e] : g.currentConfiguration) out.push_back(k + "=" + e->name);
    return out;
  }
  // Declared before the engine, so it is constructed first and destroyed last and is there for the
  // engine's whole lifetime.
  engine::LogCapture log;
  engine::Engine engine;
};

// The category ends at a "|" or at a second underscore: "girl_hair|2" gives "hair" and "boy_top_a"
// gives "top". A name without an underscore is all character and has an empty category.
TEST(CharacterElementNames, CharacterAndCategoryComeFromTheBundleName) {
  struct Case {
    const char* bundle;
    const char* character;
    const char* category;
  } cases[] = {{"girl_hair|2.assetbundle", "girl", "hair"},
               {"boy_top_a.assetbundle", "boy", "top"},
               {"boy_hips.assetbundle", "boy", "hips"},
               {"bbggyt_bhips.assetbundle", "bbggyt", "bhips"},
               {"lonely.assetbundle", "lonely", ""}};
  for (const auto& c : cases) {
    auto [character, category] = CharacterElement::characterAndCategory(c.bundle);
    EXPECT_EQ(character, c.character) << c.bundle;
    EXPECT_EQ(category, c.category) << c.bundle;
  }
}

// Polling is what starts the load, and the two polls before the first step both answer false, so
// asking twice in one frame does not hurry it. One step later the index must be complete.
TEST_F(CharacterGeneratorTest, TheDatabaseIsReadyTheFrameAfterItsLoadStartsAndIsIndexedOnce) {
  EXPECT_FALSE(CharacterGenerator::ReadyToUse());
  EXPECT_FALSE(CharacterGenerator::ReadyToUse());
  engine.step(1.0 / 60);
  ASSERT_TRUE(CharacterGenerator::ReadyToUse());
  // Marked index: a second indexing would drop the mark.
  (*CharacterGenerator::sortedElements)["marker"]["x"] = {};
  // The database is polled again a frame after it became ready, which is when a repeated indexing
  // would replace the marked map.
  engine.step(1.0 / 60);
  EXPECT_TRUE(CharacterGenerator::ReadyToUse());
  EXPECT_TRUE(CharacterGenerator::sortedElements->count("marker"));

  // The index goes from character to category to a list of elements. The "|2" of the bundle name
  // stays in bundleName but is not part of the "hair" key.
  const auto& index = *CharacterGenerator::sortedElements;
  EXPECT_EQ(index.at("girl").at("hair").front()->bundleName, "girl_hair|2.assetbundle");
  // Elements of one category keep database order.
  const auto& tops = index.at("boy").at("top");
  ASSERT_EQ(tops.size(), 2u);
  EXPECT_EQ(tops[0]->name, "boy_top_red");
  EXPECT_EQ(tops[1]->name, "boy_top_blue");
  // The couple's set has a body category for each half, bhips and ghips, where the single rider's
  // set has plain hips. The Together and Single factories depend on these keys.
  for (const char* c : {"bhips", "ghips", "yangtuo"}) EXPECT_TRUE(index.at("bbggyt").count(c)) << c;
  for (const char* c : {"hips", "yangtuo"}) EXPECT_TRUE(index.at("bbyt").count(c)) << c;
}

// Both boy tops live in one bundle file and differ in their material. They must share the opened
// file but not their requests.
TEST_F(CharacterGeneratorTest, TwoElementsOfOneBundleOpenItOnceAndLoadTheirOwnMaterials) {
  ready();
  const auto& tops = CharacterGenerator::sortedElements->at("boy").at("top");
  // The counter runs on from whatever was opened earlier, so only the difference is compared.
  const int before = engine::AssetBundle::openedFileCount();
  // The single & is deliberate: it calls IsLoaded on both elements every frame. With && the second
  // would not be polled until the first had finished, and the two loads would never be under way
  // together.
  ASSERT_TRUE(engine.runUntil([&] { return tops[0]->IsLoaded() & tops[1]->IsLoaded(); }, 2));
  EXPECT_EQ(engine::AssetBundle::openedFileCount(), before + 1);
  EXPECT_EQ(CharacterElement::assetBundles.size(), 1u);
  EXPECT_EQ(tops[0]->materialRequest->get<engine::Material>()->name, "boy_top_red");
  EXPECT_EQ(tops[1]->materialRequest->get<engine::Material>()->name, "boy_top_blue");
  // Each element holds its own object request although the bundle is shared, while the bone names,
  // which belong to the common mesh, come out equal.
  EXPECT_NE(tops[0]->gameObjectRequest, tops[1]->gameObjectRequest);
  EXPECT_EQ(tops[0]->GetBoneNames(), tops[1]->GetBoneNames());
}

// Walks one generator through its edits and checks the whole configuration after the important
// ones. A category holds one element, so adding to it again replaces what was there.
TEST_F(CharacterGeneratorTest, ConfigurationRules) {
  ready();
  // A new generator already wears the body. This hips entry is also what clearElement leaves
  // behind.
  auto g = CharacterGenerator::CreateWithCharacterBySex("boy");
  EXPECT_EQ(keys(*g), (std::vector<std::string>{"hips=boy_hips"}));
  // addConfig ignores what it cannot find, whereas AddElement further down throws for the same
  // unknown category.
  g->addConfig("boy", "wings");    // a category the set lacks
  g->addConfig("nobody", "hair");  // a set the database lacks
  EXPECT_EQ(keys(*g), (std::vector<std::string>{"hips=boy_hips"}));
  g->addConfig("boy", "top");
  g->addConfig("girl", "top");  // a couple avatar takes worn items from another set
  EXPECT_EQ(keys(*g), (std::vector<std::string>{"hips=boy_hips", "top=girl_top_red"}));
  g->AddElement("hair");
  // The throw must leave the configuration as it was: hair, hips and top, three entries.
  EXPECT_THROW(g->AddElement("wings"), CharacterGenerator::MissingEntry);
  EXPECT_EQ(g->currentConfiguration.size(), 3u);
  // Removing a category that is already gone is allowed and does nothing.
  g->DelElement("top");
  g->DelElement("top");
  // Hair, hips and shoes are now present; clearing must take the hair and shoes and keep the hips.
  g->addConfig("boy", "shoes");
  g->clearElement();
  EXPECT_EQ(keys(*g), (std::vector<std::string>{"hips=boy_hips"}));

  // The character name is lowered before it is looked up, and the change drops the old body in
  // favour of the new one.
  g->ChangeCharacter("GIRL");
  EXPECT_EQ(g->currentCharacter, "girl");
  EXPECT_EQ(keys(*g), (std::vector<std::string>{"hips=girl_hips"}));
  // Unlike a failed AddElement, a failed change of character does not keep the old state: the
  // configuration is empty afterwards.
  EXPECT_THROW(g->ChangeCharacter("dragon"), CharacterGenerator::MissingEntry);
  EXPECT_TRUE(g->currentConfiguration.empty());

  EXPECT_THROW(CharacterGenerator::CreateWithCharacterBySex("dragon"), CharacterGenerator::MissingEntry);
  auto single = CharacterGenerator::CreateWithCharacterBySingle("bbyt", "yangtuo");
  EXPECT_EQ(keys(*single), (std::vector<std::string>{"hips=bbyt_hips", "yangtuo=bbyt_yangtuo"}));
  // An empty string means no mount, so only the two bodies are present. With "yangtuo" below the
  // count goes from two to three.
  auto pair = CharacterGenerator::CreateWithCharacterByTogether("bbggyt", std::string());
  EXPECT_EQ(keys(*pair), (std::vector<std::string>{"bhips=bbggyt_bhips", "ghips=bbggyt_ghips"}));
  auto ride = CharacterGenerator::CreateWithCharacterByTogether("bbggyt", std::string("yangtuo"));
  EXPECT_EQ(ride->currentConfiguration.size(), 3u);
  // A generator made without a factory has no character, and asking for its base must answer null
  // rather than fail.
  CharacterGenerator none;
  EXPECT_EQ(none.CurrentCharacterBase(), nullptr);
}

// Sub-meshes, materials, bones and bind poses are parallel lists filled element by element in
// category order. The test checks the length and order of each, because a slip in one would put a
// material or a vertex on the wrong part.
TEST_F(CharacterGeneratorTest, AMergedAvatarHasOneSubMeshPerElementPartAndBonesFoundByName) {
  ready();
  auto g = dressed("boy");
  // glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
  GameObject* avatar = g->Generate(glm::vec3(2, 0, 3), glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(avatar);
  EXPECT_EQ(avatar->name(), "boy");
  EXPECT_EQ(avatar->transform().position(), glm::vec3(2, 0, 3));
  auto& r = rendererOf(avatar);
  ASSERT_TRUE(r.sharedMesh);
  std::string error;
  EXPECT_TRUE(r.sharedMesh->Validate(error)) << error;

  // Ascending categories: bottom, hair, hips (body and face), shoes (left and right), top.
  const std::vector<std::string> expected{"boy_bottom_1", "boy_hair_1", "boy_hips", "boy_face",
                                          "boy_shoes_1",  "boy_shoes_1", "boy_top_red"};
  // One for the bottom, one for the hair, two for the hips, two for the shoes and one for the top
  // make seven.
  ASSERT_EQ(r.sharedMesh->subMeshCount(), int(expected.size()));
  ASSERT_EQ(r.materials().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // The " (Instance)" suffix marks a copy made for this avatar. Index i of the materials has to
    // belong to sub-mesh i.
    EXPECT_EQ(r.materials()[i]->name, expected[i] + " (Instance)") << i;
    EXPECT_FALSE(r.sharedMesh->GetTriangles(int(i)).empty()) << i;
  }
  // Each element's bones, in its bone-name order, are transforms of this avatar's skeleton.
  size_t at = 0;
  for (const auto& [category, element] : g->currentConfiguration)
    for (const auto& name : element->GetBoneNames()) {
      // The running index carries on from one element to the next, so an element's first bone sits
      // right after the last bone of the element before it. The assertion stops the loop before it
      // reads past the end.
      ASSERT_LT(at, r.bones.size());
      engine::Transform* bone = r.bones[at++].get();
      ASSERT_TRUE(bone);
      EXPECT_EQ(bone->name(), name);
      // Climbs from the bone to the avatar. A bone of another skeleton would reach a root without
      // passing the avatar, and the assertion fails there instead of following a null parent.
      for (auto* t = &bone->gameObject(); t != avatar; t = t->parent()) ASSERT_TRUE(t->parent()) << name;
    }
  // Nothing may be left over: a bone used by two elements is listed once for each, not merged, so
  // the total is the sum of the elements' name lists.
  EXPECT_EQ(at, r.bones.size());
  EXPECT_EQ(r.bones.size(), r.sharedMesh->bindposes.size());
  // This text belongs to the warning for a bone the base lacks; the packaged elements must not
  // cause it.
  EXPECT_FALSE(log.contains("the root stands in"));
  EXPECT_TRUE(log.contains("Element的bundleName = boy_top.assetbundle"));
  // The element copies are gone by the end of the frame.
  engine.step(1.0 / 60);
  EXPECT_EQ(GameObject::Find("rendererobject"), nullptr);
}

TEST_F(CharacterGeneratorTest, DesignPicturesAndTheHipPicture) {
  ready();
  auto g = dressed("girl");
  auto seven = engine::Texture2D::Create(4, 4), twelve = engine::Texture2D::Create(4, 4);
  Table table;
  // Picture 12 goes in before picture 7 and is still the one expected on the top, so neither
  // taking the last one written nor taking the lowest number would pass.
  table["top"][12] = twelve;
  table["top"][7] = seven;
  table["hair"][3] = engine::Texture2D::Create(0, 0);  // not downloaded: passed over
  auto hip = engine::Texture2D::Create(2, 2);
  GameObject* avatar = g->Generate(table, hip);
  auto& r = rendererOf(avatar);
  // Finds a copied material by its original name and throws when there is none, since a reference
  // cannot be null. The first match is returned, so where one name occurs twice only the first is
  // looked at.
  auto named = [&](const std::string& name) -> engine::Material& {
    for (auto& m : r.materials())
      if (m->name == name + " (Instance)") return *m;
    throw std::runtime_error("no material " + name);
  };
  EXPECT_EQ(named("girl_top_red").mainTexture(), twelve);
  // The picture has to reach both the main texture and this named slot of the material.
  EXPECT_EQ(named("girl_top_red").GetTexture("_DiffuseMapTransA"), twelve);
  // The element's loaded material is the reference for an untouched part: the hair's empty picture
  // was passed over, so the copy still has the texture it was loaded with.
  auto hairOwn = CharacterGenerator::sortedElements->at("girl").at("hair").front()->materialRequest->get<engine::Material>();
  EXPECT_EQ(named("girl_hair_1").mainTexture(), hairOwn->mainTexture());
  // The hip picture goes on the first material of the hips element only. The face, its second
  // material, and the shoes keep their own.
  EXPECT_EQ(named("girl_hips").mainTexture(), hip);
  EXPECT_NE(named("girl_face").mainTexture(), hip);  // the face is the body's second material
  EXPECT_NE(named("girl_shoes_1").mainTexture(), hip);

  // Without a hip picture every element keeps its own.
  GameObject* plain = g->Generate(table);
  // This overload does not give the avatar the plain character name. The couple test below relies
  // on that when it looks up "bbggyt(Clone)".
  EXPECT_NE(plain->name(), "girl");
  auto bodyOwn = CharacterGenerator::sortedElements->at("girl").at("hips").front()->materialRequest->get<engine::Material>();
  for (auto& m : rendererOf(plain).materials())
    if (m->name == "girl_hips (Instance)") {
      EXPECT_EQ(m->mainTexture(), bodyOwn->mainTexture());
    }
}

TEST_F(CharacterGeneratorTest, EachAvatarOwnsItsMaterialCopies) {
  ready();
  auto g = dressed("boy", {"top"});
  GameObject* a = g->Generate();
  GameObject* b = g->Generate();
  auto picture = engine::Texture2D::Create(3, 3);
  // "top" sorts after "hips", so back() is the top's material here.
  rendererOf(a).materials().back()->setMainTexture(picture);
  EXPECT_NE(rendererOf(b).materials().back()->mainTexture(), picture);
  auto loaded = CharacterGenerator::sortedElements->at("boy").at("top").front()->materialRequest->get<engine::Material>();
  // Changing one avatar must reach neither its sibling nor the loaded material that later builds
  // are copied from.
  EXPECT_NE(loaded->mainTexture(), picture);
  EXPECT_NE(rendererOf(a).sharedMesh, rendererOf(b).sharedMesh);
}

// Instantiate has to point the copied renderer at the copied bones. If it kept the old pointers,
// the copy would be posed by the original's skeleton.
TEST_F(CharacterGeneratorTest, ACopyOfAnAvatarIsBoundToItsOwnSkeletonAndOwnsItsMaterials) {
  ready();
  auto g = dressed("boy", {"top"});
  GameObject* avatar = g->Generate();
  GameObject* copy = GameObject::Instantiate(*avatar);
  auto& original = rendererOf(avatar);
  auto& copied = rendererOf(copy);
  ASSERT_EQ(copied.bones.size(), original.bones.size());
  for (size_t i = 0; i < copied.bones.size(); ++i) {
    ASSERT_TRUE(copied.bones[i].get());
    EXPECT_NE(copied.bones[i].get(), original.bones[i].get()) << i;
    EXPECT_EQ(copied.bones[i]->name(), original.bones[i]->name()) << i;
    // Climbs to the topmost parent, which must be the copy itself.
    GameObject* up = &copied.bones[i]->gameObject();
    while (up->parent()) up = up->parent();
    EXPECT_EQ(up, copy) << copied.bones[i]->name();
  }
  // The mesh is shared between the two, while the materials are separate, as the picture below
  // shows.
  EXPECT_EQ(copied.sharedMesh, original.sharedMesh);
  auto picture = engine::Texture2D::Create(3, 3);
  copied.materials().back()->setMainTexture(picture);
  EXPECT_NE(original.materials().back()->mainTexture(), picture);
  EXPECT_NE(copied.materials().back(), original.materials().back());
}

TEST_F(CharacterGeneratorTest, EveryAvatarIsACopyOfTheStoredBaseWithEveryComponentItCarries) {
  // Registered before ready(), and so before any base is loaded, because the component lists
  // compared below include these types.
  engine::ComponentRegistry::Register("AnimationManager", &AnimationManager::FromScene);
  AvatarComponents::registerAll();
  ready();
  auto g = dressed("boy", {"top"});
  GameObject* a = g->Generate();
  GameObject* b = g->Generate(glm::vec3(3, 0, 0), glm::quat(1, 0, 0, 0));
  // The base request is kept per character in a static table, so the test can reach the same
  // prefab the generator builds from.
  auto prefab = CharacterGenerator::characterBaseRequests.at("boy")->get<engine::Prefab>();
  ASSERT_TRUE(prefab);
  const GameObject* base = prefab->Template();
  ASSERT_TRUE(base);
  // A third avatar, not kept in a variable; it counts among the three tagged objects further down.
  ASSERT_TRUE(g->Generate());
  EXPECT_EQ(prefab->Template(), base);  // one stored base serves every build

  // Node by node, the copy carries what the base carries.
  const auto types = [](const GameObject& go) {
    // Lists the component type names in order, so a comparison also catches a changed order.
    std::vector<std::string> out;
    for (size_t i = 0; i < go.componentCount(); ++i) out.push_back(go.componentAt(i)->typeName());
    return out;
  };
  // A lambda cannot name itself, so it is passed in as self, and the explicit void return type
  // lets the body call it. The child count is asserted first, because the loop would otherwise ask
  // the copy for children it lacks.
  const auto sameShape = [&](const auto& self, const GameObject& original, const GameObject& copy) -> void {
    EXPECT_EQ(copy.name(), original.name());
    EXPECT_EQ(types(copy), types(original)) << original.name();
    ASSERT_EQ(copy.childCount(), original.childCount()) << original.name();
    for (size_t i = 0; i < original.childCount(); ++i) self(self, *original.child(i), *copy.child(i));
  };
  // The comparison starts below the roots, whose names depend on how Generate was called; the
  // roots' components are compared with the list that follows.
  for (GameObject* avatar : {a, b})
    for (size_t i = 0; i < base->childCount(); ++i) sameShape(sameShape, *base->child(i), *avatar->child(i));
  const std::vector<std::string> carried{"Transform",
                                         "SkinnedMeshRenderer",
                                         "PlayerProperty",
                                         "TitleBar",
                                         "StatusBar",
                                         "ShadowFake",
                                         "TallmastDevelopment::Demos::SayRandomThingsBehaviour",
                                         "FlowerBar",
                                         "CaiquanBar",
                                         "Animation",
                                         "AnimationManager",
                                         "NavMeshAgent",
                                         "CapsuleCollider"};
  EXPECT_EQ(types(*base), carried);
  EXPECT_EQ(types(*a), carried);
  EXPECT_EQ(a->tag(), "Player");
  EXPECT_EQ(a->GetComponent<engine::Animation>()->GetClipCount(), base->GetComponent<engine::Animation>()->GetClipCount());
  const auto& idle = a->GetComponent<AnimationManager>()->idle;
  ASSERT_TRUE(idle);
  // The idle record must refer to the clip state of this avatar's own Animation. A record copied
  // as it was would still drive another object's animation.
  EXPECT_EQ(idle->animation, a->GetComponent<engine::Animation>()->GetClip("idle"));

  // The stored base stays out of the world and untouched by the merges onto its copies.
  EXPECT_EQ(base->scene(), nullptr);
  EXPECT_FALSE(base->activeInHierarchy());
  // Three avatars were generated, and the stored base is not found among them.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 3u);
  // The merge writes mesh and bones to the copy. Were it to write to the base, later builds would
  // start from an already merged body.
  EXPECT_EQ(base->GetComponent<SkinnedMeshRenderer>()->sharedMesh, nullptr);
  EXPECT_TRUE(base->GetComponent<SkinnedMeshRenderer>()->bones.empty());
  EXPECT_NE(rendererOf(a).sharedMesh, rendererOf(b).sharedMesh);
  for (const auto& bone : rendererOf(b).bones) {
    GameObject* up = &bone->gameObject();
    while (up->parent()) up = up->parent();
    EXPECT_EQ(up, b) << bone->name();
  }
}

// Generate with an existing avatar re-dresses that object and answers the same pointer, so
// references held elsewhere stay good.
TEST_F(CharacterGeneratorTest, GeneratingInPlaceKeepsTheRootAndReleasesWhatItReplaced) {
  ready();
  auto g = dressed("boy", {"hair"});
  GameObject* avatar = g->Generate(glm::vec3(1, 0, 1), glm::quat(1, 0, 0, 0));
  // Weak pointers watch the old mesh and materials without keeping them alive; a shared_ptr here
  // would make the expiry checks fail.
  std::weak_ptr<const engine::Mesh> oldMesh = rendererOf(avatar).sharedMesh;
  std::vector<std::weak_ptr<engine::Material>> oldMaterials(rendererOf(avatar).materials().begin(),
                                                            rendererOf(avatar).materials().end());
  const int subMeshes = rendererOf(avatar).sharedMesh->subMeshCount();
  // Moved away from the place of the first build, (1, 0, 1), so that a rebuild that set the
  // position again would be noticed.
  avatar->transform().setPosition(glm::vec3(4, 0, 4));

  g->addConfig("boy", "top");
  ASSERT_TRUE(engine.runUntil([&] { return g->ConfigReady(); }, 2));
  EXPECT_EQ(g->Generate(avatar, Table{}), avatar);
  EXPECT_EQ(avatar->transform().position(), glm::vec3(4, 0, 4));
  // The added top has one part, so the count grows by exactly one.
  EXPECT_EQ(rendererOf(avatar).sharedMesh->subMeshCount(), subMeshes + 1);
  // No frame is stepped since the rebuild: the replaced mesh and materials must be released by
  // Generate itself, not at the end of the frame.
  EXPECT_TRUE(oldMesh.expired());
  for (const auto& m : oldMaterials) EXPECT_TRUE(m.expired());
}

TEST_F(CharacterGeneratorTest, AnEmptyConfigurationGivesAnEmptyMergedMesh) {
  ready();
  auto g = dressed("girl", {});
  // The hips are in every new configuration and have to be removed by name to make it empty.
  g->DelElement("hips");
  GameObject* avatar = g->Generate();
  ASSERT_TRUE(avatar);
  EXPECT_EQ(rendererOf(avatar).sharedMesh->subMeshCount(), 0);
  EXPECT_TRUE(rendererOf(avatar).bones.empty());
}

TEST_F(CharacterGeneratorTest, GeneratingBeforeTheBaseIsLoadedAnswersNothing) {
  ready();
  auto g = CharacterGenerator::CreateWithCharacterBySex("boy");
  // ConfigReady has not been polled, so the base is not there yet. The answer is null with an
  // error in the log, not an exception.
  EXPECT_EQ(g->Generate(), nullptr);
  EXPECT_TRUE(log.contains(engine::LogChannel::Error, "is not loaded (ConfigReady first)"));
}

TEST_F(CharacterGeneratorTest, ARiderAndACoupleMergeTheirBodiesAndMount) {
  ready();
  auto rider = CharacterGenerator::CreateWithCharacterBySingle("bbyt", "yangtuo");
  auto couple = CharacterGenerator::CreateWithCharacterByTogether("bbggyt", std::string("yangtuo"));
  // As above, & polls both generators every frame so that they load side by side.
  ASSERT_TRUE(engine.runUntil([&] { return rider->ConfigReady() & couple->ConfigReady(); }, 2));
  for (GameObject* avatar : {rider->Generate(Table{}), couple->Generate(Table{})}) {
    auto& r = rendererOf(avatar);
    EXPECT_EQ(r.sharedMesh->subMeshCount(), int(r.materials().size()));
    for (const auto& bone : r.bones) ASSERT_TRUE(bone.get());
    EXPECT_EQ(r.bones.size(), r.sharedMesh->bindposes.size());
  }
  std::set<std::string> coupleBones;
  // The table-only overload leaves the cloned object's name, hence the "(Clone)" in the lookup.
  for (const auto& b : rendererOf(GameObject::Find("bbggyt(Clone)")).bones) coupleBones.insert(b->name());
  // Each half on its own biped: the boy's items name "Bip01", the girl's "Bip02".
  EXPECT_TRUE(coupleBones.count("Bip01 Head") && coupleBones.count("Bip02 Head") && coupleBones.count("yangtuo_neck"));
  EXPECT_FALSE(log.contains("the root stands in"));
}

// The packaged clips pose the skeleton: a bone's place in the world once the pose is sampled.
glm::vec3 boneAt(GameObject* avatar, const std::string& bone) {
  // Elements may list the same bone more than once, and the first match is enough because the name
  // stands for one transform of this skeleton.
  for (const auto& b : avatar->GetComponent<SkinnedMeshRenderer>()->bones)
    if (b.get() && b->name() == bone) return b->position();
  // Marks the test as failed but lets it go on with the origin, since a function that returns a
  // value cannot use a fatal assertion.
  ADD_FAILURE() << "no bone " << bone;
  return glm::vec3(0.0f);
}

TEST_F(CharacterGeneratorTest, ThePackagedClipsStandWalkSitLieAndRideThePose) {
  ready();
  auto g = dressed("boy");
  GameObject* avatar = g->Generate();
  auto* animation = avatar->GetComponent<engine::Animation>();
  ASSERT_TRUE(animation);
  // Stops the clip before, so that two poses cannot mix, lets time pass, then samples so that the
  // bones are in place when they are read.
  const auto pose = [&](const char* clip, double at) {
    animation->Stop();
    animation->Play(clip);
    engine.advance(at);
    animation->Sample();
  };
  pose("change_idle", 0.1);
  // Standing puts the pelvis between 0.90 and 1.00; seated, below, the same bone must be between
  // 0.40 and 0.50.
  EXPECT_NEAR(boneAt(avatar, "Bip01 Pelvis").y, 0.95f, 0.05f);
  EXPECT_LT(boneAt(avatar, "Bip01 L Hand").y, 1.2f) << "the arms hang at the sides, no T (the shoulders are at 1.5)";
  // Seated: the pelvis at the seat, the knees ahead of it and the feet below the knees.
  pose("sit_chair_idle", 0.5);
  const glm::vec3 pelvis = boneAt(avatar, "Bip01 Pelvis"), knee = boneAt(avatar, "Bip01 L Calf"),
                  foot = boneAt(avatar, "Bip01 L Foot");
  EXPECT_NEAR(pelvis.y, 0.45f, 0.05f);
  EXPECT_GT(knee.z - pelvis.z, 0.3f);
  EXPECT_NEAR(knee.y, pelvis.y, 0.1f);
  EXPECT_LT(foot.y, 0.1f);
  // Lying: the head as low as the pelvis.
  pose("pingtang", 0.5);
  EXPECT_LT(std::abs(boneAt(avatar, "Bip01 Head").y - boneAt(avatar, "Bip01 Pelvis").y), 0.1f);
  // Walking: the legs swing, a quarter of a stride apart.
  pose("walk", 0.01);
  const float left = boneAt(avatar, "Bip01 L Foot").z;
  engine.advance(0.5);
  animation->Sample();
  // The absolute value is taken because the foot may be swinging forward or back at that moment.
  EXPECT_GT(std::abs(boneAt(avatar, "Bip01 L Foot").z - left), 0.2f);
  // Every state record of the animation manager has its clip with keys.
  for (const auto* state : animation->states()) EXPECT_FALSE(state->clip()->channels.empty()) << state->name();

  // A girl rides the alpaca astride, her legs down its sides.
  auto rider = CharacterGenerator::CreateWithCharacterBySingle("ggyt", "yangtuo");
  // The rider's set supplies body and mount, while the worn top comes from the set "girl" under
  // the category "gtop".
  rider->addConfig("girl", "gtop");
  ASSERT_TRUE(engine.runUntil([&] { return rider->ConfigReady(); }, 2));
  GameObject* mount = rider->Generate(Table{});
  auto* riding = mount->GetComponent<engine::Animation>();
  riding->Play("change_idle");
  engine.advance(0.1);
  riding->Sample();
  EXPECT_GT(boneAt(mount, "Bip02 Pelvis").y, 1.2f) << "in the saddle";
  // Measured sideways from the middle, whichever side the left leg is on.
  EXPECT_GT(std::abs(boneAt(mount, "Bip02 L Foot").x), 0.2f);
  EXPECT_FALSE(log.contains("the root stands in"));
}

// ---- broken packages ----

class BrokenPackageTest : public CharacterGeneratorTest {
 protected:
  // The parent's SetUp must come first, because it sets the path that is replaced here with an
  // empty folder. The process id in the name keeps test processes that run at the same time apart.
  void SetUp() override {
    CharacterGeneratorTest::SetUp();
    folder = std::filesystem::temp_directory_path() / ("lumivale_broken_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    engine::Application::setStreamingAssetsPath(folder.string());
  }
  // The folder is removed last, after the statics have been reset and the path no longer points to
  // it.
  void TearDown() override {
    CharacterGeneratorTest::TearDown();
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
};

TEST_F(BrokenPackageTest, ADatabaseThatIsNoElementHolderIsReportedAndToastedNotWaitedOnForEver) {
  engine::AssetBundleWriter w("CharacterElementDatabase.assetbundle");
  w.addText("CharacterElementDatabase", "not a database");
  w.setMainAsset("CharacterElementDatabase");
  // write gives a value that is true on failure, so ASSERT_FALSE means the file was written.
  ASSERT_FALSE(w.write((folder / CharacterGenerator::kDatabaseFile).string()));
  EXPECT_FALSE(engine.runUntil([] { return CharacterGenerator::ReadyToUse(); }, 1));
  // ReadyToUse is polled every frame, yet the error and the toast may appear only once. The extra
  // poll below must not add another.
  EXPECT_EQ(log.count("the main asset is not a CharacterElementHolder"), 1u);
  EXPECT_EQ(log.count(CharacterGenerator::kStartupFailureToast), 1u);
  EXPECT_FALSE(CharacterGenerator::ReadyToUse());
  EXPECT_EQ(log.count(CharacterGenerator::kStartupFailureToast), 1u);
}

// The folder is empty, so opening the file is what fails. The short limit shows that the report
// does not wait for a long timeout.
TEST_F(BrokenPackageTest, AMissingDatabaseIsReportedAtOnce) {
  EXPECT_FALSE(engine.runUntil([] { return CharacterGenerator::ReadyToUse(); }, 0.5));
  EXPECT_TRUE(log.contains(engine::LogChannel::Error, "cannot open"));
  EXPECT_EQ(log.count(CharacterGenerator::kStartupFailureToast), 1u);
}

TEST_F(BrokenPackageTest, AnElementBundleThatCannotBeOpenedIsReported) {
  engine::AssetBundleWriter w("CharacterElementDatabase.assetbundle");
  // A valid database with a single element, whose bundle is not in the folder; neither is the
  // character's base.
  w.addRecord("db", "CharacterElementHolder",
              {{"content", {{{"name", "boy_hips"}, {"bundleName", "boy_hips.assetbundle"}}}}});
  w.setMainAsset("db");
  ASSERT_FALSE(w.write((folder / CharacterGenerator::kDatabaseFile).string()));
  // The index itself loads well, so the failure can only appear at ConfigReady, and the log must
  // name the base bundle.
  ready();
  auto g = CharacterGenerator::CreateWithCharacterBySex("boy");
  EXPECT_FALSE(engine.runUntil([&] { return g->ConfigReady(); }, 1));
  EXPECT_TRUE(log.contains(engine::LogChannel::Error, "boy_characterbase.assetbundle"));
  EXPECT_EQ(log.count(CharacterGenerator::kStartupFailureToast), 1u);
}

// Bone indices in the merged mesh count through all elements, so a missing bone has to keep its
// slot. If the ponytail were dropped, the first hips bone would slide from index 2 to 1 and every
// later vertex would hang on the wrong bone.
TEST_F(BrokenPackageTest, ABoneTheBaseLacksKeepsItsPlaceSoLaterElementsStayBound) {
  // All packages are copied so that body and top are the real ones; only the hair bundle is
  // overwritten afterwards.
  std::filesystem::copy(ClientSettings::defaultBundlesFolder(), folder, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  // A hair bound to the head and to a bone no base has; its vertices hang on the second bone.
  engine::AssetBundleWriter w("boy_hair.assetbundle");
  const int skeleton = w.addNode("skeleton");
  const int head = w.addNode("Bip01 Head", skeleton), stray = w.addNode("Bip01 Ponytail", skeleton);
  const int object = w.addNode("rendererobject");
  engine::AssetBundleWriter::MaterialDesc ms;
  ms.name = "boy_hair_1";
  const int material = w.addMaterial(ms);
  w.addMaterialAsset("boy_hair_1", material);
  engine::Mesh mesh;
  mesh.vertices = {{0, 1.6f, 0}, {0.1f, 1.6f, 0}, {0, 1.7f, 0}};
  engine::BoneWeight onStray;
  // Index 1 means the second entry of the bone list {head, stray}, with the full weight on it.
  onStray.boneIndex = {1, 0, 0, 0};
  onStray.weight = {1, 0, 0, 0};
  mesh.boneWeights.assign(3, onStray);
  // One bind pose for each of the two bones.
  mesh.bindposes.assign(2, glm::mat4(1.0f));
  mesh.SetTriangles({0, 1, 2}, 0);
  w.addSkinnedMesh(object, mesh, {material}, {head, stray}, skeleton);
  w.addObject("rendererobject", object);
  // The names must stand in the same order as the bones given to addSkinnedMesh, as the generator
  // finds the bones by these names.
  w.addRecord("bonenames", "StringHolder", {{"content", {"Bip01 Head", "Bip01 Ponytail"}}});
  ASSERT_FALSE(w.write((folder / "boy_hair.assetbundle").string()));

  ready();
  auto g = dressed("boy", {"hair", "top"});
  auto& r = rendererOf(g->Generate());
  ASSERT_EQ(r.bones.size(), r.sharedMesh->bindposes.size());
  // Ascending categories: hair (2 bones), hips, top. The missing bone's place holds the root, so
  // the body's and the top's bones sit where their indices point.
  EXPECT_EQ(r.bones[0]->name(), "Bip01 Head");
  EXPECT_EQ(r.bones[1].get(), &r.gameObject().transform());
  // Starts behind the hair's two slots, the real head and the root standing in for the ponytail.
  size_t at = 2;
  for (const char* category : {"hips", "top"})
    for (const auto& name : g->currentConfiguration.at(category)->GetBoneNames()) {
      ASSERT_LT(at, r.bones.size());
      EXPECT_EQ(r.bones[at++]->name(), name) << category;
    }
  EXPECT_EQ(at, r.bones.size());
  std::string error;
  EXPECT_TRUE(r.sharedMesh->Validate(error)) << error;
  EXPECT_TRUE(log.contains(engine::LogChannel::Warning, "no bone \"Bip01 Ponytail\" in the base; the root stands in"));
}

}  // namespace
}  // namespace lumivale
