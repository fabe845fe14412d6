/*
 * Maps resource names to builder functions and turns a name into an active object tree.
 * Instantiating by name creates an inactive root, lets the factory fill it under a guard and
 * activates it only on success. Templates take the same path, are then parked under an inactive
 * holder and are found again by their mark, so later requests return the same object. Copying an
 * existing tree bypasses the name table.
 */
#include "ui/prefabs.h"

#include <map>
#include <vector>

#include "engine/debug_log.h"
#include "engine/engine.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {
namespace {

// Built on first use, so it exists whenever the first registration comes. The transparent
// std::less<> lets find take a string_view without building a string.
std::map<std::string, Prefabs::Factory, std::less<>>& factories() {
  static std::map<std::string, Prefabs::Factory, std::less<>> table;
  return table;
}

// Marks a template with the resource it was made from; templates' copies do not carry it.
class PrefabTemplateMark final : public engine::Component, public engine::NotCopied {
 public:
  explicit PrefabTemplateMark(std::string resourceName) : resource(std::move(resourceName)) {}
  std::string resource;
};

constexpr std::string_view kTemplateHolder = "PrefabTemplates";

engine::GameObject* templateHolder() {
  static engine::Ref<engine::GameObject> holder;  // dies with the engine that owns it
  if (engine::GameObject* h = holder.get()) return h;
  engine::GameObject* h = engine::GameObject::Create(std::string(kTemplateHolder));
  if (!h) return nullptr;
  h->SetActive(false);
  engine::GameObject::DontDestroyOnLoad(h);
  holder = h;
  return h;
}

}  // namespace

std::string_view Prefabs::LeafName(std::string_view name) {
  // The result points into the argument's storage and is valid only as long as that is. A name
  // without a slash comes back whole.
  const size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

void Prefabs::Register(std::string name, Factory factory) { factories()[std::move(name)] = std::move(factory); }

void Prefabs::Unregister(std::string_view name) {
  auto it = factories().find(name);
  if (it != factories().end()) factories().erase(it);
}

bool Prefabs::Has(std::string_view name) { return factories().find(name) != factories().end(); }

engine::GameObject* Prefabs::Instantiate(std::string_view name, engine::GameObject* parent) {
  auto it = factories().find(name);
  if (it == factories().end()) {
    engine::Debug::LogError("Prefabs: no prefab named \"" + std::string(name) + "\"");
    return nullptr;
  }
  engine::GameObject* root = engine::GameObject::Create(std::string(LeafName(name)) + "(Clone)", parent);
  if (!root) return nullptr;
  root->SetActive(false);
  // Replacing or removing this very entry from inside the factory would destroy the function while
  // it runs; the copy outlives the call.
  const Factory factory = it->second;  // a factory may register others
  if (!engine::Engine::guard(root, "prefab factory", [&] { factory(*root); })) {
    engine::Debug::LogError("Prefabs: building \"" + std::string(name) + "\" failed");
    engine::GameObject::Destroy(root);
    return nullptr;
  }
  root->SetActive(true);
  return root;
}

engine::GameObject* Prefabs::Instantiate(const engine::GameObject& original, engine::GameObject* parent) {
  const engine::GameObject* src = &original;
  // A template's parent, the holder, has no rectangle and counts as empty at the origin. For
  // anchors at (0, 1) under a new parent spanning (-100, -50) to (100, 50), the copy's local
  // position shifts by (-100, 50).
  return engine::GameObject::Instantiate(original, parent, nullptr, [src](engine::GameObject& root) {
    // Anchored layout is kept: the copy moves with the difference between the two parents.
    if (auto* srcRect = src->GetComponent<RectTransform>())
      if (auto* dstRect = root.GetComponent<RectTransform>())
        dstRect->ParentRectChanged(srcRect->parentRect(), dstRect->parentRect());
  });
}

engine::GameObject* Prefabs::Template(std::string_view name) {
  engine::GameObject* holder = templateHolder();
  if (!holder) return nullptr;
  for (size_t i = 0; i < holder->childCount(); ++i) {
    engine::GameObject* t = holder->child(i);
    // One awaiting destruction can still be listed as a child; skipping it makes a fresh template.
    if (t->pendingDestroy()) continue;
    if (auto* mark = t->GetComponent<PrefabTemplateMark>(); mark && mark->resource == name) return t;
  }
  engine::GameObject* t = Instantiate(name, holder);
  if (!t) return nullptr;
  t->setName(std::string(LeafName(name)));
  // Holds the full name because leaf names can coincide: "A/Row" and "B/Row" are both named "Row".
  t->AddComponent<PrefabTemplateMark>(std::string(name));
  return t;
}

}  // namespace lumivale::ui
