/*
 * Packs a small object tree with a mesh, materials, a clip, a text and a record into bundle bytes,
 * loads them back and checks what comes out. Assets are looked up by name and type, and an object
 * tree comes back as a prefab. The prefab builds one sleeping template through the registered
 * component factories, and each Instantiate copies it, so the tests count factory runs and
 * lifecycle calls and compare pointers to tell template and copies apart. Asynchronous requests
 * finish when the engine steps. The fixture registers the test components and keeps bundle files
 * in a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/animation.h"
#include "engine/application.h"
#include "engine/asset_bundle.h"
#include "engine/asset_bundle_writer.h"
#include "engine/clone_map.h"
#include "engine/collider.h"
#include "engine/component_registry.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/skinned_mesh_renderer.h"

namespace lumivale::engine {
namespace {

// A component of the bundle's tree that counts its factory runs and its own lifecycle, and holds a
// reference into the tree.
struct Counted : Behaviour {
  // Static, so the tally outlives each test: one that checks it has to set it to 0 before the
  // first Instantiate.
  static inline int made = 0;
  static inline nlohmann::json lastParams;
  float speed = 0;
  Ref<Transform> knee;
  // The template is not woken, so these are still 0 when a copy takes them over, and each copy
  // counts its own calls from there.
  int awakes = 0, enables = 0, starts = 0, updates = 0;
  // A copied knee still points into the tree it came from. The map swaps it for the matching
  // transform of the copy; without this step each copy would refer to the template's knee.
  void RemapReferences(const CloneMap& map) override { map.remapInPlace(knee); }
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
  void Start() override { ++starts; }
  void Update() override { ++updates; }
};

// One per object, never copied: made anew on each copy.
struct Mark : Component, NotCopied {
  static inline int made = 0;
  int awakes = 0;
  void Awake() override { ++awakes; }
};

// A tree "root" > "hip" > "knee" with a two-part skinned mesh on "body" (under the root), two
// materials (one with a picture, a rim colour and a shader the build lacks), a clip, a record and
// a text.
std::vector<uint8_t> sampleBundle() {
  AssetBundleWriter w("sample.assetbundle");
  // A parent of -1 marks the root; other nodes name their parent by the index addNode returned, so
  // a parent has to be added first.
  const int root = w.addNode("root", -1, {1, 2, 3});
  w.setNodeTag(root, "Player");
  const int hip = w.addNode("hip", root, {0, 1, 0});
  const int knee = w.addNode("knee", hip, {0, -0.5f, 0});
  const int body = w.addNode("body", root);
  const int hidden = w.addNode("hidden", root);
  w.setNodeActive(hidden, false);
  // The order of these calls is the order of the prefab's component records: "Animation" is third,
  // and a test reads it as components[2].
  w.addComponent(root, {{"type", "Counted"}, {"speed", 2.5}});
  w.addComponent(root, {{"type", "NotInThisBuild"}});
  w.addComponent(root, {{"type", "Animation"}});
  w.addComponent(root, {{"type", "Mark"}});
  w.addComponent(root, {{"type", "CapsuleCollider"}, {"center", {0, 0.9, 0}}, {"radius", 0.3}, {"height", 1.8}});

  auto picture = Texture2D::Create(2, 2);
  picture->SetPixel(1, 0, {10, 20, 30, 255});
  AssetBundleWriter::MaterialDesc skin;
  skin.name = "skin";
  skin.mainPicture = w.addPicture("skin", *picture);
  skin.colors = {{"_RimColor", {0.25f, 0.5f, 0.75f, 1}}};
  const int m0 = w.addMaterial(skin);
  AssetBundleWriter::MaterialDesc odd;
  odd.name = "odd";
  odd.shader = "Custom/NotShipped";
  const int m1 = w.addMaterial(odd);

  Mesh mesh;
  mesh.name = "bodymesh";
  for (int i = 0; i < 6; ++i) {
    mesh.vertices.emplace_back(float(i), 0, 0);
    mesh.normals.emplace_back(0, 1, 0);
    mesh.uv.emplace_back(0, 0);
    BoneWeight bw;
    // Vertices 0 to 2 follow bone 0 and vertices 3 to 5 bone 1, each with full weight in the first
    // of four slots. The numbers index the bone list given to addSkinnedMesh, so 0 is the hip and
    // 1 the knee.
    bw.boneIndex = {i < 3 ? 0 : 1, 0, 0, 0};
    bw.weight = {1, 0, 0, 0};
    mesh.boneWeights.push_back(bw);
  }
  mesh.SetTriangles({0, 1, 2}, 0);
  mesh.SetTriangles({3, 4, 5}, 1);
  mesh.bindposes = {glm::mat4(1.0f), glm::mat4(2.0f)};
  const int meshIndex = w.addSkinnedMesh(body, mesh, {m0, m1}, {hip, knee}, hip);
  w.setUpdateWhenOffscreen(body, true);
  w.addClip("walk", 1.25f, "Loop", hip);

  w.addObject("avatar", root);
  w.addMaterialAsset("skin", m0);
  w.addMeshAsset("bodymesh", meshIndex);
  // "skin" is now both a material and a picture, so only name and type together pick one asset.
  // The 0 is the index of the first picture added.
  w.addPictureAsset("skin", 0);
  w.addClipAsset("walk", 0);
  w.addText("notes", "你好");
  w.addRecord("bonenames", "StringHolder", {{"content", {"hip", "knee"}}});
  w.setMainAsset("bonenames");
  return w.bytes();
}

class AssetBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AssetBundle::resetStatics();
    ComponentRegistry::Register("Counted", [](GameObject& go, const nlohmann::json& params) -> Component* {
      ++Counted::made;
      Counted::lastParams = params;
      auto* c = go.AddComponent<Counted>();
      c->speed = params.value("speed", 0.0f);
      // The factory reaches for another node, so the tree has to exist before components are
      // added; where there is no "hip/knee" the reference stays empty.
      if (GameObject* knee = go.FindChild("hip/knee")) c->knee = &knee->transform();
      return c;
    });
    ComponentRegistry::Register("Mark", [](GameObject& go, const nlohmann::json&) -> Component* {
      ++Mark::made;
      return go.AddComponent<Mark>();
    });
    // The process id keeps test processes that run side by side out of each other's folder.
    folder = std::filesystem::temp_directory_path() / ("lumivale_bundles_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    AssetBundle::resetStatics();
    std::filesystem::remove_all(folder);
  }
  std::string file(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto path = (folder / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is returned to a caller that will open it. Binary mode keeps the bytes unchanged.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  std::filesystem::path folder;
};

TEST_F(AssetBundleTest, NamedAssetsComeBackWithTheirData) {
  // The capture starts before the bundle is loaded so that it catches the missing-shader warning
  // checked below.
  LogCapture log;
  std::string error;
  auto bundle = AssetBundle::LoadFromMemory(sampleBundle(), error);
  ASSERT_TRUE(bundle) << error;
  EXPECT_EQ(bundle->name(), "sample.assetbundle");

  auto mesh = bundle->find("bodymesh", AssetType::Mesh)->as<Mesh>();
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->subMeshCount(), 2);
  EXPECT_EQ(mesh->vertices.size(), 6u);
  EXPECT_EQ(mesh->GetTriangles(1), (std::vector<uint32_t>{3, 4, 5}));
  EXPECT_EQ(mesh->boneWeights[4].boneIndex[0], 1);
  ASSERT_EQ(mesh->bindposes.size(), 2u);
  EXPECT_EQ(mesh->bindposes[1], glm::mat4(2.0f));

  auto skin = bundle->find("skin", AssetType::Material)->as<Material>();
  ASSERT_TRUE(skin && skin->mainTexture());
  EXPECT_EQ(skin->mainTexture()->GetPixel(1, 0), (Color32{10, 20, 30, 255}));
  EXPECT_EQ(skin->GetColor("_RimColor"), glm::vec4(0.25f, 0.5f, 0.75f, 1));
  EXPECT_EQ(skin->shader()->name(), "Lumivale/SkinnedAvatar");
  EXPECT_TRUE(log.contains(LogChannel::Warning, "shader \"Custom/NotShipped\" is missing"));

  EXPECT_EQ(bundle->find("skin", AssetType::Texture2D)->as<Texture2D>()->width(), 2);
  auto clip = bundle->find("walk", AssetType::AnimationClip)->as<AnimationClipRecord>();
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length, 1.25f);
  EXPECT_EQ(clip->wrapMode, "Loop");
  EXPECT_EQ(bundle->find("notes", AssetType::TextAsset)->as<TextAsset>()->text, "你好");
  auto main = bundle->mainAsset()->as<DataRecord>();
  ASSERT_TRUE(main);
  EXPECT_EQ(main->className, "StringHolder");
  EXPECT_EQ(main->data["content"][1], "knee");
  // A name asked as another type is not that asset.
  EXPECT_EQ(bundle->find("notes", AssetType::Material), nullptr);
}

TEST_F(AssetBundleTest, AnObjectTreeIsATemplateCopiedWithEveryComponentAndBonesInsideTheCopy) {
  Engine engine;
  LogCapture log;
  std::string error;
  auto bundle = AssetBundle::LoadFromMemory(sampleBundle(), error);
  ASSERT_TRUE(bundle) << error;
  auto prefab = bundle->find("avatar", AssetType::GameObject)->as<Prefab>();
  ASSERT_TRUE(prefab);
  // The template is built by the first Instantiate, not by the load, so clearing the counts here
  // still catches the factory run.
  Counted::made = 0;
  Mark::made = 0;
  GameObject* a = prefab->Instantiate();
  GameObject* b = prefab->Instantiate(glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name(), "root");
  EXPECT_EQ(a->tag(), "Player");
  EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(b->transform().position(), glm::vec3(5, 0, 0));
  EXPECT_FALSE(a->FindChild("hidden")->activeSelf());
  EXPECT_TRUE(a->activeInHierarchy());
  // The factory ran once, for the template; the copies came from its copy constructor.
  EXPECT_EQ(Counted::made, 1);
  EXPECT_EQ(Counted::lastParams["speed"], 2.5);
  // The clips of the glTF animations are handed to the animation component.
  const auto& animation = prefab->nodes[0].components[2];
  ASSERT_EQ(animation.type, "Animation");
  EXPECT_EQ(animation.params["clips"][0]["name"], "walk");
  EXPECT_EQ(animation.params["clips"][0]["wrapMode"], "Loop");
  // Components the build lacks: one line each, not one per copy.
  EXPECT_EQ(log.count("component \"NotInThisBuild\" is not part of this build"), 1u);

  // Every object and component of the template is in the copy, in order.
  const GameObject* t = prefab->Template();
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->isTemplate());
  // The lambda receives itself as its first argument so that it can call itself for the children.
  // It returns void because ASSERT_EQ leaves by a plain return, and the child counts must match
  // before the loop below indexes both trees.
  const auto sameShape = [](const auto& self, const GameObject& original, const GameObject& copy) -> void {
    ASSERT_EQ(copy.childCount(), original.childCount()) << original.name();
    std::vector<std::string> want, got;
    for (size_t i = 0; i < original.componentCount(); ++i) want.push_back(original.componentAt(i)->typeName());
    // Mark components are left out of the comparison: they are missing on the template and made
    // anew on each copy.
    for (size_t i = 0; i < copy.componentCount(); ++i)
      if (!dynamic_cast<const Mark*>(copy.componentAt(i))) got.push_back(copy.componentAt(i)->typeName());
    EXPECT_EQ(got, want) << original.name();
    for (size_t i = 0; i < original.childCount(); ++i) {
      EXPECT_EQ(copy.child(i)->name(), original.child(i)->name());
      self(self, *original.child(i), *copy.child(i));
    }
  };
  sameShape(sameShape, *t, *a);
  EXPECT_EQ(a->componentCount(), 5u);  // Transform, Counted, Animation, CapsuleCollider and its own Mark
  EXPECT_TRUE(a->GetComponent<CapsuleCollider>() && a->GetComponent<Mark>());

  // References into the tree are the copy's own.
  auto* counted = a->GetComponent<Counted>();
  ASSERT_TRUE(counted);
  EXPECT_EQ(counted->speed, 2.5f);
  EXPECT_EQ(counted->knee.get(), &a->FindChild("hip/knee")->transform());
  EXPECT_EQ(a->GetComponent<Animation>()->GetClip("walk")->length, 1.25f);
  auto* renderer = a->FindChild("body")->GetComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(renderer);
  EXPECT_TRUE(renderer->updateWhenOffscreen);
  ASSERT_EQ(renderer->bones.size(), 2u);
  // Pointers are compared, not names, since a bone left in the template would have the same name.
  EXPECT_EQ(renderer->bones[0].get(), &a->FindChild("hip")->transform());
  EXPECT_EQ(renderer->bones[1].get(), &a->FindChild("hip/knee")->transform());
  EXPECT_EQ(renderer->rootBone.get(), &a->FindChild("hip")->transform());
  EXPECT_EQ(renderer->sharedMaterials().size(), 2u);
  auto* other = b->FindChild("body")->GetComponent<SkinnedMeshRenderer>();
  EXPECT_EQ(other->sharedMesh, renderer->sharedMesh);  // shared until someone takes a copy
  EXPECT_NE(other->bones[0].get(), renderer->bones[0].get());
}

TEST_F(AssetBundleTest, AClipsKeysComeWithItAndPoseTheCopysBonesByName) {
  Engine engine;
  AssetBundleWriter w("bend.assetbundle");
  const int root = w.addNode("leg");
  const int knee = w.addNode("knee", root, {0, -0.4f, 0});
  w.addComponent(root, {{"type", "Animation"}, {"playAutomatically", false}});
  const glm::quat still(1, 0, 0, 0), bent = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  w.addClip("bend", 1.0f, "ClampForever", {{knee, {0, 1}, {still, bent}, {{0, -0.4f, 0}, {0, -0.3f, 0}}}});
  // A clip's length is where its keys end.
  EXPECT_THROW(w.addClip("short", 2.0f, "Loop", {{knee, {0, 1}, {still, bent}, {}}}), std::invalid_argument);
  EXPECT_THROW(w.addClip("odd", 1.0f, "Loop", {{knee, {0, 1}, {still}, {}}}), std::invalid_argument);
  w.addObject("leg", root);
  std::string error;
  auto bundle = AssetBundle::LoadFromMemory(w.bytes(), error);
  ASSERT_TRUE(bundle) << error;
  GameObject* leg = bundle->find("leg", AssetType::GameObject)->as<Prefab>()->Instantiate();
  auto* animation = leg->GetComponent<Animation>();
  ASSERT_TRUE(animation && animation->GetClip("bend"));
  ASSERT_EQ(animation->GetClip("bend")->channels.size(), 1u);
  EXPECT_EQ(animation->GetClip("bend")->channels[0].bone, "knee");
  animation->Play("bend");
  // Half of the 1 s bend: 45 of 90 degrees, and y half way from -0.4 to -0.3, which is -0.35.
  engine.stepFrames(5, 0.1);
  animation->Sample();
  const Transform& k = *leg->transform().Find("knee");
  EXPECT_NEAR(glm::degrees(glm::angle(k.localRotation())), 45, 0.5);
  EXPECT_NEAR(k.localPosition().y, -0.35f, 1e-3);
}

TEST_F(AssetBundleTest, TheTemplateNeverWakesAndEachCopyWakesWhereItIsPut) {
  Engine engine;
  std::string error;
  auto bundle = AssetBundle::LoadFromMemory(sampleBundle(), error);
  ASSERT_TRUE(bundle) << error;
  auto prefab = bundle->find("avatar", AssetType::GameObject)->as<Prefab>();
  Mark::made = 0;
  GameObject* holder = GameObject::Create("holder");
  GameObject* a = prefab->Instantiate(holder);
  GameObject* b = prefab->Instantiate(glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
  engine.stepFrames(3);
  const GameObject* t = prefab->Template();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->scene(), nullptr);
  EXPECT_FALSE(t->activeInHierarchy());
  const auto* original = t->GetComponent<Counted>();
  // The counters only go up, so a sum of 0 means that each one is 0.
  EXPECT_EQ(original->awakes + original->enables + original->starts + original->updates, 0);
  for (GameObject* copy : {a, b}) {
    const auto* c = copy->GetComponent<Counted>();
    EXPECT_EQ(c->awakes, 1);
    EXPECT_EQ(c->enables, 1);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 3);
    EXPECT_EQ(copy->scene(), &engine.activeScene());
  }
  EXPECT_EQ(a->parent(), holder);
  // What never follows a copy is made anew on each, and wakes there.
  EXPECT_EQ(t->GetComponent<Mark>(), nullptr);
  EXPECT_EQ(Mark::made, 3);  // tried once on the template, then once per copy
  EXPECT_EQ(a->GetComponent<Mark>()->awakes, 1);
  EXPECT_EQ(b->GetComponent<Mark>()->awakes, 1);

  // Lookups and ray casts find the copies, never the template.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{a, b}));
  std::vector<GameObject*> hits;
  // The ray runs along x = 1, y = 3. The capsule of a is centred at y = 2 + 0.9 = 2.9 and reaches
  // 0.9 up and down, from 2 to 3.8, so it is hit. b stands at x = 5 with radius 0.3 and is missed.
  // The template has the same root position as a, so a second hit would give it away.
  for (const auto& hit : Physics::RaycastAll(Ray{{1, 3, -10}, {0, 0, 1}})) hits.push_back(hit.gameObject());
  EXPECT_EQ(hits, (std::vector<GameObject*>{a}));
  EXPECT_EQ(Collider::all().size(), 2u);

  // A component registered after the template was built reaches the copies made from then on.
  ComponentRegistry::Register("NotInThisBuild", [](GameObject& go, const nlohmann::json&) -> Component* {
    return go.AddComponent<Mark>();
  });
  GameObject* c = prefab->Instantiate();
  // One Mark comes from the "Mark" record and one from "NotInThisBuild", whose factory now exists.
  // The prefab kept that record although nothing could be built from it before.
  EXPECT_EQ(c->GetComponents<Mark>().size(), 2u);
  EXPECT_EQ(a->GetComponents<Mark>().size(), 1u);
  EXPECT_EQ(prefab->Template(), t);
}

TEST_F(AssetBundleTest, TwoCopiesOfATemplateAreIndependent) {
  Engine engine;
  std::string error;
  auto bundle = AssetBundle::LoadFromMemory(sampleBundle(), error);
  ASSERT_TRUE(bundle) << error;
  auto prefab = bundle->find("avatar", AssetType::GameObject)->as<Prefab>();
  GameObject* a = prefab->Instantiate();
  GameObject* b = prefab->Instantiate();
  const GameObject* t = prefab->Template();
  a->GetComponent<Counted>()->speed = 9;
  a->FindChild("hip/knee")->transform().setLocalPosition({0, -2, 0});
  // material() gives this renderer a material of its own to change, so the shared one that b still
  // shows keeps its colour.
  a->FindChild("body")->GetComponent<SkinnedMeshRenderer>()->material()->SetColor("_RimColor", {1, 0, 0, 1});
  a->GetComponent<Animation>()->Play("walk");
  engine.stepFrames(2);
  EXPECT_EQ(b->GetComponent<Counted>()->speed, 2.5f);
  EXPECT_EQ(t->GetComponent<Counted>()->speed, 2.5f);
  EXPECT_EQ(b->FindChild("hip/knee")->transform().localPosition(), glm::vec3(0, -0.5f, 0));
  EXPECT_EQ(b->FindChild("body")->GetComponent<SkinnedMeshRenderer>()->sharedMaterials()[0]->GetColor("_RimColor"),
            glm::vec4(0.25f, 0.5f, 0.75f, 1));
  EXPECT_TRUE(a->GetComponent<Animation>()->IsPlaying("walk"));
  EXPECT_FALSE(b->GetComponent<Animation>()->IsPlaying("walk"));

  GameObject::Destroy(a);
  // The step lets the destruction take effect before b is checked: its reference must lead into
  // its own tree, not into a's.
  engine.step(1.0 / 60);
  ASSERT_TRUE(b->GetComponent<Counted>());
  EXPECT_EQ(b->GetComponent<Counted>()->knee.get(), &b->FindChild("hip/knee")->transform());
  EXPECT_EQ(prefab->Template(), t);
  GameObject* c = prefab->Instantiate();
  EXPECT_EQ(c->GetComponent<Counted>()->speed, 2.5f);
  EXPECT_EQ(c->GetComponent<Counted>()->awakes, 1);

  // A destroyed template is built again at the next copy.
  GameObject::Destroy(const_cast<GameObject*>(t));
  engine.step(1.0 / 60);
  // Cleared after the template is gone, so a count of 1 means exactly one rebuild by the next
  // Instantiate.
  Counted::made = 0;
  GameObject* d = prefab->Instantiate();
  EXPECT_EQ(Counted::made, 1);
  EXPECT_NE(prefab->Template(), nullptr);
  EXPECT_EQ(d->GetComponent<Counted>()->knee.get(), &d->FindChild("hip/knee")->transform());
  EXPECT_TRUE(b->GetComponent<Counted>());
}

TEST_F(AssetBundleTest, ABundleOpensOnceAndIsDoneInALaterFrame) {
  Engine engine;
  const std::string path = file("sample.assetbundle", sampleBundle());
  // The counter may already stand above 0 from other tests, so the check is on the difference.
  const int before = AssetBundle::openedFileCount();
  auto request = AssetBundle::LoadFromFileAsync(path);
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->assetBundle(), nullptr);
  // Asking for a path that is still loading returns the same request, which is why the file is
  // opened once for two calls.
  EXPECT_EQ(AssetBundle::LoadFromFileAsync(path), request);
  engine.step(1.0 / 60);
  ASSERT_TRUE(request->isDone());
  ASSERT_TRUE(request->assetBundle()) << request->error();
  EXPECT_EQ(AssetBundle::openedFileCount(), before + 1);

  auto asset = request->assetBundle()->LoadAssetAsync<Material>("skin");
  EXPECT_FALSE(asset->isDone());
  engine.step(1.0 / 60);
  ASSERT_TRUE(asset->isDone());
  EXPECT_EQ(asset->get<Material>()->name, "skin");
  // An unknown name does not keep the request waiting: it completes after the next step with a
  // null asset.
  auto missing = request->assetBundle()->LoadAssetAsync<Material>("nothing");
  engine.step(1.0 / 60);
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->get<Material>(), nullptr);
}

TEST_F(AssetBundleTest, BrokenFilesFinishWithAnErrorAndNothingElse) {
  Engine engine;
  auto good = sampleBundle();
  auto badMagic = good;
  badMagic[0] = 'X';
  auto badVersion = good;
  badVersion[4] = 9;
  auto shortHeader = good;
  // Makes a size in the header far larger than the data, so that reading by it would run past the
  // end.
  shortHeader[8] = 0xff, shortHeader[9] = 0xff, shortHeader[10] = 0xff;
  auto truncated = good;
  // The front half keeps the header intact, so the error comes from the glTF part.
  truncated.resize(good.size() / 2);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;
  } cases[] = {{"magic", badMagic, "not an asset bundle"},
               {"version", badVersion, "format version"},
               {"header", shortHeader, "past the end"},
               {"truncated", truncated, "glTF"},
               {"empty", {}, "not an asset bundle"}};
  for (auto& c : cases) {
    std::string error;
    EXPECT_EQ(AssetBundle::LoadFromMemory(c.bytes, error), nullptr) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
  // Opening a missing file does not fail at the call; the error is on the request after the next
  // step.
  auto request = AssetBundle::LoadFromFileAsync((folder / "absent.assetbundle").string());
  engine.step(1.0 / 60);
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->assetBundle(), nullptr);
  EXPECT_NE(request->error().find("cannot open"), std::string::npos);
}

TEST_F(AssetBundleTest, PackagePathsReadFromTheStreamingAssetsFolder) {
  Engine engine;
  file("packaged.assetbundle", sampleBundle());
  // The path requested below points into an app package; loading takes packaged.assetbundle from
  // this folder instead.
  Application::setStreamingAssetsPath(folder.string());
  auto request = AssetBundle::LoadFromFileAsync("jar:file:///data/app/lumivale.apk!/assets/packaged.assetbundle");
  engine.step(1.0 / 60);
  // Put back before the first ASSERT, which would return early on a failure and leave the path set
  // for later tests.
  Application::setStreamingAssetsPath("");
  ASSERT_TRUE(request->assetBundle()) << request->error();
  EXPECT_TRUE(request->assetBundle()->Contains("avatar"));
}

}  // namespace
}  // namespace lumivale::engine
