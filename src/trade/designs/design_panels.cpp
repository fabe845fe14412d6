// The packaged templates of the publishing centre: its five tabs, the publish form with its slots,
// pick list, previews, fields and time wheels, the release rows and item cells, and the dialogs
// of the release rows.

#include "core/dialogs/popup.h"
#include "core/host/keyboard_router.h"
#include "core/host/lumivale_util.h"
#include "core/lists/date_picker.h"
#include "core/lists/date_picker_group.h"
#include "core/widgets/attestation_panel_manager.h"
#include "core/widgets/ui_show_controller.h"
#include "inventory/bag/bag_panel_controls.h"
#include "inventory/items/count_dialog.h"
#include "trade/designs/cloth_baoming_grid.h"
#include "trade/designs/cloth_buy_grid.h"
#include "trade/designs/cloth_ju_bao_grid.h"
#include "trade/designs/cloth_ju_bao_info_grid.h"
#include "trade/designs/cloth_ju_bao_list_grid.h"
#include "trade/designs/cloth_revert_grid.h"
#include "trade/designs/cloth_vertify_grid.h"
#include "trade/designs/design_panels.h"
#include "trade/designs/publish_cloth.h"
#include "trade/designs/release_lists.h"
#include "trade/shops/shop_dialogs.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/scroll_rect.h"
#include "ui/widgets.h"

