#pragma once
// The engine's own components that scene files may name ("Camera", the colliders, the navigation
// agents). The registry registers them before it answers its first lookup.

#include <nlohmann/json.hpp>

#include <glm/glm.hpp>

namespace lumivale::engine {

void RegisterBuiltinComponents();

// Parameter readers shared by the factories: a missing or mistyped member keeps the default.
float ParamFloat(const nlohmann::json& params, const char* name, float fallback);
bool ParamBool(const nlohmann::json& params, const char* name, bool fallback);
glm::vec3 ParamVec3(const nlohmann::json& params, const char* name, glm::vec3 fallback);
glm::vec2 ParamVec2(const nlohmann::json& params, const char* name, glm::vec2 fallback);

}  // namespace lumivale::engine
