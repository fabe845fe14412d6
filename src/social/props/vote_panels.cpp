/*
 * Builds and runs the four panels of a vote: the editor, the launcher that chooses voters, the
 * ballot and the results. Vote data comes in through the slots filled in RegisterVotePanels, which
 * open a panel and then fill the instance found. The players' input goes out as packets that carry
 * the prop's item_id, so a panel must be filled before its buttons mean anything. Ballot and
 * results share their rows through VoteRowsPanel and differ by the type passed along: 1 for the
 * ballot, 2 for the results. The editor's inputs also go through the keyboard router, under keys
 * that both sides must spell alike.
 */
#include "social/props/vote_panels.h"

#include "core/bus/message.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/host/keyboard_router.h"
#include "core/host/lumivale_util.h"
#include "core/net/network_manager.h"
#include "engine/component_registry.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"
#include "social/family/family_panel_parts.h"
#include "ui/prefabs.h"
#include "ui/widgets.h"

namespace lumivale {

namespace {

using familyparts::PanelButton;

// Returns nothing, which lets the button handlers write `return toast(...)` to report a bad input
// and stop in one statement.
void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

void send(const char* code, Json body) {
  if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
}

// The key must be one that RegisterVotePanels registers for "VoteEditGrid". The field's present
// text goes along with the request.
void keyboard(const char* key, const engine::Ref<ui::InputField>& field) {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "VoteEditGrid", key, "string", field.get() ? field->text() : std::string());
}

std::string textOf(const engine::Ref<ui::InputField>& field) { return field.get() ? field->text() : std::string(); }

// A cost input: 0 when empty, nothing when it is not a whole number.
std::optional<int32_t> cost(const engine::Ref<ui::InputField>& field) {
  // Answered here so that a blank input means no cost rather than a bad number. textOf also gives
  // an empty text for a field that is gone, so that counts as 0 too.
  if (textOf(field).empty()) return 0;
  return InventorySystem::fieldCount(field);
}

// The option rows' list area of the ballot and the results.
engine::Ref<ui::RectTransform> rowsArea(engine::GameObject& root) {
  ui::ScrollRect* view = ui::Widgets::MakeScrollView(&root, "List", {640, 520}, {640, 520}, {0, 0});
  return view->content.get();
}

}  // namespace

// ---- option rows ----

void choseItem::SetItem(const choseItemData& data, int32_t type) {
  option_id = data.option_id;
  if (ui::Text* t = choseText.get()) t->setText(data.option_desc);
  if (ui::Slider* s = choseSlider.get()) s->setValue(static_cast<float>(data.vote_rate) / 100.0f);
  const std::string rate = "(" + std::to_string(data.vote_rate) + "%)";
  if (ui::Text* t = numText.get()) t->setText(type == 1 ? rate : std::to_string(data.vote_count) + rate);
  if (ui::Toggle* t = tog.get()) t->gameObject().SetActive(type == 1);
}

// The list has to be emptied along with the rows, since CreateOneItem takes the next row's height
// from its size. Rows already destroyed are skipped.
void VoteRowsPanel::clearItem() {
  for (auto& row : listItem)
    if (choseItem* r = row.get()) engine::GameObject::Destroy(&r->gameObject());
  listItem.clear();
}

// Appends one row below those already there, and returns null when there is no list area. The
// caller may go on to change the returned row, as the ballot does with its toggle.
choseItem* VoteRowsPanel::CreateOneItem(const choseItemData& option, int32_t type) {
  engine::GameObject* area = content.get() ? &content->gameObject() : nullptr;
  if (!area) return nullptr;
  // Uses the count before this row is added: the rows sit at -60, -160, -260 and so on. The fifth,
  // at -460, still falls inside the 520 high area.
  const float y = -(60 + 100 * static_cast<float>(listItem.size()));
  engine::GameObject* row = ui::Widgets::Object(area, "choseItem", {620, 90}, {320, y});
  auto& rect = ui::RectTransform::Of(*row);
  // Anchored to the area's top left corner, so that y counts down from the top. The position is
  // set after the anchors because it is measured from them.
  rect.setAnchors({0, 1}, {0, 1});
  rect.setAnchoredPosition({320, y});
  row->setLayer(area->layer());
  auto* item = row->AddComponent<choseItem>();
  // Made without a group, so rows can be ticked independently; the ballot adds the group itself
  // for a single choice.
  item->tog = ui::Widgets::MakeToggle(row, "tog", nullptr, {50, 50}, {-270, 0});
  item->choseText = familyparts::Plain(*row, "choseText", {360, 40}, {-30, 20}, 26);
  item->choseSlider = ui::Widgets::MakeSlider(row, "choseSlider", {360, 16}, {-30, -22});
  // The slider only displays the share of votes, so the player must not be able to drag it.
  item->choseSlider->setInteractable(false);
  item->numText = familyparts::Plain(*row, "numText", {150, 40}, {230, 0}, 24);
  // Comes after the widgets are made: SetItem skips those it does not find, so an earlier call
  // would leave the row blank.
  item->SetItem(option, type);
  listItem.push_back(item);
  return item;
}

