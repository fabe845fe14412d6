/*
 * Puts tiles on the table and shows each seat's name, picture and marks. UserNode passes card
 * calls on to its UserNodeMaJiangInfo, which clones templates into TileRows for the hand, the
 * melds, the discards and the revealed hand; AwaitCardList builds a wall from its own template.
 * Pictures come from the live controller's sprite map, and a discard reports back to that
 * controller for the marker and, when asked, the removal from the hand. Tiles drawn by sprite
 * renderers share the counter layerNum, so the order in which they are shown matters.
 */
#include "games/mahjong/mj_seat_views.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include "core/widgets/down_image.h"
#include "engine/clone_map.h"
#include "engine/particle_system.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "games/ddz/ddz_parts.h"
#include "games/mahjong/mj_manager.h"
#include "games/mahjong/mj_panels.h"
#include "ui/image.h"
#include "ui/raw_image.h"
#include "ui/rect_transform.h"
#include "ui/sprite_renderer.h"
#include "ui/text.h"

namespace lumivale::MahJong {

namespace {

std::shared_ptr<ui::Sprite> spriteNamed(const std::string& name) {
  MaJiangManager* m = MaJiangManager::live();
  // With no live controller there is no sprite map, and the tile ends up without a picture.
  return m ? m->sprite(name) : nullptr;
}

// A tile shows its picture through an interface image or, drawn in the world, a sprite renderer
// that takes the next drawing order.
void showOn(engine::GameObject& tile, const std::shared_ptr<ui::Sprite>& sprite) {
  if (auto* image = tile.GetComponent<ui::Image>()) {
    image->sprite = sprite;
  } else if (auto* renderer = tile.GetComponent<ui::SpriteRenderer>()) {
    renderer->sprite = sprite;
    // The shared counter falls by one each time, so a tile shown later gets a lower order than
    // those before it, whichever seat it belongs to.
    renderer->sortingOrder = UserNodeMaJiangInfo::layerNum--;
  }
}

// Gives 0 or 1, the ending of a voice's clip name, as in man_peng0 and man_peng1. The generator is
// seeded once and kept between calls.
int randomDigit() {
  static std::mt19937 random{std::random_device{}()};
  return static_cast<int>(random() % 2);
}

void show(const engine::Ref<engine::GameObject>& go, bool on) { ddz::setActive(go.get(), on); }

}  // namespace

// Seats count from 1, so seat 1 is east and seat 4 north. Outside 1 to 4 the result is nullptr,
// which the caller must test before making a string of it.
const char* windOf(int32_t seat) {
  static const char* const kWinds[] = {"东", "南", "西", "北"};
  return seat >= 1 && seat <= 4 ? kWinds[seat - 1] : nullptr;
}

void PengMaJiangInfo::RemapReferences(const engine::CloneMap& map) {
  // Passes the picture references through the clone map, so a cloned meld changes its own tiles
  // and not those of its template.
  for (auto& card : cards) map.remapInPlace(card);
}

// ---- TileRow ----

engine::GameObject* TileRow::add(const engine::GameObject& templ) {
  // The clone is switched on explicitly because its template may be inactive. Only the new last
  // place needs laying out; layout() widens that to the whole row when `placement` is set.
  engine::GameObject* tile = engine::GameObject::Instantiate(templ, &gameObject());
  tile->SetActive(true);
  tiles_.emplace_back(tile);
  layout(tiles_.size() - 1);
  return tile;
}

// The tile is taken over as it is, not cloned. From here on the row owns it: removeAt, removeLast
// and clear destroy it like the others.
void TileRow::adopt(engine::GameObject& tile) {
  tile.SetParent(&gameObject(), false);
  tiles_.emplace_back(&tile);
  layout(tiles_.size() - 1);
}

void TileRow::removeAt(size_t i) {
  if (i >= tiles_.size()) return;
  if (engine::GameObject* tile = tiles_[i].get()) engine::GameObject::Destroy(tile);
  tiles_.erase(tiles_.begin() + static_cast<std::ptrdiff_t>(i));
  // The tiles after i have moved down one index, so they close the gap: removing index 1 of 5
  // moves the former 2, 3 and 4.
  layout(i);
}

// Asking for more tiles than there are simply empties the row, which is how clear() works.
void TileRow::removeLast(size_t n) {
  for (size_t k = 0; k < n && !tiles_.empty(); ++k) {
    if (engine::GameObject* tile = tiles_.back().get()) engine::GameObject::Destroy(tile);
    tiles_.pop_back();
  }
  // Those left stay where they are, unless their places follow the count.
  if (placement) layout();
}

void TileRow::clear() { removeLast(tiles_.size()); }

void TileRow::layout(size_t from) {
  // At least 1, since the column and line below are found by dividing by it.
  const int line = std::max(1, perLine);
  // Places that follow the count move every tile.
  if (placement) from = 0;
  for (size_t i = from; i < tiles_.size(); ++i) {
    engine::GameObject* tile = tiles_[i].get();
    // A slot whose tile is gone still counts, so its place stays empty and the others don't shift.
    if (!tile) continue;
    const glm::vec2 at = placement ? placement(i, tiles_.size())
                                   : step * static_cast<float>(static_cast<int>(i) % line) +
                                         lineStep * static_cast<float>(static_cast<int>(i) / line);
    ui::RectTransform::Of(*tile).setAnchoredPosition(at);
  }
}

// ---- AwaitCardList ----

void AwaitCardList::AddCardInTable(const std::string& imageName, int) {
  // Builds kStacks stacks, each with one tile under Up and one under Down, so the same index in
  // both lists means the same stack. It appends to the lists, so an earlier wall has to be removed
  // with clearAllCard first.
  engine::GameObject* templ = cardImage.get();
  engine::GameObject* up = ddz::childObject(gameObject(), "Up");
  engine::GameObject* down = ddz::childObject(gameObject(), "Down");
  if (!templ || !up || !down) return;
  auto sprite = ui::Sprite::Packaged("MaJiang/MJCard/" + imageName);
  // The picture goes on the template before the loop, so the clones carry it from the start.
  if (auto* image = templ->GetComponent<ui::Image>()) image->sprite = sprite;
  for (int i = 0; i < kStacks; ++i) {
    for (auto [layer, list] : {std::pair{up, &_indexUpList}, std::pair{down, &_indexDownList}}) {
      engine::GameObject* tile = engine::GameObject::Instantiate(*templ, layer);
      tile->transform().setLocalScale(glm::vec3(1));
      tile->SetActive(true);
      ui::RectTransform::Of(*tile).setAnchoredPosition(stackStep * static_cast<float>(i));
      list->emplace_back(tile);
    }
  }
  // This wall is drawn from its other end.
  const engine::Transform* parent = transform().parent();
  // Only the lists are turned round, the tiles keep their places on screen. Both are reversed
  // together, otherwise an index would name tiles of two different stacks.
  if (parent && parent->gameObject().name() == "Last") {
    _indexUpList = ListReverseOrder(_indexUpList);
    _indexDownList = ListReverseOrder(_indexDownList);
  }
}

// The lists are emptied along with the tiles, so the next wall counts from index 0 again.
void AwaitCardList::clearAllCard() {
  for (auto* list : {&_indexUpList, &_indexDownList}) {
    for (auto& tile : *list)
      if (engine::GameObject* t = tile.get()) engine::GameObject::Destroy(t);
    list->clear();
  }
}

std::vector<engine::Ref<engine::GameObject>> AwaitCardList::ListReverseOrder(
    const std::vector<engine::Ref<engine::GameObject>>& list) {
  return {list.rbegin(), list.rend()};
}

// ---- UserNodeMaJiangInfo ----

engine::GameObject* UserNodeMaJiangInfo::addFace(TileRow& row, const std::string& sprite) {
  // One template serves the discards and the revealed hand alike; `sprite` makes the difference.
  // Without the template nothing is added and the caller gets nullptr.
  engine::GameObject* templ = daMaJong_Obj.get();
  if (!templ) return nullptr;
  engine::GameObject* tile = row.add(*templ);
  showOn(*tile, spriteNamed(sprite));
  return tile;
}

// Adds the discard, moves the marker to it and, if isNeedRemoveCard is set, passes the card to the
// controller's dealMajHong. That last step needs the row but not the tile, so it happens even when
// no template is set.
void UserNodeMaJiangInfo::showDaMaJiang(int32_t card, bool isNeedRemoveCard) {
  TileRow* row = daMahJong_Content.get();
  if (!row) return;
  engine::GameObject* tile = addFace(*row, mahjong_flag + std::to_string(card));
  MaJiangManager* m = MaJiangManager::live();
  if (m && tile) m->SetBiaojiPoint(tile);
  if (m && isNeedRemoveCard) m->dealMajHong(card);
}

void UserNodeMaJiangInfo::delDaMahJong() {
  if (TileRow* row = daMahJong_Content.get()) row->removeLast(1);
}

void UserNodeMaJiangInfo::deOwnerMahJong(int num) {
  TileRow* row = owerMahJong_Content.get();
  // All or nothing: with 2 tiles left and num 3 the row is untouched, whereas removeLast alone
  // would empty it. A negative num is refused before the cast, which would turn it into a huge
  // count.
  if (!row || num < 0 || row->size() < static_cast<size_t>(num)) return;
  row->removeLast(static_cast<size_t>(num));
}

void UserNodeMaJiangInfo::play(const engine::Ref<engine::ParticleSystem>& effect) {
  if (engine::ParticleSystem* p = effect.get()) {
    ddz::setActive(&p->gameObject(), true);
    p->Play();
  }
}

// Picks the meld template for a kong by seat g on a tile of seat b. The answer has two parts: the
// template is returned, while the index of the odd picture and its sprite prefix are left in
// spmahjong_num and spmahjong_flag for showPengMahJong to read.
engine::GameObject* UserNodeMaJiangInfo::getGangObj(int32_t g, int32_t b) {
  // An even distance means the seat opposite: 1 and 3, or 2 and 4, differ by 2 and take the across
  // layout.
  const int d = std::abs(g - b);
  enum { Before, After, Across } where = Across;
  if (d % 2 == 1) where = ((g != 4 && g >= b) || (g == 4 && b == 3)) ? Before : After;
  struct Layout {
    int templ, index;
    const char* flag;
  };
  struct PanelLayouts {
    const char* name;
    Layout before, after, across;
  };
  // Each layout holds the template's index, the picture that differs and that picture's prefix.
  // The prefix depends on the panel's own side: across is "p3s1_" for the bottom panel but "p1s1_"
  // for the top one.
  static const PanelLayouts kPanels[] = {
      {"bottom", {1, 0, "p1s1_"}, {3, 3, "p3s1_"}, {2, 2, "p3s1_"}},
      {"top", {1, 0, "p3s1_"}, {3, 3, "p1s1_"}, {2, 2, "p1s1_"}},
      {"left", {1, 0, "p4s1_"}, {3, 3, "p2s1_"}, {2, 2, "p2s1_"}},
      {"right", {1, 0, "p2s1_"}, {3, 3, "p4s1_"}, {2, 2, "p4s1_"}},
  };
  for (const PanelLayouts& p : kPanels) {
    // The object's name selects the row of the table, so renaming a panel breaks this. An unknown
    // name gives nullptr and leaves both members as they were.
    if (gameObject().name() != p.name) continue;
    const Layout& l = where == Before ? p.before : where == After ? p.after : p.across;
    spmahjong_num = l.index;
    spmahjong_flag = l.flag;
    return pengMahJong_Obj[static_cast<size_t>(l.templ)].get();
  }
  return nullptr;
}

// Type 1 lays three given cards, 2 three times the same card, 31 a kong with all four faces and 32
// a kong with only its fourth face shown. All but type 1 read cards[0] alone, and an unknown type
// does nothing.
void UserNodeMaJiangInfo::showPengMahJong(int32_t type, const std::vector<int32_t>& cards, int32_t seat_id,
                                          int32_t be_seat) {
  TileRow* row = pengMahJong_Content.get();
  if (!row || cards.empty()) return;
  const std::string code = std::to_string(cards[0]);
  // The row holds one object per meld, not per tile, so its size counts melds.
  auto meld = [&](engine::GameObject* templ) -> PengMaJiangInfo* {
    if (!templ) return nullptr;
    engine::GameObject* go = row->add(*templ);
    return go->GetComponent<PengMaJiangInfo>();
  };
  // A missing template gives a null meld, which this and `face` pass over: the claim is then still
  // heard and its effect still played.
  auto tileOf = [](PengMaJiangInfo* m, size_t i) { return m ? m->cards[i].get() : nullptr; };
  auto face = [&](PengMaJiangInfo* m, size_t i, const std::string& name) {
    if (ui::Image* img = tileOf(m, i)) {
      img->sprite = spriteNamed(name);
      ddz::setActive(&img->gameObject(), true);
    }
  };
  switch (type) {
    case 1: {
      if (cards.size() < 3) return;
      PengMaJiangInfo* m = meld(pengMahJong_Obj[0].get());
      for (size_t i = 0; i < 3; ++i) face(m, i, mahjong_flag + std::to_string(cards[i]));
      // The template has a fourth picture for kongs, so a meld of three hides it.
      if (ui::Image* last = tileOf(m, 3)) ddz::setActive(&last->gameObject(), false);
      GameAudio::voice("man_chi" + std::to_string(randomDigit()));
      play(chiPartSys);
      break;
    }
    case 2: {
      PengMaJiangInfo* m = meld(pengMahJong_Obj[0].get());
      // The object's name is the key by which a later kong finds this pong, so it must stay the
      // plain card code.
      if (m) m->gameObject().setName(code);
      for (size_t i = 0; i < 3; ++i) face(m, i, mahjong_flag + code);
      if (ui::Image* last = tileOf(m, 3)) ddz::setActive(&last->gameObject(), false);
      GameAudio::voice("man_peng" + std::to_string(randomDigit()));
      play(pengPartSys);
      break;
    }
    case 31: {
      if (seat_id == be_seat) {
        // A kong added to the seat's own pong: the pong's meld takes its fourth tile.
        PengMaJiangInfo* m = nullptr;
        for (const auto& t : row->tiles())
          if (engine::GameObject* go = t.get(); go && go->name() == code) {
            m = go->GetComponent<PengMaJiangInfo>();
            break;
          }
        // If no meld carries the code, m is still null and nothing is drawn. Otherwise the first
        // three faces are set again and the fourth, hidden by the pong, is switched on.
        for (size_t i = 0; m && i < 4; ++i) face(m, i, mahjong_flag + code);
      } else {
        // Has to run before the loop, which uses the members it sets. For the top panel and a tile
        // from across, picture 2 takes "p1s1_" and the other three take mahjong_flag.
        engine::GameObject* templ = getGangObj(seat_id, be_seat);
        PengMaJiangInfo* m = meld(templ);
        for (size_t i = 0; m && i < 4; ++i)
          face(m, i, (static_cast<int>(i) == spmahjong_num ? spmahjong_flag : mahjong_flag) + code);
      }
      GameAudio::voice("man_gang0");
      play(gangPartSys);
      break;
    }
    case 32: {
      PengMaJiangInfo* m = meld(pengMahJong_Obj[0].get());
      // The first three pictures don't give the card away; only the fourth carries its code.
      for (size_t i = 0; i < 3; ++i) face(m, i, "tdbgs_4");
      face(m, 3, mahjong_flag + code);
      GameAudio::voice("man_gang0");
      play(gangPartSys);
      break;
    }
    default: break;
  }
}

// Each case sets all three images, so none is left over from an earlier win. For win_type 1 to 3
// the image and voice come whatever isHu says, which then decides only the effect. Any other
// win_type is silent and follows isHu, so (false, 0) hides all three.
void UserNodeMaJiangInfo::showHuImg(bool isHu, int32_t win_type) {
  if (isHu) play(huPartSys);
  switch (win_type) {
    case 1:
      GameAudio::voice("man_zimo" + std::to_string(randomDigit()));
      show(zimoImgObj, true);
      show(huImgObj, false);
      show(qghImgObj, false);
      break;
    case 2:
      GameAudio::voice("man_qgh");
      show(qghImgObj, true);
      show(huImgObj, false);
      show(zimoImgObj, false);
      break;
    case 3:
      GameAudio::voice("man_hu" + std::to_string(randomDigit()));
      show(huImgObj, true);
      show(zimoImgObj, false);
      show(qghImgObj, false);
      break;
    default:
      show(huImgObj, isHu);
      show(zimoImgObj, false);
      show(qghImgObj, false);
      break;
  }
}

void UserNodeMaJiangInfo::showPaoImg(bool isPao) { show(paoImgObj, isPao); }

// Adds to whatever the row already holds; clearShowMaPanel is what empties it.
void UserNodeMaJiangInfo::showJiesuanMaJiang(const std::vector<int32_t>& cards, int32_t winCard) {
  TileRow* row = showMahJong_Content.get();
  if (!row) return;
  for (int32_t card : cards) addFace(*row, mahjong_flag + std::to_string(card));
  if (winCard < 1) return;
  // The gap is a real tile with its picture replaced, which sets the winning tile one place apart:
  // 13 cards and a winning one make 15 tiles in the row. With a sprite renderer the gap uses up
  // two drawing orders, as it is shown twice.
  if (engine::GameObject* gap = addFace(*row, mahjong_flag)) showOn(*gap, ui::Sprite::Packaged("ItemSprites/alpha0"));
  addFace(*row, mahjong_flag + std::to_string(winCard));
}

int UserNodeMaJiangInfo::getOwerMahJongNum() const {
  const TileRow* row = owerMahJong_Content.get();
  return row ? static_cast<int>(row->size()) : 0;
}

engine::GameObject* UserNodeMaJiangInfo::getOwerMahJong(int i) const {
  const TileRow* row = owerMahJong_Content.get();
  // A negative index is refused before the cast would make it a very large one.
  return row && i >= 0 ? row->at(static_cast<size_t>(i)) : nullptr;
}

void UserNodeMaJiangInfo::clearPanelData(TileRow* row) {
  if (row) row->clear();
}

void UserNodeMaJiangInfo::clearOwerMaPanel() { clearPanelData(owerMahJong_Content.get()); }
void UserNodeMaJiangInfo::clearPengMaPanel() { clearPanelData(pengMahJong_Content.get()); }
void UserNodeMaJiangInfo::clearDaMaPanel() { clearPanelData(daMahJong_Content.get()); }
void UserNodeMaJiangInfo::clearShowMaPanel() { clearPanelData(showMahJong_Content.get()); }
void UserNodeMaJiangInfo::clearAwaitMaPanel() {
  if (AwaitCardList* wall = _awaitCard.get()) wall->clearAllCard();
}

void UserNodeMaJiangInfo::clearAllPanel() {
  clearOwerMaPanel();
  clearPengMaPanel();
  clearDaMaPanel();
  clearShowMaPanel();
  clearAwaitMaPanel();
  updateLyerNum();
}

// ---- UserNode ----

ui::Text* UserNode::nameLabel() const { return ddz::child<ui::Text>(const_cast<engine::GameObject&>(gameObject()), "text"); }
// The labels are looked up by child name on every call, so the names in the template must match.
ui::Text* UserNode::scoreLabel() const { return ddz::child<ui::Text>(const_cast<engine::GameObject&>(gameObject()), "score"); }
engine::GameObject* UserNode::picture() const {
  return ddz::childObject(const_cast<engine::GameObject&>(gameObject()), "Bg_Image/image");
}

// `postion` must be set beforehand, as both marks derive from it. The wind follows the seat and
// not the dealer: seat 2 is south whoever deals. A dealer of 0 matches none of the seats 1 to 4
// and so removes the mark.
void UserNode::SetSeat(int32_t dealer) {
  setImgZhuang(postion == dealer);
  if (const char* wind = windOf(postion))
    if (ui::Text* t = postText.get()) t->setText(wind);
}

void UserNode::SetUserCname(const std::string& name) {
  userCname = name;
  if (ui::Text* t = nameLabel()) t->setText(name);
}

void UserNode::SetScore(const std::string& text) {
  if (ui::Text* t = scoreLabel()) t->setText(text);
}

void UserNode::SetUserImageUrl(int32_t userId) {
  engine::GameObject* image = picture();
  if (!image) return;
  auto* loader = image->GetComponent<DownImage>();
  if (userId <= 0) {
    // A download still under way and the picture shown go with the seat's player.
    if (loader) loader->StopAllCoroutines();
    if (auto* face = image->GetComponent<ui::RawImage>()) face->texture = nullptr;
    ddz::setActive(image, false);
    return;
  }
  ddz::setActive(image, true);
  if (loader) loader->LoadImage(userId);
}

// Only 1 and -1 change the mark; any other value, 0 included, leaves it as it is. The second
// argument is ignored.
void UserNode::SetReadyImg(int32_t ready, int32_t) {
  if (ui::Image* mark = readyImg.get()) {
    if (ready == 1) ddz::setActive(&mark->gameObject(), true);
    if (ready == -1) ddz::setActive(&mark->gameObject(), false);
  }
}

// Clears the player only: the tiles, the dealer mark and the wind stay. Id 0 takes the branch that
// stops the download and hides the picture.
void UserNode::ClearUserInfo() {
  SetUserCname("");
  SetUserImageUrl(0);
  SetScore("");
  if (ui::Image* mark = readyImg.get()) ddz::setActive(&mark->gameObject(), false);
}

void UserNode::setImgZhuang(bool on) {
  if (ui::Image* mark = img_zhuang.get()) ddz::setActive(&mark->gameObject(), on);
}

// This and the forwarders below do nothing for a seat without a tile panel.
void UserNode::showDaMahJongInfo(int32_t card, bool isNeedRemoveCard) {
  if (auto* p = userNodeMaJiangInfo.get()) p->showDaMaJiang(card, isNeedRemoveCard);
}
void UserNode::showJiesuanMaJiang(const std::vector<int32_t>& cards, int32_t winCard) {
  if (auto* p = userNodeMaJiangInfo.get()) p->showJiesuanMaJiang(cards, winCard);
}
void UserNode::showPengMaHJong(int32_t type, const std::vector<int32_t>& cards, int32_t seat_id, int32_t be_seat) {
  if (auto* p = userNodeMaJiangInfo.get()) p->showPengMahJong(type, cards, seat_id, be_seat);
}
// The argument is ignored: the newest discard goes, whichever card was named.
void UserNode::delDaMahJong(const std::string&) {
  if (auto* p = userNodeMaJiangInfo.get()) p->delDaMahJong();
}
void UserNode::deOwnerMahJong(int num) {
  if (auto* p = userNodeMaJiangInfo.get()) p->deOwnerMahJong(num);
}
void UserNode::showHuOrNot(bool isHu, int32_t win_type) {
  if (auto* p = userNodeMaJiangInfo.get()) p->showHuImg(isHu, win_type);
}
void UserNode::showPaoOrNot(bool isPao) {
  if (auto* p = userNodeMaJiangInfo.get()) p->showPaoImg(isPao);
}
void UserNode::clearSeatAllCard() {
  if (auto* p = userNodeMaJiangInfo.get()) p->clearAllPanel();
}
// Unlike clearSeatAllCard, this keeps the melds and the revealed row, so a final hand can be shown
// beside the seat's melds.
void UserNode::showCardClearCard() {
  if (auto* p = userNodeMaJiangInfo.get()) {
    p->clearOwerMaPanel();
    p->clearDaMaPanel();
    p->clearAwaitMaPanel();
  }
}

}  // namespace lumivale::MahJong
