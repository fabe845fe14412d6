#pragma once
// What the three shop lists share (props, furniture, system clothes): the goods of each tab fetched
// once and kept while the panel lives, a scrolling list that makes cells for the rows in view
// only, and the request of a tab's goods. A reply is filed under the tab that asked for it and
// drawn only while that tab is still shown; a tab whose request is under way is not asked again.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/bus/message.h"
#include "core/lists/lazy_cell_list.h"
#include "core/web/http_helper.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/texture.h"
#include "ui/prefabs.h"
#include "ui/scroll_rect.h"
#include "ui/sprite.h"

namespace lumivale::InventorySystem {

class GoodsGridBase : public engine::Behaviour {
 public:
  // A list request that got no reply.
  static constexpr const char* kNoReply = "网络异常，商品列表加载失败";

  LazyCellList list;
  engine::Ref<ui::ScrollRect> scroll;

  int ItemTotalCount() const { return list.ItemTotalCount(); }
  int index() const { return list.firstRow(); }
  // The scroll view's change event: fills the rows in view of the tab shown.
  void OnValueChanged(glm::vec2 position);
  // Whether the list of a tab is being fetched.
  bool requestRunning(int key) const { return pending_.contains(key); }

 protected:
  struct ListRequest {
    std::string path;
    WebForm form;
  };
  // The cache key of the tab shown; nothing for a tab outside the shop's table.
  virtual std::optional<int> shownKey() const = 0;
  virtual std::optional<ListRequest> listRequest(int key) const = 0;
  // Files the records of a reply (an object without "error") under `key`; answers how many it
  // filed, or nothing when the reply holds no list.
  virtual std::optional<size_t> fileReply(int key, const Json& reply) = 0;
  // Whether `key` holds goods.
  virtual bool holdsGoods(int key) const = 0;
  // Takes the goods of `key` as the list drawn from (the cells draw record i from it).
  virtual void takeList(int key) = 0;

  // The tab shown: drawn from its goods when it has some, else its goods are asked for.
  void showShown();
  // Leaving the tab shown: its cells go, its goods stay.
  void leaveShown() { list.clear(); }
  // A new list drawn: sized, first row forgotten, cells of the rows in view made.
  void draw(int count) { list.show(count); }
  // The grid's list is wired to the scroll view and its content; the scroll moves along the list.
  void wire();

 private:
  void onList(int key, const std::optional<std::string>& reply);

  std::set<int> pending_;
};

// The goods of each tab as shared records, and the list drawn from.
template <class Record>
class GoodsGrid : public GoodsGridBase {
 public:
  using RecordPtr = std::shared_ptr<Record>;
  using Records = std::vector<RecordPtr>;

  Records currentList;

  // The cached goods of a tab, or nothing.
  const Records* cached(int key) const {
    auto it = caches_.find(key);
    return it == caches_.end() ? nullptr : &it->second;
  }

 protected:
  bool holdsGoods(int key) const override {
    const Records* r = cached(key);
    return r && !r->empty();
  }
  void takeList(int key) override {
    currentList = caches_[key];
    draw(static_cast<int>(currentList.size()));
  }
  // Appends the records to the tab's goods (made when missing).
  void file(int key, const Records& records) {
    auto& goods = caches_[key];
    goods.insert(goods.end(), records.begin(), records.end());
  }
  RecordPtr record(int index) const {
    return index >= 0 && static_cast<size_t>(index) < currentList.size() ? currentList[static_cast<size_t>(index)] : nullptr;
  }

  // Where a record's picture comes from.
  using PictureLoader = engine::Task (*)(const Record& record, std::shared_ptr<engine::Texture2D>* out);
  // The cell of record `index`: a copy of the cell template under the content (on its layer),
  // filled once its picture has come (a record keeps its picture for the next showing). Nothing
  // past the end of the list.
  template <class Cell>
  Cell* newCell(int index, const char* prefab, PictureLoader load) {
    RecordPtr r = record(index);
    ui::RectTransform* parent = list.content.get();
    if (!r || !parent) return nullptr;
    engine::GameObject* go = ui::Prefabs::Instantiate(prefab, &parent->gameObject());
    Cell* cell = go ? go->GetComponent<Cell>() : nullptr;
    if (!cell) {
      if (go) engine::GameObject::Destroy(go);
      return nullptr;
    }
    go->setLayer(parent->gameObject().layer());
    cell->setIndex(index);
    cell->StartCoroutine(fillWhenPictured<Cell>(cell, std::move(r), load));
    return cell;
  }

  std::map<int, Records> caches_;

 private:
  template <class Cell>
  static engine::Task fillWhenPictured(engine::Ref<Cell> cell, RecordPtr r, PictureLoader load) {
    if (!r->sprite) {
      std::shared_ptr<engine::Texture2D> picture;
      co_await load(*r, &picture);
      if (!picture) co_return;  // no picture: the cell is not filled
      r->sprite = ui::Sprite::FromTexture(picture);
    }
    if (Cell* c = cell.get()) c->SetItem(*r);
  }
};

}  // namespace lumivale::InventorySystem
