// Makes the packaged models: rooms, floors, walls and furniture that scenes show ("model" of a
// scene object) and that the room builder copies ("Furniture/<fma_id>"), from small descriptions.
//
//   lumivale-model-maker <descriptions folder> <output folder>
//
// Every "<path>.json" under the descriptions folder becomes "<output folder>/<path>.assetbundle",
// the packaged model "<path>" of engine::Resources: one object whose static mesh holds a sub-mesh
// per material. A description:
//
//   {
//     "tag": "chairobj", "layer": 0,                    optional: the model root's tag and layer
//     "position": [x, y, z],                            optional: where the model root stands
//     "components": [{"type": "BoxCollider", ...}],     optional: on the root, as in scene files
//     "materials": {                                    the looks the parts wear, by name
//       "seat": {"pattern": "fabric", "color": [200, 60, 60], "tile": 0.5}
//     },
//     "parts": [
//       {"box": {"center": [x, y, z], "size": [x, y, z], "rotation": [ex, ey, ez]}, "material": "seat"},
//       {"cylinder": {"center": [x, y, z], "radius": r, "height": h, "sides": 12}, "material": "seat"},
//       {"plane": {"center": [x, y, z], "size": [x, z]}, "material": "seat"}
//     ]
//   }
//
// Centres are in the model's space (metres, y up; a box's and a cylinder's centre is the middle of
// the solid, a plane faces up). Rotations are Euler angles in degrees about the part's centre.
// A pattern is one of kPatterns below, tinted by "color" (0..255) and repeated every "tile"
// metres (1 when absent) across each face, so a large floor keeps the grain of a small stool.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/asset_bundle_writer.h"
#include "engine/mesh.h"
#include "engine/texture.h"

