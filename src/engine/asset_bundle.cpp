/*
 * Opens asset bundles and hands out what they hold. LoadFromFileAsync reads and decodes a file on
 * a worker and keeps one request per path. The decoder checks the header, reads the glTF part,
 * builds pictures, materials and clips, then each asset the header lists; it throws at the first
 * thing wrong, which becomes the error text. Requests report done by the engine's frame count, not
 * by the worker's progress. A finished bundle is handed out const, and its assets are looked up by
 * name and type.
 */
#include "engine/asset_bundle.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>
#include <stdexcept>

#include "engine/animation.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"

namespace lumivale::engine {

using nlohmann::json;

// typeFromName reads these names back from a bundle's header, letter for letter, so changing one
// here makes bundles that use it fail to load.
std::string_view assetTypeName(AssetType type) {
  switch (type) {
    case AssetType::GameObject: return "GameObject";
    case AssetType::Mesh: return "Mesh";
    case AssetType::Material: return "Material";
    case AssetType::Texture2D: return "Texture2D";
    case AssetType::AnimationClip: return "AnimationClip";
    case AssetType::TextAsset: return "TextAsset";
    case AssetType::Record: return "Record";
  }
  return "?";
}

namespace {

long long currentFrame() {
  Engine* e = Engine::current();
  return e ? e->frameCount() : -1;
}
// Outside a running engine (tools, benchmarks) a load is done as soon as its work is.
bool laterFrame(long long start) { return start < 0 || currentFrame() != start; }

std::optional<AssetType> typeFromName(std::string_view n) {
  for (AssetType t : {AssetType::GameObject, AssetType::Mesh, AssetType::Material, AssetType::Texture2D,
                      AssetType::AnimationClip, AssetType::TextAsset, AssetType::Record})
    if (assetTypeName(t) == n) return t;
  return std::nullopt;
}

// Keeps the picture files as they are; the platform codec decodes them afterwards.
bool keepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes,
                    int size, void*) {
  image->image.assign(bytes, bytes + size);
  image->as_is = true;
  return true;
}

// Put together byte by byte, lowest first, so the result depends neither on the machine's byte
// order nor on alignment.
uint32_t readU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

// Turns the bytes of a bundle file into its assets. Bundles are packaged, but a broken one must
// fail with a message naming what is wrong, never read outside its buffers.
class AssetBundleDecoder {
 public:
  static std::shared_ptr<const AssetBundle> decode(const std::vector<uint8_t>& bytes, std::string& error) {
    try {
      // A decoder serves one bundle: its members fill up during run and go away with it, so each
      // load on a worker has its own.
      AssetBundleDecoder d;
      return d.run(bytes);
    } catch (const std::exception& e) {
      error = e.what();
      return nullptr;
    }
  }

 private:
  tinygltf::Model model_;
  json header_;
  std::vector<std::shared_ptr<Texture2D>> textures_;
  std::vector<std::shared_ptr<const Material>> materials_;
  std::map<std::pair<int, int>, std::shared_ptr<const Mesh>> meshes_;
  std::vector<AnimationClipRecord> clips_;

  // The checks rely on this throwing: the lines after a failed one use the very value it refused.
  static void fail(const std::string& what) { throw std::runtime_error(what); }