namespace lumivale {

using InventorySystem::OnDialogClick;

namespace {

// Positions in buildCentre are plain numbers measured from the middle of this area, which reaches
// 520 to each side and 850 up and down. The title at y 800 sits just inside the top edge. Changing
// the size does not move the widgets, so their numbers have to change with it.
constexpr glm::vec2 kCentreSize{1040, 1700};
// Twenty units narrower than the 980-wide scroll views that listPanel is asked to make for these
// rows.
constexpr glm::vec2 kRowSize{960, 260};

// T is deduced from both the target and the method pointer, and the two must agree exactly. A
// method inherited from a base therefore needs the target cast to that base first, as formFields
// does for toggleDateWheel.
template <class T>
void onClick(ui::Button* b, T* target, void (T::*fn)()) {
  OnDialogClick(b, target, fn);
}

// Places the label to the left of the field: its x is half the field's width plus 80 further left.
// For a field at -150 that is 240 wide, the label goes to -150 - 120 - 80 = -350. With a label 150
// wide, that leaves a gap of 5 between the two.
ui::InputField* field(engine::GameObject* parent, const char* name, const char* label, glm::vec2 at, float width = 260) {
  ui::Widgets::Label(parent, std::string(name) + "Label", label, {150, 50}, {at.x - width / 2 - 80, at.y});
  ui::InputField* f = ui::Widgets::MakeInputField(parent, name, {}, {width, 56}, at);
  if (auto* back = f->gameObject().GetComponent<ui::Image>()) back->setColor({0.88f, 0.88f, 0.88f, 1});
  return f;
}

// A field whose taps ask the host's keyboard for panel `panel`, key `key`.
ui::InputField* keyboardField(engine::GameObject* parent, const char* name, const char* label, glm::vec2 at, const char* panel,
                              const char* key, const char* kind, float width = 260) {
  // The panel, key and kind pointers are kept by the tap handler as they are, without copying the
  // text, so they must outlive the button; string literals do. Panel and key must also match a row
  // registered in RegisterDesignPanels, because that is how the keyboard's text finds its way back
  // to this field.
  ui::InputField* f = field(parent, name, label, at, width);
  engine::Ref<ui::InputField> ref = f;
  // The handler holds a Ref and looks the field up at each tap, so a tap that comes after the
  // field is gone does nothing. The field's current text goes along as the keyboard's starting
  // text.
  f->gameObject().AddComponent<ui::Button>()->onClick.AddListener([ref, panel, key, kind] {
    if (ui::InputField* in = ref.get())
      if (LumivaleUtil* util = LumivaleUtil::Instance()) util->openKeyboard(0, panel, key, kind, in->text());
  });
  return f;
}

// A wheel of date and time columns (hidden until its button opens it).
engine::GameObject* wheel(engine::GameObject* parent, const std::string& name, glm::vec2 at,
                          std::initializer_list<DatePicker::DateType> types) {
  // The width follows the number of columns, 120 for each: three date columns make 360, two time
  // columns make 240.
  engine::GameObject* picker = ui::Widgets::Object(parent, name, {120.0f * static_cast<float>(types.size()), 220}, at);
  picker->AddComponent<ui::Image>()->setColor({0.95f, 0.95f, 1, 1});
  auto* group = picker->AddComponent<DatePickerGroup>();
  // The first column starts half the total span left of the middle, so the set stays centred.
  // Three columns land at -120, 0 and 120, two at -60 and 60.
  float x = -60.0f * (static_cast<float>(types.size()) - 1);
  int i = 0;
  for (DatePicker::DateType t : types) {
    engine::GameObject* col = &ui::Widgets::MakeImage(picker, "Column" + std::to_string(i++), {110, 220}, {x, 0})->gameObject();
    col->GetComponent<ui::Image>()->setColor({1, 1, 1, 0.6f});
    auto* column = col->AddComponent<DatePicker>();
    column->_dateType = t;
    // Rows is the parent for the column's entries and Item the label they are modelled on; both
    // belong to this column alone, so columns do not share entries.
    column->_itemParent = ui::Widgets::Object(col, "Rows", {110, 220});
    column->_itemObj = &ui::Widgets::Label(col, "Item", "", {110, 40})->gameObject();
    // The group receives its columns in the order of the types argument, which is also their order
    // from left to right.
    group->_datePickerList.push_back(column);
    x += 120;
  }
  // The selectable range runs from one year back to one year ahead, counted from the moment the
  // wheel is built, not from when it is opened.
  group->_minDate = DatePickerDate::Now().AddYears(-1);
  group->_maxDate = DatePickerDate::Now().AddYears(1);
  return picker;
}

// The fields both sub-tabs share: the release day and time with their wheels, the texts, prices.
template <class Form>
Form* formFields(engine::GameObject* panel, const char* key, const char* prefix) {
  // Form must derive from PublishFormBase and have the fields set below. The key is the keyboard
  // panel name for the text fields. The prefix goes only on the names of the time widgets: "Time"
  // gives "TimeShowTimeText", while an empty prefix leaves "ShowTimeText".
  auto* f = panel->AddComponent<Form>();
  const auto name = [prefix](const char* n) { return std::string(prefix) + n; };
  f->dateInput = field(panel, "DateInput", "日期", {-150, 330}, 240);
  // The suggested release day is two days after the day the panel is built, written as year, month
  // and day with dashes.
  f->dateInput->setText(DatePickerDate::Now().AddDays(2).Format("yyyy-MM-dd"));
  // The date comes from the calendar: a tap on the field opens it, another closes it.
  engine::GameObject* calendar = wheel(panel, "DateData", {-150, 130},
                                       {DatePicker::DateType::_year, DatePicker::DateType::_month, DatePicker::DateType::_day});
  // The calendar starts closed, so the first tap on the date field opens it.
  calendar->SetActive(false);
  f->dateWheel = calendar;
  // The cast makes both arguments of onClick name PublishFormBase, since the method belongs to the
  // base while f points to the derived form. The word template is required because f's type
  // depends on Form, and the compiler could not otherwise parse the call.
  onClick(f->dateInput->gameObject().template AddComponent<ui::Button>(), static_cast<PublishFormBase*>(f), &PublishFormBase::toggleDateWheel);
  f->timeTxt = ui::Widgets::Label(panel, name("ShowTimeText"), {}, {140, 56}, {230, 330});
  ui::Widgets::MakeImage(panel, name("ShowArrows"), {30, 30}, {320, 330});
  ui::Widgets::MakeButton(panel, name("SelectTimeButton"), "时间", {100, 56}, {390, 330});
  wheel(panel, name("TimeData"), {300, 130}, {DatePicker::DateType::_hour, DatePicker::DateType::_minute});
  // The last word given to keyboardField tells the keyboard what is being typed: names, colours
  // and types are "string", the two prices "int".
  f->nameInput = keyboardField(panel, "NameInput", "名称", {-150, 260}, key, "name", "string");
  f->colorInput = keyboardField(panel, "ColorInput", "颜色", {300, 260}, key, "color", "string", 200);
  f->typeInput = keyboardField(panel, "TypeInput", "类别", {-150, 190}, key, "type", "string");
  f->goldInput = keyboardField(panel, "GoldInput", "金", {-150, 120}, key, "gold", "int");
  f->moneyInput = keyboardField(panel, "MoneyInput", "铜", {300, 120}, key, "money", "int", 200);
  return f;
}

// Builds the form in layers: the sub-tab buttons, slots and previews shared by both kinds of
// release, then one panel for each kind, then the pick list and its tooltip. Each part is stored
// in the PublishPanelManager as it is made. Only the limited-number panel is left active, so the
// form opens on that kind.
void buildPublishPanel(engine::GameObject* publish, ui::RectTransform* canvas) {
  auto* form = publish->AddComponent<PublishPanelManager>();
  const auto subTab = [&](const char* label, float x, int32_t i) {
    engine::Ref<PublishPanelManager> ref = form;
    // The click handler copies ref and i, because it runs long after this function has returned.
    // The helper around it may capture by reference, as it is used only inside this function.
    ui::Widgets::MakeButton(publish, std::string("Sub") + std::to_string(i), label, {180, 60}, {x, 700})->onClick.AddListener([ref, i] {
      if (PublishPanelManager* p = ref.get()) p->chosie(i);
    });
  };
  subTab("限量发布", -300, 101);
  subTab("限时发布", -100, 102);
  // The 18 slots: three rows of six.
  engine::GameObject* slots = ui::Widgets::Object(publish, "Slots", {700, 340}, {-130, 480});
  slots->AddComponent<ui::Image>()->setColor({0.9f, 0.9f, 0.92f, 1});
  for (int i = 0; i < PublishPanelManager::maxShowSum; ++i) {
    // The column is i % 6 and the row is the whole part of i / 6. Slot 7 is column 1, row 1, at x
    // -285 + 114 = -171 and y 110 - 110 = 0; slot 17 is the last, at 285, -110.
    engine::GameObject* go = ui::Widgets::Object(slots, "Slot" + std::to_string(i), {100, 100},
                                                 {-285.0f + 114 * static_cast<float>(i % 6), 110.0f - 110 * static_cast<float>(i / 6)});
    go->AddComponent<ui::Image>()->setColor({1, 1, 1, 0.7f});
    // Slots are put together here and not by buildCell, so they have an icon and a count but their
    // nameText stays unset.
    auto* cell = go->AddComponent<ClothItem>();
    cell->dataType = 1;
    cell->clothImg = ui::Widgets::MakeImage(go, "Icon", {96, 96});
    // The icon covers nearly the whole slot; with raycasts off, taps pass through it to the cell
    // beneath.
    cell->clothImg->raycastTarget = false;
    cell->sumText = ui::Widgets::Label(go, "Sum", {}, {60, 30}, {30, -35});
    cell->sumText->raycastTarget = false;
    form->itemList.push_back(cell);
  }
  // Both previews occupy the same place beside the slots and start hidden, so showing both at once
  // would stack them.
  form->uploadImg1 = ui::Widgets::MakeImage(publish, "Preview1", {200, 200}, {360, 500});
  form->uploadImg2 = ui::Widgets::MakeImage(publish, "Preview2", {200, 200}, {360, 500});
  form->uploadImg1->gameObject().SetActive(false);
  form->uploadImg2->gameObject().SetActive(false);
  onClick(ui::Widgets::MakeButton(publish, "BtnPicture", "上传图片", {180, 60}, {300, 700}), form, &PublishPanelManager::uploadPic);
  onClick(ui::Widgets::MakeButton(publish, "BtnView", "预览", {120, 60}, {450, 700}), form, &PublishPanelManager::viewImg);
  onClick(ui::Widgets::MakeButton(publish, "BtnPublish", "发布", {220, 80}, {0, -700}), form, &PublishPanelManager::publishCloth);

  engine::GameObject* limit = ui::Widgets::Object(publish, "LimitPanel", {1000, 800}, {0, -120});
  auto* limitForm = formFields<PublishLimitlManager>(limit, "PublishLimitlManager", "");
  limitForm->numInput = keyboardField(limit, "NumInput", "限量", {-150, 50}, "PublishLimitlManager", "num", "int");
  engine::Ref<PublishLimitlManager> limitRef = limitForm;
  // Edits go through a Ref to the form, so a change event that arrives after the form is destroyed
  // is ignored.
  limitForm->numInput->onValueChanged.AddListener([limitRef](const std::string&) {
    if (PublishLimitlManager* f = limitRef.get()) f->onNumValuaChange();
  });
  form->limit_Panel = limit;

  engine::GameObject* timed = ui::Widgets::Object(publish, "TimeLimitPanel", {1000, 800}, {0, -120});
  auto* timeForm = formFields<PublishTimeLimitlManager>(timed, "PublishTimeLimitlManager", "Time");
  timeForm->miniInputField = keyboardField(timed, "MinInput", "分钟", {-150, 50}, "PublishTimeLimitlManager", "min", "int");
  engine::Ref<PublishTimeLimitlManager> timeRef = timeForm;
  timeForm->miniInputField->onValueChanged.AddListener([timeRef](const std::string&) {
    if (PublishTimeLimitlManager* f = timeRef.get()) f->onMinValuaChange();
  });
  // Pointers to the form's own Ref members let the loop below fill them by index. The tiers, keys
  // and names arrays must keep the same order, or a field would be stored under one tier and
  // answer to the keyboard key of another.
  engine::Ref<ui::InputField>* tiers[] = {&timeForm->num1, &timeForm->scale1, &timeForm->num2, &timeForm->scale2,
                                          &timeForm->num3, &timeForm->scale3, &timeForm->num4, &timeForm->scale4};
  static const char* keys[] = {"num1", "scale1", "num2", "scale2", "num3", "scale3", "num4", "scale4"};
  static const char* names[] = {"Num1", "Scale1", "Num2", "Scale2", "Num3", "Scale3", "Num4", "Scale4"};
  for (int i = 0; i < 8; ++i) {
    // Even indexes are quantities in the left column, odd ones discounts in the right, with two
    // fields to a row. Index 5 is scale3: x 300, and y -30 - 70 * 2 = -170.
    const glm::vec2 at{i % 2 == 0 ? -150.0f : 300.0f, -30.0f - 70 * static_cast<float>(i / 2)};
    ui::InputField* f = keyboardField(timed, names[i], i % 2 == 0 ? "满(件)" : "折扣(%)", at, "PublishTimeLimitlManager", keys[i], "int", 160);
    *tiers[i] = f;
    engine::Ref<ui::InputField> ref = f;
    // onValueChange is static and is handed the edited field itself, so one handler serves all
    // eight tier fields without needing the form.
    f->onValueChanged.AddListener([ref](const std::string&) { PublishTimeLimitlManager::onValueChange(ref); });
  }
  // Hidden only after it is fully built, since the form opens on the limited-number kind.
  timed->SetActive(false);
  form->timeLimit_Panel = timed;

  // The pick list, over the form, with its tooltip.
  engine::GameObject* pick = ui::Widgets::Object(publish, "UploadPanel", {1000, 340}, {0, 60});
  pick->AddComponent<ui::Image>()->setColor({0.85f, 0.9f, 1, 1});
  // Seven cells wide, its left edge on the view's. The list sizes a longer content itself and
  // places it by its centre, hence the centred anchors and pivot.
  const float seven = 7 * 225 + 7 * 8 + 8;
  // The starting content width is 7 * 225 + 7 * 8 + 8 = 1639: seven cells, a gap of 8 for each and
  // one more gap at the end. The 225 must match the size given to the pick cell in
  // RegisterDesignPanels.
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(pick, "Scroll View", {960, 240}, {seven, 225}, {0, -20});
  scroll->vertical = false;
  scroll->content->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  scroll->content->setPivot({0.5f, 0.5f});
  // Half the width minus half the view: 819.5 - 480 = 339.5. The left edge is then at 339.5 -
  // 819.5 = -480, exactly the left edge of the 960-wide view. Without this shift the content would
  // be centred and the first cells would lie outside the view.
  scroll->content->setAnchoredPosition({seven / 2 - 480, 6});
  auto* list = pick->AddComponent<PulishUploadlManager>();
  list->content = scroll->content;
  // This is the name of a prefab, not an object; RegisterDesignPanels ties it to buildCell.
  list->cellPrefab = kPickCell;
  list->canvas = canvas;
  onClick(ui::Widgets::MakeButton(pick, "BtnClose", "关闭", {120, 50}, {420, 140}), list, &PulishUploadlManager::close);
  pick->SetActive(false);
  form->upload_panel = pick;

  engine::GameObject* tipPanel = ui::Widgets::Object(publish, "PublishClothToolTip", {420, 400}, {0, 0});
  tipPanel->AddComponent<ui::Image>();
  // The tap area is given as a size of its own and has to be kept equal to the panel's 420 by 400.
  // The pick cells register with the same trigger under a different tag.
  InventorySystem::ClickTrigger::HitByTaps(*tipPanel, InventorySystem::ClickTrigger::kTooltipTag, {420, 400});
  auto* tip = tipPanel->AddComponent<PublishClothToolTipSetting>();
  // The tooltip component sits on the very panel it controls, so hiding toolTip also hides the
  // component's own object.
  tip->toolTip = tipPanel;
  tip->title = ui::Widgets::Label(tipPanel, "Title", {}, {400, 40}, {0, 160});
  tip->type = ui::Widgets::Label(tipPanel, "Type", {}, {400, 30}, {0, 120});
  tip->design = ui::Widgets::Label(tipPanel, "Design", {}, {400, 30}, {0, 90});
  tip->timeout = ui::Widgets::Label(tipPanel, "Timeout", {}, {400, 30}, {0, 60});
  tip->price = ui::Widgets::Label(tipPanel, "Price", {}, {400, 30}, {0, 30});
  tip->makeDate = ui::Widgets::Label(tipPanel, "MakeDate", {}, {400, 30}, {0, 0});
  tip->property = ui::Widgets::Label(tipPanel, "Property", {}, {400, 30}, {0, -30});
  tip->describe = ui::Widgets::Label(tipPanel, "Describe", {}, {400, 60}, {0, -80});
  onClick(ui::Widgets::MakeButton(tipPanel, "BtnAdd", "添加", {160, 60}, {0, -160}), tip, &PublishClothToolTipSetting::upload);
  tipPanel->SetActive(false);
}

// Builds a scroll view that moves only up and down and puts the List component on the panel
// itself, not on the scroll view. List must offer content and rowPrefab. The content starts with
// no height because it has no rows yet.
template <class List>
List* listPanel(engine::GameObject* panel, const char* name, glm::vec2 size, glm::vec2 at) {
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(panel, name, size, {size.x, 0}, at);
  scroll->horizontal = false;
  auto* list = panel->AddComponent<List>();
  list->content = &scroll->content->gameObject();
  list->rowPrefab = kReleaseRow;
  return list;
}

// Creates the five tab panels first and hands them to PublishClothManager at the end, once they
// all exist. Tab buttons send 1 to 5 to chosie, and the same manager closes the centre.
void buildCentre(engine::GameObject& root) {
  InventorySystem::MakeDialogRoot(root, kCentreSize);
  auto* centre = root.AddComponent<PublishClothManager>();
  root.AddComponent<UIShowController>();
  // The centre's own root rectangle serves as the canvas that the publish form passes on to its
  // pick list.
  ui::RectTransform* canvas = &ui::RectTransform::Of(root);
  ui::Widgets::Label(&root, "Title", "服装发布中心", {400, 60}, {0, 800});
  onClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {140, 70}, {440, 800}), centre, &PublishClothManager::close);
  const char* labels[] = {"在售", "预告", "发布", "认证", "审核"};
  engine::Ref<PublishClothManager> ref = centre;
  for (int i = 1; i <= 5; ++i)
    ui::Widgets::MakeButton(&root, "Tab" + std::to_string(i), labels[i - 1], {170, 70}, {-380.0f + 190 * static_cast<float>(i - 1), 710})
        ->onClick.AddListener([ref, i] {
          if (PublishClothManager* c = ref.get()) c->chosie(i);
        });

