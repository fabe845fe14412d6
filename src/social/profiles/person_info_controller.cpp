/*
 * Shows another player's profile: personal data, photos, worn items and a dressed figure on a
 * stage with its own camera. ViewInfo clears the last player, opens the panel and starts a chain
 * of coroutines in which the personal data leads to the worn items and those to the figure, while
 * the photos are fetched directly. The requests block, and the coroutines wait only for the panel
 * grids and the character generator. ViewInfo and close both stop the running coroutines before
 * removing the figure, so a late step cannot put an old player back on the stage.
 */
#include "social/profiles/person_info_controller.h"

#include <exception>

#include "core/bus/body_reader.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/records/item_entry_reader.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "core/widgets/ui_show_controller.h"
#include "engine/component_registry.h"
#include "engine/nav_mesh_agent.h"
#include "engine/transform.h"
#include "inventory/items/dress_item_grid.h"
#include "inventory/items/item_data.h"
#include "scene/avatars/preview_figure.h"
#include "scene/panels/action_panel_layout.h"
#include "scene/players/remote_avatar.h"
#include "social/family/family_requests.h"

namespace lumivale {

using namespace InventorySystem;

namespace {

// The blocking post of the profile; nothing when the request failed or the reply held "error"
// (whose text is then shown: the profile would otherwise open empty without a word).
std::optional<Json> post(const std::string& path, WebForm form) {
  form.insert(form.begin(), {"Token", BaseData::uuid});
  try {
    Json reply = HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse(path, form, 5));
    // An error reply has already been shown by this call, so callers only see that there is no
    // data and need no message of their own.
    if (HttpHelper::ShowReplyError(reply)) return std::nullopt;
    return reply;
  } catch (const HttpHelper::Failure& e) {
    Log4U::LogWarning(path, ": ", e.what());
    ResultTips::ShowToastUI(family::kNetworkFailed, nullptr, RichText::HexColor::White);
    return std::nullopt;
  }
}

// The id comes from the request, not from the reply, so it is right even when the reply is an
// empty object after a failed post.
PersonInfoData readPerson(int32_t userId, const Json& reply) {
  PersonInfoData d;
  d.userId = userId;
  d.nickname = replyText(reply, "nickname");
  d.sign = replyText(reply, "sign");  // null reads as empty
  d.level = replyInt(reply, "level");
  d.sex = replyInt(reply, "sex");
  d.activity_value = replyInt(reply, "activity_value");
  d.createTime = replyText(reply, "create_time");
  d.age = replyInt(reply, "age");
  d.consort_name = replyText(reply, "consort_name");
  d.constellation = replyText(reply, "constellation");
  d.birth_m = replyInt(reply, "birth_m");
  d.birth_d = replyInt(reply, "birth_d");
  d.from_p = replyText(reply, "from_p");
  d.from_c = replyText(reply, "from_c");
  d.introduction = replyText(reply, "introduction");
  return d;
}

PhotoData readPhoto(const Json& entry) {
  PhotoData p;
  p.userId = replyInt(entry, "user_id");
  p.picture_id = replyInt(entry, "picture_id");
  p.name = replyText(entry, "name");
  p.flower = replyInt(entry, "flower");
  p.kiss = replyInt(entry, "kiss");
  p.filename = replyText(entry, "filename");
  return p;
}

// A layer belongs to one object and is not passed down, so the whole tree is walked.
void setLayerOfAll(engine::GameObject& go, int layer) {
  go.setLayer(layer);
  for (size_t i = 0; i < go.childCount(); ++i) setLayerOfAll(*go.child(i), layer);
}

}  // namespace

void PersonInfoController::RegisterComponent() {
  // A custom factory is used because the camera's name comes from the scene parameters. Without it
  // cameraName stays empty and findCamera does not search.
  engine::ComponentRegistry::Register("PersonInfoController", [](engine::GameObject& go, const nlohmann::json& params) {
    auto* controller = go.AddComponent<PersonInfoController>();
    if (params.is_object()) controller->cameraName = params.value("camera", std::string());
    return static_cast<engine::Component*>(controller);
  });
}

void PersonInfoController::Awake() { ClaimSingleInstance(Instance, this); }

void PersonInfoController::OnDestroy() {
  // Cleared only if it still points here, so a controller that goes away late does not wipe out
  // the claim of another one.
  if (Instance.get() == this) Instance = nullptr;
  removeFigure();
}

