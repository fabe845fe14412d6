// What the design dialogs do: enrolment, buying with bulk tiers, reports, review and withdrawal.

#include <cmath>

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/host/host_message.h"
#include "core/host/lumivale_util.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/global_vars.h"
#include "core/web/http_tool.h"
#include "core/web/web_posts.h"
#include "engine/application.h"
#include "inventory/items/count_dialog.h"
#include "inventory/items/item_tooltip_panel.h"
#include "platform/json_body.h"
#include "trade/designs/cloth_baoming_grid.h"
#include "trade/designs/cloth_buy_grid.h"
#include "trade/designs/cloth_ju_bao_grid.h"
#include "trade/designs/cloth_ju_bao_info_grid.h"
#include "trade/designs/cloth_ju_bao_list_grid.h"
#include "trade/designs/cloth_revert_grid.h"
#include "trade/designs/cloth_vertify_grid.h"
#include "trade/designs/release_lists.h"
#include "ui/canvas.h"
#include "ui/prefabs.h"

namespace lumivale {

namespace {

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

// A reply as an object, or nothing when it is not one.
std::optional<Json> objectOf(const std::optional<std::string>& text) {
  // No reply, unreadable text and JSON of another kind, such as an array, all end as nothing, so
  // callers test a single case.
  if (!text) return std::nullopt;
  auto j = platform::parseJsonTree(*text);
  if (!j || !j->is_object()) return std::nullopt;
  return *j;
}

// Shows a reply's "error" as a toast; answers whether it had one.
bool toastError(const Json& reply) {
  // The mere presence of the member counts as an error, whatever its value; one that is no string
  // is shown as its JSON text.
  auto e = reply.find("error");
  if (e == reply.end()) return false;
  toast(e->is_string() ? e->get<std::string>() : e->dump());
  return true;
}

void post(const std::string& path, const WebForm& form, HttpTool::Callback callback) {
  if (HttpTool* http = HttpTool::GetInstance()) http->Post(path, form, std::move(callback));
}

std::string fieldText(const engine::Ref<ui::InputField>& f) { return f.get() ? f->text() : std::string(); }

}  // namespace

// Enrolment.

void ClothBaomingGrid::confirm() {
  // Blocks a second tap until the reply callback clears the flag, so one enrolment is not sent
  // twice.
  if (sent_) return;
  sent_ = true;
  // The callback asks the Ref for the dialog again, so a reply that arrives after the dialog is
  // gone is dropped.
  engine::Ref<ClothBaomingGrid> self = this;
  post("/invoke/itemshop/cloth_enroll", {{"Token", BaseData::uuid}, {"id", id}},
       [self](const std::optional<std::string>& text) {
         if (ClothBaomingGrid* g = self.get()) g->clothEnrollCallBack(text);
       });
}

void ClothBaomingGrid::clothEnrollCallBack(const std::optional<std::string>& text) {
  sent_ = false;
  if (!text) return;  // no reply: the dialog stays for another try
  if (auto reply = objectOf(text)) toastError(*reply);
  // Whatever the server said, the list shows its enrolment now.
  if (SellingLimitPanelManager* list = SellingLimitPanelManager::Instance.get()) {
    list->clearPanel();
    list->showItem();
  }
  close();
}

void ClothBaomingGrid::close() { InventorySystem::closeDialog(gameObject()); }

// Buying.

std::vector<ClothBuyGrid::ScaleData> ClothBuyGrid::readTiers(const std::string& text) {
  // One tier without an amount or a scale discards them all, including those already read, so a
  // price is never computed from half a table.
  std::vector<ScaleData> tiers;
  auto j = platform::parseJsonTree(text);
  if (!j || !j->is_array()) return {};
  for (const Json& t : *j) {
    if (!t.is_object() || !t.contains("amount") || !t.contains("scale")) return {};
    tiers.push_back(ScaleData{ReplyInt(t, "amount"), ReplyInt(t, "scale")});
  }
  return tiers;
}

// Tiers must come by rising amount. With 10 at 90 and 50 at 80, a quantity of 30 passes the first
// test (30 >= 10 and 30 < 50) and pays 90 per cent, 50 pays 80, and 9 matches none and pays the
// full 100.
int32_t ClothBuyGrid::percentFor(const std::vector<ScaleData>& tiers, int32_t num) {
  for (size_t i = 0; i < tiers.size(); ++i) {
    const bool last = i + 1 == tiers.size();
    // Testing for the last tier first keeps the look at the following tier inside the vector.
    if (num >= tiers[i].amount && (last || num < tiers[i + 1].amount)) return tiers[i].scale;
  }
  return 100;
}

double ClothBuyGrid::Round(double v, int x) {
  // Shifts x decimals before the point, rounds and shifts back: 2.25 with x = 1 becomes 22.5, then
  // 23, then 2.3.
  const double f = std::pow(10.0, x);
  return std::round(v * f) / f;  // halves away from zero
}

void ClothBuyGrid::setItemData(std::shared_ptr<ClothItemData> value) {
  itemData = std::move(value);
  if (!itemData) return;
  gold = itemData->gold;
  money = itemData->money;
  scale = itemData->scale;
  InventorySystem::putText(label_name, itemData->name);
  listScale = readTiers(scale);
  // Comes last, because the price it shows needs the gold, the money and the tiers set above.
  onValuaChange();
}

void ClothBuyGrid::editBuynum() {
  // The dialog and field names tell the host where the typed text belongs; the present text is
  // sent along as the start value.
  if (LumivaleUtil* util = LumivaleUtil::Instance()) util->openKeyboard(0, "ClothBuyGrid", "buynum", "int", fieldText(Input_Buy_Num));
}

void ClothBuyGrid::onValuaChange() {
  ui::InputField* f = Input_Buy_Num.get();
  if (!f) return;
  const std::string t = f->text();
  if (t.empty()) {
    f->setText("1");  // the change event comes back here with "1"
    return;
  }
  int64_t n = 0;
  try {
    size_t used = 0;
    // stoll stops at the first character it cannot use, so "12a" would pass as 12. Comparing the
    // used length with the whole text sends it to the handler below, which also takes numbers too
    // large for 64 bits.
    n = std::stoll(t, &used);
    if (used != t.size()) throw std::invalid_argument(t);
  } catch (const std::exception&) {
    // A quantity that cannot be read is said so, and no price is shown for it.
    InventorySystem::putText(Text_Need_Spd, kNotANumber);
    InventorySystem::putText(Text_Discound, "");
    return;
  }
  // Quantities run from 1 to 99. A value outside is only corrected in the field here, and the
  // change event prices it on the next pass: 0 becomes 1 and 100 becomes 99.
  if (n <= 0) return f->setText("1");
  if (n > 98 && n != 99) return f->setText("99");
  setNeedPayNum(static_cast<int32_t>(n));
}

void ClothBuyGrid::reMindNum() {
  ui::InputField* f = Input_Buy_Num.get();
  if (!f) return;
  const auto n = InventorySystem::fieldCount(Input_Buy_Num);
  // Stops at 1: "5" becomes "4", while "1", an empty or an unreadable field becomes "1".
  if (f->text().empty() || !n || *n < 2) f->setText("1");
  else f->setText(std::to_string(*n - 1));
  // The field is read again, so the price belongs to the number that now stands in it.
  if (auto now = InventorySystem::fieldCount(Input_Buy_Num)) setNeedPayNum(*now);
}

void ClothBuyGrid::addNum() {
  ui::InputField* f = Input_Buy_Num.get();
  if (!f) return;
  const auto n = InventorySystem::fieldCount(Input_Buy_Num);
  if (f->text().empty() || !n) f->setText("1");
  else if (*n <= 98) f->setText(std::to_string(*n + 1));
  if (auto now = InventorySystem::fieldCount(Input_Buy_Num)) setNeedPayNum(*now);
}

void ClothBuyGrid::setNeedPayNum(int32_t num) {
  // The percentage is the share that is paid: 85 means paying 85 of 100, and the discount label
  // stays empty at 100 or more.
  const int32_t percent = percentFor(listScale, num);
  InventorySystem::putText(Text_Discound, percent < 100 ? "折扣" + std::to_string(percent) + "%" : std::string());
  // Gold and copper are each rounded to whole coins by themselves, with no carry between them. For
  // a unit of 15, a quantity of 10 and 85 per cent, 15 * 10 * 85 / 100 = 127.5 gives 128. Working
  // in double keeps the product from overflowing 32 bits.
  const auto total = [&](int32_t unit) {
    return static_cast<int64_t>(Round(static_cast<double>(unit) * num * percent / 100.0, 0));
  };
  InventorySystem::putText(Text_Need_Spd, std::to_string(total(gold)) + "金 " + std::to_string(total(money)) + "铜");
}

void ClothBuyGrid::confirm() {
  if (sent_ || !itemData) return;
  const auto amount = InventorySystem::fieldCount(Input_Buy_Num);
  // The range is checked again before sending, because the field can still hold a text that
  // onValuaChange only complained about.
  if (!amount || *amount < 1 || *amount > 99) {
    InventorySystem::putText(Text_Need_Spd, kNotANumber);
    return;
  }
  sent_ = true;
  engine::Ref<ClothBuyGrid> self = this;
  post("/invoke/itemshop/cloth_buy", {{"Token", BaseData::uuid}, {"id", itemData->id}, {"amount", *amount}},
       [self](const std::optional<std::string>& text) {
         if (ClothBuyGrid* g = self.get()) g->clothBuyCallBack(text);
       });
}

void ClothBuyGrid::clothBuyCallBack(const std::optional<std::string>& text) {
  sent_ = false;
  if (!text) return;  // no reply: the dialog stays
  // With a reply the dialog closes either way; an error text is shown first.
  if (auto reply = objectOf(text)) toastError(*reply);
  close();
}

void ClothBuyGrid::close() { InventorySystem::closeDialog(gameObject()); }

// Reports.

void ClothJuBaoGrid::uploadPic(int32_t num) {
  // The host's answer brings only a name, so the tapped slot is remembered here for message() to
  // file it under.
  currNum = num;
  if (engine::Application::isAndroid()) HostMessage::startPhotoForClothReport();
}

void ClothJuBaoGrid::message(const std::string& str) {
  if (currNum < 0) return;
  const size_t slot = static_cast<size_t>(currNum);
  // Slots may be filled in any order: a first photo in slot 2 grows the list to three names, the
  // first two empty. reportCloth skips the empty ones.
  if (pathList.size() <= slot) pathList.resize(slot + 1);
  pathList[slot] = str;  // a slot's new photo replaces its old one
  if (slot < btnImgArr.size())
    if (ui::Image* img = btnImgArr[slot].get()) {
      img->gameObject().SetActive(true);
      // The green tint marks the slot as filled; the photo itself is not drawn here.
      img->setColor({0.55f, 0.8f, 0.55f, 1});
    }
}

void ClothJuBaoGrid::editContent() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "ClothJuBaoGrid", "contentInput", "string", fieldText(contentInput));
}

