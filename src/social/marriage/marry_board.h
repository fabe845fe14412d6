#pragma once
// The seekers board: published seekers in two tabs (men, women) with avatar, name, place and
// text, in a recycled list; from a row the seeker's profile, a chat through the host, or a ring
// proposal that shows the seeker's outfit on a preview figure. The seeker in the same scene gets
// the proposal over the socket; one elsewhere is invited into the scene. The receiver sees the
// proposer, the ring and its price and answers.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs/single_instance.h"
#include "core/records/produt_item.h"
#include "core/state/user.h"
#include "engine/camera.h"
#include "engine/object.h"
#include "engine/task.h"
#include "inventory/items/item_base.h"
#include "social/marriage/marry_list.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/rect_transform.h"
#include "ui/sprite.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

// One seeker.
struct MarryItemData {
  int32_t userid = 0;
  std::string nickname;
  int32_t sex = 0;  // 1 man, 0 woman
  std::string location_p, location_c;
  std::string info;
  int32_t vip_type = 0;
  bool isOnline = false;
  std::shared_ptr<ui::Sprite> sprite;
};
using MarryItems = std::vector<MarryItemData>;

class MarryListGrid;

class MarryListItem : public ItemBase {
 public:
  static constexpr const char* kRow = "Prefabs/MarryListItem";
  engine::Ref<ui::Text> text_name, text_address, text_marryInfo;
  engine::Ref<ui::Button> marryButton;
  engine::Ref<ui::Image> image;
  int32_t userId = 0;
  int32_t sex = 0;
  engine::Ref<MarryListGrid> owner;

  using ItemBase::SetItem;
  void SetItem(const MarryItemData& data);
  void sendMarry();
  void viewInfo();
  void chat();
  int Index() const { return index_; }
  void setIndex(int i);

 private:
  int index_ = -1;
};

class MarryListGrid : public SingleInstance<MarryListGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/MarryListGrid";
  engine::Ref<ui::RectTransform> content;
  RecycledLayout layout{Direction::Vertical, 5, 400, 30, 9};
  int currentsex = 1;
  MarryItems* currentList = nullptr;
  std::optional<MarryItems> boyItemData, girlItemData;
  static std::map<int32_t, std::shared_ptr<ui::Sprite>>& recMap();

  void ShowItems(int sex);
  void OnValueChanged(glm::vec2 position);
  MarryItems* getCurrentItemDataList(int sex);
  std::optional<MarryItems> getItems(int sex);
  std::vector<engine::Ref<MarryListItem>>& getCurrentResItemList(int sex) { return sex == 0 ? girlRows_ : boyRows_; }
  std::deque<engine::Ref<MarryListItem>>& getUnuseItemQueue(int sex) { return sex == 0 ? girlParked_ : boyParked_; }
  int GetCurIndex() const;
  glm::vec2 GetPositionByIndex(int i) const { return layout.GetPositionByIndex(i); }
  void CreateOneItem(int index);
  void ClearCurrentItem();
  void UpdateContentSize();
  int ItemTotalCount() const { return total_; }
  void setItemTotalCount(int n);
  void close();
  // Rows made since the board opened (parked rows are taken again before a new one is made).
  int rowsMade() const { return made_; }
  static void RegisterPanel();

 protected:
  void Start() override;

 private:
  engine::Task loadSprite(engine::Ref<MarryListItem> row, int index);
  std::vector<engine::Ref<MarryListItem>> boyRows_, girlRows_;
  std::deque<engine::Ref<MarryListItem>> boyParked_, girlParked_;
  int window_ = -1;
  int total_ = 0;
  int made_ = 0;
};

class MarryPublishGrid : public SingleInstance<MarryPublishGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/MarryPublishGrid";
  engine::Ref<ui::InputField> input_info;
  void publishInfo();
  void editInfo();
  void close();
  static void RegisterPanel();
};

class MarryRequestGrid : public SingleInstance<MarryRequestGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/MarryRequestGrid";
  // A player-made item's picture is waited for this long, then the figure is built without it.
  static constexpr double kPictureWait = 5;
  engine::Ref<ui::Text> requestNickname;
  int32_t userId = 0;
  int32_t sex = 0;
  std::string spId = "ri3";
  engine::Ref<engine::GameObject> monSpawn;
  // The figure stands on a stage of its own, far from every room, and the stage's camera draws its
  // layer alone over the interface while the proposal is open.
  static constexpr glm::vec3 kStage{600, 0, 600};
  static constexpr int kStageLayer = 11;
  engine::Ref<engine::Camera> previewCamera;

  void initInfo(int32_t user, int32_t userSex);
  void setSpID(const std::string& ring) { spId = ring; }
  void loadDress(int32_t user, int32_t userSex);
  void requestMarry();
  void closeGrid();
  static void RegisterPanel();

 protected:
  void OnDestroy() override;

 private:
  engine::Task initPlayer(std::shared_ptr<User> user);
  void showStage();
  void clearStage();
  uint64_t builds_ = 0;
};

class MarryReceiveGrid : public SingleInstance<MarryReceiveGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/MarryReceiveGrid";
  engine::Ref<ui::Text> nickname_text, addr_text, gold_text, point_text;
  engine::Ref<ui::Image> avatar_img, ring_img;
  std::shared_ptr<ui::Sprite> gold_ring, platinum_ring, diamond_ring;
  int32_t user_id = 0;
  std::string sp_id;

  void open(int32_t user, const std::string& nickname, const std::string& fromP, const std::string& fromC,
            const std::string& ring);
  void setRingText(const std::string& ring);
  void reply(int32_t answer);
  void agree() { reply(1); }
  void refuse() { reply(0); }
  static void RegisterPanel();
};

class MarryInviteGrid : public SingleInstance<MarryInviteGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/MarryInviteGrid";
  int32_t userId = 0;
  int32_t scenceid = 0;
  void init(int32_t user);
  void requestInvite();
  void closeGrid();
  static void RegisterPanel();
};

// The rings: their picture, price in gold and the points they give; any other id is the gold ring.
struct RingInfo {
  const char* picture;
  const char* gold;
  const char* point;
};
RingInfo ringOf(const std::string& ring);

}  // namespace lumivale::InventorySystem

namespace lumivale {

class MarryListOpener : public SingleInstance<MarryListOpener> {
 public:
  void openBoard();
  void openPublish();
};
class MarryReceiveOperner : public SingleInstance<MarryReceiveOperner> {
 public:
  // The server's "sa": the popup unless open, then the proposal.
  static void receive(int32_t userId, const std::string& nickname, const std::string& ring, const std::string& fromP,
                      const std::string& fromC);
};
class MarryInviteOperner : public SingleInstance<MarryInviteOperner> {};

void RegisterMarriageBoard();

}  // namespace lumivale