  std::shared_ptr<const AssetBundle> run(const std::vector<uint8_t>& bytes) {
    // The layout is 4 bytes of mark, 4 of version, 4 of header length, the JSON header, then an
    // optional glTF binary. A header of 300 bytes puts the glTF part at 312.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "LVAB", 4) != 0) fail("not an asset bundle");
    if (readU32(bytes.data() + 4) != 1) fail("unknown bundle format version " + std::to_string(readU32(bytes.data() + 4)));
    const uint64_t headerLength = readU32(bytes.data() + 8);
    // The size is at least 12 here, so the subtraction cannot wrap.
    if (headerLength > bytes.size() - 12) fail("the header runs past the end of the file");
    // With exceptions off, bad JSON comes back as a discarded value, which the next check turns
    // into a message.
    header_ = json::parse(bytes.begin() + 12, bytes.begin() + 12 + static_cast<long>(headerLength), nullptr, false);
    if (header_.is_discarded() || !header_.is_object()) fail("the header is not a JSON object");
    const size_t glbStart = 12 + headerLength;
    // A bundle of texts and records alone may end with its header. The model then stays empty, and
    // index() refuses any asset that names a glTF entry.
    if (glbStart < bytes.size()) {
      tinygltf::TinyGLTF loader;
      loader.SetImageLoader(keepImageBytes, nullptr);
      std::string err, warn;
      if (!loader.LoadBinaryFromMemory(&model_, &err, &warn, bytes.data() + glbStart,
                                       static_cast<unsigned int>(bytes.size() - glbStart)))
        fail("the glTF part cannot be read: " + err);
    }
    // The order matters: materials point at decoded pictures, and prefabs at materials and clips.
    // Meshes are decoded when an asset first needs them.
    decodeTextures();
    decodeMaterials();
    decodeClips();

    auto bundle = std::make_shared<AssetBundle>();
    bundle->name_ = header_.value("name", std::string());
    bundle->mainAsset_ = header_.value("mainAsset", std::string());
    const auto& assets = header_.value("assets", json::array());
    if (!assets.is_array()) fail("\"assets\" must be an array");
    for (const auto& a : assets) {
      auto asset = std::make_shared<Asset>();
      asset->name = a.value("name", std::string());
      auto type = typeFromName(a.value("type", std::string()));
      if (asset->name.empty() || !type) fail("an asset needs a name and a known type");
      asset->type = *type;
      asset->object = decodeAsset(*type, a, asset->name);
      bundle->assets_.emplace(asset->name, std::move(asset));
    }
    return bundle;
  }

  // Refuses a number outside 0 to `limit` - 1, so callers subscript with the answer directly.
  int index(const json& a, const char* key, size_t limit) const {
    auto it = a.find(key);
    if (it == a.end() || !it->is_number_integer()) fail(std::string("the asset needs \"") + key + "\"");
    const int i = it->get<int>();
    if (i < 0 || static_cast<size_t>(i) >= limit) fail(std::string("\"") + key + "\" names a missing glTF entry");
    return i;
  }

  // The object comes back without its type; the asset's `type`, set beside it, tells which class
  // to cast to. Pictures, materials and meshes are shared with the prefabs and materials that use
  // them, not copied.
  std::shared_ptr<const void> decodeAsset(AssetType type, const json& a, const std::string& name) {
    switch (type) {
      case AssetType::GameObject: return prefab(index(a, "node", model_.nodes.size()), name);
      case AssetType::Mesh: {
        const int skin = a.contains("skin") ? index(a, "skin", model_.skins.size()) : -1;
        return mesh(index(a, "mesh", model_.meshes.size()), skin);
      }
      case AssetType::Material: return materials_[static_cast<size_t>(index(a, "material", materials_.size()))];
      case AssetType::Texture2D: return textures_[static_cast<size_t>(index(a, "image", textures_.size()))];
      case AssetType::AnimationClip:
        return std::make_shared<const AnimationClipRecord>(clips_[static_cast<size_t>(index(a, "animation", clips_.size()))]);
      case AssetType::TextAsset: return std::make_shared<const TextAsset>(TextAsset{name, a.value("text", std::string())});
      case AssetType::Record:
        return std::make_shared<const DataRecord>(
            DataRecord{name, a.value("class", std::string()), a.value("data", json::object())});
    }
    return nullptr;
  }

  // ---- glTF buffers ----

