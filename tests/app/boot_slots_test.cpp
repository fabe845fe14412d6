// The registration slots of the running client: booted as the executable boots it, with every
// packaged scene loaded in turn, every slot that the code calls is filled, unless it is listed as
// waiting for a feature not built yet (waiting_slots.h). The slots are read through the catalog
// below; the sources are read too, so that a slot added to the code but not to the catalog fails
// here as well.

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/command_effects.h"
#include "commands/confirm_events.h"
#include "commands/pickup_slots.h"
#include "commands/socket_base_model.h"
#include "core/bus/message_dispatcher.h"
#include "core/dialogs/popup.h"
#include "core/dialogs/result_tips.h"
#include "core/loading/life.h"
#include "core/services/client_settings.h"
#include "core/services/game_root.h"
#include "core/state/base_data_features.h"
#include "games/tug/tug_of_war_slots.h"
#include "inventory/bag/bag_panel_controls.h"
#include "inventory/bag/bag_slots.h"
#include "inventory/items/tool_tip_setting.h"
#include "scene/avatars/spawn_point_hero.h"
#include "scene/menus/interaction_menu_slots.h"
#include "scene/players/remote_avatar.h"
#include "scene/walking/room_editor_slots.h"
#include "scene/walking/tap_openers.h"
#include "scene/walking/walking_scene_components.h"
#include "social/family/family_create.h"
#include "social/prop_panel_slots.h"
#include "support/client_fixture.h"
#include "waiting_slots.h"

