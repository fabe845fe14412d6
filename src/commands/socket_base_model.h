#pragma once
// The service that turns the server's commands and the local confirm events into effects. It
// registers one handler per server code (166) and per confirm event (16) on the bus; every server
// handler first passes its parameter through `dealJson`, then reads the body with BodyReader inside
// `guarded`, so a bad body ends that handler only.

#include <any>
#include <array>
#include <cstdint>
#include <exception>
#include <deque>
#include <map>
#include <memory>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/bus/e_model_message.h"
#include "core/bus/message.h"
#include "core/services/singleton.h"
#include "core/state/user.h"
#include "core/state/task_constant.h"
#include "engine/game_object.h"
#include "engine/task.h"
#include "engine/texture.h"
#include "games/ddz/ddz_records.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace lumivale {

class CaiquanBar;
class FlowerBar;

// The member of a "bi" body that gives the kind of the house the player is in, spelt by its bytes
// as the server sends it.
inline constexpr std::string_view kHouseKindMember = "\x73pec";

// The server codes, in registration order, with their handlers: X(code, method).
#define LUMIVALE_SERVER_COMMANDS(X) \
  X("aw", OnReceiveAw) X("bz", OnReceiveBz) X("bf", OnReceiveBf) X("bc", OnReceiveBc) X("bi", OnReceiveBi) \
  X("hh", OnReceiveHh) X("bd", OnReceiveBd) X("ca", OnReceiveCa) X("cb", OnReceiveCb) X("be", OnReceiveBe) \
  X("bw", OnReceivebw) X("bp", OnReceivebp) X("by", OnReceiveBy) X("tu", OnReceivetu) X("tb", OnReceivetb) \
  X("tc", OnReceivetc) X("td", OnReceivetd) X("ta", OnReceiveta) X("tg", OnReceivetg) X("de", OnReceivede) \
  X("da", OnReceiveda) X("dg", OnReceivedg) X("di", OnReceivedi) X("ja", OnReceiveja) X("jb", OnReceivejb) \
  X("dr", OnReceivedr) X("dm", OnReceivedm) X("bs", OnReceivebs) X("hi", OnReceivehi) X("hj", OnReceivehj) \
  X("hq", OnReceivehq) X("cg", OnReceivecg) X("hm", OnReceivehm) X("hn", OnReceivehn) X("dh", OnReceivedh) \
  X("ia", OnReceiveia) X("ib", OnReceiveib) X("sa", OnReceivesa) X("sb", OnReceivesb) X("sc", OnReceivesc) \
  X("ti", OnReceiveti) X("it", OnReceiveit) X("ho", OnReceiveho) X("Oa", OnReceiveOa) X("Ob", OnReceiveOb) \
  X("Oc", OnReceiveOc) X("Ot", OnReceiveOt) X("Od", OnReceiveOd) X("Oj", OnReceiveOj) X("Oh", OnReceiveOh) \
  X("Of", OnReceiveOf) X("Oz", OnReceiveOz) X("Og", OnReceiveOg) X("wc", OnReceivewc) X("Os", OnReceiveOs) \
  X("xc", OnReceivexc) X("xt", OnReceivext) X("xa", OnReceivexa) X("xd", OnReceivexd) X("xi", OnReceivexi) \
  X("xq", OnReceivexq) X("xj", OnReceivexj) X("xn", OnReceivexn) X("xw", OnReceivexw) X("iw", OnReceiveiw) \
  X("ih", OnReceiveih) X("in", OnReceivein) X("pA", OnReceivepA) X("la", OnReceivela) X("lc", OnReceivelc) \
  X("ld", OnReceiveld) X("le", OnReceivele) X("lh", OnReceivelh) X("lr", OnReceivelr) X("ls", OnReceivels) \
  X("lk", OnReceivelk) X("ly", OnReceively) X("lp", OnReceivelp) X("lg", OnReceivelg) X("ka", OnReceiveka) \
  X("kc", OnReceivekc) X("kd", OnReceivekd) X("kf", OnReceivekf) X("kg", OnReceivekg) X("ki", OnReceiveki) \
  X("kj", OnReceivekj) X("kx", OnReceivekx) X("km", OnReceivekm) X("kt", OnReceivekt) X("ra", OnReceivera) \
  X("rb", OnReceiverb) X("rc", OnReceiverc) X("rd", OnReceiverd) X("re", OnReceivere) X("rr", OnReceiverr) \
  X("rf", OnReceiverf) X("rg", OnReceiverg) X("rk", OnReceiverk) X("ro", OnReceivero) X("rv", OnReceiverv) \
  X("ma", OnReceivema) X("mb", OnReceivemb) X("mc", OnReceivemc) X("md", OnReceivemd) X("mg", OnReceivemg) \
  X("mk", OnReceivemk) X("me", OnReceiveme) X("mz", OnReceivemz) X("mi", OnReceivemi) X("my", OnReceivemy) \
  X("mt", OnReceivemt) X("mA", OnReceivemA) X("mj", OnReceivemj) X("hy", OnReceivehy) X("cf", OnReceivecf) \
  X("se", OnReceivese) X("sg", OnReceivesg) X("sh", OnReceivesh) X("si", OnReceivesi) X("sl", OnReceivesl) \
  X("sk", OnReceivesk) X("hb", OnReceivehb) X("sj", OnReceivesj) X("vm", OnReceivevm) X("jt", OnReceivejt) \
  X("hd", OnReceivehd) X("he", OnReceivehe) X("eh", OnReceiveeh) X("el", OnReceiveel) X("im", OnReceiveim) \
  X("ij", OnReceiveij) X("lu", OnReceivelu) X("hf", OnReceivehf) X("ej", OnReceiveej) X("ga", OnReceivega) \
  X("gn", OnReceivegn) X("br", OnReceivebr) X("bq", OnReceivebq) X("sr", OnReceivesr) X("qx", OnReceiveqx) \
  X("qy", OnReceiveqy) X("qz", OnReceiveqz) X("Da", OnReceiveDa) X("Db", OnReceiveDb) X("Dd", OnReceiveDd) \
  X("dG", OnReceivedG) X("dv", OnReceivedv) X("hs", OnReceivehs) X("hr", OnReceivehr) X("fx", OnReceivefx) \
  X("fy", OnReceivefy) X("fu", OnReceivefu) X("fw", OnReceivefw) X("ff", OnReceiveff) X("fv", OnReceivefv) \
  X("fr", OnReceivefr) X("fz", OnReceivefz) X("fi", OnReceivefi) X("bk", OnReceivebk) X("qe", OnReceiveqe) \
  X("qf", OnReceiveqf) X("qg", OnReceiveqg) X("qh", OnReceiveqh) X("qi", OnReceiveqi) X("qj", OnReceiveqj) \
  X("ql", OnReceiveql)

