/*
 * Checks picture paths and turns an accepted one into the file's bytes or a file URL. Both
 * readLocal() and localUrl() start with acceptedPath(), so a refused path reaches neither the disk
 * nor a URL.
 */
#include "core/host/host_picture.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/log/log4u.h"

namespace lumivale {

namespace {

// "name:" before any "/" starts a URL ("file:", "http:", "content:").
bool hasScheme(std::string_view path) {
  const size_t colon = path.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const size_t slash = path.find('/');
  // A colon after the first slash belongs to a file name: "pics/a:b.jpg" has its slash at 4 and
  // its colon at 6, so it names no scheme.
  if (slash != std::string_view::npos && slash < colon) return false;
  if (!std::isalpha(static_cast<unsigned char>(path[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

bool HostPicture::acceptedPath(std::string_view path) {
  // Stays null when no test matches; otherwise the first match gives the logged reason.
  const char* why = nullptr;
  if (path.empty())
    why = "it is empty";
  else if (path.find("..") != std::string_view::npos)
    why = "it climbs with \"..\"";
  else if (path.find_first_of("?#") != std::string_view::npos)
    why = "it holds \"?\" or \"#\"";
  else if (path.find('\0') != std::string_view::npos)
    why = "it holds a NUL";
  else if (hasScheme(path))
    why = "it names a scheme";
  if (!why) return true;
  Log4U::LogWarning("picture path refused, as ", why, ": ", std::string(path));
  return false;
}

std::optional<platform::Bytes> HostPicture::readLocal(const std::string& path) {
  if (!acceptedPath(path)) return std::nullopt;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size == 0 || size > kMaxBytes) {
    Log4U::LogWarning("picture not read: ", path, ec ? " (" + ec.message() + ")" : " (empty or too large)");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  platform::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The iterators leave the stream's state alone, so this catches a file that could not be opened.
  if (!in.good() && !in.eof()) {
    Log4U::LogWarning("picture not read: ", path);
    return std::nullopt;
  }
  // The file may have been emptied since its size was taken.
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

std::optional<std::string> HostPicture::localUrl(const std::string& path) {
  if (!acceptedPath(path)) return std::nullopt;
  return "file://" + path;
}

}  // namespace lumivale
