#pragma once
// What the vote and random-pick commands hand to the prop panels (the vote editor, the launcher
// that picks voters, the voting popup, the results, the pick's candidates and its result). The
// commands read every member of a body before anything is handed over; the panels fill these
// slots when they register. An empty slot: the panel is not part of this build.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/task.h"
#include "engine/texture.h"

namespace lumivale {

// A candidate of the random pick or a possible voter.
struct SelectUserData {
  int32_t user_id = 0;
  std::string nickname;
  int32_t sex = 0;
  int32_t level = 0;
  // The full-body picture, once loaded.
  std::shared_ptr<engine::Texture2D> picture;
};
using SelectUserList = std::vector<std::shared_ptr<SelectUserData>>;

// One option of a vote.
struct choseItemData {
  int32_t option_id = 0;
  int32_t vote_count = 0;
  int32_t vote_rate = 0;  // percent
  std::string option_desc;
};
using VoteOptions = std::vector<choseItemData>;

// A vote as the panels show it; "select_count" 1 is a single choice, 2 a multiple choice.
struct VoteInfo {
  int32_t item_id = 0;
  std::string topic;
  int32_t select_count = 1;
  int32_t gold = 0;
  int32_t money = 0;
  VoteOptions options;
};

struct PropPanelSlots {
  // VoteEditGridOpener::openGrid, then VoteEditGrid::showInfo.
  std::function<void(const VoteInfo& vote)> openVoteEditor;
  // VoteLaunchGridOpener::openGrid(item id), then VoteLaunchGrid::ShowList.
  std::function<void(int32_t itemId, const SelectUserList& voters)> openVoteLauncher;
  // VoteManGridOpener::openGrid, then VoteManGrid::ShowList.
  std::function<void(const VoteInfo& vote)> openVoting;
  // VoteManGrid::ShowList on the open voting popup; false when none is open (nothing is shown).
  std::function<bool(const VoteInfo& vote)> refillVoting;
  // VoteViewGridOpener::openGrid, then VoteViewGrid::ShowList; `isEnd` for a vote that has ended.
  std::function<void(const VoteInfo& vote, bool isEnd)> openVoteResults;
  // SelectPersonGridOpener::openGrid(item id), then SelectPersonGrid::ShowList.
  std::function<void(int32_t itemId, const SelectUserList& candidates)> openPickCandidates;
  // SelectUserData::loadPfImgShow: the task that loads a candidate's full-body picture.
  std::function<engine::Task(std::shared_ptr<SelectUserData> candidate)> loadPickPicture;
  // SelectResultGridOpener::openGrid unless open, then SelectResultGrid::showImg.
  std::function<void(int32_t userId, const std::string& nickname, int32_t selectUser, int32_t selectSex,
                     const std::string& selectNickname, const SelectUserList& candidates)>
      showPickResult;

  static PropPanelSlots& slots();
  static void reset() { slots() = PropPanelSlots{}; }
};

}  // namespace lumivale
