/*
 * Finds a picture by name under the data folder, decodes it and remembers the outcome, so the disk
 * is read only on the first request for a name until reset empties the cache.
 */
#include "core/loading/loading_pictures.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "core/log/log4u.h"
#include "core/web/download_handle.h"
#include "engine/application.h"

namespace lumivale {
namespace {
// Failures are kept too, so a missing picture is reported once, not every frame it is drawn.
std::map<std::string, std::shared_ptr<engine::Texture2D>>& cache() {
  static std::map<std::string, std::shared_ptr<engine::Texture2D>> pictures;
  return pictures;
}
}  // namespace

std::shared_ptr<engine::Texture2D> LoadingPictures::Get(const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto it = cache().find(name); it != cache().end()) return it->second;
  namespace fs = std::filesystem;
  const fs::path base = fs::path(engine::Application::dataPath()) / "Resources";
  std::shared_ptr<engine::Texture2D> texture;
  for (const char* extension : {".png", ".jpg"}) {
    std::ifstream in(base / (name + extension), std::ios::binary);
    if (!in) continue;
    const platform::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    texture = DownloadHandle::decodeTexture(bytes);
    if (texture) texture->setName(name);
    // The first file that opens decides: a .png that cannot be decoded is not followed by a try at
    // the .jpg.
    break;
  }
  if (!texture) Log4U::LogError("LoadingPictures: no readable picture", name);
  cache()[name] = texture;
  return texture;
}

// Forgets failures too, so a missing picture is looked for again; textures that callers still hold
// live on.
void LoadingPictures::reset() { cache().clear(); }

}  // namespace lumivale
