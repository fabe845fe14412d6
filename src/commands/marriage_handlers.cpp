// Courtship, weddings and couples: proposals and their answers ("se", "sr", "sa", "sb", "sc"),
// invitations ("ti"), divorce ("sl"), the hearts over a couple or a master and disciple ("sj",
// "vm"), and the wedding itself ("sg", "sh", "si", "hb", "sk"). Each handler reads its whole body
// before anything shows, so a body missing a member shows nothing.

#include "commands/avatar_lookup.h"
#include "commands/socket_base_model.h"
#include "core/bus/body_reader.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "core/state/user.h"
#include "engine/application.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "scene/players/singleton_common.h"
#include "social/marriage/marry_board.h"
#include "social/marriage/marry_hearts.h"
#include "social/marriage/marry_menu.h"

namespace lumivale {

namespace {

// Handles messages about couples by reading the body into locals and passing them to one outlet.
// Answers to a proposal become toasts, incoming proposals go to the opener classes, and
// invitations and gifts go to the Android host. A divorce changes the signed-in User and shows
// nothing. The two heart commands share showPairHeart, which finds an avatar for both partners and
// keeps one effect per pair in the SingletonCommon registry.
void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

// A partner's avatar for a heart: the own one, else the walking avatar, the single-rider mount or
// the two-person mount driven.
engine::GameObject* partnerAvatar(int32_t userId) {
  // The first match wins, so the order decides which object carries the heart when several exist
  // for one player. The result can be null when none is found.
  if (AvatarLookup::isSignedIn(userId)) return AvatarLookup::own();
  if (engine::GameObject* w = AvatarLookup::walking(userId)) return w;
  if (engine::GameObject* m = AvatarLookup::singleMount(userId)) return m;
  return AvatarLookup::drivenMount(userId);
}

// Serves both kinds of heart. A Heart type supplies its prefab name in kResource, the registry's
// methods in kLookup and kRegister, and the methods initData and resetTime; a new kind needs those
// and no change here.
template <class Heart>
void showPairHeart(int32_t first, int32_t second) {
  SingletonCommon* registry = SingletonCommon::GetInstance();
  if (!registry) return;
  // The same key serves lookup and registration, so a repeated message for a pair finds the effect
  // made by the earlier one.
  const std::string key = SingletonCommon::PairKey(first, second);
  // Looked up on every call, before the held effect is checked, so a running heart is handed the
  // partners' present objects, for instance after one of them has mounted.
  engine::GameObject* a = partnerAvatar(first);
  engine::GameObject* b = partnerAvatar(second);
  if (engine::GameObject* held = AvatarLookup::alive((registry->*Heart::kLookup)(key)))
    if (auto* heart = held->GetComponent<Heart>()) {
      // A heart already showing is refreshed and its time restarted instead of a second one being
      // laid over it. A held object without the Heart component falls through and is replaced
      // under the same key.
      heart->initData(first, second, a, b);
      heart->resetTime();
      return;
    }
  auto prefab = engine::Resources::LoadPrefab(Heart::kResource);
  // A prefab that fails to load ends the call before anything is registered, so the next message
  // for the pair tries again.
  if (!prefab) return;
  engine::GameObject* effect = prefab->Instantiate();
  if (!effect) return;
  auto* heart = effect->GetComponent<Heart>();
  // The prefab may come without the component; it is added here so that initData always has a
  // target.
  if (!heart) heart = effect->AddComponent<Heart>();
  heart->initData(first, second, a, b);
  (registry->*Heart::kRegister)(key, effect);
}

}  // namespace

void SocketBaseModel::OnReceivesc(const std::string& type, const std::any& param) {
  // The local connected event has no parameter and stops at the body check.
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    // The two ids are read and dropped: the toast needs the names alone, but a body without the
    // ids is still turned away.
    m.asInt("groom");
    m.asInt("bride");
    const std::string bride = m.asText("bride_nickname");
    const std::string groom = m.asText("groom_nickname");
    toast("【" + groom + "】和【" + bride + "】结为夫妻！");
  });
}

