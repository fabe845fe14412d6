/*
 * Builds the user's own avatar and keeps it dressed as the worn items change. Update drives the
 * work through flags: isFirstLoad has the configuration rebuilt from the item list,
 * newCharacterRequested without a hero leads to a first build, and otherwise a cleared
 * usingLatestConfig leads to a re-dress. AddElement and DelElement record a change at once but
 * leave the figure to a later Update that finds the configuration ready. Design pictures load in
 * coroutines, so a rebuild or re-dress may hold back for several frames, both timed by the same
 * pictureWait_.
 */
#include "scene/avatars/spawn_point_hero.h"

#include "core/host/host_message.h"
#include "core/state/base_data.h"
#include "core/state/base_data_args.h"
#include "core/state/base_data_features.h"
#include "core/state/user.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/skinned_mesh_renderer.h"
#include "scene/avatars/player_property.h"
#include "scene/players/singleton_common.h"

namespace lumivale {
namespace {

// The glm constructor takes w first, so this is no rotation.
glm::quat identity() { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }

// The item members the bag hands over; every key is read before anything changes.
struct ItemArgs {
  int32_t item_id = 0, fma_id = 0, fm_id = 0, is_diy = 0;
  std::string sp_id, make_date;
};

Json readObject(const std::string& text, const char* entry) {
  std::string error;
  auto j = BaseDataArgs::parseObject(text, error);
  if (!j) throw std::invalid_argument(std::string(entry) + ": not a JSON object: " + error);
  return *j;
}
// Throws instead of falling back to a default, so an entry point that reads all its keys first has
// changed nothing when one is bad.
int32_t requiredInt(const Json& j, const char* key, const char* entry) {
  auto v = BaseDataArgs::intMember(j, key);
  if (!v) throw std::invalid_argument(std::string(entry) + ": \"" + key + "\" must be a 32-bit integer");
  return *v;
}
std::string requiredText(const Json& j, const char* key, const char* entry) {
  auto v = BaseDataArgs::textMember(j, key);
  if (!v) throw std::invalid_argument(std::string(entry) + ": \"" + key + "\" must be a text");
  return *v;
}

void destroyOwnAvatar(engine::GameObject* avatar) {
  // The plate, shadow and status icons live beside the avatar and go first.
  if (avatar) SingletonCommon::DestroyWithDecorations(avatar);
}

}  // namespace

// Made on first use, so it can be filled before any spawner exists; a slot left empty is skipped
// where it would be called.
SpawnPointHero::Features& SpawnPointHero::Features::slots() {
  static Features f;
  return f;
}

void SpawnPointHero::Awake() {
  // A second spawner leaves the first in charge and sets up nothing.
  if (instance) return;
  _rootObj = &gameObject();
  instance = this;
  isFirstLoad = true;
  usingLatestConfig = false;
  isBuildGen = false;
  engine::GameObject::DontDestroyOnLoad(&gameObject());
}

void SpawnPointHero::OnDestroy() {
  // Only the registered spawner clears the statics, so a duplicate going away does not unhook the
  // working one.
  if (instance.get() == this) {
    instance.reset();
    _rootObj.reset();
  }
}

void SpawnPointHero::Update() {
  if (!CharacterGenerator::ReadyToUse() || !User::instance) return;
  // Keeps step from being entered again while it runs. The flag has to drop on a throw as well, or
  // no later frame would get past this line.
  if (isUpdateing) return;
  isUpdateing = true;
  try {
    step();
  } catch (...) {
    isUpdateing = false;
    throw;
  }
  isUpdateing = false;
}

void SpawnPointHero::step() {
  const std::shared_ptr<User> user = User::instance;
  // The generator is made once for the user's character; resetDataInfo clears the flag to have it
  // made anew.
  if (!isBuildGen) {
    isBuildGen = true;
    generator = CharacterGenerator::CreateWithCharacterBySex(user->getCharacter());
  }
  if (isFirstLoad && !rebuildConfiguration(*user)) return;
  // Built and dressed: nothing to look at until the outfit changes.
  if (usingLatestConfig || !generator->ConfigReady()) return;
  // After updateOutDateItem the request is set but a standing hero still goes to redress;
  // resetDataInfo drops the hero too, so a first build follows.
  if (newCharacterRequested && !hero)
    firstBuild(user);
  else
    redress(user);
}

// Keyed by category and then item id, so designs of one category stand side by side and DelElement
// can take out just one.
void SpawnPointHero::recordPicture(const ProdutItem& item) { dicItem[item.sp_id][item.item_id] = item.texture; }

bool SpawnPointHero::rebuildConfiguration(User& user) {
  // Counts, configuration and pictures are emptied together because each waiting frame runs the
  // loop from the top: without this, an item worn once would be counted 3 times after three tries.
  spDic.clear();
  generator->clearElement();
  dicItem.clear();
  const std::string character = user.getCharacter();
  bool givenUp = false;
  for (const auto& item : user.itemList) {
    if (!item) continue;
    ++spDic[item->sp_id];
    if (item->is_diy == 1) {
      // isLoaded means the load was started, not that the picture is there; it keeps repeated
      // tries from starting another coroutine.
      if (!item->isLoaded) {
        // These items get an empty texture on the spot, so they never hold the build back.
        if (item->fma_id >= 1)
          item->texture = engine::Texture2D::Create(0, 0);
        else
          StartCoroutine(item->loadImage());
        item->isLoaded = true;
      }
      if (!item->texture) {
        if (pictureWait_.keepWaiting()) return false;  // the whole rebuild runs again next frame
        givenUp = true;
      } else {
        recordPicture(*item);
      }
    }
    generator->addConfig(character, item->sp_id);
  }
  if (givenUp)
    engine::Debug::LogWarning("SpawnPointHero: a design picture did not arrive in time; its element keeps its own texture");
  // Gives the next wait its full limit instead of what this one left over.
  pictureWait_.reset();
  isFirstLoad = false;
  return true;
}

bool SpawnPointHero::takePendingItems(User& user) {
  const std::string character = user.getCharacter();
  // All pending pictures are checked before anything is taken over, so a false answer leaves the
  // list whole for the next frame.
  for (const auto& item : addItemList)
    if (item->is_diy == 1 && !item->texture && pictureWait_.keepWaiting()) return false;
  for (const auto& item : addItemList) {
    // A design whose wait ran out is still put on, only without its picture.
    if (item->is_diy == 1 && item->texture) recordPicture(*item);
    generator->addConfig(character, item->sp_id);
  }
  addItemList.clear();
  pictureWait_.reset();
  return true;
}

void SpawnPointHero::firstBuild(const std::shared_ptr<User>& user) {
  // Set ahead of the build and taken back if Generate gives nothing, so the next frame tries
  // again.
  usingLatestConfig = true;
  const glm::vec3 position(BaseData::pos_x, BaseData::pos_y, BaseData::pos_z);
  engine::GameObject* avatar =
      dicItem.empty() ? generator->Generate(position, identity()) : generator->Generate(position, identity(), dicItem);
  if (!avatar) {
    usingLatestConfig = false;
    return;
  }
  hero = avatar;
  avatar->SetParent(&gameObject());
  if (auto& add = Features::slots().addPlayerControler) add(*avatar);
  if (auto& add = Features::slots().addCharacterAnimationDungeon) add(*avatar);
  avatar->setName(user->nickname);
  fillProperty(*avatar, user);
  // Cleared only once the avatar stands; from here on changes go through redress.
  newCharacterRequested = false;
  std::string elements;
  for (const auto& [category, element] : generator->currentConfiguration) elements += " " + element->bundleName;
  engine::Debug::Log("SpawnPointHero: own avatar \"" + user->nickname + "\" built from" + elements);
  if (engine::Application::isAndroid()) HostMessage::controlRoomUIShow(2);
}

glm::vec3 SpawnPointHero::whereTheUserIs(const User& user) const {
  // A hidden walking avatar means the user rides: the mount shows where the user is.
  glm::vec3 where = hero ? hero->transform().position() : glm::vec3(BaseData::pos_x, transform().position().y, BaseData::pos_z);
  if (auto* registry = SingletonCommon::GetInstance()) {
    const int driver = registry->getSendIDByToID(user.user_id);
    // The first mount found wins: the user's own ride, then the couple registered under the user,
    // then the one under the driver. A driver of 0 means none and gives an empty reference, which
    // the loop passes over.
    for (const auto& mount : {registry->getRidingGameObjById(user.user_id), registry->getTogeGameObjById(user.user_id),
                              driver ? registry->getTogeGameObjById(driver) : SingletonCommon::ObjRef()})
      if (engine::GameObject* m = mount.get()) return m->transform().position();
  }
  return where;
}

void SpawnPointHero::redress(const std::shared_ptr<User>& user) {
  if (!takePendingItems(*user)) return;
  bool fresh = false;
  // A visible avatar is dressed in place; a hidden or missing one is replaced by a newly built
  // figure.
  if (engine::GameObject* avatar = hero.get(); avatar && avatar->activeSelf()) {
    generator->Generate(avatar, dicItem);
  } else {
    // Has to be read before the old avatar is destroyed, since its transform may be the source.
    const glm::vec3 position = whereTheUserIs(*user);
    destroyOwnAvatar(hero.get());
    engine::GameObject* rebuilt =
        dicItem.empty() ? generator->Generate(position, identity()) : generator->Generate(position, identity(), dicItem);
    // usingLatestConfig is still false here, so the build is tried again next frame; the pending
    // items are already in the configuration and are not lost.
    if (!rebuilt) return;
    hero = rebuilt;
    // The figure replaces one that was hidden or gone, so it starts hidden, and with this tag a
    // search for "Player" does not find it.
    rebuilt->SetActive(false);
    if (auto& add = Features::slots().addPlayerControler) add(*rebuilt);
    rebuilt->setTag("Untagged");
    fresh = true;
  }
  engine::GameObject* avatar = hero.get();
  avatar->SetParent(&gameObject());
  usingLatestConfig = true;
  avatar->setName(user->nickname);
  fillProperty(*avatar, user);
  // Runs once for each newly built figure, not at every re-dress in place.
  if (fresh)
    if (auto& add = Features::slots().addCharacterAnimationDungeon) add(*avatar);
  // Repeated at each re-dress because a rebuild puts another object in the avatar's place.
  if (auto* registry = SingletonCommon::GetInstance()) registry->RegisterBeTogePlayer(user->user_id, avatar);
}

// Reuses the record when the avatar has one. The item list is shared, so later changes to it show
// at once; the other fields are copies that stay as they are until the next fill or a profile
// update.
void SpawnPointHero::fillProperty(engine::GameObject& avatar, const std::shared_ptr<User>& user) const {
  auto* p = avatar.GetComponent<PlayerProperty>();
  if (!p) p = avatar.AddComponent<PlayerProperty>();
  p->user_id = user->user_id;
  p->nickname = user->nickname;
  p->itemList = PlayerProperty::itemsOf(user);
  p->sex = user->sex;
  p->special_type = user->special_type;
  p->admin_level = user->admin_level;
  p->vip_type = user->vip_type;
  p->dress_effects = user->dress_effects;
  p->honor = user->honor;
  p->talk_box_color = user->talk_box_color;
  p->sign = user->sign;
  p->gang_id = user->gang_id;
  p->gang_name = user->gang_name;
}

void SpawnPointHero::AddElement(const std::string& jsonItem) {
  const Json j = readObject(jsonItem, "AddElement");
  ItemArgs a;
  a.item_id = requiredInt(j, "item_id", "AddElement");
  a.fma_id = requiredInt(j, "fma_id", "AddElement");
  a.fm_id = requiredInt(j, "fm_id", "AddElement");
  a.sp_id = requiredText(j, "sp_id", "AddElement");
  a.is_diy = requiredInt(j, "is_diy", "AddElement");
  a.make_date = requiredText(j, "make_date", "AddElement");
  // The category is checked before the item is recorded: an item the avatar cannot wear must not
  // stay in the worn list or the counts, where later re-dresses would trip over it.
  if (generator) {
    generator->AddElement(a.sp_id);  // throws MissingEntry, nothing changed yet
  } else if (CharacterGenerator::sortedElements && User::instance) {
    // With no generator to ask, the category is looked up under the user's character in the shared
    // index, and a miss throws the same exception.
    const std::string character = User::instance->getCharacter();
    auto& index = *CharacterGenerator::sortedElements;
    auto c = index.find(character);
    if (c == index.end() || !c->second.count(a.sp_id))
      throw CharacterGenerator::MissingEntry("AddElement: no category \"" + a.sp_id + "\" for " + character);
  }
  auto item = std::make_shared<ProdutItem>();
  item->item_id = a.item_id;
  item->fma_id = a.fma_id;
  item->fm_id = a.fm_id;
  item->sp_id = a.sp_id;
  item->is_diy = a.is_diy;
  item->make_date = a.make_date;
  if (item->is_diy == 1) {
    StartCoroutine(item->loadImage());
    item->isLoaded = true;
  }
  // Both lists hold the same object, so a picture that arrives later is seen through either.
  addItemList.push_back(item);
  if (User::instance) User::instance->itemList.push_back(item);
  ++spDic[item->sp_id];
  usingLatestConfig = false;
}

void SpawnPointHero::DelElement(const std::string& jsonItem) {
  const Json j = readObject(jsonItem, "DelElement");
  const int32_t itemId = requiredInt(j, "item_id", "DelElement");
  const std::string category = requiredText(j, "sp_id", "DelElement");
  // Takes out one entry at most, so a second copy of the same item stays worn. It returns right
  // after erase, which invalidates the iterator.
  auto removeFirst = [itemId](std::vector<ProdutItemPtr>& list) {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (*it && (*it)->item_id == itemId) {
        list.erase(it);
        return;
      }
  };
  if (User::instance) removeFirst(User::instance->itemList);
  // An item taken off before its re-dress came round must not be put back by it.
  removeFirst(addItemList);
  if (auto pictures = dicItem.find(category); pictures != dicItem.end()) {
    pictures->second.erase(itemId);
    // An emptied category must go too, because dicItem.empty() decides whether a new figure is
    // generated with or without textures.
    if (pictures->second.empty()) dicItem.erase(pictures);
  }
  if (auto count = spDic.find(category); count != spDic.end()) {
    // With two items in a category, the first removal lowers the count to 1 and returns, so the
    // generator keeps the category. The second finds 1, drops the entry and goes on to take the
    // category out of the generator.
    const int32_t n = count->second;
    spDic.erase(count);
    if (n >= 2) {
      spDic[category] = n - 1;
      usingLatestConfig = false;
      return;
    }
  }
  if (generator) generator->DelElement(category);
  usingLatestConfig = false;
}

// Leaves the hero and the generator in place; the next Update rebuilds the configuration from the
// current item list and re-dresses.
void SpawnPointHero::updateOutDateItem() {
  usingLatestConfig = false;
  newCharacterRequested = true;
  isFirstLoad = true;
}

void SpawnPointHero::resetDataInfo() {
  usingLatestConfig = false;
  isBuildGen = false;
  newCharacterRequested = true;
  isFirstLoad = true;
  if (engine::GameObject* avatar = hero.get()) destroyOwnAvatar(avatar);
  hero.reset();
  // Catches an avatar still tagged "Player" that hero did not refer to.
  if (engine::GameObject* tagged = engine::GameObject::FindWithTag("Player")) destroyOwnAvatar(tagged);
}

void SpawnPointHero::registerFeatures() {
  auto& slots = BaseDataFeatures::slots();
  // These slots look the instance up at each call, so they may be registered before a spawner
  // wakes and do nothing harmful once it is gone.
  slots.ownAvatar = []() -> engine::GameObject* { return instance ? instance->getPlayer() : nullptr; };
  slots.resetOwnAvatar = [] {
    if (instance) instance->resetDataInfo();
  };
  slots.updateAvatarProfile = [](const BaseDataFeatures::ProfileUpdate& update) {
    const User* user = User::instance.get();
    if (!user) return;
    // Only the fields present in the update are written; the others keep their values.
    auto apply = [&update](PlayerProperty& p) {
      if (update.honor) p.honor = *update.honor;
      if (update.special_type) p.special_type = *update.special_type;
      if (update.sign) p.sign = *update.sign;
    };
    // A couple's record has separate fields for each partner. For a user with sex 1, an honor of 5
    // goes to boy_honor and girl_honor is untouched.
    auto applyCouple = [&update, boy = user->sex != 0](PlayerProperty& p) {
      if (update.honor) (boy ? p.boy_honor : p.girl_honor) = *update.honor;
      if (update.special_type) (boy ? p.boy_special_type : p.girl_special_type) = *update.special_type;
      if (update.sign) (boy ? p.boy_sign : p.girl_sign) = *update.sign;
    };
    if (instance)
      if (engine::GameObject* avatar = instance->getPlayer())
        if (auto* p = avatar->GetComponent<PlayerProperty>()) apply(*p);
    auto* registry = SingletonCommon::GetInstance();
    if (!registry) return;
    if (engine::GameObject* mount = registry->getRidingGameObjById(user->user_id).get())
      if (auto* p = mount->GetComponent<PlayerProperty>()) apply(*p);
    const int driver = registry->getSendIDByToID(user->user_id);
    engine::GameObject* couple = registry->getTogeGameObjById(user->user_id).get();
    // A passenger has no couple under their own id, so the driver's is tried.
    if (!couple && driver) couple = registry->getTogeGameObjById(driver).get();
    if (couple)
      if (auto* p = couple->GetComponent<PlayerProperty>()) applyCouple(*p);
  };
}

// Empties this class's slots as well, so they must be filled again before the next build if its
// avatar is to get those components.
void SpawnPointHero::resetStatics() {
  instance.reset();
  _rootObj.reset();
  Features::slots() = {};
}

}  // namespace lumivale