// The confirm events posted by dialogs, registered after the server codes: X(event id, method).
#define LUMIVALE_CONFIRM_EVENTS(X) \
  X(EModelMessage::MD_QESTROY_CLOTH_PKG, modelDestroyPkg) \
  X(EModelMessage::BG_QESTROY_CLOTH_PKG, bagDestroyPkg) \
  X(EModelMessage::FARM_POLOUGH, toPolough) \
  X(EModelMessage::FARM_BUYLAND, buyLand) \
  X(EModelMessage::MONEYTREE_GET, moneyTreeGet) \
  X(EModelMessage::MARRY_HONGBAO, sendHongbao) \
  X(EModelMessage::QUIT_ANSWER_GAME, quitAnswerGame) \
  X(EModelMessage::QUIT_DICE_GAME, quitDiceGame) \
  X(EModelMessage::QUIT_DRAW_GAME, quitDrawGame) \
  X(EModelMessage::QUIT_MJ_GAME, quitMaJGame) \
  X(EModelMessage::QUIT_TUG_GAME, quitTugGame) \
  X(EModelMessage::OPEN_BG_GRID, openGrid) \
  X(EModelMessage::LOOK_TUGOFGAME, lookTugOfWar) \
  X(EModelMessage::DISMISS_GANG, disMissGang) \
  X(EModelMessage::QUIT_GANG, quitGang) \
  X(EModelMessage::TRANSFER_GANG, transferGang) \
  X(EModelMessage::Treasure_ToNext, treasureToNext)

