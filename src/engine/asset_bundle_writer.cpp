/*
 * Gathers a glTF model and a JSON header side by side in memory and joins them into one bundle.
 * Adding a picture, material, node, mesh or clip appends to the model and answers an index that
 * later calls take, so a parent node comes before its children and a mesh before its asset entry.
 * Lists in the header run parallel to the glTF arrays, so one index finds both halves of a node,
 * material or animation. Pixels, vertices, keys and matrices share one binary buffer, cut up by
 * buffer views. bytes() assembles the result from copies and leaves the writer as it was; write()
 * puts it on disk and turns exceptions into text.
 */
#include "engine/asset_bundle_writer.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <fstream>
#include <sstream>

#include <glm/gtc/type_ptr.hpp>

#include "platform/image_codec.h"

namespace lumivale::engine {

using nlohmann::json;

// The state behind the writer. `nodes`, `materials` and `animations` must grow together with the
// glTF arrays of the same name, since entries are matched by position alone.
struct AssetBundleWriter::Model {
  tinygltf::Model gltf;
  json header = json::object();
  std::vector<json> nodes;  // header info per node
  std::vector<json> materials;
  std::vector<json> animations;
  // By mesh index, the index of the mesh's skin, or -1 for a static mesh.
  std::vector<int> meshSkins;
  std::vector<uint8_t> data;  // the one binary buffer

