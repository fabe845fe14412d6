#pragma once
// The one record by which the client describes an item or product: in the bag, worn, on a
// mannequin or counter, in a shop, a prize, another player's clothes. Besides its fields it knows
// the category names (fetched once), the sex-restriction text, where the item's pictures lie on the
// static file server and how they are loaded (packaged pictures first, then the download cache).

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/web/download_handle.h"
#include "core/bus/message.h"
#include "engine/task.h"
#include "engine/texture.h"
#include "ui/sprite.h"

namespace lumivale {

using ItemTexture = std::shared_ptr<engine::Texture2D>;

class ProdutItem : public std::enable_shared_from_this<ProdutItem> {
 public:
  int32_t item_id = 0;
  int32_t fma_id = 0;
  int32_t fm_id = 0;
  std::string sp_id;
  int32_t is_diy = 0;
  ItemTexture texture;
  bool isLoaded = false;
  std::shared_ptr<ui::Sprite> sp;
  int32_t amount = 1;
  std::string name;
  std::string description;
  int32_t dress_sex = 0;
  int32_t category_id = 0;
  int32_t maker_id = 0;
  std::string maker_name;
  std::string make_date;
  int32_t duration = 0;
  int32_t max_duration = 0;
  int32_t gold = 0;
  int32_t money = 0;
  int32_t price_money = 0;
  int32_t price_gold = 0;
  int32_t level_required = 0;
  std::string use_until;
  int32_t bind = 0;
  std::string custom_def;

  // Category id to name, fetched from the server on the first ask that finds it empty.
  static std::map<int32_t, std::string> categoryMap;

  ProdutItem() = default;

  // The category name, or the empty text for an id the server does not list (or no answer).
  static std::string getType(int32_t category_id);
  std::string getProperty() const;
  // Copies everything but the texture, the end of use, the bind flag and the suit parts.
  void cloneObj(const ProdutItem& item);

  std::string getResSysPath(const std::string& format) const;
  std::string getResUserPath(const std::string& format) const;
  std::string getResSystemFleaPath(const std::string& format) const;
  std::string getResFleaPath(const std::string& format) const;
  std::string getResPath(const std::string& format) const;

  // Tasks the caller starts on a component of its own; the record lives while they run. Results
  // appear in `texture` and `sp`; a failed download leaves them as they were.
  engine::Task loadImage();
  engine::Task loadSprite();

  // A finished download into the texture (type 1) or the icon (type 2), after the container check.
  void cssDecode(const DownloadHandle& download, int type);
  void cssDecode2(platform::ByteView bytes, const ItemTexture& texture, int type);
  // A downloaded ".css" file as a picture: a container restored and decoded, a plain picture as
  // `downloaded` (the download's own decode). Throws std::runtime_error (and JM::Failure) on bytes
  // that give no picture.
  static ItemTexture decodePicture(platform::ByteView bytes, const ItemTexture& downloaded);
  void setImageSprite(const ItemTexture& texture);

  // The text form handed between panels: one member per field, named as the field.
  Json toJson() const;

  // Back to a fresh start: no category names.
  static void resetStatics() { categoryMap.clear(); }
};

using ProdutItemPtr = std::shared_ptr<ProdutItem>;

}  // namespace lumivale
