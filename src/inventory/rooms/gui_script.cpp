/*
 * Runs the room editor: Update shows the edit buttons that suit the selected object's tag, the
 * button methods change that object, and save uploads the result. The selection is `go` together
 * with showHPBar, and both must be set for the buttons to appear. The objects in `gos` are what
 * layoutBody writes out, so an object that is not added there is not saved. Saving goes in a fixed
 * order: drop the selection, send the entrance, then upload layout and picture in a coroutine.
 */
#include "inventory/rooms/gui_script.h"

#include <array>
#include <string_view>

#include "core/bus/body_reader.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "core/web/web_posts.h"
#include "engine/camera.h"
#include "engine/render_target.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "inventory/rooms/room_item_data_init.h"
#include "inventory/rooms/room_item_opener.h"
#include "inventory/rooms/room_layout.h"
#include "inventory/rooms/scale_controller.h"
#include "platform/image_codec.h"
#include "platform/json_body.h"
#include "ui/button.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

constexpr const char* kWhite = RichText::HexColor::White;

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, kWhite); }

// A button that is absent or already destroyed is skipped.
void show(const engine::Ref<engine::GameObject>& button, bool on) {
  if (engine::GameObject* b = button.get()) b->SetActive(on);
}

// The listener keeps a reference to the static Instance, not to the object, so a click reaches
// whichever instance exists at that moment and does nothing when there is none. The referenced Ref
// must therefore outlive the button. A missing child or one without a Button is passed over
// silently.
template <class T>
void onClick(engine::GameObject& bar, const char* name, void (T::*action)(), engine::Ref<T>& instance) {
  engine::GameObject* button = bar.FindChild(name);
  auto* b = button ? button->GetComponent<ui::Button>() : nullptr;
  if (!b) return;
  b->onClick.AddListener([&instance, action] {
    if (T* t = instance.get()) (t->*action)();
  });
}

// The edit buttons in a row above the room view's bottom bar; save at the top right, the view
// switch at the top left, the picker at the left above the bar.
void buildBar(engine::GameObject& root) {
  ui::RectTransform::Of(root).Stretch();
  // The names given here are the ones Start looks up with FindChild, so both places must change
  // together.
  const auto button = [&](const char* name, const char* label, glm::vec2 at) {
    ui::Button* b = ui::Widgets::MakeButton(&root, name, label, {150, 90}, at);
    return &b->gameObject();
  };
  button("BtnUp", "升高", {-330, -640});
  button("BtnDown", "降低", {-165, -640});
  button("BtnRotate", "旋转", {0, -640});
  button("BtnCancel", "收回", {165, -640});
  button("BtnConfirm", "确定", {330, -640});
  button("BtnSave", "保存", {430, 860});
  button("BtnFurniture", "家具", {-430, -760});
  button("BtnScale", "视角", {-430, 860});
  // Sits on the same spot as BtnScale, so it starts hidden.
  button("BtnBack", "返回", {-430, 860})->SetActive(false);
}

}  // namespace

void GuiScript::RegisterPanels() {
  // The check lets Start call this each time without registering the bar twice.
  if (!ui::Prefabs::Has(kBar)) ui::Prefabs::Register(kBar, buildBar);
}

void GuiScript::Awake() {
  // A duplicate that fails to claim the instance leaves early.
  if (!ClaimSingleInstance(Instance, this)) return;
  gos.clear();
}

void GuiScript::OnDestroy() {
  // Only the current instance clears the reference; a duplicate going away leaves it alone.
  if (Instance.get() == this) Instance.reset();
}

