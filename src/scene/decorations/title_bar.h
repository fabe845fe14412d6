#pragma once
// Name plates over the avatars. `TitleBar` keeps its plates beside the avatar (separate scene
// objects made from the packaged template "Player/TitleBar"), fills them from the avatar's record
// and places them every frame, facing the camera. The in-asset plates (`LookAtCamera` and its boy
// and girl forms) are built into an avatar asset and fill themselves the same way.
//
// Template hierarchy, from the plate root: child 0 / child 0 the name label, child 0 / child 1 the
// honour label (its child 0 the honour icon, whose material takes the flowing light; its child 1
// the flowing-light object), child 0 / child 2 the family label.
//
// Nicknames, signatures and family names are the players' own text: their brackets are broken up
// before they go between the label's codes, so a name shows as typed and forges no colour or mark.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/material.h"
#include "scene/decorations/avatar_decoration.h"
#include "scene/players/singleton_common.h"

namespace lumivale {

class PlayerProperty;

// The toolkit's texture widget as far as plates use it: the material it draws with.
class PlateTexture : public engine::Component {
 public:
  std::shared_ptr<const engine::Material> material;
};

// The texts of a plate.
namespace TitleText {
// "[" stays "[" but can no longer open a code (a zero-width space follows it).
std::string escapeLabel(std::string_view userText);
// Name text: special mark, VIP mark and red (or the given colour), the signature in "『』", the
// nickname, "[-]". `inAsset` plates know one VIP mark for every rank above 0.
std::string name(std::string_view nickname, std::string_view sign, int vipType, int specialType,
                 std::string_view sexColour, bool inAsset = false);
std::string honor(int honor);
bool flowingLight(int honor);
std::string family(std::string_view gangName);
// The colour codes of the sexes.
inline constexpr std::string_view kBoy = "[00ccff]";
inline constexpr std::string_view kGirl = "[ff99ff]";
}  // namespace TitleText

namespace ui {
class UILabel;
}

// What a plate shows of one player (or one side of a couple).
struct PlateFields {
  std::string_view nickname, sign, gangName;
  int vipType = 0, specialType = 0, honor = 0;
  std::string_view sexColour;
  bool inAsset = false;      // in-asset plates: one VIP mark, no family label
  bool spacedHonor = false;  // the boy's side of a couple plate
};

// The widgets of one plate, found once when the plate is made.
struct PlateParts {
  engine::Ref<ui::UILabel> name, honor, family;
  engine::Ref<PlateTexture> icon;
  engine::Ref<engine::GameObject> glow;
  static PlateParts Of(engine::GameObject& plate);
  // Writes the texts; the family label is skipped when `familyText` is null (in-asset plates).
  void fill(const std::string& nameText, const std::string& honorText, const std::string* familyText, int honor,
            const std::shared_ptr<const engine::Material>& light) const;
  // Fills the plate from the fields, unless it shows them already and nobody changed its labels
  // since: every plate of a crowded room is asked every frame, and the texts rarely change.
  void show(const PlateFields& fields, const std::shared_ptr<const engine::Material>& light);

 private:
  // What every frame compares comes first, on as few cache lines as it fits.
  struct Shown {
    const engine::Material* light = nullptr;
    int vipType = 0, specialType = 0, honor = 0;
    bool inAsset = false, spacedHonor = false;
    // Every label's, switch's and component's count when shown: while they stand, no label of the
    // plate was written, its glow was not switched and its icon not replaced, so they need no look.
    uint64_t labelsEverywhere = 0, switchesEverywhere = 0, partsEverywhere = 0;
    std::string nickname, sign, gangName, sexColour;
    int nameChanges = -1, honorChanges = -1, familyChanges = -1;
  };
  bool showing(const PlateFields& fields, const engine::Material* light) const;
  // The honour icon's light and glow are as the honour wants them.
  bool iconLit(int honor, const engine::Material* light) const;
  bool glowLit(int honor) const;
  std::optional<Shown> shown_;
};

class TitleBar : public AvatarDecoration {
 public:
  enum class PlayerType { Single = 0, Double = 1 };
  static constexpr const char* kTemplate = "Player/TitleBar";
  static constexpr const char* kFlowingLight = "Materials/liuguang";

  std::string titleObj = kTemplate;
  glm::vec3 offset{0, 2.1f, 0};
  glm::vec3 fly_offset{0, 3.0f, 0};
  OwnedRef<engine::GameObject> titleGo;
  PlayerType playerType = PlayerType::Single;
  OwnedRef<engine::GameObject> boyTitleGo;
  glm::vec3 boy_offset{-0.5f, 2.1f, 0};
  OwnedRef<engine::GameObject> girlTitleGo;
  glm::vec3 girl_offset{0.5f, 2.1f, 0};
  engine::Ref<PlayerProperty> pp;
  bool isFly = false;
  engine::Ref<engine::Camera> cameraToLookAt;
  std::shared_ptr<const engine::Material> liuguangMtr;

  void showOrNot(bool isShow);
  void setIsFly(bool fly) { isFly = fly; }
  void destroryTitle();

  // The packaged flowing-light material (one for the whole client).
  static std::shared_ptr<const engine::Material> LoadFlowingLight();
  // Parallel to the screen: the camera's forward direction.
  static void FaceCamera(engine::GameObject& object, const engine::Camera* camera);

  Kind decorationKind() const override { return Kind::NamePlate; }
  void DestroyDecoration() override { destroryTitle(); }

  static void RegisterComponent();

 protected:
  void Start() override;
  void LateUpdate() override;
  // A plate must not outlive its avatar, whoever destroys it.
  void OnDestroy() override { destroryTitle(); }

 private:
  void ensurePlates();
  engine::GameObject* makePlate(PlateParts& parts);
  PlateParts single_, boy_, girl_;
};

// A plate built into an avatar asset, two levels below the record's object.
class LookAtCamera : public engine::Behaviour {
 public:
  enum class Who { Single, Boy, Girl };
  engine::Ref<PlayerProperty> pp;
  engine::Ref<engine::Camera> cameraToLookAt;

  explicit LookAtCamera(Who who = Who::Single) : who_(who) {}
  // Turns about the vertical axis towards the camera's horizontal position; `flip` then turns it
  // round (labels that face backwards in the asset).
  static void TurnTowards(engine::GameObject& object, const engine::Camera& camera, bool flip);

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  Who who_;
  PlateParts parts_;
};
class BoyLookAtCamera : public LookAtCamera {
 public:
  BoyLookAtCamera() : LookAtCamera(Who::Boy) {}
};
class GirlLookAtCamera : public LookAtCamera {
 public:
  GirlLookAtCamera() : LookAtCamera(Who::Girl) {}
};

// Only turns an object towards the camera: without, and with, the half turn.
class TitleLookAtCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::Camera> cameraToLookAt;

 protected:
  void Start() override { cameraToLookAt = engine::Camera::main(); }
  void LateUpdate() override;
  virtual bool flip() const { return false; }
};
class TitleLookAtCamera1 : public TitleLookAtCamera {
 protected:
  bool flip() const override { return true; }
};

}  // namespace lumivale
