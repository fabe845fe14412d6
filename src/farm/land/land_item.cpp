/*
 * Keeps one farm tile's look in step with its record. clickLand opens the picker, panel, dialog or
 * toast that suits the tile's status and the farm's owner. New records arrive through setItem,
 * through seed, grow_fast and buy, or through the coroutine behind care; each path stores the
 * record in landinfo and then calls startRedraw. That draws at once or waits for the operation
 * animation, and the drawing ends with the tile deselected.
 */
#include "farm/land/land_item.h"

#include <any>

#include "core/bus/e_model_message.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/tips_opener.h"
#include "core/log/log4u.h"
#include "core/state/task_constant.h"
#include "core/state/user.h"
#include "core/web/web_posts.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "farm/land/farm_manager.h"
#include "farm/land/farm_openers.h"
#include "farm/land/land_animations.h"
#include "platform/json_body.h"

namespace lumivale {

void LandItem::Awake() { bind(); }

// Fills only the handles that are empty, so repeated calls keep parts already set. Methods that
// draw or select call it themselves and so do not depend on Awake having run. A child that is
// absent leaves its handle empty, and the helpers below skip empty handles.
void LandItem::bind() {
  engine::GameObject& go = gameObject();
  if (!landRender.get()) landRender = go.GetComponent<ui::SpriteRenderer>();
  if (!selectAnim.get()) selectAnim = go.GetComponent<ui::Animator>();
  const auto part = [&go](const char* name) { return go.FindChild(name); };
  if (!plantRender.get())
    if (engine::GameObject* p = part("Plant")) plantRender = p->GetComponent<ui::SpriteRenderer>();
  if (!grassRender.get())
    if (engine::GameObject* g = part("Grass")) grassRender = g->GetComponent<ui::SpriteRenderer>();
  if (!oprAnim.get())
    if (engine::GameObject* o = part("OprAnim")) oprAnim = o->GetComponent<ui::Animator>();
  if (!plantAnim.get())
    if (engine::GameObject* p = part("PlantAnim")) plantAnim = p->GetComponent<ui::Animator>();
}

void LandItem::setItem(const LandInfo& info) {
  landinfo = info;
  startRedraw();
}

// A tile without an operation animator counts as not playing, so its redraws never wait.
bool LandItem::operationPlaying() const {
  const ui::Animator* a = oprAnim.get();
  return a && a->gameObject().activeInHierarchy();
}

void LandItem::startRedraw() {
  bind();
  Log4U::LogDebug("LandItem: tile ", landinfo.land_id, " of farm ", landinfo.farm_id, ": status ", landinfo.status,
                  ", growth ", landinfo.grow_rate, "%, water ", landinfo.water, ", trouble ", landinfo.ill_status);
  // Only a redraw that has to wait is a task; a farm of many tiles draws without one each.
  if (!operationPlaying()) return draw();
  // The deadline is absolute: a redraw asked for at time 10 is drawn by about 13, well after the
  // 1.2 seconds an operation takes. The coroutine carries no record and reads landinfo when it
  // draws, so a record stored during the wait is the one shown.
  StartCoroutine(redraw(engine::Time::time() + kRedrawWait));
}

engine::Task LandItem::redraw(double deadline) {
  co_await engine::until([this, deadline] { return !operationPlaying() || engine::Time::time() >= deadline; });
  // An animation that never switched itself off would hold the tile's look for ever.
  if (operationPlaying())
    if (ui::Animator* a = oprAnim.get()) a->gameObject().SetActive(false);
  draw();
}

// The order matters because each step may repaint the ground. A growing tile with water 0 goes
// from ploughed to dry and stays dry; a locked tile with water 0 is painted dry on the way, and
// deselectLand puts the wild ground back at the end.
void LandItem::draw() {
  setStatus(landinfo.status);
  setFarmWater(landinfo.water);
  deselectLand();
}

void LandItem::show(const engine::Ref<ui::SpriteRenderer>& renderer, bool shown) {
  if (ui::SpriteRenderer* r = renderer.get()) r->setEnabled(shown);
}

// An empty path clears the sprite, which is how a crop whose folder name was refused ends up
// without a picture.
void LandItem::picture(const engine::Ref<ui::SpriteRenderer>& renderer, const std::string& path) {
  if (ui::SpriteRenderer* r = renderer.get()) r->sprite = path.empty() ? nullptr : FarmDataManager::farmSprite(path);
}

// Showing or hiding works on the animator's whole object, not on the component. For oprAnim this
// is the same flag that operationPlaying reads, so hiding it also releases a waiting redraw.
void LandItem::animation(const engine::Ref<ui::Animator>& animator, bool shown, int animState) {
  ui::Animator* a = animator.get();
  if (!a) return;
  a->gameObject().SetActive(shown);
  if (shown) a->SetInteger(LandAnimations::kParameter, animState);
}

// The upper bounds are inclusive: 20 still gives the seed picture shared by all crops, 21 gives
// "/01", 55 gives "/02", 80 gives "/03" and 81 gives "/04". The shared picture needs no crop
// folder, so the name is checked only above 20; a refused name returns an empty path.
std::string LandItem::growthStage(const std::string& seed_sp_id, int32_t grow_rate) {
  if (grow_rate <= 20) return "Farm/Plant/zhongzi";
  // The crop's folder comes from the server and names a resource.
  if (!FarmDataManager::isResourceName(seed_sp_id)) return {};
  const char* stage = grow_rate <= 40 ? "/01" : grow_rate <= 60 ? "/02" : grow_rate <= 80 ? "/03" : "/04";
  return "Farm/Plant/" + seed_sp_id + stage;
}

// The case is chosen by the argument, but the crop, growth and trouble come from landinfo, so the
// record must be stored before the call. An unknown status leaves the tile's look as it was.
void LandItem::setStatus(int32_t status) {
  bind();
  // The weeds follow the crop's record while there is a crop; a tile without one shows none (else a
  // tile reclaimed, locked or ploughed, or one of another farm, would keep the weeds drawn before).
  const bool weeds = landinfo.ill_status == LandInfo::kWeeds;
  switch (status) {
    case LandInfo::kReclaimable:
      picture(landRender, kWildGround);
      show(plantRender, true);
      picture(plantRender, "Farm/Plant/farm_kuangjian");
      animation(plantAnim, false);
      animation(oprAnim, false);
      show(grassRender, false);
      break;
    case LandInfo::kLocked:
    case LandInfo::kEmpty:
      picture(landRender, status == LandInfo::kLocked ? kWildGround : kPloughedGround);
      show(plantRender, false);
      animation(plantAnim, false);
      animation(oprAnim, false);
      show(grassRender, false);
      break;
    case LandInfo::kGrowing:
      picture(landRender, kPloughedGround);
      show(plantRender, true);
      setGrowRate(landinfo.seed_sp_id, landinfo.grow_rate);
      animation(plantAnim, false);
      animation(oprAnim, false);
      // This must follow the line that hides plantAnim: for insects it switches that animation on
      // again with state 7.
      setIllStatus(landinfo.ill_status);
      break;
    case LandInfo::kRipe:
      picture(landRender, kPloughedGround);
      show(plantRender, true);
      // A ripe crop has its own picture, "/05", whatever grow_rate says; growthStage ends at
      // "/04".
      picture(plantRender, FarmDataManager::isResourceName(landinfo.seed_sp_id)
                               ? "Farm/Plant/" + landinfo.seed_sp_id + "/05"
                               : std::string());
      animation(plantAnim, true, 8);
      animation(oprAnim, false);
      show(grassRender, weeds);
      break;
    case LandInfo::kDead:
      picture(landRender, kPloughedGround);
      show(plantRender, true);
      picture(plantRender, "Farm/Plant/farm_dead");
      animation(plantAnim, false);
      show(grassRender, weeds);
      break;
    default: break;
  }
}

void LandItem::setGrowRate(const std::string& seed_sp_id, int32_t grow_rate) {
  picture(plantRender, growthStage(seed_sp_id, grow_rate));
}

void LandItem::setIllStatus(int32_t ill_status) {
  switch (ill_status) {
    case LandInfo::kHealthy: show(grassRender, false); break;
    case LandInfo::kWeeds: show(grassRender, true); break;
    case LandInfo::kInsects:
      show(grassRender, false);
      animation(plantAnim, true, 7);
      break;
    default: break;
  }
}

// Paints only the dry case. With water above 0 the ground chosen by setStatus stays.
void LandItem::setFarmWater(int32_t water) {
  if (water <= 0) picture(landRender, kDryGround);
}

// Besides ending the highlight this repaints the ground, since the selection animation puts its
// own picture on the same renderer. The animator is disabled first, then the ground is worked out
// from landinfo.
void LandItem::deselectLand() {
  bind();
  if (ui::Animator* a = selectAnim.get()) a->setEnabled(false);
  picture(landRender, landinfo.water <= 0 ? kDryGround : kPloughedGround);
  // Wild ground wins over dry or ploughed, so it is painted last.
  if (landinfo.status == LandInfo::kReclaimable || landinfo.status == LandInfo::kLocked) picture(landRender, kWildGround);
}

void LandItem::selectOn() {
  bind();
  if (ui::Animator* a = selectAnim.get()) a->setEnabled(true);
}

void LandItem::clickLand() {
  FarmManager* farm = FarmManager::Instance.get();
  // With no farm or no signed-in user the tap is treated as a visitor's. Visitors get mode 2 on
  // growing and ripe tiles and no response on the others.
  const bool owner = farm && User::instance && farm->getCurrFarmUserId() == User::instance->user_id;
  const auto panel = [this](int mode) {
    if (FarmOprOpener* o = FarmOprOpener::Instance.get()) o->open(mode, landinfo);
  };
  switch (landinfo.status) {
    case LandInfo::kEmpty:
      if (!owner) return;
      if (FarmMySeedOpener* o = FarmMySeedOpener::Instance.get()) o->open(FarmSeedType::kSeeds);
      selectOn();
      break;
    case LandInfo::kGrowing:
      panel(owner ? 1 : 2);
      selectOn();
      break;
    case LandInfo::kRipe:
      selectOn();
      panel(owner ? 1 : 2);
      break;
    case LandInfo::kDead:
      if (!owner) return;
      selectOn();
      panel(1);
      break;
    case LandInfo::kReclaimable:
      if (!owner) return;
      selectOn();
      buy_land();
      deselectLand();
      break;
    case LandInfo::kLocked:
      if (owner) ResultTips::ShowToastUI(kLockedTip, nullptr, RichText::HexColor::White);
      break;
    default: break;
  }
}

// Only asks the question. The land id travels with the message as an int32_t inside std::any, so a
// receiver has to cast it to exactly that type.
void LandItem::buy_land() {
  if (ResultTips* dialog = TipsOpener::confirmDialog())
    dialog->init(kReclaimQuestion, EModelMessage::FARM_BUYLAND, std::any(landinfo.land_id));
}

bool LandItem::seed(int32_t item_id) {
  auto record = FarmDataManager::seed(landinfo.farm_id, landinfo.land_id, item_id, &landinfo);
  // A record without a positive land id is refused like a missing one, because later requests send
  // landinfo.land_id. The old record stays and only the selection ends.
  if (!record || record->land_id <= 0) {
    deselectLand();
    return false;
  }
  landinfo = *record;
  Log4U::LogInfo("LandItem: tile ", landinfo.land_id, " sown with ", landinfo.seed_sp_id);
  startRedraw();
  TaskConstant::finishTask(TaskConstant::TASK_1023);
  return true;
}

bool LandItem::grow_fast(int32_t item_id) {
  auto record = FarmDataManager::grow_fast(landinfo.farm_id, landinfo.land_id, item_id, &landinfo);
  if (!record || record->land_id <= 0) {
    deselectLand();
    return false;
  }
  // The animation starts before startRedraw so that the redraw finds it playing and waits. In the
  // opposite order the new growth stage would appear before the animation had run.
  playOperation(5);
  landinfo = *record;
  startRedraw();
  return true;
}

void LandItem::buy() {
  auto record = FarmDataManager::buy_land(landinfo.farm_id, landinfo.land_id, &landinfo);
  // A reply that names no tile would leave this one without its land id.
  if (!record || record->land_id <= 0) return;
  landinfo = *record;
  startRedraw();
}

void LandItem::playOperation(int animState) { animation(oprAnim, true, animState); }

void LandItem::care(FarmDataManager::Care kind) {
  bind();
  StartCoroutine(careRequest(kind));
}

// A failed request or a reply that is not JSON is logged and ends the coroutine with the record
// unchanged. A parsed reply goes to dealBackLandInfo, which also handles one that holds no usable
// record.
engine::Task LandItem::careRequest(FarmDataManager::Care kind) {
  const std::string path = FarmDataManager::carePath(kind);
  auto request = WebPosts::Of(gameObject())
                     .Post(GlobalVars::webRoot + path,
                           HttpHelper::toFields(FarmDataManager::careForm(kind, landinfo.farm_id, landinfo.land_id, true)));
  co_await request->wait();
  if (request->failed()) {
    Log4U::LogError(request->error + "\n" + HttpHelper::replyForLog(request->text));
    co_return;
  }
  auto reply = platform::parseJsonTree(request->text);
  if (!reply) {
    Log4U::LogError(path + ": reply is not JSON: " + reply.error());
    co_return;
  }
  dealBackLandInfo(FarmDataManager::responseLandInfo(*reply, &landinfo), kind);
}

void LandItem::dealBackLandInfo(const std::optional<LandInfo>& info, FarmDataManager::Care kind) {
  if (!info || info->land_id <= 0) {
    deselectLand();
    return;
  }
  Log4U::LogInfo("LandItem: ", FarmDataManager::carePath(kind), " of tile ", info->land_id, " done: status ", info->status,
                 ", water ", info->water, ", fruit left ", info->remain_fruit);
  playOperation(FarmDataManager::careAnimState(kind));
  // The effect needs the fruit picture and the remaining count from before the harvest, so it must
  // run before landinfo is overwritten.
  if (kind == FarmDataManager::Care::Harvest)
    if (FarmManager* farm = FarmManager::Instance.get())
      farm->showHarvestEffect(landinfo.fruit_sp_id, landinfo.remain_fruit, transform().position());
  landinfo = *info;
  startRedraw();
}

}  // namespace lumivale
