/*
 * Builds, links, copies, finds and destroys the objects of the scene tree. Ownership runs
 * downwards through unique_ptr: a scene or the engine's template list holds a root, and an object
 * holds its children and components, so moving an object means taking its pointer out of one owner
 * and handing it to the next. Active state is cached per object and pushed down the tree, which is
 * where enable and disable hooks are sent. Copying separates adopting a component from waking it,
 * so hooks run on a complete tree. Destruction marks objects at once and leaves deletion to the
 * engine's queue.
 */
#include "engine/game_object.h"

#include <algorithm>

#include "engine/debug_log.h"
#include "engine/engine.h"

namespace lumivale::engine {
namespace {

// Splits at the first slash: "a/b/c" answers "a" and leaves "b/c" in `rest`. Without a slash the
// whole path is the head and `rest` is empty. The views point into the caller's string.
std::string_view firstSegment(std::string_view path, std::string_view& rest) {
  const auto slash = path.find('/');
  if (slash == std::string_view::npos) {
    rest = {};
    return path;
  }
  rest = path.substr(slash + 1);
  return path.substr(0, slash);
}

// Depth first, parent before children. A true answer from `visit` means stop, and it travels up
// through every level of the recursion. An inactive or doomed object cuts off its whole subtree.
template <class Visit>
bool visitActive(GameObject* go, const Visit& visit) {
  if (!go->activeInHierarchy() || go->pendingDestroy()) return false;
  if (visit(go)) return true;
  for (size_t i = 0; i < go->childCount(); ++i)
    if (visitActive(go->child(i), visit)) return true;
  return false;
}

// Walks the active scene before the persistent one, and ends both loops as soon as a visit answers
// true. A root slot can be empty, hence the null test.
template <class Visit>
void visitAllScenes(const Visit& visit) {
  Engine* e = Engine::current();
  if (!e) return;
  for (Scene* s : {&e->activeScene(), &e->persistentScene()})
    for (size_t i = 0; i < s->rootSlots(); ++i)
      if (GameObject* r = s->rootAt(i); r && visitActive(r, visit)) return;
}

}  // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
  // Children first, then components, so no component outlives the object it refers to.
  children_.clear();
  components_.clear();
}

// The transform goes straight into the component list, without `attach`, so it is never woken
// here. `transform_` is a borrowed pointer to that list entry and must stay valid as long as the
// object does.
std::unique_ptr<GameObject> GameObject::withTransform(std::string name) {
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
  auto t = std::make_unique<Transform>();
  owned->transform_ = t.get();
  t->gameObject_ = owned.get();
  owned->components_.push_back(std::move(t));
  return owned;
}

// A child takes the template and active flags of its parent directly instead of through
// `refreshActive`: it holds nothing but a transform, so there is no behaviour to notify. The
// returned pointer is borrowed; the parent or the active scene owns the object.
GameObject* GameObject::Create(std::string name, GameObject* parent) {
  Engine* e = Engine::current();
  if (!e) return nullptr;
  std::unique_ptr<GameObject> owned = withTransform(std::move(name));
  GameObject* go = owned.get();
  if (parent) {
    go->parent_ = parent;
    go->template_ = parent->template_;
    go->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(owned));
    ++parent->childrenChanges_;
  } else {
    e->activeScene().adopt(std::move(owned));
  }
  return go;
}

GameObject* GameObject::CreateTemplate(std::string name) {
  Engine* e = Engine::current();
  if (!e) return nullptr;
  std::unique_ptr<GameObject> owned = withTransform(std::move(name));
  GameObject* go = owned.get();
  // `activeSelf_` keeps its default of true, so a copy of the template becomes active although the
  // template itself never is.
  go->template_ = true;
  go->activeInHierarchy_ = false;
  e->templates_.push_back(std::move(owned));
  return go;
}

// Only a root carries its scene, so the answer is found by climbing. Objects of a template get
// null.
Scene* GameObject::scene() const {
  const GameObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->scene_;
}

void GameObject::attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  adopt(std::move(component));
  wake(c);
}

