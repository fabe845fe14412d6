#include "engine/builtin_components.h"

#include "engine/camera.h"
#include "engine/component_registry.h"

namespace lumivale::engine {

float ParamFloat(const nlohmann::json& params, const char* name, float fallback) {
  if (!params.is_object()) return fallback;
  auto it = params.find(name);
  return it != params.end() && it->is_number() ? it->get<float>() : fallback;
}

bool ParamBool(const nlohmann::json& params, const char* name, bool fallback) {
  if (!params.is_object()) return fallback;
  auto it = params.find(name);
  return it != params.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

glm::vec3 ParamVec3(const nlohmann::json& params, const char* name, glm::vec3 fallback) {
  if (!params.is_object()) return fallback;
  auto it = params.find(name);
  if (it == params.end() || !it->is_array() || it->size() != 3) return fallback;
  for (const auto& v : *it)
    if (!v.is_number()) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

void RegisterBuiltinComponents() {
  ComponentRegistry::Register("Camera", [](GameObject& go, const nlohmann::json& p) -> Component* {
    auto* c = go.AddComponent<Camera>();
    c->fieldOfView = ParamFloat(p, "fieldOfView", c->fieldOfView);
    c->orthographic = ParamBool(p, "orthographic", c->orthographic);
    c->orthographicSize = ParamFloat(p, "orthographicSize", c->orthographicSize);
    c->nearClipPlane = ParamFloat(p, "nearClipPlane", c->nearClipPlane);
    c->farClipPlane = ParamFloat(p, "farClipPlane", c->farClipPlane);
    c->setEnabled(ParamBool(p, "enabled", true));
    return c;
  });
}

}  // namespace lumivale::engine