  // Tab 1: the two on-sale lists and the switch between them.
  engine::GameObject* selling = ui::Widgets::Object(&root, "SellingPanel", {1000, 1500}, {0, -90});
  auto* kinds = selling->AddComponent<SellingPanelManager>();
  engine::Ref<SellingPanelManager> kindRef = kinds;
  // The same numbers, 101 and 102, name the two kinds of release here and in the sub-tabs of the
  // publish form.
  const std::pair<const char*, int32_t> kindButtons[] = {{"限量", 101}, {"限时", 102}};
  float x = -100;
  for (const auto& [label, kind] : kindButtons) {
    // A plain copy is needed because a name from a structured binding cannot be captured by a
    // lambda before C++20.
    const int32_t k = kind;
    ui::Widgets::MakeButton(selling, std::string("Kind") + std::to_string(k), label, {160, 60}, {x, 700})->onClick.AddListener([kindRef, k] {
      if (SellingPanelManager* s = kindRef.get()) s->chosie(k);
    });
    x += 200;
  }
  engine::GameObject* limit = ui::Widgets::Object(selling, "LimitPanel", {1000, 1380}, {0, -40});
  listPanel<SellingLimitPanelManager>(limit, "Scroll View", {980, 1360}, {0, 0});
  engine::GameObject* timed = ui::Widgets::Object(selling, "TimeLimitPanel", {1000, 1380}, {0, -40});
  listPanel<SellingTimeLimitPanelManager>(timed, "Scroll View", {980, 1360}, {0, 0});
  // The limited-number list is the one left showing, in line with the publish form.
  timed->SetActive(false);
  kinds->limit_Panel = limit;
  kinds->timeLimit_Panel = timed;

