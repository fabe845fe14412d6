/*
 * Holds the process-wide table of shaders by name and the property tables of single materials. The
 * shader table is shared, so its three accessors take its mutex; a material has no lock of its
 * own. Shaders are handed out as shared pointers to const objects, so materials can hold the same
 * one.
 */
#include "engine/material.h"

#include <algorithm>

namespace lumivale::engine {
namespace {

// The shaders of this build. Bundles name the shader of each material; a name the build lacks is
// answered as missing rather than replaced by another, so a caller sees what it asked for.
struct ShaderTable {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const Shader>, std::less<>> byName;
  ShaderTable() {
    for (const char* n : {"Standard", "Unlit/Texture", "Lumivale/SkinnedAvatar", "Lumivale/SkinnedAvatarTransparent",
                          "Custom/Outline", "Sprites/Default"})
      byName.emplace(n, std::make_shared<const Shader>(n));
  }
};
ShaderTable& shaders() {
  static ShaderTable t;
  return t;
}

}  // namespace

std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
  auto& t = shaders();
  std::lock_guard lock(t.mutex);
  auto it = t.byName.find(name);
  return it == t.byName.end() ? nullptr : it->second;
}

std::shared_ptr<const Shader> Shader::Register(std::string name) {
  auto& t = shaders();
  std::lock_guard lock(t.mutex);
  // The lookup inserts an empty pointer for a new name, which the next line fills; registering a
  // known name answers the shader already there.
  auto& slot = t.byName[name];
  if (!slot) slot = std::make_shared<const Shader>(std::move(name));
  return slot;
}

std::vector<std::string> Shader::Names() {
  auto& t = shaders();
  std::lock_guard lock(t.mutex);
  std::vector<std::string> out;
  for (const auto& [n, s] : t.byName) out.push_back(n);
  return out;
}

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture2D> texture) {
  if (!texture) {
    // No null is ever stored, so HasTexture can go by the key alone.
    textures_.erase(property);
    return;
  }
  textures_[property] = std::move(texture);
}

std::shared_ptr<Texture2D> Material::GetTexture(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second;
}

std::optional<glm::vec4> Material::GetColor(std::string_view property) const {
  auto it = colors_.find(property);
  if (it == colors_.end()) return std::nullopt;
  return it->second;
}

std::shared_ptr<Material> Material::Instantiate() const {
  auto copy = std::make_shared<Material>(*this);
  // The suffix is added at each copy: "Wall" becomes "Wall (Instance)", and a copy of that "Wall
  // (Instance) (Instance)".
  copy->name = name + " (Instance)";
  return copy;
}

size_t Material::memoryBytes() const {
  size_t bytes = sizeof(Material) + name.size();
  // sizeof(t) is the size of the shared pointer, not of the picture behind it.
  for (const auto& [k, t] : textures_) bytes += k.size() + sizeof(t);
  for (const auto& [k, c] : colors_) bytes += k.size() + sizeof(c);
  return bytes;
}

}  // namespace lumivale::engine