void GameObject::adopt(std::unique_ptr<Component> component) {
  component->gameObject_ = this;
  components_.push_back(std::move(component));
  ++componentChanges_;
}

// The behaviour is registered before Awake runs. The enabled, active and pending-destroy flags are
// read after Awake, because Awake may change them; a behaviour that switches itself off there gets
// no OnEnable now. An exception in Awake is logged and does not stop the rest.
void GameObject::wake(Component* c) {
  if (template_) return;  // a template's components only ever serve as originals
  Engine* e = Engine::current();
  auto* b = dynamic_cast<Behaviour*>(c);
  if (b && e) e->registerBehaviour(b);
  // Creation hooks run at once: services rely on being usable right after AddComponent.
  Engine::guard(c, "Awake", [c] { c->Awake(); });
  if (b && b->enabled_ && activeInHierarchy_ && !b->pendingDestroy()) Engine::deliverEnable(b);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  ++activeChanges_;
  if (parent_) ++parent_->childrenChanges_;
  // A root counts as having an active parent. Under an inactive parent the object's own flag
  // changes but its hierarchy state stays false, so no hook is sent.
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::dropUnwokenComponents(size_t index) {
  if (!template_) return;
  while (components_.size() > index && components_.back().get() != transform_) components_.pop_back();
}

// Recomputes the cached state from the parent downwards. The new flag is stored before the hooks
// run, so they already see it, and an object's own behaviours are told before its children are
// visited. Objects marked for destruction still update the flag but send no hooks.
void GameObject::refreshActive(bool parentActive) {
  const bool now = !template_ && parentActive && activeSelf_;
  const bool changed = now != activeInHierarchy_;
  activeInHierarchy_ = now;
  if (changed && !pendingDestroy()) {
    // Walks by index with the size read anew each time, since a hook may add components and make
    // the vector reallocate.
    for (size_t i = 0; i < components_.size(); ++i) {
      auto* b = dynamic_cast<Behaviour*>(components_[i].get());
      if (!b || !b->enabled_ || b->pendingDestroy()) continue;
      if (now)
        Engine::deliverEnable(b);
      else
        Engine::deliverDisable(b);
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(now);
}

// Passes ownership to the caller, and the child is deleted if the result is dropped. `parent_` of
// the child is left as it was, so the caller has to set it. Null means it was not among the
// children.
std::unique_ptr<GameObject> GameObject::detach(GameObject* child) {
  const size_t index = children_.indexOf(child);
  if (index == children_.size()) return nullptr;
  ++childrenChanges_;
  return children_.take(index);
}

int GameObject::GetSiblingIndex() const {
  if (parent_) return int(parent_->children_.indexOf(this));
  if (scene_) return int(scene_->rootIndexOf(this));
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  SiblingList<GameObject>& siblings = parent_->children_;
  const size_t from = siblings.indexOf(this);
  // With five siblings, 9 becomes 4 and -3 becomes 0. The upper bound cannot fall below 0, as the
  // list holds at least this object.
  const size_t to = size_t(std::clamp(index, 0, int(siblings.size()) - 1));
  if (from == siblings.size() || from == to) return;
  siblings.move(from, to);
  ++parent_->childrenChanges_;
}

void GameObject::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(int(parent_->children_.size()) - 1);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (template_ || (newParent && newParent->template_)) {
    Debug::LogError("SetParent: \"" + name_ + "\" cannot move into or out of a template");
    return;
  }
  // Climbing from the new parent finds this object if it lies above. Such a move would make the
  // subtree own itself, cut off from any scene.
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) {
      Debug::LogError("SetParent: \"" + name_ + "\" cannot become a child of its own descendant");
      return;
    }
  // World placement has to be read while the old parent is still linked, because it depends on the
  // chain above.
  const glm::vec3 worldPos = transform_->position();
  const glm::quat worldRot = transform_->rotation();
  const glm::vec3 worldScale = transform_->lossyScale();

  std::unique_ptr<GameObject> owned;
  if (parent_) {
    owned = parent_->detach(this);
  } else if (Scene* s = scene()) {
    owned = s->release(this);
  }
  if (!owned) return;
  Scene* oldScene = scene_;
  parent_ = newParent;
  if (newParent) {
    scene_ = nullptr;
    newParent->children_.push_back(std::move(owned));
    ++newParent->childrenChanges_;
  } else {
    Engine* e = Engine::current();
    Scene* target = oldScene ? oldScene : (e ? &e->activeScene() : nullptr);
    if (!target) return;
    target->adopt(std::move(owned));
  }
  if (worldPositionStays) {
    transform_->setPosition(worldPos);
    transform_->setRotation(worldRot);
    const glm::vec3 parentScale = newParent ? newParent->transform_->lossyScale() : glm::vec3(1.0f);
    // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5. The lower limit
    // keeps a parent scale of zero from causing a division by zero.
    transform_->setLocalScale(worldScale / glm::max(parentScale, glm::vec3(1e-6f)));
  }
  // Comes last so that enable and disable hooks see the final parent and placement.
  refreshActive(newParent ? newParent->activeInHierarchy_ : true);
}

// Siblings may share a name: for "a/b", if the first "a" has no "b", the search goes on to the
// next "a". Children marked for destruction are passed over, inactive ones are not.
GameObject* GameObject::FindChild(std::string_view path) const {
  std::string_view rest;
  const std::string_view head = firstSegment(path, rest);
  for (const auto& ch : children_) {
    if (ch->pendingDestroy() || ch->name_ != head) continue;
    if (rest.empty()) return ch.get();
    if (auto* found = ch->FindChild(rest)) return found;
  }
  return nullptr;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  GameObject* found = nullptr;
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view rest;
    const std::string_view head = firstSegment(nameOrPath.front() == '/' ? nameOrPath.substr(1) : nameOrPath, rest);
    Engine* e = Engine::current();
    if (!e) return nullptr;
    // Once something is found, the inner condition also keeps the second scene from being
    // searched, so the active scene wins.
    for (Scene* s : {&e->activeScene(), &e->persistentScene()})
      for (size_t i = 0; i < s->rootSlots() && !found; ++i) {
        GameObject* r = s->rootAt(i);
        if (!r || r->name_ != head || r->pendingDestroy()) continue;
        GameObject* c = r->FindChild(rest);
        if (c && c->activeInHierarchy_) found = c;
      }
    return found;
  }
  visitAllScenes([&](GameObject* go) {
    if (go->name_ != nameOrPath) return false;
    found = go;
    return true;
  });
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  visitAllScenes([&](GameObject* go) {
    if (go->tag_ != tag) return false;
    found = go;
    return true;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  visitAllScenes([&](GameObject* go) {
    if (go->tag_ == tag) out.push_back(go);
    // Answering false keeps the walk going, so all matches are collected.
    return false;
  });
  return out;
}

GameObject* GameObject::Instantiate(const GameObject& original, GameObject* parent) {
  return Instantiate(original, parent, nullptr, {});
}

GameObject* GameObject::Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                                    GameObject* parent) {
  // The placement is applied after the copies' Awake and before their OnEnable, so Awake still
  // sees the placement copied from the original.
  return Instantiate(original, parent, nullptr, [&](GameObject& copy) {
    copy.transform().setPosition(position);
    copy.transform().setRotation(rotation);
  });
}

GameObject* GameObject::Instantiate(const GameObject& original, GameObject* parent, CloneMap* mapOut,
                                    const std::function<void(GameObject& copy)>& beforeActivation) {
  if (!Engine::current()) return nullptr;
  // The whole original first: the copy may be made inside it.
  struct Node {
    const GameObject* src;
    // Position of the parent in `nodes`, always earlier than the node itself. For a root R with
    // children A and C, and B under A, the order is R, A, B, C with parent indices 0, 0, 1, 0; the
    // root's own value is not used.
    size_t parentIndex;
  };
  std::vector<Node> nodes;
  const auto collect = [&nodes](const auto& self, const GameObject* go, size_t parentIndex) -> void {
    const size_t index = nodes.size();
    nodes.push_back({go, parentIndex});
    for (const auto& ch : go->children_)
      if (!ch->pendingDestroy()) self(self, ch.get(), index);
  };
  collect(collect, &original, 0);

  CloneMap local;
  CloneMap& map = mapOut ? *mapOut : local;
  std::vector<GameObject*> copies(nodes.size(), nullptr);
  std::vector<Component*> copied;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const GameObject& src = *nodes[i].src;
    // Parents precede children in `nodes`, so the parent copy exists by now. The root is switched
    // off before its children are made, and they inherit the inactive state.
    GameObject* dst = i == 0 ? Create(src.name_ + "(Clone)", parent) : Create(src.name_, copies[nodes[i].parentIndex]);
    copies[i] = dst;
    // The root stays inactive until every value and reference is in place.
    dst->SetActive(i == 0 ? false : src.activeSelf_);
    dst->tag_ = src.tag_;
    dst->layer_ = src.layer_;
    dst->transform_->setLocalPosition(src.transform_->localPosition());
    dst->transform_->setLocalRotation(src.transform_->localRotation());
    dst->transform_->setLocalScale(src.transform_->localScale());
    map.add(&src, dst);
    map.add(src.transform_, dst->transform_);
    for (const auto& c : src.components_) {
      // `Create` has already made the transform, whose values are copied above. A component
      // without a copier is left out.
      if (c.get() == src.transform_ || c->pendingDestroy() || !c->copier_) continue;
      std::unique_ptr<Component> copy = c->copier_(*c);
      Component* raw = copy.get();
      dst->adopt(std::move(copy));
      map.add(c.get(), raw);
      copied.push_back(raw);
    }
  }
  // Needs its own pass after the copying: a component may refer to one further down the tree,
  // which enters the map later.
  for (Component* c : copied) Engine::guard(c, "RemapReferences", [&] { c->RemapReferences(map); });
  for (Component* c : copied) c->gameObject_->wake(c);
  GameObject* root = copies[0];
  if (beforeActivation) beforeActivation(*root);
  // For an active original this sends the held-back OnEnable calls through `refreshActive`. For an
  // inactive one it changes nothing.
  root->SetActive(original.activeSelf_);
  return root;
}

