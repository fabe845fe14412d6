#pragma once
// A picture cut from a texture: the texture, the rectangle of it in pixels, the pivot (0 to 1 in
// both axes), how many pixels make one unit, and the borders a sliced image keeps at their size
// (left, bottom, right, top, in pixels of the rectangle).

#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/texture.h"
#include "ui/rect.h"

namespace lumivale::ui {

class Sprite {
 public:
  static std::shared_ptr<Sprite> Create(std::shared_ptr<engine::Texture2D> texture, Rect rect, glm::vec2 pivot,
                                        float pixelsPerUnit = 100.0f);
  // The whole texture, pivot at the centre.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<engine::Texture2D> texture, float pixelsPerUnit = 100.0f);
  // The packaged picture `path` ("MaJiang/Times/east") as a sprite named `path`; nullptr (and the
  // resources' warning) when it is not packaged.
  static std::shared_ptr<Sprite> Packaged(const std::string& path);
  // Every packaged picture directly in `folder`, by its name without the folder ("p4b1_21"), each
  // sprite named so too.
  static std::map<std::string, std::shared_ptr<Sprite>> LoadFolder(const std::string& folder);

  const std::shared_ptr<engine::Texture2D>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  glm::vec2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  glm::vec4 border() const { return border_; }
  // Negative borders count as 0; together they never exceed the rectangle.
  void setBorder(glm::vec4 border);
  std::string name;

 private:
  std::shared_ptr<engine::Texture2D> texture_;
  Rect rect_;
  glm::vec2 pivot_{0.5f};
  float pixelsPerUnit_ = 100.0f;
  glm::vec4 border_{0.0f};
};

}  // namespace lumivale::ui