  engine::GameObject* notice = ui::Widgets::Object(&root, "NoticePanel", {1000, 1500}, {0, -90});
  listPanel<NoticePanelManager>(notice, "Scroll View", {980, 1440}, {0, 0});
  engine::GameObject* publish = ui::Widgets::Object(&root, "PublishPanel", {1000, 1500}, {0, -90});
  buildPublishPanel(publish, canvas);
  engine::GameObject* attestation = ui::Widgets::Object(&root, "AttestationPanel", {1000, 1500}, {0, -90});
  attestation->AddComponent<AttestationPanelManager>();
  engine::GameObject* verify = ui::Widgets::Object(&root, "VerifyPanel", {1000, 1500}, {0, -90});
  listPanel<VerifyPanelManager>(verify, "Scroll View", {980, 1440}, {0, 0});
  centre->Selling_Panel = selling;
  centre->Notice_Panel = notice;
  centre->Publish_Panel = publish;
  centre->Attestation_Panel = attestation;
  centre->Verify_Panel = verify;
  // The centre opens on its on-sale tab.
  for (engine::GameObject* p : {notice, publish, attestation, verify}) p->SetActive(false);
}

// Anchors and pivot are at the top left, so a row is placed from its list's top-left corner and
// positions inside it run right and down, with negative y.
void buildReleaseRow(engine::GameObject& root) {
  auto& rect = ui::RectTransform::Of(root);
  rect.setAnchors({0, 1}, {0, 1});
  rect.setPivot({0, 1});
  rect.setSizeDelta(kRowSize);
  root.AddComponent<ui::Image>()->setColor({1, 1, 1, 0.2f});
  auto* row = root.AddComponent<PublishClothItem>();
  onClick(root.AddComponent<ui::Button>(), row, &PublishClothItem::click);
  const auto label = [&](const char* name, glm::vec2 at, float w = 220) { return ui::Widgets::Label(&root, name, {}, {w, 36}, at); };
  row->nameText = label("Name", {130, -25});
  row->typeText = label("Type", {360, -25});
  row->priceText = label("Price", {580, -25});
  row->timeLeftTxt = label("TimeLeft", {800, -25});
  row->autherText = label("Author", {130, -65});
  row->sexText = label("Sex", {300, -65}, 60);
  row->colorText = label("Color", {420, -65}, 140);
  row->timeText = label("Time", {640, -65}, 300);
  row->limitNumText = label("LimitNum", {860, -65}, 80);
  // The labels are created with offsets meant from the row's top-left corner; anchoring them there
  // gives those numbers that meaning. A label added to the row has to join this list, or it would
  // be measured from the middle.
  for (auto* t : {row->nameText.get(), row->typeText.get(), row->priceText.get(), row->timeLeftTxt.get(), row->autherText.get(),
                  row->sexText.get(), row->colorText.get(), row->timeText.get(), row->limitNumText.get()})
    ui::RectTransform::Of(t->gameObject()).setAnchors({0, 1}, {0, 1});
  engine::GameObject* mark = &ui::Widgets::Label(&root, "ReportMark", "有举报", {100, 36}, {0, 0})->gameObject();
  ui::RectTransform::Of(*mark).setAnchors({0, 1}, {0, 1});
  ui::RectTransform::Of(*mark).setAnchoredPosition({900, -110});
  row->showJuBao = mark;
  engine::GameObject* cells = ui::Widgets::Object(&root, "Cells", {700, 110}, {0, 0});
  ui::RectTransform::Of(*cells).setAnchors({0, 1}, {0, 1});
  ui::RectTransform::Of(*cells).setPivot({0, 1});
  // The strip for the release's items hangs from its own top-left corner, below the two lines of
  // text and above the buttons. Its height of 110 takes the 100-high cells registered as kCell.
  ui::RectTransform::Of(*cells).setAnchoredPosition({10, -100});
  row->content = cells;
  row->cellPrefab = kCell;
  // Buttons are created at zero, anchored to the top left and only then positioned, so x and -230
  // count from that corner. Steps of 150 with a width of 130 leave 20 between them.
  const auto button = [&](const char* name, const char* text, float x, void (PublishClothItem::*fn)()) {
    ui::Button* b = ui::Widgets::MakeButton(&root, name, text, {130, 50}, {0, 0});
    ui::RectTransform::Of(b->gameObject()).setAnchors({0, 1}, {0, 1});
    ui::RectTransform::Of(b->gameObject()).setAnchoredPosition({x, -230});
    onClick(b, row, fn);
    return b;
  };
  // Only the sign-up button is kept by the row; the others are reached through their click
  // handlers alone.
  row->signUpBtn = button("BtnBaoming", "报名", 80, &PublishClothItem::baoming);
  button("BtnBuy", "购买", 230, &PublishClothItem::buy);
  button("BtnJuBao", "举报", 380, &PublishClothItem::jubao);
  button("BtnShowReport", "举报记录", 530, &PublishClothItem::showReport);
  button("BtnViewPic", "查看图片", 680, &PublishClothItem::viewPic);
}

