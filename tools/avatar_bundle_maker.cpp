// Makes the packaged avatar set: the element database, one base per character (a skeleton with
// the avatar's components and clips) and the element bundles (bodies, worn items, mounts), all
// low-poly and made here by code.
//
//   lumivale-bundle-maker <output folder>
//
// Every element mesh is modelled in its character's skeleton space, bound to a few bones named in
// its "bonenames" record in the order of its bone indices, with one material per sub-mesh.

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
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

// A biped of 17 bones; `prefix` keeps the two riders of a couple apart, `offset` places it.
std::vector<Bone> biped(const std::string& prefix, glm::vec3 offset) {
  const std::string p = prefix + "Bip01";
  return {{p, -1, offset + glm::vec3(0, 0.95f, 0)},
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
          {p + " Hair", 5, {0, 0.18f, 0}}};
}

std::vector<Bone> mountBones(const std::string& mount) {
  return {{mount + "_root", -1, {0, 0.5f, 0}}, {mount + "_body", 0, {0, 0.2f, 0}}, {mount + "_neck", 1, {0, 0.3f, 0.6f}}};
}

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
  glm::vec3 world(int i) const {
    glm::vec3 p(0.0f);
    for (int b = i; b >= 0; b = bones[static_cast<size_t>(b)].parent) p += bones[static_cast<size_t>(b)].local;
    return p;
  }
  // Writes the bones under `parent`; answers their node indices, in skeleton order.
  std::vector<int> write(AssetBundleWriter& w, int parent) const {
    std::vector<int> nodes;
    for (const auto& b : bones) nodes.push_back(w.addNode(b.name, b.parent < 0 ? parent : nodes[static_cast<size_t>(b.parent)], b.local));
    return nodes;
  }
};

// ---- meshes ----

struct Part {
  std::string from, to;  // the box runs from one bone to the next
  float width;
};