  // Bytes of element `i` of an accessor, checked against its buffer.
  struct View {
    // Points into the model's buffers, so a view is good only while the decoder lives.
    const uint8_t* base = nullptr;
    size_t stride = 0;
    size_t count = 0;
    int componentType = 0;
    int components = 0;
    bool normalized = false;
  };
  View view(int accessorIndex) const {
    if (accessorIndex < 0 || static_cast<size_t>(accessorIndex) >= model_.accessors.size()) fail("missing accessor");
    const auto& acc = model_.accessors[static_cast<size_t>(accessorIndex)];
    if (acc.sparse.isSparse) fail("sparse accessors are not used by bundles");
    if (acc.bufferView < 0 || static_cast<size_t>(acc.bufferView) >= model_.bufferViews.size()) fail("accessor without data");
    const auto& bv = model_.bufferViews[static_cast<size_t>(acc.bufferView)];
    if (bv.buffer < 0 || static_cast<size_t>(bv.buffer) >= model_.buffers.size()) fail("buffer view without buffer");
    const auto& buf = model_.buffers[static_cast<size_t>(bv.buffer)].data;
    View v;
    v.componentType = acc.componentType;
    v.components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(acc.type));
    v.normalized = acc.normalized;
    v.count = acc.count;
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(acc.componentType));
    if (v.components <= 0 || componentSize <= 0) fail("accessor of an unknown type");
    const size_t element = static_cast<size_t>(v.components) * static_cast<size_t>(componentSize);
    // A stride of 0 means tightly packed: elements of three floats then follow each other every 12
    // bytes.
    v.stride = bv.byteStride ? bv.byteStride : element;
    const size_t start = bv.byteOffset + acc.byteOffset;
    // The last element needs only its own bytes, not a full stride: 10 elements of 12 bytes at a
    // stride of 32 need 9 * 32 + 12 = 300.
    const size_t need = v.count == 0 ? 0 : (v.count - 1) * v.stride + element;
    // Two bounds are checked: the buffer view must lie within its buffer, and the accessor within
    // its view.
    if (bv.byteOffset + bv.byteLength > buf.size() || acc.byteOffset + need > bv.byteLength) fail("accessor runs past its buffer");
    v.base = buf.data() + start;
    return v;
  }
  // The answer is a double because that holds every 32-bit index exactly, which a float does not.
  // Wider numbers are copied out with memcpy, since the data need not be aligned.
  static double component(const View& v, size_t i, int c) {
    const uint8_t* p = v.base + i * v.stride;
    switch (v.componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, p + c * 4, 4);
        return f;
      }
      // A normalised byte maps 0 to 255 onto 0 to 1, so 51 reads as 0.2; a plain one, such as a
      // joint number, keeps its value.
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return v.normalized ? p[c] / 255.0 : p[c];
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t s;
        std::memcpy(&s, p + c * 2, 2);
        return v.normalized ? s / 65535.0 : s;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t u;
        std::memcpy(&u, p + c * 4, 4);
        return u;
      }
      default: fail("accessor component type not used by bundles");
    }
    return 0;
  }
  template <int N>
  std::vector<glm::vec<N, float>> vectors(int accessor) const {
    View v = view(accessor);
    if (v.components != N) fail("accessor of the wrong size");
    std::vector<glm::vec<N, float>> out(v.count);
    for (size_t i = 0; i < v.count; ++i)
      for (int c = 0; c < N; ++c) out[i][c] = static_cast<float>(component(v, i, c));
    return out;
  }

  // ---- pictures, materials, clips ----

  void decodeTextures() {
    // A picture that cannot be decoded ends the load, so `textures_` keeps the numbering of the
    // glTF images, which the lookups below and the header use.
    for (const auto& image : model_.images) {
      auto t = Texture2D::Decode(image.image.data(), image.image.size());
      if (!t) fail("picture \"" + image.name + "\" is not a PNG or JPEG file");
      t->setName(image.name);
      textures_.push_back(std::move(t));
    }
  }
  std::shared_ptr<Texture2D> textureOf(int textureIndex) const {
    // glTF goes through two tables: a material names a texture, and the texture names its picture.
    // Below 0 the material has none, which is no error.
    if (textureIndex < 0) return nullptr;
    if (static_cast<size_t>(textureIndex) >= model_.textures.size()) fail("a material names a missing texture");
    const int source = model_.textures[static_cast<size_t>(textureIndex)].source;
    if (source < 0 || static_cast<size_t>(source) >= textures_.size()) fail("a texture names a missing picture");
    return textures_[static_cast<size_t>(source)];
  }
  void decodeMaterials() {
    const json& extra = header_.value("materials", json::array());
    for (size_t i = 0; i < model_.materials.size(); ++i) {
      const auto& gm = model_.materials[i];
      // Header entries line up with the glTF materials by position; one past the end of the list
      // gets the "Standard" shader and no extra values.
      const json info = i < extra.size() ? extra[i] : json::object();
      const std::string shaderName = info.value("shader", std::string("Standard"));
      auto shader = Shader::Find(shaderName);
      // A missing shader does not fail the bundle: the material is still made, so that the
      // material numbers stay in step.
      if (!shader) Debug::LogWarning("bundle material \"" + gm.name + "\": shader \"" + shaderName + "\" is missing");
      auto m = std::make_shared<Material>(shader);
      m->name = gm.name;
      const auto& pbr = gm.pbrMetallicRoughness;
      if (auto t = textureOf(pbr.baseColorTexture.index)) m->setMainTexture(t);
      if (pbr.baseColorFactor.size() == 4)
        m->SetColor(Material::kColor, glm::vec4(pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2],
                                                pbr.baseColorFactor[3]));
      const json colors = info.value("colors", json::object());
      const json pictures = info.value("textures", json::object());
      // Set after the glTF values, so a colour under the same key as the base colour replaces it.
      for (const auto& [key, value] : colors.items()) {
        if (!value.is_array() || value.size() != 4) fail("colour \"" + key + "\" must be [r, g, b, a]");
        m->SetColor(key, glm::vec4(value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()));
      }
      for (const auto& [key, value] : pictures.items()) {
        // This number is a picture index, not a glTF texture index as in textureOf.
        const int image = value.get<int>();
        if (image < 0 || static_cast<size_t>(image) >= textures_.size()) fail("texture \"" + key + "\" names a missing picture");
        m->SetTexture(key, textures_[static_cast<size_t>(image)]);
      }
      materials_.push_back(std::move(m));
    }
  }
  void decodeClips() {
    const json& extra = header_.value("animations", json::array());
    for (size_t i = 0; i < model_.animations.size(); ++i) {
      const auto& ga = model_.animations[i];
      AnimationClipRecord clip;
      clip.name = ga.name;
      for (const auto& s : ga.samplers) {
        View v = view(s.input);
        // The clip is as long as its latest key over all samplers, also those whose channels are
        // left out: ends at 1.0 and 2.5 give 2.5.
        for (size_t k = 0; k < v.count; ++k) clip.length = std::max(clip.length, static_cast<float>(component(v, k, 0)));
      }
      if (i < extra.size()) clip.wrapMode = extra[i].value("wrapMode", std::string("Default"));
      auto made = std::make_shared<AnimationClip>();
      made->name = clip.name;
      made->length = clip.length;
      made->wrapMode = wrapModeFromName(clip.wrapMode);
      made->channels = channels(ga);
      // A prefab carries its components as JSON, which cannot hold the channels. The clip is
      // therefore kept under a key that clipParams passes on and Animation::FromScene looks up.
      clip.source = AnimationClip::Keep(std::move(made));
      clips_.push_back(std::move(clip));
    }
  }

  // The bones a glTF animation turns and moves, one channel per node, its keys merged.
  std::vector<AnimationClip::Channel> channels(const tinygltf::Animation& ga) const {
    std::vector<AnimationClip::Channel> out;
    for (const auto& gc : ga.channels) {
      if (gc.target_path != "rotation" && gc.target_path != "translation") continue;  // scale, weights: not used
      if (gc.sampler < 0 || static_cast<size_t>(gc.sampler) >= ga.samplers.size()) fail("a channel names a missing sampler");
      if (gc.target_node < 0 || static_cast<size_t>(gc.target_node) >= model_.nodes.size()) fail("a channel names a missing node");
      const auto& sampler = ga.samplers[static_cast<size_t>(gc.sampler)];
      if (sampler.interpolation == "CUBICSPLINE") fail("animation \"" + ga.name + "\": cubic keys are not used by bundles");
      const View in = view(sampler.input), values = view(sampler.output);
      const bool rotation = gc.target_path == "rotation";
      // There must be one value per key, of four numbers for a rotation and three for a
      // translation, since the loops below read both lists with the same `k`.
      if (values.count != in.count || values.components != (rotation ? 4 : 3))
        fail("animation \"" + ga.name + "\": keys and values do not match");
      const std::string& bone = model_.nodes[static_cast<size_t>(gc.target_node)].name;
      // Matched by name rather than node number, because the animation component finds its bones
      // by name.
      auto at = std::find_if(out.begin(), out.end(), [&](const AnimationClip::Channel& c) { return c.bone == bone; });
      if (at == out.end()) {
        out.push_back({bone, {}, {}, {}});
        at = out.end() - 1;
      }
      std::vector<float> times(in.count);
      for (size_t k = 0; k < in.count; ++k) times[k] = static_cast<float>(component(in, k, 0));
      // Sample finds the keys around a time by bisection, which needs them sorted.
      if (!std::is_sorted(times.begin(), times.end())) fail("animation \"" + ga.name + "\": keys out of order");
      // A node's rotation and translation share their keys (the bundle writer writes them so).
      if (!at->times.empty() && at->times != times) fail("animation \"" + ga.name + "\": one node's channels key apart");
      at->times = times;
      for (size_t k = 0; k < in.count; ++k) {
        // glTF stores a quaternion as x, y, z, w, while glm's constructor takes w first, hence
        // component 3 before 0.
        if (rotation)
          at->rotations.push_back(glm::normalize(glm::quat(static_cast<float>(component(values, k, 3)), static_cast<float>(component(values, k, 0)),
                                                           static_cast<float>(component(values, k, 1)), static_cast<float>(component(values, k, 2)))));
        else
          at->positions.emplace_back(component(values, k, 0), component(values, k, 1), component(values, k, 2));
      }
    }
    return out;
  }

  // ---- meshes ----

  std::shared_ptr<const Mesh> mesh(int meshIndex, int skinIndex) {
    // Cached per mesh and skin, because the bind poses belong to the skin: the same mesh under
    // another skin is a separate object.
    auto key = std::make_pair(meshIndex, skinIndex);
    if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
    const auto& gm = model_.meshes[static_cast<size_t>(meshIndex)];
    auto m = Mesh::Create(gm.name);
    for (size_t p = 0; p < gm.primitives.size(); ++p) {
      const auto& prim = gm.primitives[p];
      if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) fail("mesh \"" + gm.name + "\": only triangles are used");
      auto attr = [&](const char* n) {
        auto it = prim.attributes.find(n);
        return it == prim.attributes.end() ? -1 : it->second;
      };
      if (attr("POSITION") < 0) fail("mesh \"" + gm.name + "\": a primitive without positions");
      // All primitives share one vertex list, so indices are shifted by what is already there:
      // after 100 vertices, index 3 of the next primitive becomes 103.
      const uint32_t base = static_cast<uint32_t>(m->vertices.size());
      auto positions = vectors<3>(attr("POSITION"));
      const size_t n = positions.size();
      m->vertices.insert(m->vertices.end(), positions.begin(), positions.end());
      auto fill = [&](auto& target, auto values, const char* what) {
        if (values.size() != n) fail("mesh \"" + gm.name + "\": " + what + " do not match the positions");
        target.insert(target.end(), values.begin(), values.end());
      };
      if (attr("NORMAL") >= 0) fill(m->normals, vectors<3>(attr("NORMAL")), "normals");
      if (attr("TEXCOORD_0") >= 0) fill(m->uv, vectors<2>(attr("TEXCOORD_0")), "UVs");
      if (attr("JOINTS_0") >= 0 && attr("WEIGHTS_0") >= 0) {
        auto joints = vectors<4>(attr("JOINTS_0"));
        auto weights = vectors<4>(attr("WEIGHTS_0"));
        if (joints.size() != n || weights.size() != n) fail("mesh \"" + gm.name + "\": skin data do not match the positions");
        for (size_t i = 0; i < n; ++i) {
          BoneWeight w;
          for (int k = 0; k < 4; ++k) {
            // Joint numbers come through float, which is exact for the bytes and shorts glTF uses
            // for them. They count within the skin's joint list, the order that the bind poses and
            // a prefab's bones also follow.
            w.boneIndex[k] = static_cast<int32_t>(joints[i][k]);
            w.weight[k] = weights[i][k];
          }
          m->boneWeights.push_back(w);
        }
      }
      std::vector<uint32_t> triangles;
      if (prim.indices >= 0) {
        View v = view(prim.indices);
        triangles.reserve(v.count);
        for (size_t i = 0; i < v.count; ++i) triangles.push_back(base + static_cast<uint32_t>(component(v, i, 0)));
      } else {
        // Without indices the vertices are taken in order, three to a triangle.
        for (uint32_t i = 0; i < n; ++i) triangles.push_back(base + i);
      }
      // Each primitive keeps its own group of triangles, in the order in which prefab() lists the
      // materials.
      m->SetTriangles(std::move(triangles), static_cast<int>(p));
    }
    // An attribute that only some primitives carry cannot be lined up with the vertices.
    if (m->normals.size() != m->vertices.size()) m->normals.clear();
    if (m->uv.size() != m->vertices.size()) m->uv.clear();
    if (m->boneWeights.size() != m->vertices.size()) m->boneWeights.clear();
    if (skinIndex >= 0) {
      const auto& skin = model_.skins[static_cast<size_t>(skinIndex)];
      m->bindposes = bindPoses(skin);
    }
    std::string error;
    if (!m->Validate(error)) fail("mesh \"" + gm.name + "\": " + error);
    meshes_.emplace(key, m);
    return m;
  }
  std::vector<glm::mat4> bindPoses(const tinygltf::Skin& skin) const {
    // A skin without matrices gets the identity for each joint.
    std::vector<glm::mat4> out(skin.joints.size(), glm::mat4(1.0f));
    if (skin.inverseBindMatrices < 0) return out;
    View v = view(skin.inverseBindMatrices);
    if (v.components != 16 || v.count != skin.joints.size()) fail("a skin's bind matrices do not match its joints");
    // glTF and glm both store matrices column by column, so the 16 numbers go straight across.
    for (size_t i = 0; i < v.count; ++i)
      for (int c = 0; c < 16; ++c) glm::value_ptr(out[i])[c] = static_cast<float>(component(v, i, c));
    return out;
  }

  // ---- object trees ----

  std::shared_ptr<const Prefab> prefab(int rootNode, const std::string& name) {
    auto p = std::make_shared<Prefab>();
    p->name = name;
    std::map<int, int> toPrefab;  // glTF node -> prefab node
    std::vector<int> order;
    // Depth first, parent before children, so Prefab's order rule holds.
    std::vector<int> stack{rootNode};
    while (!stack.empty()) {
      const int g = stack.back();
      stack.pop_back();
      // A node may be reached by one way only; this also ends the walk when the children form a
      // cycle.
      if (toPrefab.count(g)) fail("node " + std::to_string(g) + " is reached twice");
      if (order.size() > 100000) fail("too many nodes");
      toPrefab[g] = static_cast<int>(order.size());
      order.push_back(g);
      const auto& children = model_.nodes[static_cast<size_t>(g)].children;
      // Pushed last to first, so children are numbered in their glTF order. A root 5 with
      // childless children 2 and 7 gives the order 5, 2, 7, and glTF node 7 becomes prefab node 2.
      for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (*it < 0 || static_cast<size_t>(*it) >= model_.nodes.size()) fail("a node names a missing child");
        stack.push_back(*it);
      }
    }
    const json& infos = header_.value("nodes", json::array());
    // This is a second pass because a node's children must have their prefab numbers before they
    // are looked up here.
    for (int g : order) {
      const auto& gn = model_.nodes[static_cast<size_t>(g)];
      Prefab::Node n;
      n.name = gn.name.empty() ? "GameObject" : gn.name;
      if (gn.translation.size() == 3) n.position = glm::vec3(gn.translation[0], gn.translation[1], gn.translation[2]);
      if (gn.rotation.size() == 4)
        n.rotation = glm::normalize(glm::quat(static_cast<float>(gn.rotation[3]), static_cast<float>(gn.rotation[0]),
                                              static_cast<float>(gn.rotation[1]), static_cast<float>(gn.rotation[2])));
      if (gn.scale.size() == 3) n.scale = glm::vec3(gn.scale[0], gn.scale[1], gn.scale[2]);
      if (!gn.matrix.empty()) fail("node \"" + n.name + "\": bundles place nodes by translation, rotation and scale");
      for (int c : gn.children) n.children.push_back(toPrefab.at(c));
      // The header's list follows the glTF numbering, hence `g` and not the prefab's number.
      const json info = static_cast<size_t>(g) < infos.size() ? infos[static_cast<size_t>(g)] : json::object();
      n.tag = info.value("tag", std::string("Untagged"));
      n.layer = info.value("layer", 0);
      n.active = info.value("active", true);
      for (const auto& c : info.value("components", json::array())) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) fail("a component needs a \"type\" text");
        json params = c;
        // An animation component that lists no clips gets every clip of the bundle, with the keys
        // to their channels; one that brings its own list keeps it.
        if (params["type"] == "Animation" && !params.contains("clips")) params["clips"] = clipParams();
        n.components.push_back({c["type"].get<std::string>(), std::move(params)});
      }
      if (gn.mesh >= 0) {
        if (static_cast<size_t>(gn.mesh) >= model_.meshes.size()) fail("a node names a missing mesh");
        if (gn.skin >= 0 && static_cast<size_t>(gn.skin) >= model_.skins.size()) fail("a node names a missing skin");
        std::vector<std::shared_ptr<const Material>> materials;
        for (const auto& prim : model_.meshes[static_cast<size_t>(gn.mesh)].primitives) {
          if (prim.material >= 0 && static_cast<size_t>(prim.material) >= materials_.size()) fail("a primitive names a missing material");
          // A primitive without a material stays in the list as null, so the later materials still
          // meet their primitives.
          materials.push_back(prim.material >= 0 ? materials_[static_cast<size_t>(prim.material)] : nullptr);
        }
        // A mesh with neither a skin nor the "renderer" flag becomes a static mesh. The node is
        // finished here and skips the push at the end of the loop.
        if (gn.skin < 0 && !info.value("renderer", false)) {
          n.staticMesh = Prefab::StaticMesh{mesh(gn.mesh, -1), std::move(materials)};
          p->nodes.push_back(std::move(n));
          continue;
        }
        Prefab::Renderer r;
        r.mesh = mesh(gn.mesh, gn.skin);
        r.materials = std::move(materials);
        if (gn.skin >= 0) {
          const auto& skin = model_.skins[static_cast<size_t>(gn.skin)];
          for (int j : skin.joints) {
            auto it = toPrefab.find(j);
            // A joint outside this tree is kept as -1: dropping it would shift the later bones
            // away from their bind poses and from the vertices' joint numbers.
            r.bones.push_back(it == toPrefab.end() ? -1 : it->second);
          }
          // When the skeleton node is not in this tree, or the skin names none, the root bone
          // keeps its default.
          if (auto it = toPrefab.find(skin.skeleton); it != toPrefab.end()) r.rootBone = it->second;
        }
        r.updateWhenOffscreen = info.value("updateWhenOffscreen", false);
        n.renderer = std::move(r);
      } else if (info.value("renderer", false)) {
        // The flag alone gives a node a renderer that has no mesh yet.
        Prefab::Renderer r;
        r.updateWhenOffscreen = info.value("updateWhenOffscreen", false);
        n.renderer = std::move(r);
      }
      p->nodes.push_back(std::move(n));
    }
    std::string error;
    if (!p->Validate(error)) fail("object \"" + name + "\": " + error);
    return p;
  }
  json clipParams() const {
    json list = json::array();
    for (const auto& c : clips_)
      list.push_back(json{{"name", c.name}, {"length", c.length}, {"wrapMode", c.wrapMode}, {"source", c.source}});
    return list;
  }
};

