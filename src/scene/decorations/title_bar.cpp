/*
 * Composes the texts of name plates, writes them into the plate widgets when something has
 * changed, and turns the plates to the camera. Each frame the data runs from the `PlayerProperty`
 * record through a `PlateFields` view into `PlateParts::show`, which builds the strings with
 * `TitleText` and passes them to `fill`. `TitleBar` makes and destroys separate plate objects,
 * while `LookAtCamera` fills the object it sits on; both share one flowing-light material.
 * `PlateParts::Of` must have found the widgets before `show` can write to them.
 */
#include "scene/decorations/title_bar.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/emoji/ui_label_emojis.h"
#include "engine/component_registry.h"
#include "scene/decorations/avatar_decoration.h"
#include "scene/avatars/player_property.h"
#include "ui/prefabs.h"
#include "ui/ui_label.h"

namespace lumivale {

namespace TitleText {

// Going byte by byte is fine for UTF-8, since the byte of "[" never occurs inside a multi-byte
// character. Each "[" grows the text by the three bytes of U+200B, so the reserved size is only a
// starting point. Closing brackets stay as they are.
std::string escapeLabel(std::string_view userText) {
  std::string out;
  out.reserve(userText.size());
  for (char c : userText) {
    out += c;
    if (c == '[') out += "\u200B";
  }
  return out;
}

// Order matters: the player's text is escaped first and the codes are put around it afterwards, or
// the codes would be broken up too. Nickname "Ann", sign "hi", vipType 3 and specialType 5 give
// "[#5][#999][ff0000]『hi』Ann[-]".
std::string name(std::string_view nickname, std::string_view sign, int vipType, int specialType,
                 std::string_view sexColour, bool inAsset) {
  std::string shown = escapeLabel(nickname);
  if (!sign.empty()) shown = "『" + escapeLabel(sign) + "』" + shown;
  std::string prefix;
  // On separate plates only ranks 3 and 2 get a mark and red, so rank 1 falls through to the sex
  // colour; on in-asset plates rank 1 already gets "[#999]".
  if (inAsset ? vipType > 0 : vipType == 3)
    prefix = "[#999][ff0000]";
  else if (!inAsset && vipType == 2)
    prefix = "[#998][ff0000]";
  else
    prefix = std::string(sexColour);
  std::string text = prefix + shown + "[-]";
  if (specialType > 0) text = "[#" + std::to_string(specialType) + "]" + text;
  return text;
}

std::string honor(int honor) { return honor > 0 ? "[#" + std::to_string(honor) + "]" : std::string(); }

// Both ends count: 1000 and 1999 flow, 999 and 2000 do not.
bool flowingLight(int honor) { return honor >= 1000 && honor <= 1999; }

// "Sky" becomes "[FFFF00]<Sky>[-]"; no family gives an empty text, which clears the label instead
// of showing empty angle brackets.
std::string family(std::string_view gangName) {
  return gangName.empty() ? std::string() : "[FFFF00]<" + escapeLabel(gangName) + ">[-]";
}

}  // namespace TitleText

namespace {

// Accepts a null parent and an index out of range, so lookups can be chained down the hierarchy
// and checked once at the end.
engine::GameObject* childAt(engine::GameObject* go, size_t index) {
  return go && index < go->childCount() ? go->child(index) : nullptr;
}

// An unchanged text is not set again, so the label is not processed and drawn again every frame.
void setLabel(ui::UILabel* label, const std::string& text) {
  if (label && label->text() != text) label->setText(text);
}

}  // namespace

// Built on the first call and then shared. Plates compare this material by pointer, so a new
// object per call would make every plate look changed on every frame.
std::shared_ptr<const engine::Material> TitleBar::LoadFlowingLight() {
  static const std::shared_ptr<const engine::Material> material = [] {
    auto m = std::make_shared<engine::Material>(engine::Shader::Register("Custom/liuguang"));
    m->name = "liuguang";
    return m;
  }();
  return material;
}

// Widgets the template lacks stay null, and the other methods skip them. The result has an empty
// `shown_`, so the first `show` after this always fills the plate.
PlateParts PlateParts::Of(engine::GameObject& plate) {
  PlateParts parts;
  engine::GameObject* board = childAt(&plate, 0);
  const auto labelAt = [&](size_t i) -> ui::UILabel* {
    engine::GameObject* go = childAt(board, i);
    return go ? go->GetComponent<ui::UILabel>() : nullptr;
  };
  parts.name = labelAt(0);
  parts.honor = labelAt(1);
  parts.family = labelAt(2);
  engine::GameObject* honorGo = childAt(board, 1);
  if (engine::GameObject* icon = childAt(honorGo, 0)) parts.icon = icon->GetComponent<PlateTexture>();
  parts.glow = childAt(honorGo, 1);
  // The honour and name texts carry "[#n]" marks, so these two labels have emojis switched on; the
  // family text gets none of these marks.
  if (ui::UILabel* honor = parts.honor.get()) honor->setUseEmojis(true);
  if (ui::UILabel* name = parts.name.get()) name->setUseEmojis(true);
  return parts;
}

void PlateParts::fill(const std::string& nameText, const std::string& honorText, const std::string* familyText,
                      int honor, const std::shared_ptr<const engine::Material>& light) const {
  setLabel(name.get(), nameText);
  // `this->` is needed because the int parameter `honor` hides the label of the same name.
  setLabel(this->honor.get(), honorText);
  const bool flowing = TitleText::flowingLight(honor);
  // The material is also taken away again when the honour leaves the flowing range.
  if (PlateTexture* texture = icon.get()) texture->material = flowing ? light : nullptr;
  if (engine::GameObject* g = glow.get(); g && g->activeSelf() != flowing) g->SetActive(flowing);
  if (familyText) setLabel(family.get(), *familyText);
}

namespace {
// A missing label counts as -1 each time, so a plate without it still compares as unchanged.
int changesOf(const engine::Ref<ui::UILabel>& label) {
  const ui::UILabel* l = label.get();
  return l ? l->changeCount() : -1;
}
}  // namespace

// An absent icon counts as lit, since there is nothing to correct; otherwise such a plate would be
// filled again whenever the detailed check ran.
bool PlateParts::iconLit(int honorValue, const engine::Material* light) const {
  const PlateTexture* texture = icon.get();
  return !texture || texture->material.get() == (TitleText::flowingLight(honorValue) ? light : nullptr);
}

bool PlateParts::glowLit(int honorValue) const {
  const engine::GameObject* g = glow.get();
  return !g || g->activeSelf() == TitleText::flowingLight(honorValue);
}

bool PlateParts::showing(const PlateFields& f, const engine::Material* light) const {
  // Nothing has been written yet, so the plate needs its first fill.
  if (!shown_) return false;
  const Shown& s = *shown_;
  // The light is part of the comparison, so a plate filled without the material is filled again
  // once it is there. The numbers are compared before the strings, which cost more.
  if (!(s.light == light && s.vipType == f.vipType && s.specialType == f.specialType && s.honor == f.honor &&
        s.inAsset == f.inAsset && s.spacedHonor == f.spacedHonor && s.nickname == f.nickname && s.sign == f.sign &&
        s.gangName == f.gangName && s.sexColour == f.sexColour))
    return false;
  // A crowded room's plates are asked every frame: their labels, icon and glow, scattered in memory,
  // are looked at only when some label, switch or component anywhere changed since (only the plate
  // itself sets its icon's light).
  if (s.labelsEverywhere == ui::UILabel::changesEverywhere() &&
      s.switchesEverywhere == engine::GameObject::activeChanges() &&
      s.partsEverywhere == engine::GameObject::componentChanges())
    return true;
  // Something changed somewhere, perhaps on another plate; this plate's own counts, glow and icon
  // now decide whether it was touched.
  return s.nameChanges == changesOf(name) && s.honorChanges == changesOf(honor) &&
         s.familyChanges == changesOf(family) && glowLit(f.honor) && iconLit(f.honor, light);
}

void PlateParts::show(const PlateFields& f, const std::shared_ptr<const engine::Material>& light) {
  if (showing(f, light.get())) {
    // As shown: from here only a later change somewhere calls for a look at its labels again.
    shown_->labelsEverywhere = ui::UILabel::changesEverywhere();
    shown_->switchesEverywhere = engine::GameObject::activeChanges();
    shown_->partsEverywhere = engine::GameObject::componentChanges();
    return;
  }
  const std::string familyText = TitleText::family(f.gangName);
  // With `spacedHonor` an honour of 12 gives "[#12] " and an honour of 0 a single space. A null
  // family text leaves the in-asset family label alone.
  fill(TitleText::name(f.nickname, f.sign, f.vipType, f.specialType, f.sexColour, f.inAsset),
       TitleText::honor(f.honor) + (f.spacedHonor ? " " : ""), f.inAsset ? nullptr : &familyText, f.honor, light);
  // The counts are read after `fill`, so that the plate's own writes are not taken for someone
  // else's change on the next frame. The strings are copied because the fields are only views into
  // the record, which may change before the next comparison.
  shown_ = Shown{light.get(), f.vipType, f.specialType, f.honor, f.inAsset, f.spacedHonor,
                 ui::UILabel::changesEverywhere(), engine::GameObject::activeChanges(),
                 engine::GameObject::componentChanges(),
                 std::string(f.nickname), std::string(f.sign), std::string(f.gangName), std::string(f.sexColour),
                 changesOf(name), changesOf(honor), changesOf(family)};
}

// Copies the camera's rotation instead of aiming at its position, so plates at the screen's edge
// are not skewed. Without a camera the object keeps its rotation.
void TitleBar::FaceCamera(engine::GameObject& object, const engine::Camera* camera) {
  if (camera) object.transform().setRotation(camera->transform().rotation());
}

// Returns null and leaves `parts` untouched if the template cannot be instantiated. Otherwise
// `parts` is replaced as a whole, which also forgets what an earlier plate showed.
engine::GameObject* TitleBar::makePlate(PlateParts& parts) {
  engine::GameObject* plate = ui::Prefabs::Instantiate(titleObj);
  if (!plate) return nullptr;
  parts = PlateParts::Of(*plate);
  // The labels draw their emoji through the shared emoji atlas.
  engine::GameObject* board = childAt(plate, 0);
  for (size_t i = 0; board && i < board->childCount(); ++i) {
    engine::GameObject* labelGo = board->child(i);
    // Added only where the template does not bring the component itself, so a label never gets
    // two.
    if (labelGo->GetComponent<ui::UILabel>() && !labelGo->GetComponent<UILabelEmojis>())
      labelGo->AddComponent<UILabelEmojis>();
  }
  return plate;
}

void TitleBar::ensurePlates() {
  // This runs every frame, so the usual case leaves here. A couple needs both plates alive; if one
  // is gone, only that one is made again below.
  if (playerType == PlayerType::Single ? titleGo.alive() : boyTitleGo.alive() && girlTitleGo.alive()) return;
  // Without the template nothing is attempted; the next frame asks again.
  if (!ui::Prefabs::Has(titleObj)) return;
  if (playerType == PlayerType::Single) {
    if (!titleGo) titleGo = makePlate(single_);
  } else {
    if (!boyTitleGo) boyTitleGo = makePlate(boy_);
    if (!girlTitleGo) girlTitleGo = makePlate(girl_);
  }
}

void TitleBar::Start() {
  pp = gameObject().GetComponent<PlayerProperty>();
  // With no user there is no plate, and the camera and light are not fetched either; `LateUpdate`
  // gets them if the record receives its user later. It does not look for the record again, so the
  // component has to be on the object by now.
  if (!pp || pp->user_id <= 0) {
    destroryTitle();
    return;
  }
  ensurePlates();
  cameraToLookAt = engine::Camera::main();
  liuguangMtr = LoadFlowingLight();
}

void TitleBar::LateUpdate() {
  PlayerProperty* record = pp.get();
  // A record without a user neither makes nor moves a plate.
  if (!record || record->user_id <= 0) return;
  ensurePlates();
  if (!cameraToLookAt) cameraToLookAt = engine::Camera::main();
  // A record that got its user after the start still needs the light.
  if (!liuguangMtr) liuguangMtr = LoadFlowingLight();
  const engine::Camera* camera = cameraToLookAt.get();
  const glm::vec3 at = transform().position();
  if (playerType == PlayerType::Single) {
    engine::GameObject* plate = titleGo.get();
    if (!plate) return;
    if (!plate->activeSelf()) plate->SetActive(true);
    // The values follow the declaration order of `PlateFields`, which must be kept: three texts,
    // VIP type, special type, honour, colour. The two flags stay false. Any `sex` other than 0
    // takes the boy's colour.
    single_.show({record->nickname, record->sign, record->gang_name, record->vip_type, record->special_type, record->honor,
                  record->sex != 0 ? TitleText::kBoy : TitleText::kGirl},
                 liuguangMtr);
    plate->transform().setPosition(at + (isFly ? fly_offset : offset));
    FaceCamera(*plate, camera);
    return;
  }
  // Shared by both sides of a couple; a side whose plate could not be made is passed over without
  // stopping the other.
  const auto couple = [&](engine::GameObject* plate, PlateParts& parts, const glm::vec3& off, const PlateFields& fields) {
    if (!plate) return;
    parts.show(fields, LoadFlowingLight());
    plate->transform().setPosition(at + off);
    FaceCamera(*plate, camera);
  };
  PlateFields boy{record->boyNickname, record->boy_sign, record->boy_gang_name, record->boy_vip_type,
                  record->boy_special_type, record->boy_honor, TitleText::kBoy};
  boy.spacedHonor = true;
  couple(boyTitleGo.get(), boy_, boy_offset, boy);
  couple(girlTitleGo.get(), girl_, girl_offset,
         {record->girlNickname, record->girl_sign, record->girl_gang_name, record->girl_vip_type,
          record->girl_special_type, record->girl_honor, TitleText::kGirl});
}

// Reaches only plates that exist now; the wish is not stored for plates made later.
void TitleBar::showOrNot(bool isShow) {
  for (auto* plate : {titleGo.get(), boyTitleGo.get(), girlTitleGo.get()})
    if (plate) plate->SetActive(isShow);
}

// The handles are cleared, so repeated calls from `Start`, `DestroyDecoration` and `OnDestroy` do
// no harm. The `PlateParts` stay as they are until `makePlate` replaces them.
void TitleBar::destroryTitle() {
  for (auto* handle : {&titleGo, &boyTitleGo, &girlTitleGo}) {
    if (engine::GameObject* plate = handle->get()) engine::GameObject::Destroy(plate);
    *handle = nullptr;
  }
}

void TitleBar::RegisterComponent() {
  using Params = nlohmann::json;
  engine::ComponentRegistry::Register("TitleBar", [](engine::GameObject& go, const Params& p) -> engine::Component* {
    auto* bar = go.AddComponent<TitleBar>();
    if (p.contains("titleObj") && p["titleObj"].is_string()) bar->titleObj = p["titleObj"].get<std::string>();
    // The current member is passed as the fallback, so an absent offset keeps the default from the
    // header.
    bar->offset = AvatarDecorations::vec3Param(p, "offset", bar->offset);
    bar->fly_offset = AvatarDecorations::vec3Param(p, "fly_offset", bar->fly_offset);
    bar->boy_offset = AvatarDecorations::vec3Param(p, "boy_offset", bar->boy_offset);
    bar->girl_offset = AvatarDecorations::vec3Param(p, "girl_offset", bar->girl_offset);
    // Only the integer 1 selects the couple form; any other value or type leaves the single plate.
    if (p.contains("playerType") && p["playerType"].is_number_integer() && p["playerType"].get<int>() == 1)
      bar->playerType = PlayerType::Double;
    return bar;
  });
  engine::ComponentRegistry::Register<LookAtCamera>("LookAtCamera");
  engine::ComponentRegistry::Register<BoyLookAtCamera>("BoyLookAtCamera");
  engine::ComponentRegistry::Register<GirlLookAtCamera>("GirlLookAtCamera");
  engine::ComponentRegistry::Register<TitleLookAtCamera>("TitleLookAtCamera");
  engine::ComponentRegistry::Register<TitleLookAtCamera1>("TitleLookAtCamera1");
}

// ---- in-asset plates ----

void LookAtCamera::TurnTowards(engine::GameObject& object, const engine::Camera& camera, bool flip) {
  const glm::vec3 from = object.transform().position();
  glm::vec3 target = camera.transform().position();
  // Bringing the target to the object's height keeps the plate upright. An object at (0, 2, 0) and
  // a camera at (3, 10, 4) give the target (3, 2, 4).
  target.y = from.y;
  const glm::vec3 dir = target - from;
  // With the camera straight above or below there is no horizontal direction to turn to, so the
  // old rotation stays. The limit is on the squared length, that is a distance of 1e-6.
  if (glm::dot(dir, dir) < 1e-12f) return;
  object.transform().LookAt(target);
  // Half a turn about the object's own vertical axis. It builds on the rotation `LookAt` has just
  // set, so it does not add up from frame to frame.
  if (flip)
    object.transform().setRotation(object.transform().rotation() * glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
}

void LookAtCamera::Start() {
  // The record is on the grandparent. If a level is missing, `owner` ends up null and the plate is
  // removed like one without a user.
  engine::GameObject* owner = gameObject().parent();
  owner = owner ? owner->parent() : nullptr;
  pp = owner ? owner->GetComponent<PlayerProperty>() : nullptr;
  if (!pp || pp->user_id <= 0) {
    // A figure of no user shows no plate.
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  cameraToLookAt = engine::Camera::main();
  // This object itself is the plate root, so no template is instantiated.
  parts_ = PlateParts::Of(gameObject());
}

void LookAtCamera::LateUpdate() {
  PlayerProperty* r = pp.get();
  if (!r) return;
  PlateFields fields;
  switch (who_) {
    case Who::Single:
      // The family name is left empty, because in-asset plates do not write that label.
      fields = {r->nickname, r->sign, {}, r->vip_type, r->special_type, r->honor,
                r->sex != 0 ? TitleText::kBoy : TitleText::kGirl};
      break;
    case Who::Boy:
      fields = {r->boyNickname, r->boy_sign, {}, r->boy_vip_type, r->boy_special_type, r->boy_honor, TitleText::kBoy};
      break;
    case Who::Girl:
      fields = {r->girlNickname, r->girl_sign, {}, r->girl_vip_type, r->girl_special_type, r->girl_honor, TitleText::kGirl};
      break;
  }
  // Set after the switch, since each case assigns the whole struct and would reset the flag to
  // false.
  fields.inAsset = true;
  parts_.show(fields, TitleBar::LoadFlowingLight());
  if (!cameraToLookAt) cameraToLookAt = engine::Camera::main();
  if (const engine::Camera* camera = cameraToLookAt.get()) TurnTowards(gameObject(), *camera, true);
}

// The camera is taken once in `Start`; if there was none, the object is not turned. The virtual
// `flip()` lets the derived class add the half turn.
void TitleLookAtCamera::LateUpdate() {
  if (const engine::Camera* camera = cameraToLookAt.get()) LookAtCamera::TurnTowards(gameObject(), *camera, flip());
}

}  // namespace lumivale
