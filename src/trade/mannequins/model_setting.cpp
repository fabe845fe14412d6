/*
 * Runs the owner's editor of a mannequin and the dialog that prices a piece before it goes on. A
 * priced piece passes through dressModel, which takes it off the owner's list, puts it in the grid
 * and dresses the figure; a suit is split by the server in destroyPkg, and loadSprite puts its
 * parts on one by one. The grid's table is the state these share: it tells what is already on, and
 * itemsText writes it out for both the save and the export. The export photographs the figure,
 * uploads the picture with the items, and then empties the mannequin.
 */
#include "trade/mannequins/model_setting.h"

#include <nlohmann/json.hpp>

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/host/lumivale_util.h"
#include "core/log/log4u.h"
#include "core/records/item_entry_reader.h"
#include "core/state/base_data.h"
#include "core/web/download_handle.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "core/web/web_posts.h"
#include "engine/render_target.h"
#include "inventory/items/count_dialog.h"
#include "platform/image_filters.h"
#include "scene/menus/room_view.h"
#include "scene/walking/player_controler.h"
#include "trade/mannequins/model_item_lists.h"
#include "trade/mannequins/model_opener.h"
#include "trade/mannequins/model_tool_tip_setting.h"
#include "trade/sale_price.h"
#include "trade/shops/shop_dialogs.h"
#include "trade/trade_requests.h"

namespace lumivale {

using namespace InventorySystem;

namespace {

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

// A missing field reads as empty text, so btnSave and btnExport treat it like one left blank.
std::string textOf(const engine::Ref<ui::InputField>& field) { return field.get() ? field->text() : std::string(); }

void keyboard(const char* panel, const char* key, const char* kind, const engine::Ref<ui::InputField>& field) {
  if (LumivaleUtil* util = LumivaleUtil::Instance()) util->openKeyboard(0, panel, key, kind, textOf(field));
}

void turnOn(const engine::Ref<ui::Toggle>& toggle) {
  if (ui::Toggle* t = toggle.get()) t->setIsOn(true);
}

void hideOwnTooltip() {
  if (ModelToolTipSetting* tip = ModelToolTipSetting::Instance.get()) tip->Hide();
}

}  // namespace

void ModelSetting::Awake() { ClaimSingleInstance(Instance, this); }

void ModelSetting::OnDestroy() {
  // A duplicate that goes away leaves the registered editor in place.
  if (Instance.get() == this) Instance.reset();
}

void ModelSetting::initData(const std::string& text, const std::string& gole, const std::string& copper, int32_t p,
                            int32_t m) {
  if (ModelOpener* opener = ModelOpener::Instance.get())
    if (engine::Camera* preview = opener->settinModelCamera.get()) preview->setEnabled(true);
  if (ui::InputField* f = name.get()) f->setText(text);
  if (ui::InputField* f = gold.get()) f->setText(gole);
  if (ui::InputField* f = money.get()) f->setText(copper);
  setPoseType(p);
  mode = m;
  // Sets the toggles to match the loaded values; a mode or pose without a toggle leaves them as
  // they are.
  if (m == 2) turnOn(modetg2);
  else if (m == 1) turnOn(modetg1);
  if (p == 3) turnOn(posetg3);
  else if (p == 2) turnOn(posetg2);
  else if (p == 1) turnOn(posetg1);
}

void ModelSetting::setPoseType(int32_t i) {
  // The number is kept even when it has no suffix, and btnSave sends it; postMode and the clip
  // then stay as they were.
  pose = i;
  if (auto suffix = poseSuffix(i)) {
    postMode = *suffix;
    // While initData runs, the figure may not be built yet; playPose does nothing without one.
    playPose();
  }
}

void ModelSetting::editName() { keyboard("ModelSetting", "name", "string", name); }
void ModelSetting::editMoney() { keyboard("ModelSetting", "money", "int", money); }
void ModelSetting::editGold() { keyboard("ModelSetting", "gold", "int", gold); }

void ModelSetting::openPriceDialog(const ItemData& entry) {
  // An open dialog is not opened twice; it is filled with the new entry instead.
  if (!ModelPriceSetting::Instance.get()) OpenPanelPopup(gameObject(), ModelPriceSetting::kPanel);
  if (ModelPriceSetting* dialog = ModelPriceSetting::Instance.get()) dialog->initData(getModelId(), entry);
}

// Returns false, with nothing changed, for an entry without a record or one already on the
// mannequin. On true the piece has left the owner's list and is on the figure.
bool ModelSetting::dressModel(const ItemData& itemData) {
  if (!itemData.proItem) return false;
  OnModelItemGrid* grid = OnModelItemGrid::Instance.get();
  // Must come before the removal below, or a refused piece would vanish from the owner's clothes.
  if (grid && grid->allItemData.contains(itemData.id)) return false;
  if (CanSellItemGrid* own = CanSellItemGrid::Instance.get()) {
    own->removeItem(itemData.proItem);
    hideOwnTooltip();
  }
  if (grid) {
    grid->AddItem(itemData);
    grid->Refresh();
  }
  AddElement(itemData.proItem->toJson().dump());
  return true;
}

void ModelSetting::destroyPkg(const ItemData& suit) {
  std::optional<Json> reply;
  try {
    reply = HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse(
        "/invoke/model/get_items_from_suit", {{"Token", BaseData::uuid}, {"item_id", suit.id}}, 5));
  } catch (const HttpHelper::Failure& e) {
    Log4U::LogError("get_items_from_suit:", e.what());
    return;
  }
  const auto list = reply->find("item_list");
  // Up to here nothing has changed on the panel: a failed request or a reply without a list leaves
  // the suit among the owner's clothes.
  if (list == reply->end() || !list->is_array()) return;
  ItemEntryReader::forEachEntry(*list, "get_items_from_suit", [&](const BodyValue& entry) {
    // Each part loads in its own coroutine, so the parts go on in the order their downloads end,
    // not in the order of the list.
    StartCoroutine(loadSprite(ItemEntryReader::readSaleItem(entry)));
  });
  if (CanSellItemGrid* own = CanSellItemGrid::Instance.get()) own->removeItem(suit.proItem);
  hideOwnTooltip();
}

