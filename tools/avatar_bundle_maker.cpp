// Makes the packaged avatar set: the element database, one base per character (a skeleton with
// the avatar's components and clips) and the element bundles (bodies, worn items, mounts), all
// low-poly and made here by code.
//
//   lumivale-bundle-maker <output folder>
//
// Every element mesh is modelled in its character's skeleton space, bound to a few bones named in
// its "bonenames" record in the order of its bone indices, with one material per sub-mesh.
//
// The characters: "boy" and "girl" on foot; a rider per one-person mount and sex ("bb..." a boy,
// "gg..." a girl, with the mount's category); a couple per two-person mount ("bbgg...", and
// "ggbb" without a mount). A boy's skeleton is the biped "Bip01", a girl's "Bip02": the worn items
// of either sex name their own biped's bones, so on a couple each half wears its own clothes, and
// a rider wears the walker's items on the same bones.
//
// The clips pose the skeleton: standing, walking, running, sitting, lying and every action and
// dance; a rider sits its mount in all of them while the mount walks, runs or idles.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/asset_bundle_writer.h"
#include "engine/mesh.h"
#include "engine/texture.h"

namespace {

using lumivale::engine::AssetBundleWriter;
using lumivale::engine::BoneWeight;
using lumivale::engine::Color32;
using lumivale::engine::Mesh;
using lumivale::engine::Texture2D;
using nlohmann::json;

// ---- skeletons ----

struct Bone {
  std::string name;
  int parent;  // index in the skeleton, -1 for the first
  glm::vec3 local;
};

const char* const kBoy = "Bip01";
const char* const kGirl = "Bip02";

// A biped of 21 bones named after `p` ("Bip01" a boy, "Bip02" a girl), its pelvis at `pelvis`.
std::vector<Bone> biped(const std::string& p, glm::vec3 pelvis) {
  return {{p, -1, pelvis},
          {p + " Pelvis", 0, {0, 0, 0}},
          {p + " Spine", 1, {0, 0.12f, 0}},
          {p + " Spine1", 2, {0, 0.2f, 0}},
          {p + " Neck", 3, {0, 0.25f, 0}},
          {p + " Head", 4, {0, 0.1f, 0}},
          {p + " L UpperArm", 4, {0.18f, -0.02f, 0}},
          {p + " L Forearm", 6, {0.26f, 0, 0}},
          {p + " R UpperArm", 4, {-0.18f, -0.02f, 0}},
          {p + " R Forearm", 8, {-0.26f, 0, 0}},
          {p + " L Thigh", 1, {0.1f, -0.05f, 0}},
          {p + " L Calf", 10, {0, -0.42f, 0}},
          {p + " L Foot", 11, {0, -0.4f, 0}},
          {p + " R Thigh", 1, {-0.1f, -0.05f, 0}},
          {p + " R Calf", 13, {0, -0.42f, 0}},
          {p + " R Foot", 14, {0, -0.4f, 0}},
          {p + " Hair", 5, {0, 0.18f, 0}},
          {p + " L Hand", 7, {0.24f, 0, 0}},
          {p + " R Hand", 9, {-0.24f, 0, 0}},
          {p + " L Toe", 12, {0, -0.05f, 0.14f}},
          {p + " R Toe", 15, {0, -0.05f, 0.14f}}};
}
constexpr glm::vec3 kStandingPelvis(0, 0.95f, 0);

struct Skeleton {
  std::vector<Bone> bones;
  void add(const std::vector<Bone>& more) {
    const int base = static_cast<int>(bones.size());
    for (Bone b : more) {
      if (b.parent >= 0) b.parent += base;
      bones.push_back(b);
    }
  }
  int find(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
      if (bones[i].name == name) return static_cast<int>(i);
    throw std::runtime_error("no bone " + name);
  }
  bool has(const std::string& name) const {
    for (const auto& b : bones)
      if (b.name == name) return true;
    return false;
  }
  glm::vec3 world(int i) const {
    glm::vec3 p(0.0f);
    for (int b = i; b >= 0; b = bones[static_cast<size_t>(b)].parent) p += bones[static_cast<size_t>(b)].local;
    return p;
  }
  glm::vec3 world(const std::string& name) const { return world(find(name)); }
  // Writes the bones under `parent`; answers their node indices, in skeleton order.
  std::vector<int> write(AssetBundleWriter& w, int parent) const {
    std::vector<int> nodes;
    for (const auto& b : bones) nodes.push_back(w.addNode(b.name, b.parent < 0 ? parent : nodes[static_cast<size_t>(b.parent)], b.local));
    return nodes;
  }
};

// ---- meshes ----

// A box from one bone to the next (its bottom corners follow `from`, its top ones `to`), or a block
// held by one bone (`size` around `centre`, in skeleton space).
struct Part {
  std::string from, to;
  float width = 0;
  glm::vec3 centre{0.0f}, size{0.0f};
  static Part segment(std::string a, std::string b, float w) { return {std::move(a), std::move(b), w, {}, {}}; }
  static Part block(std::string bone, glm::vec3 c, glm::vec3 s) { return {bone, bone, 0, c, s}; }
  bool isBlock() const { return size != glm::vec3(0.0f); }
};

Mesh elementMesh(const std::string& name, const Skeleton& skeleton, const std::vector<std::string>& boneNames,
                 const std::vector<std::vector<Part>>& subMeshes) {
  Mesh m;
  m.name = name;
  auto boneIndex = [&](const std::string& bone) {
    for (size_t i = 0; i < boneNames.size(); ++i)
      if (boneNames[i] == bone) return static_cast<int32_t>(i);
    throw std::runtime_error("bone " + bone + " is not bound by " + name);
  };
  for (const auto& bone : boneNames) m.bindposes.push_back(glm::translate(glm::mat4(1.0f), -skeleton.world(bone)));
  static const uint32_t kBox[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                  2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  int sub = 0;
  for (const auto& parts : subMeshes) {
    std::vector<uint32_t> tris;
    for (const auto& part : parts) {
      const uint32_t base = static_cast<uint32_t>(m.vertices.size());
      // Eight corners: bit 0 and bit 1 of the corner across the box, the end along it.
      glm::vec3 a, b, u, v;
      if (part.isBlock()) {
        const glm::vec3 h = part.size * 0.5f;
        a = part.centre - glm::vec3(0, h.y, 0);
        b = part.centre + glm::vec3(0, h.y, 0);
        u = glm::vec3(h.x, 0, 0);
        v = glm::vec3(0, 0, h.z);
      } else {
        a = skeleton.world(part.from);
        b = skeleton.world(part.to);
        if (glm::length(b - a) < 0.05f) b = a + glm::vec3(0, 0.1f, 0);
        // The cross-section lies across the box's axis, so a limb held sideways stays a limb.
        const glm::vec3 axis = glm::normalize(b - a);
        const glm::vec3 across = std::fabs(axis.y) > 0.7f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        u = glm::normalize(glm::cross(across, axis)) * (part.width * 0.5f);
        v = glm::normalize(glm::cross(axis, u)) * (part.width * 0.5f);
      }
      const glm::vec3 along = glm::normalize(b - a);
      for (int end = 0; end < 2; ++end)
        for (int corner = 0; corner < 4; ++corner) {
          const glm::vec3 c = ((corner & 1) ? u : -u) + ((corner & 2) ? v : -v);
          m.vertices.push_back((end ? b : a) + c);
          m.normals.push_back(glm::normalize(glm::normalize(c) + along * (end ? 0.5f : -0.5f)));
          m.uv.emplace_back((corner & 1) ? 1.0f : 0.0f, end ? 1.0f : 0.0f);
          BoneWeight w;
          if (part.isBlock()) {
            w.boneIndex = {boneIndex(part.from), 0, 0, 0};
            w.weight = {1.0f, 0, 0, 0};
          } else {
            w.boneIndex = {boneIndex(end ? part.to : part.from), boneIndex(part.from), 0, 0};
            w.weight = end ? std::array<float, 4>{0.7f, 0.3f, 0, 0} : std::array<float, 4>{1.0f, 0, 0, 0};
          }
          m.boneWeights.push_back(w);
        }
      for (uint32_t i : kBox) tris.push_back(base + i);
    }
    m.SetTriangles(std::move(tris), sub++);
  }
  return m;
}

std::shared_ptr<Texture2D> picture(Color32 colour) {
  auto t = Texture2D::Create(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      Color32 c = colour;
      if ((x + y) % 4 == 0) c = {static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2), static_cast<uint8_t>(c.b / 2), 255};
      t->SetPixel(x, y, c);
    }
  return t;
}

// ---- bundles ----

struct MaterialDesc {
  std::string name;
  Color32 colour;
};

struct ElementDesc {
  std::string bundle;                        // file name
  std::vector<MaterialDesc> elements;        // one element per material (they share the bundle)
  std::vector<MaterialDesc> extraMaterials;  // further sub-mesh materials (the face of a body)
  std::vector<std::string> bones;
  std::vector<std::vector<Part>> subMeshes;
};

struct Output {
  std::filesystem::path folder;
  json database = json::array();
  int written = 0;
  void save(const AssetBundleWriter& w, const std::string& file) {
    if (auto err = w.write((folder / file).string())) throw std::runtime_error(*err);
    ++written;
  }
};

void makeElement(Output& out, const Skeleton& skeleton, const ElementDesc& desc) {
  AssetBundleWriter w(desc.bundle);
  // The skeleton is written too, so the element's skin names real joints and any glTF viewer shows
  // the element in place; the client binds it to the base's skeleton by the bone names.
  const int skeletonRoot = w.addNode("skeleton");
  const std::vector<int> joints = skeleton.write(w, skeletonRoot);
  const int object = w.addNode("rendererobject");
  std::vector<int> materials;
  for (const auto& m : desc.elements) {
    AssetBundleWriter::MaterialDesc ms;
    ms.name = m.name;
    ms.mainPicture = w.addPicture(m.name, *picture(m.colour));
    ms.colors = {{"_RimColor", glm::vec4(0.4f, 0.4f, 0.5f, 1.0f)}};
    materials.push_back(w.addMaterial(ms));
    w.addMaterialAsset(m.name, materials.back());
  }
  std::vector<int> subMaterials{materials.front()};
  for (const auto& m : desc.extraMaterials) {
    AssetBundleWriter::MaterialDesc ms;
    ms.name = m.name;
    ms.mainPicture = w.addPicture(m.name, *picture(m.colour));
    subMaterials.push_back(w.addMaterial(ms));
  }
  // One material per sub-mesh: the sub-meshes past the named ones wear the element's material.
  while (subMaterials.size() < desc.subMeshes.size()) subMaterials.push_back(materials.front());
  std::vector<int> boneNodes;
  for (const auto& b : desc.bones) boneNodes.push_back(joints[static_cast<size_t>(skeleton.find(b))]);
  const Mesh mesh = elementMesh(desc.bundle, skeleton, desc.bones, desc.subMeshes);
  w.addSkinnedMesh(object, mesh, subMaterials, boneNodes, skeletonRoot);
  w.addObject("rendererobject", object);
  w.addRecord("bonenames", "StringHolder", json{{"content", desc.bones}});
  out.save(w, desc.bundle);
  for (const auto& m : desc.elements) out.database.push_back(json{{"name", m.name}, {"bundleName", desc.bundle}});
}

// ---- poses ----

// A bone's turn from its rest: about z first, then x, then y (degrees). Arms hang by z, limbs
// swing by x, the body turns by y.
glm::quat turn(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

struct Key {
  glm::vec3 degrees{0.0f};
  std::optional<glm::vec3> position;  // the root's place under the avatar (its rest when absent)
};
// Bone by its name within a biped ("L Thigh", "" for the root) or a mount's own bone name.
using Pose = std::map<std::string, Key>;

Pose& set(Pose& p, const std::string& bone, glm::vec3 degrees) {
  p[bone].degrees = degrees;
  return p;
}

// Standing: the arms hang at the sides.
Pose stand() {
  Pose p;
  set(p, "L UpperArm", {0, 0, -80});
  set(p, "R UpperArm", {0, 0, 80});
  set(p, "L Forearm", {0, -10, 0});
  set(p, "R Forearm", {0, 10, 0});
  return p;
}
Pose at(Pose p, glm::vec3 root) {
  p[""].position = root;
  return p;
}
// A stride: `s` -1..1, the left leg forward at 1; arms swing against the legs.
Pose stride(float s, float legs, float knees, float arms) {
  Pose p = stand();
  set(p, "L Thigh", {-legs * s, 0, 0});
  set(p, "R Thigh", {legs * s, 0, 0});
  set(p, "L Calf", {knees * (1 - std::fabs(s)) + 5, 0, 0});
  set(p, "R Calf", {knees * (1 - std::fabs(s)) + 5, 0, 0});
  set(p, "L UpperArm", {arms * s, 0, -80});
  set(p, "R UpperArm", {-arms * s, 0, 80});
  return p;
}
// Seated, the pelvis `pelvisY` above the avatar's feet.
Pose seated(float pelvisY) {
  Pose p = at(stand(), {0, pelvisY, 0});
  set(p, "L Thigh", {-90, 0, 0});
  set(p, "R Thigh", {-90, 0, 0});
  set(p, "L Calf", {90, 0, 0});
  set(p, "R Calf", {90, 0, 0});
  set(p, "L UpperArm", {-35, 0, -75});
  set(p, "R UpperArm", {-35, 0, 75});
  set(p, "L Forearm", {0, -40, 0});
  set(p, "R Forearm", {0, 40, 0});
  return p;
}
// On the back, head to the back of the avatar, arms at the sides.
Pose lying() {
  Pose p = at(stand(), {0, 0.14f, 0});
  set(p, "", {-90, 0, 0});
  set(p, "L UpperArm", {0, 0, -85});
  set(p, "R UpperArm", {0, 0, 85});
  return p;
}
Pose crouch() {
  Pose p = at(stand(), {0, 0.62f, 0});
  set(p, "Spine", {30, 0, 0});
  set(p, "L Thigh", {-70, 0, 0});
  set(p, "R Thigh", {-70, 0, 0});
  set(p, "L Calf", {110, 0, 0});
  set(p, "R Calf", {110, 0, 0});
  return p;
}
Pose upsideDown(float sway) {
  Pose p = at({}, {0, 1.05f, 0});
  set(p, "", {0, 0, 180});
  set(p, "L UpperArm", {0, 0, 85});
  set(p, "R UpperArm", {0, 0, -85});
  set(p, "Spine", {sway, 0, 0});
  return p;
}
// Face down on straight (or bent) arms.
Pose prone(float elbows) {
  Pose p = at({}, {0, elbows > 0 ? 0.3f : 0.5f, 0});
  set(p, "", {90, 0, 0});
  set(p, "L UpperArm", {0, -90, 0});
  set(p, "R UpperArm", {0, 90, 0});
  set(p, "L Forearm", {0, elbows, 0});
  set(p, "R Forearm", {0, -elbows, 0});
  return p;
}
Pose armsOut() {
  Pose p;
  set(p, "L UpperArm", {0, 0, -10});
  set(p, "R UpperArm", {0, 0, 10});
  return p;
}
Pose armsUp(Pose p) {
  set(p, "L UpperArm", {0, 0, 75});
  set(p, "R UpperArm", {0, 0, -75});
  return p;
}
Pose turned(Pose p, float degrees) {
  p[""].degrees.y += degrees;
  return p;
}
Pose spineBent(Pose p, float degrees) {
  set(p, "Spine", {degrees, 0, 0});
  return p;
}
Pose rightArm(Pose p, glm::vec3 upper, glm::vec3 fore) {
  set(p, "R UpperArm", upper);
  set(p, "R Forearm", fore);
  return p;
}
Pose kick(Pose p, const char* side, float degrees) {
  set(p, std::string(side) + " Thigh", {-degrees, 0, 0});
  return p;
}
Pose sitGround() {
  Pose p = at(stand(), {0, 0.15f, 0});
  set(p, "L Thigh", {-90, 0, 0});
  set(p, "R Thigh", {-90, 0, 0});
  set(p, "L Calf", {20, 0, 0});
  set(p, "R Calf", {20, 0, 0});
  set(p, "L UpperArm", {40, 0, -70});
  set(p, "R UpperArm", {40, 0, 70});
  return p;
}
Pose onSide(float side) {
  Pose p = at(stand(), {0, 0.18f, 0});
  set(p, "", {0, 0, 90 * side});
  set(p, "L Thigh", {-25, 0, 0});
  set(p, "R Thigh", {-30, 0, 0});
  set(p, "L Calf", {40, 0, 0});
  set(p, "R Calf", {40, 0, 0});
  return p;
}
Pose kneel() {
  Pose p = at(stand(), {0, 0.58f, 0});
  set(p, "L Thigh", {-90, 0, 0});
  set(p, "L Calf", {90, 0, 0});
  set(p, "R Thigh", {15, 0, 0});
  set(p, "R Calf", {75, 0, 0});
  set(p, "L UpperArm", {-70, 0, -60});
  set(p, "R UpperArm", {-70, 0, 60});
  return p;
}
Pose airborne(Pose p, float height) {
  p[""].position = glm::vec3(0, kStandingPelvis.y + height, 0);
  return p;
}

struct Frame {
  float t;
  Pose pose;
};
struct ClipPoses {
  std::string name;
  float length;
  std::string wrap;
  std::vector<Frame> frames;
};

// A clip of one pose held, or of poses through time (the first pose again at the end of a loop).
ClipPoses hold(const std::string& name, float length, const char* wrap, const Pose& p) {
  return {name, length, wrap, {{0, p}, {length, p}}};
}
ClipPoses cycle(const std::string& name, float length, const char* wrap, std::vector<Pose> poses) {
  ClipPoses c{name, length, wrap, {}};
  const float step = length / static_cast<float>(poses.size() - 1);
  for (size_t i = 0; i < poses.size(); ++i) c.frames.push_back({step * static_cast<float>(i), std::move(poses[i])});
  return c;
}
ClipPoses loop(const std::string& name, float length, std::vector<Pose> poses) {
  poses.push_back(poses.front());
  return cycle(name, length, "Loop", std::move(poses));
}

// The clips of the animation-state component (kind 1: cross-faded record, 2: played) and the
// dances of the composer, as a walker plays them.
struct ClipDesc {
  const char* name;
  int kind;
  float speed = 1.0f;
  bool speedTuning = false;
};
const ClipDesc kRecords[] = {
    {"idle", 1},           {"sit_chair_idle", 1},    {"change_idle", 1},     {"handstand", 1},        {"hug", 1},
    {"thomas_prepare", 1}, {"thomas_finish", 1},     {"pushup_prepare", 1},  {"pushup_finish", 1},    {"trunrount_prepare", 1},
    {"trunrount_finish", 1}, {"psy_prepare", 1},     {"psy_finish", 1},      {"walk", 2, 1.0f, true}, {"sit_chair", 2},
    {"sit_chair_up", 2},   {"change_action", 2},     {"handsstand_prepare", 2}, {"handsstand_up", 2}, {"push_up", 2},
    {"trunround", 2},      {"psy", 2},               {"thomas", 2},          {"flip", 2},             {"carpjump", 2},
    {"fly", 2},            {"run", 2, 1.5f},         {"pickup", 2},          {"pingtang", 2},         {"zuodi", 2},
    {"csa", 2},            {"csb", 2},               {"jump", 2},            {"qiuhun", 2},           {"yc15", 2},
    {"yc16", 2},           {"yc17", 2},              {"yc18", 2},            {"yc19", 2},             {"yc20", 2},
    {"yc21", 2},           {"yc22", 2},
};

std::vector<ClipPoses> walkerClips() {
  const Pose s = at(stand(), kStandingPelvis);
  const Pose breathe = spineBent(s, 3);
  const Pose seat = seated(0.45f);
  Pose hands = rightArm(stand(), {0, 0, -150}, {0, 0, -30});
  std::vector<ClipPoses> c;
  c.push_back(loop("idle", 2.0f, {s, breathe}));
  c.push_back(loop("change_idle", 2.0f, {s, turned(breathe, 4)}));
  c.push_back(loop("sit_chair_idle", 2.0f, {seat, spineBent(seat, 4)}));
  c.push_back(loop("handstand", 1.5f, {upsideDown(-4), upsideDown(4)}));
  {
    Pose hug = stand();
    set(hug, "L UpperArm", {-80, 0, -20});
    set(hug, "R UpperArm", {-80, 0, 20});
    set(hug, "L Forearm", {0, -60, 0});
    set(hug, "R Forearm", {0, 60, 0});
    c.push_back(loop("hug", 1.5f, {at(hug, kStandingPelvis), spineBent(at(hug, kStandingPelvis), 5)}));
  }
  Pose flair = at(armsOut(), {0, 0.7f, 0});
  set(flair, "", {0, 0, 70});
  set(flair, "L Thigh", {0, 0, 40});
  set(flair, "R Thigh", {0, 0, -40});
  c.push_back(cycle("thomas_prepare", 0.8f, "Once", {s, crouch(), flair}));
  c.push_back(cycle("thomas_finish", 0.8f, "Once", {flair, crouch(), s}));
  c.push_back(cycle("thomas", 1.2f, "Loop", {flair, turned(flair, 120), turned(flair, 240), turned(flair, 360)}));
  c.push_back(cycle("pushup_prepare", 0.8f, "Once", {s, crouch(), prone(0)}));
  c.push_back(cycle("pushup_finish", 0.8f, "Once", {prone(0), crouch(), s}));
  c.push_back(loop("push_up", 1.2f, {prone(0), prone(70)}));
  Pose spin = at(armsOut(), kStandingPelvis);
  c.push_back(cycle("trunrount_prepare", 0.8f, "Once", {s, crouch(), spin}));
  c.push_back(cycle("trunrount_finish", 0.8f, "Once", {spin, crouch(), s}));
  c.push_back(cycle("trunround", 1.2f, "Loop", {spin, turned(spin, 120), turned(spin, 240), turned(spin, 360)}));
  Pose gallop = at(stand(), kStandingPelvis);
  set(gallop, "L UpperArm", {-70, 20, -40});
  set(gallop, "R UpperArm", {-70, -20, 40});
  Pose gallopUp = kick(airborne(gallop, 0.08f), "L", 40);
  set(gallopUp, "L Calf", {60, 0, 0});
  Pose gallopOther = kick(gallop, "R", 40);
  set(gallopOther, "R Calf", {60, 0, 0});
  c.push_back(cycle("psy_prepare", 0.8f, "Once", {s, gallop}));
  c.push_back(cycle("psy_finish", 0.8f, "Once", {gallop, s}));
  c.push_back(loop("psy", 1.2f, {gallop, gallopUp, gallop, gallopOther}));
  c.push_back(loop("walk", 1.0f, {at(stride(1, 25, 35, 20), kStandingPelvis), at(stride(0, 25, 35, 20), {0, 0.97f, 0}),
                                   at(stride(-1, 25, 35, 20), kStandingPelvis), at(stride(0, 25, 35, 20), {0, 0.97f, 0})}));
  {
    std::vector<Pose> run;
    for (float st : {1.0f, 0.0f, -1.0f, 0.0f}) {
      Pose p = spineBent(at(stride(st, 45, 80, 45), {0, st == 0 ? 0.98f : 0.9f, 0}), 12);
      set(p, "L Forearm", {0, -80, 0});
      set(p, "R Forearm", {0, 80, 0});
      run.push_back(p);
    }
    c.push_back(loop("run", 0.6f, run));
  }
  c.push_back(cycle("sit_chair", 1.0f, "Once", {s, crouch(), seat}));
  c.push_back(cycle("sit_chair_up", 0.8f, "Once", {seat, crouch(), s}));
  c.push_back(cycle("change_action", 1.0f, "Once", {s, armsUp(s), turned(armsUp(s), 20), s}));
  c.push_back(cycle("handsstand_prepare", 1.0f, "Once", {s, crouch(), upsideDown(0)}));
  c.push_back(cycle("handsstand_up", 0.8f, "Once", {upsideDown(0), crouch(), s}));
  {
    std::vector<Pose> flip;
    const float heights[] = {0, 0.5f, 0.9f, 0.5f, 0};
    for (int i = 0; i < 5; ++i) {
      Pose p = airborne(i == 0 || i == 4 ? stand() : crouch(), heights[i]);
      p[""].degrees.x = -90.0f * static_cast<float>(i);
      flip.push_back(p);
    }
    c.push_back(cycle("flip", 1.0f, "Once", flip));
  }
  {
    Pose arched = spineBent(airborne(stand(), 0.7f), -30);
    set(arched, "L Thigh", {30, 0, 0});
    set(arched, "R Thigh", {30, 0, 0});
    set(arched, "L Calf", {60, 0, 0});
    set(arched, "R Calf", {60, 0, 0});
    c.push_back(cycle("carpjump", 1.0f, "Once", {s, crouch(), arched, crouch(), s}));
  }
  {
    Pose fly = airborne(armsOut(), 0.35f);
    set(fly, "L Thigh", {15, 0, 0});
    set(fly, "R Thigh", {15, 0, 0});
    Pose flap = airborne(fly, 0.45f);
    set(flap, "L UpperArm", {0, 0, 15});
    set(flap, "R UpperArm", {0, 0, -15});
    c.push_back(loop("fly", 2.0f, {fly, flap}));
  }
  {
    Pose reach = rightArm(spineBent(crouch(), 60), {-60, 0, 70}, {0, 0, 0});
    c.push_back(cycle("pickup", 1.0f, "Once", {s, reach, s}));
  }
  c.push_back(loop("pingtang", 2.0f, {lying(), spineBent(lying(), 3)}));
  c.push_back(loop("zuodi", 2.0f, {sitGround(), spineBent(sitGround(), -4)}));
  c.push_back(loop("csa", 2.0f, {onSide(1), spineBent(onSide(1), 3)}));
  c.push_back(loop("csb", 2.0f, {onSide(-1), spineBent(onSide(-1), 3)}));
  c.push_back(cycle("jump", 0.8f, "Once", {s, crouch(), airborne(armsUp(stand()), 0.5f), crouch(), s}));
  c.push_back(loop("qiuhun", 2.0f, {kneel(), spineBent(kneel(), 5)}));
  // The postures yc15 .. yc22: a wave, a clap, a bow, a cheer, a salute, a kick, a shrug, a spin.
  c.push_back(loop("yc15", 2.0f, {at(hands, kStandingPelvis), at(rightArm(stand(), {0, 0, -150}, {0, 0, 30}), kStandingPelvis)}));
  {
    Pose open = at(stand(), kStandingPelvis), shut = open;
    set(open, "L UpperArm", {-80, 0, -40});
    set(open, "R UpperArm", {-80, 0, 40});
    set(shut, "L UpperArm", {-80, -25, -10});
    set(shut, "R UpperArm", {-80, 25, 10});
    c.push_back(loop("yc16", 2.0f, {open, shut}));
  }
  c.push_back(cycle("yc17", 2.0f, "Loop", {s, spineBent(s, 50), spineBent(s, 50), s}));
  c.push_back(loop("yc18", 2.0f, {at(armsUp(stand()), kStandingPelvis), airborne(armsUp(stand()), 0.15f)}));
  c.push_back(hold("yc19", 2.0f, "Loop", at(rightArm(stand(), {-60, 0, -60}, {0, 0, -110}), kStandingPelvis)));
  c.push_back(loop("yc20", 2.0f, {s, kick(s, "R", 80)}));
  {
    Pose shrug = at(stand(), kStandingPelvis);
    set(shrug, "L UpperArm", {0, 0, -50});
    set(shrug, "R UpperArm", {0, 0, 50});
    set(shrug, "L Forearm", {0, 0, 60});
    set(shrug, "R Forearm", {0, 0, -60});
    c.push_back(loop("yc21", 2.0f, {s, shrug}));
  }
  c.push_back(cycle("yc22", 2.0f, "Loop", {spin, turned(spin, 120), turned(spin, 240), turned(spin, 360)}));


  // The composer's dances, each played once: a sway, a spin, a clap, a kick, a jump, a wave, a
  // squat, a twist, a bow.
  Pose swayL = at(armsUp(stand()), {-0.1f, 0.95f, 0}), swayR = at(armsUp(stand()), {0.1f, 0.95f, 0});
  set(swayL, "Spine", {0, 0, 10});
  set(swayR, "Spine", {0, 0, -10});
  c.push_back(cycle("boy_dance_1", 1.5f, "Once", {s, swayL, swayR, swayL, s}));
  c.push_back(cycle("boy_dance_2", 1.5f, "Once", {spin, turned(spin, 120), turned(spin, 240), turned(spin, 360)}));
  {
    Pose open = at(stand(), kStandingPelvis), shut = open;
    set(open, "L UpperArm", {-80, 0, -40});
    set(open, "R UpperArm", {-80, 0, 40});
    set(shut, "L UpperArm", {-80, -25, -10});
    set(shut, "R UpperArm", {-80, 25, 10});
    c.push_back(cycle("boy_dance_3", 1.5f, "Once", {open, shut, open, shut, open}));
  }
  c.push_back(cycle("boy_dance_4", 1.5f, "Once", {s, kick(s, "L", 70), s, kick(s, "R", 70), s}));
  c.push_back(cycle("boy_dance_5", 1.5f, "Once", {s, crouch(), airborne(armsUp(stand()), 0.5f), crouch(), s}));
  c.push_back(cycle("boy_dance_6", 1.5f, "Once",
                    {s, at(hands, kStandingPelvis), at(rightArm(stand(), {0, 0, -150}, {0, 0, 30}), kStandingPelvis),
                     at(hands, kStandingPelvis), s}));
  c.push_back(cycle("boy_dance_7", 1.5f, "Once", {s, crouch(), s, crouch(), s}));
  {
    Pose left = s, right = s;
    set(left, "Spine", {0, 30, 0});
    set(right, "Spine", {0, -30, 0});
    c.push_back(cycle("boy_dance_8", 1.5f, "Once", {s, left, right, left, s}));
  }
  c.push_back(cycle("boy_dance_9", 1.5f, "Once", {s, spineBent(s, 60), s}));
  return c;
}

// The dressing view's and the fitting room's clips, under the character's name.
std::vector<ClipPoses> changeClips(const std::string& character, const Pose& idle, const Pose& action) {
  return {loop(character + "_change_idle", 2.0f, {idle, turned(idle, 4)}),
          cycle(character + "_change_action", 1.0f, "Once", {idle, action, turned(action, 25), idle})};
}

// A character's clips: the walker's and its own change clips.
std::vector<ClipPoses> withChangeClips(std::vector<ClipPoses> clips, const std::string& character) {
  const Pose standing = at(stand(), kStandingPelvis);
  for (auto& c : changeClips(character, standing, armsUp(standing))) clips.push_back(std::move(c));
  return clips;
}

// The three poses of a mannequin of this body, held and swaying slowly on a loop.
std::vector<ClipPoses> withMannequinPoses(std::vector<ClipPoses> clips, const std::string& character) {
  const Pose standing = at(stand(), kStandingPelvis);
  const Pose hand = rightArm(standing, {0, 0, -40}, {0, -90, 0});
  const Pose open = armsUp(standing);
  const Pose leaning = turned(spineBent(standing, 8), 20);
  clips.push_back(loop(character + "_mo1", 2.0f, {hand, turned(hand, 3)}));
  clips.push_back(loop(character + "_mo2", 2.0f, {open, turned(open, 3)}));
  clips.push_back(loop(character + "_mo3", 2.0f, {leaning, turned(leaning, 3)}));
  return clips;
}

// ---- mounts ----

// A mount: its bones (the first its root, at the avatar's feet), its pieces, where its riders sit
// (the pelvis: one rider, or the two of a couple), and how it moves when it walks.
struct Mount {
  std::string category;
  std::vector<Bone> bones;
  Color32 colour, detail;
  std::vector<Part> body, trim;  // the pieces in the mount's colour and in its detail colour
  glm::vec3 seat, front, back;
  // Bones that swing while the mount walks (legs), turn (wheels, propellers) or flap (wings).
  std::vector<std::string> swinging, turning, flapping;
  std::string bobbing;  // the bone that rises and falls with the gait
};

// A four-legged animal: body, neck and head, legs and tail, its back at `back` height.
Mount beast(const std::string& c, float height, float length, Color32 colour, Color32 detail, bool horn, bool mane) {
  Mount m;
  m.category = c;
  const float legH = height - 0.2f;
  m.bones = {{c + "_root", -1, {0, 0, 0}},
             {c + "_body", 0, {0, height, 0}},
             {c + "_neck", 1, {0, 0.1f, length * 0.45f}},
             {c + "_head", 2, {0, 0.5f, 0.1f}},
             {c + "_tail", 1, {0, 0.05f, -length * 0.5f}},
             {c + "_leg_fl", 1, {0.16f, -0.18f, length * 0.35f}},
             {c + "_foot_fl", 5, {0, -legH + 0.02f, 0}},
             {c + "_leg_fr", 1, {-0.16f, -0.18f, length * 0.35f}},
             {c + "_foot_fr", 7, {0, -legH + 0.02f, 0}},
             {c + "_leg_bl", 1, {0.16f, -0.18f, -length * 0.35f}},
             {c + "_foot_bl", 9, {0, -legH + 0.02f, 0}},
             {c + "_leg_br", 1, {-0.16f, -0.18f, -length * 0.35f}},
             {c + "_foot_br", 11, {0, -legH + 0.02f, 0}}};
  m.colour = colour;
  m.detail = detail;
  m.body = {Part::block(c + "_body", {0, height, 0}, {0.5f, 0.42f, length}),
            Part::segment(c + "_neck", c + "_head", 0.2f),
            Part::block(c + "_head", {0, height + 0.6f, length * 0.45f + 0.18f}, {0.24f, 0.22f, 0.38f})};
  for (const char* leg : {"fl", "fr", "bl", "br"})
    m.body.push_back(Part::segment(c + "_leg_" + leg, c + "_foot_" + leg, 0.12f));
  m.trim = {Part::block(c + "_tail", {0, height + 0.05f, -length * 0.5f - 0.08f}, {0.12f, 0.2f, 0.16f}),
            Part::block(c + "_body", {0, height + 0.24f, 0}, {0.54f, 0.06f, 0.5f})};  // the saddle
  if (horn) m.trim.push_back(Part::block(c + "_head", {0, height + 0.8f, length * 0.45f + 0.25f}, {0.06f, 0.2f, 0.06f}));
  if (mane) m.trim.push_back(Part::block(c + "_head", {0, height + 0.6f, length * 0.45f + 0.05f}, {0.4f, 0.36f, 0.2f}));
  m.seat = {0, height + 0.32f, 0};
  m.front = {0, height + 0.32f, 0.18f};
  m.back = {0, height + 0.32f, -0.3f};
  m.swinging = {c + "_leg_fl", c + "_leg_br", "-" + c + "_leg_fr", "-" + c + "_leg_bl"};
  m.bobbing = c + "_body";
  return m;
}

// A vehicle on four wheels (a car), on two (a motorbike), or a sleigh on runners.
Mount car(const std::string& c, Color32 colour, Color32 detail) {
  Mount m;
  m.category = c;
  m.bones = {{c + "_root", -1, {0, 0, 0}}, {c + "_body", 0, {0, 0.45f, 0}},
             {c + "_wheel_fl", 0, {0.56f, 0.3f, 0.75f}}, {c + "_wheel_fr", 0, {-0.56f, 0.3f, 0.75f}},
             {c + "_wheel_bl", 0, {0.56f, 0.3f, -0.75f}}, {c + "_wheel_br", 0, {-0.56f, 0.3f, -0.75f}}};
  m.colour = colour;
  m.detail = detail;
  m.body = {Part::block(c + "_body", {0, 0.45f, 0}, {1.1f, 0.35f, 2.0f}),
            Part::block(c + "_body", {0, 0.72f, 0.75f}, {1.0f, 0.2f, 0.5f}),
            Part::block(c + "_body", {0, 0.75f, -0.75f}, {1.0f, 0.25f, 0.45f})};
  for (const char* w : {"fl", "fr", "bl", "br"})
    m.trim.push_back(Part::block(c + "_wheel_" + std::string(w), m.bones[2].local * glm::vec3(w[1] == 'l' ? 1 : -1, 1, w[0] == 'f' ? 1 : -1),
                                 {0.18f, 0.56f, 0.56f}));
  m.trim.push_back(Part::block(c + "_body", {0, 0.98f, 0.45f}, {0.9f, 0.36f, 0.06f}));  // the windscreen
  m.seat = {0, 0.75f, -0.1f};
  m.front = {0.26f, 0.75f, -0.05f};
  m.back = {-0.26f, 0.75f, -0.05f};
  m.turning = {c + "_wheel_fl", c + "_wheel_fr", c + "_wheel_bl", c + "_wheel_br"};
  m.bobbing = c + "_body";
  return m;
}

Mount motorbike(const std::string& c, Color32 colour, Color32 detail, float seatLength) {
  Mount m;
  m.category = c;
  m.bones = {{c + "_root", -1, {0, 0, 0}}, {c + "_body", 0, {0, 0.55f, 0}},
             {c + "_wheel_f", 0, {0, 0.32f, 0.75f}}, {c + "_wheel_b", 0, {0, 0.32f, -0.7f}}};
  m.colour = colour;
  m.detail = detail;
  m.body = {Part::block(c + "_body", {0, 0.55f, 0.05f}, {0.32f, 0.3f, 1.2f}),
            Part::block(c + "_body", {0, 0.75f, 0.35f}, {0.36f, 0.22f, 0.4f}),
            Part::block(c + "_body", {0, 0.95f, 0.72f}, {0.7f, 0.06f, 0.06f})};  // the handlebar
  m.trim = {Part::block(c + "_wheel_f", {0, 0.32f, 0.75f}, {0.12f, 0.64f, 0.64f}),
            Part::block(c + "_wheel_b", {0, 0.32f, -0.7f}, {0.14f, 0.64f, 0.64f}),
            Part::block(c + "_body", {0, 0.74f, -0.25f - seatLength * 0.5f + 0.3f}, {0.36f, 0.1f, seatLength})};
  m.seat = {0, 0.86f, -0.1f};
  m.front = {0, 0.86f, 0.0f};
  m.back = {0, 0.9f, -0.42f};
  m.turning = {c + "_wheel_f", c + "_wheel_b"};
  m.bobbing = c + "_body";
  return m;
}

Mount sleigh(const std::string& c, Color32 colour, Color32 detail) {
  Mount m;
  m.category = c;
  m.bones = {{c + "_root", -1, {0, 0, 0}}, {c + "_body", 0, {0, 0.4f, 0}}};
  m.colour = colour;
  m.detail = detail;
  m.body = {Part::block(c + "_body", {0, 0.45f, 0}, {1.1f, 0.4f, 1.7f}),
            Part::block(c + "_body", {0, 0.8f, -0.7f}, {1.1f, 0.5f, 0.25f}),
            Part::block(c + "_body", {0, 0.7f, 0.85f}, {1.0f, 0.3f, 0.2f})};
  m.trim = {Part::block(c + "_body", {0.45f, 0.12f, 0.1f}, {0.08f, 0.08f, 2.1f}),
            Part::block(c + "_body", {-0.45f, 0.12f, 0.1f}, {0.08f, 0.08f, 2.1f})};
  m.seat = {0, 0.72f, -0.2f};
  m.front = {0.26f, 0.72f, -0.15f};
  m.back = {-0.26f, 0.72f, -0.15f};
  m.bobbing = c + "_body";
  return m;
}

// A flier: a plane with its propeller, or a manta ray with its wings.
Mount plane(const std::string& c, Color32 colour, Color32 detail) {
  Mount m;
  m.category = c;
  m.bones = {{c + "_root", -1, {0, 0, 0}}, {c + "_body", 0, {0, 0.9f, 0}}, {c + "_prop", 1, {0, 0, 1.45f}}};
  m.colour = colour;
  m.detail = detail;
  m.body = {Part::block(c + "_body", {0, 0.9f, 0}, {0.6f, 0.55f, 2.8f}),
            Part::block(c + "_body", {0, 0.9f, 0.25f}, {3.2f, 0.08f, 0.7f}),
            Part::block(c + "_body", {0, 1.25f, -1.25f}, {0.08f, 0.6f, 0.4f}),
            Part::block(c + "_body", {0, 0.95f, -1.25f}, {1.2f, 0.06f, 0.35f})};
  m.trim = {Part::block(c + "_prop", {0, 0.9f, 1.45f}, {1.1f, 0.1f, 0.05f})};
  m.seat = {0, 1.2f, -0.1f};
  m.front = {0, 1.2f, 0.3f};
  m.back = {0, 1.2f, -0.45f};
  m.turning = {c + "_prop"};
  m.bobbing = c + "_body";
  return m;
}

Mount manta(const std::string& c, float size, Color32 colour, Color32 detail) {
  Mount m;
  m.category = c;
  m.bones = {{c + "_root", -1, {0, 0, 0}}, {c + "_body", 0, {0, 0.8f, 0}},
             {c + "_wing_l", 1, {0.45f * size, 0, 0}}, {c + "_wing_r", 1, {-0.45f * size, 0, 0}},
             {c + "_tail", 1, {0, 0, -0.7f * size}}};
  m.colour = colour;
  m.detail = detail;
  m.body = {Part::block(c + "_body", {0, 0.8f, 0}, {0.9f * size, 0.22f, 1.4f * size}),
            Part::block(c + "_wing_l", {0.95f * size, 0.8f, 0}, {1.0f * size, 0.08f, 0.9f * size}),
            Part::block(c + "_wing_r", {-0.95f * size, 0.8f, 0}, {1.0f * size, 0.08f, 0.9f * size})};
  m.trim = {Part::block(c + "_tail", {0, 0.8f, -1.1f * size}, {0.06f, 0.06f, 0.8f * size}),
            Part::block(c + "_body", {0.2f, 0.92f, 0.6f * size}, {0.1f, 0.1f, 0.1f}),
            Part::block(c + "_body", {-0.2f, 0.92f, 0.6f * size}, {0.1f, 0.1f, 0.1f})};
  m.seat = {0, 1.02f, 0};
  m.front = {0, 1.02f, 0.25f};
  m.back = {0, 1.02f, -0.35f};
  m.flapping = {c + "_wing_l", "-" + c + "_wing_r"};
  m.bobbing = c + "_body";
  return m;
}

// ---- the characters ----

// A rider's pose on its mount: astride, the hands forward on the reins or the handlebar.
Pose astride(glm::vec3 pelvis) {
  Pose p = at({}, pelvis);
  set(p, "L Thigh", {-70, 0, 25});
  set(p, "R Thigh", {-70, 0, -25});
  set(p, "L Calf", {75, 0, 0});
  set(p, "R Calf", {75, 0, 0});
  set(p, "L UpperArm", {-50, 0, -60});
  set(p, "R UpperArm", {-50, 0, 60});
  set(p, "L Forearm", {0, -40, 0});
  set(p, "R Forearm", {0, 40, 0});
  return p;
}

// One biped of a character: its bone prefix and where its pelvis rests.
struct Rider {
  std::string prefix;
  glm::vec3 pelvis;
};

// A rider's (or a couple's) clips, one for each clip of a walker (same name, length and wrap mode):
// the riders hold their pose, the mount walks, runs or stands.
using RiderPose = std::function<Pose(const Rider&, float phase, bool walking)>;
std::vector<ClipPoses> mountedClips(const std::vector<ClipPoses>& model, const std::vector<Rider>& riders,
                                    const Mount* mount, const RiderPose& riderPose) {
  std::vector<ClipPoses> out;
  for (const auto& m : model) {
    const bool walking = m.name == "walk" || m.name == "run" || m.name == "marry_walk";
    const float amplitude = m.name == "run" ? 40.0f : 25.0f;
    ClipPoses c{m.name, m.length, m.wrap, {}};
    for (int k = 0; k <= 4; ++k) {
      const float phase = std::sin(static_cast<float>(k) * 1.5707963f);  // 0, 1, 0, -1, 0
      Frame f{m.length * static_cast<float>(k) / 4, {}};
      for (const auto& r : riders)
        for (auto& [bone, key] : riderPose(r, walking ? phase : 0, walking))
          f.pose[r.prefix + (bone.empty() ? "" : " " + bone)] = key;
      if (mount) {
        for (const auto& b : mount->swinging) {
          const bool other = b.front() == '-';
          f.pose[other ? b.substr(1) : b].degrees = {walking ? (other ? -amplitude : amplitude) * phase : 0, 0, 0};
        }
        for (const auto& b : mount->flapping) {
          const bool other = b.front() == '-';
          f.pose[other ? b.substr(1) : b].degrees = {0, 0, (other ? -1.0f : 1.0f) * (walking ? 30.0f : 10.0f) * phase};
        }
        for (const auto& b : mount->turning) f.pose[b].degrees = {walking ? 90.0f * static_cast<float>(k) : 0, 0, 0};
        if (!mount->bobbing.empty()) {
          Skeleton s;
          s.add(mount->bones);
          const glm::vec3 rest = s.bones[static_cast<size_t>(s.find(mount->bobbing))].local;
          f.pose[mount->bobbing].position = rest + glm::vec3(0, (walking ? 0.04f : 0.015f) * std::fabs(phase), 0);
        }
      }
      c.frames.push_back(std::move(f));
    }
    out.push_back(std::move(c));
  }
  return out;
}

// Writes a clip: for each bone a pose names, a key at every frame (its rest where a frame is
// silent); the root's position only when some frame places it.
int writeClip(AssetBundleWriter& w, const ClipPoses& clip, const Skeleton& s, const std::vector<int>& joints,
              const std::string& prefix) {
  std::map<std::string, bool> bones;  // full bone name -> whether it moves
  for (const auto& f : clip.frames)
    for (const auto& [bone, key] : f.pose) {
      const std::string full = prefix.empty() ? bone : (bone.empty() ? prefix : prefix + " " + bone);
      bones[full] = bones[full] || key.position.has_value();
    }
  std::vector<AssetBundleWriter::ClipKeys> keys;
  for (const auto& [full, moves] : bones) {
    if (!s.has(full)) continue;
    const int index = s.find(full);
    AssetBundleWriter::ClipKeys k;
    k.node = joints[static_cast<size_t>(index)];
    for (const auto& f : clip.frames) {
      k.times.push_back(f.t);
      const std::string local = prefix.empty() ? full : (full == prefix ? "" : full.substr(prefix.size() + 1));
      auto it = f.pose.find(local);
      k.rotations.push_back(it == f.pose.end() ? glm::quat(1, 0, 0, 0) : turn(it->second.degrees));
      if (moves)
        k.positions.push_back(it != f.pose.end() && it->second.position ? *it->second.position
                                                                        : s.bones[static_cast<size_t>(index)].local);
    }
    keys.push_back(std::move(k));
  }
  return w.addClip(clip.name, clip.length, clip.wrap, keys);
}

// The base of a character: its skeleton with the avatar's components, the animation-state records
// and the clips. `height` is where its name plate floats.
void makeBase(Output& out, const std::string& character, const Skeleton& skeleton, bool ownAvatar, bool couple,
              const std::vector<ClipPoses>& clips, const std::string& clipPrefix, float height) {
  AssetBundleWriter w(character + "_characterbase.assetbundle");
  const int root = w.addNode(character);
  if (ownAvatar) w.setNodeTag(root, "Player");
  const std::vector<int> joints = skeleton.write(w, root);
  // The merged mesh arrives later; the renderer is there from the start, with an empty mesh.
  w.addEmptyRenderer(root);
  w.setUpdateWhenOffscreen(root, true);

  w.addComponent(root, {{"type", "PlayerProperty"}});
  w.addComponent(root, {{"type", "TitleBar"}, {"titleObj", "Player/TitleBar"}, {"offset", {0, height, 0}},
                        {"fly_offset", {0, height + 0.9, 0}}, {"playerType", couple ? 1 : 0},
                        {"boy_offset", {-0.5, height, 0}}, {"girl_offset", {0.5, height, 0}}});
  w.addComponent(root, {{"type", "StatusBar"}, {"micObj", "statusobj/maikefeng"}, {"gameObj", "statusobj/youxiji"},
                        {"expObj", "statusobj/up_exp"}, {"levelObj", "statusobj/up_level"}, {"offset", {0, height + 0.4, 0}}});
  w.addComponent(root, {{"type", "ShadowFake"}, {"shadowObj", "Player/fakeShadow"}, {"offset", {0, 0.02, 0}},
                        {"localScale", {couple ? 2.0 : 1.0, 1, 1}}});
  // The avatars do not talk on their own in the rooms.
  w.addComponent(root, {{"type", "SayRandomThingsBehaviour"}, {"doTalkOnYourOwn", false}});
  w.addComponent(root, {{"type", "FlowerBar"}, {"offset", {0, 2.9, 0}}});
  w.addComponent(root, {{"type", "CaiquanBar"}, {"offset", {0, 3.3, 0}}});
  // The clip records of the animation-state component, one member per record.
  json records = {{"type", "AnimationManager"}};
  for (const auto& c : kRecords) {
    json r{{"animation", c.name}, {"speedAnimation", c.speed}};
    if (c.kind == 2) r["speedTuning"] = c.speedTuning;
    records[c.name] = r;
  }
  for (const auto& clip : clips) w.addClipAsset(clip.name, writeClip(w, clip, skeleton, joints, clipPrefix));
  // The clips come from the glTF animations of this bundle (names, lengths, wrap modes, keys).
  w.addComponent(root, {{"type", "Animation"}, {"playAutomatically", false}});
  w.addComponent(root, records);
  w.addComponent(root, {{"type", "NavMeshAgent"}, {"speed", 3.5}, {"radius", couple ? 0.6 : 0.3}, {"height", 1.8},
                        {"enabled", false}});
  // The character collider: taps hit the avatar by it (the own avatar's menu, another's menu).
  const bool mounted = !ownAvatar;
  w.addComponent(root, {{"type", "CapsuleCollider"}, {"center", {0, mounted ? 1.25 : 0.9, 0}}, {"radius", couple ? 0.6 : 0.3},
                        {"height", mounted ? 2.5 : 1.8}});
  w.addObject("characterbase", root);
  out.save(w, character + "_characterbase.assetbundle");
}

// A body on a biped: the torso, limbs, hands, feet, the neck and the head (with the face).
ElementDesc body(const Skeleton& s, const std::string& bundle, const std::string& element, const std::string& p, Color32 skin,
                 const std::string& face) {
  return {bundle,
          {{element, skin}},
          {{face, {250, 220, 200, 255}}},
          {p, p + " Pelvis", p + " Spine", p + " Spine1", p + " Neck", p + " Head", p + " L UpperArm", p + " L Forearm",
           p + " R UpperArm", p + " R Forearm", p + " L Thigh", p + " L Calf", p + " L Foot", p + " R Thigh",
           p + " R Calf", p + " R Foot", p + " L Hand", p + " R Hand", p + " L Toe", p + " R Toe"},
          {{Part::segment(p + " Pelvis", p + " Neck", 0.3f), Part::segment(p + " Neck", p + " Head", 0.1f),
            Part::segment(p + " L UpperArm", p + " L Forearm", 0.09f), Part::segment(p + " L Forearm", p + " L Hand", 0.08f),
            Part::segment(p + " R UpperArm", p + " R Forearm", 0.09f), Part::segment(p + " R Forearm", p + " R Hand", 0.08f),
            Part::segment(p + " L Thigh", p + " L Calf", 0.12f), Part::segment(p + " L Calf", p + " L Foot", 0.1f),
            Part::segment(p + " R Thigh", p + " R Calf", 0.12f), Part::segment(p + " R Calf", p + " R Foot", 0.1f),
            Part::segment(p + " L Foot", p + " L Toe", 0.09f), Part::segment(p + " R Foot", p + " R Toe", 0.09f)},
           {Part::block(p + " Head", s.world(p + " Head") + glm::vec3(0, 0.1f, 0), {0.22f, 0.24f, 0.22f})}}};
}

// The worn items of one character on foot: the categories the sandbox hands out, and accessories,
// each category named `code` + its name ("g" + name for a girl's own codes: on a couple, an item
// whose code begins with "g" is the girl's).
void makeWornItems(Output& out, const std::string& who, const Skeleton& s, const std::string& code) {
  const std::string p = who == "girl" ? kGirl : kBoy;
  const std::string w = who + "_" + code;
  const glm::vec3 head = s.world(p + " Head");
  // Hair: the girl's bundle carries a variant mark after "|", which the database reads past.
  const std::string hair = who == "girl" ? w + "hair|2.assetbundle" : w + "hair.assetbundle";
  const float hairLength = who == "girl" ? 0.34f : 0.12f;
  makeElement(out, s, {hair, {{w + "hair_1", {60, 40, 30, 255}}}, {}, {p + " Head", p + " Hair"},
                       {{Part::block(p + " Head", head + glm::vec3(0, 0.22f, -0.01f), {0.25f, 0.06f, 0.25f}),
                         Part::block(p + " Head", head + glm::vec3(0, 0.2f - hairLength * 0.5f, -0.12f), {0.25f, hairLength, 0.04f})}}});
  // One top bundle, two elements that differ by their material only.
  makeElement(out, s,
              {w + "top.assetbundle",
               {{w + "top_red", {200, 40, 40, 255}}, {w + "top_blue", {40, 60, 200, 255}}},
               {},
               {p + " Spine", p + " Spine1", p + " Neck", p + " L UpperArm", p + " R UpperArm", p + " L Forearm", p + " R Forearm"},
               {{Part::segment(p + " Spine", p + " Neck", 0.34f), Part::segment(p + " L UpperArm", p + " L Forearm", 0.11f),
                 Part::segment(p + " R UpperArm", p + " R Forearm", 0.11f)}}});
  makeElement(out, s,
              {w + "bottom.assetbundle",
               {{w + "bottom_1", {40, 40, 60, 255}}},
               {},
               {p + " Pelvis", p + " L Thigh", p + " L Calf", p + " L Foot", p + " R Thigh", p + " R Calf", p + " R Foot"},
               {{Part::segment(p + " L Thigh", p + " L Calf", 0.14f), Part::segment(p + " L Calf", p + " L Foot", 0.12f),
                 Part::segment(p + " R Thigh", p + " R Calf", 0.14f), Part::segment(p + " R Calf", p + " R Foot", 0.12f)}}});
  makeElement(out, s,
              {w + "shoes.assetbundle",
               {{w + "shoes_1", {30, 30, 30, 255}}},
               {},
               {p + " L Foot", p + " R Foot", p + " L Toe", p + " R Toe"},
               {{Part::segment(p + " L Foot", p + " L Toe", 0.12f)}, {Part::segment(p + " R Foot", p + " R Toe", 0.12f)}}});
  // Accessories, so that a fully dressed avatar merges eight elements.
  makeElement(out, s,
              {w + "hat.assetbundle", {{w + "hat_1", {220, 180, 60, 255}}}, {}, {p + " Head", p + " Hair"},
               {{Part::block(p + " Hair", head + glm::vec3(0, 0.28f, 0), {0.34f, 0.06f, 0.34f}),
                 Part::block(p + " Hair", head + glm::vec3(0, 0.36f, 0), {0.22f, 0.12f, 0.22f})}}});
  makeElement(out, s,
              {w + "gloves.assetbundle",
               {{w + "gloves_1", {250, 250, 250, 255}}},
               {},
               {p + " L Hand", p + " R Hand"},
               {{Part::block(p + " L Hand", s.world(p + " L Hand"), glm::vec3(0.1f))},
                {Part::block(p + " R Hand", s.world(p + " R Hand"), glm::vec3(0.1f))}}});
  makeElement(out, s,
              {w + "glasses.assetbundle", {{w + "glasses_1", {20, 20, 20, 255}}}, {}, {p + " Head"},
               {{Part::block(p + " Head", head + glm::vec3(0, 0.12f, 0.12f), {0.24f, 0.06f, 0.03f})}}});
}

void makeWalker(Output& out, const std::string& who, const Skeleton& s, Color32 skin) {
  const std::string p = who == "girl" ? kGirl : kBoy;
  makeElement(out, s, body(s, who + "_hips.assetbundle", who + "_hips", p, skin, who + "_face"));
  makeWornItems(out, who, s, "");
  if (who == "girl") makeWornItems(out, who, s, "g");
}

// The mount element of a rider or couple character.
void makeMountElement(Output& out, const std::string& character, const Skeleton& s, const Mount& m) {
  std::vector<std::string> bones;
  for (const auto& b : m.bones) bones.push_back(b.name);
  makeElement(out, s,
              {character + "_" + m.category + ".assetbundle",
               {{character + "_" + m.category, m.colour}},
               {{character + "_" + m.category + "_trim", m.detail}},
               bones,
               {m.body, m.trim}});
}

Color32 skinOf(const std::string& prefix) { return prefix == kGirl ? Color32{240, 200, 180, 255} : Color32{230, 190, 160, 255}; }

// A rider of one sex on a one-person mount: "bb" + code for a boy, "gg" + code for a girl.
void makeRider(Output& out, const std::vector<ClipPoses>& walking, const std::string& character, const std::string& prefix,
               const Mount& m) {
  Skeleton s;
  s.add(biped(prefix, m.seat));
  s.add(m.bones);
  const auto clips = mountedClips(withChangeClips(walking, character), {{prefix, m.seat}}, &m,
                                  [](const Rider& r, float, bool) { return astride(r.pelvis); });
  makeBase(out, character, s, false, false, clips, "", m.seat.y + 1.2f);
  makeElement(out, s, body(s, character + "_hips.assetbundle", character + "_hips", prefix, skinOf(prefix), character + "_face"));
  makeMountElement(out, character, s, m);
}

// A boy and a girl together: on a two-person mount (the boy in front), or holding hands on foot.
void makeCouple(Output& out, const std::vector<ClipPoses>& walking, const std::string& character, const Mount* m) {
  Skeleton s;
  const glm::vec3 boyAt = m ? m->front : glm::vec3(-0.3f, kStandingPelvis.y, 0);
  const glm::vec3 girlAt = m ? m->back : glm::vec3(0.3f, kStandingPelvis.y, 0);
  s.add(biped(kBoy, boyAt));
  s.add(biped(kGirl, girlAt));
  if (m) s.add(m->bones);
  const auto pose = [m](const Rider& r, float phase, bool walks) {
    if (m) return astride(r.pelvis);
    // On foot: side by side, the inner hands held.
    Pose p = at(walks ? stride(phase, 25, 35, 0) : stand(), r.pelvis);
    if (r.prefix == kBoy) set(p, "L UpperArm", {0, 0, -45});
    else set(p, "R UpperArm", {0, 0, 45});
    return p;
  };
  const auto clips = mountedClips(withChangeClips(walking, character), {{kBoy, boyAt}, {kGirl, girlAt}}, m, pose);
  makeBase(out, character, s, false, true, clips, "", (m ? m->seat.y : 0.5f) + 1.3f);
  makeElement(out, s, body(s, character + "_bhips.assetbundle", character + "_bhips", kBoy, skinOf(kBoy), character + "_bface"));
  makeElement(out, s, body(s, character + "_ghips.assetbundle", character + "_ghips", kGirl, skinOf(kGirl), character + "_gface"));
  if (m) makeMountElement(out, character, s, *m);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lumivale-bundle-maker <output folder>\n");
    return 2;
  }
  try {
    Output out;
    out.folder = argv[1];
    std::filesystem::create_directories(out.folder);

    const std::vector<ClipPoses> walking = walkerClips();
    for (const char* who : {"boy", "girl"}) {
      const std::string prefix = std::string(who) == "girl" ? kGirl : kBoy;
      Skeleton s;
      s.add(biped(prefix, kStandingPelvis));
      makeBase(out, who, s, true, false, withMannequinPoses(withChangeClips(walking, who), who), prefix, 2.1f);
      makeWalker(out, who, s, skinOf(prefix));
    }

    // The one-person mounts by their category, and the riders on them (the ride table's characters).
    const Color32 white{240, 235, 220, 255}, brown{120, 80, 50, 255};
    const std::map<std::string, Mount> mounts = {
        {"yangtuo", beast("yangtuo", 1.0f, 1.1f, white, brown, false, false)},
        {"jqn", beast("jqn", 1.05f, 1.2f, {230, 180, 50, 255}, {200, 40, 40, 255}, true, false)},
        {"king", beast("king", 0.9f, 1.2f, {210, 140, 60, 255}, {120, 60, 20, 255}, false, true)},
        {"car", car("car", {200, 40, 40, 255}, {30, 30, 30, 255})},
        {"fj", plane("fj", {220, 230, 245, 255}, {40, 60, 200, 255})},
        {"motuo", motorbike("motuo", {30, 30, 40, 255}, {190, 190, 200, 255}, 0.5f)},
        {"ggbbmotuo", motorbike("ggbbmotuo", {40, 60, 200, 255}, {190, 190, 200, 255}, 0.9f)},
        {"mgfish", manta("mgfish", 1.0f, {70, 90, 150, 255}, {230, 230, 240, 255})},
        {"mgfishj", manta("mgfishj", 1.3f, {120, 70, 160, 255}, {230, 230, 240, 255})},
        {"sdc", sleigh("sdc", {190, 30, 40, 255}, {230, 190, 60, 255})},
    };
    const std::pair<const char*, const char*> singles[] = {{"yt", "yangtuo"}, {"jqn", "jqn"},       {"car", "car"},
                                                           {"fj", "fj"},      {"hg", "king"},       {"moto", "motuo"},
                                                           {"mgfish", "mgfish"}, {"sdc", "sdc"}};
    for (const auto& [code, category] : singles) {
      makeRider(out, walking, std::string("bb") + code, kBoy, mounts.at(category));
      makeRider(out, walking, std::string("gg") + code, kGirl, mounts.at(category));
    }
    // The two-person mounts: the couple characters of the shared-ride table, and the couple on foot.
    const std::pair<const char*, const char*> couples[] = {
        {"bbggyt", "yangtuo"}, {"bbggjqn", "jqn"},        {"bbggcar", "car"},       {"bbggfj", "fj"},
        {"bbgghg", "king"},    {"bbggmoto", "ggbbmotuo"}, {"bbggmgfish", "mgfishj"}, {"bbggsdc", "sdc"}};
    for (const auto& [character, category] : couples) makeCouple(out, walking, character, &mounts.at(category));
    makeCouple(out, walking, "ggbb", nullptr);
    // The wedding couples: on foot, in a carriage ("mc") and in a sports car ("pc"), with the
    // wedding's clips beside the walker's.
    std::vector<ClipPoses> wedding = walking;
    for (const ClipPoses& c : walking) {
      if (c.name == "idle") wedding.push_back({"marry_idle", c.length, "Loop", c.frames});
      if (c.name == "walk") wedding.push_back({"marry_walk", c.length, "Loop", c.frames});
    }
    wedding.push_back(hold("marry_kiss", 2.0f, "Once", at(spineBent(stand(), 12), kStandingPelvis)));
    const std::map<std::string, Mount> weddingMounts = {
        {"mc", sleigh("mc", {250, 250, 245, 255}, {230, 180, 60, 255})},
        {"pc", car("pc", {230, 30, 60, 255}, {30, 30, 30, 255})},
    };
    makeCouple(out, wedding, "hm1", nullptr);
    makeCouple(out, wedding, "hm2", &weddingMounts.at("mc"));
    makeCouple(out, wedding, "hm3", &weddingMounts.at("pc"));

    AssetBundleWriter db("CharacterElementDatabase.assetbundle");
    db.addRecord("CharacterElementDatabase", "CharacterElementHolder", json{{"content", out.database}});
    db.setMainAsset("CharacterElementDatabase");
    out.save(db, "CharacterElementDatabase.assetbundle");
    std::printf("lumivale-bundle-maker: %d bundles, %zu elements in %s\n", out.written, out.database.size(),
                out.folder.string().c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumivale-bundle-maker: %s\n", e.what());
    return 1;
  }
}
