/*
 * Builds the server paths of an item's pictures, loads them into the record and looks up category
 * names. getResPath picks one of four locations by the first id or flag that applies, and
 * loadSprite branches in the same order to choose between packaged files, a plain download and the
 * versioned cache. loadImage passes its download through cssDecode, which restores container files
 * before decoding. The category names sit in one static map that all records share, and getType
 * fills it within the call itself, not in a task.
 */
#include "core/records/produt_item.h"

#include <fstream>
#include <iterator>

#include "core/web/http_helper.h"
#include "core/web/jm.h"
#include "core/log/log4u.h"
#include "core/web/web_network_manager.h"
#include "engine/application.h"

namespace lumivale {

std::map<int32_t, std::string> ProdutItem::categoryMap;

namespace {

// Packaged pictures lie with the application's resources as PNG or JPEG files.
ItemTexture packagedPicture(const std::string& name) {
  // PNG is tried before JPEG, and a file that opens but does not decode counts as missing, so the
  // next ending still gets its turn. A null result sends loadSprite to the server.
  for (const char* ending : {".png", ".jpg"}) {
    std::ifstream in(engine::Application::dataPath() + "/" + name + ending, std::ios::binary);
    if (!in) continue;
    platform::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (auto texture = DownloadHandle::decodeTexture(bytes)) return texture;
  }
  return nullptr;
}

}  // namespace

std::string ProdutItem::getType(int32_t id) {
  // An empty map is the only sign that the names are not fetched yet, so a reply without usable
  // entries leads to another request on the next call. Once filled, the map is not refreshed until
  // resetStatics clears it.
  if (categoryMap.empty()) {
    try {
      auto reply = HttpHelper::GetJsonDataFromResponse(
          HttpHelper::CreatePostHttpResponse("/invoke/function/get_item_category", {}, 5));
      // find on a JSON value that is no object gives end() and does not throw, so it may stand
      // ahead of the is_object test.
      if (auto list = reply.find("list"); reply.is_object() && list != reply.end() && list->is_array()) {
        for (const auto& entry : *list) {
          if (!entry.is_object()) continue;
          auto idIt = entry.find("id");
          auto nameIt = entry.find("name");
          // An entry without an integer id is stored under 0, and emplace keeps the first name
          // given for a key, so a second such entry is ignored.
          const int32_t key = idIt != entry.end() && idIt->is_number_integer() ? idIt->get<int32_t>() : 0;
          categoryMap.emplace(key, nameIt != entry.end() && nameIt->is_string() ? nameIt->get<std::string>() : "");
        }
      }
    } catch (const std::exception& e) {
      // No names this time; the next ask tries again.
      Log4U::LogError("get_item_category:", e.what());
    }
  }
  auto it = categoryMap.find(id);
  return it == categoryMap.end() ? std::string() : it->second;
}

std::string ProdutItem::getProperty() const {
  if (dress_sex == 1) return "女生专用";
  if (dress_sex == 2) return "男生专用";
  return {};
}

// Fields are assigned one by one, so a field added to the class is not carried over until it is
// added here too. The sprite is shared: afterwards both records point at the same object.
void ProdutItem::cloneObj(const ProdutItem& item) {
  item_id = item.item_id;
  fma_id = item.fma_id;
  fm_id = item.fm_id;
  sp_id = item.sp_id;
  is_diy = item.is_diy;
  isLoaded = item.isLoaded;
  sp = item.sp;
  amount = item.amount;
  name = item.name;
  description = item.description;
  dress_sex = item.dress_sex;
  category_id = item.category_id;
  maker_id = item.maker_id;
  maker_name = item.maker_name;
  make_date = item.make_date;
  duration = item.duration;
  max_duration = item.max_duration;
  gold = item.gold;
  money = item.money;
  price_money = item.price_money;
  price_gold = item.price_gold;
  level_required = item.level_required;
}

std::string ProdutItem::getResSysPath(const std::string& format) const {
  return HttpHelper::getResURL("product/item/0/" + sp_id + format);
}

std::string ProdutItem::getResUserPath(const std::string& format) const {
  // Both folder levels come from integer division: item 45001234 with ".css" gives
  // item_user/1/45001/45001234.css.
  return HttpHelper::getWebResURL("item_user/" + std::to_string(item_id / 30000000) + "/" + std::to_string(item_id / 1000) +
                                  "/" + std::to_string(item_id) + format);
}

std::string ProdutItem::getResSystemFleaPath(const std::string& format) const {
  // Folders hold a thousand ids each: fma_id 12345 lies in folder 12, and an id below 1000 in
  // folder 0.
  return HttpHelper::getWebResURL("item_design_official/" + std::to_string(fma_id / 1000) + "/" + std::to_string(fma_id) +
                                  format);
}

std::string ProdutItem::getResFleaPath(const std::string& format) const {
  return HttpHelper::getWebResURL("item_flea_market/" + std::to_string(fm_id / 1000) + "/" + std::to_string(fm_id) +
                                  format);
}

std::string ProdutItem::getResPath(const std::string& format) const {
  // The order decides when several marks are set: a record with fm_id 7 and is_diy 1 is read from
  // the flea market path. loadSprite repeats this order in its own branches, so change both
  // together.
  if (fma_id > 0) return getResSystemFleaPath(format);
  if (fm_id > 0) return getResFleaPath(format);
  if (is_diy == 1) return getResUserPath(format);
  return getResSysPath(format);
}

engine::Task ProdutItem::loadImage() {
  // Holds the record until the task ends, since the caller may drop its pointer during the wait.
  // shared_from_this needs a record already owned by a shared_ptr and throws otherwise.
  auto self = shared_from_this();
  const std::string url = getResPath(".css");
  std::optional<std::string> version;
  if (is_diy == 1) version = make_date;
  auto download = WebNetworkManager::Instance()->GetCachedWWW(url, version);
  co_await download->wait();
  if (!download->hasError()) cssDecode(*download, 1);
}

engine::Task ProdutItem::loadSprite() {
  auto self = shared_from_this();
  std::shared_ptr<DownloadHandle> download;
  if (fma_id > 0) {
    // A packaged picture ends the task before any download is started.
    if (auto packaged = packagedPicture("House/" + std::to_string(fma_id))) {
      setImageSprite(packaged);
      co_return;
    }
    download = DownloadHandle::Start(getResSystemFleaPath(".htm"));
  } else if (fm_id > 0) {
    download = WebNetworkManager::Instance()->GetCachedWWW(getResFleaPath(".htm"), make_date);
  } else if (is_diy == 1) {
    download = WebNetworkManager::Instance()->GetCachedWWW(getResUserPath(".htm"), make_date);
  } else {
    if (auto packaged = packagedPicture("Prop/" + sp_id)) {
      setImageSprite(packaged);
      co_return;
    }
    download = DownloadHandle::Start(getResSysPath(".htm"));
  }
  co_await download->wait();
  if (download->hasError()) co_return;
  // The file is taken as a plain picture here, without the container check of cssDecode. If it
  // gives no texture, the earlier sprite stays.
  if (auto picture = download->texture()) setImageSprite(picture);
}

void ProdutItem::cssDecode(const DownloadHandle& download, int type) {
  cssDecode2(download.bytes(), download.texture(), type);
}

ItemTexture ProdutItem::decodePicture(platform::ByteView bytes, const ItemTexture& downloaded) {
  // For a container the download's own decode is ignored. The bytes are only a view, so they are
  // copied into a buffer that JM::decode can hold.
  if (JM::isContainer(bytes)) {
    auto restored = JM::decode(std::make_shared<ByteBuffer>(platform::Bytes(bytes.begin(), bytes.end())));
    ItemTexture result = DownloadHandle::decodeTexture(restored->bytes());
    if (!result) throw std::runtime_error("the restored file is no picture");
    return result;
  }
  if (!downloaded) throw std::runtime_error("the file is no picture");
  return downloaded;
}

void ProdutItem::cssDecode2(platform::ByteView bytes, const ItemTexture& downloaded, int type) {
  // The fields are assigned only after decodePicture has succeeded, so a bad file is logged and
  // the earlier picture stays. A type other than 1 or 2 decodes the file but stores nothing.
  try {
    ItemTexture result = decodePicture(bytes, downloaded);
    if (type == 1) texture = result;
    else if (type == 2) setImageSprite(result);
  } catch (const std::exception& e) {
    Log4U::LogError(std::string("test:") + e.what() + "\n \n" + "cssDecode of item " + std::to_string(item_id));
  }
}

void ProdutItem::setImageSprite(const ItemTexture& picture) { sp = ui::Sprite::FromTexture(picture); }

Json ProdutItem::toJson() const {
  return Json{{"item_id", item_id},
              {"fma_id", fma_id},
              {"fm_id", fm_id},
              {"sp_id", sp_id},
              {"is_diy", is_diy},
              {"isLoaded", isLoaded},
              {"amount", amount},
              {"name", name},
              {"description", description},
              {"dress_sex", dress_sex},
              {"category_id", category_id},
              {"maker_id", maker_id},
              {"maker_name", maker_name},
              {"make_date", make_date},
              {"duration", duration},
              {"max_duration", max_duration},
              {"gold", gold},
              {"money", money},
              {"price_money", price_money},
              {"price_gold", price_gold},
              {"level_required", level_required},
              {"use_until", use_until},
              {"bind", bind},
              {"custom_def", custom_def}};
}

}  // namespace lumivale
