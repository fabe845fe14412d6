/*
 * Drives the loading of a room, with a generation counter telling which load is current. initroom
 * raises it, empties what the last room left and starts the requests through beginInit; the
 * coroutines remember the number they began with and quit after a wait if it has changed. GetJson
 * retries failed downloads and appends the records to BaseData::obs, while GetExpiretimeJson tries
 * once and queues stamps. stampTask works that queue off, frame by frame, as objects get
 * registered.
 */
#include "inventory/rooms/room_loading.h"

#include <algorithm>

#include "commands/socket_base_model.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/download_handle.h"
#include "core/web/http_helper.h"
#include "engine/debug_log.h"
#include "inventory/rooms/room_layout.h"
#include "inventory/rooms/room_repair.h"
#include "scene/players/singleton_common.h"

namespace lumivale {
namespace {

std::string logged(std::string_view body) { return HttpHelper::replyForLog(body); }

// A download that failed, or the server's "false" for a file it has not got.
std::optional<std::string> downloadFailure(const DownloadHandle& d) {
  if (d.hasError()) return d.error();
  if (d.text() == "false") return std::string("the file is \"false\"");
  return std::nullopt;
}

}  // namespace

void RoomLoading::resetStatics() {
  generation_ = 0;
  stamps_.clear();
  stampingFor_ = 0;
}

void RoomLoading::startOnBaseData(engine::Task task) {
  if (BaseData* data = BaseData::instance.get()) data->StartCoroutine(std::move(task));
  else engine::Debug::LogWarning("RoomConfig: no BaseData to run the room's tasks on");
}

void RoomLoading::initroom(const std::string& h_id) {
  // Raised before the new requests start, so tasks of the previous load find a different number
  // when they resume and stop before touching the new lists.
  ++generation_;
  BaseData::house_id = h_id;
  BaseData::obs.clear();
  // A stamp waits for its object; the objects of the room it was for will never come.
  stamps_.clear();
  if (SingletonCommon* registry = SingletonCommon::GetInstance()) {
    registry->ClearModelObj();
    // The previous scene's objects are gone already: only the table is emptied.
    registry->clearRoomObj();
  }
  // Mannequin pictures of the room left behind would only hold memory.
  if (SocketBaseModel* model = SocketBaseModel::GetInstance()) model->dicItem.clear();
  beginInit();
}

void RoomLoading::beginInit() {
  Log4U::LogInfo("RoomConfig begin Init");
  RoomRepair::GetExpireRepairPrice(BaseData::house_id);
  startOnBaseData(GetJson(BaseData::house_id));
  startOnBaseData(GetExpiretimeJson(BaseData::house_id));
}

// Takes the id by value: the coroutine outlives the call, and a reference could dangle across its
// waits.
engine::Task RoomLoading::GetJson(std::string house_id) {
  if (house_id.empty()) co_return;
  const uint64_t load = generation_;
  const auto url = RoomLayout::fileUrl(house_id, ".set");
  if (!url) {
    Log4U::LogError("RoomConfig GetJson error : the house id", house_id, "is not a number");
    co_return;
  }
  double wait = kFirstRetrySeconds;
  while (true) {
    Log4U::LogInfo("RoomConfig Start get GetJson url==" + *url);
    Log4U::LogInfo("RoomConfig Getting GetJson");
    auto download = DownloadHandle::Start(*url);
    co_await download->wait();
    // Another room may have been loaded during the wait, and its obs must not receive this body.
    if (load != generation_) co_return;
    if (auto failure = downloadFailure(*download)) {
      Log4U::LogWarning("RoomConfig GetJson error : " + *failure);
      co_await engine::seconds(wait);
      if (load != generation_) co_return;
      // The waits run 1, 2, 4, 8, 16 and then 30 seconds, as 32 is capped.
      wait = std::min(wait * 2, kLongestRetrySeconds);
      continue;
    }
    const std::string body(download->text());
    // Only a failed download is retried. A body that cannot be read is logged by ParseJson, and
    // the task ends all the same.
    ParseJson(body);
    Log4U::LogDebug("RoomConfig Finish getting GetJson and whole json is : " + logged(body));
    co_return;
  }
}

size_t RoomLoading::ParseJson(const std::string& all) {
  if (all.empty()) return 0;
  Log4U::LogDebug("RoomConfig begin parse json : " + logged(all));
  const auto result = RoomLayout::read(all, BaseData::obs);
  if (!result.failure.empty()) {
    Log4U::LogError("RoomConfig parse json error: " + result.failure);
    return 0;
  }
  Log4U::LogInfo("RoomConfig parse json jd:", result.appended, "room objects,", result.skipped, "skipped");
  return result.appended;
}

engine::Task RoomLoading::GetExpiretimeJson(std::string house_id) {
  if (house_id.empty()) co_return;
  const uint64_t load = generation_;
  const auto url = RoomLayout::fileUrl(house_id, ".json");
  if (!url) co_return;
  Log4U::LogInfo("RoomConfig Start get GetExpiretimeJson url==" + *url);
  Log4U::LogInfo("RoomConfig Getting GetExpiretimeJson");
  auto download = DownloadHandle::Start(*url);
  co_await download->wait();
  if (load != generation_) co_return;
  if (auto failure = downloadFailure(*download)) {
    // The room is built without expiry times.
    Log4U::LogWarning("RoomConfig GetJson error : " + *failure);
    co_return;
  }
  const std::string body(download->text());
  ParseExpiretimeJson(house_id, body);
  Log4U::LogDebug("RoomConfig Finish getting GetExpiretimeJson and whole json is : " + logged(body));
}

void RoomLoading::ParseExpiretimeJson(const std::string&, const std::string& all) {
  if (all.empty()) return;
  Log4U::LogDebug("RoomConfig begin parse json : " + logged(all));
  std::string failure;
  // The list is read before the loop body first runs, so entries ahead of a bad one are still
  // stamped and `failure` is settled by the check below.
  for (const RoomExpiry& e : RoomLayout::readExpiry(all, failure)) updateRoomObjTime(e.id, e.expire_time);
  if (!failure.empty()) Log4U::LogError("RoomConfig parse json error: " + failure);
}

void RoomLoading::updateRoomObjTime(int32_t itemId, int64_t expire_time) {
  stamps_.push_back(Stamp{itemId, expire_time});
  // The mark is the load plus one, so that 0 can mean no task even for load 0. In load 3 the first
  // stamp stores 4 and starts the task; later ones find 4 and just join the queue.
  if (stampingFor_ == generation_ + 1) return;
  stampingFor_ = generation_ + 1;
  startOnBaseData(stampTask(generation_));
}

engine::Task RoomLoading::stampTask(uint64_t generation) {
  // Ends when its stamps are done, or its load is over (initroom dropped the stamps).
  struct Running {
    uint64_t mark;
    // Runs however the coroutine ends. The comparison keeps a task of an older load, ending late,
    // from wiping the mark of the newer load's task.
    ~Running() {
      if (stampingFor_ == mark) stampingFor_ = 0;
    }
  } running{generation + 1};
  while (generation == generation_ && !stamps_.empty()) {
    if (SingletonCommon* registry = SingletonCommon::GetInstance()) {
      for (size_t i = 0; i < stamps_.size();) {
        engine::GameObject* object = registry->getRoomObjById(stamps_[i].itemId).get();
        ObjProperty* record = object ? object->GetComponent<ObjProperty>() : nullptr;
        if (!record) {
          // Not registered yet, or without its record: the stamp stays for the next frame.
          ++i;
          continue;
        }
        record->expire_time = stamps_[i].expire_time;
        // The last stamp fills the gap and i stays put, so the moved one is checked next: with A,
        // B, C and A done, the list is C, B and C comes up at index 0.
        stamps_[i] = stamps_.back();
        stamps_.pop_back();
      }
    }
    if (stamps_.empty()) break;
    co_await engine::nextFrame();
  }
}

}  // namespace lumivale
