/*
 * Shows what a family needs for its next level and sends the requests to donate materials or to
 * rise. Showing the panel stores the family and the user's post, picks the matching buttons and
 * fetches the requirements, which fill the material rows. A row's stored record marks it as
 * filled, and a donation is built from those records and the rows' input fields. A successful
 * donation shows the panel afresh, while a successful upgrade fetches the requirements again. A
 * separate confirmation dialog sends the same upgrade request. The builders near the end create
 * both dialogs, and their templates must be registered before an opener uses them.
 */
#include "social/family/family_up_grade.h"

#include <algorithm>

#include "core/host/lumivale_util.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"
#include "scene/panels/action_panel_layout.h"
#include "social/family/family_manager.h"
#include "social/family/family_panel_parts.h"
#include "social/family/family_requests.h"
#include "ui/prefabs.h"
#include "ui/sprite.h"

namespace lumivale {

namespace {

// A reference without a live label is skipped, so callers can fill a panel without checking each
// one.
void setLabel(const engine::Ref<ui::Text>& label, const std::string& text) {
  if (ui::Text* t = label.get()) t->setText(text);
}

void setShown(const engine::Ref<ui::Text>& label, bool on) {
  if (ui::Text* t = label.get()) t->gameObject().SetActive(on);
}

}  // namespace

// ---- rows ----

void FamilyUpGradeItem::SetItem(const FamilyUpGradeData& data) {
  // An earlier answer may have emptied this row, so its labels and picture are switched on again
  // before they are filled.
  setActivity(true);
  itemData = data;
  setLabel(amountTxt, std::to_string(data.amount));
  setLabel(max_amountTxt, std::to_string(data.max_amount));
  setLabel(haveNumText, std::to_string(data.have_amount));
  setLabel(nameTxt, data.sp_name);
  // The row may be refilled while an earlier picture is still loading; stopping that load keeps it
  // from landing on the new material.
  StopAllCoroutines();
  StartCoroutine(loadSprite(data.sp_id));
}

// Dropping the record is what takes the row out of donation() and makes onValueChange() ignore it;
// hiding the labels only changes the look.
void FamilyUpGradeItem::setActivity(bool on) {
  if (!on) itemData.reset();
  setShown(amountTxt, on);
  setShown(max_amountTxt, on);
  setShown(nameTxt, on);
  if (ui::Image* picture = spImage.get()) picture->gameObject().SetActive(on);
}

// The id is taken by value because the coroutine can outlive the record SetItem() was given.
engine::Task FamilyUpGradeItem::loadSprite(std::string spId) {
  std::shared_ptr<engine::Texture2D> texture;
  engine::Task call = InventorySystem::loadItemKindPicture(spId, &texture);
  co_await call;
  if (!texture) co_return;
  // The image is looked up after the wait, since it may have gone while the picture loaded.
  if (ui::Image* picture = spImage.get()) picture->sprite = ui::Sprite::FromTexture(std::move(texture));
}

// With 12 held, "40" becomes "12", "-3" becomes "0" and an empty field becomes "0". A corrected
// text already lies within the limits, so checking it again changes nothing.
void FamilyUpGradeItem::onValueChange() {
  ui::InputField* field = input.get();
  if (!itemData || !field) return;
  if (field->text().empty()) return field->setText("0");
  const auto n = InventorySystem::fieldCount(input);
  // Text that does not read as a number is left as typed; donation() counts it as 0.
  if (!n) return;
  if (*n < 0) return field->setText("0");
  if (*n > itemData->have_amount) field->setText(std::to_string(itemData->have_amount));
}

// ---- the panel ----

void FamilyUpGrade::showInfo(int32_t gangId, int32_t gangLevel, int32_t postId) {
  // Kept because upDevoteRequest() calls showInfo() again with these values and the upgrade
  // request sends the family id.
  gang_id = gangId;
  gang_level = gangLevel;
  my_post = postId;
  // Members and elders get the donating group, the leader the upgrading one. Any other post leaves
  // both groups as they were.
  if (postId == kFamilyMember || postId == kFamilyElder) {
    if (engine::GameObject* o = manager_obj.get()) o->SetActive(false);
    if (engine::GameObject* o = member_obj.get()) o->SetActive(true);
    // Donating opens at family level 4; at level 3 the group is shown without this button.
    if (engine::GameObject* o = devoteBtn.get()) o->SetActive(gangLevel >= 4);
  } else if (postId == kFamilyLeader) {
    if (engine::GameObject* o = manager_obj.get()) o->SetActive(true);
    if (engine::GameObject* o = member_obj.get()) o->SetActive(false);
  }
  StartCoroutine(httpGetUpgradeInfo());
}

// The answer is read into locals first and shown only once it was read in full, so a failed
// request or a bad answer leaves the panel as it was.
engine::Task FamilyUpGrade::httpGetUpgradeInfo() {
  family::Reply reply;
  engine::Task call = family::post(*this, "/invoke/gang/upgrade_info", {}, &reply);
  co_await call;
  if (!reply.ok()) co_return;
  std::string limit, have;
  int32_t need = 0, current = 0;
  std::vector<FamilyUpGradeData> materials;
  const bool read = family::readAnswer("gang/upgrade_info", [&] {
    const BodyReader body(reply.body);
    limit = body.asText("level_limit");
    have = body.asText("level_have");
    need = body.asInt("need_point");
    current = body.asInt("current_point");
    for (const BodyValue& entry : body.array("sp_list")) {
      // The panel has five rows; further materials are not shown.
      if (materials.size() == upgradeItemList.size()) break;
      materials.push_back(FamilyUpGradeData::read(BodyReader(entry)));
    }
  });
  if (!read) co_return;
  setLabel(memberNeed_text, limit);
  setLabel(memberNum, have);
  // The suffix means "or more", so a need of 500 reads "500及以上".
  setLabel(scoreNeed_text, std::to_string(need) + "及以上");
  setLabel(scoreNum, std::to_string(current));
  // Rows beyond the list are emptied, so materials of an earlier answer do not linger: with three
  // materials, rows 0 to 2 are filled and rows 3 and 4 cleared.
  for (size_t i = 0; i < upgradeItemList.size(); ++i)
    if (FamilyUpGradeItem* row = upgradeItemList[i].get()) {
      if (i < materials.size())
        row->SetItem(materials[i]);
      else
        row->setActivity(false);
    }
}

// A filled row is listed even when nothing is given from it: two filled rows holding "3" and "0"
// yield two objects with the amounts 3 and 0.
std::optional<std::string> FamilyUpGrade::donation() const {
  Json list = Json::array();
  for (const auto& ref : upgradeItemList) {
    const FamilyUpGradeItem* row = ref.get();
    if (!row || !row->itemData) continue;
    Json entry = Json::object();
    entry["sp_id"] = row->itemData->sp_id;
    entry["amount"] = InventorySystem::fieldCount(row->input).value_or(0);
    list.push_back(std::move(entry));
  }
  // Having no filled rows is told apart from an empty list, so devote() can stop without sending
  // anything.
  if (list.empty()) return std::nullopt;
  return list.dump();
}

void FamilyUpGrade::devote() {
  if (donating_ || upgradeItemList.empty()) return;
  auto spInfo = donation();
  if (!spInfo) return;
  // Set only once there is something to send, because only upDevoteRequest() clears it; setting it
  // before the check above would block later donations after an empty one.
  donating_ = true;
  StartCoroutine(upDevoteRequest(std::move(*spInfo)));
}

engine::Task FamilyUpGrade::upDevoteRequest(std::string spInfo) {
  family::Reply reply;
  engine::Task call = family::post(*this, "/invoke/gang/gang_donate", {{"sp_info", spInfo}}, &reply);
  co_await call;
  // Cleared before the reply is judged, so a refused or failed donation can be tried again.
  donating_ = false;
  if (!reply.ok()) co_return;
  family::toast(kDonated);
  // Runs the whole display again with the stored values, which fetches the new given and held
  // amounts.
  showInfo(gang_id, gang_level, my_post);
}

// The flag holds back further presses until upGradeRequest() has its reply, so one request runs at
// a time from this panel.
void FamilyUpGrade::upgrade() {
  if (upgrading_) return;
  upgrading_ = true;
  StartCoroutine(upGradeRequest());
}

engine::Task FamilyUpGrade::upGradeRequest() {
  family::Reply reply;
  engine::Task call = family::post(*this, "/invoke/gang/upgrade", {{"gang_id", std::to_string(gang_id)}}, &reply);
  co_await call;
  upgrading_ = false;
  if (!reply.ok()) co_return;
  // The next level has requirements of its own, and the family's header a new level.
  StartCoroutine(httpGetUpgradeInfo());
  // The header is refreshed only if the family panel is open on this same family. The fetch is
  // started on the opener, so it does not hang on this dialog staying open.
  if (FamilyManager* panel = FamilyManager::Instance.get(); panel && panel->gang_id == gang_id)
    if (FamilyManagerOpener* opener = FamilyManagerOpener::Instance.get()) opener->StartCoroutine(opener->httpGetMyGangInfo());
}

// Hands over the field's current text so that editing continues from it, or an empty text when the
// field is gone.
void FamilyUpGrade::keyboard(const char* key, const engine::Ref<ui::InputField>& field) {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "FamilyUpGrade", key, "int", field.get() ? field->text() : std::string());
}

