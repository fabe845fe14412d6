#include "engine/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <recastnavigation/DetourCommon.h>

#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/nav_mesh.h"
#include "engine/nav_world.h"

namespace lumivale::engine {
namespace {

// How far from a destination the mesh is searched for the nearest reachable point.
constexpr float kDestinationReach[3] = {10, 10, 10};

const dtCrowdAgent* crowdAgent(int index) {
  NavWorld* w = NavWorld::get();
  return w && index >= 0 ? w->crowd->getAgent(index) : nullptr;
}
dtCrowdAgent* editableAgent(int index) {
  NavWorld* w = NavWorld::get();
  return w && index >= 0 ? w->crowd->getEditableAgent(index) : nullptr;
}

glm::vec3 vec(const float* p) { return {p[0], p[1], p[2]}; }

// The heading (degrees, 0..360) of a rotation, as its Euler angles' y: taken from the rotated
// forward axis alone, without building the whole matrix every agent and frame.
float headingOf(glm::quat q) {
  q = glm::normalize(q);
  float deg = glm::degrees(std::atan2(2 * (q.x * q.z + q.w * q.y), 1 - 2 * (q.x * q.x + q.y * q.y)));
  if (deg < 0) deg += 360.0f;
  if (deg >= 360.0f) deg -= 360.0f;
  return deg;
}

void halt(dtCrowdAgent* ag) {
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
}

bool planning(const dtCrowdAgent* ag) {
  return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}



}  // namespace

// ---- agent ----

NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Behaviour(other),
      speed(other.speed),
      acceleration(other.acceleration),
      angularSpeed(other.angularSpeed),
      radius(other.radius),
      height(other.height),
      stoppingDistance(other.stoppingDistance),
      updatePosition(other.updatePosition),
      updateRotation(other.updateRotation),
      lookout(other.lookout),
      avoidancePriority_(other.avoidancePriority_) {}

void NavMeshAgent::setAvoidancePriority(int priority) { avoidancePriority_ = std::clamp(priority, 0, 99); }

void NavMeshAgent::OnEnable() {
  NavWorld::list(NavWorld::agents(), this);
  join();
}

void NavMeshAgent::OnDisable() {
  leave();
  NavWorld::unlist(NavWorld::agents(), this);
}

void NavMeshAgent::join() {
  NavWorld* w = NavWorld::get();
  if (!w || index_ >= 0) return;
  dtCrowdAgentParams p{};
  const glm::vec3 at = transform().position();
  index_ = w->crowd->addAgent(&at.x, &p);
  // Growing joins every listed agent again, this one too.
  if (index_ < 0 && NavMesh::growCrowd()) return;
  if (index_ < 0) {
    Debug::LogWarning("NavMeshAgent on \"" + gameObject().name() + "\": the crowd is full");
    return;
  }
  applyParams();
  goal_ = Goal::None;
  // From here a move of the object by someone else is seen against where it was when it joined.
  written_ = transform().position();
  wrote_ = true;
}

void NavMeshAgent::leave() {
  if (NavWorld* w = NavWorld::get(); w && index_ >= 0) w->crowd->removeAgent(index_);
  index_ = -1;
  goal_ = Goal::None;
  wrote_ = false;
}

void NavMeshAgent::applyParams() {
  NavWorld* w = NavWorld::get();
  if (!w || index_ < 0) return;
  const int band = avoidanceBand(avoidancePriority_);
  dtCrowdAgentParams p{};
  p.radius = std::clamp(radius, 0.01f, NavMesh::kMaxAgentRadius);
  p.height = std::max(0.01f, height);
  p.maxAcceleration = std::max(0.0f, acceleration);
  p.maxSpeed = std::max(0.0f, speed);
  // Others are seen within eight radii (2.4 m for an avatar): far enough to give way at walking and
  // running speeds, near enough that an agent in a crowded room weighs a few neighbours, not dozens.
  // The near lookout sees what it meets within 0.8 s, from six radii up to the full eight: two
  // avatars walking at each other still step aside by priority, and runners look as far as before.
  const float full = p.radius * 8;
  p.collisionQueryRange = lookout == Lookout::Full ? full : std::clamp(p.maxSpeed * 0.8f, p.radius * 6, full);
  p.pathOptimizationRange = p.radius * 30;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  // An agent that only walks where it is told and had nobody within its lookout at the last step
  // has no one to give way to: it skips the sampling of velocities, most of a crowd's cost, until
  // someone comes near (seen by the very next step).
  if (lookout == Lookout::Near)
    if (const dtCrowdAgent* ag = w->crowd->getAgent(index_); ag && ag->nneis == 0)
      p.updateFlags = static_cast<unsigned char>(p.updateFlags & ~DT_CROWD_OBSTACLE_AVOIDANCE);
  p.obstacleAvoidanceType = static_cast<unsigned char>(band);
  // The less important, the wider berth it keeps (see the header).
  p.separationWeight = 0.5f + 2.5f * static_cast<float>(band) / 7.0f;
  w->crowd->updateAgentParameters(index_, &p);
}

bool NavMeshAgent::isOnNavMesh() const {
  const dtCrowdAgent* ag = crowdAgent(index_);
  return ag && ag->active && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavMeshAgent::SetDestination(glm::vec3 target) {
  destination_ = target;
  NavWorld* w = NavWorld::get();
  if (!isOnNavMesh()) return false;
  dtPolyRef ref = 0;
  float onMesh[3];
  if (!w->nearest(&target.x, kDestinationReach, ref, onMesh)) return false;
  if (!w->crowd->requestMoveTarget(index_, ref, onMesh)) return false;
  end_ = vec(onMesh);
  goal_ = Goal::Path;
  wantStep();
  return true;
}

bool NavMeshAgent::pathPending() const {
  const dtCrowdAgent* ag = crowdAgent(index_);
  return ag && goal_ == Goal::Path && planning(ag);
}

bool NavMeshAgent::hasPath() const { return index_ >= 0 && (goal_ == Goal::Path || goal_ == Goal::LastStretch); }

float NavMeshAgent::remainingDistance() const {
  const dtCrowdAgent* ag = crowdAgent(index_);
  if (!ag) return 0;
  const glm::vec3 at = vec(ag->npos);
  switch (goal_) {
    case Goal::None: return 0;
    case Goal::Arrived:
    case Goal::LastStretch: return glm::distance(at, end_);
    case Goal::Path: break;
  }
  if (planning(ag)) return std::numeric_limits<float>::infinity();
  const glm::vec3 target = vec(ag->corridor.getTarget());
  float sum = 0;
  glm::vec3 from = at;
  for (int i = 0; i < ag->ncorners; ++i) {
    const glm::vec3 c = vec(&ag->cornerVerts[i * 3]);
    sum += glm::distance(from, c);
    from = c;
  }
  if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) sum += glm::distance(from, target);
  return sum;
}

glm::vec3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* ag = crowdAgent(index_);
  return ag ? vec(ag->vel) : glm::vec3(0.0f);
}