std::string VoteRowsPanel::topicLine(const std::string& topic, int32_t selectCount) {
  // Only a count of exactly 1 is labelled as single choice; any other is labelled as multiple.
  return topic + (selectCount == 1 ? "(单选)" : "(多选)");
}

// ---- editor ----

void VoteEditGrid::showInfo(int32_t itemId, const std::string& topic, int32_t selectCount, int32_t gold, int32_t money,
                            const VoteOptions& options) {
  // Kept for btn_ok, which sends it back to say which prop the edited vote belongs to.
  item_id = itemId;
  if (ui::InputField* f = subject_input.get()) f->setText(topic);
  // The toggles share a group, so switching one on switches the other off. A count other than 1 or
  // 2 leaves both as they were.
  if (selectCount == 2 && toggle2.get()) toggle2->setIsOn(true);
  if (selectCount == 1 && toggle1.get()) toggle1->setIsOn(true);
  if (ui::InputField* f = gold_input.get()) f->setText(std::to_string(gold));
  if (ui::InputField* f = money_input.get()) f->setText(std::to_string(money));
  // The editor has five inputs; options past them are not shown.
  for (size_t i = 0; i < options.size() && i < choseArry.size(); ++i)
    if (ui::InputField* f = choseArry[i].get()) f->setText(options[i].option_desc);
}

// Checks the topic, then the options, then the costs. The first failure shows its toast and leaves
// the editor open with its text; only a complete vote is sent and closes the panel.
void VoteEditGrid::btn_ok() {
  const std::string topic = textOf(subject_input);
  if (topic.empty()) return toast("投票主题不能为空!");
  Json options = Json::array();
  for (const auto& field : choseArry)
    if (std::string text = textOf(field); !text.empty()) options.push_back(text);
  // Empty inputs were dropped above, so gaps do not matter: filling only the first and fourth
  // gives two options, which is enough.
  if (options.size() < 2) return toast("选项必须2个或2个以上!");
  const auto gold = cost(gold_input), money = cost(money_input);
  if (!gold || !money) return toast("请输入整数金额！");
  // Single choice is the default, because the group allows both toggles to be off.
  int32_t selectCount = 1;
  if (toggle1.get() && toggle1->isOn()) selectCount = 1;
  else if (toggle2.get() && toggle2->isOn()) selectCount = 2;
  Json body = Json::object();
  body["item_id"] = item_id;
  body["select_count"] = selectCount;
  body["topic"] = topic;
  // Sent as a string that holds the JSON array, not as a nested array: options A and B travel as
  // the text ["A","B"].
  body["options"] = options.dump();
  // Both costs can be read here only because the check above has returned when either had no
  // value.
  body["gold"] = *gold;
  body["money"] = *money;
  send("qf", std::move(body));
  btn_cancle();
}

void VoteEditGrid::btn_cancle() { InventorySystem::closeDialog(gameObject()); }

void VoteEditGrid::clearInputField(ui::InputField* input) {
  if (input) input->setText("");
}

void VoteEditGrid::editSubject() { keyboard("subject_input", subject_input); }
// The index runs from 0 to 4 while the keys count from 1, so index 0 asks for "chose1". The
// temporary string lives until the call ends, which keeps its c_str valid for that time.
void VoteEditGrid::editChose(int index) { keyboard(("chose" + std::to_string(index + 1)).c_str(), choseArry[static_cast<size_t>(index)]); }
void VoteEditGrid::editGold() { keyboard("gold", gold_input); }
void VoteEditGrid::editMoney() { keyboard("money", money_input); }

void VoteEditGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {900, 1240});
    auto* grid = root.AddComponent<VoteEditGrid>();
    familyparts::Title(root, "编辑投票", 560);
    familyparts::Caption(root, "SubjectCaption", "主题", {-340, 460}, {140, 50});
    grid->subject_input =
        familyparts::TypedField(root, "subject_input", "请输入投票主题", {600, 70}, {80, 460}, grid, &VoteEditGrid::editSubject);
    // The listeners hold this reference instead of the raw pointer, and check it at each click, so
    // a click after the panel is gone does nothing.
    engine::Ref<VoteEditGrid> ref = grid;
    for (int i = 0; i < 5; ++i) {
      // Puts the five option lines at 350, 240, 130, 20 and -90.
      const float y = 350 - 110 * static_cast<float>(i);
      familyparts::Caption(root, "ChoseCaption" + std::to_string(i + 1), "选项" + std::to_string(i + 1), {-340, y}, {140, 50});
      ui::InputField* field = familyparts::Field(root, "chose" + std::to_string(i + 1), "", {480, 70}, {20, y});
      // Wired by hand, unlike the other inputs: editChose needs to know which option was clicked,
      // and TypedField is given a method without arguments.
      familyparts::ButtonOn(field->gameObject())->onClick.AddListener([ref, i] {
        if (VoteEditGrid* g = ref.get()) g->editChose(i);
      });
      grid->choseArry[static_cast<size_t>(i)] = field;
      ui::Button* clear = ui::Widgets::MakeButton(&root, "BtnClear" + std::to_string(i + 1), "清空", {110, 60}, {340, y});
      clear->onClick.AddListener([ref, i] {
        if (VoteEditGrid* g = ref.get()) g->clearInputField(g->choseArry[static_cast<size_t>(i)].get());
      });
    }
    auto* group = root.AddComponent<ui::ToggleGroup>();
    // Lets a player switch the chosen toggle off again, leaving neither on; btn_ok then takes the
    // vote as single choice.
    group->allowSwitchOff = true;
    grid->toggle1 = ui::Widgets::MakeToggle(&root, "toggle1", group, {50, 50}, {-300, -220});
    familyparts::Caption(root, "SingleCaption", "单选", {-200, -220}, {120, 50});
    grid->toggle2 = ui::Widgets::MakeToggle(&root, "toggle2", group, {50, 50}, {60, -220});
    familyparts::Caption(root, "MultiCaption", "多选", {160, -220}, {120, 50});
    familyparts::Caption(root, "GoldCaption", "金", {-340, -330}, {100, 50});
    grid->gold_input = familyparts::TypedField(root, "gold_input", "0", {220, 70}, {-180, -330}, grid, &VoteEditGrid::editGold);
    familyparts::Caption(root, "MoneyCaption", "铜", {40, -330}, {100, 50});
    grid->money_input =
        familyparts::TypedField(root, "money_input", "0", {220, 70}, {200, -330}, grid, &VoteEditGrid::editMoney);
    PanelButton(root, "BtnOk", "确定", {-160, -500}, grid, &VoteEditGrid::btn_ok, {240, 90});
    PanelButton(root, "BtnCancel", "取消", {160, -500}, grid, &VoteEditGrid::btn_cancle, {240, 90});
  });
}

// ---- launcher ----

void VoteLaunchGrid::vote() {
  // With nobody left in the list the panel stays open; sendChosen would send an empty id list and
  // close it.
  if (chosen() == 0) return toast("随机人员不能小于0人！");
  sendChosen("qg");
}

void VoteLaunchGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    auto* grid = root.AddComponent<VoteLaunchGrid>();
    MakeCandidatePanel(root, grid, "选择投票人员", true, "avata/ic_launcher.png", "BtnVote", "发起投票", &VoteLaunchGrid::vote);
  });
}

// ---- ballot ----

