/*
 * Lets tests work the interface by object path: find an object, click, tap or type into it, and
 * read its text back. The path versions look the object up and report a missing one as a test
 * failure, then hand over to the versions that take an object. Click calls the handler directly,
 * while Tap goes through the event system at a screen position and so notices what lies on top. A
 * refused action is mostly answered with false, leaving the test to decide whether that was
 * expected.
 */
#include "support/ui_driver.h"

#include <sstream>

#include "engine/engine.h"
#include "engine/transform.h"
#include "ui/button.h"
#include "ui/execute_events.h"
#include "ui/graphic_raycaster.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/raw_image.h"
#include "ui/rect_transform.h"
#include "ui/rect_transform_utility.h"
#include "ui/selectable.h"
#include "ui/text.h"
#include "ui/toggle.h"
#include "ui/ui_label.h"

namespace lumivale::uitest {
namespace {

// Splits off the first name: "Canvas/Panel/Ok" gives "Canvas" and leaves "Panel/Ok" in rest.
// Without a slash the whole path is the name and rest is empty.
std::string_view head(std::string_view path, std::string_view& rest) {
  const size_t slash = path.find('/');
  rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  return path.substr(0, slash);
}

// Looks at direct children only and takes the first match. Objects waiting to be destroyed are
// passed over, so a replacement of the same name is found in the same frame.
engine::GameObject* childNamed(engine::GameObject& parent, std::string_view name) {
  for (size_t i = 0; i < parent.childCount(); ++i) {
    engine::GameObject* c = parent.child(i);
    if (!c->pendingDestroy() && c->name() == name) return c;
  }
  return nullptr;
}

// Records a failure without stopping the test, so callers still have to cope with null.
engine::GameObject* required(std::string_view path) {
  engine::GameObject* go = FindPath(path);
  if (!go) ADD_FAILURE() << "no object at \"" << path << "\"";
  return go;
}

// The checks are independent of each other, so a component that matches several gets several notes
// on the same line.
void describe(std::ostringstream& out, const engine::Component* c) {
  out << ' ' << c->typeName();
  if (auto* t = dynamic_cast<const ui::Text*>(c)) out << " \"" << t->text() << '"';
  if (auto* l = dynamic_cast<const ui::UILabel*>(c)) out << " \"" << l->text() << '"';
  if (auto* f = dynamic_cast<const ui::InputField*>(c)) out << " \"" << f->text() << '"';
  if (auto* g = dynamic_cast<const ui::Toggle*>(c)) out << (g->isOn() ? " on" : " off");
  if (auto* s = dynamic_cast<const ui::Selectable*>(c); s && !s->interactable()) out << " (not interactable)";
  if (auto* b = dynamic_cast<const engine::Behaviour*>(c); b && !b->enabled()) out << " (disabled)";
}

void dump(std::ostringstream& out, const engine::GameObject& go, int depth) {
  out << std::string(size_t(depth) * 2, ' ') << go.name();
  if (!go.activeSelf()) out << " (inactive)";
  out << " :";
  for (size_t i = 0; i < go.componentCount(); ++i) {
    const engine::Component* c = go.componentAt(i);
    // Transforms are left out because every object has one and it would only lengthen the dump.
    if (c == &go.transform() || dynamic_cast<const ui::RectTransform*>(c)) continue;
    describe(out, c);
  }
  out << '\n';
  for (size_t i = 0; i < go.childCount(); ++i)
    if (!go.child(i)->pendingDestroy()) dump(out, *go.child(i), depth + 1);
}

}  // namespace

// Searches the active scene before the persistent one. When the rest of the path is missing under
// one root, the search goes on with the next root of that name.
engine::GameObject* FindPath(std::string_view path) {
  engine::Engine* e = engine::Engine::current();
  if (!e || path.empty()) return nullptr;
  std::string_view rest;
  const std::string_view first = head(path, rest);
  for (engine::Scene* s : {&e->activeScene(), &e->persistentScene()})
    for (size_t i = 0; i < s->rootSlots(); ++i) {
      engine::GameObject* r = s->rootAt(i);
      // A root slot can be empty, hence the null check before the name is read.
      if (!r || r->pendingDestroy() || r->name() != first) continue;
      if (rest.empty()) return r;
      if (engine::GameObject* found = FindPath(*r, rest)) return found;
    }
  return nullptr;
}

// An empty path answers the starting object itself. Each step commits to the first child of that
// name, so a second child with the same name is not tried if the path ends under the first.
engine::GameObject* FindPath(engine::GameObject& from, std::string_view relativePath) {
  engine::GameObject* at = &from;
  std::string_view rest = relativePath;
  while (at && !rest.empty()) {
    std::string_view next;
    at = childNamed(*at, head(rest, next));
    rest = next;
  }
  return at;
}

bool Click(std::string_view path) { return Click(required(path)); }

// Does not ask whether something covers the object; use Tap where that matters. Inactive, dying
// and non-interactable objects are refused, as are those without a click handler.
bool Click(engine::GameObject* object) {
  if (!object || !object->activeInHierarchy() || object->pendingDestroy()) return false;
  if (!ui::ExecuteEvents::CanHandle<ui::IPointerClickHandler>(*object)) return false;
  if (auto* s = object->GetComponent<ui::Selectable>(); s && !s->IsInteractable()) return false;
  ui::PointerEventData data;
  data.position = data.pressPosition = ScreenCenter(*object);
  data.pointerPress = object;
  data.clickCount = 1;
  return ui::ExecuteEvents::Execute<ui::IPointerClickHandler>(object, data, &ui::IPointerClickHandler::OnPointerClick);
}

bool Tap(std::string_view path) { return Tap(required(path)); }

// Answers whether the object itself was the one to take the tap. The tap is sent in either case,
// so a covering object may react even though the result is false.
bool Tap(engine::GameObject* object) {
  ui::EventSystem* events = ui::EventSystem::current();
  if (!object || !events) {
    if (!events) ADD_FAILURE() << "no event system";
    return false;
  }
  const glm::vec2 at = ScreenCenter(*object);
  engine::GameObject* top = ui::GraphicRaycaster::Top(at).object;
  // Worked out before the tap, because a click handler may close the panel or change what lies at
  // that point.
  engine::GameObject* reached = ui::ExecuteEvents::GetEventHandler<ui::IPointerClickHandler>(top);
  events->Tap(at);
  return reached == object;
}

// Goes through the field's activate, type and deactivate steps instead of only setting its text.
// With replace the old text is cleared first; otherwise typing starts from what is there. A field
// that is not interactable gives false without a failure.
bool Type(std::string_view path, std::string_view text, bool replace) {
  engine::GameObject* go = required(path);
  auto* field = go ? go->GetComponent<ui::InputField>() : nullptr;
  if (!field) {
    if (go) ADD_FAILURE() << "\"" << path << "\" has no input field";
    return false;
  }
  if (!field->IsInteractable()) return false;
  field->ActivateInputField();
  if (replace) field->setText("");
  field->Type(text);
  field->DeactivateInputField();
  return true;
}

std::string Read(std::string_view path) { return Read(required(path)); }

// An input field is asked first, then Text, then UILabel, and the first one present decides. An
// object with none of them is a test failure, not just an empty string.
std::string Read(engine::GameObject* object) {
  if (!object) return {};
  if (auto* f = object->GetComponent<ui::InputField>()) return f->text();
  if (auto* t = object->GetComponent<ui::Text>()) return t->text();
  if (auto* l = object->GetComponent<ui::UILabel>()) return l->text();
  ADD_FAILURE() << "\"" << object->name() << "\" shows no text";
  return {};
}

std::string DumpTree(const engine::GameObject& root) {
  std::ostringstream out;
  dump(out, root, 0);
  return out.str();
}

glm::vec2 ScreenCenter(const engine::GameObject& object) {
  const ui::Canvas* canvas = object.GetComponentInParent<ui::Canvas>();
  const engine::Camera* camera = canvas ? canvas->eventCamera() : nullptr;
  // Uses the middle of the rectangle, since the transform's position is the pivot, which may sit
  // on an edge or outside.
  if (auto* rt = object.GetComponent<ui::RectTransform>()) {
    const ui::Rect r = rt->rect();
    return ui::RectTransformUtility::WorldToScreenPoint(camera, rt->transform().TransformPoint({r.center(), 0}));
  }
  return ui::RectTransformUtility::WorldToScreenPoint(camera, object.transform().position());
}

// Reuses an event system that is already running, so calling this in a booted client does not add
// a second one.
UiScene UiScene::Make(glm::vec2 size) {
  UiScene s;
  s.canvas = ui::Canvas::Create(size);
  s.events = ui::EventSystem::current() ? ui::EventSystem::current() : ui::EventSystem::Create();
  return s;
}

// The prefab is registered for as long as this object lives; the name is kept because the
// destructor needs it to unregister.
ScopedPrefab::ScopedPrefab(std::string name, ui::Prefabs::Factory factory) : name_(std::move(name)) {
  ui::Prefabs::Register(name_, std::move(factory));
}

ScopedPrefab::~ScopedPrefab() { ui::Prefabs::Unregister(name_); }

}  // namespace lumivale::uitest
