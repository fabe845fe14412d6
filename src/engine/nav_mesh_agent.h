#pragma once
// Navigation agents and obstacles on the scene's navigation mesh (engine/nav_mesh.h).
//
// An enabled agent joins the scene's crowd at its object's position; SetDestination plans a path
// there (the nearest reachable point when the destination cannot be reached) and, each frame after
// the tasks, the crowd steers every agent along its path around the others, within its speed and
// acceleration, and the agent moves its object (updatePosition) and turns it toward where it goes
// (updateRotation, at angularSpeed). A crowd of more than a hundred agents steers at 30 Hz, each
// object going on at its agent's velocity between the steps. The path is planned over a few frames: pathPending holds
// until it is. An agent stops on its path's end (remainingDistance 0), or stoppingDistance short of
// it; the crowd's own slow-down near the end is replaced by a straight last stretch at full speed,
// so an arrival takes the path's length over the speed plus the time to accelerate.
//
// Avoidance priority (0 most important .. 99 least): the crowd knows no priorities, so each agent
// gets the avoidance settings of its band of priorities (eight bands). The most important band
// looks ahead little and weighs collisions lightly against keeping its course, the least
// important one looks far ahead, weighs collisions heavily and keeps a wider separation; so where
// two agents cross, the one with the larger number gives way.
//
// An enabled obstacle stands in the crowd as an agent that does not move: agents steer around it.
// It does not cut the mesh.

#include <glm/glm.hpp>

#include "engine/component.h"

namespace lumivale::engine {

class NavMeshAgent final : public Behaviour {
 public:
  float speed = 3.5f;
  float acceleration = 8;
  float angularSpeed = 120;  // degrees per second
  float radius = 0.5f;
  float height = 2;
  float stoppingDistance = 0;
  bool updatePosition = true;
  bool updateRotation = true;
  // How far the agent looks for others to give way to: Full (eight radii, 2.4 m for an avatar)
  // for agents a user steers; Near (what it meets within 0.8 s, six to eight radii) for agents that
  // only walk where they are told, such as other players' avatars: in a crowded room each walker
  // then weighs about half the others.
  enum class Lookout { Full, Near };
  Lookout lookout = Lookout::Full;

  NavMeshAgent() = default;
  // A copy keeps the settings; it joins the crowd, with no path, when it is enabled.
  NavMeshAgent(const NavMeshAgent& other);

  int avoidancePriority() const { return avoidancePriority_; }
  void setAvoidancePriority(int priority);

  // Plans a path to the point; false when the agent is not on a mesh (disabled, no mesh, too far
  // from it) or nothing reachable lies near the point.
  bool SetDestination(glm::vec3 target);
  glm::vec3 destination() const { return destination_; }
  bool pathPending() const;
  bool hasPath() const;
  // Along the path's corners to its end; infinity while the path is not known.
  float remainingDistance() const;
  glm::vec3 velocity() const;
  // Where the agent stands on the mesh (its object follows it while updatePosition is on).
  glm::vec3 nextPosition() const;
  bool isOnNavMesh() const;
  // Stops and forgets the path.
  void ResetPath();
  // Moves the agent (and its object) to the point, on the mesh.
  bool Warp(glm::vec3 position);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMesh;
  enum class Goal { None, Path, LastStretch, Arrived };
  void join();
  void leave();
  void applyParams();
  void beforeCrowd(float dt);
  void afterCrowd(float dt);
  // A frame without a crowd step: the object goes on at the agent's velocity, no further than
  // its path's end.
  void glide(float dt);
  void turnToward(Transform& t, glm::vec2 flatVelocity, float dt) const;
  // A user-steered agent's new request is acted on in the next frame.
  void wantStep() const;

  friend struct NavWorld;
  int avoidancePriority_ = 50;
  int index_ = -1;   // in the crowd
  int listed_ = -1;  // in the list of live agents
  Goal goal_ = Goal::None;
  glm::vec3 destination_{0.0f};
  glm::vec3 end_{0.0f};  // where the path ends (the destination, or the nearest reachable point)
  glm::vec3 written_{0.0f};
  bool wrote_ = false;
};

class NavMeshObstacle final : public Behaviour {
 public:
  float radius = 0.5f;
  float height = 2;
  glm::vec3 center{0.0f};

  NavMeshObstacle() = default;
  NavMeshObstacle(const NavMeshObstacle& other)
      : Behaviour(other), radius(other.radius), height(other.height), center(other.center) {}

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMesh;
  void join();
  void leave();
  friend struct NavWorld;
  int index_ = -1;
  int listed_ = -1;  // in the list of live obstacles
};

}  // namespace lumivale::engine