namespace lumivale::testing {
namespace {

using InventorySystem::BagSlots;
using InventorySystem::ItemUseSlots;

// A probe for one slot. The callable holds no answer, only the way to get it, so the same list can
// be asked again after each scene load and reports the state of that moment.
struct Slot {
  std::string name;
  std::function<bool()> filled;
  // Read off the headers by declaredSlots (the others are found by hand: a list, a keyed entry).
  bool declared = true;
};

// The explicit cast matters: a std::function converts to bool only explicitly, so returning it
// directly from a function declared bool would not compile.
template <class F>
bool set(const F& f) {
  return static_cast<bool>(f);
}

// Builds the name from the macro's own arguments, so the text and the access cannot drift apart:
// SLOT(TapOpeners, openModel) is named "TapOpeners.openModel". slots() is called inside the
// lambda, on every probe, not when the catalog is built.
#define SLOT(Type, member) Slot{#Type "." #member, [] { return set(Type::slots().member); }}

// One registered panel counts as filled only when all five of its functions are set; a name with
// no entry answers false. The lookup uses find, so asking never adds an entry to the map.
bool tooltip(const std::string& name) {
  const auto& panels = BagSlots::slots().tooltips;
  auto it = panels.find(name);
  if (it == panels.end()) return false;
  const auto& p = it->second;
  return p.exists && p.size && p.setToolTip && p.show && p.hide;
}
// Checks the four functions both grids need. `accepts` is left out because the catalog demands it
// of sellPack alone and tests it there separately.
bool sellGrid(const BagSlots::SellGrid& g) { return g.exists && g.count && g.AddItem && g.RemoveItem; }
// As with the tooltips, an id nobody registered counts as empty, and an entry needs both its
// functions to count as filled.
bool guide(int32_t id) {
  const auto& guides = BaseDataFeatures::slots().guides;
  auto it = guides.find(id);
  return it != guides.end() && it->second.exists && it->second.open;
}

// Every slot by its name in the code ("Struct.member"; a keyed entry "Struct.member[key]").
std::vector<Slot> catalog() {
  // Names must be spelled exactly as declaredSlots builds them: "Outer::Inner.member" for a nested
  // struct and a trailing "()" for a static accessor. An entry that keeps `declared` true must
  // also be found in a header, or the first test fails.
  std::vector<Slot> all = {
      SLOT(AvatarDecorationSlots, showNamePlate),
      SLOT(AvatarDecorationSlots, setPlateFlying),
      SLOT(AvatarDecorationSlots, showShadow),
      SLOT(AvatarDecorationSlots, showMicStatus),
      SLOT(AvatarDecorationSlots, showGameStatus),
      SLOT(AvatarDecorationSlots, showCrown),
      SLOT(RidingSlots, upRiding),
      SLOT(RidingSlots, enableUpGo),
      SLOT(RidingSlots, openInvitation),
      SLOT(RidingSlots, setInvitationText),
      SLOT(RidingSlots, finishTask),
      {"SpawnPointHero::Features.addPlayerControler", [] { return set(SpawnPointHero::Features::slots().addPlayerControler); }},
      {"SpawnPointHero::Features.addCharacterAnimationDungeon",
       [] { return set(SpawnPointHero::Features::slots().addCharacterAnimationDungeon); }},
      {"ShownAgainSlot.decorations()", [] { return set(ShownAgainSlot::decorations()); }},
      SLOT(TugOfWarSlots, openPanel),
      SLOT(TugOfWarSlots, showFan),
      SLOT(TugOfWarSlots, openSelectBase),
      SLOT(TugOfWarSlots, showItems),
      SLOT(TugOfWarSlots, addItem),
      SLOT(TugOfWarSlots, quitTugOfWarGame),
      SLOT(TugOfWarSlots, refreshPlayerItems),
      SLOT(TugOfWarSlots, already),
      SLOT(TugOfWarSlots, userSeated),
      SLOT(TugOfWarSlots, gameStart),
      SLOT(TugOfWarSlots, removeItem),
      SLOT(TugOfWarSlots, updateScore),
      SLOT(TugOfWarSlots, jiesuan),
      SLOT(TugOfWarSlots, showLookPlayerItems),
      SLOT(PickupSlots, chestBoxValidOpen),
      SLOT(PickupSlots, closeChestBoxValid),
      SLOT(PickupSlots, miningCountdown),
      SLOT(PickupSlots, miningResult),
      SLOT(RoomEditorSlots, showsSelectedObject),
      SLOT(RoomEditorSlots, selectedObject),
      SLOT(RoomEditorSlots, scaleControllerExists),
      SLOT(RoomEditorSlots, scaleMode),
      SLOT(TapOpeners, openInteractionMenu),
      SLOT(TapOpeners, openMyMenu),
      SLOT(TapOpeners, openWashNPCGrid),
      SLOT(TapOpeners, openModel),
      SLOT(TapOpeners, openCounter),
      SLOT(TapOpeners, openStorage),
      SLOT(TapOpeners, enterDrawGuessTable),
      SLOT(TapOpeners, enterAnswerTable),
      SLOT(TapOpeners, enterDiceTable),
      SLOT(TapOpeners, enterDDZTable),
      SLOT(TapOpeners, enterMaJiangTable),
      SLOT(TapOpeners, enterTugOfWarTable),
      SLOT(TapOpeners, openFishBegin),
      SLOT(TapOpeners, openMarryPanel),
      SLOT(TapOpeners, openTreasureNpc),
      SLOT(TapOpeners, openTreasureBox),
      SLOT(TapOpeners, openMoneyTree),
      SLOT(TapOpeners, openLBNpc),
      SLOT(TapOpeners, openGameRanking),
      SLOT(TapOpeners, openHongbaoValid),
      SLOT(TapOpeners, openChestBoxValid),
      SLOT(TapOpeners, openWaKuang),
      SLOT(BagSlots, vipOfferOpen),
      SLOT(BagSlots, openVipOffer),
      SLOT(BagSlots, openRepairDialog),
      {"BagSlots.sellList", [] { return sellGrid(BagSlots::slots().sellList); }},
      {"BagSlots.sellPack", [] { return sellGrid(BagSlots::slots().sellPack) && set(BagSlots::slots().sellPack.accepts); }},
      SLOT(BagSlots, actionsAllowed),
      SLOT(BagSlots, showGetOff),
      SLOT(BagSlots, destroyShadow),
      SLOT(ItemUseSlots, openTurnTable),
      SLOT(ItemUseSlots, openSelectPerson),
      SLOT(ItemUseSlots, openFamilyCreate),
      SLOT(ItemUseSlots, openFamilyRename),
      SLOT(ItemUseSlots, openDelMaster),
      SLOT(ItemUseSlots, openDelStudent),
      SLOT(ItemUseSlots, openDelete),
      SLOT(ItemUseSlots, openSplit),
      SLOT(ItemUseSlots, openProduce),
      SLOT(ItemUseSlots, openClearScore),
      SLOT(ItemUseSlots, removeFromLocker),
      {"MessageDispatcher.registerMissingHandlers", [] { return set(MessageDispatcher::registerMissingHandlers); }},
      {"Life.elementsReady", [] { return set(Life::elementsReady); }},
      {"Life.loggedIn", [] { return set(Life::loggedIn); }},
      {"PopupRegistry.add", [] { return set(Pavoni::PopupRegistry::add); }},
      {"PopupRegistry.remove", [] { return set(Pavoni::PopupRegistry::remove); }},
      {"GameRoot.services", [] { return !GameRoot::services.empty(); }, false},
      SLOT(BaseDataFeatures, ownAvatar),
      SLOT(BaseDataFeatures, stopAvatar),
      SLOT(BaseDataFeatures, resumeAvatar),
      SLOT(BaseDataFeatures, landNamePlate),
      SLOT(BaseDataFeatures, resetOwnAvatar),
      SLOT(BaseDataFeatures, walkToPlayer),
      SLOT(BaseDataFeatures, updateAvatarProfile),
      SLOT(BaseDataFeatures, initroom),
      SLOT(BaseDataFeatures, initTreasureRoom),
      {"BaseDataFeatures.doubleAction",
       [] {
         // The order of the tests matters: the optional is dereferenced only once it is known to
         // hold a value. An engaged optional with an empty function inside still counts as
         // unfilled.
         const auto& d = BaseDataFeatures::slots().doubleAction;
         return d && d->exists && d->open;
       }},
      SLOT(BaseDataFeatures, viewUserInfo),
      SLOT(BaseDataFeatures, takePhoto),
      SLOT(BaseDataFeatures, takeClothPhoto),
      SLOT(BaseDataFeatures, takeClothReportPhoto),
      SLOT(BaseDataFeatures, showGangInfo),
      SLOT(BaseDataFeatures, sendFlower),
      SLOT(BaseDataFeatures, showMagicHorn),
      SLOT(CommandEffects, saySomething),
      SLOT(CommandEffects, saySomeFace),
      SLOT(CommandEffects, updateExp),
      SLOT(CommandEffects, updateLevel),
      SLOT(CommandEffects, showFinger),
      SLOT(CommandEffects, showFlower),
      SLOT(CommandEffects, throwDice),
      SLOT(CommandEffects, showDrone),
      SLOT(CommandEffects, openFinger),
      SLOT(CommandEffects, talkBoxColor),
      SLOT(CommandEffects, setTalkBoxColor),
      SLOT(CommandEffects, setVipType),
      SLOT(CommandEffects, refreshWornGrid),
      SLOT(ConfirmEventSlots, modelDestroyPkg),
      SLOT(ConfirmEventSlots, toPolough),
      SLOT(ConfirmEventSlots, buyLand),
      SLOT(ConfirmEventSlots, moneyTreeGet),
      SLOT(ConfirmEventSlots, sendHongbao),
      SLOT(ConfirmEventSlots, quitAnswerGame),
      SLOT(ConfirmEventSlots, quitDiceGame),
      SLOT(ConfirmEventSlots, quitDrawGame),
      SLOT(ConfirmEventSlots, quitMaJGame),
      SLOT(ConfirmEventSlots, quitTugGame),
      SLOT(ConfirmEventSlots, familyOpen),
      SLOT(ConfirmEventSlots, dismissGang),
      SLOT(ConfirmEventSlots, quitGangHttp),
      SLOT(ConfirmEventSlots, tranferGang),
      {"InteractionMenuSlots.openFinger()", [] { return set(InteractionMenuSlots::openFinger()); }},
      {"FamilyBuyOrder.openPropShop", [] { return set(FamilyBuyOrder::openPropShop); }},
      SLOT(PropPanelSlots, openVoteEditor),
      SLOT(PropPanelSlots, openVoteLauncher),
      SLOT(PropPanelSlots, openVoting),
      SLOT(PropPanelSlots, refillVoting),
      SLOT(PropPanelSlots, openVoteResults),
      SLOT(PropPanelSlots, openPickCandidates),
      SLOT(PropPanelSlots, loadPickPicture),
      SLOT(PropPanelSlots, showPickResult),
      {"SocketBaseModel.loginRefused", [] { return set(SocketBaseModel::loginRefused); }},
  };
  // Keyed entries: the tooltip panels the bag's cells and its tap outside reach, the guided tasks
  // the host starts, and the item dialogs the toasts module opens.
  std::set<std::string> tooltips(InventorySystem::ClickTrigger::TooltipNames().begin(),
                                 InventorySystem::ClickTrigger::TooltipNames().end());
  // The set folds repeated names into one entry each. The lambda copies `name`, since the set it
  // comes from is gone once catalog() returns, while the probes run later.
  for (const auto& name : tooltips)
    all.push_back({"BagSlots.tooltips[" + name + "]", [name] { return tooltip(name); }, false});
  // Id 1001 becomes "BaseDataFeatures.guides[1001]". With `declared` false the keyed name is not
  // looked for in the headers, which can only show the map itself; the first test cuts the name at
  // the bracket to match it against that map.
  for (int32_t id : {1001, 1003, 1004, 1016, 1017, 1019})
    all.push_back({"BaseDataFeatures.guides[" + std::to_string(id) + "]", [id] { return guide(id); }, false});
  // itemDialogs is asked through HasItemDialog, one entry per panel name, so a single unregistered
  // dialog is reported by its own name.
  for (const char* dialog : {ResultTips::kChangeGoldPanel, ResultTips::kClothVertifyPanel, ResultTips::kClothRevertPanel,
                             ResultTips::kClothBaomingPanel, ResultTips::kClothBuyPanel, ResultTips::kClothJuBaoPanel,
                             ResultTips::kClothJuBaoListPanel, ResultTips::kClothJuBaoInfoPanel})
    all.push_back({std::string("ResultTips.itemDialogs[") + dialog + "]",
                   [dialog] { return ResultTips::HasItemDialog(dialog); }, false});
  return all;
}

#undef SLOT

// ---- reading the sources ----

std::string withoutComments(const std::string& text) {
  // [\s\S] lets a block comment span lines, and the lazy *? ends it at the first closing mark
  // instead of the last one in the file. Each comment becomes a space, not nothing, so the words
  // on either side of it do not run together.
  static const std::regex kLine("//[^\n]*"), kBlock("/\\*[\\s\\S]*?\\*/");
  return std::regex_replace(std::regex_replace(text, kBlock, " "), kLine, " ");
}

// The text between the brace at `open` and its match; `end` is set past the closing brace.
std::string bodyAt(const std::string& s, size_t open, size_t& end) {
  // `open` must be the index of a '{', which brings the depth to 1; the match is the '}' that
  // brings it back to 0. In "a{b{c}d}e" with open = 1, the brace at 5 only lowers the depth to 1,
  // the one at 7 ends it: the result is "b{c}d" and `end` is 8.
  int depth = 0;
  for (size_t i = open; i < s.size(); ++i) {
    if (s[i] == '{') ++depth;
    if (s[i] == '}' && --depth == 0) {
      end = i + 1;
      return s.substr(open + 1, i - open - 1);
    }
  }
  // With no matching brace the rest of the text is the body and `end` is the text's length, so
  // callers that continue from `end` still finish.
  end = s.size();
  return s.substr(open + 1);
}

// The body with every nested block taken out: what is left declares the members.
std::string topLevel(const std::string& body) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '{') {
      size_t end = i;
      bodyAt(body, i, end);
      // The empty pair stays as a separator: kMember needs one of ; { } : before a declaration, so
      // a member that follows a method's body is recognised by this closing brace.
      out += " {} ";
      // `end` is already past the closing brace; the loop's ++i makes up for the one subtracted,
      // so no character is skipped.
      i = end - 1;
      continue;
    }
    out += body[i];
  }
  return out;
}