void GuiScript::Start() {
  // A touch selection assigned beforehand is kept.
  if (!selection) selection = engine::TouchSelection::Instance.get();
  if (upBtn) return;  // the scene gave its own buttons
  RegisterPanels();
  engine::GameObject* canvas = engine::GameObject::Find("Canvas");
  engine::GameObject* bar = ui::Prefabs::Instantiate(kBar, canvas);
  // Without the bar the edit button references stay null, which show() tolerates.
  if (!bar) return;
  upBtn = bar->FindChild("BtnUp");
  downBtn = bar->FindChild("BtnDown");
  roateBtn = bar->FindChild("BtnRotate");
  cancleBtn = bar->FindChild("BtnCancel");
  comfirmBtn = bar->FindChild("BtnConfirm");
  onClick(*bar, "BtnUp", &GuiScript::up_Obj, Instance);
  onClick(*bar, "BtnDown", &GuiScript::down_Obj, Instance);
  onClick(*bar, "BtnRotate", &GuiScript::rotate_obj, Instance);
  onClick(*bar, "BtnCancel", &GuiScript::cancle_Obj, Instance);
  onClick(*bar, "BtnConfirm", &GuiScript::confirm_obj, Instance);
  onClick(*bar, "BtnSave", &GuiScript::save, Instance);
  onClick(*bar, "BtnFurniture", &InventorySystem::RoomItemOpener::openPanel, InventorySystem::RoomItemOpener::Instance);
  onClick(*bar, "BtnScale", &ScaleController::scale, ScaleController::Instance);
  onClick(*bar, "BtnBack", &ScaleController::back, ScaleController::Instance);
  // The view switch gets its two buttons only if its instance already exists here, whereas the
  // click listeners above look it up at each click.
  if (ScaleController* view = ScaleController::Instance.get()) {
    view->scaleBtn = bar->FindChild("BtnScale");
    view->backBtn = bar->FindChild("BtnBack");
  }
  // Nothing is selected yet, so the five edit buttons start hidden; save, picker and view switch
  // stay as built.
  for (auto* b : {&upBtn, &downBtn, &roateBtn, &cancleBtn, &comfirmBtn}) show(*b, false);
}

void GuiScript::Update() {
  // The view switch and the picker keep the touch selection off the room's objects too.
  if (engine::TouchSelection* s = selection.get()) s->setEnabled(!ScaleController::isScaling && !ScaleController::isOpenUI);
  engine::GameObject* target = go.get();
  // A selected object that has been destroyed reads as null here, so its buttons disappear without
  // anyone calling hideBar.
  if (!showHPBar || !target) {
    for (auto* b : {&upBtn, &downBtn, &cancleBtn, &roateBtn, &comfirmBtn}) show(*b, false);
    return;
  }
  const std::string& tag = target->tag();
  // The one tag that gets the raise and lower buttons.
  if (tag == "airobj") {
    for (auto* b : {&upBtn, &downBtn, &cancleBtn, &roateBtn, &comfirmBtn}) show(*b, true);
  } else if (tag == "wallobj" || tag == "Ground" || tag == "onwallobj" || tag == "counterobj" || tag == "storageobj" ||
             tag == "desk2dobj") {
    // These kinds can be given back or confirmed, but turning is not offered.
    show(cancleBtn, true);
    show(comfirmBtn, true);
  } else if (tag == "Enter") {
    // For the entrance, confirm is the only button switched on.
    show(comfirmBtn, true);
  } else {
    // Any other tag is treated as a piece of furniture standing on the floor: it may also be
    // turned.
    show(cancleBtn, true);
    show(roateBtn, true);
    show(comfirmBtn, true);
  }
}

// The buttons themselves go off in the next Update, which sees the empty selection.
void GuiScript::hideBar() {
  go.reset();
  showHPBar = false;
}

void GuiScript::dropSelection() {
  if (engine::TouchSelection* s = selection.get()) {
    // Must come before hideBar, which resets `go`; afterwards it would no longer be known which
    // object to deselect.
    if (engine::GameObject* target = go.get()) s->Deselect(*target);
    else s->DeselectAll();
  }
  hideBar();
}

void GuiScript::up_Obj() {
  if (engine::GameObject* target = go.get()) target->transform().Translate({0, kStep, 0});
}

void GuiScript::down_Obj() {
  engine::GameObject* target = go.get();
  if (!target) return;
  glm::vec3 p = target->transform().position();
  // Stops at height 0 instead of going below it: 0.05 becomes 0.03, then 0.01, then 0.
  p.y = p.y > kStep ? p.y - kStep : 0.0f;
  target->transform().setPosition(p);
}

void GuiScript::rotate_obj() {
  engine::GameObject* target = go.get();
  if (!target) return;
  engine::Transform& t = target->transform();
  // Multiplying on the right turns the object about its own vertical axis; eight presses of 45
  // degrees make a full turn.
  t.setRotation(t.rotation() * engine::Transform::Euler({0, kTurnDegrees, 0}));
}