namespace {

using lumivale::engine::AssetBundleWriter;
using lumivale::engine::Color32;
using lumivale::engine::Mesh;
using lumivale::engine::Texture2D;
using nlohmann::json;

// ---- pictures ----

constexpr int kSize = 32;

// A small, stable noise in 0..1, so the patterns look the same on every build.
float noise(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Brightness of the pattern at a texel, about 1 on average.
using Pattern = float (*)(int x, int y);
float plain(int, int) { return 1.0f; }
float wood(int x, int y) { return 0.85f + 0.15f * std::sin(static_cast<float>(y) * 0.9f + std::sin(static_cast<float>(x) * 0.3f) * 2.0f) + 0.05f * noise(x, y, 1); }
float planks(int x, int y) {
  const int row = y / 8;
  const bool seam = y % 8 == 0 || (x + row * 11) % 32 == 0;
  return seam ? 0.6f : 0.85f + 0.1f * std::sin(static_cast<float>(x) * 0.5f + static_cast<float>(row)) + 0.08f * noise(x, row, 2);
}
float tiles(int x, int y) { return (x % 16 == 0 || y % 16 == 0) ? 0.65f : 0.95f + 0.05f * noise(x / 16, y / 16, 3); }
float fabric(int x, int y) { return ((x + y) % 2 == 0 ? 1.0f : 0.88f) - 0.06f * noise(x, y, 4); }
float stripes(int x, int) { return (x / 4) % 2 == 0 ? 1.0f : 0.8f; }
float checker(int x, int y) { return ((x / 8) + (y / 8)) % 2 == 0 ? 1.0f : 0.75f; }
float grass(int x, int y) { return 0.75f + 0.35f * noise(x, y, 5); }
float water(int x, int y) { return 0.85f + 0.15f * std::sin(static_cast<float>(x) * 0.6f + std::sin(static_cast<float>(y) * 0.4f) * 2.0f); }
float stone(int x, int y) { return 0.8f + 0.2f * noise(x / 4, y / 4, 6) + 0.05f * noise(x, y, 7); }
float metal(int, int y) { return 0.85f + 0.15f * std::fabs(std::sin(static_cast<float>(y) * 0.2f)); }
float carpet(int x, int y) {
  const int d = std::abs(x - kSize / 2) + std::abs(y - kSize / 2);
  return (d % 8 < 2 ? 0.75f : 1.0f) - 0.05f * noise(x, y, 8);
}
float wallpaper(int x, int y) { return (x / 4) % 2 == 0 ? 1.0f : (((x + y) % 8 == 0) ? 0.8f : 0.92f); }
float sand(int x, int y) { return 0.9f + 0.15f * noise(x, y, 9); }

const std::map<std::string, Pattern, std::less<>> kPatterns = {
    {"plain", plain},   {"wood", wood},   {"planks", planks}, {"tiles", tiles},   {"fabric", fabric},
    {"stripes", stripes}, {"checker", checker}, {"grass", grass}, {"water", water}, {"stone", stone},
    {"metal", metal},   {"carpet", carpet}, {"wallpaper", wallpaper}, {"sand", sand}};

std::shared_ptr<Texture2D> picture(const std::string& pattern, glm::vec3 colour) {
  auto it = kPatterns.find(pattern);
  if (it == kPatterns.end()) throw std::runtime_error("no pattern \"" + pattern + "\"");
  auto t = Texture2D::Create(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const glm::vec3 c = glm::clamp(colour * it->second(x, y), glm::vec3(0.0f), glm::vec3(255.0f));
      t->SetPixel(x, y, {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 255});
    }
  return t;
}

// ---- descriptions ----

glm::vec3 vec3(const json& j, const char* what) {
  if (!j.is_array() || j.size() != 3) throw std::runtime_error(std::string(what) + " must be [x, y, z]");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

struct Look {
  int index = -1;  // sub-mesh
  float tile = 1;
};

// One sub-mesh per material, each face with its own vertices (flat normals) and UVs in metres over
// the material's tile.
class Builder {
 public:
  explicit Builder(Mesh& mesh) : mesh_(mesh) {}

  void quad(int sub, float tile, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    // a, b, c, d run round the face; its normal follows that order.
    const glm::vec3 n = glm::normalize(glm::cross(b - a, d - a));
    const glm::vec3 u = glm::normalize(b - a), v = glm::normalize(d - a);
    const auto base = static_cast<uint32_t>(mesh_.vertices.size());
    for (glm::vec3 p : {a, b, c, d}) {
      mesh_.vertices.push_back(p);
      mesh_.normals.push_back(n);
      mesh_.uv.emplace_back(glm::dot(p - a, u) / tile, glm::dot(p - a, v) / tile);
    }
    auto& tris = triangles(sub);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) tris.push_back(base + i);
  }

  void box(int sub, float tile, glm::vec3 centre, glm::vec3 size, glm::quat rotation) {
    const glm::vec3 h = size * 0.5f;
    auto at = [&](float x, float y, float z) { return centre + rotation * glm::vec3(x * h.x, y * h.y, z * h.z); };
    quad(sub, tile, at(-1, 1, -1), at(-1, 1, 1), at(1, 1, 1), at(1, 1, -1));      // top
    quad(sub, tile, at(-1, -1, -1), at(1, -1, -1), at(1, -1, 1), at(-1, -1, 1));  // bottom
    quad(sub, tile, at(-1, -1, 1), at(1, -1, 1), at(1, 1, 1), at(-1, 1, 1));      // +z
    quad(sub, tile, at(1, -1, -1), at(-1, -1, -1), at(-1, 1, -1), at(1, 1, -1));  // -z
    quad(sub, tile, at(1, -1, 1), at(1, -1, -1), at(1, 1, -1), at(1, 1, 1));      // +x
    quad(sub, tile, at(-1, -1, -1), at(-1, -1, 1), at(-1, 1, 1), at(-1, 1, -1));  // -x
  }

  void cylinder(int sub, float tile, glm::vec3 centre, float radius, float height, int sides, glm::quat rotation) {
    const float h = height * 0.5f;
    auto at = [&](float angle, float y) {
      return centre + rotation * glm::vec3(std::cos(angle) * radius, y, std::sin(angle) * radius);
    };
    const float step = 6.2831853f / static_cast<float>(sides);
    for (int i = 0; i < sides; ++i) {
      const float a0 = step * static_cast<float>(i), a1 = a0 + step;
      quad(sub, tile, at(a0, -h), at(a0, h), at(a1, h), at(a1, -h));
      // The caps as thin wedges from the axis.
      const glm::vec3 top = centre + rotation * glm::vec3(0, h, 0), bottom = centre + rotation * glm::vec3(0, -h, 0);
      quad(sub, tile, top, at(a1, h), at((a0 + a1) * 0.5f, h), at(a0, h));
      quad(sub, tile, bottom, at(a0, -h), at((a0 + a1) * 0.5f, -h), at(a1, -h));
    }
  }

  void plane(int sub, float tile, glm::vec3 centre, glm::vec2 size, glm::quat rotation) {
    const glm::vec2 h = size * 0.5f;
    auto at = [&](float x, float z) { return centre + rotation * glm::vec3(x * h.x, 0, z * h.y); };
    quad(sub, tile, at(-1, -1), at(-1, 1), at(1, 1), at(1, -1));
  }

  void finish() {
    for (size_t s = 0; s < subs_.size(); ++s) mesh_.SetTriangles(std::move(subs_[s]), static_cast<int>(s));
  }

 private:
  std::vector<uint32_t>& triangles(int sub) {
    if (static_cast<size_t>(sub) >= subs_.size()) subs_.resize(static_cast<size_t>(sub) + 1);
    return subs_[static_cast<size_t>(sub)];
  }
  Mesh& mesh_;
  std::vector<std::vector<uint32_t>> subs_;
};

void makeModel(const std::string& path, const json& d, const std::filesystem::path& out) {
  AssetBundleWriter w(path + ".assetbundle");
  const std::string name = path.substr(path.rfind('/') + 1);
  // A model may stand somewhere of its own: a room object placed without a position stands there.
  const int root = w.addNode(name, -1, d.contains("position") ? vec3(d["position"], "position") : glm::vec3(0.0f));
  if (d.contains("tag")) w.setNodeTag(root, d["tag"].get<std::string>());
  for (const auto& c : d.value("components", json::array())) w.addComponent(root, c);

  const json& materials = d.at("materials");
  std::map<std::string, Look, std::less<>> looks;
  std::vector<int> subMaterials;
  Mesh mesh;
  mesh.name = name;
  Builder build(mesh);
  for (const auto& part : d.at("parts")) {
    const std::string m = part.at("material").get<std::string>();
    auto look = looks.find(m);
    if (look == looks.end()) {
      if (!materials.contains(m)) throw std::runtime_error("part wears a missing material \"" + m + "\"");
      const json& md = materials[m];
      AssetBundleWriter::MaterialDesc desc;
      desc.name = name + "_" + m;
      desc.shader = "Standard";
      desc.mainPicture = w.addPicture(desc.name, *picture(md.value("pattern", std::string("plain")),
                                                          md.contains("color") ? vec3(md["color"], "color") : glm::vec3(255)));
      subMaterials.push_back(w.addMaterial(desc));
      look = looks.emplace(m, Look{static_cast<int>(looks.size()), md.value("tile", 1.0f)}).first;
    }
    const int sub = look->second.index;
    const float tile = look->second.tile;
    auto shape = [&](const char* key) -> const json* { return part.contains(key) ? &part[key] : nullptr; };
    auto rotationOf = [](const json& s) {
      return s.contains("rotation") ? glm::quat(glm::radians(vec3(s["rotation"], "rotation"))) : glm::quat(1, 0, 0, 0);
    };
    if (const json* s = shape("box"))
      build.box(sub, tile, vec3(s->at("center"), "center"), vec3(s->at("size"), "size"), rotationOf(*s));
    else if (const json* c = shape("cylinder"))
      build.cylinder(sub, tile, vec3(c->at("center"), "center"), c->at("radius").get<float>(), c->at("height").get<float>(),
                     c->value("sides", 12), rotationOf(*c));
    else if (const json* p = shape("plane"))
      build.plane(sub, tile, vec3(p->at("center"), "center"),
                  glm::vec2(p->at("size").at(0).get<float>(), p->at("size").at(1).get<float>()), rotationOf(*p));
    else
      throw std::runtime_error("a part needs a \"box\", \"cylinder\" or \"plane\"");
  }
  build.finish();
  std::string error;
  if (!mesh.Validate(error)) throw std::runtime_error("mesh: " + error);
  w.addStaticMesh(root, mesh, subMaterials);
  w.addObject("model", root);
  w.setMainAsset("model");
  const std::filesystem::path file = out / (path + ".assetbundle");
  std::filesystem::create_directories(file.parent_path());
  if (auto err = w.write(file.string())) throw std::runtime_error(*err);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lumivale-model-maker <descriptions folder> <output folder>\n");
    return 2;
  }
  const std::filesystem::path in = argv[1], out = argv[2];
  int made = 0;
  try {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(in)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      const std::string path = std::filesystem::relative(entry.path(), in).replace_extension().generic_string();
      try {
        std::ifstream file(entry.path());
        makeModel(path, json::parse(file), out);
        ++made;
      } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumivale-model-maker: %s\n", e.what());
    return 1;
  }
  std::printf("lumivale-model-maker: %d models in %s\n", made, out.string().c_str());
  return 0;
}
