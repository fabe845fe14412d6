/*
 * Runs the marriage board and the dialogs around it. The board fetches one list per sex, keeps it,
 * and shows it through a window of reused rows that follows the scroll position. A row's proposal
 * button opens the request dialog, which loads that user's outfit, builds a preview figure and
 * then either sends "sa" with the chosen ring or opens the invitation. Incoming proposals enter
 * through MarryReceiveOperner and are answered with "sc". The dialogs reach one another through
 * their Instance, which is empty while a dialog is not open.
 */
#include "social/marriage/marry_board.h"

#include <algorithm>

#include "commands/socket_base_model.h"
#include "core/host/host_message.h"
#include "core/host/keyboard_router.h"
#include "core/host/lumivale_util.h"
#include "core/log/log4u.h"
#include "core/state/base_data_features.h"
#include "core/web/download_handle.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/component_registry.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "inventory/items/count_dialog.h"
#include "scene/avatars/preview_figure.h"
#include "scene/players/remote_avatar.h"
#include "scene/players/singleton_common.h"
#include "social/family/family_panel_parts.h"
#include "social/marriage/marry_common.h"
#include "ui/prefabs.h"
#include "ui/scroll_rect.h"
#include "ui/widgets.h"

namespace lumivale::InventorySystem {

namespace {

using familyparts::PanelButton;

// A missing key or a value of another type gives an empty string instead of an exception, so one
// odd field does not lose the whole row.
std::string text(const Json& e, const char* key) {
  auto it = e.find(key);
  return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Same leniency for integers: a missing key, a fraction or a quoted "5" all read as 0.
int32_t number(const Json& e, const char* key) {
  auto it = e.find(key);
  return it != e.end() && it->is_number_integer() ? it->get<int32_t>() : 0;
}

// Null when the texture is not packaged; callers then show no picture.
std::shared_ptr<ui::Sprite> packaged(const std::string& path) {
  auto texture = engine::Resources::LoadTexture(path);
  return texture ? ui::Sprite::FromTexture(texture) : nullptr;
}

// A worn item of the outfit reply.
ProdutItemPtr wornItem(const Json& e) {
  auto item = std::make_shared<ProdutItem>();
  item->item_id = number(e, "id");
  // From here on only keys present in the reply are written, so an absent one leaves the
  // ProdutItem default. A present key of the wrong type still writes 0 or an empty string.
  if (e.contains("fma_id")) item->fma_id = number(e, "fma_id");
  if (e.contains("fm_id")) item->fm_id = number(e, "fm_id");
  if (e.contains("sp_id")) item->sp_id = text(e, "sp_id");
  if (e.contains("is_diy")) item->is_diy = number(e, "is_diy");
  if (e.contains("amount")) item->amount = number(e, "amount");
  if (e.contains("name")) item->name = text(e, "name");
  if (e.contains("description")) item->description = text(e, "description");
  if (e.contains("dress_sex")) item->dress_sex = number(e, "dress_sex");
  if (e.contains("category_id")) item->category_id = number(e, "category_id");
  if (e.contains("maker_name")) item->maker_name = text(e, "maker_name");
  if (e.contains("duration")) item->duration = number(e, "duration");
  if (e.contains("max_duration")) item->max_duration = number(e, "max_duration");
  if (e.contains("gold")) item->gold = number(e, "gold");
  if (e.contains("money")) item->money = number(e, "money");
  if (e.contains("level_required")) item->level_required = number(e, "level_required");
  return item;
}

}  // namespace

RingInfo ringOf(const std::string& ring) {
  if (ring == "ri4") return {"Prop/ri4", "10000", "1000"};
  if (ring == "ri5") return {"Prop/ri5", "100000", "10000"};
  // Every id other than ri4 and ri5, an empty one included, is treated as ri3, so callers always
  // get a picture path and two figures.
  return {"Prop/ri3", "1000", "100"};
}

// ---- rows ----

void MarryListItem::SetItem(const MarryItemData& data) {
  if (ui::Image* i = image.get()) i->sprite = data.sprite;
  if (ui::Text* t = text_name.get()) t->setText(data.nickname);
  if (ui::Text* t = text_address.get()) t->setText(data.location_p + data.location_c);
  if (ui::Text* t = text_marryInfo.get()) t->setText(data.info);
  // Kept for the row's buttons, which pass them to the proposal, the user page and the chat.
  userId = data.userid;
  sex = data.sex;
  // -1 matches neither sex used by the board, 1 and 0, so without a local user the proposal button
  // depends only on the person being online.
  const int32_t ownSex = User::instance ? User::instance->sex : -1;
  if (ui::Button* b = marryButton.get()) b->gameObject().SetActive(data.sex != ownSex && data.isOnline);
}

void MarryListItem::setIndex(int i) {
  index_ = i;
  // The board computes the place, so owner must be set before this is called; without it the row
  // stays where it was.
  if (MarryListGrid* board = owner.get()) ui::RectTransform::Of(gameObject()).setAnchoredPosition(board->GetPositionByIndex(i));
}

void MarryListItem::sendMarry() {
  // An open request dialog is reused and pointed at this row's user. When there is neither a
  // dialog nor an opener, the tap does nothing.
  MarryListOpener* opener = MarryListOpener::Instance.get();
  if (!MarryRequestGrid::Instance.get() && opener)
    marry::openPopup(opener->gameObject(), MarryRequestGrid::kPanel, &MarryRequestGrid::RegisterPanel);
  MarryRequestGrid* request = MarryRequestGrid::Instance.get();
  if (!request) return;
  if (ui::Text* t = request->requestNickname.get()) t->setText(text_name.get() ? text_name->text() : std::string());
  request->userId = userId;
  request->sex = sex;
  // Starts a new figure build; one still running for an earlier row is discarded in initPlayer by
  // its build number.
  request->loadDress(userId, sex);
}

void MarryListItem::viewInfo() {
  if (auto& view = BaseDataFeatures::slots().viewUserInfo) view(userId);
}

void MarryListItem::chat() {
  if (engine::Application::isAndroid()) HostMessage::toChatWithOther(userId, text_name.get() ? text_name->text() : std::string());
}

// ---- the board ----

std::map<int32_t, std::shared_ptr<ui::Sprite>>& MarryListGrid::recMap() {
  // Being a function-local static, the cache outlives the board, so reopening it or switching tabs
  // shows known users' pictures without another download. It is keyed by user id.
  static std::map<int32_t, std::shared_ptr<ui::Sprite>> cache;
  return cache;
}

void MarryListGrid::Start() {
  // The ScrollRect sits two levels above the content, with the viewport between them. If that
  // nesting changes, the listener is not attached and scrolling no longer brings in rows.
  if (engine::GameObject* parent = content.get() ? content->gameObject().parent() : nullptr)
    if (engine::GameObject* view = parent->parent())
      if (auto* scroll = view->GetComponent<ui::ScrollRect>()) {
        scroll->horizontal = layout.direction == Direction::Horizontal;
        scroll->vertical = layout.direction == Direction::Vertical;
        engine::Ref<MarryListGrid> self = this;
        scroll->onValueChanged.AddListener([self](glm::vec2 p) {
          if (MarryListGrid* b = self.get()) b->OnValueChanged(p);
        });
      }
  ShowItems(currentsex);
}

// An empty optional means the request failed or the reply had no list array, while an empty list
// means the server answered with nobody. Entries that are not objects are skipped.
std::optional<MarryItems> MarryListGrid::getItems(int sex) {
  auto reply = marry::post("/invoke/marriage/marriage_request_list", {{"sex", sex}});
  if (!reply) return std::nullopt;
  auto list = reply->find("marriage_request_list");
  if (list == reply->end() || !list->is_array()) return std::nullopt;
  MarryItems items;
  for (const Json& e : *list) {
    if (!e.is_object()) continue;
    MarryItemData d;
    d.userid = number(e, "user_id");
    d.nickname = text(e, "nickname");
    d.info = text(e, "info");
    d.vip_type = number(e, "vip_type");
    d.sex = number(e, "sex");
    d.location_p = text(e, "location_p");
    d.location_c = text(e, "location_c");
    d.isOnline = e.contains("is_online") && number(e, "is_online") == 1;
    items.push_back(std::move(d));
  }
  return items;
}

MarryItems* MarryListGrid::getCurrentItemDataList(int sex) {
  auto fill = [&](std::optional<MarryItems>& list, int s) {
    // A list with people in it is kept and not fetched again, while a missing or empty one is
    // requested at every show. The returned pointer leads into the optional itself, so it holds
    // until that list is next assigned.
    if (!list || list->empty()) list = getItems(s);
    return list ? &*list : nullptr;
  };
  if (sex == 1) return fill(boyItemData, 1);
  if (sex == 0) return fill(girlItemData, 0);
  // Any other value fetches nothing and gives the boys' list only if it was loaded before.
  return boyItemData ? &*boyItemData : nullptr;
}

void MarryListGrid::ShowItems(int sex) {
  // Must run before currentsex changes, because the rows to clear are looked up by the sex that is
  // still current.
  ClearCurrentItem();
  currentsex = sex;
  currentList = getCurrentItemDataList(sex);
  // The total is set before OnValueChanged, which uses it as the upper bound for the rows it
  // makes; a failed fetch counts as 0 and leaves the board empty.
  setItemTotalCount(currentList ? static_cast<int>(currentList->size()) : 0);
  window_ = -1;
  OnValueChanged({});
}

int MarryListGrid::GetCurIndex() const {
  return layout.GetCurIndex(content.get() ? content->anchoredPosition() : glm::vec2(0));
}

void MarryListGrid::setItemTotalCount(int n) {
  total_ = n;
  UpdateContentSize();
}

void MarryListGrid::UpdateContentSize() {
  if (ui::RectTransform* c = content.get()) c->setSizeDelta(layout.ContentSize(total_, c->sizeDelta()));
}

// Ignores the scroll value it is given and works from the content's own position. It parks rows
// that have left the window and creates those missing from it. With itemShowCount 9 and a first
// index of 3, the window is rows 3 to 11.
void MarryListGrid::OnValueChanged(glm::vec2) {
  const int w = GetCurIndex();
  window_ = w;
  auto& live = getCurrentResItemList(currentsex);
  auto& parked = getUnuseItemQueue(currentsex);
  const int last = w + layout.itemShowCount - 1;
  // Parking starts only once a full window of rows is live, so a list shorter than itemShowCount
  // keeps all its rows and never recycles them.
  if (static_cast<int>(live.size()) >= layout.itemShowCount)
    for (auto it = live.begin(); it != live.end();) {
      MarryListItem* row = it->get();
      if (!row || row->Index() < w || row->Index() > last) {
        // A row whose object is already gone is dropped from the live list without being parked,
        // since there is nothing left to reuse.
        if (row) parked.push_back(*it);
        it = live.erase(it);
      } else {
        ++it;
      }
    }
  // The bounds keep i inside the list when the window reaches past either end: with 10 people and
  // a window of 5 to 13, only 5 to 9 are considered.
  for (int i = std::max(0, w); i <= last && i < total_; ++i) {
    // This runs on every scroll change, so without the check an index still on screen would get a
    // second row.
    const bool shown = std::any_of(live.begin(), live.end(), [i](const auto& r) { return r.get() && r->Index() == i; });
    if (!shown) CreateOneItem(i);
  }
}

void MarryListGrid::CreateOneItem(int index) {
  if (!currentList || index < 0 || index >= static_cast<int>(currentList->size())) return;
  ui::RectTransform* c = content.get();
  if (!c) return;
  auto& parked = getUnuseItemQueue(currentsex);
  MarryListItem* row = nullptr;
  // A parked row is taken again before a new one is made.
  while (!parked.empty() && !row) {
    // Entries whose row has been destroyed give null here; the loop drops them and goes on to the
    // next.
    row = parked.front().get();
    parked.pop_front();
  }
  if (!row) {
    engine::GameObject* go = ui::Prefabs::Instantiate(MarryListItem::kRow, &c->gameObject());
    if (!go) return;
    go->setLayer(c->gameObject().layer());
    row = go->GetComponent<MarryListItem>();
    if (!row) return;
    ++made_;
  }
  // The owner comes first, since setIndex asks it for the row's position.
  row->owner = this;
  row->setIndex(index);
  getCurrentResItemList(currentsex).push_back(row);
  // This task fills the texts and the button as well as the picture, so a reused row keeps its
  // former contents until the task reaches SetItem.
  StartCoroutine(loadSprite(row, index));
}

engine::Task MarryListGrid::loadSprite(engine::Ref<MarryListItem> row, int index) {
  if (!currentList || index >= static_cast<int>(currentList->size())) co_return;
  // The id is copied before the wait, because currentList may point to another list, or to none,
  // by the time the download ends.
  const int32_t id = (*currentList)[static_cast<size_t>(index)].userid;
  auto& cache = recMap();
  if (!cache.count(id)) {
    auto download = DownloadHandle::Start(marry::avatarUrl(id));
    co_await download->wait();
    // Only a successful picture is cached, so a failed one is requested again the next time a row
    // is made for that user. The row gets its texts either way.
    if (!download->hasError())
      if (auto texture = download->texture()) cache[id] = ui::Sprite::FromTexture(texture);
  }
  // The list or the row may have changed meanwhile: a row shows only what its index holds now.
  MarryListItem* r = row.get();
  if (!r || r->Index() != index || !currentList || index >= static_cast<int>(currentList->size())) co_return;
  MarryItemData& data = (*currentList)[static_cast<size_t>(index)];
  // Looks up the user now at this index, not the id fetched above, so a picture cannot land on
  // someone else. data is a reference, so the sprite also stays in the list.
  if (auto it = cache.find(data.userid); it != cache.end()) data.sprite = it->second;
  r->SetItem(data);
}

// Destroys both the live and the parked rows of the current sex and then empties the two lists, so
// that no later window reuses a row that is going away.
void MarryListGrid::ClearCurrentItem() {
  for (auto* list : {&getCurrentResItemList(currentsex)})
    for (auto& row : *list)
      if (row.get()) engine::GameObject::Destroy(&row->gameObject());
  getCurrentResItemList(currentsex).clear();
  for (auto& row : getUnuseItemQueue(currentsex))
    if (row.get()) engine::GameObject::Destroy(&row->gameObject());
  getUnuseItemQueue(currentsex).clear();
}

void MarryListGrid::close() { marry::close(gameObject()); }

void MarryListGrid::RegisterPanel() {
  // The row template has its own check, separate from the panel's below, so having one registered
  // does not skip the other.
  if (!ui::Prefabs::Has(MarryListItem::kRow))
    ui::Prefabs::Register(MarryListItem::kRow, [](engine::GameObject& root) {
      ui::RectTransform::Of(root).setSizeDelta({760, 120});
      auto& rect = ui::RectTransform::Of(root);
      // Anchored and pivoted at the top-left corner, so the position set in setIndex is measured
      // from the content's top-left.
      rect.setAnchors({0, 1}, {0, 1});
      rect.setPivot({0, 1});
      auto* row = root.AddComponent<MarryListItem>();
      row->image = ui::Widgets::MakeImage(&root, "imgItem", {100, 100}, {-320, 0});
      row->text_name = familyparts::Plain(root, "text_name", {180, 40}, {-160, 30}, 28);
      row->text_address = familyparts::Plain(root, "text_address", {150, 40}, {10, 30}, 24);
      row->text_marryInfo = familyparts::Plain(root, "text_marryInfo", {340, 40}, {-80, -25}, 24);
      PanelButton(root, "BtnView", "资料", {160, 30}, row, &MarryListItem::viewInfo, {100, 50});
      PanelButton(root, "BtnChat", "私聊", {160, -25}, row, &MarryListItem::chat, {100, 50});
      row->marryButton = PanelButton(root, "marryButton", "求婚", {300, 0}, row, &MarryListItem::sendMarry, {110, 100});
      // Laid out from the centre by the toolkit; the row's place is its top-left corner.
      for (size_t i = 0; i < root.childCount(); ++i)
        if (engine::GameObject* child = root.child(i)) {
          auto& r = ui::RectTransform::Of(*child);
          // Half of the 760 by 120 row moves the origin from its centre to its top-left corner:
          // the picture at (-320, 0) ends up at (60, -60).
          r.setAnchoredPosition(r.anchoredPosition() + glm::vec2(380, -60));
          r.setAnchors({0, 1}, {0, 1});
        }
    });
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {860, 1400});
    auto* board = root.AddComponent<MarryListGrid>();
    // 760 and 120 repeat the row template's size, so a change to one needs the same change in the
    // other.
    board->layout = {Direction::Vertical, 5, 760, 120, 9};
    familyparts::Title(root, "征婚榜", 640);
    ui::Button* men = ui::Widgets::MakeButton(&root, "TabBoy", "男", {200, 70}, {-110, 550});
    ui::Button* women = ui::Widgets::MakeButton(&root, "TabGirl", "女", {200, 70}, {110, 550});
    engine::Ref<MarryListGrid> ref = board;
    men->onClick.AddListener([ref] {
      // 1 stands for men and 0 for women, the values getCurrentItemDataList and the request use.
      if (MarryListGrid* b = ref.get()) b->ShowItems(1);
    });
    women->onClick.AddListener([ref] {
      if (MarryListGrid* b = ref.get()) b->ShowItems(0);
    });
    ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "list", {780, 1100}, {780, 0}, {0, -40});
    // Start climbs from this content to find the ScrollRect, so it has to be the one inside the
    // scroll view made above.
    board->content = scroll->content;
    PanelButton(root, "BtnClose", "关闭", {200, -640}, board, &MarryListGrid::close, {220, 80});
    ui::Button* publish = ui::Widgets::MakeButton(&root, "BtnPublish", "发布征婚", {220, 80}, {-200, -640});
    publish->onClick.AddListener([] {
      if (MarryListOpener* opener = MarryListOpener::Instance.get()) opener->openPublish();
    });
  });
}