void GuiScript::cancle_Obj() {
  engine::GameObject* target = go.get();
  if (!target) return;
  // Only an object with an ObjProperty record goes back to the list; without one, or without a
  // list, it is still removed from the room.
  if (RoomItemDataInit* list = RoomItemDataInit::Instance.get())
    if (const auto* p = target->GetComponent<ObjProperty>()) {
      InventorySystem::RoomItemData back;
      // Both ids take the item's id, as the record on the object has no separate entry id.
      back.id = back.item_id = p->item_id;
      back.fma_id = p->fma_id;
      back.backup_fma_id = p->backup_fma_id;
      back.fm_id = p->fm_id;
      back.sp_id = p->sp_id;
      back.objname = p->objname;
      back.description = p->description;
      back.maker_id = p->maker_id;
      back.maker_name = p->maker_name;
      back.make_date = p->make_date;
      back.gold = p->gold;
      back.money = p->money;
      back.isDiy = p->isDiy;
      back.function_id = p->function_id;
      back.amount = 0;
      back.position = 0;
      list->ItemDataList.push_back(std::move(back));
    }
  // Taken out of `gos` before it is destroyed, so a later save no longer lists it.
  std::erase_if(gos, [target](const engine::Ref<engine::GameObject>& g) { return g.get() == target; });
  engine::GameObject::Destroy(target);
  hideBar();
}

// Sends nothing: the object stays where it stands and reaches the server with the next save.
void GuiScript::confirm_obj() { dropSelection(); }

void GuiScript::addGameOb(engine::GameObject* object) {
  // Null is ignored. Duplicates are not checked, so an object added twice would be written twice.
  if (object) gos.emplace_back(object);
}

void GuiScript::addObj(const std::string& objJson) {
  auto parsed = platform::parseBody(objJson);
  if (!parsed) {
    Log4U::LogError("addObj: not a JSON object:", parsed.error());
    return;
  }
  // The piece is queued as the last step, so a BodyError on any field leaves BaseData::obs
  // unchanged.
  try {
    const BodyReader r{BodyValue(*parsed)};
    auto op = std::make_shared<ObjProperty>();
    op->fma_id = r.asInt("fma_id");
    op->fm_id = r.asInt("fm_id");
    op->item_id = r.asInt("item_id");
    op->sp_id = r.asText("sp_id");
    op->objname = r.asText("name");
    op->description = r.asText("description");
    op->maker_id = r.asInt("maker_id");
    op->maker_name = r.asText("maker_name");
    op->make_date = r.asText("make_date");
    op->gold = r.asInt("gold");
    op->money = r.asInt("money");
    op->isDiy = r.asInt("is_diy");
    op->backup_fma_id = r.asInt("backup_fma_id");
    op->position = r.asInt("position");
    // Optional: without the key the record keeps its default.
    if (r.has("function_id")) op->function_id = r.asText("function_id");
    // Built where its packaged model stands, as the model is.
    op->sca = glm::vec3(0.0f);
    BaseData::obs.push_back(std::move(op));
  } catch (const BodyError& e) {
    Log4U::LogError("addObj:", e.what());
  }
}

void GuiScript::save() {
  dropSelection();
  // The upload never starts when the entrance could not be sent, so the host is told here;
  // otherwise uploadTask tells it at its own end.
  if (!sendEntrance()) {
    HostMessage::saveNotice();
    return;
  }
  StartCoroutine(uploadTask());
}

bool GuiScript::sendEntrance() {
  engine::GameObject* enter = engine::GameObject::FindWithTag("Enter");
  // A room without an entrance has nothing to send and may still be saved.
  if (!enter) return true;
  const glm::vec3 at = enter->transform().position();
  try {
    // The reply is not examined: only a request that could not be made stops the save.
    HttpHelper::CreatePostHttpResponse("/invoke/scene/update_house_enter",
                                       {{"Token", BaseData::uuid},
                                        {"house_id", BaseData::house_id},
                                        {"x", RoomLayout::formatFloat(at.x)},
                                        {"y", kEntranceY},
                                        {"z", RoomLayout::formatFloat(at.z)}},
                                       5);
  } catch (const HttpHelper::Failure& e) {
    Log4U::LogError("update_house_enter:", e.what());
    toast(std::string(kSaveFailed) + e.what());
    return false;
  }
  return true;
}