// Shared by the release rows' cells (type 0, 100 wide) and the pick list's cells (type 2, 225
// wide). Only type 2 gets the tap trigger, over its full size.
void buildCell(engine::GameObject& root, glm::vec2 size, int32_t dataType) {
  ui::RectTransform::Of(root).setSizeDelta(size);
  root.AddComponent<ui::Image>()->setColor({1, 1, 1, 0.6f});
  if (dataType == 2) InventorySystem::ClickTrigger::HitByTaps(root, InventorySystem::ClickTrigger::kCellTag, size);
  auto* cell = root.AddComponent<ClothItem>();
  cell->dataType = dataType;
  // The icon is 8 smaller than the cell, a border of 4 on each side: 217 in a cell of 225.
  cell->clothImg = ui::Widgets::MakeImage(&root, "Icon", size - glm::vec2(8));
  cell->clothImg->raycastTarget = false;
  // Half the cell's height less half the label's puts the name flush with the bottom edge: y is
  // -97.5 in a cell of 225. The count uses the same sum for the top right corner, at 25, 35 in a
  // cell of 100.
  cell->nameText = ui::Widgets::Label(&root, "Name", {}, {size.x, 30}, {0, -size.y / 2 + 15});
  cell->nameText->raycastTarget = false;
  cell->sumText = ui::Widgets::Label(&root, "Sum", {}, {50, 30}, {size.x / 2 - 25, size.y / 2 - 15});
  cell->sumText->raycastTarget = false;
}

