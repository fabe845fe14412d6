/*
 * Checks the data side of drawing: merging and validating meshes, materials and their copies, and
 * textures decoded from PNG and JPEG. The mesh tests build their input with quad(), whose small,
 * regular numbering lets the expected indices be worked out by hand. The material tests are about
 * ownership: a copy has its own properties but points to the same pictures, and a renderer
 * switches from the shared material to its own copy when material() is read. The texture tests
 * also cover input that must be refused and sizes of zero or less.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/engine.h"
#include "engine/material.h"
#include "engine/mesh.h"
#include "engine/skinned_mesh_renderer.h"
#include "engine/texture.h"
#include "platform/image_codec.h"

namespace lumivale::engine {
namespace {

// A quad (two triangles) skinned to `bones` bones, every vertex on bone `bone`.
std::shared_ptr<Mesh> quad(const std::string& name, int bones, int bone, int subMeshes = 1) {
  // Sub-meshes share one vertex list, four vertices each, at z = s. The bone count only sets the
  // number of bind poses, so a caller can pass a bone that is in range or not.
  auto m = Mesh::Create(name);
  for (int s = 0; s < subMeshes; ++s) {
    const uint32_t base = static_cast<uint32_t>(m->vertices.size());
    for (int i = 0; i < 4; ++i) {
      // The bits of i give the corner: 0 is (0,0), 1 is (1,0), 2 is (0,1) and 3 is (1,1).
      m->vertices.emplace_back(float(i & 1), float(i >> 1), float(s));
      m->normals.emplace_back(0, 0, 1);
      m->uv.emplace_back(float(i & 1), float(i >> 1));
      BoneWeight w;
      w.boneIndex = {bone, 0, 0, 0};
      w.weight = {1, 0, 0, 0};
      m->boneWeights.push_back(w);
    }
    // Indices count from the start of the whole vertex list, so sub-mesh 1 has base 4 and gets 4,
    // 6, 5, 5, 6, 7.
    m->SetTriangles({base, base + 2, base + 1, base + 1, base + 2, base + 3}, s);
  }
  m->bindposes.assign(static_cast<size_t>(bones), glm::mat4(1.0f));
  return m;
}

TEST(MeshCombine, EachPartIsItsOwnSubMeshWithSkinningMovedPastTheBonesBeforeIt) {
  auto body = quad("body", 3, 2, 2);  // two sub-meshes, bones 0..2
  auto shoes = quad("shoes", 2, 1);   // bones 3..4 once merged
  Mesh merged;
  ASSERT_TRUE(merged.CombineMeshes({{body, 0}, {body, 1}, {shoes, 0}}));

  EXPECT_EQ(merged.subMeshCount(), 3);
  // The body's two parts share its vertices; the shoes follow them.
  EXPECT_EQ(merged.vertices.size(), 12u);
  // The body brings three bind poses once, although two of its parts are listed, and the shoes
  // bring two.
  EXPECT_EQ(merged.bindposes.size(), 5u);
  // The body comes first, so its indices stay as they were. Its second part already pointed at
  // vertices 4 to 7 and must not be moved again.
  EXPECT_EQ(merged.GetTriangles(0), body->GetTriangles(0));
  EXPECT_EQ(merged.GetTriangles(1), body->GetTriangles(1));
  // The shoes' own 0, 2, 1, 1, 2, 3, moved past the body's eight vertices.
  EXPECT_EQ(merged.GetTriangles(2), (std::vector<uint32_t>{8, 10, 9, 9, 10, 11}));
  EXPECT_EQ(merged.boneWeights[0].boneIndex[0], 2);
  // Vertex 8 is the first of the shoes. Its bone 1 moves past the body's three bones and becomes
  // 4.
  EXPECT_EQ(merged.boneWeights[8].boneIndex[0], 3 + 1);
  std::string error;
  EXPECT_TRUE(merged.Validate(error)) << error;
}

TEST(MeshCombine, PartsThatNameNothingAreSkippedAndReported) {
  auto body = quad("body", 1, 0);
  Mesh merged;
  // The body has only sub-mesh 0, so the second and third entries name nothing. False reports that
  // something was left out, yet the good part is merged and the result is valid.
  EXPECT_FALSE(merged.CombineMeshes({{body, 0}, {body, 4}, {nullptr, 0}}));
  EXPECT_EQ(merged.subMeshCount(), 1);
  std::string error;
  EXPECT_TRUE(merged.Validate(error)) << error;

  Mesh none;
  // An empty list leaves nothing out, so it counts as success.
  EXPECT_TRUE(none.CombineMeshes({}));
  EXPECT_EQ(none.subMeshCount(), 0);
  EXPECT_TRUE(none.vertices.empty());
}

TEST(MeshValidate, FindsIndicesAndBonesOutOfRange) {
  auto m = quad("q", 1, 0);
  std::string error;
  ASSERT_TRUE(m->Validate(error));
  // With one bind pose only bone 0 exists, so index 1 is just past the end.
  m->boneWeights[0].boneIndex[0] = 1;
  EXPECT_FALSE(m->Validate(error));
  // A fresh mesh, so that the next failures come from the triangles and not from the bone changed
  // above.
  m = quad("q", 1, 0);
  m->SetTriangles({0, 1, 9}, 0);
  EXPECT_FALSE(m->Validate(error));
  // Both indices are in range here; what is wrong is that two of them do not make a triangle.
  m->SetTriangles({0, 1}, 0);
  EXPECT_FALSE(m->Validate(error));
}

TEST(Materials, ShadersAreFoundByNameAndAMissingOneIsAnsweredAsMissing) {
  ASSERT_TRUE(Shader::Find("Custom/Outline"));
  EXPECT_EQ(Shader::Find("Custom/Outline")->name(), "Custom/Outline");
  EXPECT_EQ(Shader::Find("Custom/NoSuchShader"), nullptr);
}

TEST(Materials, ACopyOwnsItsPropertiesAndSharesThePictures) {
  Material original(Shader::Find("Lumivale/SkinnedAvatar"));
  original.name = "top";
  auto picture = Texture2D::Create(2, 2);
  original.setMainTexture(picture);
  original.SetColor("_RimColor", {1, 0, 0, 1});
  auto copy = original.Instantiate();
  // Compares pointers: the copy refers to the same texture object, not to an equal one.
  EXPECT_EQ(copy->mainTexture(), picture);
  copy->SetTexture("_DiffuseMapTransA", Texture2D::Create(1, 1));
  copy->SetColor("_RimColor", {0, 1, 0, 1});
  EXPECT_FALSE(original.HasTexture("_DiffuseMapTransA"));
  EXPECT_EQ(original.GetColor("_RimColor"), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(copy->shader(), original.shader());
  // A name that was never set gives an empty answer, which differs from a colour that happens to
  // be black.
  EXPECT_FALSE(original.GetColor("_Missing"));
}

TEST(SkinnedMeshRenderer, TheFirstReadOfItsMaterialsGivesItCopiesOfItsOwn) {
  Engine engine;
  auto shared = std::make_shared<Material>();
  shared->name = "hips";
  auto* a = GameObject::Create("a")->AddComponent<SkinnedMeshRenderer>();
  auto* b = GameObject::Create("b")->AddComponent<SkinnedMeshRenderer>();
  a->setSharedMaterials({shared});
  b->setSharedMaterials({shared});
  // Looking through sharedMaterials() makes no copy. This has to be checked before material() is
  // called, because that call replaces the entry.
  EXPECT_EQ(a->sharedMaterials().front(), shared);
  a->material()->setMainTexture(Texture2D::Create(3, 3));
  // The picture went to a's copy, so the shared material, which b still uses, is untouched.
  EXPECT_EQ(shared->mainTexture(), nullptr);
  EXPECT_EQ(b->sharedMaterials().front(), shared);
  EXPECT_NE(a->sharedMaterials().front(), shared);
  EXPECT_EQ(a->materials().front().get(), a->material());  // the copy is kept, not made again
}

TEST(Textures, DecodePngAndJpegThroughThePlatformCodecAndRefuseGarbage) {
  platform::Image image;
  image.width = 3;
  image.height = 2;
  // All pixels start as transparent black; only the top-left one is then made opaque red, so a
  // flipped or shifted row would show.
  image.rgba.assign(3 * 2 * 4, 0);
  image.rgba[0] = 255;  // top-left red
  image.rgba[3] = 255;
  auto png = platform::encodePng(image);
  ASSERT_TRUE(png);
  auto t = Texture2D::Decode(png->data(), png->size());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  // The image has its first row at the top, while GetPixel counts from the bottom, so with a
  // height of 2 the top row is y = 1.
  EXPECT_EQ(t->GetPixel(0, 1), (Color32{255, 0, 0, 255}));  // rows run bottom up

  // Downloaded design pictures come as JPEG too: a 16 x 8 picture, white on the left, blue on the right.
  platform::Image photo;
  photo.width = 16;
  photo.height = 8;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      for (uint8_t v : x < 8 ? std::array<uint8_t, 4>{255, 255, 255, 255} : std::array<uint8_t, 4>{0, 0, 255, 255})
        photo.rgba.push_back(v);
  auto jpeg = platform::encodeJpeg(photo, 95);
  ASSERT_TRUE(jpeg);
  auto decoded = Texture2D::Decode(jpeg->data(), jpeg->size());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), 16);
  EXPECT_EQ(decoded->height(), 8);
  // JPEG is lossy, so the colours are checked against limits, at points well away from the edge at
  // x = 8.
  EXPECT_GT(decoded->GetPixel(2, 4).r, 240);
  EXPECT_LT(decoded->GetPixel(13, 4).r, 30);
  EXPECT_GT(decoded->GetPixel(13, 4).b, 200);

  const uint8_t garbage[] = {1, 2, 3, 4};
  EXPECT_EQ(Texture2D::Decode(garbage, sizeof garbage), nullptr);
  auto kept = Texture2D::Create(4, 4);
  // A failed load must leave the texture as it was, here still 4 wide.
  EXPECT_FALSE(kept->LoadImage(garbage, sizeof garbage));
  EXPECT_EQ(kept->width(), 4);
}

TEST(Textures, AnEmptyPictureIsZeroByZero) {
  auto t = Texture2D::Create(0, 0);
  EXPECT_EQ(t->width(), 0);
  EXPECT_EQ(t->height(), 0);
  // A negative size still gives a texture, with the width raised to 0.
  EXPECT_EQ(Texture2D::Create(-3, 2)->width(), 0);
}

}  // namespace
}  // namespace lumivale::engine