// ---- requests ----

bool AssetBundleRequest::isDone() const { return laterFrame(startFrame_); }

// Goes by frames: under a running engine it turns true on the next frame, even while the file is
// still being read.
bool AssetBundleCreateRequest::isDone() const { return laterFrame(startFrame_); }

// Blocks until the worker has finished. The future is shared, so it can be asked again and gives
// the same stored result.
const AssetBundleCreateRequest::Result& AssetBundleCreateRequest::result() const { return future_.get(); }

std::shared_ptr<const AssetBundle> AssetBundleCreateRequest::assetBundle() const {
  // Null here means too early, but null later means a failed load, so ask isDone first to tell
  // them apart.
  if (!isDone()) return nullptr;
  return result().bundle;
}

const std::string& AssetBundleCreateRequest::error() const {
  // Static because a reference is returned, which must outlive the call.
  static const std::string kNone;
  if (!isDone()) return kNone;
  return result().error;
}

namespace {

// The table has no lock, so opening and resetting belong on one thread. It holds every request,
// which keeps the bundles loaded at least until resetStatics.
struct OpenBundles {
  std::map<std::string, std::shared_ptr<AssetBundleCreateRequest>, std::less<>> byPath;
  int opened = 0;
};
OpenBundles& openBundles() {
  static OpenBundles t;
  return t;
}

// The stand-in's package is a folder: its "assets/" entries are the streaming-assets folder.
std::string filePath(const std::string& path) {
  // A path inside the package that ends in "!/assets/rooms/a" becomes "rooms/a" under the
  // streaming-assets folder. The 9 below is the length of "!/assets/"; without that mark only the
  // prefix is cut.
  constexpr std::string_view kJar = "jar:file://";
  if (path.rfind(kJar, 0) != 0) return path;
  const auto mark = path.find("!/assets/");
  if (mark == std::string::npos) return path.substr(kJar.size());
  return Application::streamingAssetsPath() + "/" + path.substr(mark + 9);
}

}  // namespace

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  auto& open = openBundles();
  // Asking again for a path gives the first request, even one that failed: its error stays until
  // resetStatics, and the file is not read again.
  if (auto it = open.byPath.find(path); it != open.byPath.end()) return it->second;
  auto request = std::make_shared<AssetBundleCreateRequest>();
  request->path_ = path;
  request->startFrame_ = currentFrame();
  ++open.opened;
  // The file path is worked out in the capture, on the caller's thread, so the worker need not
  // look up the streaming-assets folder. launch::async starts the work now instead of when the
  // result is first asked for.
  request->future_ = std::async(std::launch::async, [file = filePath(path)] {
                       AssetBundleCreateRequest::Result r;
                       std::ifstream in(file, std::ios::binary);
                       if (!in) {
                         r.error = "cannot open " + file;
                         return r;
                       }
                       std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                       r.bundle = AssetBundleDecoder::decode(bytes, r.error);
                       if (!r.bundle) r.error = file + ": " + r.error;
                       return r;
                     }).share();
  open.byPath.emplace(path, request);
  return request;
}

