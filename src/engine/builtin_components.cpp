/*
 * Turns the JSON parameters of cameras, colliders and navigation parts into components.
 * RegisterBuiltinComponents hands ComponentRegistry one factory per type name, so it has to run
 * before those names are looked up. A factory adds the component to the object, overwrites its
 * fields and returns it. The Param helpers answer the fallback for a missing or mistyped value,
 * and the factories mostly pass the field's present value as that fallback, which leaves the
 * defaults to the component classes.
 */
#include "engine/builtin_components.h"

#include "engine/camera.h"
#include "engine/rasteriser.h"
#include "engine/render_target.h"
#include "engine/collider.h"
#include "engine/collider_2d.h"
#include "engine/debug_log.h"
#include "engine/nav_mesh_agent.h"
#include "engine/scene_description.h"
#include "engine/component_registry.h"

namespace lumivale::engine {

// Whole numbers count too, so 60 reads as 60.0, but the text "60" gives the fallback, as do
// parameters that are not an object.
float ParamFloat(const nlohmann::json& params, const char* name, float fallback) {
  if (!params.is_object()) return fallback;
  auto it = params.find(name);
  return it != params.end() && it->is_number() ? it->get<float>() : fallback;
}

// Accepts only true and false; a 1 or "true" gives the fallback.
bool ParamBool(const nlohmann::json& params, const char* name, bool fallback) {
  if (!params.is_object()) return fallback;
  auto it = params.find(name);
  return it != params.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Takes all three numbers or none: [1, 2] and [1, 2, "x"] both give the whole fallback, never a
// mixture.
glm::vec3 ParamVec3(const nlohmann::json& params, const char* name, glm::vec3 fallback) {
  if (!params.is_object()) return fallback;
  auto it = params.find(name);
  if (it == params.end() || !it->is_array() || it->size() != 3) return fallback;
  for (const auto& v : *it)
    if (!v.is_number()) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

glm::vec2 ParamVec2(const nlohmann::json& params, const char* name, glm::vec2 fallback) {
  if (!params.is_object()) return fallback;
  auto it = params.find(name);
  // The size is tested first, so the two elements exist when their types are looked at.
  if (it == params.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// The lambdas capture nothing and get the object and its parameters when a component is made, so
// registering creates none yet.
void RegisterBuiltinComponents() {
  ComponentRegistry::Register("Camera", [](GameObject& go, const nlohmann::json& p) -> Component* {
    auto* c = go.AddComponent<Camera>();
    c->fieldOfView = ParamFloat(p, "fieldOfView", c->fieldOfView);
    c->orthographic = ParamBool(p, "orthographic", c->orthographic);
    c->orthographicSize = ParamFloat(p, "orthographicSize", c->orthographicSize);
    c->nearClipPlane = ParamFloat(p, "nearClipPlane", c->nearClipPlane);
    c->farClipPlane = ParamFloat(p, "farClipPlane", c->farClipPlane);
    c->depth = ParamFloat(p, "depth", c->depth);
    // Without the key the camera keeps its own default; an unknown word does too, but with a
    // warning that quotes at most 40 characters of it.
    if (auto f = p.find("clearFlags"); f != p.end() && f->is_string()) {
      const std::string flags = f->get<std::string>();
      // "Skybox" is accepted but treated like a solid color.
      if (flags == "SolidColor" || flags == "Skybox")
        c->clearFlags = Camera::ClearFlags::SolidColor;
      else if (flags == "Depth")
        c->clearFlags = Camera::ClearFlags::Depth;
      else if (flags == "Nothing")
        c->clearFlags = Camera::ClearFlags::Nothing;
      else
        Debug::LogWarning("Camera \"" + go.name() + "\": unknown clear flags \"" + flags.substr(0, 40) + "\"");
    }
    // A picture camera: "target" [width, height] and the layers it shows by name.
    if (auto t = p.find("target"); t != p.end() && t->is_array() && t->size() == 2 && (*t)[0].is_number_integer() &&
                                   (*t)[1].is_number_integer())
      c->targetTexture = RenderTexture::Create((*t)[0].get<int>(), (*t)[1].get<int>(), 24);
    // A given list replaces the default mask instead of adding to it: it starts from no layers and
    // each name sets its own bits, so an empty list leaves the mask at 0. Entries that are not
    // strings are skipped.
    if (auto m = p.find("cullingMask"); m != p.end() && m->is_array()) {
      c->cullingMask = 0;
      for (const auto& name : *m)
        if (name.is_string()) c->cullingMask |= LayerMask::GetMask(name.get<std::string>());
    }
    // Comes after the other fields, so the camera is fully set up when its enabled state is
    // applied.
    c->setEnabled(ParamBool(p, "enabled", true));
    return c;
  });
  ComponentRegistry::Register("BoxCollider", [](GameObject& go, const nlohmann::json& p) -> Component* {
    auto* c = go.AddComponent<BoxCollider>();
    c->center = ParamVec3(p, "center", c->center);
    c->size = ParamVec3(p, "size", c->size);
    return c;
  });
  // The flat collider calls its shift "offset", not "center", and takes pairs: a list of three
  // numbers leaves the default.
  ComponentRegistry::Register("BoxCollider2D", [](GameObject& go, const nlohmann::json& p) -> Component* {
    auto* c = go.AddComponent<BoxCollider2D>();
    c->offset = ParamVec2(p, "offset", c->offset);
    c->size = ParamVec2(p, "size", c->size);
    return c;
  });
  ComponentRegistry::Register("SphereCollider", [](GameObject& go, const nlohmann::json& p) -> Component* {
    auto* c = go.AddComponent<SphereCollider>();
    c->center = ParamVec3(p, "center", c->center);
    c->radius = ParamFloat(p, "radius", c->radius);
    return c;
  });
  ComponentRegistry::Register("CapsuleCollider", [](GameObject& go, const nlohmann::json& p) -> Component* {
    auto* c = go.AddComponent<CapsuleCollider>();
    c->center = ParamVec3(p, "center", c->center);
    c->radius = ParamFloat(p, "radius", c->radius);
    c->height = ParamFloat(p, "height", c->height);
    // Read as a float and cut to a whole number, so 2 stays 2 and 1.9 becomes 1. The range is not
    // checked here.
    c->direction = static_cast<int>(ParamFloat(p, "direction", static_cast<float>(c->direction)));
    return c;
  });
  ComponentRegistry::Register("NavMeshAgent", [](GameObject& go, const nlohmann::json& p) -> Component* {
    auto* a = go.AddComponent<NavMeshAgent>();
    a->speed = ParamFloat(p, "speed", a->speed);
    a->acceleration = ParamFloat(p, "acceleration", a->acceleration);
    a->angularSpeed = ParamFloat(p, "angularSpeed", a->angularSpeed);
    a->radius = ParamFloat(p, "radius", a->radius);
    a->height = ParamFloat(p, "height", a->height);
    a->stoppingDistance = ParamFloat(p, "stoppingDistance", a->stoppingDistance);
    // Goes through a setter and falls back to 50 given here, not to the component's own value, so
    // a change of default has to be made in this line.
    a->setAvoidancePriority(static_cast<int>(ParamFloat(p, "avoidancePriority", 50)));
    a->setEnabled(ParamBool(p, "enabled", true));
    return a;
  });
  ComponentRegistry::Register("NavMeshObstacle", [](GameObject& go, const nlohmann::json& p) -> Component* {
    auto* o = go.AddComponent<NavMeshObstacle>();
    o->radius = ParamFloat(p, "radius", o->radius);
    o->height = ParamFloat(p, "height", o->height);
    o->center = ParamVec3(p, "center", o->center);
    o->setEnabled(ParamBool(p, "enabled", true));
    return o;
  });
  // {"ground": true} takes the scene's ground triangles; else "vertices" and "triangles" as in the
  // scene file's ground.
  ComponentRegistry::Register("MeshCollider", [](GameObject& go, const nlohmann::json& p) -> Component* {
    auto* c = go.AddComponent<MeshCollider>();
    // Checked first, so "ground": true wins over vertices given beside it.
    if (ParamBool(p, "ground", false)) {
      // The collider stays on the object even when there is no ground to take.
      if (!c->useSceneGround()) Debug::LogWarning("MeshCollider on \"" + go.name() + "\": the scene has no ground");
      return c;
    }
    // With only one of the two lists, or neither, the collider is left as it was created, without
    // a warning.
    if (p.is_object() && p.contains("vertices") && p.contains("triangles")) {
      std::string error;
      GroundDescription mesh;
      // Parsed into a separate mesh and moved over only on success, so a half-read one never
      // reaches the collider; on failure the parser's text goes to the log.
      if (SceneDescription::ParseGround(p, mesh, error)) {
        c->vertices = std::move(mesh.vertices);
        c->triangles = std::move(mesh.triangles);
      } else {
        Debug::LogWarning("MeshCollider on \"" + go.name() + "\": " + error);
      }
    }
    return c;
  });
}

}  // namespace lumivale::engine
