#pragma once
// The cell grid shared by the action panels: cells laid out in rows of five records, the content
// area sized to hold every row, and the packaged or downloaded picture of an item kind.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/task.h"
#include "engine/texture.h"

namespace lumivale::InventorySystem {

struct ActionListLayout {
  enum class Direction { Horizontal = 0, Vertical = 1 };
  static constexpr int kPerRow = 5;

  Direction direction = Direction::Vertical;
  float itemPadding = 5;
  float itemWidth = 400;
  float itemHeight = 30;
  int itemShowCount = 9;

  // Rows of five: a partly filled last row still counts, and an empty list has no height (a
  // whole-number division gave a negative height below five records and hid the last row).
  static int rows(int records) { return records <= 0 ? 0 : (records + kPerRow - 1) / kPerRow; }
  glm::vec2 cellPosition(int index) const;
  glm::vec2 contentSize(int records, glm::vec2 current) const;
  // The first row in view for a content position (the scroll's offset).
  int firstVisibleRow(glm::vec2 contentPosition) const;
};

// Item kinds come from the server and name files and URLs: only letters, digits and "_" are taken.
bool isSafeItemKind(std::string_view spId);

// The picture of an item kind: the packaged "Prop/<kind>", else "product/item/0/<kind>.htm" from
// the resource root; `out` stays empty for an unsafe kind or a failed download.
engine::Task loadItemKindPicture(std::string spId, std::shared_ptr<engine::Texture2D>* out);
// The packaged picture of a name under the data folder, or nothing.
std::shared_ptr<engine::Texture2D> packagedTexture(const std::string& name);

}  // namespace lumivale::InventorySystem

#include "core/bus/message.h"

namespace lumivale::InventorySystem {
// Members of a web reply read leniently: a missing or mistyped member gives the fallback.
int32_t replyInt(const Json& object, const char* key, int32_t fallback = 0);
std::string replyText(const Json& object, const char* key);
}  // namespace lumivale::InventorySystem
