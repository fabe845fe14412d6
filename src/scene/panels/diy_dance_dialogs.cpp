/*
 * Builds and runs the composer's two dialogs: one lists the actions of a sequence that are not
 * owned before it is performed, the other names a sequence and saves it. The manager opens a
 * dialog and then calls its ShowItems, which stores the comma-joined ids that the buy or save
 * button later uses, so ShowItems has to come first. Replies and clicks reach a dialog through a
 * Ref, as it may have closed by then. The preview avatar is hidden while a dialog is up, and
 * closeDialog brings it back.
 */
#include "scene/panels/diy_dance_dialogs.h"

#include <set>

#include "core/dialogs/popup.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/host/keyboard_router.h"
#include "core/host/lumivale_util.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "core/web/http_tool.h"
#include "platform/json_body.h"
#include "scene/panels/action_panel_layout.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

// Dialog is deduced from op, and its component is looked up on root right away, so the component
// has to be added before its buttons are bound.
template <class Dialog>
void bindButton(engine::GameObject& root, const char* name, const char* label, glm::vec2 at, void (Dialog::*op)()) {
  engine::Ref<Dialog> ref = root.GetComponent<Dialog>();
  ui::Widgets::MakeButton(&root, name, label, {200, 80}, at)->onClick.AddListener([ref, op] {
    if (Dialog* d = ref.get()) (d->*op)();
  });
}

void buildBuy(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({900, 600});
  root.AddComponent<ui::Image>();
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "Scroll View", {860, 300}, {860, 300}, {0, 60});
  ui::Text* gold = ui::Widgets::Label(&root, "GoldTxt", "0", {200, 40}, {0, -150});
  auto* grid = root.AddComponent<ActionBuyItemGrid>();
  // ShowItems puts its cells under this object, so they scroll with the view.
  grid->content = &scroll->content->gameObject();
  grid->goldTxt = gold;
  bindButton(root, "BtnBuy", "购买", {-120, -240}, &ActionBuyItemGrid::buy);
  bindButton(root, "BtnClose", "关闭", {120, -240}, &ActionBuyItemGrid::close);
}

void buildSave(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({800, 600});
  root.AddComponent<ui::Image>();
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  auto* grid = root.AddComponent<ActionSaveConfirmGrid>();
  grid->numTxt = ui::Widgets::Label(&root, "NumTxt", {}, {200, 40}, {0, 200});
  grid->goldTxt = ui::Widgets::Label(&root, "GoldTxt", {}, {200, 40}, {0, 130});
  grid->tipRate = ui::Widgets::Label(&root, "TipRate", {}, {200, 40}, {0, 60});
  ui::InputField* name = ui::Widgets::MakeInputField(&root, "NameInput", "舞蹈名称", {400, 70}, {0, -40});
  grid->nameInput = name;
  // The host's keyboard types the name; a tap on the field asks for it.
  engine::Ref<ActionSaveConfirmGrid> ref = grid;
  // The button lies on the input field's own object, so a tap on the field opens the host's
  // keyboard.
  name->gameObject().AddComponent<ui::Button>()->onClick.AddListener([ref] {
    if (ActionSaveConfirmGrid* d = ref.get()) d->editNameTxt();
  });
  bindButton(root, "BtnSave", "保存", {-120, -220}, &ActionSaveConfirmGrid::save);
  bindButton(root, "BtnClose", "关闭", {120, -220}, &ActionSaveConfirmGrid::close);
}

// Shows the avatar that openDialog hid. ActionBuyItemGrid::buy does not come through here, because
// it closes the whole composer.
void closeDialog(engine::GameObject& dialog) {
  if (auto* popup = dialog.GetComponent<Pavoni::Popup>()) popup->Close();
  if (DiyActionOpener* opener = DiyActionOpener::Instance.get()) opener->setPlayerStatus(true);
}

}  // namespace

void RegisterDiyDanceDialogs() {
  if (!ui::Prefabs::Has(ActionBuyItemGrid::kPanel)) ui::Prefabs::Register(ActionBuyItemGrid::kPanel, buildBuy);
  if (!ui::Prefabs::Has(ActionSaveConfirmGrid::kPanel)) ui::Prefabs::Register(ActionSaveConfirmGrid::kPanel, buildSave);
  // The two names must match those editNameTxt passes to openKeyboard; they tie the typed text to
  // nameInput.
  KeyboardRouter::Register("ActionSaveConfirmGrid", "nametext", &ActionSaveConfirmGrid::nameInput);
}

void ActionBuyItemGrid::Awake() { ClaimSingleInstance(Instance, this); }
void ActionBuyItemGrid::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

