#pragma once
// What a seat of the mahjong table shows: the seat view (name, score, picture, ready mark, wind,
// dealer mark) and its tile panel (the wall, the hand, the melds, the discards, the hand revealed
// at the end, the win and discarder marks and the effects). The controller decides; these show.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "ui/sprite.h"

namespace lumivale {
class DownImage;
namespace engine {
class ParticleSystem;
}
namespace ui {
class Image;
class RawImage;
class Text;
}  // namespace ui
}  // namespace lumivale

namespace lumivale::MahJong {

class UserNodeMaJiangInfo;

// Tiles of one row laid out by their order: tile i at (i % perLine) * step + (i / perLine) *
// lineStep from the row's origin.
class TileRow : public engine::Behaviour {
 public:
  glm::vec2 step{36, 0};
  glm::vec2 lineStep{0, -50};
  int perLine = 1000;

  const std::vector<engine::Ref<engine::GameObject>>& tiles() const { return tiles_; }
  size_t size() const { return tiles_.size(); }
  engine::GameObject* at(size_t i) const { return i < tiles_.size() ? tiles_[i].get() : nullptr; }
  // A copy of `templ` at the end of the row, shown.
  engine::GameObject* add(const engine::GameObject& templ);
  // Takes a tile made elsewhere into the row at its end.
  void adopt(engine::GameObject& tile);
  // Destroys tile i (now: it leaves the row at once).
  void removeAt(size_t i);
  // Destroys the last tiles, last first.
  void removeLast(size_t n);
  // Destroys every tile, last first.
  void clear();
  // Places the tiles from `from` on.
  void layout(size_t from = 0);
  // The row placing tile i somewhere of its own (the own hand).
  std::function<glm::vec2(size_t index, size_t count)> placement;

 private:
  std::vector<engine::Ref<engine::GameObject>> tiles_;
};

// One meld: its four tile pictures.
class PengMaJiangInfo : public engine::Behaviour {
 public:
  std::array<engine::Ref<ui::Image>, 4> cards;
  std::string mahjong_flag;
  float width = 0, height = 0;

  // A meld made from its template shows its own tiles, not the template's.
  void RemapReferences(const engine::CloneMap& map) override;
};

// A seat's wall: 17 stacks of an upper and a lower tile, laid out from the template.
class AwaitCardList : public engine::Behaviour {
 public:
  static constexpr int kStacks = 17;
  engine::Ref<engine::GameObject> cardImage;
  // Where stack i lies below "Up" and "Down".
  glm::vec2 stackStep{34, 0};

  void AddCardInTable(const std::string& imageName, int index = 0);
  void clearAllCard();
  static std::vector<engine::Ref<engine::GameObject>> ListReverseOrder(const std::vector<engine::Ref<engine::GameObject>>& list);
  const std::vector<engine::Ref<engine::GameObject>>& indexUpList() const { return _indexUpList; }
  const std::vector<engine::Ref<engine::GameObject>>& indexDownList() const { return _indexDownList; }
  std::vector<engine::Ref<engine::GameObject>>& indexUpList() { return _indexUpList; }
  std::vector<engine::Ref<engine::GameObject>>& indexDownList() { return _indexDownList; }

 private:
  std::vector<engine::Ref<engine::GameObject>> _indexUpList, _indexDownList;
};

class UserNodeMaJiangInfo : public engine::Behaviour {
 public:
  // Drawn-as-sprite tiles take this order and lower it, so later tiles lie beneath; shared by all.
  static inline int layerNum = 100;

  engine::Ref<TileRow> owerMahJong_Content;
  engine::Ref<TileRow> pengMahJong_Content;
  // [0] the plain meld; [1], [2], [3] the kong layouts with the sideways tile at 0, 2 and 3.
  std::array<engine::Ref<engine::GameObject>, 4> pengMahJong_Obj;
  engine::Ref<TileRow> daMahJong_Content;
  engine::Ref<engine::GameObject> daMaJong_Obj;
  engine::Ref<TileRow> showMahJong_Content;
  std::string mahjong_flag = "p4s1_";
  engine::Ref<AwaitCardList> _awaitCard;
  std::string spmahjong_flag;
  int spmahjong_num = 0;
  engine::Ref<engine::GameObject> huImgObj, zimoImgObj, qghImgObj, paoImgObj;
  engine::Ref<engine::ParticleSystem> chiPartSys, pengPartSys, gangPartSys, huPartSys;

  void showDaMaJiang(int32_t card, bool isNeedRemoveCard);
  void delDaMahJong();
  void deOwnerMahJong(int num);
  void showPengMahJong(int32_t type, const std::vector<int32_t>& cards, int32_t seat_id, int32_t be_seat);
  // The kong layout for kong maker g and discarder b on this panel; sets the sideways index and
  // prefix. Nothing for a panel of none of the four names.
  engine::GameObject* getGangObj(int32_t gang_seat_id, int32_t be_gang_seat_id);
  void showHuImg(bool isHu, int32_t win_type);
  void showPaoImg(bool isPao);
  void showJiesuanMaJiang(const std::vector<int32_t>& cards, int32_t winCard);

  int getOwerMahJongNum() const;
  engine::GameObject* getOwerMahJong(int i) const;
  void clearOwerMaPanel();
  void clearPengMaPanel();
  void clearDaMaPanel();
  void clearAwaitMaPanel();
  void clearShowMaPanel();
  static void clearPanelData(TileRow* row);
  void clearAllPanel();
  static void updateLyerNum() { layerNum = 100; }

 private:
  // A copy of the discard template at the end of `row` showing `sprite`.
  engine::GameObject* addFace(TileRow& row, const std::string& sprite);
  static void play(const engine::Ref<engine::ParticleSystem>& effect);
};

class UserNode : public engine::Behaviour {
 public:
  int32_t postion = 0;
  std::string username, userCname, imageUrl;
  engine::Ref<ui::Image> readyImg;
  engine::Ref<ui::Text> postText;
  engine::Ref<ui::Image> img_zhuang;
  std::string turnpath;
  engine::Ref<UserNodeMaJiangInfo> userNodeMaJiangInfo;

  void SetSeat(int32_t dealer);
  void SetUserCname(const std::string& name);
  void SetScore(const std::string& text);
  void SetUserImageUrl(int32_t userId);
  void SetReadyImg(int32_t ready, int32_t user_id = 0);
  void ClearUserInfo();
  void setImgZhuang(bool show);

  void showDaMahJongInfo(int32_t card, bool isNeedRemoveCard);
  void showJiesuanMaJiang(const std::vector<int32_t>& cards, int32_t winCard);
  void showPengMaHJong(int32_t type, const std::vector<int32_t>& cards, int32_t seat_id, int32_t be_seat);
  void delDaMahJong(const std::string& card);
  void deOwnerMahJong(int num);
  void showHuOrNot(bool isHu, int32_t win_type);
  void showPaoOrNot(bool isPao);
  void clearSeatAllCard();
  void showCardClearCard();

  const std::string& getUsername() const { return username; }
  int32_t getPostion() const { return postion; }
  const std::string& getUserCname() const { return userCname; }
  const std::string& getImageUrl() const { return imageUrl; }
  void setImageUrl(std::string url) { imageUrl = std::move(url); }

  ui::Text* nameLabel() const;
  ui::Text* scoreLabel() const;
  engine::GameObject* picture() const;
};

// The wind of a seat 1..4, or nothing.
const char* windOf(int32_t seat);

}  // namespace lumivale::MahJong
