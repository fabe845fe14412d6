#include "trade/shops/cloth_shop_manager.h"

#include <exception>

#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/state/user.h"
#include "engine/animation.h"
#include "engine/component_registry.h"
#include "scene/avatars/preview_figure.h"
#include "scene/cameras/camera_control.h"
#include "trade/mall/cloth_shop_item_grid.h"
#include "ui/sprite_renderer.h"

namespace lumivale {

using namespace InventorySystem;

namespace {

template <class F>
void guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log4U::LogError("ClothShopManager ", what, ": ", e.what());
  }
}

void switchCameras(int mode) {
  if (engine::GameObject* rig = engine::GameObject::FindWithTag("CameraControl"))
    if (auto* control = rig->GetComponent<CameraControl>()) control->setActivityGameObject(mode);
}

std::string usersCharacter() { return User::instance ? User::instance->getCharacter() : "boy"; }

}  // namespace

void ClothShopManager::RegisterComponent() {
  engine::ComponentRegistry::Register("ClothShopManager", [](engine::GameObject& go, const nlohmann::json& params) {
    auto* room = go.AddComponent<ClothShopManager>();
    if (params.is_object()) {
      room->bgName = params.value("bg", std::string());
      room->cameraName = params.value("camera", std::string());
      if (auto size = params.find("backdropSize"); size != params.end() && size->is_array() && size->size() == 2 &&
                                                    (*size)[0].is_number() && (*size)[1].is_number())
        room->backdropSize = {(*size)[0].get<float>(), (*size)[1].get<float>()};
    }
    return static_cast<engine::Component*>(room);
  });
}

void ClothShopManager::Awake() { ClaimSingleInstance(Instance, this); }

void ClothShopManager::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
  removeFigure();
}

void ClothShopManager::Start() {
  if (!bg.get() && !bgName.empty()) bg = engine::GameObject::Find(bgName);
  findCamera();
}

// The fitting camera is one of the camera switch's extras, switched off outside the fitting room:
// it is found once the switch has turned it on.
void ClothShopManager::findCamera() {
  if (!camera.get() && !cameraName.empty())
    if (engine::GameObject* c = engine::GameObject::Find(cameraName)) camera = c->GetComponent<engine::Camera>();
}

// The figure's configuration, once the avatar elements and the signed-in user are there. Looked
// at from the frame's update rather than waited for in a task: a room without a user (a scene
// loaded on its own) keeps no task alive.
void ClothShopManager::prepare() {
  if (generator || !User::instance || !CharacterGenerator::ReadyToUse()) return;
  nameClips(usersCharacter());
  guarded("prepare", [&] { generator = CharacterGenerator::CreateWithCharacterBySex(strcharacter); });
}

void ClothShopManager::toShopScene(std::shared_ptr<ui::Sprite> sp) {
  loadplayer = true;
  switchCameras(1);
  findCamera();
  backdrop = std::move(sp);
  if (engine::GameObject* b = bg.get())
    if (auto* picture = b->GetComponent<ui::SpriteRenderer>()) {
      picture->sprite = backdrop;
      // Tinted with 256 on every channel: whatever is above full shows the picture as it is.
      picture->color = ui::Color::White();
      const glm::vec2 own = picture->size();
      if (own.x > 0 && own.y > 0) b->transform().setLocalScale({backdropSize.x / own.x, backdropSize.y / own.y, 1});
    }
  StartCoroutine(showMallWhenReady());
  if (!User::instance || !CharacterGenerator::ReadyToUse()) return;  // made by the update once they are
  nameClips(usersCharacter());
  guarded("toShopScene", [&] { generator = CharacterGenerator::CreateWithCharacterBySex(strcharacter); });
}

engine::Task ClothShopManager::showMallWhenReady() {
  co_await engine::until([] { return ClothShopItemGrid::Instance.get() != nullptr; });
  if (ClothShopItemGrid* mall = ClothShopItemGrid::Instance.get())
    mall->ShowItems(static_cast<int>(sexOfUser()), static_cast<int>(ClothItemType::Hair), 1);
}

void ClothShopManager::Update() {
  if (!generator) prepare();
  if (!loadplayer) return;
  turnByDrag();
  if (!generator || !generator->ConfigReady()) return;
  // The figure's own character names its clips: after a sex tab it is not the user's.
  if (usingLatestConfig) KeepChangeIdle(character.get(), changeClips_);
  else if (newCharacterRequested) build();
  else redress();
}