// The colours stand for row positions, not materials: red is row 0 and pink row 4, whatever the
// server listed there.
void FamilyUpGrade::editRednum() { keyboard("red", red_input); }
void FamilyUpGrade::editBluenum() { keyboard("blue", blue_input); }
void FamilyUpGrade::editYellownum() { keyboard("yellow", yellow_input); }
void FamilyUpGrade::editGreennum() { keyboard("green", green_input); }
void FamilyUpGrade::editPinknum() { keyboard("pink", pink_input); }

void FamilyUpGrade::close() { InventorySystem::closeDialog(gameObject()); }

// ---- the confirmation ----

void FamilyUpGradeTip::showInfo(int32_t gangId, int32_t level, int32_t score, int32_t members, int32_t upgradelevel,
                                int32_t needScore, int32_t upgradeMemberNum, int32_t mamagerNum) {
  // Kept for request(), which sends it when the user confirms.
  gang_id = gangId;
  setLabel(Level_Num, std::to_string(level));
  setLabel(Controlbuilt_Num, std::to_string(score));
  setLabel(Capicty_Num, std::to_string(members));
  setLabel(upgradelevel_Num, std::to_string(upgradelevel));
  // The target level appears twice in this dialog, once as the level to rise to and once among the
  // values after the upgrade.
  setLabel(upgradeCapictyLevel_Num, std::to_string(upgradelevel));
  setLabel(needControlbite_Num, std::to_string(needScore));
  setLabel(upgradeCapicty_Num, std::to_string(upgradeMemberNum));
  setLabel(setmanager_Num, std::to_string(mamagerNum));
}

