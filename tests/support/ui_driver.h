#pragma once
// Driving the interface from tests as a user would: find a widget by its path, click it, tap it
// through the event system, type into it, read it, and dump the tree of an open panel.
//
// Paths are names from a scene root joined by "/" ("Canvas/TipsPanel(Clone)/BtnOk"); objects are
// found whether active or not, so that a test can also check what is hidden. Helpers that do not
// find their widget add a test failure naming the path.

#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "ui/canvas.h"
#include "ui/event_system.h"
#include "ui/prefabs.h"

namespace lumivale::uitest {

engine::GameObject* FindPath(std::string_view path);
engine::GameObject* FindPath(engine::GameObject& from, std::string_view relativePath);

// The widget of type T on the object at `path`.
template <class T>
T* Widget(std::string_view path);

// As a tap would: only an active object whose clickable widget is operable; answers whether the
// click was delivered.
bool Click(std::string_view path);
bool Click(engine::GameObject* object);
// A real tap through the current event system at the centre of the object's rectangle; answers
// whether the object was the one the tap reached.
bool Tap(std::string_view path);
bool Tap(engine::GameObject* object);
// Focuses an input field, replaces (or extends) its text character by character and ends the edit;
// answers whether the field took the input.
bool Type(std::string_view path, std::string_view text, bool replace = true);
// The text of a Text, a UILabel or an InputField on the object.
std::string Read(std::string_view path);
std::string Read(engine::GameObject* object);
// One line per object, indented by depth: name, "(inactive)" when not active itself, and its
// components with the values a reader cares about.
std::string DumpTree(const engine::GameObject& root);
// Screen centre of an object's rectangle.
glm::vec2 ScreenCenter(const engine::GameObject& object);

// A canvas and an event system in the active scene.
struct UiScene {
  ui::Canvas* canvas = nullptr;
  ui::EventSystem* events = nullptr;
  static UiScene Make(glm::vec2 size = {ui::Canvas::kReferenceWidth, ui::Canvas::kDefaultHeight});
};

// Registers a prefab for the life of a test.
class ScopedPrefab {
 public:
  ScopedPrefab(std::string name, ui::Prefabs::Factory factory);
  ~ScopedPrefab();
  ScopedPrefab(const ScopedPrefab&) = delete;
  ScopedPrefab& operator=(const ScopedPrefab&) = delete;

 private:
  std::string name_;
};

template <class T>
T* Widget(std::string_view path) {
  engine::GameObject* go = FindPath(path);
  if (!go) {
    ADD_FAILURE() << "no object at \"" << path << "\"";
    return nullptr;
  }
  T* w = go->GetComponent<T>();
  if (!w) ADD_FAILURE() << "\"" << path << "\" has no such widget";
  return w;
}

}  // namespace lumivale::uitest
