#include "core/web/web_network_manager.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "ui/utf8.h"

namespace lumivale {

namespace fs = std::filesystem;

namespace {

// Java's String.hashCode over UTF-16 code units, 32-bit wrapping.
struct TextHash {
  uint32_t value = 0;
  void add(char16_t unit) { value = value * 31u + unit; }
};

// Walks UTF-8 text as UTF-16 code units; a byte that starts no valid sequence stands for U+FFFD.
template <class Fn>
void forEachUtf16Unit(std::string_view s, Fn&& fn) {
  for (size_t i = 0, length = 0; i < s.size(); i += length) {
    char32_t c = ui::utf8::Decode(s, i, length);
    if (c >= 0x10000) {
      c -= 0x10000;
      fn(static_cast<char16_t>(0xD800 + (c >> 10)));
      fn(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      fn(static_cast<char16_t>(c));
    }
  }
}

bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

fs::path tagPath(const fs::path& copy) {
  fs::path tag = copy;
  tag += ".url";
  return tag;
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

bool isCopyOf(const fs::path& copy, std::string_view url) {
  std::error_code ec;
  if (!fs::is_regular_file(copy, ec)) return false;
  auto tag = readFile(tagPath(copy));
  return tag && *tag == url;
}

void removeCopy(const fs::path& copy) {
  std::error_code ec;
  fs::remove(tagPath(copy), ec);
  fs::remove(copy, ec);
}

// Writes to a file of its own next to the target and renames it over the target, so the target is
// either the old file or the whole new one.
bool writeReplacing(const fs::path& target, std::string_view bytes, std::string& error) {
  static std::atomic<unsigned> serial{0};
  fs::path temp = target;
  temp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      error = "cannot write " + temp.string();
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    error = "cannot rename " + temp.string() + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

// The tag goes only after the copy is in place and is removed before a new copy goes in: an
// interrupted write leaves a copy without a tag, which counts as missing, never a copy under
// another URL's tag.
bool storeCopy(const fs::path& copy, std::string_view url, std::string_view bytes, std::string& error) {
  std::error_code ec;
  fs::remove(tagPath(copy), ec);
  return writeReplacing(copy, bytes, error) && writeReplacing(tagPath(copy), url, error);
}

std::string fileUrl(const fs::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  std::error_code ec;
  const fs::path whole = fs::absolute(path, ec);
  for (unsigned char c : (ec ? path : whole).lexically_normal().string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace

WebNetworkManager* WebNetworkManager::Instance() {
  if (auto* existing = instance.get(); existing && !existing->pendingDestroy()) return existing;
  auto* object = engine::GameObject::Create("WebNetworkManager");
  instance = object->AddComponent<WebNetworkManager>();
  return instance.get();
}

int64_t WebNetworkManager::GetInt64HashCode(std::string_view text) {
  TextHash first, second;
  if (isAscii(text)) {
    // URLs are ASCII: one byte is one code unit. The two halves are independent chains, so they
    // are walked side by side.
    const size_t half = text.size() / 2;
    for (size_t i = 0; i < half; ++i) {
      first.add(static_cast<char16_t>(text[i]));
      second.add(static_cast<char16_t>(text[half + i]));
    }
    if (text.size() % 2) second.add(static_cast<char16_t>(text.back()));
  } else {
    size_t units = 0;
    forEachUtf16Unit(text, [&](char16_t) { ++units; });
    const size_t half = units / 2;
    size_t index = 0;
    forEachUtf16Unit(text, [&](char16_t unit) { (index++ < half ? first : second).add(unit); });
  }
  // The second hash is sign-extended over the first: a negative one hides the first entirely.
  const uint64_t low = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(second.value)));
  return static_cast<int64_t>((uint64_t{first.value} << 32) | low);
}

fs::path WebNetworkManager::cachePath(const fs::path& folder, std::string_view url) {
  std::string name = std::to_string(GetInt64HashCode(url));
  if (url.ends_with(".mp3")) name += ".mp3";
  return folder / name;
}

std::optional<fs::file_time_type> WebNetworkManager::parseMakeDate(std::string_view text) {
  std::tm tm{};
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  size_t pos = 0;
  auto number = [&](int digitsMin, int digitsMax, int& out) {
    size_t start = pos;
    out = 0;
    while (pos < text.size() && pos - start < static_cast<size_t>(digitsMax) && std::isdigit(static_cast<unsigned char>(text[pos])))
      out = out * 10 + (text[pos++] - '0');
    return pos - start >= static_cast<size_t>(digitsMin);
  };
  auto take = [&](char c) { return pos < text.size() && text[pos] == c ? (++pos, true) : false; };
  if (!number(4, 4, year)) return std::nullopt;
  const char sep = pos < text.size() ? text[pos] : '\0';
  if (sep != '-' && sep != '/') return std::nullopt;
  ++pos;
  if (!number(1, 2, month) || !take(sep) || !number(1, 2, day)) return std::nullopt;
  if (pos < text.size()) {
    if (!take(' ') && !take('T')) return std::nullopt;
    if (!number(1, 2, hour) || !take(':') || !number(1, 2, minute)) return std::nullopt;
    if (take(':')) {
      if (!number(1, 2, second)) return std::nullopt;
      if (take('.')) {
        int fraction = 0;
        if (!number(1, 9, fraction)) return std::nullopt;
      }
    }
    if (pos != text.size()) return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  const std::tm asked = tm;
  const std::time_t t = std::mktime(&tm);
  // mktime rolls 31 February over into March; such a date is not one the server writes.
  if (t == static_cast<std::time_t>(-1) || tm.tm_mday != asked.tm_mday || tm.tm_mon != asked.tm_mon) return std::nullopt;
  // File times are nanoseconds over a few centuries; a date outside them (a server's "9999-12-31")
  // is held at the nearest end, where it still compares the way it should.
  using namespace std::chrono;
  const auto made = fs::file_time_type::clock::from_sys(sys_seconds{seconds{t}}).time_since_epoch();
  const auto lowest = duration_cast<seconds>(fs::file_time_type::min().time_since_epoch()) + seconds{1};
  const auto highest = duration_cast<seconds>(fs::file_time_type::max().time_since_epoch()) - seconds{1};
  return fs::file_time_type(duration_cast<fs::file_time_type::duration>(std::clamp(made, lowest, highest)));
}

std::shared_ptr<DownloadHandle> WebNetworkManager::GetCachedWWW(const std::string& url,
                                                                const std::optional<std::string>& make_date) {
  const fs::path folder = engine::Application::persistentDataPath();
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path path = cachePath(folder, url);
  const bool haveCopy = isCopyOf(path, url);

  bool fresh = true;
  if (make_date && !make_date->empty()) {
    fresh = false;
    if (auto made = parseMakeDate(*make_date)) {
      if (haveCopy) {
        const auto written = fs::last_write_time(path, ec);
        fresh = !ec && *made <= written;
      }
    } else {
      engine::Debug::LogWarning("make_date \"" + *make_date + "\" is no date, downloading " + url + " again");
    }
  }

  std::shared_ptr<DownloadHandle> handle;
  bool fromWeb = true;
  if (fresh && haveCopy) {
    handle = DownloadHandle::Start(fileUrl(path));
    fromWeb = false;
  } else {
    if (!fresh && haveCopy) removeCopy(path);
    handle = DownloadHandle::Start(url);
  }
  StartCoroutine(DoLoad(handle, path, fromWeb));
  return handle;
}

engine::Task WebNetworkManager::DoLoad(std::shared_ptr<DownloadHandle> handle, fs::path path, bool fromWeb) {
  co_await handle->wait();
  if (handle->hasError()) {
    if (!fromWeb) removeCopy(path);
    engine::Debug::LogWarning("WWW ERROR " + handle->error());
  } else if (fromWeb) {
    std::string error;
    if (!storeCopy(path, handle->url(), handle->text(), error)) engine::Debug::LogWarning("WWW ERROR " + error);
  } else {
    engine::Debug::Log("SUCCESS CACHE LOAD OF " + handle->url());
  }
}

}  // namespace lumivale
