#pragma once
// The marriage NPC's menu (propose, divorce, how to marry), the proposal form with its paged
// wedding kinds, the popup of a proposal received (answered within 20 s, else refused), the
// dialog of the server's "sr" that proposes again, and the divorce question. The kind row and the
// page views serve the wedding panels too.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "engine/task.h"
#include "social/marriage/marry_common.h"
#include "ui/event_handlers.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/scroll_rect.h"
#include "ui/text.h"
#include "ui/toggle.h"
#include "ui/toggle_group.h"

namespace lumivale {

// The recycled list of the wedding panels as its rows see it.
class MarryKindList : public engine::Behaviour {
 public:
  virtual void setSelectItem(const MarryModeItemData& kind) = 0;
  virtual glm::vec2 GetPositionByIndex(int i) const = 0;
};

// One kind shown in a row; its toggle (when the row has one) joins the group on the row's parent.
class MarryModeItem : public engine::Behaviour {
 public:
  engine::Ref<ui::Image> modeImg;
  engine::Ref<ui::Text> nameTxt, priceTxt;
  engine::Ref<ui::Toggle> marryModeItem;
  std::string id;
  MarryModeItemData itemData;
  std::string description;
  engine::Ref<MarryKindList> owner;

  void SetItem(const MarryModeItemData& data);
  void Clear();
  const std::string& getId() const { return id; }
  void loadSprite(const std::string& kind);
  // A tap in the gift list selects the row's kind.
  void click();
  int Index() const { return index_; }
  void setIndex(int i);

 protected:
  // The price label of a kind.
  virtual std::string priceText(const MarryModeItemData& data) const;
  int index_ = -1;
};

// The menu of the NPC.
class MarriageGrid : public SingleInstance<MarriageGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/MarriageGrid";
  void GetMarry();
  void Breaking();
  void HowMarry();
  // The seekers board.
  void board();
  void close();
  static void RegisterPanel();
};

class HowMarryGrid : public SingleInstance<HowMarryGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/HowMarryGrid";
  void BuyRing();
  void findMatch();
  void close();
  static void RegisterPanel();
};

class ToMarryTips : public SingleInstance<ToMarryTips> {
 public:
  static constexpr const char* kPanel = "Prefabs/ToMarryTips";
  static constexpr int maxShowSum = 3;

  engine::Ref<ui::InputField> id_input, word_input;
  engine::Ref<ui::ToggleGroup> tgg;
  std::vector<engine::Ref<MarryModeItem>> modeList;
  MarryKinds marryModeDataList;
  int page = 1;

  std::optional<MarryKinds> getCurrentModeList();
  void ShowItems(int page);
  void ClearPanle();
  int GetPageSum() const;
  int CurrntPage() const { return page; }
  void btnOk();
  void btnClose();
  void editUserId();
  void editSayWord();

  // The kind last proposed to a user by this client, which the "sr" dialog proposes again.
  static std::map<int32_t, std::string>& lastKinds();
  static void RegisterPanel();

 protected:
  void Start() override;
};

// A page view over a scroll view: a drag ends by easing to the nearest page's anchor within a
// quarter second; the proposal form's also turns its page.
class MarryPageView : public engine::Behaviour, public ui::IBeginDragHandler, public ui::IEndDragHandler {
 public:
  engine::Ref<ui::ScrollRect> rect;
  float startDragVertical = 0, targetVertical = 0;
  bool isDrag = false;
  float smooting = 4;
  float sensitivity = 0;
  float startTime = 0;
  bool stopMove = true;
  std::vector<float> posList;
  int pageCount = 1;

  void Init();
  void setUpdateInfo(int) { Init(); }
  void OnBeginDrag(ui::PointerEventData& event) override;
  void OnEndDrag(ui::PointerEventData& event) override;
  void pageTo(int page);

 protected:
  void Update() override;
  // The proposal form's view counts the form's pages and turns them; the wedding panels' keep the
  // count of their template.
  virtual int countPages() const { return pageCount; }
  virtual void turnPage(float) {}
  virtual bool limitBelow() const { return true; }
};

class ToMarryPageView : public MarryPageView {
 public:
  static inline engine::Ref<ToMarryPageView> Instance;

 protected:
  void Awake() override;
  void OnDestroy() override;
  int countPages() const override;
  void turnPage(float p) override;
  bool limitBelow() const override { return false; }
};
class MarryGiftPageView : public MarryPageView {};
class MarryHongbaoPageView : public MarryPageView {};

// A proposal received. Proposals that come while one shows wait their turn, each with its own 20 s.
class BeMarryTips : public SingleInstance<BeMarryTips> {
 public:
  static constexpr const char* kPanel = "Prefabs/BeMarryTips";
  engine::Ref<ui::Text> label_title, label_word;
  engine::Ref<ui::Image> typeImg;
  int32_t user_id = 0;
  std::string marriage_type;
  int destroryTime = 20;

  void init(int32_t userId, const std::string& nickname, const std::string& message, const std::string& marriageType);
  void sendAnswer(int32_t answer);
  void btnAgreed();
  void btnReject();
  void btnClose();
  void viewUserInfo();
  size_t waiting() const { return queue_.size(); }
  static void RegisterPanel();

 private:
  struct Proposal {
    int32_t userId = 0;
    std::string nickname, message, kind;
  };
  void show(const Proposal& p);
  // The shown proposal is answered: the next one shows, or the popup closes.
  void next();
  engine::Task TimerDestroy(uint64_t shown, int seconds);
  std::deque<Proposal> queue_;
  std::string templateWord_;
  uint64_t shown_ = 0;
  bool showing_ = false;
};

class MarryNoProceGrid : public SingleInstance<MarryNoProceGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/MarryNoProceGrid";
  int32_t userid = 0;
  std::string msg;
  void init(int32_t userId, const std::string& message);
  void go_on();
  void waitformoment();
  void close();
  static void RegisterPanel();
};

class MarryBreakingTips : public SingleInstance<MarryBreakingTips> {
 public:
  static constexpr const char* kPanel = "Prefabs/MarryBreakingTips";
  void breaking();
  void close();
  static void RegisterPanel();
};

class MarryPanelOpener : public SingleInstance<MarryPanelOpener> {
 public:
  void openGrid();
};
class HowMarrayOpener : public SingleInstance<HowMarrayOpener> {};
class BeMarrayTipOpener : public SingleInstance<BeMarrayTipOpener> {
 public:
  // The popup unless open, then the proposal.
  static void receive(int32_t userId, const std::string& nickname, const std::string& message, const std::string& kind);
};
class MarrayIsWeddingOpener : public SingleInstance<MarrayIsWeddingOpener> {
 public:
  static void receive(int32_t userId, const std::string& message);
};

void RegisterMarriageMenu();

}  // namespace lumivale