void FamilyUpGradeTip::Btn_Ok() { StartCoroutine(request()); }

engine::Task FamilyUpGradeTip::request() {
  family::Reply reply;
  engine::Task call = family::post(*this, "/invoke/gang/upgrade", {{"gang_id", std::to_string(gang_id)}}, &reply);
  co_await call;
  // An answer closes the dialog even if it is a refusal; without one the dialog stays open for
  // another try.
  if (reply.arrived) close();
}

void FamilyUpGradeTip::close() { InventorySystem::closeDialog(gameObject()); }

// ---- templates and openers ----

namespace {

// Rows lie 120 apart from the top, so index 0 sits at y 260 and index 4 at -220. The edit method
// belongs to the panel, because the keyboard request names the panel and a key.
FamilyUpGradeItem* makeRow(engine::GameObject& root, int index, FamilyUpGrade* panel, void (FamilyUpGrade::*edit)()) {
  const float y = 260.0f - 120.0f * static_cast<float>(index);
  engine::GameObject* row = ui::Widgets::Object(&root, "UpgradeItem" + std::to_string(index), {900, 110}, {0, y});
  auto* item = row->AddComponent<FamilyUpGradeItem>();
  item->spImage = ui::Widgets::MakeImage(row, "spImage", {90, 90}, {-390, 0});
  item->nameTxt = familyparts::Plain(*row, "nameTxt", {160, 40}, {-250, 0}, 26);
  item->amountTxt = familyparts::Plain(*row, "amountTxt", {90, 40}, {-110, 0}, 26);
  familyparts::Caption(*row, "Slash", "/", {-55, 0}, {20, 40});
  item->max_amountTxt = familyparts::Plain(*row, "max_amountTxt", {90, 40}, {0, 0}, 26);
  item->haveNumText = familyparts::Plain(*row, "haveNumText", {90, 40}, {120, 0}, 26);
  item->input = familyparts::TypedField(*row, "input", "0", {180, 60}, {320, 0}, panel, edit, true);
  engine::Ref<FamilyUpGradeItem> ref = item;
  // The listener holds a reference rather than the bare pointer, so a change raised after the row
  // is gone does nothing.
  item->input->onValueChanged.AddListener([ref](const std::string&) {
    if (FamilyUpGradeItem* r = ref.get()) r->onValueChange();
  });
  // Rows start empty and take no part in a donation until the first answer fills them.
  item->setActivity(false);
  return item;
}

void buildPanel(engine::GameObject& root) {
  InventorySystem::MakeDialogRoot(root, {1000, 1200});
  auto* panel = root.AddComponent<FamilyUpGrade>();
  familyparts::Title(root, "家族升级", 540);
  familyparts::Caption(root, "MemberNeedCaption", "成员要求", {-380, 460}, {160, 50});
  panel->memberNeed_text = familyparts::Plain(root, "memberNeed_text", {200, 50}, {-200, 460});
  familyparts::Caption(root, "MemberNumCaption", "当前成员", {80, 460}, {160, 50});
  panel->memberNum = familyparts::Plain(root, "memberNum", {200, 50}, {260, 460});
  familyparts::Caption(root, "ScoreNeedCaption", "积分要求", {-380, 400}, {160, 50});
  panel->scoreNeed_text = familyparts::Plain(root, "scoreNeed_text", {200, 50}, {-200, 400});
  familyparts::Caption(root, "ScoreNumCaption", "当前积分", {80, 400}, {160, 50});
  panel->scoreNum = familyparts::Plain(root, "scoreNum", {200, 50}, {260, 400});
  const char* columns[] = {"材料", "已捐", "需要", "拥有", "捐献数量"};
  // These match the x positions of the name, given, needed, held and input parts in makeRow();
  // move both together or the headings drift off their columns.
  const float columnAt[] = {-250, -110, 0, 120, 320};
  for (int i = 0; i < 5; ++i) familyparts::Caption(root, "Column" + std::to_string(i), columns[i], {columnAt[i], 330}, {140, 40});
  // This array and the next run in parallel and need kRows entries each. Index i must name the
  // same colour in both, or a row's press would open the keyboard for another row's field.
  void (FamilyUpGrade::*edits[])() = {&FamilyUpGrade::editRednum, &FamilyUpGrade::editBluenum, &FamilyUpGrade::editYellownum,
                                      &FamilyUpGrade::editGreennum, &FamilyUpGrade::editPinknum};
  engine::Ref<ui::InputField> FamilyUpGrade::*inputs[] = {&FamilyUpGrade::red_input, &FamilyUpGrade::blue_input,
                                                          &FamilyUpGrade::yellow_input, &FamilyUpGrade::green_input,
                                                          &FamilyUpGrade::pink_input};
  for (int i = 0; i < FamilyUpGrade::kRows; ++i) {
    FamilyUpGradeItem* row = makeRow(root, i, panel, edits[i]);
    panel->upgradeItemList.push_back(row);
    // The five keyboard fields are the rows' own inputs, in row order.
    panel->*inputs[i] = row->input;
  }
  // Both button groups occupy the same place, and showInfo() decides which one is visible.
  engine::GameObject* manager = ui::Widgets::Object(&root, "manager_obj", {900, 100}, {0, -420});
  panel->manager_obj = manager;
  familyparts::PanelButton(*manager, "BtnUpgrade", "升级", {-120, 0}, panel, &FamilyUpGrade::upgrade, {220, 80});
  engine::GameObject* member = ui::Widgets::Object(&root, "member_obj", {900, 100}, {0, -420});
  panel->member_obj = member;
  // The button's own object is kept so that showInfo() can hide it by level while its group stays
  // visible.
  panel->devoteBtn = &familyparts::PanelButton(*member, "devoteBtn", "捐献", {-120, 0}, panel, &FamilyUpGrade::devote, {220, 80})
                          ->gameObject();
  familyparts::PanelButton(root, "BtnClose", "关闭", {200, -420}, panel, &FamilyUpGrade::close, {220, 80});
}

void buildTip(engine::GameObject& root) {
  InventorySystem::MakeDialogRoot(root, {800, 760});
  auto* tip = root.AddComponent<FamilyUpGradeTip>();
  familyparts::Title(root, "家族升级", 320);
  // Each caption is paired with the member that receives its value label, so a new line needs only
  // an entry here and a field in the class.
  const struct {
    const char* caption;
    engine::Ref<ui::Text> FamilyUpGradeTip::*label;
  } lines[] = {{"当前等级", &FamilyUpGradeTip::Level_Num},          {"当前积分", &FamilyUpGradeTip::Controlbuilt_Num},
               {"成员上限", &FamilyUpGradeTip::Capicty_Num},        {"升级到", &FamilyUpGradeTip::upgradelevel_Num},
               {"所需积分", &FamilyUpGradeTip::needControlbite_Num}, {"升级后等级", &FamilyUpGradeTip::upgradeCapictyLevel_Num},
               {"升级后成员上限", &FamilyUpGradeTip::upgradeCapicty_Num}, {"管理人数", &FamilyUpGradeTip::setmanager_Num}};
  float y = 230;
  for (const auto& line : lines) {
    familyparts::Caption(root, std::string(line.caption) + "Caption", line.caption, {-150, y}, {260, 44});
    tip->*line.label = familyparts::Plain(root, std::string(line.caption) + "Value", {200, 44}, {130, y});
    // Eight lines from 230 in steps of 56 end at -162, which leaves room above the buttons at
    // -300.
    y -= 56;
  }
  familyparts::PanelButton(root, "BtnOk", "升级", {-140, -300}, tip, &FamilyUpGradeTip::Btn_Ok, {220, 80});
  familyparts::PanelButton(root, "BtnClose", "关闭", {140, -300}, tip, &FamilyUpGradeTip::close, {220, 80});
}

}  // namespace

// The openers call this before each opening, so a template already present is kept.
void FamilyUpGrade::RegisterPanel() {
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildPanel);
}

void FamilyUpGradeTip::RegisterPanel() {
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildTip);
}

void FamilyUpGradeOpener::openPanel() {
  // A panel that is already open is left alone, so pressing again does not stack a second one.
  if (FamilyUpGrade::Instance.get()) return;
  FamilyUpGrade::RegisterPanel();
  OpenPanelPopup(gameObject(), FamilyUpGrade::kPanel);
}

void FamilyUpGradeTipOpener::openPanel() {
  if (FamilyUpGradeTip::Instance.get()) return;
  FamilyUpGradeTip::RegisterPanel();
  OpenPanelPopup(gameObject(), FamilyUpGradeTip::kPanel);
}

}  // namespace lumivale
