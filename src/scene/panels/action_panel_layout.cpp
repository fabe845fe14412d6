/*
 * Finds the picture of an item kind and reads loosely typed members out of web replies. A kind is
 * checked first, because it becomes part of both a file name and a URL; then a packaged file is
 * preferred and a download is the second choice. Pictures are handed back through an `out` pointer
 * that is written only on success, so a caller tells failure by its staying empty. The reply
 * readers turn missing or mistyped members into a default rather than an error.
 */
#include "scene/panels/action_panel_layout.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>

#include "core/log/log4u.h"
#include "core/web/download_handle.h"
#include "core/web/http_helper.h"
#include "engine/application.h"

namespace lumivale::InventorySystem {

// Works by allowed characters, not forbidden ones: "ye1" passes, while "a-b", "a.b" and an empty
// kind fail.
bool isSafeItemKind(std::string_view spId) {
  if (spId.empty()) return false;
  for (char c : spId) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::shared_ptr<engine::Texture2D> packagedTexture(const std::string& name) {
  for (const char* ending : {".png", ".jpg"}) {
    // For "Prop/ye1" this tries Prop/ye1.png under the data folder, then Prop/ye1.jpg. A file that
    // opens but does not decode also moves on to the next ending.
    std::ifstream in(engine::Application::dataPath() + "/" + name + ending, std::ios::binary);
    if (!in) continue;
    platform::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (auto texture = DownloadHandle::decodeTexture(bytes)) return texture;
  }
  return nullptr;
}

engine::Task loadItemKindPicture(std::string spId, std::shared_ptr<engine::Texture2D>* out) {
  if (!isSafeItemKind(spId)) {
    // A kind such as "../x" or "a?b" would reach outside the picture folders.
    Log4U::LogWarning("item picture refused for the kind \"", spId, "\"");
    co_return;
  }
  // The kind holds only characters that need no percent-encoding in a path segment.
  co_await loadPackagedOrDownloaded("Prop/" + spId, HttpHelper::getResURL("product/item/0/" + spId + ".htm"), out);
}

// `out` is a plain pointer written after the wait, so its target must live until the task ends;
// loadPicture manages this by awaiting the task with the texture in its own frame.
engine::Task loadPackagedOrDownloaded(std::string packaged, std::string url, std::shared_ptr<engine::Texture2D>* out) {
  if (auto picture = packagedTexture(packaged)) {
    *out = std::move(picture);
    co_return;
  }
  auto download = DownloadHandle::Start(std::move(url));
  co_await download->wait();
  // Returns with `out` untouched, which the caller sees as no picture.
  if (download->hasError()) co_return;
  *out = download->texture();
}

}  // namespace lumivale::InventorySystem

namespace lumivale::InventorySystem {

int32_t replyInt(const Json& object, const char* key, int32_t fallback) {
  if (!object.is_object()) return fallback;
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (it->is_number_integer()) {
    const long long v = it->get<long long>();
    // Read as 64 bits first so that a value such as 3000000000 gives the fallback instead of
    // wrapping.
    return v < INT32_MIN || v > INT32_MAX ? fallback : static_cast<int32_t>(v);
  }
  // The fraction is cut off, not rounded: 2.9 gives 2.
  if (it->is_number_float()) return static_cast<int32_t>(it->get<double>());
  if (it->is_string()) {
    try {
      // std::stoi reads leading digits, so "12" and "12ab" both give 12; it throws for "abc" or a
      // number too large for int, and the fallback is returned.
      return std::stoi(it->get<std::string>());
    } catch (const std::exception&) {
      return fallback;
    }
  }
  return fallback;
}

std::string replyText(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  // Other types come back as their JSON text, so a numeric 7 reads as "7"; a null has already
  // given an empty string.
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace lumivale::InventorySystem
