#pragma once
// The card tables' own event bus, apart from the program-wide message bus: integer events grouped
// in areas (the table panels 0, the card views 2, the sounds 4). A component binds the codes it
// wants; whoever holds the bus dispatches (area, code, message) and the bus delivers at once, on
// the caller's stack, to every component bound to that code in that area, in the order they bound.
// A receiver may dispatch from inside its Execute; that event is delivered before the outer
// delivery goes on. The bus lives on the table popup's root and exists exactly as long as the
// popup: `MsgCenter::Instance` answering nothing is the test that no table is open.
//
// Every static instance is a checked handle, so a destroyed popup's bus and managers answer
// nothing and a late dispatch (a server reply after the player left) is dropped.

#include <any>
#include <initializer_list>
#include <map>
#include <span>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace lumivale {

class CardCtrl;

namespace AreaCode {
inline constexpr int UI = 0;
inline constexpr int GAME = 1;
inline constexpr int CHARACTER = 2;
inline constexpr int NET = 3;
inline constexpr int AUDIO = 4;
inline constexpr int SENCE = 5;
}  // namespace AreaCode

namespace UIEvent {
inline constexpr int START_PANEL_ACTIVE = 0;
inline constexpr int REGIST_PANEL_ACTIVE = 1;
inline constexpr int SETTING_PANEL_ACTIVE = 2;
inline constexpr int CREATE_PANEL_ACTIVE = 3;
inline constexpr int MATCH_PANEL_ACTIVE = 4;
inline constexpr int REFRESH_INFO_PANEL = 10;
inline constexpr int SHOW_ENTER_ROOM_BUTTON = 11;
inline constexpr int SHOW_GRAB_BUTTON = 12;    // bool
inline constexpr int SHOW_DEAL_BUTTON = 13;    // OprDto
inline constexpr int SHOW_OVER_PANEL = 14;     // OverDto
inline constexpr int SHOW_TIMER_PANEL = 15;    // TimeDto
inline constexpr int HIDE_TIMER_PANEL = 16;    // int user id
inline constexpr int CONTINUE_GAME = 17;       // none
inline constexpr int SET_TABLE_CARD = 100;     // std::vector<CardDto>
inline constexpr int SET_LEFT_PLAYER_DATA = 101;   // UserDto
inline constexpr int SET_RIGHT_PLAYER_DATA = 102;  // UserDto
inline constexpr int SET_MY_PLAER_DATA = 103;      // UserDto
inline constexpr int SET_CURR_POINT = 104;     // int bid
inline constexpr int SHOW_NEXT_CALL = 105;     // int bid standing
inline constexpr int SET_FAN_NUM = 106;        // int base
inline constexpr int SET_BEI_NUM = 107;        // int
inline constexpr int HIDE_TABLE_CARD = 108;    // none
inline constexpr int PLAYER_READY = 1000;      // int user id
inline constexpr int PLAYER_ENTER = 1001;      // int user id
inline constexpr int PLAYER_LEAVE = 1002;      // int user id
inline constexpr int PLAYER_CHAT = 1003;       // ChatDto
inline constexpr int PLAY_CHANGE_IDENTITY = 1004;  // int landlord's user id
inline constexpr int PLAYER_HIDE_STATE = 1005;     // none
inline constexpr int PLAYER_HIDE_READY_BUTTON = 1006;  // none
inline constexpr int UPDATA_MY_GAMEDATA = 1007;     // InventorySystem::GameData
inline constexpr int UPDATA_LEFT_GAMEDATA = 1008;   // InventorySystem::GameData
inline constexpr int UPDATA_RIGHT_GAMEDATA = 1009;  // InventorySystem::GameData
inline constexpr int CHANGE_MUTIPLE = 1100;    // int
inline constexpr int LEAVE_GAME = 1101;        // none
inline constexpr int GAME_STATUS = 1102;       // int table status
inline constexpr int PROMPT_MSG = 9999;
}  // namespace UIEvent

