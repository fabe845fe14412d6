// The wedding: its start "sg" (the consort, the couple model, the panels, the camera for the
// couple), the guests' gifts "sh", the couple's red envelopes "si" and their claims "hb", with the
// timed removal of the effects and envelopes.

#include <algorithm>

#include "commands/avatar_lookup.h"
#include "commands/socket_base_model.h"
#include "core/bus/body_reader.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/log/log4u.h"
#include "core/state/user.h"
#include "engine/debug_log.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "inventory/bag/bag_scene_manager.h"
#include "scene/avatars/character_generator.h"
#include "scene/avatars/player_property.h"
#include "scene/cameras/move1.h"
#include "scene/players/remote_avatar.h"
#include "scene/players/singleton_common.h"
#include "social/marriage/hongbao_valid.h"
#include "social/marriage/marry_gifts.h"
#include "social/marriage/marry_wedding.h"

namespace lumivale {

namespace {

using Ref = engine::Ref<engine::GameObject>;

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

// An effect code names a packaged object: letters, digits and "_" only.
bool effectCode(const std::string& code) {
  // An empty code is refused by hand, since all_of is true for an empty range. The handlers join
  // the code into a prefab path, so a "/" or "." must not pass. The lambda takes unsigned char
  // because isalnum is undefined for negative values.
  return !code.empty() &&
         std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// The couple model of a wedding kind: its character and mount.
std::pair<std::string, std::optional<std::string>> coupleOf(const std::string& kind) {
  if (kind == "hm2") return {"hm2", "mc"};
  if (kind == "hm3") return {"hm3", "pc"};
  // Each other kind, an empty or unknown one included, gets the plain couple without a mount.
  return {"hm1", std::nullopt};
}

// The walking avatar of a partner; the own one only for the signed-in user.
engine::GameObject* partnerWalker(int32_t userId) {
  // The walking avatar is preferred even for the signed-in user. The result may be null, and
  // initCoupleModel copes with that.
  if (engine::GameObject* w = AvatarLookup::walking(userId)) return w;
  return AvatarLookup::isSignedIn(userId) ? AvatarLookup::own() : nullptr;
}

// Returns a copy, so the list stays usable across the coroutine's waits even if the avatar goes
// away. A missing avatar, component or list gives an empty list.
PlayerProperty::ItemList itemsOf(engine::GameObject* avatar) {
  const PlayerProperty* p = avatar ? avatar->GetComponent<PlayerProperty>() : nullptr;
  return p && p->itemList ? *p->itemList : PlayerProperty::ItemList{};
}

// Only the newest wedding's model is built.
uint64_t weddingBuilds = 0;

}  // namespace

void SocketBaseModel::OnReceivesg(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    // The members are read before anything is changed: a missing or mistyped one throws BodyError
    // and leaves the consort and the panels as they were.
    const int32_t groom = m.asInt("groom");
    const int32_t bride = m.asInt("bride");
    const std::string brideName = m.asText("bride_nickname");
    const std::string groomName = m.asText("groom_nickname");
    const std::string kind = m.has("marriage_type") ? m.asText("marriage_type") : std::string("hm1");
    User* user = User::instance.get();
    // Without a user both flags stay false, and the client takes the guest branch below.
    const bool isGroom = user && user->user_id == groom, isBride = user && user->user_id == bride;
    // The consort follows the wedding whichever side the user stands on.
    if (isGroom) {
      user->consort_id = bride;
      user->consort_name = brideName;
    } else if (isBride) {
      user->consort_id = groom;
      user->consort_name = groomName;
    }
    const auto [character, mount] = coupleOf(kind);
    // The coroutine takes its arguments by value, so the names and the references outlive this
    // handler while it waits.
    StartCoroutine(initCoupleModel(partnerWalker(groom), partnerWalker(bride), character, mount, groom, bride));
    if (isGroom || isBride) {
      // The opener is used only when no grid exists yet. The instance is asked for again on the
      // next line because opening may have created it.
      if (!MarryHongbaoGrid::Instance.get())
        if (MarrayHongbaoOpener* opener = MarrayHongbaoOpener::Instance.get()) opener->open();
      if (MarryHongbaoGrid* grid = MarryHongbaoGrid::Instance.get()) grid->setIsInMarry(true);
      MarrayHongbaoOpener::showMicOrNot(1);
      finishTask(TaskConstant::TASK_1021);
    } else {
      if (!MarryGiftGrid::Instance.get())
        if (MarrayGiftOpener* opener = MarrayGiftOpener::Instance.get()) {
          // The opener gets the pair first, so that it is known when the grid opens.
          opener->setMarryPlayer(groom, bride);
          opener->openGiftGrid();
        }
      MarrayHongbaoOpener::showMicOrNot(3);
      if (MarryGiftGrid* grid = MarryGiftGrid::Instance.get()) grid->showCoupleImg(groom, bride);
    }
    if (MarrayInfoShower* info = MarrayInfoShower::Instance.get()) info->showPanelInfo(groom, bride, groomName, brideName);
  });
}

