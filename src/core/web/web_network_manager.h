#pragma once
// The download cache: every download that may be served again goes through here. A copy of each
// downloaded file is kept in the persistent data folder, named after a 64-bit number of its URL,
// and served instead of the network while it is not older than the item's make date.
//
// Next to each copy lies a tag file (its name plus ".url") holding the URL the copy was made from:
// two URLs can share a number, and a copy tagged with another URL (or with none) counts as missing,
// so one item never shows another's picture. Copies are written to a temporary file and renamed
// into place, so a reader never sees half a file; temporary files that a killed process left behind
// are removed at start.
//
// Only a whole picture (or sound) is a copy to keep: a reply with status 200 and a body. A reply
// that did not say how long it is may have been cut short by a closed connection; it is kept only
// when it decodes as the picture it should hold.
//
// Fetches of a URL that is being downloaded share that download: its handle is answered again, so
// a picture asked for by several cells at once costs one transfer and one write of its copy.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/web/download_handle.h"
#include "engine/component.h"

namespace lumivale {

class WebNetworkManager : public engine::Behaviour {
 public:
  // The service object, created on first use as an object "WebNetworkManager" of the current scene;
  // a scene change destroys it (with its completion tasks) and the next use makes a new one.
  static WebNetworkManager* Instance();

  // A started download of `url` through the cache. A null or empty make_date means any copy is
  // fresh; otherwise the copy must have been written at or after make_date (local time). While
  // `url` is downloaded from the web, its handle is the answer whatever the make_date.
  std::shared_ptr<DownloadHandle> GetCachedWWW(const std::string& url, const std::optional<std::string>& make_date);

  static int64_t GetInt64HashCode(std::string_view text);

  // The completion task: writes what came from the web into the cache, removes a copy that could
  // not be read.
  static engine::Task DoLoad(std::shared_ptr<DownloadHandle> handle, std::filesystem::path path, bool fromWeb);

  // Removes the temporary files in `folder` of writers that no longer run; answers how many.
  static size_t RemoveStaleTemporaryFiles(const std::filesystem::path& folder);
  // Whether a finished download is a copy worth keeping, and if not, why.
  static std::optional<std::string> whyNotKept(const DownloadHandle& handle);

  // The cache file of a URL in `folder`.
  static std::filesystem::path cachePath(const std::filesystem::path& folder, std::string_view url);
  // The make_date text as local time: a date ("2016-11-08" or "2016/11/08") with an optional time
  // of day ("12:30" or "12:30:45", an optional fraction of a second), after a blank or a "T".
  static std::optional<std::filesystem::file_time_type> parseMakeDate(std::string_view text);

 private:
  static inline engine::Ref<WebNetworkManager> instance;
  // The downloads from the web under way, by URL, until their completion task ran.
  std::unordered_map<std::string, std::shared_ptr<DownloadHandle>> downloading_;
};

}  // namespace lumivale
