/*
 * Drives a tab from choice to drawn cells: showShown draws kept goods or posts a request, onList
 * files the reply, and scrolling fills further rows. Subclasses supply the key, the request and
 * the parsing.
 */
#include "trade/shops/goods_grid.h"

#include "core/log/log4u.h"
#include "core/web/http_tool.h"
#include "trade/shops/shop_dialogs.h"

namespace lumivale::InventorySystem {

void GoodsGridBase::wire() {
  ui::ScrollRect* s = scroll.get();
  if (!s) return;
  list.content = s->content;
  list.applyDirection(*s);
  engine::Ref<GoodsGridBase> self = this;
  s->onValueChanged.AddListener([self](glm::vec2 p) {
    if (GoodsGridBase* g = self.get()) g->OnValueChanged(p);
  });
}

void GoodsGridBase::OnValueChanged(glm::vec2) {
  auto key = shownKey();
  // Until the tab's own goods are here, scrolling makes no cells.
  if (!key || !holdsGoods(*key)) return;
  list.fillVisible();
}

void GoodsGridBase::showShown() {
  auto key = shownKey();
  if (!key) return;
  if (holdsGoods(*key)) {
    takeList(*key);
    return;
  }
  if (pending_.contains(*key)) return;
  auto request = listRequest(*key);
  HttpTool* http = HttpTool::GetInstance();
  if (!request || !http) return;
  // Marked before the post, so that even an immediate reply finds the mark to erase.
  pending_.insert(*key);
  engine::Ref<GoodsGridBase> self = this;
  const int k = *key;
  http->Post(request->path, request->form, [self, k](const std::optional<std::string>& reply) {
    if (GoodsGridBase* g = self.get()) g->onList(k, reply);
  });
}

void GoodsGridBase::onList(int key, const std::optional<std::string>& reply) {
  // Erased before the checks, so a failed tab can be asked again.
  pending_.erase(key);
  auto body = readShopReply(reply, kNoReply);
  if (!body) return;
  auto filed = fileReply(key, *body);
  if (!filed) return;  // no list: the shown list does not change
  // Another tab may be shown by now: the goods wait in their own tab.
  if (shownKey() == key) takeList(key);
}

}  // namespace lumivale::InventorySystem
