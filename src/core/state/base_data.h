#pragma once
// core/state: what the whole client shares (`BaseData`, its entry points, the signed-in `User`).
// It may include the other core folders (the item record of core/records among them), platform and engine.
//
// The state the whole client shares (the login token, the current scene and entry position, the
// room and maze objects waiting to be built, load progress, the user's open tasks), the scene
// change behind the loading overlay, and the entry points the host calls by name on the object
// that carries the registered component.
//
// Most of the state is static so any code reads it without holding the component. The component
// lives on one object that survives scene changes; only the first one registers.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/async_operation.h"
#include "engine/game_object.h"
#include "engine/task.h"

namespace lumivale {

namespace ui {
class InputField;
}

class ObjProperty;
class Treasureobjinfo;

class BaseData : public engine::Behaviour {
 public:
  // Rotating obstacle-avoidance priority shared by the navigation agents of all avatars.
  static inline int32_t walkPriority = 0;
  static inline engine::Ref<engine::GameObject> _rootObj;
  static inline engine::Ref<BaseData> instance;
  // The host's login token: "Token" of every web request and "uuid" of the login. It never goes
  // to a log line.
  static inline std::optional<std::string> uuid;
  static inline int32_t sceneid = 0;
  static inline float pos_x = 0, pos_y = 0, pos_z = 0;
  static inline std::string loadName = "shinei";
  static inline glm::vec3 enterPos{0.0f};
  static inline int32_t needJump = 1;
  static inline float loading = 0;
  static inline std::string house_id = "1";
  // Room objects waiting to be built; the room builder takes one a frame.
  static inline std::deque<std::shared_ptr<ObjProperty>> obs;
  static inline std::deque<std::shared_ptr<Treasureobjinfo>> xunbaoobs;
  static inline bool isdiyroom = false;
  static inline bool xunbaoroom = false;
  static inline std::string diyroomid;
  // Owner of the requested room; kMazeOwner marks the treasure maze.
  static inline int32_t room_ownerid = 0;
  static inline bool isloadFinish = false;
  static inline std::vector<int32_t> taskList;

  static constexpr int32_t kMazeOwner = -100;
  // The name the host addresses.
  static constexpr const char* kObjectName = "BaseData";

  // Instance state; only the registered instance's is used.
  bool reload = false;
  bool tomain = true;
  // Full-screen pictures of the loading overlay (names of packaged pictures, set in the scene).
  std::vector<std::string> img;
  int32_t imgNum = 0;
  bool isLoadScenceFinish = false;
  // Exists from creation: a loudspeaker message may come before the first frame.
  std::deque<std::string> m_MsgQueue;
  bool isScrolling = false;
  // Progress-bar pictures of the overlay: the bar, then its fill.
  std::vector<std::string> animations;
  int32_t progress = 0;
  int32_t itemType = 0;

  // Takes the next avoidance priority (1 to 99) for an agent that starts a walk.
  static int32_t takeWalkPriority();

  // Scene request: stores it; the next frame starts the load.
  void Load(const std::string& jsonStr);
  engine::Task StartLoading(std::string sceneName);
  engine::Task setScenceEnter(glm::vec3 pos);
  void enterScence(int32_t scenceid);
  void beginEnterScence();
  void startMainActivity();
  // The picture of the current request, or nothing when the scene gave none.
  const std::string* getTexture2D() const;

  // Entry points of the host (one text each).
  void ReceiveUuidFromAndroid(const std::string& token);
  void LoadSceneFromAndroid(const std::string& sceneName);
  void setCloth(const std::string& jsonStr);
  void sendFace(const std::string& value);
  void sendPutMic(const std::string& value);
  void sendGift(const std::string& jsonStr);
  void sendPriMsg(const std::string& jsonStr);
  void sendPubMsg(const std::string& jsonStr);
  void sendLandMsg(const std::string& jsonStr);
  void sendGangMsg(const std::string& jsonStr);
  void sendDHL(const std::string& jsonStr);
  void receiveDHL(const std::string& jsonStr);
  void banUser(const std::string& jsonStr);
  void inviteUser(const std::string& userId);
  void jumpSence(const std::string& sceneId);
  void getPosition(const std::string& userId);
  void OnCustomInputAction(const std::string& jsonStr);
  // The input a keyboard answer fills (the keyboard router's table), or nothing.
  static ui::InputField* getBehaviorType(const std::string& gameObject, const std::string& inputField,
                                         const std::string& text);
  void viewUserInfo(const std::string& userId);
  void toOtherPosition(const std::string& jsonStr);
  void ShowMagicHorn(const std::string& jsonStr);
  void sendFlowerFromAndroid(const std::string& jsonStr);
  void finish(const std::string& ignored);
  void clearInfo(const std::string& ignored);
  void doubleAction(const std::string& userId);
  void takePhoto(const std::string& path);
  void takeClothPhoto(const std::string& name);
  void takeClothReportPhoto(const std::string& name);
  void guide(const std::string& taskId);
  // The system shops; each opens as its guided task does (1016 props, 1003 clothes, 1001 furniture).
  void openPropShop(const std::string& ignored);
  void openClothShop(const std::string& ignored);
  void openFurnitureShop(const std::string& ignored);
  void showGangInfo(const std::string& gangId);
  void updateUserInfo(const std::string& jsonStr);
  void setTaskList(const std::string& ids);

  // Sends a body built here, with the time-out every sender passes.
  static void sendPacket(const std::string& cmd, nlohmann::ordered_json body);

  // Registers the entry points above with the host entry.
  static void registerHostEntries();
  // Back to the defaults of a fresh run, the features' slots and keyboard rows included; the
  // registered component does it when it goes, so the next engine (the next test) starts clean.
  static void resetStatics();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  // The scene-loading overlay while a load runs (progress 1..100, not finished).
  void OnGUI() override;

 private:
  bool registered() const { return instance.get() == this; }
  static BaseData* target();
  static BaseData* owner(BaseData* caller);
  // A newer scene request supersedes the load in progress: its task ends at its next step and
  // its held load is let go, so it can neither hold later loads back nor finish after them.
  void supersedeLoad(std::shared_ptr<engine::AsyncOperation> op);
  void sendEnterStatus();
  engine::Task loadHeldScene(std::string sceneName);
  engine::Task guideTask(int32_t taskId);
  void openShop(const char* entry, int32_t taskId);
  engine::Task doubleActionTask(int32_t userId);

  // Counts the loads started and the requests taken; a task that finds its count passed ends.
  int32_t loadGeneration_ = 0;
  int32_t requestGeneration_ = 0;
  std::shared_ptr<engine::AsyncOperation> loadingOp_;
};

}  // namespace lumivale
