#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/application.h"
#include "engine/asset_bundle.h"
#include "engine/asset_bundle_writer.h"
#include "engine/component_registry.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/skinned_mesh_renderer.h"

namespace lumivale::engine {
namespace {

struct Counted : Component {
  static inline int made = 0;
  static inline nlohmann::json lastParams;
};

// A tree "root" > "hip" > "knee" with a two-part skinned mesh on "body" (under the root), two
// materials (one with a picture, a rim colour and a shader the build lacks), a clip, a record and
// a text.
std::vector<uint8_t> sampleBundle() {
  AssetBundleWriter w("sample.assetbundle");
  const int root = w.addNode("root", -1, {1, 2, 3});
  w.setNodeTag(root, "Player");
  const int hip = w.addNode("hip", root, {0, 1, 0});
  const int knee = w.addNode("knee", hip, {0, -0.5f, 0});
  const int body = w.addNode("body", root);
  const int hidden = w.addNode("hidden", root);
  w.setNodeActive(hidden, false);
  w.addComponent(root, {{"type", "Counted"}, {"speed", 2.5}});
  w.addComponent(root, {{"type", "NotInThisBuild"}});
  w.addComponent(root, {{"type", "Animation"}});

  auto picture = Texture2D::Create(2, 2);
  picture->SetPixel(1, 0, {10, 20, 30, 255});
  AssetBundleWriter::MaterialSpec skin;
  skin.name = "skin";
  skin.mainPicture = w.addPicture("skin", *picture);
  skin.colors = {{"_RimColor", {0.25f, 0.5f, 0.75f, 1}}};
  const int m0 = w.addMaterial(skin);
  AssetBundleWriter::MaterialSpec odd;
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
      return go.AddComponent<Counted>();
    });
    folder = std::filesystem::temp_directory_path() / ("lumivale_bundles_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    AssetBundle::resetStatics();
    std::filesystem::remove_all(folder);
  }
  std::string file(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto path = (folder / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  std::filesystem::path folder;
};

TEST_F(AssetBundleTest, NamedAssetsComeBackWithTheirData) {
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

TEST_F(AssetBundleTest, AnObjectTreeIsBuiltAnewEachTimeWithBonesInsideTheCopy) {
  Engine engine;
  LogCapture log;
  std::string error;
  auto bundle = AssetBundle::LoadFromMemory(sampleBundle(), error);
  ASSERT_TRUE(bundle) << error;
  auto prefab = bundle->find("avatar", AssetType::GameObject)->as<Prefab>();
  ASSERT_TRUE(prefab);
  Counted::made = 0;
  GameObject* a = prefab->Instantiate();
  GameObject* b = prefab->Instantiate(glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->tag(), "Player");
  EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(b->transform().position(), glm::vec3(5, 0, 0));
  EXPECT_FALSE(a->FindChild("hidden")->activeSelf());
  EXPECT_EQ(Counted::made, 2);
  EXPECT_EQ(Counted::lastParams["speed"], 2.5);
  // The clips of the glTF animations are handed to the animation component.
  const auto& animation = prefab->nodes[0].components.back();
  ASSERT_EQ(animation.type, "Animation");
  EXPECT_EQ(animation.params["clips"][0]["name"], "walk");
  EXPECT_EQ(animation.params["clips"][0]["wrapMode"], "Loop");
  // Components the build lacks: one line each, not one per copy.
  EXPECT_EQ(log.count("component \"NotInThisBuild\" is not part of this build"), 1u);

  auto* renderer = a->FindChild("body")->GetComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(renderer);
  EXPECT_TRUE(renderer->updateWhenOffscreen);
  ASSERT_EQ(renderer->bones.size(), 2u);
  EXPECT_EQ(renderer->bones[0].get(), &a->FindChild("hip")->transform());
  EXPECT_EQ(renderer->bones[1].get(), &a->FindChild("hip/knee")->transform());
  EXPECT_EQ(renderer->rootBone.get(), &a->FindChild("hip")->transform());
  EXPECT_EQ(renderer->sharedMaterials().size(), 2u);
  auto* other = b->FindChild("body")->GetComponent<SkinnedMeshRenderer>();
  EXPECT_EQ(other->sharedMesh, renderer->sharedMesh);  // shared until someone takes a copy
  EXPECT_NE(other->bones[0].get(), renderer->bones[0].get());
}

TEST_F(AssetBundleTest, ABundleOpensOnceAndIsDoneInALaterFrame) {
  Engine engine;
  const std::string path = file("sample.assetbundle", sampleBundle());
  const int before = AssetBundle::openedFileCount();
  auto request = AssetBundle::LoadFromFileAsync(path);
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->assetBundle(), nullptr);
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
  shortHeader[8] = 0xff, shortHeader[9] = 0xff, shortHeader[10] = 0xff;
  auto truncated = good;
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
  auto request = AssetBundle::LoadFromFileAsync((folder / "absent.assetbundle").string());
  engine.step(1.0 / 60);
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->assetBundle(), nullptr);
  EXPECT_NE(request->error().find("cannot open"), std::string::npos);
}

TEST_F(AssetBundleTest, PackagePathsReadFromTheStreamingAssetsFolder) {
  Engine engine;
  file("packaged.assetbundle", sampleBundle());
  Application::setStreamingAssetsPath(folder.string());
  auto request = AssetBundle::LoadFromFileAsync("jar:file:///data/app/lumivale.apk!/assets/packaged.assetbundle");
  engine.step(1.0 / 60);
  Application::setStreamingAssetsPath("");
  ASSERT_TRUE(request->assetBundle()) << request->error();
  EXPECT_TRUE(request->assetBundle()->Contains("avatar"));
}

}  // namespace
}  // namespace lumivale::engine