struct Declared {
  std::string name;  // as in the catalog
  std::string file;
};

// The slots the game's headers declare: every function member (or map, optional or record of them)
// of a struct that hands out its `slots()`, every `static inline std::function` and every static
// accessor of a function slot.
std::vector<Declared> declaredSlots(const std::filesystem::path& src) {
  // Excluding ';' keeps forward declarations out, and excluding parentheses keeps out a struct
  // named in a parameter list, while a base list may still stand before the brace. The match ends
  // on the '{' itself, which the position arithmetic below relies on.
  static const std::regex kStruct("\\b(?:struct|class)\\s+(\\w+)[^;{()]*\\{");
  // Group 1 is the type, group 2 one name or several separated by commas. The final ';' is only
  // looked at, not consumed, because it is also the delimiter that must precede the next member;
  // consuming it would lose every second one of adjacent declarations.
  static const std::regex kMember(
      "(?:^|[;{}:])\\s*((?:std::function<[^;]*?>)|(?:std::(?:map|optional)<[^;]*?>)|\\w+)\\s+(\\w+(?:\\s*,\\s*\\w+)*)\\s*"
      "(?:=[^;]*)?(?=;)");
  // A member declared through such an alias does not show std::function in its own type, so the
  // alias names are collected to recognise it.
  static const std::regex kAlias("using\\s+(\\w+)\\s*=\\s*std::function");
  static const std::regex kNested("\\b(?:struct|class)\\s+(\\w+)\\s*\\{");
  static const std::regex kStaticSlot("static\\s+inline\\s+std::function<[^;]*>\\s+(\\w+)\\s*;");
  static const std::regex kAccessor("static\\s+std::function<[^;]*>\\s*&\\s*(\\w+)\\s*\\(\\s*\\)");
  std::vector<Declared> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const std::string rel = std::filesystem::relative(entry.path(), src).generic_string();
    // The prefixes are tested on the path relative to `src`, with forward slashes on every
    // platform, so only these top-level folders are left out; a folder of the same name deeper
    // down is still read.
    if (entry.path().extension() != ".h" || rel.starts_with("engine/") || rel.starts_with("ui/") ||
        rel.starts_with("platform/"))
      continue;
    std::ifstream in(entry.path());
    std::stringstream buffer;
    buffer << in.rdbuf();
    // Comments go first, so a slot that is only mentioned or commented out does not count as
    // declared, and braces in comments do not upset the matching.
    const std::string text = withoutComments(buffer.str());
    // Every struct with its body; a nested one is named after the one around it.
    struct Body {
      std::string name;
      // Offsets into the stripped text, from the opening brace to just past the closing one; they
      // decide which struct lies inside which.
      size_t begin, end;
      std::string text;
    };
    std::vector<Body> bodies;
    // The search resumes right after each opening brace, so structs inside a body are found as
    // entries of their own, and `bodies` is ordered by where they start.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kStruct); it != std::sregex_iterator(); ++it) {
      const size_t open = static_cast<size_t>(it->position(0) + it->length(0) - 1);
      size_t end = open;
      std::string body = bodyAt(text, open, end);
      bodies.push_back({(*it)[1].str(), open, end, std::move(body)});
    }
    // Because of that order the first enclosing struct found is the outermost, and a name that
    // already holds "::" is not prefixed again. So Features inside SpawnPointHero becomes
    // "SpawnPointHero::Features", while a C inside B inside A becomes "A::C".
    for (auto& b : bodies)
      for (const auto& outer : bodies)
        if (&outer != &b && outer.begin < b.begin && b.end <= outer.end && b.name.find("::") == std::string::npos)
          b.name = outer.name + "::" + b.name;
    for (const auto& b : bodies) {
      const std::string flat = topLevel(b.text);
      // The struct's own text uses its unqualified name, so the prefix is cut again:
      // "SpawnPointHero::Features" gives "Features", which is what the search for its slots()
      // accessor needs.
      const std::string shortName = b.name.substr(b.name.rfind(':') == std::string::npos ? 0 : b.name.rfind(':') + 1);
      auto own = [&](const std::regex& r) {
        std::set<std::string> found;
        for (auto it = std::sregex_iterator(flat.begin(), flat.end(), r); it != std::sregex_iterator(); ++it)
          found.insert((*it)[1].str());
        return found;
      };
      // Static slots and accessors are taken before the slots() test below, so a class without
      // that accessor, such as Life, still contributes them.
      for (const auto& name : own(kStaticSlot)) out.push_back({b.name + "." + name, rel});
      for (const auto& name : own(kAccessor)) out.push_back({b.name + "." + name + "()", rel});
      // Without a static slots() returning the struct by reference, its function members are taken
      // as ordinary callbacks and not as registration points.
      if (!std::regex_search(flat, std::regex("static\\s+" + shortName + "\\s*&\\s*slots\\s*\\(\\s*\\)"))) continue;
      const std::set<std::string> aliases = own(kAlias);
      // Read from the full body, not the flattened one, so structs at deeper levels are included.
      // A member whose type is one of these records, like the sell grids, then counts as a slot.
      std::set<std::string> nested;
      for (auto it = std::sregex_iterator(b.text.begin(), b.text.end(), kNested); it != std::sregex_iterator(); ++it)
        nested.insert((*it)[1].str());
      for (auto it = std::sregex_iterator(flat.begin(), flat.end(), kMember); it != std::sregex_iterator(); ++it) {
        const std::string type = (*it)[1].str();
        bool slot = type.starts_with("std::function") || aliases.contains(type) || nested.contains(type);
        // For a map or optional it is enough that the type's text contains an alias or, in the
        // next step, a nested struct's name, since the slot type is then one of the template's
        // arguments.
        if (!slot && (type.starts_with("std::map") || type.starts_with("std::optional")))
          for (const auto& t : aliases) slot = slot || type.find(t) != std::string::npos;
        if (!slot && (type.starts_with("std::map") || type.starts_with("std::optional")))
          for (const auto& t : nested) slot = slot || type.find(t) != std::string::npos;
        if (!slot) continue;
        std::stringstream names((*it)[2].str());
        // One declaration can name several slots: "a, b" yields two entries. Line breaks are
        // trimmed too, as such a list may run over several lines.
        for (std::string n; std::getline(names, n, ',');) {
          n.erase(0, n.find_first_not_of(" \t\n"));
          n.erase(n.find_last_not_of(" \t\n") + 1);
          out.push_back({b.name + "." + n, rel});
        }
      }
    }
  }
  return out;
}