class SocketBaseModel : public Singleton<SocketBaseModel> {
 public:
  // The online-player table: user id -> the player's record.
  using UserTable = std::map<int32_t, User>;

  static constexpr int32_t kFirstAcceptedUserId = 2000000;

  void Init() override;
  // Registers every handler on the bus; one already registered is not added again, so it is safe
  // to run any number of times (the bus runs it for a type without handlers).
  void reRegister();
  // The drawer's word on the board, once a board with its hint text is shown ("Oz").
  engine::Task setDrawContent(std::string draw_content);

  // The body check every server handler starts with: the received message (read its body with
  // BodyReader), or nothing for an absent or empty-text parameter and for a body holding "error"
  // (shown through the host on Android, logged as "Error=" + text elsewhere but on iPhone).
  const Message* dealJson(const std::any& param) const;
  // The reply's "error" member as the user is shown it, or nothing when it holds none.
  static std::optional<std::string> errorText(const Message& message);

  // Runs a handler's work; a failure ends that handler only and is logged as the code followed by
  // ":网络连接超时！", with the reason (the member and the kind expected) on a line of its own.
  template <class Fn>
  static void guarded(std::string_view code, Fn&& work) {
    try {
      work();
    } catch (const std::exception& e) {
      logFailure(code, e.what());
    } catch (...) {
      logFailure(code);
    }
  }
  static void logFailure(std::string_view code, std::string_view reason = {});

  UserTable& getListPlayers() { return users; }
  // "bc" with the scene id held by BaseData.
  void beginEnterScence();
  void enterScence(int32_t scenceid);
  // The follow-ups of a scene reply, each a task on this service: "bf" {"status": status} at once,
  // "wc" {} after 2 s and "hd" {} after 4 s of game time.
  void beginSendBf(int32_t status);
  void sendWc();
  void sendHd();

  // Takes the signed-in user off a single-rider or a two-person mount (a new scene was entered).
  void leftRiding();
  void leftDoubleRiding();
  // The honour crown on an avatar, for honour 500 to 1050.
  void showHuguan(const User& user, engine::GameObject* avatar);

  // Arrivals and departures.
  engine::Task initOnlinePlayer(User user);
  void togePlayerLeft(int32_t userId);
  void setPlayerStatus(int32_t userId, int32_t status);

  // Re-dressing: each rebuild swaps the old avatar for a new one once everything has loaded.
  using ItemList = std::vector<ProdutItemPtr>;
  engine::Task refreshSignlePlayer(engine::Ref<engine::GameObject> ridingPlayer, ItemList itemList);
  engine::Task refreshDoublePlayer(engine::Ref<engine::GameObject> togePlayer, engine::Ref<engine::GameObject> basePlayer,
                                   engine::Ref<engine::GameObject> sendplayer, ItemList itemList, int32_t sendid,
                                   int32_t toid);
  engine::Task refreshOnlinePlayer(User user);
  // The newest outfit of a player whose walking avatar was still being built when it came, applied
  // once the build has registered the avatar (`walkerBuilt`).
  std::map<int32_t, User> pendingOutfits;
  void walkerBuilt(int32_t userId);