// Dresses one generator with the groom's and then the bride's items, waits until it is ready,
// builds the model and only then puts the two walking avatars aside. An early exit therefore
// leaves both walkers as they were.
engine::Task SocketBaseModel::initCoupleModel(Ref player, Ref userPlayer, std::string charcter,
                                              std::optional<std::string> riding, int32_t groom, int32_t bride) {
  // Each run takes its own number. If this run holds 1 and a second wedding starts during the
  // waits, the counter is 2, so this run ends at the comparison below and the second goes on.
  const uint64_t build = ++weddingBuilds;
  std::unique_ptr<CharacterGenerator> generator;
  try {
    generator = CharacterGenerator::CreateWithCharacterByTogether(charcter, riding);
  } catch (const CharacterGenerator::MissingEntry& e) {
    engine::Debug::LogWarning(std::string("sg: ") + e.what());
    co_return;
  }
  CharacterGenerator::TextureTable pictures;
  DesignPictureWait wait;
  using RemoteAvatar::CharacterOf;
  // Both lists are taken before the first wait, so the couple wears what the avatars had when the
  // wedding began.
  const auto groomItems = itemsOf(player.get()), brideItems = itemsOf(userPlayer.get());
  co_await RemoteAvatar::dress(*this, *generator, groomItems, CharacterOf::coupleHalves(), pictures, wait);
  co_await RemoteAvatar::dress(*this, *generator, brideItems, CharacterOf::coupleHalves(), pictures, wait);
  // The raw pointer stays valid for the wait, as the generator is owned by this coroutine's frame.
  CharacterGenerator* g = generator.get();
  co_await engine::until([g] { return g->ConfigReady(); });
  // A later wedding started meanwhile: this one's model is not shown.
  if (build != weddingBuilds) co_return;
  engine::GameObject* model = generator->Generate(pictures);
  if (!model) co_return;
  model->transform().setPosition({0, 0, -26});
  model->setTag("MarryPlayer");
  auto* p = model->GetComponent<PlayerProperty>();
  if (!p) p = model->AddComponent<PlayerProperty>();
  // The groom fills the boy fields and the bride the girl fields. The references are asked again
  // here, since an avatar may have gone during the waits; its fields are then not set.
  if (const PlayerProperty* gp = player.get() ? player->GetComponent<PlayerProperty>() : nullptr) {
    p->boy_vip_type = gp->vip_type;
    p->boyNickname = gp->nickname;
  }
  if (const PlayerProperty* bp = userPlayer.get() ? userPlayer->GetComponent<PlayerProperty>() : nullptr) {
    p->girl_vip_type = bp->vip_type;
    p->girlNickname = bp->nickname;
  }
  if (!model->GetComponent<MarryPlayerFollow>()) model->AddComponent<MarryPlayerFollow>();
  SingletonCommon* registry = SingletonCommon::GetInstance();
  // A partner without an avatar is skipped. The registry keeps a reference to each walker put
  // aside.
  for (const Ref& walker : {player, userPlayer})
    if (engine::GameObject* w = walker.get()) {
      RemoteAvatar::putAside(*w);
      if (registry) registry->getCouples().push_back(walker);
    }
  // Only the couple's own clients change the camera; guests keep theirs. Move1 is switched off
  // before MarryCameraMove is switched on, so the two are not enabled together.
  if (AvatarLookup::isSignedIn(groom) || AvatarLookup::isSignedIn(bride)) {
    if (BagSceneManager* bag = BagSceneManager::Instance.get()) bag->outChangeScene();
    if (engine::GameObject* camera = engine::GameObject::FindWithTag("MainCamera")) {
      if (auto* follow = camera->GetComponent<Move1>()) follow->setEnabled(false);
      auto* orbit = camera->GetComponent<MarryCameraMove>();
      if (!orbit) orbit = camera->AddComponent<MarryCameraMove>();
      // Needed for a component kept from an earlier wedding, which may have been disabled since.
      orbit->setEnabled(true);
    }
  }
}

