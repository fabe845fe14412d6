#pragma once
// What the spawner and the server command handlers do to other players' avatars (and to the own
// avatar while it rides): dressing a generator from worn items, putting a walking avatar aside under
// a mount and bringing it back, the status icons, the controllers and tags of a mount by who rides
// it, and the record of one rider's display fields on a two-person mount.
//
// Name plates, shadows and status icons are decorations that later code builds; what is asked of
// them goes through AvatarDecorationSlots, and an empty slot does nothing. Destroying them goes
// through the decoration components themselves (AvatarDecoration), as the registry does.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/game_object.h"
#include "engine/task.h"
#include "core/records/produt_item.h"
#include "scene/avatars/character_generator.h"
#include "scene/avatars/design_picture_wait.h"
#include "scene/players/singleton_common.h"

namespace lumivale {

class PlayerProperty;
class User;

struct AvatarDecorationSlots {
  using Toggle = std::function<void(engine::GameObject& avatar, bool on)>;
  Toggle showNamePlate;   // TitleBar::showOrNot
  Toggle setPlateFlying;  // TitleBar::setIsFly
  Toggle showShadow;      // ShadowFake::showOrNot
  Toggle showMicStatus;   // StatusBar::ShowMicStatus
  Toggle showGameStatus;  // StatusBar::ShowGameStatus
  std::function<void(engine::GameObject& avatar)> showCrown;  // FlowerBar::showHuguan
  static AvatarDecorationSlots& slots();
  static void reset();
};

// The riding control and the invitation dialog (the riding features) and the guided-task report.
struct RidingSlots {
  std::function<void()> upRiding;    // DownRiding::upRiding: the get-off button, avatar actions off
  std::function<void()> enableUpGo;  // DownRiding::enableUpGo: the get-on state again
  // ReceiveOpener's popup: opens it unless open; answers whether it is open now.
  std::function<bool()> openInvitation;
  std::function<void(const std::string& tips)> setInvitationText;  // ReceiveInvite::init
  std::function<void(int32_t taskId)> finishTask;                   // SocketBaseModel::finishTask
  static RidingSlots& slots();
  static void reset();
};

// The display fields of one rider, as a two-person mount shows them on its boy or girl side.
struct RiderSide {
  int32_t sex = 0;
  std::string nickname;
  int32_t vip_type = 0, special_type = 0, honor = 0, gang_id = 0;
  std::string dress_effects, sign, gang_name;
  static RiderSide of(const PlayerProperty& p);
  static RiderSide of(const User& u);
};

namespace RemoteAvatar {

using ItemList = std::vector<ProdutItemPtr>;
// Which character an item is configured for: by the wearer's sex, or on a couple by the item's own
// code ("g..." the girl's half).
struct CharacterOf {
  bool couple = false;
  int32_t sex = 0;
  static CharacterOf bySex(int32_t sex) { return {false, sex}; }
  static CharacterOf coupleHalves() { return {true, 0}; }
  std::string operator()(const ProdutItem& item) const;
};

constexpr int32_t kStatusGame = 2, kStatusMic = 6;

// The own user id, 0 before login.
int32_t ownId();
// The own walking avatar: the spawner's, else the active object tagged "Player".
engine::GameObject* ownAvatar();
SingletonCommon* registry();

// The dressing loop: each player-made item's picture is loaded (once) and waited for, then stored
// in the table; every item's category goes into the generator for the character `characterOf`
// names. A picture that does not come within the wait's limit is given up (the element keeps its
// own texture), so a failed download does not hold the avatar back for ever.
engine::Task dress(engine::Behaviour& owner, CharacterGenerator& generator, const ItemList& items,
                   CharacterOf characterOf, CharacterGenerator::TextureTable& pictures, DesignPictureWait& wait);
inline std::string characterBySex(int32_t sex) { return sex != 0 ? "boy" : "girl"; }

// The rotation of stored Euler angles, or nothing when all three are 0.
std::optional<glm::quat> facing(float x, float y, float z);

// Icons from a status: 2 game, 6 microphone. `hideOthers` also hides the icon the status does not
// name (a status report); builders only show.
void showStatus(engine::GameObject& avatar, int32_t status, bool hideOthers = false);
void setPlateFlying(engine::GameObject& avatar, bool flying);
void destroyDecorations(engine::GameObject& avatar, std::initializer_list<AvatarDecoration::Kind> kinds);

// A walking avatar goes under a mount: its plate and shadow hidden, its hand, gift effects and
// status icons destroyed, the object hidden.
void putAside(engine::GameObject& walker);
// It comes back at `where`: shown, its controller idle (another player's waiting at `target`), its
// tag by whose it is, its plate, shadow and status icon shown again.
void bringBack(engine::GameObject& walker, glm::vec3 where, std::optional<glm::quat> rotation, glm::vec3 target,
               int32_t status);
// The mount's decorations, then the mount.
void removeMount(engine::GameObject& mount);

// Controllers and tag of a mount by who is on it: the signed-in driver steers it; the signed-in
// passenger taps through it; anyone else's follows the server.
void equipMount(engine::GameObject& mount, int32_t driverId, int32_t passengerId);
// The two riders' display fields on their sides: by sex, and a second rider of the first one's sex
// takes the side left empty.
void fillCoupleSides(PlayerProperty& mount, const RiderSide& first, const std::optional<RiderSide>& second);

// Builds of one user's avatar (walking or mount) are numbered: only the newest may register, so a
// slower, older build never replaces a newer outfit.
class BuildSequence {
 public:
  enum class Kind { Walker, SingleMount, DoubleMount, Mannequin };
  static uint64_t take(Kind kind, int32_t userId);
  static bool isLatest(Kind kind, int32_t userId, uint64_t ticket);
  static void reset();
};

}  // namespace RemoteAvatar
}  // namespace lumivale