  // Riding and actions.
  engine::Task initNewDoubleModel(engine::Ref<engine::GameObject> player, engine::Ref<engine::GameObject> userPlayer,
                                  int32_t send_id, int32_t to_id, std::string charcter,
                                  std::optional<std::string> riding, int32_t status);
  engine::Task initNewSingleModel(engine::Ref<engine::GameObject> player, int32_t send_id, std::string spId, int32_t sex,
                                  int32_t status);
  engine::Task playAction(engine::Ref<engine::GameObject> player, std::deque<std::string> actionQue, int32_t playerType);
  static bool AnimationStillPlaying(engine::GameObject* player, const std::string& animationName);

  // The guided task reported when the user gets on a mount.
  static constexpr int32_t TASK_1017 = TaskConstant::TASK_1017;

  // The shared body of "da" and "dg"; the code it came under goes on to the host.
  void handlerMessage(const std::string& iMessageType, const std::any& kParam);
  // A text for the host's system messages; nothing off Android.
  static void sendSysMessage(const std::string& content);
  // Lines of a chat bubble (see ChatMarkup::CutStr).
  static std::string CutStr(const std::string& str, size_t len);
  // Finger guessing (1 paper, 2 scissors, 3 rock): 1 when type1 beats type2, 0 for equal codes,
  // -1 when it loses.
  static int fight(int type1, int type2);
  // Reports a finished guide task when it is still open; an accepted report is toasted and the id
  // leaves BaseData::taskList. Blocks the frame until the web interface answers.
  void finishTask(int32_t taskId);

  // Circles the avatar in its x-y plane with an amplitude falling from the strength to 0 over
  // `shakeTime` seconds, then puts back where and how it stood at the start.
  engine::Task ShakeCamera(engine::Ref<engine::GameObject> go, float shakeStrength, float rate, float shakeTime);
  // Remove the hand or the gift effects after `time` seconds. A later timer for the same bar
  // supersedes an earlier one, so a second hand or gift gets its own full time.
  engine::Task FingerTimer(engine::Ref<CaiquanBar> finger, int time);
  engine::Task FlowerTimer(engine::Ref<FlowerBar> flower, int time);

  // Scene pick-ups (red envelopes, chest boxes, mining spots): after `time` seconds (0 or less: the
  // next frame) the object registered under the key now goes, with the assets nothing uses any
  // more. Only the key's latest timer counts: a pick-up announced again lives by its new time.
  void TimerDestroyHongbao(const std::string& randStr, float time);
  // The wedding's couple model from the groom's and the bride's walking avatars, which it hides;
  // only the newest wedding's build shows.
  engine::Task initCoupleModel(engine::Ref<engine::GameObject> player, engine::Ref<engine::GameObject> userPlayer,
                               std::string charcter, std::optional<std::string> riding, int32_t groom, int32_t bride);
  // Destroys the object after `time` seconds when it is still there.
  engine::Task TimerDestroy(engine::Ref<engine::GameObject> go, float time);
  // Re-dresses the mannequin `gb` in `itemList`, named `name`, in the pose `postMode` ("_mo1"..).
  engine::Task refreshModel(engine::Ref<engine::GameObject> gb, ItemList itemList, std::string name,
                            std::string postMode);
  // The packaged pick-up of an "hd" item type (1 to 4), or nullptr.
  static const char* pickupResource(int32_t type);
  // Dou Di Zhu: one event on the card-table bus (dropped while no table is open), and the events of
  // a play, a landlord, a player's result and the end of a game.
  static void Dispatch(int areaCode, int eventCode, const std::any& message = {});
  static void playVideo(int32_t cardType, int32_t weight);
  static void dealBro(int32_t seat_id, const CardList& selectCards, const CardList& remindCardsList);
  static void grabLandlordBro(int32_t seat_id, const GrabDto& dto);
  static void updateGameData(int32_t seat_id, const InventorySystem::GameData& gameData);
  static void overBro(const OverDto& overDto);

