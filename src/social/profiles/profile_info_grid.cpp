/*
 * Fills and runs the popup that shows another player. buildPanel lays out the widgets once and
 * stores references to them on the ProfileInfoGrid it adds to the root; after that setPersonInfo
 * writes the data into those widgets, and photos collected in the photos list become album rows
 * when showPhoto runs. Downloads run as coroutines on the grid, so forgetPlayer has to come before
 * the next player's data: it stops them and empties the shared state. The figure belongs to
 * PersonInfoController, which the tab methods only tell to show, move or hide it.
 */
#include "social/profiles/profile_info_grid.h"

#include "core/dialogs/popup.h"
#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "core/net/send_message_simple.h"
#include "core/state/base_data.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "engine/texture.h"
#include "inventory/items/count_dialog.h"
#include "inventory/items/dress_item_grid.h"
#include "scene/menus/interaction_menu.h"
#include "social/family/family_panel_parts.h"
#include "social/family/family_requests.h"
#include "social/profiles/person_info_controller.h"
#include "ui/button.h"
#include "ui/prefabs.h"
#include "ui/scroll_rect.h"
#include "ui/widgets.h"

namespace lumivale::InventorySystem {

namespace {

// Labels are weak references, so a label that is gone or was never set is passed over without an
// error.
void put(const engine::Ref<ui::Text>& label, const std::string& text) {
  if (ui::Text* t = label.get()) t->setText(text);
}

// Looked up anew on each use and may be null; callers test it, so the popup still works and closes
// without a controller.
PersonInfoController* controller() { return PersonInfoController::Instance.get(); }

// The file name comes without its extension: "abc" becomes "album3/abc.png" under the web resource
// address.
std::string albumUrl(const std::string& filename) { return GlobalVars::getWebResURL("album3/" + filename + ".png"); }

}  // namespace

void PhotoItem::SetItem(const PhotoData& data, int32_t i) {
  index = i;
  put(flower_text, std::to_string(data.flower));
  put(diamond_text, std::to_string(data.kiss));
  sp = data.sp;
  if (ui::Image* image = photoImage.get()) {
    image->sprite = sp;
    // Without a picture the Image is switched off, since an enabled one with no sprite would draw
    // as a plain rectangle.
    image->setEnabled(sp != nullptr);
  }
}

void PhotoItem::showImage() {
  if (ProfileInfoGrid* g = grid.get()) g->showImage(*this);
}

// Expects forgetPlayer to have run already: called afterwards, it would stop the avatar download
// started at the end here and clear the picture. The userid and nickname kept here are what the
// action buttons send later.
void ProfileInfoGrid::setPersonInfo(const PersonInfoData& data) {
  personData = data;
  userid = data.userId;
  nickname = data.nickname;
  put(textNickName, data.nickname);
  put(textId, std::to_string(data.userId));
  put(textLevel, std::to_string(data.level));
  put(textActivity, std::to_string(data.activity_value));
  put(textAge, std::to_string(data.age));
  put(textRegister, data.createTime);
  put(textMate, data.consort_name);
  put(textConstellation, data.constellation);
  // Month 3 and day 14 give "3月14日".
  put(textBirthday, std::to_string(data.birth_m) + "月" + std::to_string(data.birth_d) + "日");
  put(textFrom, data.from_p + data.from_c);
  put(textSign, data.sign);
  put(textIntroduce, data.introduction);
  // Any value other than 1 gets the female icon.
  if (ui::Image* icon = sexIcon.get()) icon->sprite = data.sex == 1 ? maleSp : femaleSp;
  StartCoroutine(setUserAvtar(data.userId));
}

engine::Task ProfileInfoGrid::setUserAvtar(int32_t id) { co_await loadUserPicture(id, imgAvtar); }

// Turns the waiting photos into rows below those already there. The list is swapped out first, so
// calling this again with no new photos adds no rows.
void ProfileInfoGrid::showPhoto() {
  std::vector<PhotoData> waiting;
  waiting.swap(photos);
  const size_t first = listItem.size();
  // The slots are made before any coroutine starts, because each writes to its own index and never
  // grows the list. With 3 rows present and 2 photos waiting, first is 3, the new rows get 3 and
  // 4, and the content becomes 220 * 5 + 10 = 1110 high.
  listItem.resize(first + waiting.size());
  for (size_t i = 0; i < waiting.size(); ++i) StartCoroutine(CreateOneItem(std::move(waiting[i]), static_cast<int32_t>(first + i)));
  if (ui::RectTransform* area = content.get())
    area->setSizeDelta({kListWidth, kRowHeight * static_cast<float>(listItem.size()) + 10});
}

// Builds the row at once and fills it after the download. The photo is taken by value because the
// coroutine outlives the list in showPhoto that it came from. Without a content area no row is
// made and the slot stays empty, which showRow and forgetPlayer allow for.
engine::Task ProfileInfoGrid::CreateOneItem(PhotoData photo, int32_t at) {
  engine::GameObject* area = content.get() ? &content->gameObject() : nullptr;
  if (!area) co_return;
  // The centre of the row, measured down from the top edge: -120 for row 0, -340 for row 1.
  const float y = -(10 + kRowHeight * static_cast<float>(at) + kRowHeight / 2);
  engine::GameObject* row = ui::Widgets::Object(area, "PhotoItem", {kListWidth - 20, kRowHeight - 10}, {kListWidth / 2, y});
  auto& rect = ui::RectTransform::Of(*row);
  // Anchored to the top left corner, so that rows keep their place when the content grows. The
  // position is set again afterwards because it is relative to the anchors.
  rect.setAnchors({0, 1}, {0, 1});
  rect.setAnchoredPosition({kListWidth / 2, y});
  row->setLayer(area->layer());
  row->AddComponent<ui::Image>()->setColor(ui::Color{0.95f, 0.93f, 0.97f, 1});
  auto* item = row->AddComponent<PhotoItem>();
  item->grid = this;
  item->photoImage = ui::Widgets::MakeImage(row, "photoImage", {190, 190}, {-320, 0});
  // The picture ignores taps, so they reach the button on the row beneath it.
  item->photoImage->raycastTarget = false;
  familyparts::Caption(*row, "FlowerCaption", "鲜花", {-60, 40}, {120, 50});
  item->flower_text = familyparts::Plain(*row, "flower_text", {200, 50}, {100, 40});
  familyparts::Caption(*row, "KissCaption", "亲吻", {-60, -40}, {120, 50});
  item->diamond_text = familyparts::Plain(*row, "diamond_text", {200, 50}, {100, -40});
  OnDialogClick(familyparts::ButtonOn(*row), item, &PhotoItem::showImage);
  listItem[static_cast<size_t>(at)] = item;
  // The row may be destroyed while the download is awaited, so it is held by a weak reference and
  // looked up again afterwards.
  engine::Ref<PhotoItem> kept = item;

  std::shared_ptr<engine::Texture2D> texture;
  co_await family::fetchPicture(albumUrl(photo.filename), &texture, false);
  // If no texture came, the sprite is left as it was, and SetItem still fills in the two counts.
  if (texture) photo.sp = ui::Sprite::FromTexture(std::move(texture));
  if (PhotoItem* shown = kept.get()) shown->SetItem(photo, at);
}

void ProfileInfoGrid::showImage(PhotoItem& item) {
  currentIndex = item.index;
  showRow(static_cast<size_t>(item.index));
}

// Opens the viewer on one row. An index past the end, or a negative one turned huge by the cast to
// size_t, changes nothing. A row without a picture, or an empty slot, still opens the panel but
// with the image switched off.
void ProfileInfoGrid::showRow(size_t at) {
  if (at >= listItem.size()) return;
  PhotoItem* row = listItem[at].get();
  if (engine::GameObject* panel = photoPanel.get()) panel->SetActive(true);
  if (ui::Image* image = photoImage.get()) {
    image->sprite = row ? row->sp : nullptr;
    image->setEnabled(image->sprite != nullptr);
  }
}

void ProfileInfoGrid::showNextImg() {
  if (listItem.empty()) return;
  // Wraps round at the end: with 3 rows, 1 goes to 2 and 2 goes to 0. The size is cast to a signed
  // type so that the comparison is not made unsigned.
  currentIndex = currentIndex + 1 >= static_cast<int32_t>(listItem.size()) ? 0 : currentIndex + 1;
  showRow(static_cast<size_t>(currentIndex));
}

void ProfileInfoGrid::showPreImg() {
  if (listItem.empty()) return;
  // Wraps the other way: with 3 rows, 0 goes to 2.
  currentIndex = currentIndex <= 0 ? static_cast<int32_t>(listItem.size()) - 1 : currentIndex - 1;
  showRow(static_cast<size_t>(currentIndex));
}

void ProfileInfoGrid::closeImage() {
  if (engine::GameObject* panel = photoPanel.get()) panel->SetActive(false);
}

void ProfileInfoGrid::forgetPlayer() {
  // Comes first, so that no download of the previous player can resume and put its picture into
  // the popup after the clearing below.
  StopAllCoroutines();
  photos.clear();
  // Slots whose row was never built or is already gone are skipped; the slots themselves go with
  // the clear that follows.
  for (auto& row : listItem)
    if (PhotoItem* r = row.get()) engine::GameObject::Destroy(&r->gameObject());
  listItem.clear();
  currentIndex = 0;
  closeImage();
  if (DressItemGrid* outfit = DressItemGrid::Instance.get()) {
    // The outfit grid and the tooltip are reached through their own instances, not through this
    // object. The items are cleared before ShowItems, so that it works from the empty list.
    outfit->allItemData.clear();
    outfit->ShowItems(1);
  }
  if (DressToolTipSetting* tip = DressToolTipSetting::Instance.get()) tip->Hide();
  if (ui::Image* picture = imgAvtar.get()) picture->sprite = nullptr;
}

// Compares by pointer, so a null pane hides all three.
void ProfileInfoGrid::showPane(engine::GameObject* pane) {
  for (engine::GameObject* p : {infoPane.get(), dressPane.get(), albumPane.get()})
    if (p) p->SetActive(p == pane);
}

// Type 0 is the data tab with the figure in front, type 1 the outfit tab with the figure a little
// aside; other values do nothing. The pane is switched even when there is no controller to place a
// figure.
void ProfileInfoGrid::showPerson(int32_t type) {
  PersonInfoController* c = controller();
  if (type == 1) {
    showPane(dressPane.get());
    if (c) c->showPerson(PersonInfoController::kAside.x, PersonInfoController::kAside.y, PersonInfoController::kAside.z);
  } else if (type == 0) {
    showPane(infoPane.get());
    if (c) c->showPerson(PersonInfoController::kFront.x, PersonInfoController::kFront.y, PersonInfoController::kFront.z);
  }
}

void ProfileInfoGrid::hidePerson() {
  if (PersonInfoController* c = controller()) c->hidePerson();
}

// Shared by follow and blacklist. The word in what starts both messages: "关注" gives "关注失败" when
// the request throws, and "关注", the player's name and "成功" when it succeeds. Only a follow carries
// add_type.
void ProfileInfoGrid::befriend(const char* path, const char* what, bool follow) {
  WebForm form{{"Token", BaseData::uuid}, {"user_id", userid}};
  if (follow) form.emplace_back("add_type", 1);
  std::optional<Json> reply;
  try {
    // An "error" reply has been toasted by the reader.
    reply = HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse(path, form, 5));
  } catch (const HttpHelper::Failure& e) {
    Log4U::LogWarning(path, ": ", e.what());
    HostMessage::showError(std::string(what) + "失败");
    return;
  }
  if (!reply) return;
  // Any reply without "error" is the server's yes; the name is the profile's when it names none.
  const auto name = reply->find("nickname");
  // A nickname in the reply counts only if it is a string; a null or a number falls back to the
  // name from setPersonInfo.
  const std::string who = name != reply->end() && name->is_string() ? name->get<std::string>() : nickname;
  HostMessage::showError(std::string(what) + who + "成功");
}

