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
#include "scene/avatars/preview_figure.h"
#include "ui/pointer_event_data.h"

namespace lumivale {
namespace {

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
  changeClips_.name(character);
}

void tryCloth::queueChange() {
  nonLoopingAnimationToPlay = changeClips_.action;
  usingLatestConfig = false;
}

void tryCloth::tryElement(const std::string& jsonItem) {
  guarded("tryElement", [&] {
    ProdutItemPtr item = ReadTriedItem(jsonItem);
    if (!generator) throw std::logic_error("the figure is not ready");
    generator->AddElement(item->sp_id);  // an unknown category changes nothing
    if (item->is_diy == 1) StartCoroutine(item->loadImage());
    addItemList.push_back(item);
    queueChange();
  });
}

void tryCloth::cancleElement(const std::string& jsonItem) {
  guarded("cancleElement", [&] {
    const auto taken = ReadTakenOffItem(jsonItem);
    const int32_t id = taken.first;
    const std::string& category = taken.second;
    // Dropped from the tried list too, or the next re-dress would put its picture back.
    std::erase_if(addItemList, [&](const ProdutItemPtr& p) { return p->item_id == id && p->sp_id == category; });
    DropTexture(addItem, id, category);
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
  if (!SwitchCharacter(generator.get(), name, "tryCloth")) return;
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

void tryCloth::keepChangeIdle() { KeepChangeIdle(character.get(), changeClips_); }

void tryCloth::generateFigure() {
  engine::GameObject* figure = RebuildFigure(*generator, character, changeClips_, firstCharacter);
  if (!figure) return;
  // The figure stands where the scene puts the fitting room: on this object, in front of its camera.
  // It is nobody's avatar: the base's own-avatar tag would make it the one that code finds as the
  // user's ("Player").
  figure->SetParent(&gameObject(), false);
  figure->setTag("Untagged");
  figure->transform().setEulerAngles({0, 0, 0});
  usingLatestConfig = true;
  newCharacterRequested = false;
}

void tryCloth::redress() {
  // Only the player's designs get a picture: waiting for any other item would hold the room for good.
  // A failed download never brings its picture: past the limit the room dresses without it.
  for (const auto& item : addItemList)
    if (item->is_diy == 1 && !item->texture && pictureWait.keepWaiting()) return;
  pictureWait.reset();
  for (const auto& item : addItemList)
    if (item->is_diy == 1) addItem[item->sp_id][item->item_id] = item->texture;
  if (RedressFigure(*generator, character, addItem, nonLoopingAnimationToPlay)) usingLatestConfig = true;
}

void tryCloth::OnPointerDown(ui::PointerEventData& e) { first = {e.position, 0}; }

void tryCloth::OnDrag(ui::PointerEventData& e) {
  second = {e.position, 0};
  rouatY = TurnByDrag(rouatY, first.x, second.x);
  if (engine::GameObject* figure = character.get()) figure->transform().setEulerAngles({0, rouatY, 0});
  first = second;
}

}  // namespace lumivale
