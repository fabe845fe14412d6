#pragma once
// A node of the scene: name, tag, layer, active flag, parent and children, components. The scene
// owns its root objects, an object owns its children and components.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/clone_map.h"
#include "engine/component.h"
#include "engine/sibling_list.h"
#include "engine/transform.h"

namespace lumivale::engine {

class Scene;

class GameObject final : public Object {
 public:
  // Creates an object under `parent`, or as a root of the active scene.
  static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
  // Creates the root of a template: an object tree kept out of every scene as the original that
  // copies are made from (a loaded asset's object). Objects made under it belong to it; their
  // components are attached without waking (no Awake, OnEnable, Start, Update or OnDestroy), they
  // are never active in the hierarchy, lookups and ray casts never see them, and the engine keeps
  // the tree until it is destroyed or the engine goes. `Instantiate` of it gives an ordinary copy
  // that wakes where it is put.
  static GameObject* CreateTemplate(std::string name);
  bool isTemplate() const { return template_; }
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // How many times any object was switched on or off: one look tells whether any switch moved.
  static uint64_t activeChanges() { return activeChanges_; }
  // How many times any object gained or lost a component, the same way.
  static uint64_t componentChanges() { return componentChanges_; }

  Transform& transform() const { return *transform_; }
  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t index) const { return children_[index].get(); }
  // Moves the object under `parent` (nullptr: a root of its scene). World placement is kept when
  // `worldPositionStays`, as the engine does by default.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  // Index among the parent's children (or the scene's roots); later siblings draw over earlier ones.
  int GetSiblingIndex() const;
  // Moves the object among its siblings, clamped to their range; moving to either end costs the
  // same however many siblings there are. Nothing for a root object.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Grows whenever a child is added, removed, reordered, activated or deactivated, or marked for
  // destruction, so that whoever arranges the children can tell a change from none cheaply.
  unsigned long long childrenChanges() const { return childrenChanges_; }
  // Child by name or by a path of names, active or not.
  GameObject* FindChild(std::string_view path) const;
  Scene* scene() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(std::is_base_of_v<NotCopied, T> || std::is_copy_constructible_v<T>,
                  "components are copied with their object: make the type copy-constructible, or derive it "
                  "from engine::NotCopied to leave it out of copies");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    if constexpr (!std::is_base_of_v<NotCopied, T>) raw->copier_ = &copyOf<T>;
    attach(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->pendingDestroy())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // GetComponent through a handle the caller keeps, for lookups made every frame: looked up again
  // only when the component kept is gone, marked for destruction or on another object (the caller
  // was copied with its object).
  template <class T>
  T* GetComponent(Ref<T>& kept) const {
    T* t = kept.get();
    if (t && !t->pendingDestroy() && t->gameObject_ == this) return t;
    t = GetComponent<T>();
    kept = t;
    return t;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->pendingDestroy())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (const auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->parent_)
      if (auto* t = go->GetComponent<T>()) return t;
    return nullptr;
  }
  size_t componentCount() const { return components_.size(); }
  Component* componentAt(size_t index) const { return components_[index].get(); }

  // Scene-wide lookups over live, active objects, depth first in creation order of the roots and
  // children of each loaded scene (persistent objects last), so the order is stable.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  // A copy of `original` and everything below it, under `parent` (a root of the active scene when
  // none) with the original's local placement (a copy made under a template is part of it); the root is named with "(Clone)" appended. Every
  // object is copied with its name, tag, layer, active flag and placement, every component with
  // its copy constructor (types deriving from NotCopied are left out). Then every copied component
  // re-points its references into the tree (RemapReferences), then the copies wake (Awake) in tree
  // order, then `beforeActivation` runs on the still inactive root, and last the root takes the
  // original's active flag: OnEnable and Start see finished values. `map`, when given, receives
  // every original and its copy.
  static GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
  static GameObject* Instantiate(const GameObject& original, GameObject* parent, CloneMap* map,
                                 const std::function<void(GameObject& copy)>& beforeActivation);
  // The copy placed at a world position and rotation.
  static GameObject* Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                                 GameObject* parent = nullptr);
  // Copies the object tree of `component` and answers the copy's counterpart of it.
  template <class T>
    requires std::is_base_of_v<Component, T>
  static T* Instantiate(const T& component, GameObject* parent = nullptr);

  // Marks the object (and its subtree) for deletion at the end of the frame.
  static void Destroy(GameObject* object);
  static void Destroy(Component* component);
  static void Destroy(GameObject* object, double delaySeconds);
  // Keeps a root object (and its subtree) across scene loads.
  static void DontDestroyOnLoad(GameObject* object);

 private:
  // A new object holding only its transform, owned by nobody yet.
  static std::unique_ptr<GameObject> withTransform(std::string name);
  inline static uint64_t activeChanges_ = 0;
  inline static uint64_t componentChanges_ = 0;
  friend class Engine;
  friend class Scene;
  friend class Prefab;
  explicit GameObject(std::string name);
  void attach(std::unique_ptr<Component> component);
  // `attach` in two steps, so a copied tree is complete before any of it wakes.
  void adopt(std::unique_ptr<Component> component);
  void wake(Component* component);
  template <class T>
  static std::unique_ptr<Component> copyOf(const Component& original) {
    return std::make_unique<T>(static_cast<const T&>(original));
  }
  // Drops the components from `index` on, unwoken (templates only: they never ran).
  void dropUnwokenComponents(size_t index);
  void refreshActive(bool parentActive);
  void markPendingDestroy();
  std::unique_ptr<GameObject> detach(GameObject* child);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool template_ = false;
  Transform* transform_ = nullptr;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  size_t rootSlot_ = 0;  // in scene_ while a root
  std::vector<std::unique_ptr<Component>> components_;
  SiblingList<GameObject> children_;
  unsigned long long childrenChanges_ = 0;
};

template <class T>
  requires std::is_base_of_v<Component, T>
T* GameObject::Instantiate(const T& component, GameObject* parent) {
  CloneMap map;
  Instantiate(component.gameObject(), parent, &map, {});
  return dynamic_cast<T*>(map.find(&component));
}

}  // namespace lumivale::engine