  // Game tables: the first active object tagged `tag` whose record gives `desk_id`, or nothing.
  static engine::GameObject* getGameTableObject(std::string_view tag, std::string_view desk_id);
  // The table tag of a "wc" game type (anything unknown is a draw-and-guess table).
  static const char* tableTag(int32_t gameType);
  // One entry of "wc": looks its table up now, or once the room is built for scene type 1, and sets
  // its plate; a table not built by then takes the status when it is.
  engine::Task setTableStatus(int32_t scene_type, std::string gameTableId, int32_t gameType, int32_t game_status_client);
  // Sets the plate of the table of `tag` and `desk_id`; answers whether the table has one.
  static bool applyTableStatus(std::string_view tag, std::string_view desk_id, int32_t status);

#define LUMIVALE_DECLARE_HANDLER(code, method) void method(const std::string& type, const std::any& param);
  LUMIVALE_SERVER_COMMANDS(LUMIVALE_DECLARE_HANDLER)
  LUMIVALE_CONFIRM_EVENTS(LUMIVALE_DECLARE_HANDLER)
#undef LUMIVALE_DECLARE_HANDLER

  // Online-player table: players of the current scene waiting to be spawned.
  UserTable users;
  // Set once a "bz" reply is accepted; read by the start-up screen.
  static inline bool isFinshLogin = false;
  // Told the reason of a "bz" reply that refuses the login, after it is shown. The desktop player
  // fills it to end the run; on a phone the host decides what follows.
  static inline std::function<void(const std::string& reason)> loginRefused;
  // Packaged templates (dice, right and wrong marks); empty until the packaged objects exist.
  engine::Ref<engine::GameObject> pf;
  // Riders waiting to be spawned: driver id -> partner id (0 or less: a single-rider mount).
  std::map<int32_t, int32_t> DriverDic;
  // The scene of the last "bc" reply; 0 until then.
  int32_t scene_id = 0;
  engine::Ref<engine::GameObject> dui_fl;
  engine::Ref<engine::GameObject> cuo_fl;
  std::vector<engine::Ref<engine::GameObject>> rightOrWrongObj;
  // The number of the latest timer started for each pick-up's key, until it went.
  std::map<std::string, uint64_t> pickupTimers;
  // Names of the finger-guess hands 1 to 3.
  std::array<std::string, 3> arrayA{"布", "剪刀", "石头"};
  // The pictures of the mannequins' player-made items (category -> item id -> picture), shared by
  // every mannequin re-dress; emptied when another room loads.
  std::map<std::string, std::map<int32_t, std::shared_ptr<engine::Texture2D>>> dicItem;
  // The mannequin bodies' hip pictures, loaded when the service starts.
  std::shared_ptr<engine::Texture2D> girl_hip, boy_hip;
  static constexpr const char* kGirlHip = "Prefabs/gmo_hips";
  static constexpr const char* kBoyHip = "Prefabs/bmo_hips";

 protected:
  void OnDestroy() override;

 private:
  // Takes a new removal-timer generation for an object; only the newest timer of an object acts.
  uint64_t nextTimerGeneration(uint64_t objectId);
  bool timerCurrent(uint64_t objectId, uint64_t generation);

  // The tables of a tag as the "wc" tasks of one frame look them up: one pass over the room for
  // all of them, made again in the next frame.
  engine::GameObject* tableInThisFrame(const std::string& tag, const std::string& desk_id);
  struct TableIndexes;
  std::shared_ptr<TableIndexes> tableIndexes_;

  std::mt19937 random_{std::random_device{}()};
  std::map<uint64_t, uint64_t> timerGenerations_;
  // Where a shaken avatar rests, kept while any shake of it runs, so overlapping shakes all put it
  // back there: avatar id -> rest position, rotation and the shakes running.
  struct ShakeRest {
    glm::vec3 position;
    glm::quat rotation;
    int running = 0;
  };
  std::map<uint64_t, ShakeRest> shakeRests_;
  uint64_t timerSerial_ = 0;
};

}  // namespace lumivale
