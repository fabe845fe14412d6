#pragma once
// The farm view: a 2D view inside the first room with its own camera, the land tiles, the windmill
// and the farm interface (owner's picture and nickname, fertility, the buttons of friends,
// messages, storehouse, shop, fertiliser and news). It switches between the room and the farm,
// shows the farm of the signed-in user or of another one, routes taps on the tiles and carries out
// on the selected tile what the land panel, the seed picker and the confirm dialogs ask for.
//
// The host opens it: {"object":"FarmManager","method":"enterFarmScence"}. The scene places the
// tiles, cameras and windmill and names them in the component's parameters; the interface is the
// packaged panel "Prefabs/FarmUI", made under the canvas when the manager starts.

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "core/widgets/circle_image.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "farm/land/land_item.h"
#include "ui/image.h"
#include "ui/text.h"

namespace lumivale {

class FarmManager : public engine::Behaviour {
 public:
  static inline engine::Ref<FarmManager> Instance;
  static constexpr const char* kObjectName = "FarmManager";
  static constexpr const char* kInterfacePanel = "Prefabs/FarmUI";
  static constexpr const char* kHarvestEffect = "HarvestEffect";
  static constexpr float kHarvestSeconds = 1.5f;
  static constexpr double kFertilityEffectSeconds = 3;

  engine::Ref<ui::Text> nickname_txt;
  engine::Ref<engine::GameObject> nofarmObj;
  engine::Ref<engine::GameObject> farmUIObj;
  engine::Ref<engine::GameObject> fertilizePanel;
  engine::Ref<engine::GameObject> homeBtnObj;
  engine::Ref<engine::GameObject> fertilizeEff;
  engine::Ref<ui::Text> fertilize_day;
  engine::Ref<ui::Text> fertilize_hour;
  engine::Ref<CircleImage> userImg;
  engine::Ref<engine::GameObject> effectLayer;
  int32_t curr_farm_id = 0;
  std::vector<engine::Ref<LandItem>> lanItems;
  engine::Ref<engine::GameObject> fengche;
  std::map<int32_t, engine::Ref<LandItem>> landDice;
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::Camera> farmCamera;
  int32_t currfarm_userId = 0;
  engine::Ref<engine::GameObject> landObj;

  // Where the scene's parts are, by path (a scene file's parameters): "mainCamera", "farmCamera",
  // "fengche", "nofarmObj", "effectLayer" and "lanItems" (a list, in tile order).
  struct Layout {
    std::string mainCamera, farmCamera, fengche, nofarmObj, effectLayer;
    std::vector<std::string> lanItems;
  };
  Layout layout;

  FarmManager() = default;
  // A copy is laid out by the same paths and finds its parts when it wakes.
  FarmManager(const FarmManager& other) : Behaviour(other), layout(other.layout) {}

  void enterFarmScence();
  void quiteFarmScence();
  void enterMyFarm();
  void enterFarm(int32_t user_id, const std::string& nickname, int32_t farm_id);
  int32_t getCurrFarmUserId() const { return currfarm_userId; }
  int32_t getCurrFarmId() const { return curr_farm_id; }
  bool farmShown() const;

  // On the selected tile; nothing while none is selected.
  void deselectLand();
  bool seed(int32_t item_id);
  bool grow_fast(int32_t item_id);
  void water();
  void weed();
  void Insecticidal();
  void Shovel();
  void pickup();
  void buyLand();
  // The confirmations: on the tile whose land id the dialog carried (the selected one when it
  // carried none).
  void buyLand(const std::any& landId);
  void Shovel(const std::any& landId);

  void updateFerlity(int32_t fertility);
  void showFerlityEff();
  void showHarvestEffect(const std::string& spName, int32_t count, glm::vec3 pos);

  // The controls of the farm interface.
  void BtnAddFertility();
  void btnShowMsg();
  void showFarmUserInfo();

  // A farm reply's text, read and drawn as the farm load does, for the farm of that owner.
  void showFarm(const std::string& body, int32_t user_id, int32_t farm_id);

  LandItem* selectedLand() const;
  LandItem* landById(int32_t landId) const;

  // The scene file's component.
  static engine::Component* FromScene(engine::GameObject& object, const nlohmann::json& params);
  static void registerHostEntries();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void bind();
  void makeInterface();
  bool tapOverInterface() const;
  void tap();
  LandItem* tileFor(const std::any& landId) const;
  engine::Task loadUserPicture(int32_t user_id);
  engine::Task loadFarm(int32_t user_id, int32_t farm_id);
  engine::Task hideFertilityEffect();
};

}  // namespace lumivale