glm::vec3 NavMeshAgent::nextPosition() const {
  const dtCrowdAgent* ag = crowdAgent(index_);
  return ag ? vec(ag->npos) : transform().position();
}

void NavMeshAgent::ResetPath() {
  if (NavWorld* w = NavWorld::get(); w && index_ >= 0) {
    w->crowd->resetMoveTarget(index_);
    halt(w->crowd->getEditableAgent(index_));
  }
  goal_ = Goal::None;
  wantStep();
}

bool NavMeshAgent::Warp(glm::vec3 position) {
  if (!isActiveAndEnabled()) return false;
  glm::vec3 onMesh = position;
  if (!NavMesh::SamplePosition(position, onMesh, 10)) return false;
  leave();
  transform().setPosition(onMesh);
  join();
  return isOnNavMesh();
}

void NavMeshAgent::beforeCrowd(float dt) {
  dtCrowdAgent* ag = editableAgent(index_);
  if (!ag || !ag->active) return;
  applyParams();
  // Someone else moved the object (a seat, a teleport): the agent goes with it.
  const glm::vec3 now = transform().position();
  if (updatePosition && wrote_ && glm::distance(now, written_) > 1e-3f) {
    const glm::vec3 to = now;
    const Goal goal = goal_;
    const glm::vec3 dest = destination_;
    Warp(to);
    if (goal == Goal::Path || goal == Goal::LastStretch) SetDestination(dest);
    ag = editableAgent(index_);
    if (!ag) return;
  }
  NavWorld* w = NavWorld::get();
  const glm::vec3 at = vec(ag->npos);
  if (goal_ == Goal::Path) {
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
      goal_ = Goal::None;
      return;
    }
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    end_ = vec(ag->corridor.getTarget());
    const float left = remainingDistance();
    if (stoppingDistance > 0 && left <= stoppingDistance) {
      w->crowd->resetMoveTarget(index_);
      halt(ag);
      goal_ = Goal::Arrived;
      return;
    }
    // The crowd slows agents down within two radii of the end; Unity-like agents run on to it.
    const bool straight = ag->ncorners == 1 && (ag->cornerFlags[0] & DT_STRAIGHTPATH_END);
    if (straight && left < ag->params.radius * 2 + ag->params.maxSpeed * dt) goal_ = Goal::LastStretch;
  }
  if (goal_ == Goal::LastStretch) {
    const glm::vec3 to = end_ - at;
    const float d = glm::length(to);
    if ((stoppingDistance > 0 && d <= stoppingDistance) || d <= std::max(ag->params.maxSpeed * dt, 1e-4f)) {
      if (stoppingDistance <= 0) dtVcopy(ag->npos, &end_.x);
      w->crowd->resetMoveTarget(index_);
      halt(ag);
      goal_ = Goal::Arrived;
      return;
    }
    const glm::vec3 v = to / d * ag->params.maxSpeed;
    w->crowd->requestMoveVelocity(index_, &v.x);
  }
}