void SocketBaseModel::OnReceivesb(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    // Checked for presence only; the toast names the player by nickname.
    m.asInt("user_id");
    toast("【" + m.asText("user_nickname") + "】拒绝了你的求婚");
  });
}

void SocketBaseModel::OnReceiveti(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const std::string nickname = m.asText("nickname");
    const int32_t sex = m.asInt("sex");
    const int32_t sceneId = m.asInt("scene_id");
    // Taken as raw Json, unlike its neighbours, and handed to the host unconverted.
    const Json sceneName = m.value("scene_name");
    const int32_t isMarryRequest = m.asInt("is_marry_request");
    // The body is read on every platform, but the invitation is passed on only on Android;
    // elsewhere the message ends here.
    if (engine::Application::isAndroid()) HostMessage::marryInvite(userId, nickname, sex, sceneId, sceneName, isMarryRequest);
  });
}

void SocketBaseModel::OnReceivesa(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const std::string nickname = m.asText("nickname");
    const std::string ring = m.asText("sp_id");
    const std::string fromP = m.asText("from_p");
    const std::string fromC = m.asText("from_c");
    // All five members are in locals by now, so the opener is never called with half a proposal.
    MarryReceiveOperner::receive(userId, nickname, ring, fromP, fromC);
  });
}

void SocketBaseModel::OnReceivese(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    // This body names the sender "user_nickname", while OnReceivesa reads "nickname"; the two keys
    // are not interchangeable.
    const std::string nickname = m.asText("user_nickname");
    const std::string message = m.asText("message");
    const std::string kind = m.asText("marriage_type");
    BeMarrayTipOpener::receive(userId, nickname, message, kind);
  });
}

void SocketBaseModel::OnReceivesr(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const std::string message = m.asText("message");
    // Unlike the two handlers above, no nickname is read; the opener gets the id and the message.
    MarrayIsWeddingOpener::receive(userId, message);
  });
}

void SocketBaseModel::OnReceivesk(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const std::string spId = m.asText("sp_id");
    const int32_t groom = m.asInt("groom");
    const std::string groomName = m.asText("groom_nickname");
    const int32_t bride = m.asInt("bride");
    const std::string brideName = m.asText("bride_nickname");
    const std::string spName = m.asText("sp_name");
    // The host's call takes the ids and names before the gift, while the gift's id is read first
    // above. Several neighbouring arguments share a type, so check the order by hand when changing
    // it.
    if (engine::Application::isAndroid()) HostMessage::sendGiftToMicUser(groom, groomName, bride, brideName, spId, spName, 1);
  });
}

void SocketBaseModel::OnReceivesl(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t a = m.asInt("user_id");
    const int32_t b = m.asInt("user2_id");
    User* user = User::instance.get();
    // Either side of the divorce may be the signed-in player. With own id 7, a body of 7 and 9
    // goes on, and a body of 8 and 9 stops here; so does any body while nobody is signed in.
    if (!user || (user->user_id != a && user->user_id != b)) return;
    // Id and name are reset together, so that no former partner's name is left beside an id of -1.
    user->consort_id = -1;
    user->consort_name.clear();
  });
}

void SocketBaseModel::OnReceivesj(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t groom = m.asInt("groom");
    const int32_t bride = m.asInt("bride");
    // The groom goes first and the bride second, the order in which both PairKey and initData
    // receive them.
    showPairHeart<MarryHeartCtr>(groom, bride);
  });
}

void SocketBaseModel::OnReceivevm(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t master = m.asInt("master_id");
    const int32_t disciple = m.asInt("disciple_id");
    // The same path as for a couple, but MasterHeartCtr brings its own prefab and registry
    // methods. The master is passed first.
    showPairHeart<MasterHeartCtr>(master, disciple);
  });
}

}  // namespace lumivale