engine::Task ModelSetting::loadSprite(ProdutItemPtr it) {
  auto download = DownloadHandle::Start(it->getResPath(".htm"));
  co_await download->wait();
  // A failed download costs the decoding alone; the part still goes on the mannequin or back to
  // the clothes.
  if (!download->hasError()) it->cssDecode(*download, 2);
  ItemData entry = BuildSaleItemData(it);
  entry.tooltip.make_date = it->make_date;
  OnModelItemGrid* grid = OnModelItemGrid::Instance.get();
  // The mannequin holds eight: a part past them stays with the owner's clothes.
  if (grid && grid->CurrentItemDataSum() >= OnModelItemGrid::kCells) {
    if (CanSellItemGrid* own = CanSellItemGrid::Instance.get()) own->addItem(it);
    co_return;
  }
  if (grid) {
    // An id already in the table is not put on the figure a second time.
    if (grid->allItemData.contains(entry.id)) co_return;
    grid->AddItem(entry);
    grid->Refresh();
  }
  AddElement(it->toJson().dump());
}

// Writes an array such as [{"item_id":7,"money":20,"gold":5}] in the order of the grid's table.
// The prices are the record's price_money and price_gold, and an entry without a record is written
// with zeros.
std::string ModelSetting::itemsText() {
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  if (const OnModelItemGrid* grid = OnModelItemGrid::Instance.get())
    for (const auto& [id, entry] : grid->allItemData) {
      const ProdutItem* item = entry.proItem.get();
      items.push_back({{"item_id", id}, {"money", item ? item->price_money : 0}, {"gold", item ? item->price_gold : 0}});
    }
  return items.dump();
}

void ModelSetting::btnSave() {
  if (textOf(name).empty()) {
    toast(kNoName);
    return;
  }
  // Prices are checked in sale mode alone; in another mode the fields are sent as they stand, even
  // empty.
  if (mode == 1) {
    if (textOf(gold).empty() || textOf(money).empty()) {
      toast(kNoPrice);
      return;
    }
    const auto g = fieldAmount(gold);
    const auto m = fieldAmount(money);
    // A price that is not a whole number is no price.
    if (!g || !m) {
      toast(kNoPrice);
      return;
    }
    if (*g < kLeastOutfitPrice) {
      toast(kLowGold);
      return;
    }
    if (*m < kLeastOutfitPrice) {
      toast(kLowMoney);
      return;
    }
  }
  WebForm form{{"Token", BaseData::uuid}, {"model_id", model_id}, {"name", textOf(name)}, {"gold", textOf(gold)},
               {"money", textOf(money)},  {"pose", pose},         {"mode", mode}};
  const OnModelItemGrid* grid = OnModelItemGrid::Instance.get();
  // A mannequin with nothing on is saved without the "items" key, not with an empty array.
  if (grid && grid->CurrentItemDataSum() > 0) form.emplace_back("items", itemsText());
  // A value here means the save was refused: the editor stays open with all that was typed.
  if (PostForRefusal("/invoke/model/model_save", form)) {
    toast(kNotSaved);
    return;
  }
  toast(kSaved);
  closeModel();
}

void ModelSetting::closeModel() {
  // The price dialog works on this editor through Instance, so it is closed before the editor
  // goes.
  if (ModelPriceSetting* dialog = ModelPriceSetting::Instance.get()) dialog->close();
  destroyFigure();
  if (ModelOpener* opener = ModelOpener::Instance.get()) opener->closeModel();
  ModelOpener::showRoomInterface(0);
  closeDialog(gameObject());
  SelfPlayerController::enablePlayer();
}

