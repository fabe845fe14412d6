#include "core/web/web_network_manager.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fstream>
#include <system_error>
#include <unordered_map>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/web/jm.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "platform/image_codec.h"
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

constexpr std::string_view kTempMark = ".tmp";

// Whether the tag file holds exactly `url`. Read with one call into a buffer one byte longer than
// the URL, so a longer tag is seen without reading all of it.
bool tagHolds(const fs::path& tag, std::string_view url) {
  const int fd = ::open(tag.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string buffer(url.size() + 1, '\0');
  size_t got = 0;
  while (got < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return got == url.size() && std::string_view(buffer).substr(0, got) == url;
}

// Copies whose tag was read in this run, with what identified the copy then: a copy written again
// (a rename gives it a new inode and time) is looked at afresh, so an unchanged one costs no read
// of its tag on every hit. Main thread only.
struct KnownCopy {
  std::string url;
  ino_t inode;
  timespec written;
  off_t size;
};
std::unordered_map<std::string, KnownCopy>& knownCopies() {
  static std::unordered_map<std::string, KnownCopy> known;
  return known;
}
constexpr size_t kMaxKnownCopies = 4096;

bool sameCopy(const KnownCopy& k, const struct stat& info) {
  return k.inode == info.st_ino && k.size == info.st_size && k.written.tv_sec == info.st_mtim.tv_sec &&
         k.written.tv_nsec == info.st_mtim.tv_nsec;
}

// The copy exists as a regular file with the tag of `url`; its write time comes with it, so the
// freshness check asks the file system no second time.
bool isCopyOf(const fs::path& copy, std::string_view url, fs::file_time_type& written) {
  struct stat info {};
  if (::stat(copy.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  auto& known = knownCopies();
  auto it = known.find(copy.native());
  if (it == known.end() || it->second.url != url || !sameCopy(it->second, info)) {
    if (!tagHolds(tagPath(copy), url)) return false;
    if (known.size() >= kMaxKnownCopies) known.clear();
    known.insert_or_assign(copy.native(), KnownCopy{std::string(url), info.st_ino, info.st_mtim, info.st_size});
  }
  using namespace std::chrono;
  const auto since = seconds{info.st_mtim.tv_sec} + nanoseconds{info.st_mtim.tv_nsec};
  written = fs::file_time_type::clock::from_sys(sys_time<nanoseconds>{since});
  return true;
}

// Whether `name` is a temporary file as writeReplacing names them ("<copy>.tmp<pid>_<n>") of a
// process that no longer runs.
bool staleTemporary(std::string_view name) {
  const size_t mark = name.rfind(kTempMark);
  if (mark == std::string_view::npos) return false;
  long pid = 0;
  size_t i = mark + kTempMark.size();
  const size_t digits = i;
  for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && pid < (1L << 40); ++i)
    pid = pid * 10 + (name[i] - '0');
  if (i == digits || i >= name.size() || name[i] != '_' || pid <= 0) return false;
  for (++i; i < name.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  if (pid == ::getpid()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void removeCopy(const fs::path& copy) {
  knownCopies().erase(copy.native());
  std::error_code ec;
  fs::remove(tagPath(copy), ec);
  fs::remove(copy, ec);
}

// Writes to a file of its own next to the target and renames it over the target, so the target is
// either the old file or the whole new one.
bool writeReplacing(const fs::path& target, std::string_view bytes, std::string& error) {
  static std::atomic<unsigned> serial{0};
  fs::path temp = target;
  temp += std::string(kTempMark) + std::to_string(::getpid()) + "_" + std::to_string(serial++);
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
  knownCopies().erase(copy.native());
  std::error_code ec;
  fs::create_directories(copy.parent_path(), ec);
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

// The URL of a copy: its folder's URL, worked out once per folder, and its name, which needs no
// escaping (digits, "-", ".mp3").
std::string copyUrl(const fs::path& folder, const fs::path& copy) {
  static fs::path lastFolder;
  static std::string lastFolderUrl;
  if (folder != lastFolder || lastFolderUrl.empty()) {
    lastFolderUrl = fileUrl(folder);
    if (!lastFolderUrl.ends_with('/')) lastFolderUrl += '/';
    lastFolder = folder;
  }
  return lastFolderUrl + copy.filename().string();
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

size_t WebNetworkManager::RemoveStaleTemporaryFiles(const fs::path& folder) {
  size_t removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!staleTemporary(name)) continue;
    std::error_code removeError;
    if (it->is_regular_file(removeError) && fs::remove(it->path(), removeError)) ++removed;
  }
  if (removed > 0)
    engine::Debug::Log("removed " + std::to_string(removed) + " temporary files left in " + folder.string());
  return removed;
}

std::optional<std::string> WebNetworkManager::whyNotKept(const DownloadHandle& handle) {
  const bool local = handle.status() == 0 && handle.url().starts_with("file://");
  if (!local && handle.status() != 200) return "HTTP status " + std::to_string(handle.status());
  const platform::Bytes& bytes = handle.bytes();
  if (bytes.empty()) return "empty reply";
  if (handle.lengthKnown() || handle.url().ends_with(".mp3")) return std::nullopt;
  // No length: a closed connection ends the reply wherever it happens. A whole picture still decodes.
  bool decodes = false;
  try {
    if (JM::isContainer(bytes)) {
      auto restored = JM::decode(std::make_shared<ByteBuffer>(platform::Bytes(bytes.begin(), bytes.end())));
      decodes = platform::decodeImage(restored->bytes()).ok();
    } else {
      decodes = platform::decodeImage(bytes).ok();
    }
  } catch (const std::exception&) {
    decodes = false;
  }
  if (decodes) return std::nullopt;
  return "reply of " + std::to_string(bytes.size()) + " bytes without a length is no whole picture";
}

std::shared_ptr<DownloadHandle> WebNetworkManager::GetCachedWWW(const std::string& url,
                                                                const std::optional<std::string>& make_date) {
  // The folder is made when a copy is first written into it, not asked for on every request.
  // The newest there is: a fetch of the same URL shares it instead of racing it.
  if (auto running = downloading_.find(url); running != downloading_.end()) return running->second;
  const fs::path folder = engine::Application::persistentDataPath();
  const fs::path path = cachePath(folder, url);
  fs::file_time_type written{};
  const bool haveCopy = isCopyOf(path, url, written);

  bool fresh = true;
  if (make_date && !make_date->empty()) {
    fresh = false;
    if (auto madeAt = parseMakeDate(*make_date)) {
      if (haveCopy) fresh = *madeAt <= written;
    } else {
      engine::Debug::LogWarning("make_date \"" + *make_date + "\" is no date, downloading " + url + " again");
    }
  }

  std::shared_ptr<DownloadHandle> handle;
  bool fromWeb = true;
  if (fresh && haveCopy) {
    handle = DownloadHandle::Start(copyUrl(folder, path));
    fromWeb = false;
  } else {
    if (!fresh && haveCopy) removeCopy(path);
    handle = DownloadHandle::Start(url);
    downloading_.insert_or_assign(url, handle);
  }
  StartCoroutine(DoLoad(handle, path, fromWeb));
  return handle;
}

engine::Task WebNetworkManager::DoLoad(std::shared_ptr<DownloadHandle> handle, fs::path path, bool fromWeb) {
  co_await handle->wait();
  if (fromWeb)
    if (WebNetworkManager* self = instance.get())
      if (auto it = self->downloading_.find(handle->url()); it != self->downloading_.end() && it->second == handle)
        self->downloading_.erase(it);
  if (handle->hasError()) {
    if (!fromWeb) removeCopy(path);
    engine::Debug::LogWarning("WWW ERROR " + handle->error());
  } else if (fromWeb) {
    if (auto why = whyNotKept(*handle)) {
      engine::Debug::Log("WWW NOT CACHED " + handle->url() + ": " + *why);
      co_return;
    }
    std::string error;
    if (!storeCopy(path, handle->url(), handle->text(), error)) engine::Debug::LogWarning("WWW ERROR " + error);
  } else {
    engine::Debug::Log("SUCCESS CACHE LOAD OF " + handle->url());
  }
}

}  // namespace lumivale
