/*
 * Follows a static mesh from a bundle written in memory to pixels in a picture. The helpers build
 * a two-coloured tile and pack it as a model; the fixture gives each test its own resource folder,
 * into which the tests put bundles before loading them by path. The tests then check the
 * instantiated copies, the rasteriser's output, the messages for loads that fail and models named
 * in a scene description. The last test leaves the temporary folder and loads the models that the
 * build packaged.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/services/client_settings.h"
#include "engine/application.h"
#include "engine/asset_bundle.h"
#include "engine/asset_bundle_writer.h"
#include "engine/camera.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/rasteriser.h"
#include "engine/render_target.h"
#include "engine/resources.h"
#include "engine/scene_description.h"
#include "engine/transform.h"

namespace lumivale::engine {
namespace {

using lumivale::ClientSettings;

// A 2 x 2 floor tile in the x-z plane, two sub-meshes (its two halves) for two materials.
Mesh tile() {
  Mesh m;
  m.name = "tile";
  // Each half has its own four vertices. The two on the middle edge appear twice because their uv
  // differs: x is 1 at the right edge of the first half and 0 at the left edge of the second.
  m.vertices = {{-1, 0, -1}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 1}, {0, 0, -1}, {1, 0, -1}, {1, 0, 1}, {0, 0, 1}};
  m.normals.assign(8, {0, 1, 0});
  m.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The winding agrees with the upward normals: for 0, 2, 1 the edges (1, 0, 2) and (1, 0, 0) have
  // the cross product (0, 2, 0). Swapping two indices would turn the face away from the camera
  // above.
  m.SetTriangles({0, 2, 1, 0, 3, 2}, 0);
  m.SetTriangles({4, 6, 5, 4, 7, 6}, 1);
  return m;
}

std::shared_ptr<Texture2D> solid(Color32 c) {
  auto t = Texture2D::Create(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) t->SetPixel(x, y, c);
  return t;
}

// A model bundle as the model maker writes it: a tagged root with a collider and a static mesh.
std::vector<uint8_t> modelBundle() {
  AssetBundleWriter w("tile.assetbundle");
  const int root = w.addNode("Tile");
  w.setNodeTag(root, "chairobj");
  w.addComponent(root, {{"type", "BoxCollider"}, {"size", {2, 0.1, 2}}});
  std::vector<int> materials;
  for (Color32 c : {Color32{255, 0, 0, 255}, Color32{0, 0, 255, 255}}) {
    AssetBundleWriter::MaterialDesc d;
    d.name = c.r ? "red" : "blue";
    d.shader = "Standard";
    d.mainPicture = w.addPicture(d.name, *solid(c));
    // The ids are kept in the order of the sub-meshes, one for each, so the list must stay as long
    // as the mesh has sub-meshes.
    materials.push_back(w.addMaterial(d));
  }
  w.addStaticMesh(root, tile(), materials);
  w.addObject("model", root);
  w.setMainAsset("model");
  return w.bytes();
}

class StaticMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder,
    // which TearDown deletes.
    folder = std::filesystem::temp_directory_path() / ("lumivale_models_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Resources" / "Furniture");
    Application::setStreamingAssetsPath(folder.string());
    // Nothing here creates this folder, so models can only come from the streaming assets path.
    Application::setDataPath(folder.string() + "/none");
    // Several tests package the same path, and a loaded prefab is handed out again on the next
    // load, so what one test loaded must not reach the next.
    Resources::resetStatics();
  }
  void TearDown() override {
    Resources::resetStatics();
    std::filesystem::remove_all(folder);
  }
  // The path is relative to Resources and has no extension. Its folder must exist already; SetUp
  // makes only Furniture. The stream is a temporary that closes at the end of the statement, so
  // the file is complete before a test loads it.
  void package(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder / "Resources" / (path + ".assetbundle"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A camera 4 above the origin looking straight down.
  Camera* camera() {
    auto* go = GameObject::Create("Picture Camera");
    go->transform().setPosition({0, 4, 0});
    go->transform().setEulerAngles({90, 0, 0});
    auto* c = go->AddComponent<Camera>();
    // At height 4 a 60 degree view reaches 4 x tan 30 = 2.31 to each side. The tile reaches 1,
    // which is about 14 of the 32 pixels from the centre, so it covers roughly pixels 18 to 46.
    // The sample points in the tests rest on these numbers.
    c->fieldOfView = 60;
    c->backgroundColor = {0, 0, 0, 0};
    c->targetTexture = RenderTexture::Create(64, 64, 24);
    return c;
  }
  std::filesystem::path folder;
  Engine engine;
  LogCapture log;
};

TEST_F(StaticMeshTest, AModelBundleGivesAStaticMeshWithItsMaterialsTagAndColliderOnEveryCopy) {
  std::string error;
  auto bundle = AssetBundle::LoadFromMemory(modelBundle(), error);
  ASSERT_TRUE(bundle) << error;
  auto prefab = bundle->mainAsset()->as<Prefab>();
  ASSERT_TRUE(prefab);
  ASSERT_TRUE(prefab->nodes[0].staticMesh);
  EXPECT_FALSE(prefab->nodes[0].renderer);  // no skin: nothing to bind to bones
  GameObject* a = prefab->Instantiate();
  // The second copy gets its own place, and the quaternion (1, 0, 0, 0) has w first, which means
  // no rotation.
  GameObject* b = prefab->Instantiate(glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
  for (GameObject* copy : {a, b}) {
    EXPECT_EQ(copy->tag(), "chairobj");
    ASSERT_TRUE(copy->GetComponent<MeshFilter>());
    EXPECT_EQ(copy->GetComponent<MeshFilter>()->sharedMesh->subMeshCount(), 2);
    ASSERT_TRUE(copy->GetComponent<MeshRenderer>());
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->sharedMaterials().size(), 2u);
  }
  // Both copies share the mesh; a picture set on one copy's material never shows on the other.
  EXPECT_EQ(a->GetComponent<MeshFilter>()->sharedMesh, b->GetComponent<MeshFilter>()->sharedMesh);
  auto green = solid({0, 255, 0, 255});
  a->GetComponent<MeshRenderer>()->material()->setMainTexture(green);
  EXPECT_EQ(a->GetComponent<MeshRenderer>()->drawnMaterial(0)->mainTexture(), green);
  EXPECT_NE(b->GetComponent<MeshRenderer>()->drawnMaterial(0)->mainTexture(), green);
}

TEST_F(StaticMeshTest, TheRasteriserDrawsStaticMeshesWhereTheirObjectIsWithEachSubMeshsMaterial) {
  package("Furniture/9001", modelBundle());
  auto model = Resources::LoadPrefab("Furniture/9001");
  ASSERT_TRUE(model);
  auto* cam = camera();
  GameObject* floor = model->Instantiate();
  auto target = cam->Render();
  // Seen from above, the red half lies on one side of the picture and the blue half on the other.
  const Color32 left = target->GetPixel(20, 32), right = target->GetPixel(44, 32);
  // The sums hold whichever half is on the left; the combined check below then makes sure that the
  // two colours are on different sides.
  EXPECT_GT(left.r + right.r, 150);
  EXPECT_GT(left.b + right.b, 150);
  EXPECT_TRUE((left.r > 150 && right.b > 150) || (left.b > 150 && right.r > 150));
  EXPECT_EQ(target->GetPixel(1, 1), (Color32{0, 0, 0, 0}));  // beyond the tile

  // The object's scale and place count: scaled by 4 the tile fills the picture's corners too.
  floor->transform().setLocalScale({4, 1, 4});
  // The result is not fetched again: the camera draws into its one target texture, so the pointer
  // from the first call shows each new picture.
  cam->Render();
  EXPECT_NE(target->GetPixel(1, 1), (Color32{0, 0, 0, 0}));
  // Scaled by 4 the tile still spans only 36 to 44 in x, far outside the 2.31 that the camera
  // sees.
  floor->transform().setPosition({40, 0, 0});
  cam->Render();
  EXPECT_EQ(target->GetPixel(32, 32), (Color32{0, 0, 0, 0}));

  // A switched-off renderer, and a layer the camera does not show, draw nothing.
  floor->transform().setPosition({0, 0, 0});
  floor->GetComponent<MeshRenderer>()->setEnabled(false);
  EXPECT_EQ(cam->Render()->GetPixel(32, 32), (Color32{0, 0, 0, 0}));
  floor->GetComponent<MeshRenderer>()->setEnabled(true);
  // The model was never put on the Player layer, so this mask leaves it out although its renderer
  // is on again.
  cam->cullingMask = LayerMask::GetMask("Player");
  EXPECT_EQ(cam->Render()->GetPixel(32, 32), (Color32{0, 0, 0, 0}));
}

TEST_F(StaticMeshTest, PackagedModelsLoadByResourcePathOnceAndFailWithAMessage) {
  package("Furniture/9001", modelBundle());
  auto first = Resources::LoadPrefab("Furniture/9001");
  ASSERT_TRUE(first);
  // Comparing the pointers shows that the second load returns the same prefab and not an equal one
  // read again.
  EXPECT_EQ(Resources::LoadPrefab("Furniture/9001"), first);

  EXPECT_FALSE(Resources::LoadPrefab("Furniture/404"));
  EXPECT_TRUE(log.contains(LogChannel::Warning, "Resources: no object \"Furniture/404\""));

  // Here the file exists but cannot be read as a bundle, which is logged as an error, while the
  // missing file above gives only a warning.
  std::ofstream(folder / "Resources" / "Furniture" / "9002.assetbundle") << "not a bundle";
  EXPECT_FALSE(Resources::LoadPrefab("Furniture/9002"));
  EXPECT_TRUE(log.contains(LogChannel::Error, "Resources: model \"Furniture/9002\""));

  // A bundle whose main asset is no object tree is no model.
  AssetBundleWriter w("text.assetbundle");
  w.addText("notes", "hello");
  w.setMainAsset("notes");
  package("Furniture/9003", w.bytes());
  EXPECT_FALSE(Resources::LoadPrefab("Furniture/9003"));
  EXPECT_TRUE(log.contains(LogChannel::Error, "has no object tree as its main asset"));
}

TEST_F(StaticMeshTest, ASceneObjectShowsItsModelAsAChildAndOneWithoutItsModelIsStillBuilt) {
  package("Furniture/9001", modelBundle());
  std::string error;
  auto scene = SceneDescription::Parse(R"({"name": "room", "objects": [
      {"name": "Sofa", "tag": "chairobj", "position": [2, 0, 3], "model": "Furniture/9001",
       "components": [{"type": "BoxCollider"}]},
      {"name": "Ghost", "model": "Furniture/missing"}]})",
                                       error);
  ASSERT_TRUE(scene) << error;
  EXPECT_EQ(scene->objects[0].model, "Furniture/9001");
  engine.instantiate(*scene);
  GameObject* sofa = GameObject::Find("Sofa");
  ASSERT_TRUE(sofa);
  ASSERT_EQ(sofa->childCount(), 1u);
  GameObject* look = sofa->child(0);
  EXPECT_TRUE(look->GetComponent<MeshRenderer>());
  // The model hangs below the scene object without an offset, so its world position equals that of
  // its parent.
  EXPECT_EQ(look->transform().position(), glm::vec3(2, 0, 3));
  EXPECT_TRUE(GameObject::Find("Ghost"));
  EXPECT_TRUE(log.contains(LogChannel::Warning, "no object \"Furniture/missing\""));

  EXPECT_FALSE(SceneDescription::Parse(R"({"name": "x", "objects": [{"model": 3}]})", error));
  // The parser has to reject a number as a model and name the field in its message.
  EXPECT_NE(error.find("\"model\" must be a resource path"), std::string::npos);
}

TEST_F(StaticMeshTest, EveryPackagedModelLoadsWithATexturedMaterialForEachSubMesh) {
  // The models the build made, where the client finds them by default.
  const std::string bundles = ClientSettings{}.bundlesFolder;
  const std::filesystem::path packaged = std::filesystem::path(bundles) / "Resources";
  // This replaces the temporary folder set in SetUp; the next test's SetUp sets it again.
  Application::setStreamingAssetsPath(bundles);
  int models = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(packaged)) {
    if (entry.path().extension() != ".assetbundle") continue;
    // The resource path is the file's place below Resources without its extension:
    // Resources/Furniture/9001.assetbundle becomes Furniture/9001.
    const std::string path = std::filesystem::relative(entry.path(), packaged).replace_extension().generic_string();
    auto model = Resources::LoadPrefab(path);
    ASSERT_TRUE(model) << path;
    GameObject* copy = model->Instantiate();
    // The components are looked up on the root of the copy, so a packaged model must carry its
    // mesh there and not on a child.
    auto* filter = copy->GetComponent<MeshFilter>();
    auto* renderer = copy->GetComponent<MeshRenderer>();
    ASSERT_TRUE(filter && renderer) << path;
    ASSERT_GT(filter->sharedMesh->subMeshCount(), 0) << path;
    for (int s = 0; s < filter->sharedMesh->subMeshCount(); ++s) {
      EXPECT_FALSE(filter->sharedMesh->GetTriangles(s).empty()) << path;
      const Material* m = renderer->drawnMaterial(static_cast<size_t>(s));
      ASSERT_TRUE(m && m->mainTexture()) << path << " sub-mesh " << s;
    }
    ++models;
  }
  // Without this an empty folder would pass, since the loop would have checked nothing.
  EXPECT_GT(models, 0);
}

}  // namespace
}  // namespace lumivale::engine
