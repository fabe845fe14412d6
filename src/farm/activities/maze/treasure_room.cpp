/*
 * Turns a maze level's packaged layout into objects in the scene, in two stages joined by the
 * queue BaseData::xunbaoobs. The loader parses the JSON and appends checked records;
 * createxunbaoobj takes them from the front, one per frame, and instantiates them.
 * initTreasureRoom must start each level: it empties the queue, outdates a loader still waiting
 * and notes the frame that tells new creators from old ones.
 */
#include "farm/activities/maze/treasure_room.h"

#include <charconv>
#include <cmath>

#include "core/bus/message.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "platform/json_body.h"

namespace lumivale {

namespace {

// Number of the latest load; a waiting loader that holds a smaller one gives up.
uint32_t g_loads = 0;
long long g_loadFrame = 0;

// A coordinate as the layouts write it: a JSON text holding a decimal number.
bool coordinate(const Json& object, const char* key, float& out) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return false;
  const std::string& text = it->get_ref<const std::string&>();
  const char* end = text.data() + text.size();
  // The whole text must be used up: "-1.5" passes, "1.5m" stops early and fails, and "inf" parses
  // but is refused as not finite.
  auto [at, error] = std::from_chars(text.data(), end, out);
  return !text.empty() && error == std::errc() && at == end && std::isfinite(out);
}

bool vector(const Json& entry, const char* key, glm::vec3& out) {
  auto it = entry.find(key);
  // A failure may leave out partly filled, so the caller must drop the record.
  return it != entry.end() && it->is_object() && coordinate(*it, "x", out.x) && coordinate(*it, "y", out.y) &&
         coordinate(*it, "z", out.z);
}

}  // namespace

bool TreasureRoom::validName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  // The name becomes part of a resource path, so "a/b" or "a.b" is refused.
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
  return true;
}

long long TreasureRoom::loadFrame() { return g_loadFrame; }

void TreasureRoom::initTreasureRoom() {
  BaseData::xunbaoobs.clear();
  ++g_loads;
  g_loadFrame = engine::Time::frameCount();
  if (BaseData* data = BaseData::instance.get()) data->StartCoroutine(GetTreasureJson(g_loads));
}

engine::Task TreasureRoom::GetTreasureJson(uint32_t generation) {
  while (BaseData::sceneid <= 0) {
    co_await engine::nextFrame();
    // Checked after each wait. Nothing below the loop suspends, so one check here is enough.
    if (generation != g_loads) co_return;
  }
  const std::string path = "xunbao/" + std::to_string(BaseData::sceneid);
  auto layout = engine::Resources::LoadText(path);
  if (!layout) {
    Log4U::LogWarning("maze: no layout ", path);
    co_return;
  }
  const int placed = ParseTreasureJson(layout->text);
  Log4U::LogInfo("maze: ", path, " holds ", placed, " objects");
}

int TreasureRoom::ParseTreasureJson(const std::string& jsonStr) {
  if (jsonStr.empty()) return 0;
  auto json = platform::parseJsonTree(jsonStr);
  if (!json || !json->is_array()) {
    Log4U::LogWarning("maze: the layout is no JSON array");
    return 0;
  }
  int added = 0;
  int index = 0;
  for (const Json& entry : *json) {
    // Counts skipped elements too, so the logged number is the element's place in the array,
    // starting at 1.
    ++index;
    auto info = std::make_shared<Treasureobjinfo>();
    if (entry.is_object())
      if (auto it = entry.find("obj_name"); it != entry.end() && it->is_string()) info->obj_name = it->get<std::string>();
    // The object test comes first because the lookups by key need one. A missing name is still
    // empty here and fails validName.
    if (!entry.is_object() || !vector(entry, "obj_pos", info->obj_pos) || !vector(entry, "obj_rotation", info->obj_rotation) ||
        !vector(entry, "obj_scale", info->obj_scale) || !validName(info->obj_name)) {
      Log4U::LogWarning("maze: layout record ", index, " skipped");
      continue;
    }
    BaseData::xunbaoobs.push_back(std::move(info));
    ++added;
  }
  return added;
}

void createxunbaoobj::Awake() { born_ = engine::Time::frameCount(); }

void createxunbaoobj::Update() {
  // With a load at frame 200, a creator born at 150 takes nothing, while one born at 200 or later
  // does.
  if (BaseData::xunbaoobs.empty() || born_ < g_loadFrame) return;
  std::shared_ptr<Treasureobjinfo> info = std::move(BaseData::xunbaoobs.front());
  // The record leaves the queue before its prefab is loaded, so a missing prefab costs one record
  // and does not block those behind it.
  BaseData::xunbaoobs.pop_front();
  if (!info) return;
  auto prefab = engine::Resources::LoadPrefab("xb/" + info->obj_name);
  if (!prefab) return;  // Resources says which
  engine::GameObject* made = prefab->Instantiate(&gameObject());
  if (!made) return;
  engine::Transform& t = made->transform();
  t.setPosition(info->obj_pos);
  t.setEulerAngles(info->obj_rotation);
  t.setLocalScale(info->obj_scale);
}

}  // namespace lumivale
