#pragma once
// A level of the treasure maze: the scene "7000000" loaded with the level's scene id, whose
// objects the client places from the packaged layout "xunbao/" + scene id. The layout loader
// fills BaseData::xunbaoobs after the scene has loaded; the object creator in the maze scene
// (createxunbaoobj) takes one record a frame and places the packaged object "xb/" + its name.

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/task.h"

namespace lumivale {

class Treasureobjinfo {
 public:
  std::string obj_name;
  glm::vec3 obj_pos{0.0f};
  glm::vec3 obj_rotation{0.0f};  // Euler angles in degrees
  glm::vec3 obj_scale{1.0f};
};

// BaseData's maze entries (BaseData is core and cannot know the records; the tasks run on its
// registered instance).
struct TreasureRoom {
  // After a maze level's scene has loaded: empties the queue and starts the layout loader.
  static void initTreasureRoom();
  // Waits for a scene id, then reads and parses "xunbao/" + the scene id. A newer start ends it.
  static engine::Task GetTreasureJson(uint32_t generation);
  // Appends one record per well-formed element; answers how many. A record without all nine
  // coordinates (each a text holding a finite decimal number) or whose name is not a packaged
  // object name ([A-Za-z0-9_-], 1 to 64 characters) is skipped and logged, the rest go on.
  static int ParseTreasureJson(const std::string& jsonStr);
  static bool validName(const std::string& name);
  // The frame of the latest initTreasureRoom.
  static long long loadFrame();
};

// Places the queued maze objects, one a frame: "xb/" + name at the record's position, rotation and
// scale, under this component's object. A name without a packaged object places nothing. The
// loader starts as the level's scene is handed over, a frame before the engine swaps the scenes:
// a creator made before that start belongs to the scene being left and takes nothing.
class createxunbaoobj : public engine::Behaviour {
 protected:
  void Awake() override;
  void Update() override;

 private:
  long long born_ = 0;
};

}  // namespace lumivale
