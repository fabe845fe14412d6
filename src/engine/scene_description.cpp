/*
 * Turns JSON text into a `SceneDescription`. The helpers throw on the first bad value, and `Parse`
 * and `ParseGround` catch that and answer with its message instead, so no half-read scene or
 * ground reaches the caller. `LoadFile` reads the file, hands the text to `Parse` and puts the
 * path in front of any message.
 */
#include "engine/scene_description.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lumivale::engine {
namespace {

using nlohmann::json;

// Scene files are packaged data, but a broken one must fail with a message, not take the client down.
constexpr size_t kMaxDepth = 64;
// Counted over the whole file, nested objects included, not per parent.
constexpr size_t kMaxObjects = 100000;

// Exactly three numbers are accepted; `what` names the value in the message.
glm::vec3 vec3(const json& j, const char* what) {
  if (!j.is_array() || j.size() != 3) throw std::runtime_error(std::string(what) + " must be [x, y, z]");
  glm::vec3 v;
  for (int i = 0; i < 3; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) throw std::runtime_error(std::string(what) + " must hold numbers");
    v[i] = j[static_cast<size_t>(i)].get<float>();
  }
  return v;
}

// Only a missing key gives the fallback. A key whose value has an unfit type, such as a text for
// "layer", makes `get` throw, which fails the whole parse.
template <class T>
T member(const json& j, const char* key, T fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  return it->get<T>();
}

// Reads one object and, through recursion, its children. Top-level objects have depth 0, so depth
// 64 still passes and 65 throws. `count` is one counter shared by reference across all calls.
ObjectDescription object(const json& j, size_t depth, size_t& count) {
  if (depth > kMaxDepth) throw std::runtime_error("objects nested too deep");
  if (++count > kMaxObjects) throw std::runtime_error("too many objects");
  if (!j.is_object()) throw std::runtime_error("an object must be a JSON object");
  ObjectDescription o;
  o.name = member<std::string>(j, "name", "GameObject");
  o.tag = member<std::string>(j, "tag", "Untagged");
  o.layer = member<int>(j, "layer", 0);
  o.active = member<bool>(j, "active", true);
  // An absent key keeps the defaults of `ObjectDescription`: zero for position and rotation, one
  // for scale.
  if (j.contains("position")) o.position = vec3(j["position"], "position");
  if (j.contains("rotation")) o.rotation = vec3(j["rotation"], "rotation");
  if (j.contains("scale")) o.scale = vec3(j["scale"], "scale");
  if (auto it = j.find("components"); it != j.end()) {
    if (!it->is_array()) throw std::runtime_error("\"components\" must be an array");
    for (const auto& c : *it) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        throw std::runtime_error("a component needs a \"type\" text");
      // The whole JSON object becomes the parameters, "type" included.
      o.components.push_back({c["type"].get<std::string>(), c});
    }
  }
  if (auto it = j.find("model"); it != j.end()) {
    if (!it->is_string()) throw std::runtime_error("\"model\" must be a resource path");
    o.model = it->get<std::string>();
  }
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) throw std::runtime_error("\"children\" must be an array");
    for (const auto& c : *it) o.children.push_back(object(c, depth + 1, count));
  }
  return o;
}

// Appends to `ground`, so it expects an empty one. Vertices must be read before triangles, because
// the index check below compares against the number of vertices already read.
void readGround(const json& g, GroundDescription& ground) {
  if (!g.is_object()) throw std::runtime_error("the ground must be a JSON object");
  for (const auto& v : g.value("vertices", json::array())) ground.vertices.push_back(vec3(v, "ground vertex"));
  for (const auto& t : g.value("triangles", json::array())) {
    if (!t.is_array() || t.size() != 3) throw std::runtime_error("a ground triangle must be [a, b, c]");
    glm::ivec3 tri(t[0].get<int>(), t[1].get<int>(), t[2].get<int>());
    // With 4 vertices the indices 0 to 3 pass, while -1 or 4 throws.
    for (int i = 0; i < 3; ++i)
      if (tri[i] < 0 || static_cast<size_t>(tri[i]) >= ground.vertices.size())
        throw std::runtime_error("a ground triangle names a missing vertex");
    ground.triangles.push_back(tri);
  }
}

// Counts each object and its descendants: one object with two childless children gives 3.
size_t countObjects(const std::vector<ObjectDescription>& objects) {
  size_t n = 0;
  for (const auto& o : objects) n += 1 + countObjects(o.children);
  return n;
}

}  // namespace

size_t SceneDescription::objectCount() const { return countObjects(objects); }

std::optional<SceneDescription> SceneDescription::Parse(const std::string& text, std::string& error) {
  // With exceptions switched off, malformed text gives a discarded value, which the next check
  // turns into an error.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  // The JSON library's own exceptions derive from `std::exception` too, so a type mismatch ends in
  // the same catch as the messages thrown here.
  try {
    SceneDescription s;
    if (!j.contains("name") || !j["name"].is_string()) throw std::runtime_error("\"name\" text is missing");
    s.name = j["name"].get<std::string>();
    if (auto g = j.find("ground"); g != j.end()) readGround(*g, s.ground);
    for (const auto& p : j.value("spawn_points", json::array())) {
      SpawnPointDescription sp;
      sp.name = member<std::string>(p, "name", "SpawnPoint");
      if (p.contains("position")) sp.position = vec3(p["position"], "spawn position");
      if (p.contains("rotation")) sp.rotation = vec3(p["rotation"], "spawn rotation");
      s.spawnPoints.push_back(sp);
    }
    size_t count = 0;
    for (const auto& o : j.value("objects", json::array())) s.objects.push_back(object(o, 0, count));
    return s;
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

bool SceneDescription::ParseGround(const nlohmann::json& j, GroundDescription& ground, std::string& error) {
  try {
    // Filled apart and moved over only on success, so a failure leaves the caller's `ground` as it
    // was.
    GroundDescription g;
    readGround(j, g);
    ground = std::move(g);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

std::optional<SceneDescription> SceneDescription::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto s = Parse(text.str(), error);
  // Gives, for example, the path followed by ": not a JSON object", which is also the result for
  // an empty file.
  if (!s) error = path + ": " + error;
  return s;
}

}  // namespace lumivale::engine