// ViewInfo may already have run before Start, so the camera is not simply switched off: a set
// userid or an existing figure keeps it on.
void PersonInfoController::Start() {
  findCamera();
  // The camera draws only while a profile is open.
  if (engine::Camera* view = camera.get()) view->gameObject().SetActive(monSpawn.get() != nullptr || userid != 0);
}

// A child of this object wins over an object of the same name elsewhere in the scene, and a match
// without a camera component is passed over. The mask has one bit set, so layer 8 gives 256; the &
// 31 keeps the shift within the 32 layers.
void PersonInfoController::findCamera() {
  if (!camera.get() && !cameraName.empty())
    for (engine::GameObject* at : {gameObject().FindChild(cameraName), engine::GameObject::Find(cameraName)})
      if (at)
        if (auto* view = at->GetComponent<engine::Camera>()) {
          camera = view;
          break;
        }
  // It shows the stage's layer alone: the room's cameras never look here, and this one never at
  // the room.
  if (engine::Camera* view = camera.get()) view->cullingMask = 1 << (gameObject().layer() & 31);
}

// Adds the position only: the stage's own rotation and scale do not affect the point.
glm::vec3 PersonInfoController::stagePoint(glm::vec3 local) const { return gameObject().transform().position() + local; }

// The order matters: coroutines stop first, then the old figure and the grid's data go, and only
// then is the new id set and loading started.
void PersonInfoController::ViewInfo(int32_t id) {
  // Another player while one is shown: nothing of the first may still arrive.
  StopAllCoroutines();
  removeFigure();
  if (ProfileInfoGrid* grid = ProfileInfoGrid::Instance.get()) grid->forgetPlayer();
  userid = id;
  if (auto* show = gameObject().GetComponent<UIShowController>()) show->showMicOrNot(1);
  // An open panel is reused; otherwise the prefab must be registered before the opener asks for
  // it.
  if (!ProfileInfoGrid::Instance.get())
    if (auto* popup = gameObject().GetComponent<Pavoni::PopupOpener>()) {
      ProfileInfoGrid::RegisterPanel();
      popup->OpenPopup();
    }
  // Repeated here because the search in Start may not have happened yet or may have found nothing.
  findCamera();
  if (engine::Camera* view = camera.get()) view->gameObject().SetActive(true);
  StartCoroutine(loadUserInfo(id));
  loadPicture(id);
}

engine::Task PersonInfoController::loadUserInfo(int32_t id) {
  const auto reply = post("/invoke/user/get_other_info", {{"user_id", id}});
  // After a failed request the panel is still filled, with the id and otherwise empty data,
  // instead of keeping it waiting.
  PersonInfoData data = readPerson(id, reply ? *reply : Json::object());
  // Started before the wait for the grid, so the figure's loading does not depend on the profile
  // grid being there.
  StartCoroutine(loadDress(data));
  co_await engine::until([] { return ProfileInfoGrid::Instance.get() != nullptr; });
  if (ProfileInfoGrid* grid = ProfileInfoGrid::Instance.get()) grid->setPersonInfo(data);
}

// The data is taken by value because this coroutine can outlive the one that started it.
engine::Task PersonInfoController::loadDress(PersonInfoData data) {
  const auto reply = post("/invoke/item/dressing", {{"user_id", data.userId}});
  // Shared ownership keeps the user alive across the waits in initPlayer, after this coroutine has
  // ended.
  auto user = std::make_shared<User>();
  user->user_id = data.userId;
  user->nickname = data.nickname;
  user->sex = data.sex;
  // Without a list there is no figure at all, while an empty list still goes on to build one with
  // no items.
  if (!reply || !reply->contains("item_list")) co_return;
  const Json& list = (*reply)["item_list"];
  if (!list.is_array()) co_return;
  for (const Json& entry : list) {
    ProdutItemPtr item;
    try {
      // One unreadable entry costs only that item; the rest of the outfit is still shown.
      item = ItemEntryReader::readSuitPart(BodyValue(entry));
    } catch (const std::exception& e) {
      Log4U::LogWarning("dressing of ", data.userId, ": an entry skipped: ", e.what());
      continue;
    }
    // The cell downloads the item's picture when it shows it.
    const ItemData cell = BuildItemData(item);
    // The grid may appear later than the reply. It is fetched anew after the wait and for each
    // item, so no pointer is held across a suspension.
    co_await engine::until([] { return DressItemGrid::Instance.get() != nullptr; });
    if (DressItemGrid* grid = DressItemGrid::Instance.get()) {
      grid->AddItem(cell);
      grid->Refresh();
    }
    user->itemList.push_back(item);
  }
  // The figure is started once the list is complete, so it is dressed with all the readable items
  // in one go.
  StartCoroutine(initPlayer(user));
}