void ProfileInfoGrid::addFriend() { befriend("/invoke/friend/add_friend", "关注", true); }
void ProfileInfoGrid::addBlack() { befriend("/invoke/friend/ban_friend", "添加黑名单", false); }

void ProfileInfoGrid::doo() {
  SendMessageSimple::getInstance()->sendMessage("ta", Json{{"user_id", userid}}.dump());
}

void ProfileInfoGrid::sendDice() {
  SendMessageSimple::getInstance()->sendMessage("tb", Json{{"user_id", userid}}.dump());
}

void ProfileInfoGrid::sendFlower() {
  // The key is player_id here, while doo and sendDice send user_id, so the bodies cannot be merged
  // by swapping the command alone.
  SendMessageSimple::getInstance()->sendMessage("tg", Json{{"player_id", userid}, {"flower", 1}}.dump());
}

void ProfileInfoGrid::visitToHome() { HostMessage::visitToHome(userid); }
void ProfileInfoGrid::toChatWithOther() { HostMessage::toChatWithOther(userid, nickname); }

void ProfileInfoGrid::close() {
  // The controller is told first, while the popup's object still exists.
  if (PersonInfoController* c = controller()) c->close();
  closeDialog(gameObject());
}

namespace {

// The outfit: ten cells, five each side of the figure, and the tooltip of a tapped cell.
void buildOutfit(engine::GameObject& pane, engine::GameObject& root) {
  engine::GameObject* gridObject = ui::Widgets::Object(&pane, "DressItemGrid", {1000, 660}, {0, 80});
  auto* grid = gridObject->AddComponent<DressItemGrid>();
  ui::RectTransform* canvas = &ui::RectTransform::Of(root);
  for (int i = 0; i < 10; ++i) {
    // Cells 0 to 4 run down the left side and 5 to 9 down the right, at heights 250, 125, 0, -125
    // and -250. Cell 7 is on the right with 7 % 5 = 2, so it sits at (380, 0). The itemList keeps
    // this order.
    const glm::vec2 at{i < 5 ? -380.0f : 380.0f, 250.0f - 125.0f * static_cast<float>(i % 5)};
    engine::GameObject* c = ui::Widgets::Object(gridObject, "DressItem", {110, 110}, at);
    c->AddComponent<ui::Image>()->setColor(ui::Color{0.9f, 0.9f, 0.95f, 1});
    auto* cell = c->AddComponent<DressItem>();
    cell->image = ui::Widgets::MakeImage(c, "Icon", {100, 100});
    cell->image->raycastTarget = false;
    ui::Text* num = ui::Widgets::Label(c, "Num", {}, {60, 30}, {30, -35});
    num->raycastTarget = false;
    num->gameObject().SetActive(false);
    cell->sumText = num;
    auto* tip = c->AddComponent<DressToolTip>();
    tip->canvas = canvas;
    cell->tooltip = tip;
    grid->itemList.push_back(cell);
  }
  // The component sits on the root and the panel is a separate object below it, so hiding the
  // panel does not switch the component off.
  auto* setting = root.AddComponent<DressToolTipSetting>();
  engine::GameObject* panel = ui::Widgets::Object(&root, "DressToolTip", {420, 400}, {0, 0});
  panel->AddComponent<ui::Image>();
  setting->toolTip = panel;
  setting->title = ui::Widgets::Label(panel, "Title", {}, {400, 40}, {0, 160});
  setting->type = ui::Widgets::Label(panel, "Type", {}, {400, 30}, {0, 115});
  setting->design = ui::Widgets::Label(panel, "Design", {}, {400, 30}, {0, 80});
  setting->timeout = ui::Widgets::Label(panel, "Timeout", {}, {400, 30}, {0, 45});
  setting->price = ui::Widgets::Label(panel, "Price", {}, {400, 30}, {0, 10});
  setting->level = ui::Widgets::Label(panel, "Level", {}, {400, 30}, {0, -25});
  setting->property = ui::Widgets::Label(panel, "Property", {}, {400, 30}, {0, -60});
  setting->describe = ui::Widgets::Label(panel, "Describe", {}, {400, 90}, {0, -130});
  // A tap on the tooltip puts it away.
  engine::Ref<DressToolTipSetting> ref = setting;
  familyparts::ButtonOn(*panel)->onClick.AddListener([ref] {
    if (DressToolTipSetting* s = ref.get()) s->Hide();
  });
  panel->SetActive(false);
  engine::Ref<DressItemGrid> g = grid;
  ui::Widgets::MakeButton(&pane, "BtnPrev", "上一页", {180, 70}, {-380, -290})->onClick.AddListener([g] {
    if (DressItemGrid* d = g.get()) d->PrevPage();
  });
  ui::Widgets::MakeButton(&pane, "BtnNext", "下一页", {180, 70}, {380, -290})->onClick.AddListener([g] {
    if (DressItemGrid* d = g.get()) d->NextPage();
  });
}

// One caption with its value to the right. For x = -330 the caption is centred at -430 and the
// value at -240; with widths of 140 and 240 they meet at -360.
ui::Text* field(engine::GameObject& pane, const char* caption, const char* name, glm::vec2 at) {
  familyparts::Caption(pane, std::string(name) + "Caption", caption, {at.x - 100, at.y}, {140, 50});
  return familyparts::Plain(pane, name, {240, 50}, {at.x + 90, at.y});
}

void buildPanel(engine::GameObject& root) {
  MakeDialogRoot(root, {1000, 1560});
  auto* grid = root.AddComponent<ProfileInfoGrid>();
  familyparts::Title(root, "个人资料", 720);
  familyparts::PanelButton(root, "BtnClose", "关闭", {400, 720}, grid, &ProfileInfoGrid::close, {150, 70});

  // Who it is.
  grid->imgAvtar = ui::Widgets::MakeImage(&root, "imgAvtar", {120, 120}, {-400, 600});
  grid->textNickName = familyparts::Plain(root, "textNickName", {360, 50}, {-130, 630}, 34);
  grid->sexIcon = ui::Widgets::MakeImage(&root, "sexIcon", {40, 40}, {80, 630});
  familyparts::Caption(root, "IdCaption", "ID", {-270, 570}, {60, 50});
  grid->textId = familyparts::Plain(root, "textId", {260, 50}, {-110, 570});
  familyparts::Caption(root, "LevelCaption", "等级", {170, 570}, {90, 50});
  grid->textLevel = familyparts::Plain(root, "textLevel", {160, 50}, {300, 570});
  // Both icons are loaded here and kept on the grid, because setPersonInfo only chooses between
  // them.
  grid->maleSp = familyparts::SexIcon(1);
  grid->femaleSp = familyparts::SexIcon(0);

  // The tabs: the data and the outfit show the figure (beside the outfit a little aside), the
  // album hides it.
  const auto tab = [&](const char* name, const char* label, float x, auto action) {
    engine::Ref<ProfileInfoGrid> ref = grid;
    ui::Widgets::MakeButton(&root, name, label, {240, 80}, {x, 460})->onClick.AddListener([ref, action] {
      if (ProfileInfoGrid* g = ref.get()) action(*g);
    });
  };
  tab("TabInfo", "资料", -300, [](ProfileInfoGrid& g) { g.showPerson(0); });
  tab("TabDress", "装扮", 0, [](ProfileInfoGrid& g) { g.showPerson(1); });
  tab("TabAlbum", "相册", 300, [](ProfileInfoGrid& g) {
    g.hidePerson();
    g.showPane(g.albumPane.get());
    // Album rows are made on this tap, from the photos added so far; tapping again adds only those
    // that arrived since.
    g.showPhoto();
  });

  // The data, around the figure standing in the middle.
  engine::GameObject* info = ui::Widgets::Object(&root, "InfoPane", {1000, 820}, {0, 0});
  grid->infoPane = info;
  grid->textActivity = field(*info, "活跃度", "textActivity", {-330, 350});
  grid->textRegister = field(*info, "注册", "textRegister", {-330, 280});
  grid->textAge = field(*info, "年龄", "textAge", {-330, 210});
  grid->textMate = field(*info, "配偶", "textMate", {-330, 140});
  grid->textConstellation = field(*info, "星座", "textConstellation", {330, 350});
  grid->textBirthday = field(*info, "生日", "textBirthday", {330, 280});
  grid->textFrom = field(*info, "来自", "textFrom", {330, 210});
  familyparts::Caption(*info, "SignCaption", "签名", {-400, -280}, {120, 50});
  grid->textSign = familyparts::Plain(*info, "textSign", {760, 50}, {80, -280});
  familyparts::Caption(*info, "IntroduceCaption", "简介", {-400, -350}, {120, 50});
  grid->textIntroduce = familyparts::Plain(*info, "textIntroduce", {760, 80}, {80, -360});

  engine::GameObject* dress = ui::Widgets::Object(&root, "DressPane", {1000, 820}, {0, 0});
  grid->dressPane = dress;
  buildOutfit(*dress, root);
  // This pane and the album start hidden, which leaves the data pane as the first tab.
  dress->SetActive(false);

  engine::GameObject* album = ui::Widgets::Object(&root, "AlbumPane", {1000, 820}, {0, 0});
  grid->albumPane = album;
  ui::ScrollRect* list = ui::Widgets::MakeScrollView(album, "List", {ProfileInfoGrid::kListWidth, 800},
                                                     {ProfileInfoGrid::kListWidth, 800}, {0, 0});
  grid->content = list->content.get();
  album->SetActive(false);

  // What one can do to the player.
  const std::pair<const char*, const char*> firstRow[] = {{"BtnFollow", "关注"}, {"BtnBlack", "拉黑"}, {"BtnChat", "私聊"}, {"BtnVisit", "拜访"}};
  // Paired with firstRow by index, so both arrays must keep the same order and length; the same
  // holds for secondRow and secondActions.
  void (ProfileInfoGrid::*firstActions[])() = {&ProfileInfoGrid::addFriend, &ProfileInfoGrid::addBlack,
                                                &ProfileInfoGrid::toChatWithOther, &ProfileInfoGrid::visitToHome};
  // Centres are at -360, -120, 120 and 360, which leaves 30 between buttons 210 wide.
  for (int i = 0; i < 4; ++i)
    familyparts::PanelButton(root, firstRow[i].first, firstRow[i].second, {-360.0f + 240 * i, -540}, grid, firstActions[i], {210, 90});
  const std::pair<const char*, const char*> secondRow[] = {{"BtnDoo", "Doo"}, {"BtnDice", "骰子"}, {"BtnFlower", "送花"}};
  void (ProfileInfoGrid::*secondActions[])() = {&ProfileInfoGrid::doo, &ProfileInfoGrid::sendDice, &ProfileInfoGrid::sendFlower};
  // Three buttons with the same spacing, centred at -240, 0 and 240.
  for (int i = 0; i < 3; ++i)
    familyparts::PanelButton(root, secondRow[i].first, secondRow[i].second, {-240.0f + 240 * i, -660}, grid, secondActions[i], {210, 90});

  // The full-size viewer over the rest.
  engine::GameObject* viewer = ui::Widgets::Object(&root, "photoPanel", {1000, 1560}, {0, 0});
  // The dark backdrop has the full size of the dialog, so it covers the tabs and the action
  // buttons while a photo is open.
  viewer->AddComponent<ui::Image>()->setColor(ui::Color{0, 0, 0, 0.85f});
  grid->photoPanel = viewer;
  grid->photoImage = ui::Widgets::MakeImage(viewer, "photoImage", {900, 900}, {0, 180});
  familyparts::PanelButton(*viewer, "BtnPre", "上一张", {-300, -440}, grid, &ProfileInfoGrid::showPreImg, {220, 90});
  familyparts::PanelButton(*viewer, "BtnNext", "下一张", {300, -440}, grid, &ProfileInfoGrid::showNextImg, {220, 90});
  familyparts::PanelButton(*viewer, "BtnCloseImage", "关闭", {0, -600}, grid, &ProfileInfoGrid::closeImage, {220, 90});
  viewer->SetActive(false);
}

}  // namespace

void ProfileInfoGrid::RegisterPanel() {
  // The check makes repeated calls harmless: buildPanel is registered only if the name is still
  // free.
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildPanel);
}

}  // namespace lumivale::InventorySystem