void ClothJuBaoGrid::confirm() {
  // One report at a time. The flag falls once the request has ended, failed or not, so the user
  // can try again.
  if (sending_) return;
  StartCoroutine(reportCloth());
}

engine::Task ClothJuBaoGrid::reportCloth() {
  sending_ = true;
  platform::FormFields fields = HttpHelper::toFields({{"Token", BaseData::uuid}, {"id", id}, {"content", fieldText(contentInput)}});
  // The photos are numbered without gaps, whatever their slots: with slots 0 and 2 filled, the
  // form carries file1 and file2.
  int n = 0;
  for (const std::string& name : pathList)
    if (!name.empty()) fields.push_back({"file" + std::to_string(++n), name});
  auto request = WebPosts::Of(gameObject()).Post(GlobalVars::webRoot + "/invoke/upload/report_cloth", fields);
  // The coroutine is suspended here until the request ends; its outcome must not be read earlier.
  co_await request->wait();
  sending_ = false;
  if (request->failed()) {
    Log4U::LogWarning(request->failure());
    // Nothing is lost: the text and the photos stay for another try.
    toast(kFailed);
    co_return;
  }
  const auto reply = objectOf(request->text);
  if (reply && toastError(*reply)) co_return;  // refused: kept, the server said why
  close();
}