engine::Task SocketBaseModel::TimerDestroy(Ref go, float time) {
  co_await engine::seconds(time);
  // The object may have been destroyed during the wait, so the reference is resolved only now, and
  // an object already due for removal is left alone.
  if (engine::GameObject* g = go.get(); g && !g->pendingDestroy()) engine::GameObject::Destroy(g);
}

void SocketBaseModel::OnReceivesh(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const std::string spId = m.asText("sp_id");
    const int32_t showTime = m.asInt("show_time");
    // The gift's effect appears at the giver's avatar, or at the origin when there is none.
    engine::GameObject* at = AvatarLookup::isSignedIn(userId) ? AvatarLookup::own() : AvatarLookup::walking(userId);
    const glm::vec3 where = at ? at->transform().position() : glm::vec3(0);
    if (!effectCode(spId)) return;
    auto prefab = engine::Resources::LoadPrefab("Prefabs/Marry/" + spId);
    if (!prefab) return;
    if (engine::GameObject* effect = prefab->Instantiate(where, glm::quat(1, 0, 0, 0)))
      StartCoroutine(TimerDestroy(effect, static_cast<float>(showTime)));
  });
}

void SocketBaseModel::OnReceivesi(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const std::string spId = m.asText("sp_id");
    struct Item {
      int32_t remain;
      double x, z;
      std::string key;
    };
    // The whole list is read before anything is placed: if the third entry lacks "rand_str", the
    // first two envelopes are not placed either.
    std::vector<Item> items;
    for (const BodyValue& v : m.array("items")) {
      const BodyReader e(v);
      items.push_back(Item{e.asInt("remain"), e.asReal("pos_x"), e.asReal("pos_z"), e.asText("rand_str")});
    }
    if (!effectCode(spId)) return;
    // The throw's effect when the kind has one; the envelopes are placed either way.
    if (auto effect = engine::Resources::LoadPrefab("Prefabs/Marry/tx_" + spId))
      if (engine::GameObject* shown = effect->Instantiate()) StartCoroutine(TimerDestroy(shown, 10));
    auto envelope = engine::Resources::LoadPrefab("Prefabs/Marry/" + spId);
    SingletonCommon* registry = SingletonCommon::GetInstance();
    // Without the registry no envelope is placed, because the removal by timer and by claim passes
    // only the key.
    if (envelope && registry)
      for (const Item& item : items) {
        // An envelope with no time left is not placed; otherwise "remain" becomes the delay of its
        // removal.
        if (item.remain <= 0) continue;
        engine::GameObject* e = envelope->Instantiate(
            glm::vec3(static_cast<float>(item.x), 0.05f, static_cast<float>(item.z)), glm::quat(1, 0, 0, 0));
        if (!e) continue;
        e->setName(item.key);
        // Registered before the timer starts, since the timer is given the key and not the object.
        registry->RegisterHongbaoObj(item.key, e);
        TimerDestroyHongbao(item.key, static_cast<float>(item.remain));
      }
    if (AvatarLookup::isSignedIn(userId)) toast("投放成功");
  });
}

void SocketBaseModel::OnReceivehb(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const std::string randStr = m.asText("rand_str");
    const std::string content = m.asText("content");
    // Runs before the user check, so the claimed envelope goes on each client that gets the
    // message, not just the claimant's. The delay of 0 replaces the time it had left.
    TimerDestroyHongbao(randStr, 0);
    HongbaoValidGrid* dialog = HongbaoValidGrid::Instance.get();
    // Only the claimant with the dialog present sees the result text and has the dialog closed.
    if (!dialog || !AvatarLookup::isSignedIn(userId)) return;
    toast(content);
    dialog->close();
  });
}

}  // namespace lumivale