// Takes the actions that are not owned for display and the ids of the whole sequence for
// performing; the two differ when some of the actions are owned.
void ActionBuyItemGrid::ShowItems(const std::vector<DiyAction>& notOwned, const std::string& sequence) {
  actions = sequence;
  std::set<std::string> met;
  // A 64-bit sum, since adding up several 32-bit prices could overflow 32 bits.
  int64_t total = 0;
  engine::GameObject* parent = content.get();
  for (const auto& a : notOwned) {
    // An action used twice is shown and counted once: a, b, a at 30, 50 and 30 gives two cells and
    // a total of 80.
    if (!a || !met.insert(a->id).second) continue;
    total += a->gold;
    // The price is added before this test, so the total is right even when there is nowhere to put
    // the cells.
    if (!parent) continue;
    engine::GameObject* go = ui::Prefabs::Instantiate(itemPrefab, parent);
    if (!go) continue;
    go->setLayer(parent->layer());
    // met already holds the current action, hence the - 1: the first cell stands at x = 80, the
    // second at 250.
    ui::RectTransform::Of(*go).setAnchoredPosition({170.0f * static_cast<float>(met.size() - 1) + 80, -100});
    if (auto* cell = go->GetComponent<DiyActionItem>()) cell->SetItem(a);
  }
  if (ui::Text* t = goldTxt.get()) t->setText(std::to_string(total));
}

void ActionBuyItemGrid::buy() {
  // Copied first because closing the popup can take this dialog and its actions with it.
  const std::string sequence = actions;
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
  // Sends no request of its own: the sequence goes to reallyUse, which reports it and closes the
  // composer.
  if (DiyActionPanelManager* m = DiyActionPanelManager::Instance.get()) m->reallyUse(sequence);
}

void ActionBuyItemGrid::close() { closeDialog(gameObject()); }

void ActionSaveConfirmGrid::Awake() { ClaimSingleInstance(Instance, this); }
void ActionSaveConfirmGrid::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

// Shows the length and discount at once, while the price is asked of the server and filled in by
// onPrice. Repeated actions stay in the id list and in the count, unlike in the buy dialog.
void ActionSaveConfirmGrid::ShowItems(const std::vector<DiyAction>& sequence) {
  actions.clear();
  for (const auto& a : sequence) actions += (actions.empty() ? "" : ",") + (a ? a->id : std::string());
  if (HttpTool* http = HttpTool::GetInstance()) {
    engine::Ref<ActionSaveConfirmGrid> self = this;
    http->Post("/invoke/itemshop/get_actions_price", {{"Token", BaseData::uuid}, {"actions", actions}},
               [self](const std::optional<std::string>& reply) {
                 if (ActionSaveConfirmGrid* d = self.get()) d->onPrice(reply);
               });
  }
  if (ui::Text* t = numTxt.get()) t->setText(std::to_string(sequence.size()));
  DiyActionOpener* opener = DiyActionOpener::Instance.get();
  // The discount came with the action list and is kept on the opener; without an opener 0 is
  // shown.
  if (ui::Text* t = tipRate.get()) t->setText(std::to_string(opener ? opener->getDiscount() : 0));
}

// Without a usable reply the price label stays as it is; only an "error" from the server is shown
// to the user, the other failures are logged.
void ActionSaveConfirmGrid::onPrice(const std::optional<std::string>& reply) {
  if (!reply) return Log4U::LogError("get_actions_price failed\n");
  auto body = platform::parseBody(*reply);
  if (!body) return Log4U::LogError("get_actions_price: ", body.error(), "\n", HttpHelper::replyForLog(*reply));
  if (body->contains("error")) return toast(InventorySystem::replyText(*body, "error"));
  if (body->contains("price"))
    if (ui::Text* t = goldTxt.get()) t->setText(std::to_string(InventorySystem::replyInt(*body, "price")));
}

void ActionSaveConfirmGrid::editNameTxt() {
  ui::InputField* field = nameInput.get();
  // The field's present text goes along, so the keyboard can start from the name typed so far.
  LumivaleUtil::Instance()->openKeyboard(0, "ActionSaveConfirmGrid", "nametext", "string", field ? field->text() : "");
}

void ActionSaveConfirmGrid::save() {
  ui::InputField* field = nameInput.get();
  const std::string name = field ? field->text() : std::string();
  // Without a name the dialog stays open for the user to enter one; past this point it closes
  // whatever the outcome.
  if (name.empty()) return toast(kNoName);
  try {
    // The call returns with the response in hand, so the result message is shown before the dialog
    // closes below.
    const HttpResponse response = HttpHelper::CreatePostHttpResponse(
        "/invoke/itemshop/buy_actions", {{"Token", BaseData::uuid}, {"actions", actions}, {"name", name}}, 5);
    auto body = platform::parseBody(response.body);
    // Only an answer the server gave as a record without "error" is a saved dance.
    if (!body) toast(kNotSaved);
    else if (body->contains("error")) toast(InventorySystem::replyText(*body, "error"));
    else toast(kSaved);
  } catch (const std::exception& e) {
    // A failed request is logged and shown as not saved, and the code still reaches closeDialog,
    // so the avatar comes back.
    Log4U::LogError("buy_actions: ", e.what());
    toast(kNotSaved);
  }
  closeDialog(gameObject());
}

void ActionSaveConfirmGrid::close() { closeDialog(gameObject()); }

}  // namespace lumivale