// The small dialogs: a root with a question and buttons.
engine::GameObject& dialogRoot(engine::GameObject& root, glm::vec2 size, const char* title) {
  InventorySystem::MakeDialogRoot(root, size);
  // The title sits 50 below the top edge whatever the height: y 200 in a dialog 500 high, 400 in
  // one of 900.
  ui::Widgets::Label(&root, "Title", title, {400, 50}, {0, size.y / 2 - 50});
  return root;
}

void buildVertify(engine::GameObject& root) {
  dialogRoot(root, {800, 500}, "审核");
  auto* d = root.AddComponent<ClothVertifyGrid>();
  // The label starts empty and is handed to the dialog, which can then word its question for the
  // release at hand.
  d->lableText = ui::Widgets::Label(&root, "Label", {}, {700, 80}, {0, 40});
  onClick(ui::Widgets::MakeButton(&root, "BtnAgree", "通过", {180, 70}, {-220, -150}), d, &ClothVertifyGrid::agree);
  onClick(ui::Widgets::MakeButton(&root, "BtnReject", "拒绝", {180, 70}, {0, -150}), d, &ClothVertifyGrid::reject);
  onClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {180, 70}, {220, -150}), d, &ClothVertifyGrid::close);
}

void buildRevert(engine::GameObject& root) {
  dialogRoot(root, {800, 500}, "撤回");
  auto* d = root.AddComponent<ClothRevertGrid>();
  d->lableText = ui::Widgets::Label(&root, "Label", {}, {700, 80}, {0, 40});
  onClick(ui::Widgets::MakeButton(&root, "BtnOk", "确定", {200, 70}, {-130, -150}), d, &ClothRevertGrid::confirm);
  onClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 70}, {130, -150}), d, &ClothRevertGrid::close);
}

