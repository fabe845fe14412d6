#include "scene/panels/try_cloth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/host/host_entry.h"
#include "core/log/log4u.h"
#include "core/state/user.h"
#include "engine/animation.h"
#include "engine/component_registry.h"
#include "engine/skinned_mesh_renderer.h"
#include "platform/json_body.h"
#include "ui/pointer_event_data.h"

namespace lumivale {
namespace {

Json itemText(const std::string& text) {
  auto parsed = platform::parseJsonTree(text);
  if (!parsed) throw std::invalid_argument("item text: " + parsed.error());
  if (!parsed->is_object()) throw std::invalid_argument("item text is not an object");
  return std::move(parsed).value();
}

// The host sends numbers; a missing key or another kind of value ends the call.
int32_t intOf(const Json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) throw std::invalid_argument(std::string("item text without \"") + key + "\"");
  return it->get<int32_t>();
}

std::string textOf(const Json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_string()) throw std::invalid_argument(std::string("item text without \"") + key + "\"");
  return it->get<std::string>();
}

// A bad host text is a log line: the host is told nothing.
template <class F>
void guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log4U::LogError(what, ": ", e.what());
  }
}

}  // namespace

void tryCloth::Register() {
  engine::ComponentRegistry::Register<tryCloth>("tryCloth");
  HostEntry::Register<tryCloth>("tryElement", &tryCloth::tryElement);
  HostEntry::Register<tryCloth>("cancleElement", &tryCloth::cancleElement);
  HostEntry::Register<tryCloth>("ChangeCharacter", &tryCloth::ChangeCharacter);
}

// The figure's character, once the element database and the signed-in user are there; asked each
// frame until then (the room stands in every scene and waits for the user without a task).
bool tryCloth::prepare() {
  if (generator) return true;
  if (!CharacterGenerator::ReadyToUse() || !User::instance) return false;
  if (strcharacter == User::instance->getCharacter()) return false;  // its character failed once already
  nameClips(User::instance->getCharacter());
  try {
    generator = CharacterGenerator::CreateWithCharacterBySex(strcharacter);
  } catch (const CharacterGenerator::MissingEntry& e) {
    Log4U::LogError("tryCloth: ", e.what());
  }
  return generator != nullptr;
}

void tryCloth::nameClips(const std::string& character) {
  strcharacter = character;
  changeAction_ = character + "_change_action";
  changeIdle_ = character + "_change_idle";
}

void tryCloth::queueChange() {
  nonLoopingAnimationToPlay = changeAction_;
  usingLatestConfig = false;
}

void tryCloth::tryElement(const std::string& jsonItem) {
  guarded("tryElement", [&] {
    const Json j = itemText(jsonItem);
    auto item = std::make_shared<ProdutItem>();
    item->item_id = intOf(j, "item_id");
    item->fma_id = intOf(j, "fma_id");
    item->fm_id = intOf(j, "fm_id");
    item->sp_id = textOf(j, "sp_id");
    item->is_diy = intOf(j, "is_diy");
    item->make_date = textOf(j, "make_date");
    if (!generator) throw std::logic_error("the figure is not ready");
    generator->AddElement(item->sp_id);  // an unknown category changes nothing
    if (item->is_diy == 1) StartCoroutine(item->loadImage());
    addItemList.push_back(item);
    queueChange();
  });
}

void tryCloth::cancleElement(const std::string& jsonItem) {
  guarded("cancleElement", [&] {
    const Json j = itemText(jsonItem);
    const int32_t id = intOf(j, "item_id");
    const std::string category = textOf(j, "sp_id");
    // Dropped from the tried list too, or the next re-dress would put its picture back.
    std::erase_if(addItemList, [&](const ProdutItemPtr& p) { return p->item_id == id && p->sp_id == category; });
    if (auto pictures = addItem.find(category); pictures != addItem.end()) {
      pictures->second.erase(id);
      if (pictures->second.empty()) addItem.erase(pictures);
    }
    // Counted over every tried item of the category, with a picture or not.
    const bool othersLeft =
        std::any_of(addItemList.begin(), addItemList.end(), [&](const ProdutItemPtr& p) { return p->sp_id == category; });
    if (!othersLeft) {
      addItem.erase(category);
      if (generator) generator->DelElement(category);
    }
    queueChange();
  });
}

