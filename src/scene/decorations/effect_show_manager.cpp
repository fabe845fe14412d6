/*
 * Switches decoration objects of an avatar on and off according to its current state. Two
 * components resolve their path lists to object handles at start and then set the wanted
 * visibility on every update, one from comma-separated names in the PlayerProperty on the same
 * object, the other from the names of the renderer's shared materials. The outline component swaps
 * shader and colours of one material on pointer events, and the light removers decide once, at
 * start, whether their object stays.
 */
#include "scene/decorations/effect_show_manager.h"

#include <string_view>

#include "engine/component_registry.h"
#include "scene/avatars/player_property.h"

namespace lumivale {

namespace {

// A path that finds nothing is skipped, so the result can be shorter than the path list and
// positions in the two need not match.
void findAll(engine::GameObject& root, const std::vector<std::string>& paths, EffectShowManager::ObjList& out) {
  out.clear();
  for (const auto& path : paths)
    if (engine::GameObject* go = root.FindChild(path)) out.push_back(go);
}

// Called for whole lists on each update, so SetActive runs only on a real change; an empty handle
// arrives as null and is ignored.
void setShown(engine::GameObject* go, bool shown) {
  if (go && go->activeSelf() != shown) go->SetActive(shown);
}

std::vector<std::string> paths(const nlohmann::json& p, const char* key) {
  std::vector<std::string> out;
  if (p.contains(key) && p[key].is_array())
    for (const auto& e : p[key])
      if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}

// T must have the three path lists as accessible fields. They are filled only after AddComponent
// has returned, which is early enough because Start is what reads them.
template <class T>
void registerLists(const char* name) {
  engine::ComponentRegistry::Register(name, [](engine::GameObject& go, const nlohmann::json& p) -> engine::Component* {
    auto* m = go.AddComponent<T>();
    m->effObjPaths = paths(p, "effObjs");
    m->boyEffObjPaths = paths(p, "boyEffObjs");
    m->girlEffObjPaths = paths(p, "girlEffObjs");
    return m;
  });
}

}  // namespace

// ---- dress effects ----

void EffectShowManager::Start() {
  findAll(gameObject(), effObjPaths, effObjs);
  findAll(gameObject(), boyEffObjPaths, boyEffObjs);
  findAll(gameObject(), girlEffObjPaths, girlEffObjs);
  // Hides each object and files it under its own name, not its path. When two objects in a list
  // share a name, the later one takes the entry.
  const auto index = [](const ObjList& list, std::map<std::string, engine::Ref<engine::GameObject>>& dict) {
    dict.clear();
    for (const auto& ref : list)
      if (engine::GameObject* go = ref.get()) {
        go->SetActive(false);
        dict[go->name()] = ref;
      }
  };
  index(effObjs, effDice);
  index(boyEffObjs, boyEffDice);
  index(girlEffObjs, girlEffDice);
}

// Starts from the assumption that everything is to be hidden, strikes out what the string names,
// then hides the remainder. With objects a, b, c and the string "a,c", a and c are shown and
// unShow ends as just b. Names must match exactly, so a space after a comma counts as part of the
// name.
void EffectShowManager::switchKind(const ObjList& all, const std::map<std::string, engine::Ref<engine::GameObject>>& index,
                                   const std::string& effects, ObjList& unShow) {
  unShow = all;
  if (!effects.empty()) {
    std::string_view rest = effects;
    // For "a,b" the first round takes "a" and leaves "b"; the second finds no comma, takes the
    // whole rest and stops.
    while (true) {
      const size_t comma = rest.find(',');
      const std::string name(rest.substr(0, comma));
      if (auto it = index.find(name); it != index.end()) {
        setShown(it->second.get(), true);
        std::erase_if(unShow, [&](const auto& r) { return r.get() == it->second.get(); });
      }
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  for (const auto& r : unShow) setShown(r.get(), false);
}

void EffectShowManager::Update() {
  const PlayerProperty* pp = gameObject().GetComponent<PlayerProperty>();
  // Without a record the objects stay as they are, which after Start means hidden.
  if (!pp) return;
  if (!effDice.empty()) switchKind(effObjs, effDice, pp->dress_effects, unShoweffObjs);
  if (!boyEffDice.empty()) switchKind(boyEffObjs, boyEffDice, pp->boy_dress_effects, unShowboyEffObjs);
  if (!girlEffDice.empty()) switchKind(girlEffObjs, girlEffDice, pp->girl_dress_effects, unShowgirlEffObjs);
}

// ---- wing effects ----

void ChiBangEffectShowManager::Start() {
  findAll(gameObject(), effObjPaths, effObjs);
  findAll(gameObject(), boyEffObjPaths, boyEffObjs);
  findAll(gameObject(), girlEffObjPaths, girlEffObjs);
}

void ChiBangEffectShowManager::Update() {
  // Both flags are worked out afresh each time, so a change of materials shows on the next update,
  // and an object without a renderer hides all three lists.
  isBHave = isGHave = false;
  if (const auto* renderer = gameObject().GetComponent<engine::SkinnedMeshRenderer>())
    for (const auto& m : renderer->sharedMaterials()) {
      if (!m) continue;
      isBHave = isBHave || m->name.find("bc1") != std::string::npos;
      isGHave = isGHave || m->name.find("gc1") != std::string::npos;
    }
  for (const auto& r : effObjs) setShown(r.get(), isBHave || isGHave);
  for (const auto& r : boyEffObjs) setShown(r.get(), isBHave);
  for (const auto& r : girlEffObjs) setShown(r.get(), isGHave);
}

// ---- outline ----

engine::Material* ShowSelectedBump::material() const {
  // Null when the renderer is gone or has no materials; each caller tests for that.
  engine::SkinnedMeshRenderer* r = sRenderer.get();
  if (!r || r->materials().empty()) return nullptr;
  return r->materials().front().get();
}

void ShowSelectedBump::Start() {
  sRenderer = gameObject().GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  // The original colour and shader must be stored before the first outline, since restore puts
  // back exactly these. A material without the colour counts as white.
  if (engine::Material* m = material()) {
    myColor = m->GetColor(engine::Material::kColor).value_or(glm::vec4(1.0f));
    myShader = m->shader();
  }
  selectedShader = engine::Shader::Find(kOutline);
  // Without the outline shader there is nothing to show.
  if (!selectedShader || !material()) setEnabled(false);
}

void ShowSelectedBump::outline() {
  if (!enabled() || !selectedShader) return;
  if (engine::Material* m = material()) {
    m->setShader(selectedShader);
    m->SetColor("_RimColor", outterColor);
  }
}

void ShowSelectedBump::restore() {
  if (!enabled()) return;
  if (engine::Material* m = material()) {
    m->SetColor(engine::Material::kColor, myColor);
    m->setShader(myShader);
  }
}

void ShowSelectedBump::OnMouseEnter() { outline(); }
void ShowSelectedBump::OnMouseExit() { restore(); }
void ShowSelectedBump::OnMouseDown() {
  if (!enabled()) return;
  Selected = !Selected;
  // Acts on the value just flipped: the first press outlines, the second restores.
  Selected ? outline() : restore();
}

// ---- light removers ----

void LightShowManager::Start() {
  const PlayerProperty* pp = nullptr;
  engine::GameObject* up = gameObject().parent();
  // Level 1, the direct parent, is passed over; level 2 is asked first, and level 3 only if level
  // 2 has no record.
  for (int level = 1; up && level <= 3 && !pp; ++level, up = up->parent())
    if (level >= 2) pp = up->GetComponent<PlayerProperty>();
  // An object for which no record was found stays; only a record with an id of zero or less
  // removes it.
  if (pp && pp->user_id <= 0) engine::GameObject::Destroy(&gameObject());
}

void EffectShowManager::RegisterComponents() {
  registerLists<EffectShowManager>("EffectShowManager");
  registerLists<ChiBangEffectShowManager>("ChiBangEffectShowManager");
  engine::ComponentRegistry::Register("ShowSelectedBump", [](engine::GameObject& go, const nlohmann::json& p) -> engine::Component* {
    auto* b = go.AddComponent<ShowSelectedBump>();
    // The array must have four entries, but each is checked separately: a non-number leaves that
    // channel at its default.
    if (p.contains("outterColor") && p["outterColor"].is_array() && p["outterColor"].size() == 4)
      for (int i = 0; i < 4; ++i)
        if (p["outterColor"][i].is_number()) b->outterColor[i] = p["outterColor"][i].get<float>();
    return b;
  });
  engine::ComponentRegistry::Register<LightShowManager>("LightShowManager");
  engine::ComponentRegistry::Register<BLightShowManager>("BLightShowManager");
  engine::ComponentRegistry::Register<GLightShowManager>("GLightShowManager");
}

}  // namespace lumivale