// One box per part, each a sub-mesh when `split`; bottom corners follow `from`, top corners `to`.
Mesh elementMesh(const std::string& name, const Skeleton& skeleton, const std::vector<std::string>& boneNames,
                 const std::vector<std::vector<Part>>& subMeshes) {
  Mesh m;
  m.name = name;
  auto boneIndex = [&](const std::string& bone) {
    for (size_t i = 0; i < boneNames.size(); ++i)
      if (boneNames[i] == bone) return static_cast<int32_t>(i);
    throw std::runtime_error("bone " + bone + " is not bound by " + name);
  };
  for (const auto& bone : boneNames)
    m.bindposes.push_back(glm::translate(glm::mat4(1.0f), -skeleton.world(skeleton.find(bone))));
  int sub = 0;
  for (const auto& parts : subMeshes) {
    std::vector<uint32_t> tris;
    for (const auto& part : parts) {
      const glm::vec3 a = skeleton.world(skeleton.find(part.from));
      glm::vec3 b = skeleton.world(skeleton.find(part.to));
      if (glm::length(b - a) < 0.05f) b = a + glm::vec3(0, 0.1f, 0);
      const float h = part.width * 0.5f;
      const uint32_t base = static_cast<uint32_t>(m.vertices.size());
      for (int end = 0; end < 2; ++end)
        for (int corner = 0; corner < 4; ++corner) {
          const glm::vec3 c((corner & 1) ? h : -h, 0, (corner & 2) ? h : -h);
          m.vertices.push_back((end ? b : a) + c);
          m.normals.push_back(glm::normalize(glm::vec3(c.x, end ? 0.5f : -0.5f, c.z)));
          m.uv.emplace_back((corner & 1) ? 1.0f : 0.0f, end ? 1.0f : 0.0f);
          BoneWeight w;
          w.boneIndex = {boneIndex(end ? part.to : part.from), boneIndex(part.from), 0, 0};
          w.weight = end ? std::array<float, 4>{0.7f, 0.3f, 0, 0} : std::array<float, 4>{1.0f, 0, 0, 0};
          m.boneWeights.push_back(w);
        }
      static const uint32_t kBox[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                      2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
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
  std::string bundle;                       // file name
  std::vector<MaterialDesc> elements;       // one element per material (they share the bundle)
  std::vector<MaterialDesc> extraMaterials; // further sub-mesh materials (the face of a body)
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

// The clip records of the animation-state component: name -> (kind, length, wrap mode).
struct ClipDesc {
  const char* name;
  int kind;  // 1: cross-faded record, 2: played record
  float length;
  const char* wrap;
  float speed = 1.0f;
  bool speedTuning = false;
};
const ClipDesc kClips[] = {
    {"idle", 1, 2.0f, "Loop"},          {"sit_chair_idle", 1, 2.0f, "Loop"},  {"change_idle", 1, 2.0f, "Loop"},
    {"handstand", 1, 1.5f, "Loop"},     {"hug", 1, 1.5f, "Loop"},             {"thomas_prepare", 1, 0.8f, "Once"},
    {"thomas_finish", 1, 0.8f, "Once"}, {"pushup_prepare", 1, 0.8f, "Once"},  {"pushup_finish", 1, 0.8f, "Once"},
    {"trunrount_prepare", 1, 0.8f, "Once"}, {"trunrount_finish", 1, 0.8f, "Once"}, {"psy_prepare", 1, 0.8f, "Once"},
    {"psy_finish", 1, 0.8f, "Once"},    {"walk", 2, 1.0f, "Loop", 1.0f, true}, {"sit_chair", 2, 1.0f, "Once"},
    {"sit_chair_up", 2, 0.8f, "Once"},  {"change_action", 2, 1.0f, "Once"},   {"handsstand_prepare", 2, 1.0f, "Once"},
    {"handsstand_up", 2, 0.8f, "Once"}, {"push_up", 2, 1.2f, "Loop"},         {"trunround", 2, 1.2f, "Loop"},
    {"psy", 2, 1.2f, "Loop"},           {"thomas", 2, 1.2f, "Loop"},          {"flip", 2, 1.0f, "Once"},
    {"carpjump", 2, 1.0f, "Once"},      {"fly", 2, 2.0f, "Loop"},             {"run", 2, 0.6f, "Loop", 1.5f},
    {"pickup", 2, 1.0f, "Once"},        {"pingtang", 2, 2.0f, "Loop"},        {"zuodi", 2, 2.0f, "Loop"},
    {"csa", 2, 2.0f, "Loop"},           {"csb", 2, 2.0f, "Loop"},             {"jump", 2, 0.8f, "Once"},
    {"qiuhun", 2, 2.0f, "Loop"},        {"yc15", 2, 2.0f, "Loop"},            {"yc16", 2, 2.0f, "Loop"},
    {"yc17", 2, 2.0f, "Loop"},          {"yc18", 2, 2.0f, "Loop"},            {"yc19", 2, 2.0f, "Loop"},
    {"yc20", 2, 2.0f, "Loop"},          {"yc21", 2, 2.0f, "Loop"},            {"yc22", 2, 2.0f, "Loop"},
};

void makeBase(Output& out, const std::string& character, const Skeleton& skeleton, bool ownAvatar, bool couple) {
  AssetBundleWriter w(character + "_characterbase.assetbundle");
  const int root = w.addNode(character);
  if (ownAvatar) w.setNodeTag(root, "Player");
  const std::vector<int> joints = skeleton.write(w, root);
  // The merged mesh arrives later; the renderer is there from the start, with an empty mesh.
  w.addEmptyRenderer(root);
  w.setUpdateWhenOffscreen(root, true);

  w.addComponent(root, {{"type", "PlayerProperty"}});
  w.addComponent(root, {{"type", "TitleBar"}, {"titleObj", "Player/TitleBar"}, {"offset", {0, 2.1, 0}},
                        {"fly_offset", {0, 3.0, 0}}, {"playerType", couple ? 1 : 0}, {"boy_offset", {-0.5, 2.1, 0}}});
  w.addComponent(root, {{"type", "StatusBar"}, {"micObj", "statusobj/maikefeng"}, {"gameObj", "statusobj/youxiji"},
                        {"expObj", "statusobj/up_exp"}, {"levelObj", "statusobj/up_level"}, {"offset", {0, 2.5, 0}}});
  w.addComponent(root, {{"type", "ShadowFake"}, {"shadowObj", "Player/fakeShadow"}, {"offset", {0, 0.02, 0}},
                        {"localScale", {couple ? 2.0 : 1.0, 1, 1}}});
  // The avatars do not talk on their own in the rooms.
  w.addComponent(root, {{"type", "SayRandomThingsBehaviour"}, {"doTalkOnYourOwn", false}});
  w.addComponent(root, {{"type", "FlowerBar"}});
  w.addComponent(root, {{"type", "CaiquanBar"}});
  // The clip records of the animation-state component, one member per record.
  json records = {{"type", "AnimationManager"}};
  for (const auto& c : kClips) {
    w.addClipAsset(c.name, w.addClip(c.name, c.length, c.wrap, joints.front()));
    json r{{"animation", c.name}, {"speedAnimation", c.speed}};
    if (c.kind == 2) r["speedTuning"] = c.speedTuning;
    records[c.name] = r;
  }
  // The dressing view and the fitting room play the change clips under the character's name.
  w.addClipAsset(character + "_change_idle", w.addClip(character + "_change_idle", 2.0f, "Loop", joints.front()));
  w.addClipAsset(character + "_change_action", w.addClip(character + "_change_action", 1.0f, "Once", joints.front()));
  // The clips come from the glTF animations of this bundle (names, lengths, wrap modes).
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

// The worn items of one character on foot: the categories the sandbox hands out, and accessories.
void makeWalker(Output& out, const std::string& who, const Skeleton& s, Color32 skin) {
  const std::string p = "Bip01";
  makeElement(out, s,
              {who + "_hips.assetbundle",
               {{who + "_hips", skin}},
               {{who + "_face", {250, 220, 200, 255}}},
               {p, p + " Pelvis", p + " Spine", p + " Spine1", p + " Neck", p + " Head", p + " L UpperArm", p + " L Forearm",
                p + " R UpperArm", p + " R Forearm", p + " L Thigh", p + " L Calf", p + " L Foot", p + " R Thigh",
                p + " R Calf", p + " R Foot"},
               {{{p + " Pelvis", p + " Neck", 0.3f}, {p + " L UpperArm", p + " L Forearm", 0.08f},
                 {p + " R UpperArm", p + " R Forearm", 0.08f}, {p + " L Thigh", p + " L Foot", 0.1f},
                 {p + " R Thigh", p + " R Foot", 0.1f}},
                {{p + " Neck", p + " Head", 0.22f}}}});
  // Hair: the girl's bundle carries a variant mark after "|", which the database reads past.
  const std::string hair = who == "girl" ? "girl_hair|2.assetbundle" : who + "_hair.assetbundle";
  makeElement(out, s, {hair, {{who + "_hair_1", {60, 40, 30, 255}}}, {}, {p + " Head", p + " Hair"},
                       {{{p + " Head", p + " Hair", 0.26f}}}});
  // One top bundle, two elements that differ by their material only.
  makeElement(out, s,
              {who + "_top.assetbundle",
               {{who + "_top_red", {200, 40, 40, 255}}, {who + "_top_blue", {40, 60, 200, 255}}},
               {},
               {p + " Spine", p + " Spine1", p + " Neck", p + " L UpperArm", p + " R UpperArm"},
               {{{p + " Spine", p + " Neck", 0.34f}, {p + " L UpperArm", p + " L UpperArm", 0.1f},
                 {p + " R UpperArm", p + " R UpperArm", 0.1f}}}});
  makeElement(out, s,
              {who + "_bottom.assetbundle",
               {{who + "_bottom_1", {40, 40, 60, 255}}},
               {},
               {p + " Pelvis", p + " L Thigh", p + " L Calf", p + " R Thigh", p + " R Calf"},
               {{{p + " L Thigh", p + " L Calf", 0.13f}, {p + " R Thigh", p + " R Calf", 0.13f}}}});
  makeElement(out, s,
              {who + "_shoes.assetbundle",
               {{who + "_shoes_1", {30, 30, 30, 255}}},
               {},
               {p + " L Foot", p + " R Foot"},
               {{{p + " L Foot", p + " L Foot", 0.12f}}, {{p + " R Foot", p + " R Foot", 0.12f}}}});
  // Accessories, so that a fully dressed avatar merges eight elements.
  makeElement(out, s,
              {who + "_hat.assetbundle", {{who + "_hat_1", {220, 180, 60, 255}}}, {}, {p + " Head", p + " Hair"},
               {{{p + " Hair", p + " Hair", 0.32f}}}});
  makeElement(out, s,
              {who + "_gloves.assetbundle",
               {{who + "_gloves_1", {250, 250, 250, 255}}},
               {},
               {p + " L Forearm", p + " R Forearm"},
               {{{p + " L Forearm", p + " L Forearm", 0.1f}}, {{p + " R Forearm", p + " R Forearm", 0.1f}}}});
  makeElement(out, s,
              {who + "_glasses.assetbundle", {{who + "_glasses_1", {20, 20, 20, 255}}}, {}, {p + " Head"},
               {{{p + " Head", p + " Head", 0.24f}}}});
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

    Skeleton boy, girl;
    boy.add(biped("", glm::vec3(0.0f)));
    girl.add(biped("", glm::vec3(0.0f)));
    makeBase(out, "boy", boy, true, false);
    makeBase(out, "girl", girl, true, false);
    makeWalker(out, "boy", boy, {230, 190, 160, 255});
    makeWalker(out, "girl", girl, {240, 200, 180, 255});

    // A boy on the alpaca ("yd2"): his body and the mount.
    Skeleton rider;
    rider.add(biped("", glm::vec3(0, 0.7f, 0)));
    rider.add(mountBones("yangtuo"));
    makeBase(out, "bbyt", rider, false, false);
    makeElement(out, rider,
                {"bbyt_hips.assetbundle", {{"bbyt_hips", {230, 190, 160, 255}}}, {}, {"Bip01 Pelvis", "Bip01 Head"},
                 {{{"Bip01 Pelvis", "Bip01 Head", 0.3f}}}});
    makeElement(out, rider,
                {"bbyt_yangtuo.assetbundle", {{"bbyt_yangtuo", {240, 235, 220, 255}}}, {}, {"yangtuo_root", "yangtuo_body", "yangtuo_neck"},
                 {{{"yangtuo_root", "yangtuo_body", 0.8f}, {"yangtuo_body", "yangtuo_neck", 0.25f}}}});

    // A boy in the car ("yd4"): his body and the car.
    Skeleton driver;
    driver.add(biped("", glm::vec3(0, 0.5f, 0)));
    driver.add(mountBones("car"));
    makeBase(out, "bbcar", driver, false, false);
    makeElement(out, driver,
                {"bbcar_hips.assetbundle", {{"bbcar_hips", {230, 190, 160, 255}}}, {}, {"Bip01 Pelvis", "Bip01 Head"},
                 {{{"Bip01 Pelvis", "Bip01 Head", 0.3f}}}});
    makeElement(out, driver,
                {"bbcar_car.assetbundle", {{"bbcar_car", {200, 40, 40, 255}}}, {}, {"car_root", "car_body", "car_neck"},
                 {{{"car_root", "car_body", 1.1f}, {"car_body", "car_neck", 0.4f}}}});

    // A boy and a girl on the alpaca together ("ye2"): both bodies and the mount.
    Skeleton couple;
    couple.add(biped("B_", glm::vec3(-0.3f, 0.7f, 0)));
    couple.add(biped("G_", glm::vec3(0.3f, 0.7f, 0)));
    couple.add(mountBones("yangtuo"));
    makeBase(out, "bbggyt", couple, false, true);
    makeElement(out, couple,
                {"bbggyt_bhips.assetbundle", {{"bbggyt_bhips", {230, 190, 160, 255}}}, {}, {"B_Bip01 Pelvis", "B_Bip01 Head"},
                 {{{"B_Bip01 Pelvis", "B_Bip01 Head", 0.3f}}}});
    makeElement(out, couple,
                {"bbggyt_ghips.assetbundle", {{"bbggyt_ghips", {240, 200, 180, 255}}}, {}, {"G_Bip01 Pelvis", "G_Bip01 Head"},
                 {{{"G_Bip01 Pelvis", "G_Bip01 Head", 0.28f}}}});
    makeElement(out, couple,
                {"bbggyt_yangtuo.assetbundle", {{"bbggyt_yangtuo", {240, 235, 220, 255}}}, {}, {"yangtuo_root", "yangtuo_body", "yangtuo_neck"},
                 {{{"yangtuo_root", "yangtuo_body", 0.9f}, {"yangtuo_body", "yangtuo_neck", 0.25f}}}});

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
