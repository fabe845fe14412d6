#pragma once
// The DIY dance composer: a palette of dance actions in pages of eight, a sequence of up to 30 in
// a strip of five pages of six, a preview avatar that plays them, and performing ("hy") or saving
// the sequence through the dialogs of diy_dance_dialogs.h.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/state/task_constant.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "ui/event_handlers.h"
#include "ui/image.h"
#include "ui/text.h"

namespace lumivale {

class CharacterGenerator;

struct DiyActionItemData {
  std::string id;
  std::string name;
  int32_t is_have = 0;
  int32_t number = 0;
  int32_t gold = 0;
};
// The palette, the sequence and the dialogs share the same records.
using DiyAction = std::shared_ptr<DiyActionItemData>;

class DiyActionItem : public engine::Behaviour {
 public:
  static constexpr int kStripCell = 2;

  engine::Ref<ui::Image> actionImg, noHaveBg, noHaveSeBg;
  engine::Ref<engine::GameObject> addImg, delImg;
  engine::Ref<ui::Text> numberTxt, nameTxt, goldTxt;
  int itemType = 0;
  int slot = 0;  // the cell's place among the palette's or the strip's cells
  bool isclickOne = false;
  DiyAction itemData;

  void SetItem(const DiyAction& data);
  void Clear();
  void btnClick();
  void btnAdd();

 protected:
  void Awake() override;

 private:
  engine::Task loadPicture(std::string id);
};

class DiyActionPanelManager : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/DiyActionPanel";
  static constexpr const char* kEmpty = "请选择合成动作！";
  static constexpr int GetSelectPageSum() { return 5; }
  static inline engine::Ref<DiyActionPanelManager> Instance;

  std::vector<engine::Ref<DiyActionItem>> itemList, selectItemList;
  std::string savepopupPrefab, usepopupPrefab;
  std::vector<DiyAction> diyActionItemDataList, selectItemDataList, dnotHaveList;
  int maxShowSum = 8, page = 1, maxSelectShowSum = 6, maxSelectNum = 30, selectPage = 1;
  engine::Ref<ui::Text> pageText, selectPageText;

  int pageSum() const;
  int GetCurrentSelectPageSum() const;
  void ShowItems(int p);
  void ShowSelectItems(int q);
  void NextPage();
  void PrevPage();
  void NextSelectPage();
  void PrevSelectPage();
  void preview();
  void use();
  void save();
  void quit();
  void reallyUse(const std::string& actions);

  void add(const DiyAction& action);
  // The second tap on a strip cell: the entry at that place of the sequence goes.
  void removeAt(size_t position);
  void paletteSwipe(float dy);
  void stripSwipe(float dx);
  void onList(const std::optional<std::string>& reply);
  void refreshLabels();
  std::string joinedIds() const;

  static void RegisterPanels();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void openDialog(const std::string& prefab);
};

// The palette's and the strip's swipe areas: a drag that ends more than 50 points away turns a page.
class DiyActionPageView : public engine::Behaviour, public ui::IBeginDragHandler, public ui::IEndDragHandler {
 public:
  bool vertical = true;  // the palette swipes up and down, the strip sideways
  int pageCount = 1;
  glm::vec2 _startPoint{0};
  void OnBeginDrag(ui::PointerEventData& e) override;
  void OnEndDrag(ui::PointerEventData& e) override;
};

class DiyActionOpener : public engine::Behaviour {
 public:
  static constexpr int32_t TASK_1019 = TaskConstant::TASK_1019;
  static inline engine::Ref<DiyActionOpener> Instance;

  bool loadplayer = false;
  int32_t discount = 0;
  std::shared_ptr<CharacterGenerator> generator;
  bool firstCharacter = true, usingLatestConfig = false, newCharacterRequested = true;
  bool isFirstLoad = true;  // the generator and its outfit are still to be made
  engine::Ref<engine::GameObject> character;
  std::string actionStr;
  std::deque<std::string> actionQueue;

  void toDiyScene();
  void setPlayerStatus(bool shown);
  int32_t getDiscount() const { return discount; }
  void view(const std::string& id);
  void previewSequence(const std::vector<std::string>& ids);
  // Opens one of the composer's popups; answers it.
  engine::GameObject* openPopup(const std::string& prefab);
  void destroyCharacter();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void prepareGenerator();
  engine::Task playQueue();
};

}  // namespace lumivale
