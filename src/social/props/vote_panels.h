#pragma once
// The voting prop's panels: the holder's editor (topic, two to five options, single or multiple
// choice, the cost), the launcher that picks the voters, each voter's ballot, and the holder's
// results with the end button. The server keeps and counts the vote.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "social/prop_panel_slots.h"
#include "social/props/candidate_list.h"
#include "ui/input_field.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/toggle.h"
#include "ui/toggle_group.h"

namespace lumivale {

// One option row of the ballot (type 1) or the results (type 2).
class choseItem : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> choseText, numText;
  engine::Ref<ui::Slider> choseSlider;
  engine::Ref<ui::Toggle> tog;
  int32_t option_id = 0;

  void SetItem(const choseItemData& data, int32_t type);
};

class VoteEditGrid : public SingleInstance<VoteEditGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/VoteEditGrid";
  engine::Ref<ui::InputField> subject_input, gold_input, money_input;
  std::array<engine::Ref<ui::InputField>, 5> choseArry;
  engine::Ref<ui::Toggle> toggle1, toggle2;
  int32_t item_id = 0;

  void showInfo(int32_t itemId, const std::string& topic, int32_t selectCount, int32_t gold, int32_t money,
                const VoteOptions& options);
  void btn_ok();
  void btn_cancle();
  void clearInputField(ui::InputField* input);
  void editSubject();
  void editChose(int index);
  void editGold();
  void editMoney();
  static void RegisterPanel();
};

class VoteLaunchGrid : public CandidatePanel<VoteLaunchGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/VoteLaunchGrid";

  void vote();
  static void RegisterPanel();
};

// What the ballot and the results share: the topic with its kind and the option rows.
class VoteRowsPanel {
 public:
  engine::Ref<ui::RectTransform> content;
  engine::Ref<ui::Text> subject_text;
  std::vector<engine::Ref<choseItem>> listItem;
  int32_t item_id = 0;

  void clearItem();
  choseItem* CreateOneItem(const choseItemData& option, int32_t type);
  static std::string topicLine(const std::string& topic, int32_t selectCount);
};

class VoteManGrid : public SingleInstance<VoteManGrid>, public VoteRowsPanel {
 public:
  static constexpr const char* kPanel = "Prefabs/VoteManGrid";
  engine::Ref<ui::Text> tipsText;
  engine::Ref<ui::ToggleGroup> toggleGr;
  int32_t selectCount = 1;

  void ShowList(int32_t itemId, const std::string& topic, int32_t selectCount, int32_t gold, int32_t money,
                const VoteOptions& options);
  void vote();
  void close();
  static std::string costText(int32_t gold, int32_t money);
  static void RegisterPanel();
};

class VoteViewGrid : public SingleInstance<VoteViewGrid>, public VoteRowsPanel {
 public:
  static constexpr const char* kPanel = "Prefabs/VoteViewGrid";
  engine::Ref<engine::GameObject> endVoteBtn;

  void ShowList(int32_t itemId, const std::string& topic, int32_t selectCount, const VoteOptions& options, bool isEnd);
  void endVote();
  void close();
  static void RegisterPanel();
};

// The openers, each on the rooms' prop openers object.
class VoteEditGridOpener : public SingleInstance<VoteEditGridOpener> {
 public:
  static void openGrid();
};
class VoteLaunchGridOpener : public SingleInstance<VoteLaunchGridOpener> {
 public:
  static void openGrid(int32_t itemId);
};
class VoteManGridOpener : public SingleInstance<VoteManGridOpener> {
 public:
  static void openGrid();
};
class VoteViewGridOpener : public SingleInstance<VoteViewGridOpener> {
 public:
  static void openGrid();
};

void RegisterVotePanels();

}  // namespace lumivale
