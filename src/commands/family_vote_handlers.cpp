// The family's pushes (an invitation, its answer, a change of the user's elder post) and the vote
// and random-pick commands. Each handler reads its whole body before anything opens: a missing or
// mistyped member ends it with nothing shown.

#include "commands/socket_base_model.h"
#include "core/bus/body_reader.h"
#include "core/dialogs/bottom.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "social/family/family_popups.h"
#include "social/prop_panel_slots.h"

namespace lumivale {

namespace {

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

// Keeps the options in the body's order. All four members are demanded, so one incomplete option
// refuses the whole vote.
VoteOptions readOptions(const BodyReader& body) {
  VoteOptions options;
  for (const BodyValue& value : body.array("options")) {
    const BodyReader o(value);
    choseItemData option;
    option.option_id = o.asInt("option_id");
    option.vote_count = o.asInt("vote_count");
    option.vote_rate = o.asInt("vote_rate");
    option.option_desc = o.asText("option_desc");
    options.push_back(std::move(option));
  }
  return options;
}

// The members of "qg", "qh", "qi" and "qj" in the order they are read; those the panels do not
// show are read all the same, so that a body without them is refused.
struct VoteRead {
  bool canVote = false;  // "can_vote" is in the body
  bool owner = false;    // "owner_id" is in the body
};

// Shared by the four vote commands, with members telling which of the varying fields this command
// must carry. {true, false} demands "can_vote" but not "owner_id"; {false, false} demands neither.
VoteInfo readVote(const BodyReader& m, VoteRead members) {
  VoteInfo vote;
  vote.item_id = m.asInt("item_id");
  vote.gold = m.asInt("gold");
  vote.money = m.asInt("money");
  vote.topic = m.asText("topic");
  // The value is dropped; the read only refuses a body without it.
  m.asInt("vote_count");
  if (members.canVote) m.asInt("can_vote");
  vote.select_count = m.asInt("select_count");
  if (members.owner) m.asInt("owner_id");
  vote.options = readOptions(m);
  return vote;
}

// Without withLevel the level is neither demanded nor set and keeps its default, as for the
// "user_list" of OnReceiveqe.
SelectUserList readUsers(const BodyReader& m, const char* key, bool withLevel) {
  SelectUserList users;
  for (const BodyValue& value : m.array(key)) {
    const BodyReader u(value);
    // Each user is a shared record, so copies of the list still point to the same user.
    // OnReceiveqe relies on this when the loader and the roulette work on one record.
    auto user = std::make_shared<SelectUserData>();
    user->nickname = u.asText("nickname");
    if (withLevel) user->level = u.asInt("level");
    user->user_id = u.asInt("user_id");
    user->sex = u.asInt("sex");
    users.push_back(std::move(user));
  }
  return users;
}

}  // namespace

void SocketBaseModel::OnReceiveDa(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t gangId = m.asInt("gang_id");
    const std::string gangName = m.asText("gang_name");
    const int32_t fromUser = m.asInt("from_user");
    const std::string fromName = m.asText("from_user_name");
    if (FamilyReceiveInviteOpener* opener = FamilyReceiveInviteOpener::Instance.get()) opener->openPanel();
    // Looked up after the opener has run, as the popup may exist only from then on; if it does
    // not, the invitation is dropped.
    if (FamilyReceiveInvite* popup = FamilyReceiveInvite::Instance.get()) popup->showInfo(fromUser, fromName, gangId, gangName);
  });
}

void SocketBaseModel::OnReceiveDb(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t answer = m.asInt("answer");
    // This id and "to_user" below are demanded but not shown; the toast uses the names alone.
    m.asInt("gang_id");
    const std::string gangName = m.asText("gang_name");
    m.asInt("to_user");
    const std::string toName = m.asText("to_user_name");
    // An answer that is neither says nothing worth a toast.
    if (answer != 0 && answer != 1) return;
    // With answer 1 the toast says that the invited user agrees to join the named family, with 0
    // that the user declines.
    toast(toName + (answer == 1 ? "同意加入" : "拒绝加入") + "\"" + gangName + "\"家族！");
  });
}