// ---- publishing ----

void MarryPublishGrid::publishInfo() {
  auto reply = marry::post("/invoke/marriage/publish_marriage_seeking", {{"info", input_info.get() ? input_info->text() : std::string()}});
  if (!reply) return marry::toast("发布失败!");
  // A refused publication keeps what was typed, with the reason.
  if (auto error = reply->find("error"); error != reply->end())
    return marry::toast(std::string("发布失败!") + (error->is_string() ? error->get<std::string>() : std::string()));
  marry::toast("发布成功!");
  close();
}

void MarryPublishGrid::editInfo() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "MarryPublishGrid", "info", "string", input_info.get() ? input_info->text() : std::string());
}

void MarryPublishGrid::close() { marry::close(gameObject()); }

void MarryPublishGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 520});
    auto* grid = root.AddComponent<MarryPublishGrid>();
    familyparts::Title(root, "发布征婚", 200);
    grid->input_info = familyparts::TypedField(root, "input_info", "写下你的征婚宣言", {640, 160}, {0, 40}, grid,
                                               &MarryPublishGrid::editInfo);
    PanelButton(root, "BtnPublish", "发布", {-140, -170}, grid, &MarryPublishGrid::publishInfo, {220, 80});
    PanelButton(root, "BtnClose", "取消", {140, -170}, grid, &MarryPublishGrid::close, {220, 80});
  });
}

