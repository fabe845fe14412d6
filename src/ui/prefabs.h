#pragma once
// Packaged panels. A panel, dialog or row is built in code by a factory registered under its
// resource name ("Prefabs/Panel_ChangeGold_Panel"); instantiating the name builds a fresh tree.
// Each subsystem registers its own panels at start-up.
//
// The root of an instance is named after the last part of the resource name followed by
// "(Clone)", as the engine names instances; the rest of the tree is named by the factory. The tree
// is built inactive and activated when the factory returns, so the components see their values
// in OnEnable and Start. A copy of an object tree (a row template kept in a panel) is made with
// the second `Instantiate`, the engine's copy with the interface layout kept.

#include <functional>
#include <string>
#include <string_view>

#include "engine/game_object.h"

namespace lumivale::ui {

class Prefabs {
 public:
  // Fills `root` (already named and parented) with the panel's components and children.
  using Factory = std::function<void(engine::GameObject& root)>;

  // Registers or replaces the factory of a name.
  static void Register(std::string name, Factory factory);
  static void Unregister(std::string_view name);
  static bool Has(std::string_view name);

  // The new instance under `parent` (a root of the active scene when none), or nothing, with an
  // error line, for an unknown name or a factory that fails.
  static engine::GameObject* Instantiate(std::string_view name, engine::GameObject* parent = nullptr);
  // A copy of `original` and everything below it, under `parent`, keeping its local placement and
  // its anchored layout (see engine::GameObject::Instantiate).
  static engine::GameObject* Instantiate(const engine::GameObject& original, engine::GameObject* parent = nullptr);
  // The named prefab as a template for `Instantiate(original)`: one instance per name, kept active
  // below a hidden holder that survives scene loads (nothing in it runs), like a packaged asset.
  static engine::GameObject* Template(std::string_view name);

  // The last part of a resource name: "Prefabs/Row" -> "Row".
  static std::string_view LeafName(std::string_view name);
};

}  // namespace lumivale::ui