void ClothJuBaoGrid::close() { InventorySystem::closeDialog(gameObject()); }

void ClothReportItem::setItem(const ClothReportData& data) {
  // The row keeps its own copy, because the data comes from a local of the reply loop; viewDetail
  // later passes this copy to the report view.
  itemData = data;
  InventorySystem::putText(nameText, data.nickname);
  InventorySystem::putText(IdTxt, std::to_string(data.user_id));
}

void ClothReportItem::viewDetail() {
  // The report view is parented to the canvas and not to the row, or to nothing when no canvas is
  // found.
  ui::Canvas* canvas = ui::Canvas::Find();
  ResultTips::ShowClothJuBaoInfo(canvas ? &canvas->gameObject().transform() : nullptr, itemData);
}

void ClothJuBaoListGrid::showItem(int32_t designId) {
  // Kept so the dialog knows its design; the rows arrive later, with the reply to queryInfo.
  id = designId;
  reportDataList.clear();
  queryInfo(designId);
}

void ClothJuBaoListGrid::queryInfo(int32_t id) {
  engine::Ref<ClothJuBaoListGrid> self = this;
  post("/invoke/itemshop/get_cloth_report_list", {{"Token", BaseData::uuid}, {"id", id}},
       [self](const std::optional<std::string>& text) {
         if (ClothJuBaoListGrid* g = self.get()) g->getClothReportCallBack(text);
       });
}