// ---- the ring proposal ----

void MarryRequestGrid::initInfo(int32_t user, int32_t userSex) {
  userId = user;
  sex = userSex;
  loadDress(user, userSex);
}

// Fetches what the user is wearing and starts the figure build from it. Without a usable reply no
// build starts, and whatever figure was on the stage stays there.
void MarryRequestGrid::loadDress(int32_t user, int32_t userSex) {
  auto reply = marry::post("/invoke/item/dressing", {{"user_id", user}});
  auto record = std::make_shared<User>();
  record->user_id = user;
  record->sex = userSex;
  if (!reply) return;
  auto list = reply->find("item_list");
  if (list == reply->end() || !list->is_array()) return;
  for (const Json& e : *list)
    if (e.is_object()) {
      ProdutItemPtr item = wornItem(e);
      StartCoroutine(item->loadSprite());
      // The move empties item, so its loadSprite has to be started before this line.
      record->itemList.push_back(std::move(item));
    }
  StartCoroutine(initPlayer(record));
}

engine::Task MarryRequestGrid::initPlayer(std::shared_ptr<User> user) {
  // Each build takes the next number. If the user opens one person and then another, the builds
  // are 1 and 2; when build 1 gets past its waits it finds builds_ at 2 and ends without placing a
  // figure.
  const uint64_t build = ++builds_;
  std::unique_ptr<CharacterGenerator> generator;
  try {
    generator = CharacterGenerator::CreateWithCharacterBySex(user->getCharacter());
  } catch (const CharacterGenerator::MissingEntry& e) {
    // An outfit with no matching character entry is logged and leaves the dialog usable without a
    // new preview.
    Log4U::LogWarning(std::string("MarryRequestGrid: ") + e.what());
    co_return;
  }
  CharacterGenerator::TextureTable pictures;
  DesignPictureWait wait(kPictureWait);
  // pictures and wait are passed by reference and live in this coroutine's frame, so they remain
  // valid while dress is suspended.
  co_await RemoteAvatar::dress(*this, *generator, user->itemList, RemoteAvatar::CharacterOf::bySex(user->sex), pictures, wait);
  CharacterGenerator* g = generator.get();
  // The lambda holds a plain pointer because the unique_ptr cannot be copied into it; the
  // generator stays owned by this coroutine throughout the wait.
  co_await engine::until([g] { return g->ConfigReady(); });
  // Checked after the last wait and before anything is created, so an outdated build leaves no
  // figure behind.
  if (build != builds_) co_return;
  // The figure stands 25 units further along z than the preview camera, which showStage places at
  // kStage.
  const glm::vec3 at = kStage + glm::vec3(-5.2f, -2.2f, 25);
  engine::GameObject* figure = generator->Generate(at, engine::Transform::Euler({0, 180, 0}), pictures);
  if (!figure) co_return;
  // The old figure goes only once the new one exists, so a build that yields nothing keeps the
  // previous preview.
  if (engine::GameObject* old = monSpawn.get()) engine::GameObject::Destroy(old);
  PlacePreviewFigure(*figure, at, 2.5f, 180);
  // Walks the figure and all its descendants with an explicit stack. Each part needs the stage
  // layer itself, because the preview camera draws that layer alone and would leave out any part
  // on another.
  std::vector<engine::GameObject*> parts{figure};
  while (!parts.empty()) {
    engine::GameObject* part = parts.back();
    parts.pop_back();
    part->setLayer(kStageLayer);
    for (size_t i = 0; i < part->childCount(); ++i) parts.push_back(part->child(i));
  }
  monSpawn = figure;
  showStage();
}

