#include "engine/nav_mesh.h"

#include <algorithm>
#include <cmath>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/nav_mesh_agent.h"
#include "engine/nav_world.h"

namespace lumivale::engine {
namespace {

std::unique_ptr<NavWorld>& world() {
  static std::unique_ptr<NavWorld> w;
  return w;
}

// Voxel sizes of the build: fine enough for a doorway, coarse enough for a large scene (the cell
// grows for very large grounds so the build stays bounded).
constexpr float kCellSize = 0.15f;
// A power of two, with the floor one metre below the lowest vertex: a ground at a whole or binary
// fraction height lands exactly on a voxel boundary, so agents stand at the ground's height.
constexpr float kCellHeight = 1.0f / 64;
constexpr float kAgentHeight = 2.0f;
constexpr float kAgentClimb = 0.5f;
constexpr long long kMaxCells = 4'000'000;
constexpr unsigned short kWalkable = 1;
// The crowd's neighbour grid has cells of three times this: 2.4 m, an avatar's query range.
constexpr float kGridRadius = 0.8f;

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

dtObstacleAvoidanceParams bandParams(int band) {
  const float k = static_cast<float>(band) / 7.0f;  // 0 most important .. 1 least
  dtObstacleAvoidanceParams p{};
  p.velBias = 0.4f;
  p.weightDesVel = 2.0f;
  p.weightCurVel = 0.75f;
  p.weightSide = 0.75f;
  p.weightToi = 0.05f + 3.0f * k;
  p.horizTime = 0.3f + 2.7f * k;
  p.gridSize = 33;
  // Eleven velocities (five directions on each of two rings, and standing), refined once: 22 tried
  // per agent and step where the finest setting tries 45, for the same walks through a crowd.
  p.adaptiveDivs = 5;
  p.adaptiveRings = 2;
  p.adaptiveDepth = 2;
  return p;
}

bool makeCrowd(NavWorld& w, int capacity) {
  w.crowd.reset(dtAllocCrowd());
  if (!w.crowd || !w.crowd->init(capacity, kGridRadius, w.mesh.get())) return false;
  w.capacity = capacity;
  float* reach = const_cast<float*>(w.crowd->getQueryHalfExtents());
  dtVset(reach, NavMesh::kMaxAgentRadius * 2, NavMesh::kMaxAgentRadius * 1.5f, NavMesh::kMaxAgentRadius * 2);
  for (int band = 0; band < 8; ++band) {
    const dtObstacleAvoidanceParams p = bandParams(band);
    w.crowd->setObstacleAvoidanceParams(band, &p);
  }
  return true;
}

std::unique_ptr<NavWorld> buildWorld(const GroundDescription& ground, std::string& error) {
  const auto nverts = static_cast<int>(ground.vertices.size());
  const auto ntris = static_cast<int>(ground.triangles.size());
  if (nverts < 3 || ntris < 1) {
    error = "no ground triangles";
    return nullptr;
  }
  std::vector<float> verts;
  verts.reserve(ground.vertices.size() * 3);
  for (const auto& v : ground.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
  // Recast walks on triangles that face up in its winding; scene files may wind either way.
  std::vector<int> tris;
  tris.reserve(ground.triangles.size() * 3);
  for (const auto& t : ground.triangles) {
    if (t.x < 0 || t.y < 0 || t.z < 0 || t.x >= nverts || t.y >= nverts || t.z >= nverts) continue;
    const glm::vec3 n = glm::cross(ground.vertices[t.y] - ground.vertices[t.x], ground.vertices[t.z] - ground.vertices[t.x]);
    if (n.y >= 0)
      tris.insert(tris.end(), {t.x, t.y, t.z});
    else
      tris.insert(tris.end(), {t.x, t.z, t.y});
  }
  const int triCount = static_cast<int>(tris.size() / 3);

  rcContext ctx(false);
  rcConfig cfg{};
  rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
  cfg.cs = kCellSize;
  const float extentX = cfg.bmax[0] - cfg.bmin[0], extentZ = cfg.bmax[2] - cfg.bmin[2];
  while (static_cast<long long>(extentX / cfg.cs) * static_cast<long long>(extentZ / cfg.cs) > kMaxCells) cfg.cs *= 1.5f;
  cfg.ch = kCellHeight;
  cfg.bmin[1] -= 1;  // room below a flat ground (a whole number of cells), and above it
  cfg.bmax[1] += kAgentHeight;
  cfg.walkableSlopeAngle = 45;
  cfg.walkableHeight = static_cast<int>(std::ceil(kAgentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(kAgentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(NavMesh::kBuildRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  Heightfield hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "cannot make the height field";
    return nullptr;
  }
  std::vector<unsigned char> areas(static_cast<size_t>(triCount), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), triCount, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), triCount, *hf, cfg.walkableClimb)) {
    error = "cannot rasterise the ground";
    return nullptr;
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  Compact chf(rcAllocCompactHeightfield());
  Contours cset(rcAllocContourSet());
  PolyMesh pmesh(rcAllocPolyMesh());
  Detail dmesh(rcAllocPolyMeshDetail());
  if (!chf || !cset || !pmesh || !dmesh ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) ||
      !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    error = "the mesh build failed";
    return nullptr;
  }
  if (pmesh->npolys == 0) {
    error = "no walkable surface";
    return nullptr;
  }
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkable : 0;
  // Rasterising gives every span at least one cell, so a ground's surface comes out one cell above
  // the ground; lowered by that cell, agents stand at the ground's own height.
  for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= cfg.ch;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = kAgentHeight;
  params.walkableRadius = NavMesh::kBuildRadius;
  params.walkableClimb = kAgentClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.bmin[1] -= cfg.ch;
  params.bmax[1] -= cfg.ch;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = "cannot make the mesh data";
    return nullptr;
  }
  auto w = std::make_unique<NavWorld>();
  w->mesh.reset(dtAllocNavMesh());
  if (!w->mesh || dtStatusFailed(w->mesh->init(data, size, DT_TILE_FREE_DATA))) {
    if (!w->mesh) dtFree(data);
    error = "cannot load the mesh";
    return nullptr;
  }
  w->query.reset(dtAllocNavMeshQuery());
  // The crowd sizes its neighbour grid from the radius it is given (cells three radii wide): sized
  // by the largest agent, a cell of a crowded room holds dozens of avatars and every agent sorts
  // through them all (the first 32 found only, so near ones were missed). Cells about one avatar's
  // query range wide keep the candidates to the agents around it. The placement reach stays that of
  // the largest agent.
  if (!w->query || dtStatusFailed(w->query->init(w->mesh.get(), 4096)) || !makeCrowd(*w, NavMesh::kFirstAgents)) {
    error = "cannot set up the crowd";
    return nullptr;
  }
  w->filter.setIncludeFlags(kWalkable);
  w->filter.setExcludeFlags(0);
  return w;
}

}  // namespace

NavWorld* NavWorld::get() { return world().get(); }

std::vector<NavMeshAgent*>& NavWorld::agents() {
  static std::vector<NavMeshAgent*> a;
  return a;
}
std::vector<NavMeshObstacle*>& NavWorld::obstacles() {
  static std::vector<NavMeshObstacle*> o;
  return o;
}

bool NavWorld::nearest(const float* p, const float* halfExtents, dtPolyRef& ref, float* onMesh) const {
  ref = 0;
  return dtStatusSucceed(query->findNearestPoly(p, halfExtents, &filter, &ref, onMesh)) && ref != 0;
}

int avoidanceBand(int priority) { return std::clamp(priority, 0, 99) * 8 / 100; }

bool NavMesh::Build(const GroundDescription& ground) {
  for (auto* a : NavWorld::agents()) a->leave();
  for (auto* o : NavWorld::obstacles()) o->leave();
  std::string error;
  world() = buildWorld(ground, error);
  if (!world()) {
    if (!ground.triangles.empty()) Debug::LogWarning("navigation mesh not built: " + error);
    return false;
  }
  for (auto* a : NavWorld::agents())
    if (a->isActiveAndEnabled()) a->join();
  for (auto* o : NavWorld::obstacles())
    if (o->isActiveAndEnabled()) o->join();
  return true;
}

bool NavMesh::growCrowd() {
  NavWorld* w = world().get();
  if (!w || w->capacity >= kMaxAgents) return false;
  struct Under {
    NavMeshAgent* agent;
    glm::vec3 destination;
  };
  std::vector<Under> underWay;
  for (auto* a : NavWorld::agents()) {
    if (a->hasPath()) underWay.push_back({a, a->destination()});
    a->leave();
  }
  for (auto* o : NavWorld::obstacles()) o->leave();
  if (!makeCrowd(*w, std::min(kMaxAgents, w->capacity * 2))) {
    world().reset();
    Debug::LogError("navigation: the crowd cannot grow");
    return false;
  }
  for (auto* a : NavWorld::agents())
    if (a->isActiveAndEnabled()) a->join();
  for (auto* o : NavWorld::obstacles())
    if (o->isActiveAndEnabled()) o->join();
  for (const Under& u : underWay) u.agent->SetDestination(u.destination);
  return true;
}

void NavMesh::Clear() {
  for (auto* a : NavWorld::agents()) a->leave();
  for (auto* o : NavWorld::obstacles()) o->leave();
  world().reset();
}

bool NavMesh::hasMesh() { return world() != nullptr; }

bool NavMesh::SamplePosition(glm::vec3 point, glm::vec3& onMesh, float maxDistance) {
  NavWorld* w = world().get();
  if (!w) return false;
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float out[3];
  if (!w->nearest(&point.x, ext, ref, out)) return false;
  onMesh = {out[0], out[1], out[2]};
  return glm::distance(onMesh, point) <= maxDistance;
}

bool NavMesh::CalculatePath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) {
  corners.clear();
  NavWorld* w = world().get();
  if (!w) return false;
  const float ext[3] = {2, 4, 2};
  dtPolyRef a = 0, b = 0;
  float pa[3], pb[3];
  if (!w->nearest(&from.x, ext, a, pa) || !w->nearest(&to.x, ext, b, pb)) return false;
  constexpr int kMax = 256;
  dtPolyRef polys[kMax];
  int n = 0;
  if (dtStatusFailed(w->query->findPath(a, b, pa, pb, &w->filter, polys, &n, kMax)) || n == 0) return false;
  float end[3];
  rcVcopy(end, pb);
  if (polys[n - 1] != b) w->query->closestPointOnPoly(polys[n - 1], pb, end, nullptr);
  float straight[kMax * 3];
  int count = 0;
  w->query->findStraightPath(pa, end, polys, n, straight, nullptr, nullptr, &count, kMax);
  for (int i = 0; i < count; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  return count > 0;
}

void NavMesh::Update(float dt) {
  NavWorld* w = world().get();
  if (!w || dt <= 0) return;
  // Index loops: an agent's hooks never run here, but keep the lists stable anyway.
  auto& agents = NavWorld::agents();
  // A crowded room's avoidance is most of its frame: stepping it at half a 60 Hz frame rate halves
  // that, and nobody sees a walker's course change a frame later. A few agents running at each
  // other give way more surely at every frame, and cost little.
  w->sinceStep += dt;
  if (agents.size() > NavWorld::kSlowCrowd && !w->stepNow && w->sinceStep < NavWorld::kCrowdStep * 0.999f) {
    for (size_t i = 0; i < agents.size(); ++i) agents[i]->glide(dt);
    return;
  }
  dt = w->sinceStep;
  w->sinceStep = 0;
  w->stepNow = false;
  for (size_t i = 0; i < agents.size(); ++i) agents[i]->beforeCrowd(dt);
  for (auto* o : NavWorld::obstacles())
    if (o->index_ >= 0)
      if (dtCrowdAgent* ag = w->crowd->getEditableAgent(o->index_)) {
        // Obstacles stand where their objects are, whatever the crowd pushed.
        const glm::vec3 p = o->transform().TransformPoint(o->center);
        dtVcopy(ag->npos, &p.x);
        dtVset(ag->vel, 0, 0, 0);
      }
  w->crowd->update(dt, nullptr);
  for (size_t i = 0; i < agents.size(); ++i) agents[i]->afterCrowd(dt);
}

int NavMesh::agentCount() {
  NavWorld* w = world().get();
  if (!w) return 0;
  int n = 0;
  for (int i = 0; i < w->crowd->getAgentCount(); ++i)
    if (w->crowd->getAgent(i)->active) ++n;
  return n;
}

}  // namespace lumivale::engine
