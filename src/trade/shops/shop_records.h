#pragma once
// trade/shops: the system shops (props, furniture, clothes with the fitting room) and the one
// purchase dialog they share. It may include core, the records, inventory's item cells and
// scene's avatar builder and cameras.
//
// The records and kinds the shops share: one goods of the props or furniture shop, one system
// clothes entry or mall product, the tabs of each shop and the shop a purchase goes to.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records/produt_item.h"
#include "inventory/items/item_data.h"
#include "ui/sprite.h"

namespace lumivale::InventorySystem {

// One goods of the props shop or the furniture shop. Props set no category and no copper;
// furniture no unit, old price or batch flag.
struct GoodsItemData {
  int32_t goods_id = 0;
  std::string goodsName;
  int32_t category_id = 0;
  std::string unit;
  std::string sp_id;
  int32_t ogold = 0;
  int32_t gold = 0;
  int32_t money = 0;
  std::string description;
  std::shared_ptr<ui::Sprite> sprite;
  int32_t batch = 0;
};

// The props shop's main tabs and the sub-tabs of DressUp.
enum class ProItemType : int32_t { Groom = 0, DressUp = 1, GoodieBag = 2, Treasure = 3 };
enum class DressUpType : int32_t { Action = 0, Riding = 1, Dress = 2, Prettify = 3, MakeUp = 4 };

// The furniture shop's tabs; the value is the server's "sort_id".
enum class FurnitureType : int32_t {
  SitType = 200,
  DeskType = 201,
  BotanyType = 202,
  ElectricalType = 203,
  AmusementType = 204,
  OutdoorType = 205,
  WallType = 206,
  FloorType = 207,
  DecorateType = 208,
  OtherType = 209
};

// Clothes categories, sent as "category_id".
enum class ClothItemType : int32_t { Hair = 0, Headwear = 1, Dress = 2, Shoes = 3, Face = 4 };

// The shop a purchase goes to.
enum class ResType : int32_t { ClothRes = 0, PropRes = 1, FurnitureRes = 2 };

// A system clothes entry (`itemid`, `prodName`, prices, category, sex, description) or a product
// of the clothing mall (`id`, amounts, maker, its items).
struct ClothItemData {
  std::string itemid;
  int32_t id = 0;
  std::string prodName;
  int32_t num = 0;
  int32_t remindNum = 0;
  ClothItemType itemType = ClothItemType::Hair;
  std::string authorName;
  int32_t gold = 0;
  int32_t money = 0;
  int32_t category_id = 0;
  SexType sex = SexType::boy;
  std::string picName;
  std::string description;
  std::shared_ptr<ui::Sprite> sprite;
  std::vector<ProdutItemPtr> proItems;
};

// The sex of the signed-in user's clothes: a user of sex 0 is a girl, any other a boy.
SexType sexOfUser();
// The fitting avatar's character for a sex tab: "girl" for 1, "boy" for 2, the user's own otherwise.
std::string characterOfSexTab(int32_t sexIndex);

}  // namespace lumivale::InventorySystem