void MarryRequestGrid::showStage() {
  // One camera serves every figure of this dialog, so later builds return here.
  if (previewCamera.get()) return;
  engine::GameObject* holder = engine::GameObject::Create("MarryPreviewCamera");
  holder->setLayer(kStageLayer);
  holder->transform().setPosition(kStage);
  auto* camera = holder->AddComponent<engine::Camera>();
  // Clearing depth alone keeps what earlier cameras have drawn, so the figure appears over it
  // instead of on a blank background.
  camera->clearFlags = engine::Camera::ClearFlags::Depth;
  camera->depth = 2;
  camera->fieldOfView = 60;
  // The mask has one bit per layer; layer 8, for instance, would give 256.
  camera->cullingMask = 1 << kStageLayer;
  previewCamera = camera;
}

void MarryRequestGrid::clearStage() {
  if (engine::GameObject* figure = monSpawn.get()) engine::GameObject::Destroy(figure);
  // Clearing both refs lets this run twice, as it does when closeGrid calls it and OnDestroy
  // follows.
  monSpawn = nullptr;
  if (engine::Camera* camera = previewCamera.get()) engine::GameObject::Destroy(&camera->gameObject());
  previewCamera = nullptr;
}

void MarryRequestGrid::requestMarry() {
  SingletonCommon* registry = SingletonCommon::GetInstance();
  // The registry finds the user only when they have an object in this scene. Then the proposal is
  // sent at once and the dialog closes; otherwise, or with no registry, the invitation opens and
  // this dialog stays.
  if (registry && registry->getGameObjById(userId).get()) {
    marry::propose("sa", Json{{"nickname", requestNickname.get() ? requestNickname->text() : std::string()}, {"sp_id", spId}});
    closeGrid();
    return;
  }
  MarryInviteOperner* opener = MarryInviteOperner::Instance.get();
  if (!MarryInviteGrid::Instance.get() && opener)
    marry::openPopup(opener->gameObject(), MarryInviteGrid::kPanel, &MarryInviteGrid::RegisterPanel);
  if (MarryInviteGrid* invite = MarryInviteGrid::Instance.get()) invite->init(userId);
}