void ModelSetting::btnExport() {
  if (textOf(name).empty()) {
    toast(kNoName);
    return;
  }
  // This toast stays until CameraCapture takes it down at its end. Without an opener the camera is
  // empty, and the export ends with the kNotExported toast.
  ResultTips::ShowToastUINoDestrory(kExporting, canvasTransform(), RichText::HexColor::White);
  ModelOpener* opener = ModelOpener::Instance.get();
  StartCoroutine(CameraCapture(opener ? opener->modelCamera : engine::Ref<engine::Camera>()));
}

engine::Task ModelSetting::CameraCapture(engine::Ref<engine::Camera> camera) {
  co_await engine::seconds(kCaptureDelaySeconds);
  // Stays empty unless the rendering, the dither and the encoding all succeed, so one check below
  // covers their failures.
  std::optional<std::string> picture;
  // The camera is asked for after the delay, as it may have gone in the meantime.
  if (engine::Camera* cam = camera.get(); cam && cam->targetTexture) {
    if (auto copy = engine::TextureToTexture2D(cam->Render())) {
      // The dither walks the pixels in the picture's own order, bottom row first.
      platform::Image image = engine::ToImage(*copy, false);
      // ToImage and FromImage get the same flag, so the rows return to the places they were read
      // from.
      if (platform::ditherFloydSteinberg4(image) && engine::FromImage(image, *copy, false)) {
        copy->Apply();
        if (auto png = engine::EncodeToPNG(*copy)) picture = std::string(png->begin(), png->end());
        else Log4U::LogWarning("mannequin export:", png.error());
      }
    }
  }
  if (!picture) {
    Log4U::LogWarning("mannequin export: no picture of the figure");
    toast(kNotExported);
  } else if (const OnModelItemGrid* grid = OnModelItemGrid::Instance.get(); grid && grid->CurrentItemDataSum() > 0) {
    // Awaited because exportSuit reads the name field for its form; the name must not be cleared
    // before that.
    co_await exportSuit(std::move(*picture));
  }
  ResultTips::DestroryGToast();
  if (ui::InputField* f = name.get()) f->setText("");
}

// Three things can end this early: a failed upload, an unreadable body and a refusal by the
// server. Each returns before the lists are touched, so the mannequin keeps its items.
engine::Task ModelSetting::exportSuit(std::string picture) {
  auto request = WebPosts::Of(gameObject()).Upload(
      GlobalVars::webRoot + "/invoke/upload/export_cloth_suit",
      HttpHelper::toFields({{"Token", BaseData::uuid}, {"model_id", model_id}, {"name", textOf(name)}, {"items", itemsText()},
                            {"types", "htm"}}),
      {platform::MultipartPart{"file1", "file1.png", "image/png", std::move(picture)}});
  co_await request->wait();
  if (request->failed()) {
    Log4U::LogError(request->failure());
    toast(kNotExported);
    co_return;
  }
  auto reply = platform::parseBody(request->text);
  if (!reply) {
    Log4U::LogError("export_cloth_suit:", reply.error());
    toast(kNotExported);
    co_return;
  }
  if (auto refusal = ReplyError(*reply)) {
    // The server's own text is shown here in place of the general one.
    toast(*refusal);
    co_return;
  }
  toast(kExported);
  if (OnModelItemGrid* grid = OnModelItemGrid::Instance.get()) {
    // The figure is undressed from the table's records, so this has to come before the table is
    // cleared.
    for (const auto& [id, entry] : grid->allItemData)
      if (entry.proItem) DelElement(entry.proItem->toJson().dump());
    grid->allItemData.clear();
    grid->Refresh();
  }
  // The owner's clothes are loaded anew, so the list shows what the server holds after the export.
  if (CanSellItemGrid* own = CanSellItemGrid::Instance.get()) own->ShowItems();
}

void ModelPriceSetting::Awake() { ClaimSingleInstance(Instance, this); }

void ModelPriceSetting::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void ModelPriceSetting::initData(int32_t modelId, const ItemData& entry) {
  model_id = modelId;
  show(entry);
}

void ModelPriceSetting::btnSave() {
  const auto price = readPrice();
  ModelSetting* editor = ModelSetting::Instance.get();
  // Without a readable price, or with the editor gone, the dialog stays and nothing is put on.
  if (!price || !editor) return;
  // The price goes into the entry first, because dressModel hands that entry to the grid and its
  // record to the figure.
  PutSalePrice(itemData, *price);
  // It cannot go on twice: the same toast, and the dialog stays.
  if (!editor->dressModel(itemData)) {
    toast(kBadPrice);
    return;
  }
  close();
}

}  // namespace lumivale
