#pragma once
// The list of chosen players that the vote launcher and the random pick's candidate panel share:
// one row per player (round picture, name, level, sex icon and a remove button), in list order; a
// row's removal shows the remaining list again. Past four rows the list area grows to hold them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/dialogs/single_instance.h"
#include "core/widgets/circle_image.h"
#include "engine/object.h"
#include "social/prop_panel_slots.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/sprite.h"
#include "ui/text.h"

namespace lumivale {

class CandidateRows;

// One row.
class PersonItemBase : public engine::Behaviour {
 public:
  engine::Ref<CircleImage> usrImg;
  engine::Ref<ui::Text> NameText, levelText;
  engine::Ref<ui::Image> sexImg;
  std::shared_ptr<ui::Sprite> girlSp, boySp;
  std::shared_ptr<SelectUserData> userData;
  engine::Ref<CandidateRows> list;

  void SetItem(std::shared_ptr<SelectUserData> candidate, const std::string& pictureDefault);
  void setSex(int32_t sex);
  void del();
};

class VotePersonItem : public PersonItemBase {};
class SelectPersonItem : public PersonItemBase {};

// The rows of a panel, on its list area.
class CandidateRows : public engine::Behaviour {
 public:
  static constexpr float kRowHeight = 104;
  static constexpr float kWidth = 430;

  engine::Ref<ui::RectTransform> content;
  int32_t item_id = 0;
  SelectUserList itemList;
  std::vector<engine::Ref<PersonItemBase>> personItemList;
  // Which row class a row gets and the picture shown while a player has none.
  bool voteRows = true;
  std::string pictureDefault;

  void ShowList(const SelectUserList& list);
  void CreateOneItem(const std::shared_ptr<SelectUserData>& candidate);
  void clearPanel();
  SelectUserList removeUserData(const std::shared_ptr<SelectUserData>& candidate);
  void refreshItem(const SelectUserList& list);
  std::string userIds() const;

  // The list area in a scroll view under `panel`, and this on the panel.
  static CandidateRows* Make(engine::GameObject& panel, bool voteRows, std::string pictureDefault);
};

// What the vote launcher and the pick's candidate panel share: the rows, the prop's id, sending
// the chosen ids and closing.
template <class Self>
class CandidatePanel : public SingleInstance<Self> {
 public:
  engine::Ref<CandidateRows> rows;

  void ShowList(const SelectUserList& list) {
    if (CandidateRows* r = rows.get()) r->ShowList(list);
  }
  void setItemId(int32_t itemId) {
    if (CandidateRows* r = rows.get()) r->item_id = itemId;
  }
  size_t chosen() const { return rows.get() ? rows->itemList.size() : 0; }
  // `code` with the prop and the chosen ids, then the panel closes.
  void sendChosen(const char* code);
  void closePanel();
};

// The candidate panel's template: a title, the list and two buttons.
template <class Self>
void MakeCandidatePanel(engine::GameObject& root, Self* panel, const std::string& title, bool voteRows,
                        const std::string& pictureDefault, const std::string& goName, const std::string& goLabel,
                        void (Self::*go)());

// Opens a prop panel from its opener unless one is open; the open one, or nothing.
template <class Panel, class Opener>
Panel* OpenPropPanel();

}  // namespace lumivale

#include "social/props/candidate_list_inl.h"