void MarryRequestGrid::closeGrid() {
  clearStage();
  marry::close(gameObject());
}

void MarryRequestGrid::OnDestroy() {
  // The preview goes with the proposal, however it closed.
  clearStage();
  // The override replaces the base version, so it is called by hand; otherwise SingleInstance's
  // own teardown would be skipped.
  SingleInstance::OnDestroy();
}

void MarryRequestGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {860, 900});
    auto* grid = root.AddComponent<MarryRequestGrid>();
    familyparts::Title(root, "求婚", 390);
    grid->requestNickname = familyparts::Plain(root, "requestNickname", {500, 50}, {0, 320}, 32);
    familyparts::Caption(root, "RingCaption", "选择戒指", {0, -160}, {300, 50});
    const std::pair<const char*, const char*> rings[] = {{"ri3", "金戒指"}, {"ri4", "铂金戒指"}, {"ri5", "钻石戒指"}};
    // The three buttons land at -260, 0 and 260; being 220 wide, they leave gaps of 40.
    float x = -260;
    engine::Ref<MarryRequestGrid> ref = grid;
    for (const auto& [id, label] : rings) {
      ui::Button* b = ui::Widgets::MakeButton(&root, std::string("Ring_") + id, label, {220, 90}, {x, -250});
      // A ring picture that is not packaged leaves the button with its label alone.
      if (auto sprite = packaged(std::string("Prop/") + id)) {
        ui::Image* picture = ui::Widgets::MakeImage(&b->gameObject(), "picture", {60, 60}, {-70, 0});
        picture->sprite = sprite;
        // Lets a tap on the picture through to the button beneath it.
        picture->raycastTarget = false;
      }
      b->onClick.AddListener([ref, ring = std::string(id)] {
        if (MarryRequestGrid* r = ref.get()) r->setSpID(ring);
      });
      x += 260;
    }
    PanelButton(root, "BtnRequest", "求婚", {-160, -380}, grid, &MarryRequestGrid::requestMarry, {240, 80});
    PanelButton(root, "BtnClose", "取消", {160, -380}, grid, &MarryRequestGrid::closeGrid, {240, 80});
  });
}

