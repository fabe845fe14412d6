#pragma once
// Component types that scene files may name. Game code registers its scene components (the root,
// the global state, loading screens) before the first scene loads; a scene file then lists them by
// name with their parameters, as the packaged scenes of the original did.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/game_object.h"

namespace lumivale::engine {

class ComponentRegistry {
 public:
  using Factory = std::function<Component*(GameObject& object, const nlohmann::json& params)>;

  static void Register(std::string typeName, Factory factory);
  template <class T>
  static void Register(std::string typeName) {
    Register(std::move(typeName), [](GameObject& go, const nlohmann::json&) -> Component* {
      return go.template AddComponent<T>();
    });
  }
  // Adds the named component to `object`; nullptr (and an error line) for an unknown name.
  static Component* Create(std::string_view typeName, GameObject& object, const nlohmann::json& params);
  static bool Has(std::string_view typeName);
};

}  // namespace lumivale::engine