std::shared_ptr<const AssetBundle> AssetBundle::LoadFromMemory(const std::vector<uint8_t>& bytes, std::string& error) {
  // Decodes on the calling thread and bypasses the table and its count, so each call builds a new
  // bundle.
  return AssetBundleDecoder::decode(bytes, error);
}

int AssetBundle::openedFileCount() { return openBundles().opened; }

void AssetBundle::resetStatics() {
  auto& open = openBundles();
  // Loads still running finish into requests nobody holds; wait so no worker outlives the table.
  for (auto& [path, request] : open.byPath) request->future_.wait();
  open.byPath.clear();
  open.opened = 0;
}

std::shared_ptr<const Asset> AssetBundle::mainAsset() const {
  if (mainAsset_.empty()) return nullptr;
  auto it = assets_.find(mainAsset_);
  return it == assets_.end() ? nullptr : it->second;
}

std::shared_ptr<const Asset> AssetBundle::find(std::string_view assetName, AssetType type) const {
  // One name may stand for assets of different types, so every entry under it is tried.
  auto [first, last] = assets_.equal_range(assetName);
  for (auto it = first; it != last; ++it)
    if (it->second->type == type) return it->second;
  return nullptr;
}

bool AssetBundle::Contains(std::string_view assetName) const { return assets_.find(assetName) != assets_.end(); }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  // Equal names stand side by side in the sorted map, so comparing with the last one written is
  // enough to list each once.
  for (const auto& [n, a] : assets_)
    if (out.empty() || out.back() != n) out.push_back(n);
  return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view assetName, AssetType type) const {
  auto request = std::make_shared<AssetBundleRequest>();
  // The asset is already decoded and found at once; only the frame count holds the request back.
  // When there is none, the request still completes, with a null asset.
  request->asset_ = find(assetName, type);
  request->startFrame_ = currentFrame();
  return request;
}

}  // namespace lumivale::engine