// ---- a ring proposal received ----

void MarryReceiveGrid::setRingText(const std::string& ring) {
  const RingInfo info = ringOf(ring);
  if (ui::Text* t = gold_text.get()) t->setText(info.gold);
  if (ui::Text* t = point_text.get()) t->setText(info.point);
  const std::string picture = info.picture;
  // Picks by the path from ringOf, so these strings must stay equal to the ones it returns;
  // anything else shows the gold ring.
  std::shared_ptr<ui::Sprite> sprite = picture == "Prop/ri4" ? platinum_ring : picture == "Prop/ri5" ? diamond_ring : gold_ring;
  if (ui::Image* i = ring_img.get()) i->sprite = sprite;
}

void MarryReceiveGrid::open(int32_t user, const std::string& nickname, const std::string& fromP, const std::string& fromC,
                            const std::string& ring) {
  // The user and ring ids are stored because reply sends them back with the answer.
  user_id = user;
  sp_id = ring;
  // The avatar arrives later through its own task, while the texts and the ring below are set at
  // once.
  StartCoroutine(marry::showDownload(marry::avatarUrl(user), avatar_img));
  if (ui::Text* t = nickname_text.get()) t->setText(nickname);
  if (ui::Text* t = addr_text.get()) t->setText(fromP + fromC);
  setRingText(ring);
}

