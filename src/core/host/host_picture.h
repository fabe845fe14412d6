#pragma once
// The host's photo picker names a picture by its path: a local file (read whole for an upload) or
// a path below the web resources (fetched from there). Either is taken only as a plain path: ".."
// or a scheme would reach outside what the picker can name, and "?" or "#" would change what the
// request asks for.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/byte_reader.h"

namespace lumivale {

class HostPicture {
 public:
  // A picture larger than this is refused before it is read; uploads of pictures fit.
  static constexpr std::size_t kMaxBytes = 8 * 1024 * 1024;

  // Whether a path the host named is taken (logs the refusal of one that is not).
  static bool acceptedPath(std::string_view path);
  // The whole local file, or nothing (with a log line) for a refused path, a missing or unreadable
  // file, an empty one or one over kMaxBytes.
  static std::optional<platform::Bytes> readLocal(const std::string& path);
  // The address that reads the local file through a download handle, or nothing for a refused path.
  static std::optional<std::string> localUrl(const std::string& path);
};

}  // namespace lumivale