void buildBaoming(engine::GameObject& root) {
  dialogRoot(root, {800, 450}, "报名");
  auto* d = root.AddComponent<ClothBaomingGrid>();
  // The question is fixed text, so the dialog keeps no reference to this label.
  ui::Widgets::Label(&root, "Label", "确认报名购买该作品？", {700, 80}, {0, 30});
  onClick(ui::Widgets::MakeButton(&root, "BtnOk", "确定", {200, 70}, {-130, -130}), d, &ClothBaomingGrid::confirm);
  onClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 70}, {130, -130}), d, &ClothBaomingGrid::close);
}

void buildBuy(engine::GameObject& root) {
  dialogRoot(root, {850, 650}, "购买");
  auto* d = root.AddComponent<ClothBuyGrid>();
  d->label_name = ui::Widgets::Label(&root, "Name", {}, {700, 50}, {0, 200});
  // The field first, the totals after: its first change event writes them.
  d->Text_Need_Spd = ui::Widgets::Label(&root, "NeedPay", {}, {600, 50}, {0, -60});
  d->Text_Discound = ui::Widgets::Label(&root, "Discount", {}, {300, 50}, {0, -120});
  // Both totals are assigned before the amount row is made, so a change event raised while the
  // field is being set up finds them in place. Moving them below this call would break that.
  d->Input_Buy_Num = MakeAmountRow(root, d, 60, &ClothBuyGrid::reMindNum, &ClothBuyGrid::addNum, &ClothBuyGrid::onValuaChange,
                                   &ClothBuyGrid::editBuynum);
  // The starting amount is set after Input_Buy_Num is assigned, so a handler that reads the field
  // through the dialog can find it.
  d->Input_Buy_Num->setText("1");
  onClick(ui::Widgets::MakeButton(&root, "BtnOk", "购买", {200, 70}, {-130, -240}), d, &ClothBuyGrid::confirm);
  onClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 70}, {130, -240}), d, &ClothBuyGrid::close);
}

void buildJuBao(engine::GameObject& root) {
  dialogRoot(root, {850, 750}, "举报");
  auto* d = root.AddComponent<ClothJuBaoGrid>();
  d->contentInput = ui::Widgets::MakeInputField(&root, "ContentInput", "举报原因", {700, 160}, {0, 170});
  // The text field gets a button of its own, so a tap goes to editContent.
  onClick(d->contentInput->gameObject().AddComponent<ui::Button>(), d, &ClothJuBaoGrid::editContent);
  for (int i = 0; i < 3; ++i) {
    ui::Button* b = ui::Widgets::MakeButton(&root, "Photo" + std::to_string(i), "照片", {180, 180}, {-220.0f + 220 * i, -50});
    // The position in btnImgArr equals the index passed to uploadPic, so the pictures must be
    // added in the order of the loop. This dialog stores the buttons' images; the detail dialog
    // stores the buttons themselves.
    d->btnImgArr.push_back(b->gameObject().GetComponent<ui::Image>());
    engine::Ref<ClothJuBaoGrid> ref = d;
    b->onClick.AddListener([ref, i] {
      if (ClothJuBaoGrid* g = ref.get()) g->uploadPic(i);
    });
  }
  onClick(ui::Widgets::MakeButton(&root, "BtnOk", "提交", {200, 70}, {-130, -280}), d, &ClothJuBaoGrid::confirm);
  onClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 70}, {130, -280}), d, &ClothJuBaoGrid::close);
}

void buildJuBaoList(engine::GameObject& root) {
  dialogRoot(root, {850, 900}, "举报记录");
  auto* d = root.AddComponent<ClothJuBaoListGrid>();
  // The content starts exactly as large as the view, so there is nothing to scroll until it grows.
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "Scroll View", {780, 680}, {780, 680}, {0, 0});
  scroll->horizontal = false;
  d->content = &scroll->content->gameObject();
  d->rowPrefab = kReportRow;
  onClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 70}, {0, -390}), d, &ClothJuBaoListGrid::close);
}

void buildReportRow(engine::GameObject& root) {
  auto& rect = ui::RectTransform::Of(root);
  // Anchored and hung from the middle of the top edge, so the row is centred in the list and its y
  // counts down from the top. At 760 wide it leaves 10 free on each side of the 780 view.
  rect.setAnchors({0.5f, 1}, {0.5f, 1});
  rect.setPivot({0.5f, 1});
  rect.setSizeDelta({760, 80});
  root.AddComponent<ui::Image>()->setColor({1, 1, 1, 0.3f});
  auto* row = root.AddComponent<ClothReportItem>();
  row->nameText = ui::Widgets::Label(&root, "Name", {}, {300, 40}, {-200, 0});
  row->IdTxt = ui::Widgets::Label(&root, "Id", {}, {200, 40}, {100, 0});
  onClick(ui::Widgets::MakeButton(&root, "BtnView", "查看", {120, 56}, {300, 0}), row, &ClothReportItem::viewDetail);
}