void SocketBaseModel::OnReceiveDd(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t newPost = m.asInt("new_post");
    m.asInt("old_post");
    // Only the new post decides: 8 announces the promotion to elder and 0 its withdrawal. Other
    // posts show nothing, and the old post is read without being compared.
    if (newPost == 8) toast("您被提升为家族长老！");
    if (newPost == 0) toast("您被撤销了家族长老的身份！");
  });
}

void SocketBaseModel::OnReceivebk(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const SelectUserList users = readUsers(m, "users", true);
    const int32_t itemId = m.asInt("item_id");
    const int32_t kind = m.asInt("type");
    // Runs once the body has proved complete, before either panel opens and whatever the kind is.
    Bottom::showMicOrNot(0);
    // The panels are reached through slots, which are callables that may be empty. Each is tested
    // before its call, because calling an empty std::function throws.
    const auto& slots = PropPanelSlots::slots();
    // Kind 2 starts a vote and kind 1 a random pick, both with the same list of users; another
    // kind opens nothing.
    if (kind == 2 && slots.openVoteLauncher) slots.openVoteLauncher(itemId, users);
    if (kind == 1 && slots.openPickCandidates) slots.openPickCandidates(itemId, users);
  });
}

void SocketBaseModel::OnReceiveqe(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const std::string nickname = m.asText("nickname");
    const std::string selectNickname = m.asText("select_nickname");
    const int32_t selectUser = m.asInt("select_user");
    const int32_t selectSex = m.asInt("select_sex");
    const int32_t userId = m.asInt("user_id");
    // Read before any picture is requested, so a bad user entry starts no download.
    const SelectUserList users = readUsers(m, "user_list", false);
    const auto& slots = PropPanelSlots::slots();
    // The pictures may come after the roulette has begun; it shows them as they arrive.
    if (slots.loadPickPicture)
      for (const auto& user : users) StartCoroutine(slots.loadPickPicture(user));
    // Receives the same shared records that were handed to the picture loaders, so what a loader
    // stores in a user is seen by the roulette as well.
    if (slots.showPickResult) slots.showPickResult(userId, nickname, selectUser, selectSex, selectNickname, users);
  });
}

void SocketBaseModel::OnReceiveqf(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    // A usable body is the whole message: no member of it is read.
    if (!dealJson(param)) return;
    toast("投票编辑成功！");
  });
}

// Opens the editor, possibly for a vote not yet filled in: only item_id is demanded, and the rest
// starts as an empty topic, no cost and no options.
void SocketBaseModel::OnReceiveql(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    VoteInfo vote;
    vote.item_id = m.asInt("item_id");
    vote.topic = m.optText("topic", "");
    vote.gold = m.optInt("gold", 0);
    vote.money = m.optInt("money", 0);
    // The default is 1 rather than 0, so a new vote lets a voter choose one option.
    vote.select_count = m.optInt("select_count", 1);
    if (m.has("options")) vote.options = readOptions(m);
    if (const auto& open = PropPanelSlots::slots().openVoteEditor) open(vote);
  });
}

void SocketBaseModel::OnReceiveqg(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    // The only one of the four vote commands that must carry both "can_vote" and "owner_id".
    const VoteInfo vote = readVote(BodyReader(*body), {true, true});
    // The vote is read in full before the slot is tested, so an incomplete body is refused even
    // while no panel is registered.
    if (const auto& open = PropPanelSlots::slots().openVoting) open(vote);
  });
}

void SocketBaseModel::OnReceiveqh(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const VoteInfo vote = readVote(BodyReader(*body), {true, false});
    // Only a voter whose popup is open sees the refreshed counts.
    if (const auto& refill = PropPanelSlots::slots().refillVoting) refill(vote);
  });
}

void SocketBaseModel::OnReceiveqi(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const VoteInfo vote = readVote(BodyReader(*body), {false, false});
    // Uses the same slot as OnReceiveqj and differs in the flag, which is false here and true
    // there; a change to the slot's signature concerns both.
    if (const auto& open = PropPanelSlots::slots().openVoteResults) open(vote, false);
  });
}

void SocketBaseModel::OnReceiveqj(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const VoteInfo vote = readVote(BodyReader(*body), {true, false});
    if (const auto& open = PropPanelSlots::slots().openVoteResults) open(vote, true);
  });
}

}  // namespace lumivale
