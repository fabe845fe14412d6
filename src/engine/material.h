#pragma once
// What a renderer draws a sub-mesh with: a shader found by name, named textures ("_MainTex", the
// main picture; "_DiffuseMapTransA", the picture the avatar shaders blend in) and named colours
// ("_Color", "_RimColor"). Materials are plain data; a copy (`Instantiate`) shares the textures
// and owns its property tables, so changing the copy never shows on the original.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/texture.h"

namespace lumivale::engine {

class Shader {
 public:
  const std::string& name() const { return name_; }

  // The shader of that name, or nullptr when the build has none (callers answer "missing").
  static std::shared_ptr<const Shader> Find(std::string_view name);
  // Adds a shader name to the build; the built-in ones are there from the start.
  static std::shared_ptr<const Shader> Register(std::string name);
  static std::vector<std::string> Names();

  explicit Shader(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
};

class Material {
 public:
  static constexpr const char* kMainTex = "_MainTex";
  static constexpr const char* kColor = "_Color";

  explicit Material(std::shared_ptr<const Shader> shader = nullptr) : shader_(std::move(shader)) {}

  std::string name;
  const std::shared_ptr<const Shader>& shader() const { return shader_; }
  void setShader(std::shared_ptr<const Shader> shader) { shader_ = std::move(shader); }

  std::shared_ptr<Texture2D> mainTexture() const { return GetTexture(kMainTex); }
  void setMainTexture(std::shared_ptr<Texture2D> texture) { SetTexture(kMainTex, std::move(texture)); }
  void SetTexture(const std::string& property, std::shared_ptr<Texture2D> texture);
  // nullptr when the property holds no texture.
  std::shared_ptr<Texture2D> GetTexture(std::string_view property) const;
  bool HasTexture(std::string_view property) const { return textures_.find(property) != textures_.end(); }
  const std::map<std::string, std::shared_ptr<Texture2D>, std::less<>>& textures() const { return textures_; }

  void SetColor(const std::string& property, glm::vec4 color) { colors_[property] = color; }
  std::optional<glm::vec4> GetColor(std::string_view property) const;
  const std::map<std::string, glm::vec4, std::less<>>& colors() const { return colors_; }

  // A copy that shares the textures and owns its properties (the engine names it "<name> (Instance)").
  std::shared_ptr<Material> Instantiate() const;
  // Bytes this material itself holds, textures not counted (they are shared).
  size_t memoryBytes() const;

 private:
  std::shared_ptr<const Shader> shader_;
  std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
  std::map<std::string, glm::vec4, std::less<>> colors_;
};

}  // namespace lumivale::engine
