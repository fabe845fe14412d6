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
  dtQueryFilter filter;

  // The current world, or nullptr without a mesh.
  static NavWorld* get();
  // Every live agent and obstacle, whether on a mesh or not (they join a mesh built later).
  static std::vector<NavMeshAgent*>& agents();
  static std::vector<NavMeshObstacle*>& obstacles();

  // Finds the mesh point nearest to p within the extents; false when none.
  bool nearest(const float* p, const float* halfExtents, dtPolyRef& ref, float* onMesh) const;
};

// The avoidance band of a priority (0..7), and the crowd's avoidance settings of each band.
int avoidanceBand(int priority);

}  // namespace lumivale::engine