std::string VoteManGrid::costText(int32_t gold, int32_t money) {
  std::string text;
  if (gold > 0) text += std::to_string(gold) + "金";
  if (money > 0) text += std::to_string(money) + "铜";
  return text;
}

void VoteManGrid::ShowList(int32_t itemId, const std::string& topic, int32_t count, int32_t gold, int32_t money,
                           const VoteOptions& options) {
  // Also called on a ballot that is already open, so the old rows go first; otherwise the new ones
  // would be added below them. Ticks made so far are lost with the rows.
  clearItem();
  item_id = itemId;
  selectCount = count;
  if (ui::Text* tips = tipsText.get()) {
    const std::string price = costText(gold, money);
    // Switched both ways, so a refill with a price brings back a tip that a free vote had hidden.
    tips->gameObject().SetActive(!price.empty());
    tips->setText("提示:此次投票需要花费" + price);
  }
  if (ui::Text* t = subject_text.get()) t->setText(topicLine(topic, selectCount));
  // For a single choice each row's toggle joins the panel's group, so ticking one clears the
  // others. For a multiple choice they stay ungrouped and any number can be ticked.
  for (const auto& option : options)
    if (choseItem* row = CreateOneItem(option, 1); row && selectCount == 1 && row->tog.get())
      row->tog->setGroup(toggleGr.get());
}

// Collects the ids of the ticked rows in list order, joined by commas: with options 4 and 7 ticked
// it sends "4,7".
void VoteManGrid::vote() {
  std::string ids;
  for (const auto& row : listItem)
    if (choseItem* r = row.get(); r && r->tog.get() && r->tog->isOn()) {
      if (!ids.empty()) ids += ',';
      ids += std::to_string(r->option_id);
    }
  // Needed for single choice as well, since the group allows no toggle to be on. The ballot stays
  // open after the toast.
  if (ids.empty()) return toast("请选择投票项");
  Json body = Json::object();
  body["option_ids"] = ids;
  body["item_id"] = item_id;
  send("qh", std::move(body));
  close();
}

void VoteManGrid::close() { InventorySystem::closeDialog(gameObject()); }

void VoteManGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 900});
    auto* grid = root.AddComponent<VoteManGrid>();
    grid->subject_text = familyparts::Plain(root, "subject_text", {680, 60}, {0, 380}, 32);
    grid->tipsText = familyparts::Plain(root, "tipsText", {680, 40}, {0, 320}, 24);
    grid->toggleGr = root.AddComponent<ui::ToggleGroup>();
    // Lets a player take back a single choice without having to pick another.
    grid->toggleGr->allowSwitchOff = true;
    grid->content = rowsArea(root);
    PanelButton(root, "BtnVote", "投票", {-140, -380}, grid, &VoteManGrid::vote, {220, 80});
    PanelButton(root, "BtnClose", "关闭", {140, -380}, grid, &VoteManGrid::close, {220, 80});
  });
}

// ---- results ----

void VoteViewGrid::ShowList(int32_t itemId, const std::string& topic, int32_t selectCount, const VoteOptions& options,
                            bool isEnd) {
  clearItem();
  item_id = itemId;
  // Set both ways rather than only hidden, so that a panel filled again for a running vote offers
  // the button once more.
  if (engine::GameObject* end = endVoteBtn.get()) end->SetActive(!isEnd);
  if (ui::Text* t = subject_text.get()) t->setText(topicLine(topic, selectCount));
  for (const auto& option : options) CreateOneItem(option, 2);
}

// Only sends the request and leaves the results on screen, unlike the ballot's vote, which closes
// its panel.
void VoteViewGrid::endVote() {
  Json body = Json::object();
  body["item_id"] = item_id;
  send("qj", std::move(body));
}

void VoteViewGrid::close() { InventorySystem::closeDialog(gameObject()); }

void VoteViewGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 900});
    auto* grid = root.AddComponent<VoteViewGrid>();
    grid->subject_text = familyparts::Plain(root, "subject_text", {680, 60}, {0, 380}, 32);
    grid->content = rowsArea(root);
    // Keeps the button's object, not the button, because ShowList shows and hides it as a whole.
    grid->endVoteBtn = &PanelButton(root, "endVoteBtn", "结束投票", {-140, -380}, grid, &VoteViewGrid::endVote, {220, 80})->gameObject();
    PanelButton(root, "BtnClose", "关闭", {140, -380}, grid, &VoteViewGrid::close, {220, 80});
  });
}