void MarryReceiveGrid::reply(int32_t answer) {
  marry::send("sc", Json{{"user_id", user_id}, {"sp_id", sp_id}, {"answer", answer}});
  marry::release();
  marry::close(gameObject());
}

void MarryReceiveGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 720});
    auto* grid = root.AddComponent<MarryReceiveGrid>();
    familyparts::Title(root, "有人向你求婚", 300);
    grid->avatar_img = ui::Widgets::MakeImage(&root, "avatar_img", {140, 140}, {-240, 150});
    grid->nickname_text = familyparts::Plain(root, "nickname_text", {360, 50}, {80, 190}, 30);
    grid->addr_text = familyparts::Plain(root, "addr_text", {360, 50}, {80, 120}, 26);
    grid->ring_img = ui::Widgets::MakeImage(&root, "ring_img", {120, 120}, {-240, -50});
    familyparts::Caption(root, "GoldCaption", "价值(金)", {0, 0}, {160, 50});
    grid->gold_text = familyparts::Plain(root, "gold_text", {200, 50}, {180, 0}, 28);
    familyparts::Caption(root, "PointCaption", "魅力", {0, -80}, {160, 50});
    grid->point_text = familyparts::Plain(root, "point_text", {200, 50}, {180, -80}, 28);
    // Loaded once as the dialog is built, so setRingText only has to choose among the three.
    grid->gold_ring = packaged("Prop/ri3");
    grid->platinum_ring = packaged("Prop/ri4");
    grid->diamond_ring = packaged("Prop/ri5");
    PanelButton(root, "BtnAgree", "同意", {-140, -260}, grid, &MarryReceiveGrid::agree, {220, 80});
    PanelButton(root, "BtnRefuse", "拒绝", {140, -260}, grid, &MarryReceiveGrid::refuse, {220, 80});
  });
}

