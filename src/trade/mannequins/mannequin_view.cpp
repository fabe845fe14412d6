/*
 * Builds a dressed figure for a mannequin panel, rebuilds it when clothes change and turns it
 * under the user's drag. cloneModelObject starts initModel, which gathers pictures and
 * configurations before generating the figure. AddElement and DelElement only record a change and
 * clear usingLatestConfig; the next Update then starts changeModel unless one is running. dicItem,
 * the pictures by sp_id and item id, is shared by the first build and the rebuilds. destroyFigure
 * ends all of this and allows a new start.
 */
#include "trade/mannequins/mannequin_view.h"

#include "core/log/log4u.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/rasteriser.h"
#include "inventory/rooms/mannequin_dresser.h"
#include "scene/avatars/animation_manager.h"
#include "scene/avatars/preview_figure.h"
#include "scene/decorations/caiquan_bar.h"
#include "scene/decorations/flower_bar.h"
#include "trade/mannequins/model_opener.h"

namespace lumivale {

namespace {

// The layer is set object by object, so the whole tree is walked; otherwise the figure's parts
// would stay on their old layers.
void putOnLayer(engine::GameObject& go, int layer) {
  go.setLayer(layer);
  for (size_t i = 0; i < go.childCount(); ++i)
    if (engine::GameObject* c = go.child(i)) putOnLayer(*c, layer);
}

}  // namespace

engine::Transform* MannequinView::canvasTransform() {
  engine::GameObject* canvas = engine::GameObject::Find("Canvas");
  return canvas ? &canvas->transform() : nullptr;
}

// Only poses 1, 2 and 3 have a suffix; any other number gives nullopt.
std::optional<std::string> MannequinView::poseSuffix(int32_t p) {
  if (p == 1 || p == 2 || p == 3) return MannequinDresser::poseSuffix(p);
  return std::nullopt;
}

void MannequinView::cloneModelObject(const ObjProperty& op, const std::vector<ProdutItemPtr>& items) {
  // Later calls are ignored until destroyFigure clears the flag.
  if (isInit) return;
  isInit = true;
  model_id = op.item_id;
  character = MannequinDresser::body(op.sp_id);
  hip_texture = character == "boy" ? boy_hip : girl_hip;
  StartCoroutine(initModel(items));
}

// Items whose is_diy is not 1 need no picture and return at once. For the others the load is
// started unless it already was, and the wait ends with the texture or after kTextureLimitSeconds,
// so one missing picture cannot hold up the figure for good.
engine::Task MannequinView::takePicture(ProdutItemPtr item) {
  if (!item || item->is_diy != 1) co_return;
  if (!item->texture && !item->isLoaded) {
    StartCoroutine(item->loadImage());
    item->isLoaded = true;
  }
  DesignPictureWait wait(kTextureLimitSeconds);
  ProdutItem* waited = item.get();
  co_await engine::until([waited, &wait] { return waited->texture || !wait.keepWaiting(); });
  if (item->texture) dicItem[item->sp_id][item->item_id] = item->texture;
  else Log4U::LogWarning("mannequin: the picture of item", item->item_id, "did not come; it is left off");
}

engine::Task MannequinView::initModel(std::vector<ProdutItemPtr> items) {
  try {
    generator = CharacterGenerator::CreateWithCharacterBySex(character);
  } catch (const CharacterGenerator::MissingEntry& e) {
    Log4U::LogWarning("mannequin:", e.what());
    co_return;
  }
  for (const ProdutItemPtr& item : items) {
    if (!item) continue;
    co_await takePicture(item);
    generator->addConfig(character, item->sp_id);
  }
  CharacterGenerator* g = generator.get();
  // Generate comes only after the configurations are ready, and the pictures are already in
  // dicItem by then.
  co_await engine::until([g] { return g->ConfigReady(); });
  engine::GameObject* figure = generator->Generate(dicItem, hip_texture);
  if (!figure) co_return;
  modelObject = figure;
  place(*figure);
  // This releases a changeModel that waits for the first figure.
  built_ = true;
  ++builds_;
}

void MannequinView::place(engine::GameObject& figure) {
  // A figure of the panel neither walks nor plays the avatar's effects.
  if (auto* c = figure.GetComponent<AnimationManager>()) c->setEnabled(false);
  if (auto* c = figure.GetComponent<CaiquanBar>()) c->setEnabled(false);
  if (auto* c = figure.GetComponent<FlowerBar>()) c->setEnabled(false);
  figure.setTag(kTag);
  putOnLayer(figure, engine::LayerMask::NameToLayer(kLayer));
  // Runs after every build, so that a rebuilt figure has its tag, layer, place and pose set again.
  PlacePreviewFigure(figure, figurePosition(), figureScale(), kTurn);
  playPose();
}

void MannequinView::playPose() {
  if (engine::GameObject* figure = modelObject.get()) MannequinDresser::playPose(*figure, character + postMode);
}

void MannequinView::AddElement(const std::string& jsonItem) {
  ProdutItemPtr item;
  try {
    item = ReadTriedItem(jsonItem);
  } catch (const std::invalid_argument& e) {
    Log4U::LogWarning("mannequin: item to put on:", e.what());
    return;
  }
  // Loading begins now rather than at the rebuild; with isLoaded set, takePicture only waits for
  // the result.
  if (item->is_diy == 1) {
    StartCoroutine(item->loadImage());
    item->isLoaded = true;
  }
  addItemList.push_back(item);
  if (CharacterGenerator* g = generator.get()) {
    try {
      g->AddElement(item->sp_id);
    } catch (const CharacterGenerator::MissingEntry& e) {
      Log4U::LogWarning("mannequin:", e.what());
    }
  }
  usingLatestConfig = false;
}

void MannequinView::DelElement(const std::string& jsonItem) {
  std::pair<int32_t, std::string> taken;
  try {
    taken = ReadTakenOffItem(jsonItem);
  } catch (const std::invalid_argument& e) {
    Log4U::LogWarning("mannequin: item to take off:", e.what());
    return;
  }
  // The picture goes as well as the element, or the next Generate would still be given it.
  DropTexture(dicItem, taken.first, taken.second);
  if (CharacterGenerator* g = generator.get()) g->DelElement(taken.second);
  usingLatestConfig = false;
}

void MannequinView::Update() {
  if (!usingLatestConfig && !rebuilding_) {
    // Set before the rebuild starts: a change that comes later clears it again and is noticed by
    // the running changeModel.
    usingLatestConfig = true;
    rebuilding_ = true;
    StartCoroutine(changeModel());
  }
  turnByDrag();
}

// One rebuild at a time, which goes on while changes keep coming: each queued item is taken off the
// queue once, and a change during a rebuild is seen by its next round.
engine::Task MannequinView::changeModel() {
  co_await engine::until([this] { return built_ || !isInit; });
  while (generator && built_) {
    CharacterGenerator* g = generator.get();
    co_await engine::until([g] { return g->ConfigReady(); });
    std::vector<ProdutItemPtr> queued;
    // Swapping empties the queue before the first wait, so items added during this round collect
    // for the next one.
    queued.swap(addItemList);
    for (const ProdutItemPtr& item : queued) {
      co_await takePicture(item);
      generator->addConfig(character, item->sp_id);
    }
    co_await engine::until([g] { return g->ConfigReady(); });
    if (engine::GameObject* figure = modelObject.get()) {
      generator->Generate(figure, dicItem, hip_texture);
      place(*figure);
      ++rebuilds_;
    }
    // Both conditions matter: taking an item off clears the flag without adding to the queue.
    if (usingLatestConfig && addItemList.empty()) break;
    usingLatestConfig = true;
  }
  rebuilding_ = false;
}

// The ray starts from ModelOpener's camera. The tag alone is not enough: the object hit must also
// belong to this view's own figure.
bool MannequinView::hitsFigure() const {
  ModelOpener* opener = ModelOpener::Instance.get();
  engine::Camera* view = opener ? opener->camera.get() : nullptr;
  engine::RaycastHit hit;
  if (!view || !engine::Physics::Raycast(view->ScreenPointToRay(engine::Input::mousePosition()), hit)) return false;
  const engine::GameObject* go = hit.gameObject();
  return go && go->tag() == kTag && IsPartOf(go, modelObject.get());
}

// A press on the figure sets the starting point, and each later move turns by the distance since
// the last one. Dragging from x = 100 to 130 and on to 150 passes (100, 130) and then (130, 150),
// because first moves along with the pointer.
void MannequinView::turnByDrag() {
  engine::GameObject* figure = modelObject.get();
  if (!figure) return;
  const glm::vec2 pointer = engine::Input::mousePosition();
  const bool moved = pointer != lastPointer_;
  lastPointer_ = pointer;
  if (engine::Input::GetMouseButtonDown(0)) {
    if (hitsFigure()) first = glm::vec3(pointer, 0);
    return;
  }
  if (!engine::Input::GetMouseButton(0) || !moved || !hitsFigure()) return;
  second = glm::vec3(pointer, 0);
  rouatY = TurnByDrag(rouatY, first.x, second.x);
  figure->transform().setEulerAngles({0, rouatY, 0});
  first = second;
}

void MannequinView::destroyFigure() {
  // The coroutines stop first, so that none goes on with a destroyed figure. A stopped changeModel
  // no longer reaches its last line, so rebuilding_ must be cleared here or Update would start no
  // further rebuild.
  StopAllCoroutines();
  if (engine::GameObject* figure = modelObject.get()) engine::GameObject::Destroy(figure);
  modelObject.reset();
  built_ = false;
  rebuilding_ = false;
  isInit = false;
}

}  // namespace lumivale
