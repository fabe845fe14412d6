#pragma once
// The navigation mesh of the active scene, built with Recast from the scene file's ground geometry
// when the scene is activated (either winding of the triangles is walkable), and its crowd
// (DetourCrowd), which moves the agents once a frame after the tasks. A scene without ground has no
// mesh: agents there stay where they are.

#include <vector>

#include "engine/scene_description.h"

namespace lumivale::engine {

class NavMeshAgent;
class NavMeshObstacle;

class NavMesh {
 public:
  // Agents and obstacles the crowd holds at most; more are refused with a log line. The crowd starts
  // with room for kFirstAgents and doubles its room when full: it walks all its room every frame,
  // so a quiet room's crowd stays small.
  static constexpr int kMaxAgents = 8192;
  static constexpr int kFirstAgents = 64;
  // Radius the mesh keeps between its edges and the walls, and the largest agent radius.
  static constexpr float kBuildRadius = 0.3f;
  static constexpr float kMaxAgentRadius = 2.0f;

  // Replaces the mesh (the engine calls it at scene activation); false, with a log line, when the
  // ground gives no walkable surface. Agents and obstacles that live on join the new crowd.
  static bool Build(const GroundDescription& ground);
  static void Clear();
  static bool hasMesh();

  // The nearest point of the mesh within maxDistance of the point.
  static bool SamplePosition(glm::vec3 point, glm::vec3& onMesh, float maxDistance);
  // The corners of the path between two points (ending at the nearest reachable point); false when
  // either point is off the mesh.
  static bool CalculatePath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners);

  // One step of the crowd (the engine calls it each frame).
  static void Update(float dt);
  static int agentCount();

 private:
  friend class NavMeshAgent;
  friend class NavMeshObstacle;
  // Twice the room, every agent and obstacle joining again where it stands (an agent under way
  // keeps its destination); false when the crowd is as large as it may be.
  static bool growCrowd();
};

}  // namespace lumivale::engine