// ---- the invitation ----

void MarryInviteGrid::init(int32_t user) {
  userId = user;
  // The scene the invitee is asked into: the one this client is in.
  if (SocketBaseModel* model = SocketBaseModel::GetInstance()) scenceid = model->scene_id;
}

void MarryInviteGrid::requestInvite() {
  // Sends the scene stored by init, which is where this client was when the invitation opened.
  marry::send("ti", Json{{"user_id", userId}, {"scene_id", scenceid}, {"is_marry_request", 1}});
  closeGrid();
}

void MarryInviteGrid::closeGrid() { marry::close(gameObject()); }

void MarryInviteGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 420});
    auto* grid = root.AddComponent<MarryInviteGrid>();
    familyparts::Title(root, "提示", 150);
    familyparts::Plain(root, "label_text", {660, 120}, {0, 20}, 30)->setText("对方不在这个场景，邀请TA过来吗？");
    PanelButton(root, "BtnInvite", "邀请", {-140, -130}, grid, &MarryInviteGrid::requestInvite, {220, 80});
    PanelButton(root, "BtnClose", "取消", {140, -130}, grid, &MarryInviteGrid::closeGrid, {220, 80});
  });
}

}  // namespace lumivale::InventorySystem

namespace lumivale {

using namespace InventorySystem;

void MarryListOpener::openBoard() {
  // With the board already open nothing happens, so its tab and scroll position are kept.
  if (!MarryListGrid::Instance.get()) marry::openPopup(gameObject(), MarryListGrid::kPanel, &MarryListGrid::RegisterPanel);
}

void MarryListOpener::openPublish() {
  if (!MarryPublishGrid::Instance.get()) marry::openPopup(gameObject(), MarryPublishGrid::kPanel, &MarryPublishGrid::RegisterPanel);
}

void MarryReceiveOperner::receive(int32_t userId, const std::string& nickname, const std::string& ring,
                                  const std::string& fromP, const std::string& fromC) {
  MarryReceiveOperner* opener = Instance.get();
  if (!MarryReceiveGrid::Instance.get() && opener)
    marry::openPopup(opener->gameObject(), MarryReceiveGrid::kPanel, &MarryReceiveGrid::RegisterPanel, true, false);
  // A dialog that is already open is reused, so a later proposal replaces the one on display. With
  // neither a dialog nor an opener, the proposal is not shown.
  if (MarryReceiveGrid* grid = MarryReceiveGrid::Instance.get()) grid->open(userId, nickname, fromP, fromC, ring);
}

void RegisterMarriageBoard() {
  engine::ComponentRegistry::Register<MarryListOpener>("MarryListOpener");
  engine::ComponentRegistry::Register<MarryReceiveOperner>("MarryReceiveOperner");
  engine::ComponentRegistry::Register<MarryInviteOperner>("MarryInviteOperner");
  MarryListGrid::RegisterPanel();
  MarryPublishGrid::RegisterPanel();
  MarryRequestGrid::RegisterPanel();
  MarryReceiveGrid::RegisterPanel();
  MarryInviteGrid::RegisterPanel();
  // Ties the names editInfo passes to openKeyboard to the field that takes the typed text; the
  // strings in both places must agree.
  KeyboardRouter::Register("MarryPublishGrid", "info", &MarryPublishGrid::input_info);
}

}  // namespace lumivale