// `src` is taken as the sibling of the assets folder: assets at "/x/assets" give "/x/src". The
// check therefore needs the source tree beside the assets it runs with.
std::filesystem::path sourceFolder() { return std::filesystem::path(ClientSettings{}.assetsFolder).parent_path() / "src"; }

// ---- the check ----

class BootSlotsTest : public ClientFixture {};

// Compares names alone, in both directions, and never calls a probe; whether the slots are filled
// is left to the next test.
TEST_F(BootSlotsTest, EverySlotTheCodeDeclaresIsInTheCatalog) {
  std::set<std::string> known, read;
  for (const auto& s : catalog()) {
    // A keyed name is cut to its map, "BagSlots.tooltips[...]" to "BagSlots.tooltips"; a name
    // without a bracket is kept whole, because find then answers npos.
    known.insert(s.name.substr(0, s.name.find('[')));
    if (s.declared) read.insert(s.name);
  }
  const auto declared = declaredSlots(sourceFolder());
  // A floor, not an exact count: with few or no declarations read, the loop below would have
  // nothing to compare and would pass without checking anything.
  ASSERT_GT(declared.size(), 50u) << "the sources were not found under " << sourceFolder();
  std::set<std::string> seen;
  for (const auto& d : declared) {
    seen.insert(d.name);
    EXPECT_TRUE(known.contains(d.name)) << d.name << " (" << d.file << ") is a slot the boot check does not read: add it to "
                                        << "the catalog of boot_slots_test.cpp";
  }
  // And the catalog names nothing the code no longer has.
  for (const auto& name : read)
    EXPECT_TRUE(seen.contains(name)) << name << " is in the catalog but no header declares it";
  // These names are compared with the shortened ones, so a keyed map is listed here without its
  // key. The waiting list below is compared with full names, so there an entry must carry its key.
  for (const auto& [name, filler] : executableSlots()) EXPECT_TRUE(known.contains(name)) << name << " is no slot";
  for (const auto& [name, filler] : waitingSlots()) {
    bool listed = false;
    for (const auto& s : catalog()) listed = listed || s.name == name;
    EXPECT_TRUE(listed) << "the waiting list names " << name << ", which is no slot";
  }
}

