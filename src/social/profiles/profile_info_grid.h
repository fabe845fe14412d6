#pragma once
// Another player's profile popup: the personal data, the outfit grid beside the turnable figure
// (drawn by the controller's preview camera over the popup), the album with its full-size viewer,
// and the actions on the player (follow, blacklist, chat, visit, poke, die, one flower).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "engine/task.h"
#include "inventory/items/item_base.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/sprite.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

struct PersonInfoData {
  int32_t userId = 0;
  std::string nickname;
  std::string sign;
  int32_t level = 0;
  int32_t sex = 0;  // 1 male, 0 female
  int32_t activity_value = 0;
  std::string createTime;
  int32_t age = 0;
  std::string consort_name;
  std::string constellation;
  int32_t birth_m = 0, birth_d = 0;
  std::string from_p, from_c;
  std::string introduction;
};

struct PhotoData {
  int32_t userId = 0;
  int32_t picture_id = 0;
  std::string name;
  int32_t flower = 0;
  int32_t kiss = 0;
  std::string filename;
  std::shared_ptr<ui::Sprite> sp;
};

class ProfileInfoGrid;

// One album row.
class PhotoItem : public ItemBase {
 public:
  engine::Ref<ui::Text> flower_text, diamond_text;
  engine::Ref<ui::Image> photoImage;
  int32_t index = 0;
  std::shared_ptr<ui::Sprite> sp;
  engine::Ref<ProfileInfoGrid> grid;

  void SetItem(const PhotoData& data, int32_t i);
  // A tap on the row opens it in the viewer.
  void showImage();
  using ItemBase::SetItem;
};

class ProfileInfoGrid : public SingleInstance<ProfileInfoGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/ProfileInfoGrid";
  static constexpr float kRowHeight = 220;
  static constexpr float kListWidth = 900;

  PersonInfoData personData;
  int32_t userid = 0;
  std::string nickname;
  std::vector<PhotoData> photos;
  engine::Ref<ui::Text> textNickName, textId, textLevel, textActivity, textRegister, textAge, textMate,
      textConstellation, textBirthday, textFrom, textSign, textIntroduce;
  engine::Ref<ui::Image> sexIcon, imgAvtar;
  std::shared_ptr<ui::Sprite> maleSp, femaleSp;
  engine::Ref<ui::RectTransform> content;
  engine::Ref<engine::GameObject> photoPanel;
  engine::Ref<ui::Image> photoImage;
  std::vector<engine::Ref<PhotoItem>> listItem;
  int32_t currentIndex = 0;
  // The tabs' panes: the data, the outfit and the album.
  engine::Ref<engine::GameObject> infoPane, dressPane, albumPane;

  void setPersonInfo(const PersonInfoData& data);
  engine::Task setUserAvtar(int32_t userId);
  void clearPhoto() { photos.clear(); }
  void addPersonPhoto(const PhotoData& photo) { photos.push_back(photo); }
  void showPhoto();
  engine::Task CreateOneItem(PhotoData photo, int32_t index);
  void showImage(PhotoItem& item);
  // Another player is shown: the album rows, the viewer and the downloads of the one before go.
  void forgetPlayer();
  // One tab's pane shown, the others hidden.
  void showPane(engine::GameObject* pane);

  void close();
  void closeImage();
  void showNextImg();
  void showPreImg();
  void showPerson(int32_t type);
  void hidePerson();
  void visitToHome();
  void addFriend();
  void addBlack();
  void doo();
  void toChatWithOther();
  void sendDice();
  void sendFlower();

  static void RegisterPanel();

 private:
  // Follow and blacklist: the post, then the host's word on it.
  void befriend(const char* path, const char* what, bool follow);
  void showRow(size_t at);
};

}  // namespace lumivale::InventorySystem
