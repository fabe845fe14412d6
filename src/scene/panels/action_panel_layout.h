#pragma once
// The cell grid shared by the action panels: cells laid out in rows of five records, the content
// area sized to hold every row, and the packaged or downloaded picture of an item kind.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/lists/cell_grid_layout.h"
#include "engine/task.h"
#include "engine/texture.h"

namespace lumivale::InventorySystem {

// Rows of five records.
struct ActionListLayout : CellGridLayout {
  static constexpr int kPerRow = 5;

  ActionListLayout() { cellsPerRow = kPerRow; }
  static int rows(int records) { return rowsOf(records, kPerRow); }
};

// Item kinds come from the server and name files and URLs: only letters, digits and "_" are taken.
bool isSafeItemKind(std::string_view spId);

// The picture of an item kind: the packaged "Prop/<kind>", else "product/item/0/<kind>.htm" from
// the resource root; `out` stays empty for an unsafe kind or a failed download.
engine::Task loadItemKindPicture(std::string spId, std::shared_ptr<engine::Texture2D>* out);
// The packaged picture `packaged` when there is one, else the download of `url`; `out` stays empty
// when the download fails.
engine::Task loadPackagedOrDownloaded(std::string packaged, std::string url, std::shared_ptr<engine::Texture2D>* out);
// The packaged picture of a name under the data folder, or nothing.
std::shared_ptr<engine::Texture2D> packagedTexture(const std::string& name);

}  // namespace lumivale::InventorySystem

#include "core/bus/message.h"

namespace lumivale::InventorySystem {
// Members of a web reply read leniently: a missing or mistyped member gives the fallback.
int32_t replyInt(const Json& object, const char* key, int32_t fallback = 0);
std::string replyText(const Json& object, const char* key);
}  // namespace lumivale::InventorySystem
