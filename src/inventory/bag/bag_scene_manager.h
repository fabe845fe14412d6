#pragma once
// The bag and dressing view of a scene: switches the camera rig to its two picture cameras, opens
// the bag panel, loads the bag and worn lists from the web interface into the two grids, keeps the
// user's worn list in step (expired items off, suits as their parts), asks for the repair price,
// builds and re-dresses the preview avatar, turns it by drag, captures its picture after each
// re-dress and uploads the last one when the view closes.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/web/web_posts.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/task.h"
#include "inventory/items/item_data.h"
#include "platform/byte_reader.h"
#include "platform/http_client.h"
#include "scene/avatars/character_generator.h"

namespace lumivale {

// One per scene; copies would fight over the static slots.
class BagSceneManager : public engine::Behaviour, public engine::NotCopied {
 public:
  static constexpr const char* kPreviewTag = "modelobj";
  static constexpr const char* kBagPanel = "Prefabs/Panel_Bag";
  static constexpr const char* kBagCategories = "100,101,102,103,104,105,106,107,108,109,110,40401,40204";
  static constexpr const char* kSaved = "保存成功，您可打开相册查看!";
  static constexpr float kPreviewYaw = 140;
  static inline const glm::vec3 kPreviewPosition{215, 30.5f, -227.29f};

  bool loadplayer = false;
  static inline bool isAdd = false;
  static inline bool isDrag = false;
  static inline engine::Ref<BagSceneManager> Instance;
  engine::Ref<engine::Camera> camera;
  // The scene names the picking camera; it is looked up when first needed.
  std::string cameraName;
  engine::Ref<engine::Camera> picCamera, figureCamera;
  std::optional<platform::Bytes> bytes;
  std::map<std::string, int32_t> spDic;
  std::unique_ptr<CharacterGenerator> generator;
  CharacterGenerator::TextureTable dicItem;
  bool usingLatestConfig = false;
  bool isFirstLoad = true;
  engine::Ref<engine::GameObject> character;
  std::optional<std::string> nonLoopingAnimationToPlay;
  bool newCharacterRequested = true;
  std::vector<ProdutItemPtr> addItemList;
  bool isReady = false;
  glm::vec3 first{0}, second{0};
  float rouatY = 0;

  void toChangeScene(const std::shared_ptr<ui::Sprite>& sp = nullptr);
  void outChangeScene();
  void LoadItems(int32_t status, bool isCheck, bool isUpdate);
  void AddElement(const std::string& jsonItem);
  void DelElement(const std::string& jsonItem);
  void AddEffect(int32_t itemId, const std::string& dress_effects);
  void DelEffect(int32_t itemId, const std::string& dress_effects);
  void updateOutDateItem();
  void loadBag();
  void Save();
  void CameraCapture(engine::Camera* cam = nullptr, glm::vec4 rect = {}, const std::string& fileName = {});
  engine::Task uploadImg();
  static std::shared_ptr<engine::Texture2D> TextureToTexture2D(const std::shared_ptr<engine::RenderTexture>& texture);
  static ProdutItemPtr setItemInfo(const Json& dic, bool withCustomDef = true);
  void loadSprite(InventorySystem::ItemType itemType, const ProdutItemPtr& it, int32_t status);

  // The worn status of an item to the server ("status_" + status = item id), unanswered; marks
  // that the avatar picture must be rendered again when the bag closes.
  static void updateServer(int32_t status, int32_t itemId);
  // The album folder of this platform (on the desktop a pictures folder under the data folder).
  static std::string albumFolder();
  // The avatar of the user's character whose preview is shown (its character name).
  std::string characterName() const;
  // Registers the scene component and the guide of task 1004 into the bag.
  static void RegisterComponent();

  // The bag view's posts go through its own background posts (WebPosts on its object).
  using WebRequest = WebPosts::Request;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void createBuilder();
  engine::Task loadItemsTask(int32_t status, bool isCheck, bool isUpdate);
  engine::Task gridNumTask(int32_t status, std::vector<int32_t> counts);
  engine::Task expiryCheck(std::vector<ProdutItemPtr> worn, bool isUpdate);
  engine::Task repairPrice();
  engine::Task captureTask();
  engine::Task saveFile();
  void maintainPreview();
  // Picture handling and configuration of one worn item; false while its picture is missing.
  bool configure(const ProdutItemPtr& item);
  void placePreview(engine::GameObject& avatar);
  void turnByDrag();
  void finishGuide1004();
  bool dragging_ = false;
};

}  // namespace lumivale
