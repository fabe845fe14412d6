#pragma once
// Dress effects and small decorations built into the avatar assets:
//   EffectShowManager         effect objects switched on exactly while their names are listed in
//                             the record's dress effects (single figure, a couple's boy and girl);
//   ChiBangEffectShowManager  effect objects shown while the worn materials carry "bc1" / "gc1";
//   ShowSelectedBump          an outline on the figure under the pointer, toggled by presses;
//   LightShowManager (B, G)   a light effect that a figure of no user does not show.
// The effect lists name objects below the component's object by path; they are found at start.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "engine/material.h"
#include "engine/physics.h"
#include "engine/skinned_mesh_renderer.h"

namespace lumivale {

class PlayerProperty;

class EffectShowManager : public engine::Behaviour {
 public:
  using ObjList = std::vector<engine::Ref<engine::GameObject>>;
  // Paths of the effect objects below this object, as the asset lists them.
  std::vector<std::string> effObjPaths, boyEffObjPaths, girlEffObjPaths;
  ObjList effObjs, boyEffObjs, girlEffObjs;
  std::map<std::string, engine::Ref<engine::GameObject>> effDice, boyEffDice, girlEffDice;
  ObjList unShoweffObjs, unShowboyEffObjs, unShowgirlEffObjs;

  static void RegisterComponents();

 protected:
  void Start() override;
  void Update() override;

 private:
  static void switchKind(const ObjList& all, const std::map<std::string, engine::Ref<engine::GameObject>>& index,
                         const std::string& effects, ObjList& unShow);
};

class ChiBangEffectShowManager : public engine::Behaviour {
 public:
  std::vector<std::string> effObjPaths, boyEffObjPaths, girlEffObjPaths;
  EffectShowManager::ObjList effObjs, boyEffObjs, girlEffObjs;
  bool isBHave = false;
  bool isGHave = false;

 protected:
  void Start() override;
  void Update() override;
};

class ShowSelectedBump : public engine::Behaviour, public engine::ColliderPointerHandler {
 public:
  static constexpr const char* kOutline = "Custom/Outline";
  std::shared_ptr<const engine::Shader> selectedShader;
  glm::vec4 outterColor{1, 1, 0, 1};
  glm::vec4 myColor{1.0f};
  std::shared_ptr<const engine::Shader> myShader;
  engine::Ref<engine::SkinnedMeshRenderer> sRenderer;
  bool Selected = false;

  void OnMouseEnter() override;
  void OnMouseExit() override;
  void OnMouseDown() override;

 protected:
  void Start() override;

 private:
  engine::Material* material() const;
  void outline();
  void restore();
};

// Removes its object at start when the figure's record (two, else three levels up) has no user.
class LightShowManager : public engine::Behaviour {
 protected:
  void Start() override;
};
class BLightShowManager : public LightShowManager {};
class GLightShowManager : public LightShowManager {};

}  // namespace lumivale
