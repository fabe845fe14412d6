/*
 * Moves the client from one scene to another. Load parses a JSON description and, if it is
 * complete, copies it into the static fields and sets reload. The next Update takes that flag,
 * prepares the avatar and starts StartLoading, which drives the progress value, lets the scene
 * activate and sends the entry commands. Two counters tell running tasks that a newer request has
 * come: requestGeneration_ for placing the entry marker, loadGeneration_ for the load. Avatar and
 * room steps go through slots in BaseDataFeatures, which are tested before each call because they
 * may be unset.
 */
#include "core/state/base_data.h"

#include <algorithm>
#include <optional>
#include <random>

#include "core/state/base_data_args.h"
#include "core/state/base_data_features.h"
#include "core/host/host_message.h"
#include "core/host/keyboard_router.h"
#include "core/net/network_manager.h"
#include "core/net/send_message_simple.h"
#include "engine/debug_log.h"
#include "engine/engine.h"

namespace lumivale {
namespace {

std::mt19937& randomSource() {
  static std::mt19937 source{std::random_device{}()};
  return source;
}

// An empty list also gives 0, since the distribution may not have an upper bound below its lower
// one. The result can thus be out of range, and getTexture2D checks it again.
int randomIndex(size_t count) {
  if (count == 0) return 0;
  return std::uniform_int_distribution<int>(0, static_cast<int>(count) - 1)(randomSource());
}

// An entry coordinate the description left out: -1 or 0, whole numbers only.
float randomEntryCoordinate() { return static_cast<float>(std::uniform_int_distribution<int>(-1, 0)(randomSource())); }

// A scene description, read in full before any of it is applied, so a bad one changes nothing.
struct SceneRequest {
  std::string sceneName;
  int32_t sid = 0;
  int32_t jump = 1;
  std::optional<std::string> diyroomid;  // set: the description has "isdiyroom"
  std::optional<int32_t> roomOwner;
  std::optional<float> posX, posY, posZ;