// Marks the subtree immediately, so lookups skip it for the rest of the frame while the pointers
// still exist.
void GameObject::markPendingDestroy() {
  setPendingDestroy();
  for (auto& c : components_) c->setPendingDestroy();
  for (auto& ch : children_) ch->markPendingDestroy();
}

void GameObject::Destroy(GameObject* object) {
  if (!object || object->pendingDestroy()) return;
  object->markPendingDestroy();
  if (object->parent_) ++object->parent_->childrenChanges_;
  // Only the top object is queued, since deleting it deletes the marked subtree it owns.
  if (Engine* e = Engine::current()) e->queueDestroy(object);
}

void GameObject::Destroy(Component* component) {
  if (!component || component->pendingDestroy()) return;
  // `transform()` dereferences its pointer unchecked, so an object must keep its transform for
  // life.
  if (dynamic_cast<Transform*>(component)) {
    Debug::LogError("Destroy: a Transform cannot be removed from \"" + component->name() + "\"");
    return;
  }
  component->setPendingDestroy();
  if (Engine* e = Engine::current()) e->queueDestroy(component);
}

void GameObject::Destroy(GameObject* object, double delaySeconds) {
  if (!object) return;
  if (delaySeconds <= 0) return Destroy(object);
  // The object stays unmarked and findable until then. A delay of 2 asked for at time 10 falls due
  // at 12.
  if (Engine* e = Engine::current()) e->delayedDestroys_.push_back({object, e->time() + delaySeconds});
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
  Engine* e = Engine::current();
  if (!object || !e) return;
  if (object->parent_) {
    Debug::LogWarning("DontDestroyOnLoad only works for root objects: \"" + object->name_ + "\"");
    return;
  }
  Scene* from = object->scene_;
  if (from == &e->persistentScene()) return;
  // A template root belongs to no scene and is left alone.
  if (!from) return;
  auto owned = from->release(object);
  if (owned) e->persistentScene().adopt(std::move(owned));
}

}  // namespace lumivale::engine
