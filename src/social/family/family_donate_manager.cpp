/*
 * Turns the gold and copper inputs into a preview of family points on each frame and sends the
 * donation when the button is tapped. contribute checks the inputs afresh and starts request,
 * which adds the worth to the open family panel, reloads its member rows and closes the popup.
 * sending_ blocks a second donation until the reply is handled, and shown_ remembers the last sum
 * written to the label.
 */
#include "social/family/family_donate_manager.h"

#include <algorithm>
#include <limits>

#include "core/host/lumivale_util.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"
#include "social/family/family_manager.h"
#include "social/family/family_panel_parts.h"
#include "social/family/family_requests.h"
#include "ui/prefabs.h"

namespace lumivale {

namespace {

void keyboard(const char* key, const engine::Ref<ui::InputField>& field) {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "FamilyDonateManager", key, "int", field.get() ? field->text() : std::string());
}

}  // namespace

// Copper is divided in whole numbers, so 5 gold and 37 copper give 50 + 3 = 53 and the odd 7
// copper add nothing. Gold is widened to 64 bits before the multiplication, so a large amount does
// not overflow.
std::optional<int64_t> FamilyDonateManager::points(const engine::Ref<ui::InputField>& gold,
                                                   const engine::Ref<ui::InputField>& copper) {
  const auto g = InventorySystem::fieldCount(gold);
  const auto c = InventorySystem::fieldCount(copper);
  if (!g || !c) return std::nullopt;
  return int64_t{*g} * 10 + *c / 10;
}

void FamilyDonateManager::Update() {
  // The label changes only when the sum does, so that a quiet frame costs nothing.
  const auto now = points(Gold_text, Tong_text);
  // While an input cannot be read the label keeps its last sum. shown_ starts empty, so the first
  // readable sum is written even when it is 0.
  if (!now || now == shown_) return;
  shown_ = now;
  if (ui::Text* label = pointText.get()) label->setText(std::to_string(*now));
}

void FamilyDonateManager::editGoldInfo() { keyboard("gold_text", Gold_text); }
void FamilyDonateManager::editTongInfo() { keyboard("tong_text", Tong_text); }

void FamilyDonateManager::contribute() {
  // One donation at a time: a second tap while the first is on its way would give twice.
  if (sending_) return;
  const auto gold = InventorySystem::fieldCount(Gold_text);
  // Gold is checked before copper, so when both are wrong the user is told about gold first.
  if (!gold || *gold < 0) return family::toast(kGoldInvalid);
  const auto copper = InventorySystem::fieldCount(Tong_text);
  if (!copper || *copper < 0) return family::toast(kCopperInvalid);
  // What the inputs hold now, not what the label showed last.
  const int64_t worth = int64_t{*gold} * 10 + *copper / 10;
  // This also catches copper too small for a point: 0 gold and 9 copper are worth 0 and are
  // refused.
  if (worth <= 0) return family::toast(kNothing);
  // Set before the coroutine starts, so no tap can slip in between.
  sending_ = true;
  // The server gets the texts as typed; worth stays here and only moves the panel's points.
  StartCoroutine(request(Gold_text->text(), Tong_text->text(), worth));
}

engine::Task FamilyDonateManager::request(std::string gold, std::string copper, int64_t worth) {
  family::Reply reply;
  engine::Task call = family::post(*this, "/invoke/gang/contribute",
                        {{"money", copper}, {"gold", gold}, {"gang_id", std::to_string(gang_id)}}, &reply);
  co_await call;
  // Cleared before the first early return, otherwise a lost reply would block the button for as
  // long as the popup is open.
  sending_ = false;
  // A failed request leaves the popup open for another try.
  if (!reply.arrived) co_return;
  if (FamilyManager* panel = FamilyManager::Instance.get()) {
    // A refusal still reloads the rows and closes the popup, but adds no points. updatePoint takes
    // 32 bits, so a larger worth is capped at 2147483647 and does not wrap to a negative number.
    if (reply.ok())
      panel->updatePoint(static_cast<int32_t>(std::min<int64_t>(worth, std::numeric_limits<int32_t>::max())));
    panel->refreshMemberInfo();
  }
  // Last, because this coroutine runs on the very popup it closes.
  close();
}

void FamilyDonateManager::close() { InventorySystem::closeDialog(gameObject()); }

void FamilyDonateManager::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 600});
    auto* popup = root.AddComponent<FamilyDonateManager>();
    familyparts::Title(root, "家族捐献", 240);
    familyparts::Caption(root, "GoldCaption", "金", {-250, 120}, {120, 50});
    popup->Gold_text = familyparts::TypedField(root, "Gold_text", "0", {400, 70}, {60, 120}, popup,
                                               &FamilyDonateManager::editGoldInfo, true);
    familyparts::Caption(root, "TongCaption", "铜", {-250, 20}, {120, 50});
    popup->Tong_text = familyparts::TypedField(root, "Tong_text", "0", {400, 70}, {60, 20}, popup,
                                               &FamilyDonateManager::editTongInfo, true);
    familyparts::Caption(root, "PointCaption", "可获得家族积分", {-180, -80}, {260, 50});
    popup->pointText = familyparts::Caption(root, "pointText", "0", {120, -80}, {200, 50});
    familyparts::PanelButton(root, "BtnDonate", "捐献", {-140, -210}, popup, &FamilyDonateManager::contribute, {220, 80});
    familyparts::PanelButton(root, "BtnClose", "关闭", {140, -210}, popup, &FamilyDonateManager::close, {220, 80});
  });
}

void FamilyDonateOpener::openPanel() {
  // A popup that is already open keeps its inputs. The family id is not set here:
  // FamilyManager::donate writes it once this returns.
  if (FamilyDonateManager::Instance.get()) return;
  FamilyDonateManager::RegisterPanel();
  OpenPanelPopup(gameObject(), FamilyDonateManager::kPanel);
}

}  // namespace lumivale
