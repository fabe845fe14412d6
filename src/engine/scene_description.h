#pragma once
// What a scene file holds (assets/scenes/<name>.json):
//
//   {
//     "name": "shinei",
//     "ground": { "vertices": [[x,y,z], ...], "triangles": [[a,b,c], ...] },   walkable surface
//     "spawn_points": [ { "name": "SpawnPoint", "position": [x,y,z], "rotation": [ex,ey,ez] } ],
//     "objects": [ {                                                          fixed objects
//        "name": "Door", "tag": "Enter", "layer": 0, "active": true,
//        "position": [x,y,z], "rotation": [ex,ey,ez] (Euler degrees), "scale": [x,y,z],
//        "components": [ { "type": "GameRoot", ...parameters } ],
//        "model": "Models/shinei/sofa",      a copy of that packaged model (Resources) as a child
//                                             at the object's origin: what the object looks like
//        "children": [ ...objects ] } ]
//   }
//
// Everything but "name" is optional. The ground is kept with the loaded scene: the navigation mesh
// is built from it.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace lumivale::engine {

struct SpawnPointDescription {
  std::string name;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};
};

struct ComponentDescription {
  std::string type;
  nlohmann::json params;
};

struct ObjectDescription {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};
  glm::vec3 scale{1.0f};
  std::vector<ComponentDescription> components;
  std::string model;  // resource path of the model shown, or empty
  std::vector<ObjectDescription> children;
};

struct GroundDescription {
  std::vector<glm::vec3> vertices;
  std::vector<glm::ivec3> triangles;
};

struct SceneDescription {
  std::string name;
  GroundDescription ground;
  std::vector<SpawnPointDescription> spawnPoints;
  std::vector<ObjectDescription> objects;

  size_t objectCount() const;
  // Parses the text of a scene file; on failure answers nothing and sets `error`.
  static std::optional<SceneDescription> Parse(const std::string& text, std::string& error);
  // Reads {"vertices": ..., "triangles": ...} as the ground is written; false with `error` set.
  static bool ParseGround(const nlohmann::json& j, GroundDescription& ground, std::string& error);
  static std::optional<SceneDescription> LoadFile(const std::string& path, std::string& error);
};

}  // namespace lumivale::engine
