#pragma once
// How the user acts at the mahjong table: the claim panel with the buttons the server allowed, the
// chow options, the taps on the own tiles (raise, then discard in turn) and the double click that
// shows a tile in the sent strip.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "games/mahjong/mj_records.h"
#include "ui/event.h"
#include "ui/event_handlers.h"

namespace lumivale {

namespace ui {
class Button;
class Image;
}  // namespace ui

class ListenCardList : public engine::Behaviour {
 public:
  static inline engine::Ref<ListenCardList> instance;

  engine::Ref<ui::Button>& pengButton() { return _pengButton; }
  engine::Ref<ui::Button>& gangButton() { return _gangButton; }
  engine::Ref<ui::Button>& chiButton() { return _chiButton; }
  engine::Ref<ui::Button>& huButton() { return _huButton; }
  engine::Ref<ui::Button>& guoButton() { return _guoButton; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Ref<ui::Button> _pengButton, _gangButton, _chiButton, _huButton, _guoButton;
};

namespace MahJong {

class ChiBtnItem : public engine::Behaviour {
 public:
  TakeItemData takeData;
  std::array<engine::Ref<ui::Image>, 3> mahJong;

  // A cell made from its template shows its own tiles, not the template's.
  void RemapReferences(const engine::CloneMap& map) override;
  void showItem(const TakeItemData& data);
  // The press: the chow is the answer.
  void choose();
};

class ChiPanelManager : public engine::Behaviour {
 public:
  static inline engine::Ref<ChiPanelManager> instance;

  engine::Ref<engine::GameObject> cellTemplate;
  std::vector<TakeItemData> takeItemData;

  void showChiPanelInfo(const std::vector<TakeItemData>& list);
  void clearPanel();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<engine::Ref<engine::GameObject>> cells_;
};

class CardClickListener : public engine::Behaviour {
 public:
  int32_t card_id = 0;
  glm::vec3 movePos{0, 20, 0};
  bool isUp = false;

  void setCardID(int32_t id) { card_id = id; }
  void Move();
};

// Two releases over the object within `mdelay` seconds: a copy of the object's picture goes to
// the sent strip and `Listener` runs.
class DoubleClickListener : public engine::Behaviour,
                            public ui::IPointerEnterHandler,
                            public ui::IPointerExitHandler,
                            public ui::IPointerUpHandler {
 public:
  static constexpr const char* kStrip = "Panel/bottom/sendMahjong";
  static constexpr const char* kClone = "DMahjong0";
  // Clones the strip holds side by side; the next one starts the strip again.
  static constexpr int kStripLength = 10;
  static inline int count = -1;

  float mdelay = 0.5f;
  float firstClickTime = 0;
  bool isClick = false;
  bool isHover = false;
  ui::Event<> Listener;

  void OnPointerEnter(ui::PointerEventData& eventData) override;
  void OnPointerExit(ui::PointerEventData& eventData) override;
  void OnPointerUp(ui::PointerEventData& eventData) override;

 protected:
  void Update() override;
};

}  // namespace MahJong

}  // namespace lumivale