void tryCloth::ChangeCharacter(const std::string& name) {
  if (!generator) {
    Log4U::LogError("ChangeCharacter: the figure is not ready");
    return;
  }
  guarded("ChangeCharacter", [&] { generator->ChangeCharacter(name); });
  nameClips(name);
  newCharacterRequested = true;
  usingLatestConfig = false;  // else an up-to-date figure would never be rebuilt
}

void tryCloth::Update() {
  if (!prepare() || !generator->ConfigReady()) return;
  if (usingLatestConfig) keepChangeIdle();
  else if (newCharacterRequested) generateFigure();
  else redress();
}

void tryCloth::keepChangeIdle() {
  engine::GameObject* figure = character.get();
  auto* animation = figure ? figure->GetComponent<engine::Animation>() : nullptr;
  if (!animation) return;
  // Asked every frame: the clip names are kept, not made again.
  for (const std::string* clip : {&changeAction_, &changeIdle_}) {
    const auto* state = animation->state(*clip);
    if (state && animation->IsPlaying(*clip) && state->normalizedTime() < 1) return;
  }
  if (auto* idle = (*animation)[changeIdle_]) {
    idle->layer = 1;
    idle->weight = 1;
    idle->speed = 0.4f;
    animation->CrossFade(*idle, 0.4f);
  }
}

void tryCloth::generateFigure() {
  if (engine::GameObject* old = character.get()) engine::GameObject::Destroy(old);
  character.reset();
  engine::GameObject* figure = generator->Generate();
  if (!figure) return;
  character = figure;
  // The figure stands where the scene puts the fitting room: on this object, in front of its camera.
  // It is nobody's avatar: the base's own-avatar tag would make it the one that code finds as the
  // user's ("Player").
  figure->SetParent(&gameObject(), false);
  figure->setTag("Untagged");
  figure->transform().setEulerAngles({0, 0, 0});
  usingLatestConfig = true;
  if (auto* animation = figure->GetComponent<engine::Animation>())
    if (auto* idle = (*animation)[changeIdle_]) {
      idle->speed = 0.2f;
      idle->wrapMode = engine::WrapMode::Loop;
      animation->Play(*idle);
    }
  newCharacterRequested = false;
  if (firstCharacter) {
    if (auto* skin = figure->GetComponentInChildren<engine::SkinnedMeshRenderer>(true)) skin->updateWhenOffscreen = true;
    firstCharacter = false;
  }
}

void tryCloth::redress() {
  // Only the player's designs get a picture: waiting for any other item would hold the room for good.
  // A failed download never brings its picture: past the limit the room dresses without it.
  for (const auto& item : addItemList)
    if (item->is_diy == 1 && !item->texture && pictureWait.keepWaiting()) return;
  pictureWait.reset();
  for (const auto& item : addItemList)
    if (item->is_diy == 1) addItem[item->sp_id][item->item_id] = item->texture;
  engine::GameObject* dressed = generator->Generate(character.get(), addItem);
  if (!dressed) return;
  character = dressed;
  usingLatestConfig = true;
  if (!nonLoopingAnimationToPlay) return;
  if (auto* animation = dressed->GetComponent<engine::Animation>())
    if (auto* clip = (*animation)[*nonLoopingAnimationToPlay]) {
      clip->layer = 1;
      clip->weight = 1;
      animation->CrossFade(*clip, 0.8f);
    }
  nonLoopingAnimationToPlay.reset();
}

void tryCloth::OnPointerDown(ui::PointerEventData& e) { first = {e.position, 0}; }

void tryCloth::OnDrag(ui::PointerEventData& e) {
  second = {e.position, 0};
  // Every drag event turns by one step, whatever the distance.
  if (second.x < first.x) rouatY = std::fmod(rouatY + kDragStep, 360.0f);
  else if (second.x > first.x) rouatY = std::fmod(rouatY - kDragStep, 360.0f);
  if (engine::GameObject* figure = character.get()) figure->transform().setEulerAngles({0, rouatY, 0});
  first = second;
}

}  // namespace lumivale
