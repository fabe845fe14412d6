#pragma once
// The farm friends panel: the farms of the user's friends in a horizontal strip of rows, each with
// the owner's picture and name; a tap on a row visits that farm.

#include <cstdint>
#include <string>
#include <vector>

#include "core/widgets/circle_image.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "farm/land/farm_friend.h"
#include "ui/image.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

class FarmFriendGrid;

class FarmFriendItem : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> name_text;
  engine::Ref<CircleImage> friendImg;
  engine::Ref<engine::GameObject> status_text;
  FarmFriend data;
  int Index = 0;
  engine::Ref<FarmFriendGrid> grid;

  void SetItem(const FarmFriend& record);
  void visitFriendFarm();

 private:
  engine::Task loadPicture(int32_t ownerId);
};

class FarmFriendGrid : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/FarmFriendPanel";
  static constexpr const char* kRow = "Prefabs/FarmFriendItem";
  // Rows are 220 wide with gaps of 7; more than kTemplateRows widen the content.
  static constexpr int kRowStride = 227;
  static constexpr int kTemplateRows = 7;
  static inline engine::Ref<FarmFriendGrid> Instance;

  engine::Ref<engine::GameObject> content;
  std::string itemPrefab = kRow;
  std::vector<FarmFriend> currentList;
  std::vector<engine::Ref<FarmFriendItem>> rows;
  int ItemTotalCount = 0;

  // Makes the rows still missing for the indexes below ItemTotalCount.
  void buildRows();
  void close();
  // Reads the friends reply (none: the request failed).
  void onFriends(const std::optional<std::string>& reply);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void removeRows();
  engine::Task requestFriends();
};

}  // namespace lumivale::InventorySystem