void ClothJuBaoListGrid::getClothReportCallBack(const std::optional<std::string>& text) {
  const auto reply = objectOf(text);
  // An error is shown and no rows are added; an unreadable reply ends silently in the same way.
  if (!reply || toastError(*reply)) return;
  auto list = reply->find("list");
  if (list == reply->end() || !list->is_array()) return;
  for (const Json& e : *list) {
    ClothReportData d;
    d.id = ReplyInt(e, "id");
    d.cloth_id = ReplyInt(e, "cloth_id");
    d.user_id = ReplyInt(e, "user_id");
    d.nickname = ReplyText(e, "nickname");
    d.content = ReplyText(e, "content");
    // A report without a photo list is still shown, only with an empty picList; photo entries
    // lacking a file name are passed over.
    if (auto pics = e.find("pic_list"); e.is_object() && pics != e.end() && pics->is_array())
      for (const Json& p : *pics)
        if (p.is_object() && p.contains("filename")) d.picList.push_back(ReplyText(p, "filename"));
    // The row is built before the data is moved into the list, since the move empties it.
    CreateOneItem(d);
    reportDataList.push_back(std::move(d));
  }
}

void ClothJuBaoListGrid::CreateOneItem(const ClothReportData& data) {
  engine::GameObject* parent = content.get();
  engine::GameObject* row = parent ? ui::Prefabs::Instantiate(rowPrefab, parent) : nullptr;
  ClothReportItem* item = row ? row->GetComponent<ClothReportItem>() : nullptr;
  // Without a parent, a row prefab or the item component on it, this report gets no row and the
  // rows after it leave no gap.
  if (!item) return;
  auto& rect = ui::RectTransform::Of(*row);
  // The number of rows so far gives the place: the first sits at -10 and each next one 90 lower,
  // so the third is at -190. The row must therefore join the list only after this line.
  rect.setAnchoredPosition({0, -10.0f - 90.0f * static_cast<float>(reportItemList.size())});
  item->setItem(data);
  reportItemList.push_back(item);
}

void ClothJuBaoListGrid::clearPanel() {
  // A row may already be gone, hence the test. Emptying the list also restarts the placement of
  // new rows at the top.
  for (auto& r : reportItemList)
    if (ClothReportItem* row = r.get()) engine::GameObject::Destroy(&row->gameObject());
  reportItemList.clear();
}

void ClothJuBaoListGrid::close() { InventorySystem::closeDialog(gameObject()); }

void ClothJuBaoInfoGrid::setItemData(const ClothReportData& data) {
  itemData = data;
  if (!data.picList.empty()) {
    // Shows one button per photo as far as there are buttons: two photos and three buttons leave
    // the third hidden, and photos beyond the last button have none.
    const size_t n = std::min(data.picList.size(), btnImgArr.size());
    for (size_t i = 0; i < btnImgArr.size(); ++i)
      if (ui::Button* b = btnImgArr[i].get()) b->gameObject().SetActive(i < n);
  }
  if (ui::InputField* f = contentInput.get()) f->setText(data.content);
}

