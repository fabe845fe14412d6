#pragma once
// Loading the room of a house after its scene has loaded (`BaseData::initroom`): the pending-build
// list and the registries are emptied, then the repair price is asked, the layout file is
// downloaded and decoded into `BaseData::obs` (which the room builder drains, one entry a frame)
// and the expiry list is downloaded and stamped onto the built objects as they appear.
//
// The tasks run on the persistent BaseData object, so they outlive the scene change that follows
// a load; each belongs to one load, and a later load ends them at their next step, so nothing of
// an older room is appended, stamped or retried into the newer one. A failed layout download is
// tried again after 1 s, then after twice the wait before, up to 30 s.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/task.h"

namespace lumivale {

class RoomLoading {
 public:
  static constexpr double kFirstRetrySeconds = 1;
  static constexpr double kLongestRetrySeconds = 30;

  // `BaseData::initroom`: loads the room of house `h_id`.
  static void initroom(const std::string& h_id);
  // The three requests of a load: the repair price, the layout, the expiry list.
  static void beginInit();
  static engine::Task GetJson(std::string house_id);
  // Decodes a layout body onto the end of `BaseData::obs`; answers how many records it appended.
  static size_t ParseJson(const std::string& all);
  static engine::Task GetExpiretimeJson(std::string house_id);
  static void ParseExpiretimeJson(const std::string& house_id, const std::string& all);
  // Stamps `expire_time` onto the room object `itemId` as soon as it is registered.
  static void updateRoomObjTime(int32_t itemId, int64_t expire_time);

  // The current load (0 before the first); a task of another load ends at its next step.
  static uint64_t generation() { return generation_; }
  static size_t pendingStamps() { return stamps_.size(); }
  // Back to a fresh run.
  static void resetStatics();

 private:
  struct Stamp {
    int32_t itemId;
    int64_t expire_time;
  };
  // One task checks every waiting stamp once a frame: a registry look-up each, nothing allocated.
  static engine::Task stampTask(uint64_t generation);
  static void startOnBaseData(engine::Task task);

  static inline uint64_t generation_ = 0;
  static inline std::vector<Stamp> stamps_;
  // The load whose stamping task runs, plus one (0: none runs).
  static inline uint64_t stampingFor_ = 0;
};

}  // namespace lumivale
