#pragma once
// A fishing turn's first popups: the start popup of a spot, the bait choice with the cast, and the
// bait shop. Lists longer than the popup's cells are shown a page at a time.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "engine/task.h"
#include "farm/activities/fishing/fish_records.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/text.h"

namespace lumivale {

// One cell of the bait choice and of the bait shop.
class FishItem : public engine::Behaviour {
 public:
  std::optional<FishItemData> itemData;
  engine::Ref<ui::Text> nameText, amountText;  // amountText: cells that show a count
  engine::Ref<ui::Image> spImg;

  void show(const FishItemData& data);
  void clear();
  // The cell's tap: the open shop selects its good; the bait choice selects its bait, or opens the
  // shop for a bait the user has none of.
  void pressed();
};

// A fixed row of cells that shows a list a page at a time.
struct FishCellPages {
  std::vector<engine::Ref<FishItem>> cells;
  FishItemList items;
  int page = 0;
  engine::Ref<ui::Text> pageText;

  void show(FishItemList list);
  void turn(int by);
  int pages() const;

 private:
  void draw();
};

class FishGameBegin : public SingleInstance<FishGameBegin> {
 public:
  static constexpr const char* kPanel = "Prefabs/FishGameBeginPanel";
  std::string seat_id;

  void beginFish();
  void exploreFish();
  void close();
  static void RegisterPanel();

 private:
  engine::Task askBaits();
};

class FishGameChose : public SingleInstance<FishGameChose> {
 public:
  static constexpr const char* kPanel = "Prefabs/FishGameChosePanel";
  FishCellPages itemList;
  std::string seat_id;
  std::optional<FishItemData> select_ItemData;
  engine::Ref<ui::Text> selectText;

  void showItems(const std::string& seat, FishItemList list);
  void press(const FishItemData& data);
  void confirm();
  void close();
  void nextPage() { itemList.turn(1); }
  void prevPage() { itemList.turn(-1); }
  static void RegisterPanel();

 private:
  void select(const FishItemData& data);
};

class FishGameBuy : public SingleInstance<FishGameBuy> {
 public:
  static constexpr const char* kPanel = "Prefabs/FishGameBuyPanel";
  static constexpr const char* kNoGood = "请选择购买的商品！";
  FishCellPages itemList;
  engine::Ref<ui::InputField> input_buynum;
  engine::Ref<ui::Text> text_needPay, selectText;
  std::string select_sp_id;
  int32_t gold = 0, money = 0;

  // Asks the goods again and shows them.
  void loadGoods();
  void selectItem(const FishItemData& data);
  void reMindNum();
  void addNum();
  void onValuaChange();
  void editBuynum();
  void buy();
  void close();
  void nextPage() { itemList.turn(1); }
  void prevPage() { itemList.turn(-1); }
  static void RegisterPanel();

 private:
  engine::Task askGoods();
  engine::Task sendBuy(int32_t amount, std::string productId);
  void showPrice();
  int32_t quantity() const;
  bool buying_ = false;
};

class FishGameBeginOpener : public SingleInstance<FishGameBeginOpener> {
 public:
  void openBeginPanel(engine::GameObject& target);
};
class FishGameChoseOpener : public SingleInstance<FishGameChoseOpener> {
 public:
  void openChosePanel();
};
class FishGameBuyOpener : public SingleInstance<FishGameBuyOpener> {
 public:
  void openBuyPanel();
};

}  // namespace lumivale