  static std::optional<SceneRequest> parse(const std::string& text, std::string& error) {
    auto j = BaseDataArgs::parseObject(text, error);
    if (!j) return std::nullopt;
    SceneRequest r;
    auto name = BaseDataArgs::textMember(*j, "sceneName");
    auto sid = BaseDataArgs::textMember(*j, "sid");
    auto jump = BaseDataArgs::intMember(*j, "jump");
    if (!name || !sid || !jump) {
      error = "\"sceneName\" and \"sid\" (texts) and \"jump\" (an integer) are required";
      return std::nullopt;
    }
    auto sidValue = BaseDataArgs::parseInt(*sid);
    if (!sidValue) {
      error = "\"sid\" is not a decimal integer";
      return std::nullopt;
    }
    r.sceneName = *name;
    r.sid = *sidValue;
    r.jump = *jump;
    // Only the presence of "isdiyroom" counts, not its value: even false marks the room as one and
    // makes "diyroomid" required.
    if (j->contains("isdiyroom")) {
      // A missing "diyroomid" reads as null here and ends in the error branch below. A whole
      // number is accepted as well as a text, so 42 becomes "42".
      const Json& id = (*j)["diyroomid"];
      if (id.is_string())
        r.diyroomid = id.get<std::string>();
      else if (id.is_number_integer())
        r.diyroomid = std::to_string(id.get<int64_t>());
      else {
        error = "\"isdiyroom\" needs a \"diyroomid\"";
        return std::nullopt;
      }
    }
    if (j->contains("room_ownerid")) {
      r.roomOwner = BaseDataArgs::intMember(*j, "room_ownerid");
      // A malformed owner is refused and not treated as absent, because an absent one has a
      // meaning of its own: Load sets the owner to 0.
      if (!r.roomOwner) {
        error = "\"room_ownerid\" is not an integer";
        return std::nullopt;
      }
    }
    // An absent key counts as success and leaves the value unset for Load to fill in. Only a
    // malformed number fails, and the chain of calls below stops there, so the error names the
    // first bad coordinate.
    const auto position = [&](const char* key, std::optional<float>& out) {
      if (!j->contains(key)) return true;
      out = BaseDataArgs::floatMember(*j, key);
      if (!out) error = std::string("\"") + key + "\" is not a decimal number";
      return out.has_value();
    };
    if (!position("pos_x", r.posX) || !position("pos_y", r.posY) || !position("pos_z", r.posZ)) return std::nullopt;
    return r;
  }
};

}  // namespace

// Hands out 1 to 99 in turn: after 98 comes 99, and the call after that resets the counter and
// returns 1.
int32_t BaseData::takeWalkPriority() {
  if (walkPriority > 98) walkPriority = 0;
  return ++walkPriority;
}

// Puts the shared state back to its starting values when the registered object goes. A static that
// is missing from this list would carry its value over into the next start within the same
// process.
void BaseData::resetStatics() {
  walkPriority = 0;
  _rootObj.reset();
  instance.reset();
  uuid.reset();
  sceneid = 0;
  pos_x = pos_y = pos_z = 0;
  loadName = "shinei";
  enterPos = glm::vec3(0.0f);
  needJump = 1;
  loading = 0;
  house_id = "1";
  obs.clear();
  xunbaoobs.clear();
  isdiyroom = false;
  xunbaoroom = false;
  diyroomid.clear();
  room_ownerid = 0;
  isloadFinish = false;
  taskList.clear();
  BaseDataFeatures::reset();
  KeyboardRouter::reset();
}

BaseData* BaseData::target() { return instance.get(); }

void BaseData::Awake() {
  // The first object stays registered. A later one returns here without touching the lists or the
  // instance, so Load keeps reaching the first.
  if (instance) return;
  instance = this;
  _rootObj = &gameObject();
  engine::GameObject::DontDestroyOnLoad(&gameObject());
  obs.clear();
  taskList.clear();
}

void BaseData::OnDestroy() {
  // The test keeps the end of an unregistered duplicate from wiping the state of the registered
  // object.
  if (registered()) resetStatics();
}

// Only records the request; the loading starts in Update. A second call before then overwrites the
// first, so just the latest scene is loaded, while a refused description leaves a pending request
// standing.
void BaseData::Load(const std::string& jsonStr) {
  engine::Debug::Log("Load: " + jsonStr);
  BaseData* self = target();
  if (!self) {
    engine::Debug::LogError("Load: no registered BaseData");
    return;
  }
  std::string error;
  auto request = SceneRequest::parse(jsonStr, error);
  if (!request) {
    engine::Debug::LogError("Load: scene description dropped: " + error);
    return;
  }
  loadName = request->sceneName;
  sceneid = request->sid;
  needJump = request->jump;
  isdiyroom = request->diyroomid.has_value();
  if (isdiyroom) diyroomid = *request->diyroomid;
  // A description without an owner is not a maze level: left as it was, the exit from a maze
  // level (whose description names no owner) would be taken for another level.
  room_ownerid = request->roomOwner.value_or(0);
  // Missing x and z are drawn at random, but a missing y keeps the value of the previous request,
  // or 0 after a reset.
  pos_x = request->posX ? *request->posX : randomEntryCoordinate();
  pos_z = request->posZ ? *request->posZ : randomEntryCoordinate();
  if (request->posY) pos_y = *request->posY;
  // Derived from the owner, so it must follow the assignment of room_ownerid above.
  xunbaoroom = room_ownerid == kMazeOwner;
  enterPos = glm::vec3(pos_x, pos_y, pos_z);
  self->reload = true;
  self->imgNum = randomIndex(self->img.size());
}

namespace {
engine::GameObject* ownAvatar() { return BaseDataFeatures::slots().ownAvatar ? BaseDataFeatures::slots().ownAvatar() : nullptr; }
}  // namespace

void BaseData::Update() {
  // An empty scene name keeps the request pending until a later one replaces it.
  if (!registered() || !reload || loadName.empty()) return;
  reload = false;
  // Makes a marker task of an earlier request give up. It has to happen before setScenceEnter is
  // started below, because that task remembers the count it finds.
  ++requestGeneration_;
  if (engine::GameObject* avatar = ownAvatar()) {
    if (BaseDataFeatures::slots().stopAvatar) BaseDataFeatures::slots().stopAvatar(*avatar);
    // The scene name decides this branch, not the isdiyroom flag.
    if (loadName.find("diy") != std::string::npos) {
      // A room of the user's own: the avatar waits hidden for the room's entry marker.
      avatar->SetActive(false);
      StartCoroutine(setScenceEnter(enterPos));
    } else {
      avatar->setTag("Player");
      // The avatra is placed at once, before the new scene has started to load.
      avatar->transform().setPosition(enterPos);
      avatar->transform().setEulerAngles(glm::vec3(0.0f));
      avatar->SetActive(true);
    }
    if (BaseDataFeatures::slots().landNamePlate) BaseDataFeatures::slots().landNamePlate(*avatar);
  }
  StartCoroutine(StartLoading(loadName));
  startMainActivity();
}

// The name is taken by value because the task outlives the call, and loadName may change while it
// waits.
engine::Task BaseData::StartLoading(std::string sceneName) {
  engine::Engine* engine = engine::Engine::current();
  progress = 1;
  auto op = engine->loadSceneAsync(sceneName);
  // Activation is held back so that the old scene stays until the progress value has reached 100.
  op->allowSceneActivation = false;
  supersedeLoad(op);
  // Read after supersedeLoad has raised the counter; read earlier, the task would take its own
  // load for a newer one and give up.
  const int32_t generation = loadGeneration_;
  isLoadScenceFinish = false;
  // These two come up behind their own screens; the bar just follows the engine.
  const bool shortWay = sceneName == "outScene" || sceneName == "7000000";
  while (true) {
    // Tested before the operation is looked at, since a superseded load has been abandoned. The
    // avatar is left stopped for the newer task to resume.
    if (generation != loadGeneration_) {
      engine::Debug::Log("StartLoading: scene \"" + sceneName + "\" given up for a newer request");
      co_return;
    }
    if (op->failed()) {
      engine::Debug::LogError("StartLoading: scene \"" + sceneName + "\" cannot be loaded: " + op->error());
      // The client stays where it was: no overlay left up, no entering a room that did not load,
      // and the avatar stopped for the change is given back.
      isLoadScenceFinish = true;
      if (engine::GameObject* avatar = ownAvatar()) {
        avatar->SetActive(true);
        if (BaseDataFeatures::slots().resumeAvatar) BaseDataFeatures::slots().resumeAvatar(*avatar);
      }
      co_return;
    }
    if (shortWay) {
      // With activation held back, 0.9 already counts as fully loaded.
      if (op->progress() >= 0.9f) {
        progress = 100;
        break;
      }
      progress = static_cast<int32_t>(op->progress() * 100);
    } else {
      if (progress >= 100) break;
      // The bar climbs by at most one per frame and waits at the target: at 0.5 it stops at 50.
      // From 1 to 100 it takes at least 99 frames, however fast the scene loads.
      const int32_t target = op->progress() < 0.9f ? static_cast<int32_t>(op->progress() * 100) : 100;
      if (progress < target) ++progress;
    }
    co_await engine::nextFrame();
  }
  op->allowSceneActivation = true;
  isLoadScenceFinish = true;
  engine::Debug::Log("StartLoading: scene \"" + sceneName + "\" loaded");
  // Any other value of needJump sends neither "bf" nor "bc"; only the host is told.
  if (needJump == 1) {
    beginEnterScence();
    HostMessage::controlRoomUIShow(2);
  } else {
    HostMessage::controlDiyRoomUIShow(3);
  }
  if (isdiyroom && BaseDataFeatures::slots().initroom) BaseDataFeatures::slots().initroom(diyroomid);
  if (xunbaoroom && BaseDataFeatures::slots().initTreasureRoom) BaseDataFeatures::slots().initTreasureRoom();
  if (engine::GameObject* avatar = ownAvatar())
    if (BaseDataFeatures::slots().resumeAvatar) BaseDataFeatures::slots().resumeAvatar(*avatar);
}

void BaseData::supersedeLoad(std::shared_ptr<engine::AsyncOperation> op) {
  ++loadGeneration_;
  // A load that is already done is merely replaced; one still running is given up in the engine,
  // so that it cannot activate later.
  if (loadingOp_ && !loadingOp_->isDone())
    if (engine::Engine* engine = engine::Engine::current()) engine->abandonSceneLoad(*loadingOp_);
  loadingOp_ = std::move(op);
}

engine::Task BaseData::setScenceEnter(glm::vec3 pos) {
  // The marker belongs to the request that asked for it; a newer request's scene is not its own.
  const int32_t generation = requestGeneration_;
  while (true) {
    if (generation != requestGeneration_) co_return;
    // The marker may come only with the new scene, so the search is repeated each frame until one
    // is found or a newer request ends the task.
    if (auto* marker = engine::GameObject::FindWithTag("Enter")) {
      marker->transform().setPosition(pos);
      co_return;
    }
    co_await engine::nextFrame();
  }
}

void BaseData::startMainActivity() {
  // tomain works once: it is cleared after the call, so later scene changes do not start the
  // activity again.
  if (!tomain) return;
  HostMessage::startActivity("main");
  tomain = false;
}

void BaseData::beginEnterScence() {
  engine::Debug::Log("beginEnterScence: \"bf\" status 5, then \"bc\" into scene " + std::to_string(sceneid));
  sendEnterStatus();
  enterScence(sceneid);
}

void BaseData::sendEnterStatus() { SendMessageSimple::getInstance()->sendMessage("bf", R"({"status":5})"); }

void BaseData::enterScence(int32_t scenceid) {
  Json body = Json::object();
  body["scene_id"] = scenceid;
  // The coordinates are sent as texts, while scene_id stays a number.
  body["pos_x"] = BaseDataArgs::floatText(enterPos.x);
  body["pos_y"] = BaseDataArgs::floatText(enterPos.y);
  body["pos_z"] = BaseDataArgs::floatText(enterPos.z);
  sendPacket("bc", std::move(body));
}

void BaseData::sendPacket(const std::string& cmd, Json body) {
  // Without a NetworkManager the packet is dropped, not kept for later.
  if (auto* transport = NetworkManager::GetInstance()) transport->SendPacket(cmd, Message(cmd, std::move(body), 0), 20);
}

const std::string* BaseData::getTexture2D() const {
  // With no pictures imgNum is 0 and fails this test, so callers must expect null. The pointer
  // refers into img and holds only while that list is unchanged.
  if (imgNum < 0 || static_cast<size_t>(imgNum) >= img.size()) return nullptr;
  return &img[static_cast<size_t>(imgNum)];
}

}  // namespace lumivale
