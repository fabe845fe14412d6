#pragma once
// A line through a list of points (a stroke on a drawing board): a band facing the camera whose width
// runs from `startWidth` at the first point to `endWidth` at the last, coloured along its length by
// `colorGradient` and textured by its material's main texture (none: the colour alone) as
// `textureMode` says. `numCapVertices` rounds both ends (and the joints) with that many vertices per
// half circle; 0 leaves them square. The points are replaced as a whole (`SetPositions`) or one by
// one, in world space (or the object's own space without `useWorldSpace`).
//
// It is drawn with the world sprites, in one order with them: a higher `sortingOrder` over a lower
// one (see ui/sprite_renderer.h). A line of fewer than two points, or of no length, draws nothing.

#include <array>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gradient.h"
#include "engine/renderer.h"

namespace lumivale::engine {

enum class LineTextureMode {
  Stretch,               // the texture once over the whole length
  Tile,                  // once per world unit of length
  DistributePerSegment,  // once over the whole, each segment an equal share
  RepeatPerSegment,      // once per segment
};

class LineRenderer final : public Renderer {
 public:
  float startWidth = 1;
  float endWidth = 1;
  Gradient colorGradient;
  LineTextureMode textureMode = LineTextureMode::Stretch;
  int numCapVertices = 0;
  int sortingOrder = 0;
  bool useWorldSpace = true;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // New points are at the origin; a negative count is 0.
  void setPositionCount(int count);
  // Out-of-range indices change nothing (and read the origin).
  void SetPosition(int index, glm::vec3 position);
  glm::vec3 GetPosition(int index) const;
  // Replaces every point: the count becomes the list's.
  void SetPositions(std::span<const glm::vec3> positions);
  const std::vector<glm::vec3>& positions() const { return positions_; }

  void setColors(glm::vec4 start, glm::vec4 end);

  bool drawable() const;

  // One flat convex piece of the drawn band, in world space: a segment's quad, or a round cap.
  static constexpr int kMaxPieceCorners = 12;
  struct Piece {
    std::array<glm::vec3, kMaxPieceCorners> corners{};
    std::array<glm::vec2, kMaxPieceCorners> uv{};
    int count = 0;
    glm::vec4 color{1};
  };
  // The pieces seen along `viewForward` (appended to `out`).
  void Tessellate(glm::vec3 viewForward, std::vector<Piece>& out) const;

  // Every line renderer in creation order.
  static const std::vector<LineRenderer*>& all();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<glm::vec3> positions_;
};

}  // namespace lumivale::engine