engine::Task PersonInfoController::initPlayer(std::shared_ptr<User> user) {
  co_await engine::until([] { return CharacterGenerator::ReadyToUse(); });
  try {
    generator_ = CharacterGenerator::CreateWithCharacterBySex(user->getCharacter());
  } catch (const std::exception& e) {
    // Without a generator only the figure is missing; the data, items and photos stay on the
    // panel.
    Log4U::LogError("PersonInfoController: no figure for ", user->user_id, ": ", e.what());
    co_return;
  }
  textures_.clear();
  // The plain pointer is good only as long as generator_ holds this object. ViewInfo stops this
  // coroutine before another player's can replace it.
  CharacterGenerator* generator = generator_.get();
  co_await RemoteAvatar::dress(*this, *generator, user->itemList, RemoteAvatar::CharacterOf::bySex(user->sex), textures_,
                               pictureWait_);
  // Generate is called only after both the dressing step and the generator's configuration have
  // finished.
  co_await engine::until([generator] { return generator->ConfigReady(); });
  const glm::vec3 at = stagePoint(kFront);
  engine::GameObject* figure = generator->Generate(at, engine::Transform::Euler({0, kTurn, 0}), textures_);
  if (!figure) co_return;
  // The earlier figure goes only once a new one exists, so monSpawn never loses track of a figure
  // still on the stage.
  removeFigure();
  monSpawn = figure;
  // Nobody's avatar in the room: with the own avatar's tag, code looking for the user's could
  // find this one.
  figure->setTag("Untagged");
  // Done after generation so that the body parts are included; the stage camera draws this layer
  // alone and would miss parts left on another.
  setLayerOfAll(*figure, gameObject().layer());
  PlacePreviewFigure(*figure, at, kScale, kTurn);
  ChangeClips clips;
  clips.name(user->getCharacter());
  PlayChangeIdleLoop(*figure, clips);
  // A figure on show must not act as an obstacle to path finding in the room.
  if (auto* obstacle = figure->GetComponent<engine::NavMeshObstacle>()) obstacle->setEnabled(false);
  // Matches the angle the figure was just placed at, so the first drag turns it from there without
  // a jump.
  rouatY = kTurn;
}

void PersonInfoController::loadPicture(int32_t id) {
  const auto reply = post("/invoke/album/get_all_pictures", {{"other_id", id}});
  ProfileInfoGrid* grid = ProfileInfoGrid::Instance.get();
  if (!grid) return;
  // Cleared before the reply is checked, so a failed request leaves an empty album and not the
  // photos of the player before.
  grid->clearPhoto();
  if (!reply) return;
  auto pictures = reply->find("pictures");
  if (pictures == reply->end() || !pictures->is_array()) return;
  for (const Json& entry : *pictures)
    if (entry.is_object()) grid->addPersonPhoto(readPhoto(entry));
}

// The coordinates are relative to the stage, not to the world. A hidden figure is shown again;
// without one the call does nothing.
void PersonInfoController::showPerson(float x, float y, float z) {
  engine::GameObject* figure = monSpawn.get();
  if (!figure) return;
  figure->SetActive(true);
  figure->transform().setPosition(stagePoint({x, y, z}));
}

// The figure is kept, only inactive, so showPerson can bring it back without loading it again.
void PersonInfoController::hidePerson() {
  if (engine::GameObject* figure = monSpawn.get()) figure->SetActive(false);
}

void PersonInfoController::removeFigure() {
  if (engine::GameObject* figure = monSpawn.get()) engine::GameObject::Destroy(figure);
  // The reference is dropped at once, so later checks see no figure whenever the destruction
  // itself takes place.
  monSpawn.reset();
}

// Coroutines stop before the figure is removed, or a pending initPlayer could put a new one on the
// closed stage. A userid of 0 means that no profile is open, which Start also relies on.
void PersonInfoController::close() {
  StopAllCoroutines();
  removeFigure();
  userid = 0;
  if (engine::Camera* view = camera.get()) view->gameObject().SetActive(false);
  // The joystick and the host's room interface come back with the room.
  if (auto* show = gameObject().GetComponent<UIShowController>()) show->showMicOrNot(0);
}

// Only while the figure is shown.
void PersonInfoController::Update() {
  engine::GameObject* figure = monSpawn.get();
  if (figure && figure->activeSelf()) dragTurn_.update(camera.get(), figure, rouatY, first, second);
}

}  // namespace lumivale