void buildJuBaoInfo(engine::GameObject& root) {
  dialogRoot(root, {850, 750}, "举报详情");
  auto* d = root.AddComponent<ClothJuBaoInfoGrid>();
  d->contentInput = ui::Widgets::MakeInputField(&root, "ContentInput", {}, {700, 200}, {0, 150});
  for (int i = 0; i < 4; ++i) {
    // Captions count from 1 and indexes from 0: the first button reads 照片1 and calls view(0). The
    // four stand at -270, -90, 90 and 270.
    ui::Button* b = ui::Widgets::MakeButton(&root, "Photo" + std::to_string(i), "照片" + std::to_string(i + 1), {160, 160},
                                            {-270.0f + 180 * i, -100});
    d->btnImgArr.push_back(b);
    engine::Ref<ClothJuBaoInfoGrid> ref = d;
    b->onClick.AddListener([ref, i] {
      if (ClothJuBaoInfoGrid* g = ref.get()) g->view(i);
    });
  }
  onClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 70}, {0, -290}), d, &ClothJuBaoInfoGrid::close);
}

// A keyboard row of a form's field (members of the shared base included).
template <class Form, class Owner>
void formRow(const char* panel, const char* key, engine::Ref<ui::InputField> Owner::*member) {
  // The open form is looked up at each call and not at registration, so rows can be registered
  // before a form exists; with none open the result is null. Owner is a separate parameter because
  // the pointer to an inherited member, such as &L::nameInput, has the type of the base that
  // declares it.
  KeyboardRouter::Register(panel, key, [member]() -> ui::InputField* {
    Form* open = Form::Instance.get();
    return open ? (open->*member).get() : nullptr;
  });
}

}  // namespace

// Makes the panels available by name and links keyboard keys to form fields. The release row,
// cell, pick cell and report row names must be registered before a list creates its entries from
// them.
void RegisterDesignPanels() {
  const std::pair<const char*, ui::Prefabs::Factory> panels[] = {
      {PublishClothManager::kPanel, buildCentre},
      {kReleaseRow, buildReleaseRow},
      {kCell, [](engine::GameObject& r) { buildCell(r, {100, 100}, 0); }},
      {kPickCell,
       [](engine::GameObject& r) {
         buildCell(r, {225, 225}, 2);
         // The list lays its cells out from the content's top-left corner.
         ui::RectTransform::Of(r).setAnchors({0, 1}, {0, 1});
       }},
      {kReportRow, buildReportRow},
  };
  // A name that is already registered keeps its factory, so a second call leaves the prefabs as
  // they were.
  for (const auto& [name, factory] : panels)
    if (!ui::Prefabs::Has(name)) ui::Prefabs::Register(name, factory);
  using L = PublishLimitlManager;
  // The panel and key strings repeat those given to keyboardField when the forms are built.
  // Renaming one side alone cuts the field off from the keyboard, and the compiler cannot notice.
  formRow<L>("PublishLimitlManager", "name", &L::nameInput);
  formRow<L>("PublishLimitlManager", "num", &L::numInput);
  formRow<L>("PublishLimitlManager", "color", &L::colorInput);
  formRow<L>("PublishLimitlManager", "type", &L::typeInput);
  formRow<L>("PublishLimitlManager", "money", &L::moneyInput);
  formRow<L>("PublishLimitlManager", "gold", &L::goldInput);
  using T = PublishTimeLimitlManager;
  const char* timePanel = "PublishTimeLimitlManager";
  // The timed form has its own panel name, so keys such as "name" or "gold" can be used by both
  // forms without clashing.
  formRow<T>(timePanel, "name", &T::nameInput);
  formRow<T>(timePanel, "min", &T::miniInputField);
  formRow<T>(timePanel, "color", &T::colorInput);
  formRow<T>(timePanel, "type", &T::typeInput);
  formRow<T>(timePanel, "money", &T::moneyInput);
  formRow<T>(timePanel, "gold", &T::goldInput);
  formRow<T>(timePanel, "num1", &T::num1);
  formRow<T>(timePanel, "num2", &T::num2);
  formRow<T>(timePanel, "num3", &T::num3);
  formRow<T>(timePanel, "num4", &T::num4);
  formRow<T>(timePanel, "scale1", &T::scale1);
  formRow<T>(timePanel, "scale2", &T::scale2);
  formRow<T>(timePanel, "scale3", &T::scale3);
  formRow<T>(timePanel, "scale4", &T::scale4);
  // These two dialogs register the member directly, without formRow, as their fields belong to the
  // dialog class itself.
  KeyboardRouter::Register("ClothBuyGrid", "buynum", &ClothBuyGrid::Input_Buy_Num);
  KeyboardRouter::Register("ClothJuBaoGrid", "contentInput", &ClothJuBaoGrid::contentInput);
}

// The builders are matched to the struct's members by position. All seven have the same signature,
// so swapping two would still compile and open the wrong dialog.
DesignDialogBuilders DesignDialogPanels() {
  return {buildVertify, buildRevert, buildBaoming, buildBuy, buildJuBao, buildJuBaoList, buildJuBaoInfo};
}

}  // namespace lumivale