TEST_F(BootSlotsTest, EverySlotIsFilledInEveryPackagedSceneUnlessItWaitsForItsFeature) {
  startClient();
  std::vector<std::string> scenes;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ClientSettings{}.assetsFolder) / "scenes"))
    if (entry.path().extension() == ".json") scenes.push_back(entry.path().stem().string());
  // The directory is listed in no particular order; sorting makes each run load the scenes in the
  // same sequence, so a failure that depends on the scene before it can be repeated.
  std::sort(scenes.begin(), scenes.end());
  ASSERT_FALSE(scenes.empty());
  // Built once, after the client has started, and reused for all scenes; only the probes are run
  // anew.
  const std::vector<Slot> slots = catalog();
  std::set<std::string> filledSomewhere;
  for (const auto& scene : scenes) {
    // Stops the whole test on a failed load, since the probes after it would report on a scene
    // that is not there. The half second that follows gives the loaded scene time to run before
    // its slots are read.
    ASSERT_TRUE(engine.loadSceneNow(scene)) << scene;
    engine.advance(0.5);
    for (const auto& slot : slots) {
      // Slots listed in executableSlots() are left out altogether: they are neither required to be
      // filled nor recorded as filled.
      if (executableSlots().contains(slot.name)) continue;
      const bool waiting = waitingSlots().contains(slot.name);
      // Recorded for waiting slots as well, though an empty one is no failure here; the loop at
      // the end needs to know if it was filled in even one scene.
      if (slot.filled()) filledSomewhere.insert(slot.name);
      if (!waiting) {
        EXPECT_TRUE(slot.filled()) << slot.name << " is empty in the scene \"" << scene
                                   << "\": fill it at boot, or list it in waiting_slots.h with the feature that fills it";
      }
    }
  }
  // The two rules are opposites: an ordinary slot must be filled in every scene, a waiting one in
  // none. A feature that fills its slot in a single scene is enough to require its removal from
  // the list.
  for (const auto& [name, filler] : waitingSlots())
    EXPECT_FALSE(filledSomewhere.contains(name)) << name << " is filled now: take it off the waiting list (" << filler << ")";
}

}  // namespace
}  // namespace lumivale::testing