void NavMeshAgent::afterCrowd(float dt) {
  const dtCrowdAgent* ag = crowdAgent(index_);
  if (!ag || !ag->active) return;
  // A crowded room's agents are touched once each per frame: the transform is looked up once.
  Transform& t = transform();
  if (updatePosition) {
    written_ = vec(ag->npos);
    wrote_ = true;
    t.setPosition(written_);
  }
  if (updateRotation) turnToward(t, glm::vec2(ag->vel[0], ag->vel[2]), dt);
}

void NavMeshAgent::glide(float dt) {
  const dtCrowdAgent* ag = crowdAgent(index_);
  if (!ag || !ag->active || !wrote_) return;
  const glm::vec2 flat(ag->vel[0], ag->vel[2]);
  const float speedNow = glm::length(flat);
  if (speedNow < 1e-4f) return;
  Transform& t = transform();
  if (updatePosition) {
    // The mesh point is the crowd's; the object runs ahead of it by at most a step, and never past
    // the end it walks to (the next step would pull it back).
    float reach = speedNow * dt;
    if (goal_ == Goal::Path || goal_ == Goal::LastStretch)
      reach = std::min(reach, glm::length(glm::vec2(end_.x - written_.x, end_.z - written_.z)));
    const glm::vec2 step = flat / speedNow * reach;
    written_ += glm::vec3(step.x, 0, step.y);
    t.setPosition(written_);
  }
  if (updateRotation) turnToward(t, flat, dt);
}

void NavMeshAgent::turnToward(Transform& t, glm::vec2 flat, float dt) const {
  if (glm::length(flat) <= 0.05f) return;
  const float want = glm::degrees(std::atan2(flat.x, flat.y));
  const float have = headingOf(t.rotation());
  float diff = std::fmod(want - have + 540.0f, 360.0f) - 180.0f;
  const float step = angularSpeed * dt;
  diff = std::clamp(diff, -step, step);
  t.setRotation(glm::angleAxis(glm::radians(have + diff), glm::vec3(0, 1, 0)));
}

void NavMeshAgent::wantStep() const {
  if (lookout != Lookout::Full) return;
  if (NavWorld* w = NavWorld::get()) w->stepNow = true;
}

// ---- obstacle ----

void NavMeshObstacle::OnEnable() {
  NavWorld::list(NavWorld::obstacles(), this);
  join();
}

void NavMeshObstacle::OnDisable() {
  leave();
  NavWorld::unlist(NavWorld::obstacles(), this);
}

void NavMeshObstacle::join() {
  NavWorld* w = NavWorld::get();
  if (!w || index_ >= 0) return;
  dtCrowdAgentParams p{};
  p.radius = std::clamp(radius, 0.01f, NavMesh::kMaxAgentRadius);
  p.height = std::max(0.01f, height);
  p.collisionQueryRange = p.radius * 4;
  p.updateFlags = 0;  // it neither steers nor avoids; the others avoid it
  const glm::vec3 at = transform().TransformPoint(center);
  index_ = w->crowd->addAgent(&at.x, &p);
  if (index_ < 0 && NavMesh::growCrowd()) return;
  if (index_ < 0) Debug::LogWarning("NavMeshObstacle on \"" + gameObject().name() + "\": the crowd is full");
}

void NavMeshObstacle::leave() {
  if (NavWorld* w = NavWorld::get(); w && index_ >= 0) w->crowd->removeAgent(index_);
  index_ = -1;
}

}  // namespace lumivale::engine