// ---- openers ----

void VoteEditGridOpener::openGrid() { OpenPropPanel<VoteEditGrid, VoteEditGridOpener>(); }

// The launcher gets its id here because its ShowList takes only the voters; the other three panels
// receive the id together with the vote's data.
void VoteLaunchGridOpener::openGrid(int32_t itemId) {
  if (VoteLaunchGrid* grid = OpenPropPanel<VoteLaunchGrid, VoteLaunchGridOpener>()) grid->setItemId(itemId);
}

void VoteManGridOpener::openGrid() { OpenPropPanel<VoteManGrid, VoteManGridOpener>(); }
void VoteViewGridOpener::openGrid() { OpenPropPanel<VoteViewGrid, VoteViewGridOpener>(); }

// Registers the openers and panels first, then the editor's keyboard fields, and last the slots
// through which other code opens the panels.
void RegisterVotePanels() {
  engine::ComponentRegistry::Register<VoteEditGridOpener>("VoteEditGridOpener");
  engine::ComponentRegistry::Register<VoteLaunchGridOpener>("VoteLaunchGridOpener");
  engine::ComponentRegistry::Register<VoteManGridOpener>("VoteManGridOpener");
  engine::ComponentRegistry::Register<VoteViewGridOpener>("VoteViewGridOpener");
  VoteEditGrid::RegisterPanel();
  VoteLaunchGrid::RegisterPanel();
  VoteManGrid::RegisterPanel();
  VoteViewGrid::RegisterPanel();
  KeyboardRouter::Register("VoteEditGrid", "subject_input", &VoteEditGrid::subject_input);
  KeyboardRouter::Register("VoteEditGrid", "gold", &VoteEditGrid::gold_input);
  KeyboardRouter::Register("VoteEditGrid", "money", &VoteEditGrid::money_input);
  // The names must match those editChose builds, "chose1" to "chose5".
  for (size_t i = 0; i < 5; ++i)
    KeyboardRouter::Register("VoteEditGrid", "chose" + std::to_string(i + 1), [i]() -> ui::InputField* {
      // Looked up at each call, so the text goes to the editor open at that time, or nowhere when
      // none is open.
      VoteEditGrid* open = VoteEditGrid::Instance.get();
      return open ? open->choseArry[i].get() : nullptr;
    });

  auto& s = PropPanelSlots::slots();
  s.openVoteEditor = [](const VoteInfo& v) {
    VoteEditGridOpener::openGrid();
    // Opening gives no panel when there is no opener, so the instance is checked before it is
    // filled. An editor that is already open is filled with the new vote instead of a second one
    // appearing.
    if (VoteEditGrid* g = VoteEditGrid::Instance.get()) g->showInfo(v.item_id, v.topic, v.select_count, v.gold, v.money, v.options);
  };
  s.openVoteLauncher = [](int32_t itemId, const SelectUserList& voters) {
    VoteLaunchGridOpener::openGrid(itemId);
    if (VoteLaunchGrid* g = VoteLaunchGrid::Instance.get()) g->ShowList(voters);
  };
  s.openVoting = [](const VoteInfo& v) {
    VoteManGridOpener::openGrid();
    if (VoteManGrid* g = VoteManGrid::Instance.get()) g->ShowList(v.item_id, v.topic, v.select_count, v.gold, v.money, v.options);
  };
  // Unlike openVoting this never opens a panel: it fills the ballot if one is open, and returns
  // false if not, so the caller can tell the two apart.
  s.refillVoting = [](const VoteInfo& v) {
    VoteManGrid* g = VoteManGrid::Instance.get();
    if (g) g->ShowList(v.item_id, v.topic, v.select_count, v.gold, v.money, v.options);
    return g != nullptr;
  };
  s.openVoteResults = [](const VoteInfo& v, bool isEnd) {
    VoteViewGridOpener::openGrid();
    if (VoteViewGrid* g = VoteViewGrid::Instance.get()) g->ShowList(v.item_id, v.topic, v.select_count, v.options, isEnd);
  };
}

}  // namespace lumivale