void ClothJuBaoInfoGrid::view(int32_t num) {
  // The number is an index into this report's photos, so a tap on a button without a photo does
  // nothing. Pictures are shown by the Android host only.
  if (num < 0 || static_cast<size_t>(num) >= itemData.picList.size() || !engine::Application::isAndroid()) return;
  // The empty folder means the stored name is itself the path below the web resources; a name that
  // DesignPictureUrl turns down shows nothing.
  if (auto url = DesignPictureUrl("", itemData.picList[static_cast<size_t>(num)])) HostMessage::showPicture(*url);
}

void ClothJuBaoInfoGrid::close() { InventorySystem::closeDialog(gameObject()); }

// Review.

void ClothVertifyGrid::setItemData(std::shared_ptr<ClothItemData> value) {
  itemData = std::move(value);
  if (itemData) InventorySystem::putText(lableText, "确认通过作品 " + itemData->name + " 上架");
}

void ClothVertifyGrid::agree() {
  // The request goes out before the close, and the dialog does not wait for the answer. The reply
  // is handled by the static clothCheckCallBack, which needs no dialog.
  checkOut(1);
  close();
}

void ClothVertifyGrid::reject() {
  checkOut(2);
  close();
}

// The decision is sent as "pass": 1 from agree, 2 from reject.
void ClothVertifyGrid::checkOut(int32_t opr) {
  if (!itemData) return;
  // The callback holds a share of the record, so the design stays alive until the reply even if
  // the dialog and its list are gone.
  std::shared_ptr<ClothItemData> design = itemData;
  post("/invoke/itemshop/check_cloth_publish", {{"Token", BaseData::uuid}, {"id", design->id}, {"pass", opr}},
       [design](const std::optional<std::string>& text) { clothCheckCallBack(design, text); });
}

void ClothVertifyGrid::clothCheckCallBack(const std::shared_ptr<ClothItemData>& design, const std::optional<std::string>& text) {
  const auto reply = objectOf(text);
  // The row goes only when the server agreed; an error is shown and the design stays to review.
  if (!reply || toastError(*reply)) return;
  if (VerifyPanelManager* list = VerifyPanelManager::Instance.get()) {
    // The row is found by the shared record itself, so this must be the same object the list
    // holds. The refresh follows the removal, so that the list is shown without it.
    list->RemoveItem(design);
    list->refresh();
  }
}

void ClothVertifyGrid::close() { InventorySystem::closeDialog(gameObject()); }

// Withdrawal.

void ClothRevertGrid::setItemData(std::shared_ptr<ClothItemData> value) {
  itemData = std::move(value);
  if (itemData) InventorySystem::putText(lableText, "确认撤回上架作品  " + itemData->name);
}

void ClothRevertGrid::confirm() {
  // A failed withdrawal leaves the dialog open for another try.
  if (Revert()) close();
}

bool ClothRevertGrid::Revert() {
  if (!itemData) return false;
  std::optional<Json> reply;
  try {
    // The reply is taken right here and not through a callback, because confirm needs the answer
    // before it decides on closing. A failed request arrives as an exception and is reported as a
    // network problem.
    reply = HttpHelper::GetResponseString(
        HttpHelper::CreatePostHttpResponse("/invoke/itemshop/delete_cloth", {{"Token", BaseData::uuid}, {"id", itemData->id}}, 5));
  } catch (const std::exception& e) {
    Log4U::LogWarning("delete_cloth: ", e.what());
    toast(kNoReply);
    return false;
  }
  // An error reply was shown; the design stays announced.
  if (!reply) return false;
  // The announced list may be closed by now; the withdrawal still counts as done, as the server
  // has already agreed.
  if (NoticePanelManager* list = NoticePanelManager::Instance.get()) {
    list->RemoveItem(itemData);
    list->refresh();
  }
  return true;
}

void ClothRevertGrid::close() { InventorySystem::closeDialog(gameObject()); }

}  // namespace lumivale