  // Appends bytes (4-aligned, as glTF wants) and answers a buffer view over them.
  int view(const void* bytes, size_t size, int target = 0) {
    while (data.size() % 4) data.push_back(0);
    // Taken after the padding: with 5 bytes stored, three zeros are added and the new view starts
    // at 8.
    const size_t offset = data.size();
    // `bytes` must not point into `data` itself, because the insert may move the buffer while it
    // copies.
    data.insert(data.end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    tinygltf::BufferView bv;
    bv.buffer = 0;
    bv.byteOffset = offset;
    bv.byteLength = size;
    // Stays 0 for what is neither vertices nor indices: pictures, key times and bind matrices.
    bv.target = target;
    gltf.bufferViews.push_back(bv);
    return static_cast<int>(gltf.bufferViews.size() - 1);
  }
  // Describes a whole buffer view as one tightly packed array. `count` is in elements, not bytes
  // or numbers: three VEC3 positions take 36 bytes and count 3.
  int accessor(int bufferView, int componentType, int type, size_t count, std::vector<double> min = {},
               std::vector<double> max = {}) {
    tinygltf::Accessor a;
    a.bufferView = bufferView;
    a.byteOffset = 0;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    a.minValues = std::move(min);
    a.maxValues = std::move(max);
    gltf.accessors.push_back(a);
    return static_cast<int>(gltf.accessors.size() - 1);
  }
  template <class V>
  int floats(const std::vector<V>& values, int type, bool bounds = false) {
    // Numbers per value, 12 / 4 = 3 for a vec3. V must consist of floats only, since its memory is
    // copied as it lies.
    constexpr int n = static_cast<int>(sizeof(V) / sizeof(float));
    std::vector<double> lo, hi;
    // An empty list gets no bounds, otherwise the start values below would be written as if they
    // were real ones.
    if (bounds && !values.empty()) {
      // Starts inverted so that the first value replaces both ends. (1, 2, 3) and (-1, 5, 0) end
      // as lo (-1, 2, 0) and hi (1, 5, 3).
      lo.assign(n, 1e30);
      hi.assign(n, -1e30);
      for (const auto& v : values)
        for (int c = 0; c < n; ++c) {
          lo[c] = std::min<double>(lo[c], glm::value_ptr(v)[c]);
          hi[c] = std::max<double>(hi[c], glm::value_ptr(v)[c]);
        }
    }
    const int bv = view(values.data(), values.size() * sizeof(V), TINYGLTF_TARGET_ARRAY_BUFFER);
    return accessor(bv, TINYGLTF_COMPONENT_TYPE_FLOAT, type, values.size(), lo, hi);
  }
  // Assets are listed in the order they are added; names are not compared, so two entries may
  // share one.
  void assetEntry(json entry) { header["assets"].push_back(std::move(entry)); }
};

AssetBundleWriter::AssetBundleWriter() : model_(std::make_unique<Model>()) {
  model_->gltf.asset.version = "2.0";
  model_->gltf.asset.generator = "lumivale bundle writer";
  // Set up front so that a bundle without assets carries an empty list instead of no key.
  model_->header["assets"] = json::array();
}

AssetBundleWriter::AssetBundleWriter(std::string bundleName) : AssetBundleWriter() {
  model_->header["name"] = std::move(bundleName);
}

// Defined here because the unique_ptr needs the complete Model to delete it, and the header only
// declares that type.
AssetBundleWriter::~AssetBundleWriter() = default;

// Encodes the picture first and appends afterwards, so a failed encoding throws with the model
// unchanged. The answered index is valid both as image and as texture.
int AssetBundleWriter::addPicture(const std::string& name, const Texture2D& picture) {
  platform::Image image;
  image.width = picture.width();
  image.height = picture.height();
  // Widened before multiplying, so the byte count of a large picture is not computed in int.
  image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  // Texture rows run bottom up, file rows top down.
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      // In a picture 4 rows high, file row 0 takes texture row 3 and file row 3 takes texture row
      // 0.
      Color32 c = picture.GetPixel(x, image.height - 1 - y);
      uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  auto png = platform::encodePng(image);
  if (!png) throw std::runtime_error("picture \"" + name + "\" cannot be encoded");
  tinygltf::Image gi;
  gi.name = name;
  gi.mimeType = "image/png";
  gi.bufferView = model_->view(png->data(), png->size());
  model_->gltf.images.push_back(gi);
  tinygltf::Texture t;
  t.source = static_cast<int>(model_->gltf.images.size() - 1);
  model_->gltf.textures.push_back(t);
  return t.source;
}

// Splits the description: what plain glTF can express goes into the material, while the shader
// name and the named colors and textures go into the header entry of the same index.
int AssetBundleWriter::addMaterial(const MaterialDesc& desc) {
  tinygltf::Material m;
  m.name = desc.name;
  // Textures and images are added in pairs, so an image's index is its texture's.
  m.pbrMetallicRoughness.baseColorTexture.index = desc.mainPicture;
  m.pbrMetallicRoughness.baseColorFactor = {desc.color.r, desc.color.g, desc.color.b, desc.color.a};
  // glTF reads a missing factor as 1, which would show the material as full metal in a viewer.
  m.pbrMetallicRoughness.metallicFactor = 0;
  model_->gltf.materials.push_back(m);
  json info{{"shader", desc.shader}};
  // The "colors" and "textures" keys appear only when there is something to put in them; a name
  // given twice keeps its last value.
  for (const auto& [k, c] : desc.colors) info["colors"][k] = {c.r, c.g, c.b, c.a};
  for (const auto& [k, p] : desc.pictures) info["textures"][k] = p;
  model_->materials.push_back(std::move(info));
  return static_cast<int>(model_->gltf.materials.size() - 1);
}

// The parent must have been added before, so a child's index is higher than its parent's and the
// hierarchy cannot form a loop.
int AssetBundleWriter::addNode(const std::string& name, int parent, glm::vec3 position, glm::quat rotation,
                               glm::vec3 scale) {
  tinygltf::Node n;
  n.name = name;
  // Parts at their default are left out; glTF reads a missing part as no translation, no rotation
  // and scale 1.
  if (position != glm::vec3(0.0f)) n.translation = {position.x, position.y, position.z};
  // The glm constructor takes w first, so (1, 0, 0, 0) is the identity, whereas glTF stores w
  // last.
  if (rotation != glm::quat(1, 0, 0, 0)) n.rotation = {rotation.x, rotation.y, rotation.z, rotation.w};
  if (scale != glm::vec3(1.0f)) n.scale = {scale.x, scale.y, scale.z};
  model_->gltf.nodes.push_back(n);
  const int index = static_cast<int>(model_->gltf.nodes.size() - 1);
  // An empty entry even for a plain node, so that the setters find every node by its index.
  model_->nodes.push_back(json::object());
  // glTF keeps the hierarchy as child lists in the parent; a negative parent leaves the node a
  // root.
  if (parent >= 0) model_->gltf.nodes[static_cast<size_t>(parent)].children.push_back(index);
  return index;
}

// at() throws std::out_of_range for an index that addNode never answered; -1 turns into a huge
// size_t and is refused as well. The other node setters rely on the same check.
void AssetBundleWriter::setNodeTag(int node, const std::string& tag) { model_->nodes.at(static_cast<size_t>(node))["tag"] = tag; }

void AssetBundleWriter::setNodeActive(int node, bool active) {
  model_->nodes.at(static_cast<size_t>(node))["active"] = active;
}

void AssetBundleWriter::addComponent(int node, json component) {
  // The first component turns the missing key into an array, so a node without components has no
  // "components" key.
  model_->nodes.at(static_cast<size_t>(node))["components"].push_back(std::move(component));
}

void AssetBundleWriter::setUpdateWhenOffscreen(int node, bool value) {
  model_->nodes.at(static_cast<size_t>(node))["updateWhenOffscreen"] = value;
}

void AssetBundleWriter::addEmptyRenderer(int node) { model_->nodes.at(static_cast<size_t>(node))["renderer"] = true; }

// Stores the geometry and answers the mesh index without touching a node or skin; the static and
// skinned variants attach it afterwards.
int AssetBundleWriter::meshData(const Mesh& mesh, const std::vector<int>& materials) {
  auto& M = *model_;
  tinygltf::Mesh gm;
  gm.name = mesh.name;
  // Each sub-mesh is a primitive with its own copy of the vertices it uses, so a viewer draws it
  // alone; the reader joins them back into one vertex list.
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& tris = mesh.GetTriangles(s);
    // From the mesh's vertex index to the index within this primitive, -1 while not copied. It
    // starts afresh per sub-mesh, so a vertex used by two sub-meshes is stored twice.
    std::vector<int> remap(mesh.vertices.size(), -1);
    std::vector<glm::vec3> pos, nor;
    std::vector<glm::vec2> uv;
    std::vector<uint16_t> jnt;
    std::vector<glm::vec4> wgt;
    std::vector<uint32_t> idx;
    for (uint32_t i : tris) {
      // Vertices are copied at first use, in triangle order: indices 7, 2, 9, 9, 2, 4 store
      // vertices 7, 2, 9, 4 and become 0, 1, 2, 2, 1, 3.
      if (remap[i] < 0) {
        remap[i] = static_cast<int>(pos.size());
        pos.push_back(mesh.vertices[i]);
        // Normals, uv and bone weights are optional, but a list that is not empty must have an
        // entry for each vertex used.
        if (!mesh.normals.empty()) nor.push_back(mesh.normals[i]);
        if (!mesh.uv.empty()) uv.push_back(mesh.uv[i]);
        if (!mesh.boneWeights.empty()) {
          const auto& w = mesh.boneWeights[i];
          // Bone indices count within the skin's joint list, not within the nodes, so they are
          // kept as they are.
          for (int k = 0; k < 4; ++k) jnt.push_back(static_cast<uint16_t>(w.boneIndex[k]));
          wgt.emplace_back(w.weight[0], w.weight[1], w.weight[2], w.weight[3]);
        }
      }
      idx.push_back(static_cast<uint32_t>(remap[i]));
    }
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    // A sub-mesh beyond the end of the material list gets -1, no material.
    p.material = s < static_cast<int>(materials.size()) ? materials[static_cast<size_t>(s)] : -1;
    // Only positions carry bounds, which glTF demands for them.
    p.attributes["POSITION"] = M.floats(pos, TINYGLTF_TYPE_VEC3, true);
    if (!nor.empty()) p.attributes["NORMAL"] = M.floats(nor, TINYGLTF_TYPE_VEC3);
    if (!uv.empty()) p.attributes["TEXCOORD_0"] = M.floats(uv, TINYGLTF_TYPE_VEC2);
    if (!wgt.empty()) {
      const int jv = M.view(jnt.data(), jnt.size() * sizeof(uint16_t), TINYGLTF_TARGET_ARRAY_BUFFER);
      // `jnt` holds four numbers per vertex, so the element count comes from `wgt`: 10 vertices
      // make 40 joint numbers and count 10.
      p.attributes["JOINTS_0"] = M.accessor(jv, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, wgt.size());
      p.attributes["WEIGHTS_0"] = M.floats(wgt, TINYGLTF_TYPE_VEC4);
    }
    const int iv = M.view(idx.data(), idx.size() * sizeof(uint32_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    p.indices = M.accessor(iv, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, idx.size());
    gm.primitives.push_back(p);
  }
  M.gltf.meshes.push_back(gm);
  const int meshIndex = static_cast<int>(M.gltf.meshes.size() - 1);
  // Gives the new mesh its entry, -1 until addSkinnedMesh fills in a skin.
  M.meshSkins.resize(static_cast<size_t>(meshIndex) + 1, -1);
  return meshIndex;
}

int AssetBundleWriter::addStaticMesh(int node, const Mesh& mesh, const std::vector<int>& materials) {
  const int meshIndex = meshData(mesh, materials);
  model_->gltf.nodes.at(static_cast<size_t>(node)).mesh = meshIndex;
  return meshIndex;
}

// Stores the mesh, builds a new skin for it and ties both to the node. Two meshes on the same
// joints still get a skin each.
int AssetBundleWriter::addSkinnedMesh(int node, const Mesh& mesh, const std::vector<int>& materials,
                                      const std::vector<int>& joints, int skeletonRoot) {
  auto& M = *model_;
  const int meshIndex = meshData(mesh, materials);
  tinygltf::Skin skin;
  skin.joints = joints;
  skin.skeleton = skeletonRoot;
  std::vector<glm::mat4> inverse = mesh.bindposes;
  // The skin needs exactly one matrix per joint: 3 bind poses for 5 joints gain two identities,
  // and surplus poses are dropped.
  inverse.resize(joints.size(), glm::mat4(1.0f));
  // glm keeps matrices column by column, as glTF does, so they are copied without transposing.
  const int bv = M.view(inverse.data(), inverse.size() * sizeof(glm::mat4));
  skin.inverseBindMatrices = M.accessor(bv, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, inverse.size());
  M.gltf.skins.push_back(skin);
  const int skinIndex = static_cast<int>(M.gltf.skins.size() - 1);
  auto& gn = M.gltf.nodes.at(static_cast<size_t>(node));
  gn.mesh = meshIndex;
  gn.skin = skinIndex;
  // Remembered so that addMeshAsset can name the skin beside the mesh.
  M.meshSkins[static_cast<size_t>(meshIndex)] = skinIndex;
  return meshIndex;
}

int AssetBundleWriter::skinOfMesh(int meshIndex) const { return model_->meshSkins.at(static_cast<size_t>(meshIndex)); }

// Turns the node to 10 degrees at half time and back again: a clip of 2 seconds has keys at 0, 1
// and 2. The key list overload does the storing.
int AssetBundleWriter::addClip(const std::string& name, float length, const std::string& wrapMode, int node) {
  const glm::quat still(1, 0, 0, 0);
  return addClip(name, length, wrapMode,
                 {ClipKeys{node, {0.0f, length * 0.5f, length},
                           {still, glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0)), still}, {}}});
}

// Writes one rotation channel per entry of `keys`, plus a translation channel where positions are
// given. The animation joins the model only after the checks, so a refused clip takes no index.
int AssetBundleWriter::addClip(const std::string& name, float length, const std::string& wrapMode,
                               const std::vector<ClipKeys>& keys) {
  auto& M = *model_;
  tinygltf::Animation a;
  a.name = name;
  for (const ClipKeys& k : keys) {
    // Rotations are required for each key time, positions may be absent altogether; an empty time
    // list is refused, which the later max_element and back() depend on.
    if (k.times.empty() || k.rotations.size() != k.times.size() || (!k.positions.empty() && k.positions.size() != k.times.size()))
      throw std::invalid_argument("clip \"" + name + "\": keys and values do not match");
    const int tv = M.view(k.times.data(), k.times.size() * sizeof(float));
    const float last = *std::max_element(k.times.begin(), k.times.end());
    const int input = M.accessor(tv, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, k.times.size(), {0.0}, {last});
    // Adds a sampler and the channel that uses it. The sampler index counts within this animation,
    // and both channels of a node share the same key times.
    const auto channel = [&](int output, const char* path) {
      tinygltf::AnimationSampler s;
      s.input = input;
      s.output = output;
      s.interpolation = "LINEAR";
      a.samplers.push_back(s);
      tinygltf::AnimationChannel c;
      c.sampler = static_cast<int>(a.samplers.size() - 1);
      c.target_node = k.node;
      c.target_path = path;
      a.channels.push_back(c);
    };
    std::vector<glm::vec4> values;  // glTF order: x, y, z, w
    for (const auto& q : k.rotations) values.emplace_back(q.x, q.y, q.z, q.w);
    channel(M.floats(values, TINYGLTF_TYPE_VEC4), "rotation");
    if (!k.positions.empty()) channel(M.floats(k.positions, TINYGLTF_TYPE_VEC3), "translation");
  }
  // A glTF clip lasts to its last key: the clip's length is where its keys end.
  float end = 0;
  // back() is taken as a node's last key, so times have to be in ascending order.
  for (const ClipKeys& k : keys) end = std::max(end, k.times.back());
  // Only the longest node has to reach the length: nodes ending at 1.5 and 2 fit a clip of 2
  // seconds. The tolerance absorbs float rounding.
  if (std::abs(end - length) > 1e-4f) throw std::invalid_argument("clip \"" + name + "\": its keys do not end at its length");
  M.gltf.animations.push_back(a);
  M.animations.push_back(json{{"wrapMode", wrapMode}});
  return static_cast<int>(M.gltf.animations.size() - 1);
}

void AssetBundleWriter::addObject(const std::string& name, int node) {
  model_->assetEntry({{"name", name}, {"type", "GameObject"}, {"node", node}});
}
void AssetBundleWriter::addMaterialAsset(const std::string& name, int material) {
  model_->assetEntry({{"name", name}, {"type", "Material"}, {"material", material}});
}
void AssetBundleWriter::addMeshAsset(const std::string& name, int mesh) {
  json entry{{"name", name}, {"type", "Mesh"}, {"mesh", mesh}};
  // Looking up the skin also checks the mesh index, as skinOfMesh throws for an unknown one.
  // Static meshes get no "skin" key.
  if (const int skin = skinOfMesh(mesh); skin >= 0) entry["skin"] = skin;
  model_->assetEntry(std::move(entry));
}
void AssetBundleWriter::addPictureAsset(const std::string& name, int image) {
  model_->assetEntry({{"name", name}, {"type", "Texture2D"}, {"image", image}});
}
void AssetBundleWriter::addClipAsset(const std::string& name, int clip) {
  model_->assetEntry({{"name", name}, {"type", "AnimationClip"}, {"animation", clip}});
}
void AssetBundleWriter::addText(const std::string& name, const std::string& text) {
  model_->assetEntry({{"name", name}, {"type", "TextAsset"}, {"text", text}});
}
void AssetBundleWriter::addRecord(const std::string& name, const std::string& className, json data) {
  model_->assetEntry({{"name", name}, {"type", "Record"}, {"class", className}, {"data", std::move(data)}});
}
// Refers to the asset by name, not index, so it may be called before that asset is added; a second
// call replaces the first.
void AssetBundleWriter::setMainAsset(const std::string& name) { model_->header["mainAsset"] = name; }

// Lays out the file as the four letters, the number 1, the header's length, the header text and
// then the glTF part up to the end.
std::vector<uint8_t> AssetBundleWriter::bytes() const {
  const Model& M = *model_;
  json header = M.header;
  header["nodes"] = M.nodes;
  header["materials"] = M.materials;
  header["animations"] = M.animations;
  // dump() throws when a string is not valid UTF-8; write() reports that as failure text.
  const std::string headerText = header.dump();

  std::string glb;
  // A bundle of only texts and records has no glTF part and ends with its header.
  if (!M.gltf.nodes.empty() || !M.gltf.materials.empty() || !M.gltf.images.empty()) {
    // A copy, since the buffer and scene added below belong to the output and would pile up if
    // bytes() ran twice.
    tinygltf::Model gltf = M.gltf;
    tinygltf::Buffer buffer;
    buffer.data = M.data;
    gltf.buffers = {buffer};
    // One scene of every root node, so a viewer shows the whole bundle.
    std::vector<bool> child(gltf.nodes.size(), false);
    for (const auto& n : gltf.nodes)
      for (int c : n.children) child[static_cast<size_t>(c)] = true;
    tinygltf::Scene scene;
    // Nodes that are nobody's child are roots: with node 1 under node 0 and node 2 alone, the
    // scene lists 0 and 2.
    for (size_t i = 0; i < gltf.nodes.size(); ++i)
      if (!child[i]) scene.nodes.push_back(static_cast<int>(i));
    gltf.scenes = {scene};
    gltf.defaultScene = 0;
    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    // The two flags ask for no pretty printing and for the binary GLB form, which holds the buffer
    // too.
    if (!writer.WriteGltfSceneToStream(&gltf, out, false, true)) throw std::runtime_error("the glTF part cannot be written");
    glb = out.str();
  }

  std::vector<uint8_t> file;
  // Lowest byte first whatever the machine's own order: 300 becomes 2C 01 00 00.
  auto u32 = [&file](uint32_t v) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  file.insert(file.end(), {'L', 'V', 'A', 'B'});
  u32(1);
  // In bytes, so a reader finds the glTF part at 12 plus this length.
  u32(static_cast<uint32_t>(headerText.size()));
  file.insert(file.end(), headerText.begin(), headerText.end());
  file.insert(file.end(), glb.begin(), glb.end());
  return file;
}

std::optional<std::string> AssetBundleWriter::write(const std::string& path) const {
  std::vector<uint8_t> b;
  try {
    // Built before the file is opened, because opening empties it: a bundle that cannot be built
    // leaves an existing file intact.
    b = bytes();
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  // Binary mode, or some platforms would alter newline bytes inside the data.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot write " + path;
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  if (!out) return "cannot write " + path;
  return std::nullopt;
}

}  // namespace lumivale::engine