std::optional<platform::Bytes> GuiScript::roomPicture() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return std::nullopt;
  // A 1920 × 1080 screen gives 1536 × 864. The lower bound of 1 keeps the texture from having an
  // empty side.
  const int width = std::max(1, static_cast<int>(engine::Screen::width() * 0.8f));
  const int height = std::max(1, static_cast<int>(engine::Screen::height() * 0.8f));
  auto view = engine::RenderTexture::GetTemporary(width, height, 16);
  const auto kept = camera->targetTexture;
  camera->targetTexture = view;
  camera->Render();
  // Put back right after the one render; otherwise the main camera would go on drawing into the
  // temporary texture instead of its former target.
  camera->targetTexture = kept;
  auto small = engine::RenderTexture::Create(kPictureWidth, kPictureHeight, 0);
  engine::Blit(*view, *small);
  // Released only after the blit, which still reads from it.
  engine::RenderTexture::ReleaseTemporary(view);
  auto readable = engine::TextureToTexture2D(small);
  if (!readable) return std::nullopt;
  auto jpeg = platform::encodeJpeg(engine::ToImage(*readable), kPictureQuality);
  if (!jpeg) {
    Log4U::LogError("room picture:", jpeg.error());
    return std::nullopt;
  }
  return std::move(*jpeg);
}

std::string GuiScript::layoutBody(std::string& itemIds) const {
  std::vector<roomObjInfo> records;
  itemIds.clear();
  for (const auto& ref : gos) {
    engine::GameObject* object = ref.get();
    // Objects waiting to be destroyed still exist until the engine removes them, so they are left
    // out explicitly.
    const ObjProperty* p = object && !object->pendingDestroy() ? object->GetComponent<ObjProperty>() : nullptr;
    if (!p) continue;
    engine::Transform& t = object->transform();
    records.push_back(roomObjInfo::of(*p, t.position(), t.eulerAngles(), t.localScale()));
    // Ids and records are added in the same pass and so keep the same order; items 12 and 7 give
    // "12,7".
    if (!itemIds.empty()) itemIds += ',';
    itemIds += std::to_string(p->item_id);
  }
  // User id 0 stands in when no user is loaded.
  const int32_t userid = User::instance ? User::instance->user_id : 0;
  return RoomLayout::encode(userid, records);
}

engine::Task GuiScript::uploadTask() {
  // The picture shows the room as this frame drew it.
  co_await engine::nextFrame();
  // A missing picture does not stop the save: file2 then goes up empty.
  const platform::Bytes picture = roomPicture().value_or(platform::Bytes{});
  std::string itemIds;
  std::string layout;
  // Encoding may throw, and an incomplete layout must not be uploaded, so the task ends here after
  // telling the user and the host.
  try {
    layout = layoutBody(itemIds);
  } catch (const std::exception& e) {
    Log4U::LogError("house_diy: the layout cannot be encoded:", e.what());
    toast(std::string(kSaveFailed) + e.what());
    HostMessage::saveNotice();
    co_return;
  }
  std::vector<platform::MultipartPart> files{
      {"file1", "file1.dat", "application/octet-stream", layout},
      {"file2", "file2.dat", "application/octet-stream", std::string(picture.begin(), picture.end())}};
  auto request = WebPosts::Of(gameObject()).Upload(GlobalVars::upfileURL,
                                                   {{"house_id", BaseData::house_id},
                                                    {"Token", BaseData::uuid.value_or("")},
                                                    {"types", "set,png"},
                                                    {"key_info", GlobalVars::UUID_CRYPT_KEY},
                                                    {"item_ids", itemIds}},
                                                   std::move(files));
  co_await request->wait();
  // Outcomes are told apart in order: a failed request, a reply that is no JSON object, then an
  // error inside the reply. Only when ShowReplyError returns false is the room reported as saved
  // and the scene left.
  if (request->failed()) {
    Log4U::LogError("house_diy:", request->failure());
    // The reply text is shown when the request carries no error message of its own.
    toast(request->error.empty() ? request->text : request->error);
  } else if (auto reply = platform::parseJsonTree(request->text); !reply || !reply->is_object()) {
    // Neither a success nor a refusal the server could mean: the room is not saved.
    Log4U::LogError("house_diy: the reply is no JSON object:", HttpHelper::replyForLog(request->text));
    toast(std::string(kSaveFailed) + "服务器回复无法识别");
  } else if (!HttpHelper::ShowReplyError(*reply)) {
    toast(kSaved);
    if (BaseData* data = BaseData::instance.get()) data->LoadSceneFromAndroid(kLeaveScene);
  }
  // Reached after success and failure alike, since the branches above do not return.
  HostMessage::saveNotice();
}

}  // namespace lumivale
