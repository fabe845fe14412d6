/*
 * Makes the interface's scene components from their JSON parameters. The one public function hands
 * each maker to the component registry under its type name, then has SpriteRenderer register and
 * install itself and installs the interface's drawing passes. A maker adds its component to the
 * given object and reads each parameter on its own, so a missing or malformed one leaves a default
 * and the component is still made.
 */
#include "ui/interface_scene_components.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/builtin_components.h"
#include "engine/component_registry.h"
#include "engine/debug_log.h"
#include "engine/screen.h"
#include "ui/canvas.h"
#include "ui/event_system.h"
#include "ui/interface_renderer.h"
#include "ui/sprite_renderer.h"

namespace lumivale::ui {
namespace {

// A missing member, one that isn't a string, and params that aren't an object all give the empty
// string, which renderMode takes as the overlay.
std::string text(const nlohmann::json& params, const char* name) {
  if (!params.is_object()) return {};
  auto it = params.find(name);
  return it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Canvas::RenderMode renderMode(const std::string& name, const engine::GameObject& go) {
  if (name.empty() || name == "ScreenSpaceOverlay") return Canvas::RenderMode::ScreenSpaceOverlay;
  if (name == "ScreenSpaceCamera") return Canvas::RenderMode::ScreenSpaceCamera;
  if (name == "WorldSpace") return Canvas::RenderMode::WorldSpace;
  // The name is cut to 40 characters so that a broken scene file can't flood the log.
  engine::Debug::LogWarning("Canvas \"" + go.name() + "\": unknown render mode \"" + name.substr(0, 40) +
                            "\"; drawn as an overlay");
  return Canvas::RenderMode::ScreenSpaceOverlay;
}

engine::Component* makeCanvas(engine::GameObject& go, const nlohmann::json& p) {
  auto* canvas = go.AddComponent<Canvas>();
  glm::vec2 size = engine::Screen::size();
  if (p.is_object())
    if (auto it = p.find("size"); it != p.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number() &&
                                  (*it)[1].is_number()) {
      // The pair is taken or refused whole: [0, 600] keeps the screen's width and height both.
      const glm::vec2 wanted((*it)[0].get<float>(), (*it)[1].get<float>());
      // A rectangle of no or absurd size takes no tap at all; keep the screen's.
      if (wanted.x > 0 && wanted.y > 0 && wanted.x < 1e6f && wanted.y < 1e6f) size = wanted;
    }
  canvas->worldCameraPath = text(p, "worldCamera");
  canvas->planeDistance = engine::ParamFloat(p, "planeDistance", canvas->planeDistance);
  // Read as a float and cut towards zero, so 2.9 becomes 2.
  canvas->sortingOrder = static_cast<int>(engine::ParamFloat(p, "sortingOrder", 0));
  canvas->setSize(size);
  canvas->setRenderMode(renderMode(text(p, "renderMode"), go));
  return canvas;
}

engine::Component* makeEventSystem(engine::GameObject& go, const nlohmann::json& p) {
  auto* events = go.AddComponent<EventSystem>();
  events->pixelDragThreshold = engine::ParamFloat(p, "pixelDragThreshold", events->pixelDragThreshold);
  return events;
}

}  // namespace

void RegisterInterfaceSceneComponents() {
  engine::ComponentRegistry::Register("Canvas", makeCanvas);
  engine::ComponentRegistry::Register("EventSystem", makeEventSystem);
  SpriteRenderer::RegisterComponent();
  SpriteRenderer::Install();
  InterfaceRenderer::Install();
}

}  // namespace lumivale::ui