namespace CharacterEvent {
inline constexpr int INIT_MY_CARD = 0;       // std::vector<CardDto>
inline constexpr int INIT_LEFT_CARD = 1;
inline constexpr int INIT_RIGHT_CARD = 2;
inline constexpr int ADD_MY_CARD = 3;        // GrabDto
inline constexpr int ADD_LEFT_CARD = 4;      // GrabDto
inline constexpr int ADD_RIGHT_CARD = 5;     // GrabDto
inline constexpr int DEAL_CARD = 6;          // int: 1 the selection, -1 automatically
inline constexpr int REMOVE_MY_CARD = 7;     // std::vector<CardDto> kept
inline constexpr int REMOVE_LEFT_CARD = 8;
inline constexpr int REMOVE_RIGHT_CARD = 9;
inline constexpr int UPDATE_SHOW_DESK = 10;  // DealCardDto
inline constexpr int LAST_SHOW_CARDS = 11;   // LastDealInfo
inline constexpr int HIDE_LEFT_CARD = 12;
inline constexpr int HIDE_RIGHT_CARD = 13;
inline constexpr int HIDE_MY_CARD = 14;
inline constexpr int HIDE_DESK = 15;
inline constexpr int CLEAR_LAST_SHOW = 16;
}  // namespace CharacterEvent

namespace AudioEvent {
inline constexpr int PLAY_EFFECT_AUDIO = 0;  // std::string clip below "Sound/"
inline constexpr int PLAY_BACKGROUP_AUDIO = 1;
inline constexpr int PLAY_BG_AUDIO = 2;
inline constexpr int PLAY_BG_VOLUME = 3;     // float
inline constexpr int STOP_BG_AUDIO = 4;
}  // namespace AudioEvent

class MonoBase : public engine::Behaviour {
 public:
  // The message's type is the one its code carries (msg_center.h lists them).
  virtual void Execute(int eventCode, const std::any& message);
};

class ManagerBase : public MonoBase {
 public:
  // Delivery within the area: every receiver of the code by index from 0, re-entrant; a code
  // nobody took logs "没有注册 ： " and the code.
  void Execute(int eventCode, const std::any& message) override;
  void Add(int eventCode, MonoBase* mono);
  void Add(std::span<const int> eventCodes, MonoBase* mono);
  // Takes the first occurrence out; an emptied code leaves the map. A code without an entry logs
  // "没有这个事件" + code + "注册".
  void Remove(int eventCode, MonoBase* mono);
  void Remove(std::span<const int> eventCodes, MonoBase* mono);

  std::map<int, std::vector<engine::Ref<MonoBase>>> dict;
};

class UIManager : public ManagerBase {
 public:
  static inline engine::Ref<UIManager> Instance;
  // The cards under the current drag-selection; it outlives the popups.
  static std::vector<engine::Ref<CardCtrl>>& upList();

 protected:
  void Awake() override { Instance = this; }
};

class CharacterManager : public ManagerBase {
 public:
  static inline engine::Ref<CharacterManager> Instance;

 protected:
  void Awake() override { Instance = this; }
};

class AudioManager : public ManagerBase {
 public:
  static constexpr int PLAY_AUDIO = 0;
  static inline engine::Ref<AudioManager> Instance;

 protected:
  void Awake() override { Instance = this; }
};

class MsgCenter : public MonoBase {
 public:
  static inline engine::Ref<MsgCenter> Instance;
  // Areas 0, 2 and 4 go to their manager; any other area, or no bus, drops the event silently.
  void Dispatch(int areaCode, int eventCode, const std::any& message);
  // Whether a card-table bus exists (a table popup is open).
  static bool exists() { return Instance.get() && !Instance.get()->pendingDestroy(); }
  // Dispatch on the bus that exists, or nothing.
  static void Post(int areaCode, int eventCode, const std::any& message = {});

 protected:
  // Makes the three managers on its own object, audio first.
  void Awake() override;
};

// A component bound to the codes of one area's manager.
template <class Manager>
class BoundBase : public MonoBase {
 public:
  // The codes this component has bound (one entry per code per Bind).
  std::vector<int> list;

  // Appends the codes to `list` and registers each of them with the area's manager; codes bound
  // by an earlier call are not registered again.
  void Bind(std::initializer_list<int> eventCodes) {
    list.insert(list.end(), eventCodes.begin(), eventCodes.end());
    if (Manager* m = Manager::Instance.get())
      for (int code : eventCodes) m->Add(code, this);
  }
  void UnBind() {
    if (Manager* m = Manager::Instance.get())
      for (int code : list) m->Remove(code, this);
    list.clear();
  }
  void Dispatch(int areaCode, int eventCode, const std::any& message = {}) {
    MsgCenter::Post(areaCode, eventCode, message);
  }

 protected:
  void OnDestroy() override { UnBind(); }
};

class UIBase : public BoundBase<UIManager> {
 public:
  // Shows or hides the component's object, touching it only when its state differs.
  void setPanelActive(bool active);
};

class CharacterBase : public BoundBase<CharacterManager> {};
class AudioBase : public BoundBase<AudioManager> {};

}  // namespace lumivale