void ClothShopManager::nameClips(const std::string& name) {
  strcharacter = name;
  changeClips_.name(name);
}

void ClothShopManager::build() {
  engine::GameObject* figure = RebuildFigure(*generator, character, changeClips_, firstCharacter);
  if (!figure) return;
  place(*figure);
  ++builds_;
  usingLatestConfig = true;
  newCharacterRequested = false;
}

void ClothShopManager::redress() {
  // Only player-made items bring a texture; one whose load failed, or that is slower than the
  // limit, is given up so that the try-on still happens.
  for (const auto& item : addItemList)
    if (item->is_diy == 1 && !item->texture && !loadsEnded_.contains(item.get()) && pictureWait.keepWaiting()) return;
  pictureWait.reset();
  for (const auto& item : addItemList)
    if (item->texture) addItem[item->sp_id][item->item_id] = item->texture;
  engine::GameObject* dressed = RedressFigure(*generator, character, addItem, nonLoopingAnimationToPlay);
  if (!dressed) return;
  place(*dressed);
  ++redresses_;
  usingLatestConfig = true;
}

void ClothShopManager::place(engine::GameObject& figure) const {
  PlacePreviewFigure(figure, kStage, kScale, kStageTurn);
  // Nobody's avatar: with the base's own-avatar tag, code that looks for the user's ("Player")
  // could find this one.
  figure.setTag("Untagged");
}

engine::Task ClothShopManager::loadTexture(ProdutItemPtr item) {
  co_await item->loadImage();
  loadsEnded_.insert(item.get());
}

void ClothShopManager::AddElement(const std::string& jsonItem) {
  guarded("AddElement", [&] {
    ProdutItemPtr item = ReadTriedItem(jsonItem);
    if (!generator) throw std::logic_error("the fitting room is not ready");
    // The textures of the last try-on go with their elements.
    for (const auto& [category, textures] : addItem) generator->DelElement(category);
    addItem.clear();
    if (item->is_diy == 1) {
      StartCoroutine(loadTexture(item));
      item->isLoaded = true;
    }
    addItemList.push_back(item);
    // An element key the character lacks leaves the configuration as it was.
    guarded("AddElement", [&] { generator->AddElement(item->sp_id); });
    nonLoopingAnimationToPlay = changeClips_.action;
    usingLatestConfig = false;
  });
}

void ClothShopManager::DelElement(const std::string& jsonItem) {
  guarded("DelElement", [&] {
    const auto [id, category] = ReadTakenOffItem(jsonItem);
    if (DropTexture(addItem, id, category) && generator) generator->DelElement(category);
    usingLatestConfig = false;
    nonLoopingAnimationToPlay = changeClips_.action;
  });
}

void ClothShopManager::ChangeCharacter(const std::string& name) {
  if (!SwitchCharacter(generator.get(), name, "ClothShopManager")) return;
  nameClips(name);
  usingLatestConfig = false;
  newCharacterRequested = true;
}

void ClothShopManager::removeFigure() {
  if (engine::GameObject* figure = character.get()) engine::GameObject::Destroy(figure);
  character.reset();
  usingLatestConfig = false;
  newCharacterRequested = true;
}

void ClothShopManager::backMainScene() {
  switchCameras(0);
  destroryCharactor();
}

void ClothShopManager::destroryCharactor() {
  loadplayer = false;
  removeFigure();
  // What was tried on belongs to the visit: the room outlives the panel, the try-ons do not.
  StopAllCoroutines();
  addItemList.clear();
  addItem.clear();
  loadsEnded_.clear();
  nonLoopingAnimationToPlay.reset();
  pictureWait.reset();
}

bool ClothShopManager::AnimationStillPlaying(const std::string& name) const {
  engine::GameObject* figure = character.get();
  auto* animation = figure ? figure->GetComponent<engine::Animation>() : nullptr;
  const auto* state = animation ? animation->state(name) : nullptr;
  return state && animation->IsPlaying(name) && state->normalizedTime() < 1;
}

void ClothShopManager::turnByDrag() {
  if (isDrag) return;
  dragTurn_.update(camera.get(), character.get(), rouatY, first, second);
}

}  // namespace lumivale
