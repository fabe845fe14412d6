#pragma once
// Inside the navigation: the Recast/Detour objects of the current mesh and the crowd. Only
// nav_mesh.cpp and nav_mesh_agent.cpp include it.

#include <memory>
#include <vector>

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

namespace lumivale::engine {

class NavMeshAgent;
class NavMeshObstacle;

struct NavWorld {
  struct FreeMesh {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  };
  struct FreeQuery {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };
  struct FreeCrowd {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
  };
  std::unique_ptr<dtNavMesh, FreeMesh> mesh;
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query;
  std::unique_ptr<dtCrowd, FreeCrowd> crowd;
  int capacity = 0;  // agents the crowd has room for
  dtQueryFilter filter;
  // A crowd of more than kSlowCrowd agents steps every kCrowdStep; frames in between glide each
  // agent on its velocity. An agent a user steers asking for something new has the crowd step in
  // the very next frame. A smaller crowd steps every frame.
  static constexpr float kCrowdStep = 1.0f / 30;
  static constexpr size_t kSlowCrowd = 100;
  float sinceStep = 0;
  bool stepNow = false;

  // The current world, or nullptr without a mesh.
  static NavWorld* get();
  // Every live agent and obstacle, whether on a mesh or not (they join a mesh built later).
  static std::vector<NavMeshAgent*>& agents();
  static std::vector<NavMeshObstacle*>& obstacles();
  // The lists hold the live ones in no particular order, each knowing its place, so that joining
  // and leaving cost the same in a crowd of 5,000.
  template <class T>
  static void list(std::vector<T*>& all, T* item) {
    if (item->listed_ >= 0) return;
    item->listed_ = static_cast<int>(all.size());
    all.push_back(item);
  }
  template <class T>
  static void unlist(std::vector<T*>& all, T* item) {
    const int at = item->listed_;
    if (at < 0) return;
    if (static_cast<size_t>(at) < all.size() && all[static_cast<size_t>(at)] == item) {
      all[static_cast<size_t>(at)] = all.back();
      all[static_cast<size_t>(at)]->listed_ = at;
      all.pop_back();
    }
    item->listed_ = -1;
  }

  // Finds the mesh point nearest to p within the extents; false when none.
  bool nearest(const float* p, const float* halfExtents, dtPolyRef& ref, float* onMesh) const;
};

// The avoidance band of a priority (0..7), and the crowd's avoidance settings of each band.
int avoidanceBand(int priority);

}  // namespace lumivale::engine
