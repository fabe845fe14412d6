#include "platform/http_request_queue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/curl_request.h"

namespace lumivale::platform {
namespace {

// "scheme://host:port" of a URL, lower case: what one connection is opened to. Empty for file://
// and for text that names no host.
std::string hostKey(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  const size_t start = scheme + 3;
  size_t end = url.find_first_of("/?#", start);
  if (end == std::string_view::npos) end = url.size();
  std::string key(url.substr(0, end));
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (key.starts_with("file://")) return {};
  return key;
}

// The local path of a "file://" URL (no host or "localhost", percent escapes decoded), or nothing.
std::optional<std::string> localPath(std::string_view url) {
  constexpr std::string_view kScheme = "file://";
  if (url.size() < kScheme.size()) return std::nullopt;
  for (size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return std::nullopt;
  url.remove_prefix(kScheme.size());
  if (url.starts_with("localhost/")) url.remove_prefix(9);
  if (!url.starts_with('/')) return std::nullopt;
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  std::string path;
  path.reserve(url.size());
  for (size_t i = 0; i < url.size(); ++i) {
    if (url[i] == '?' || url[i] == '#') break;
    if (url[i] == '%' && i + 2 < url.size()) {
      const int high = hex(url[i + 1]), low = hex(url[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      const char c = static_cast<char>(high * 16 + low);
      if (c == '\0') return std::nullopt;
      path += c;
      i += 2;
      continue;
    }
    if (url[i] == '%') return std::nullopt;
    path += url[i];
  }
  return path;
}

// A whole local file, read on the calling thread: a cached copy is a few reads, not a transfer.
HttpResult readLocalFile(const std::string& path) {
  HttpResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    result.error = "cannot open " + path + ": " + std::strerror(fd < 0 ? errno : EISDIR);
    if (fd >= 0) ::close(fd);
    return result;
  }
  // The size the file has now is what is read: a copy is renamed into place whole, never grown.
  std::string& body = result.body;
  body.resize(static_cast<size_t>(std::max<off_t>(info.st_size, 0)));
  size_t got = 0;
  while (got < body.size()) {
    const ssize_t n = ::read(fd, body.data() + got, body.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = "cannot read " + path + ": " + std::strerror(errno);
      ::close(fd);
      body.clear();
      return result;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  body.resize(got);
  result.ok = true;
  result.lengthKnown = true;
  return result;
}

}  // namespace

struct HttpRequestQueue::Impl {
  struct Finished {
    Callback callback;
    HttpResult result;
  };
  struct Active {
    std::unique_ptr<detail::CurlRequest> request;
    Callback callback;
    std::string host;
  };
  struct Waiting {
    std::unique_ptr<detail::CurlRequest> request;
    Callback callback;
    Wanted wanted;
  };
  struct Host {
    std::size_t inFlight = 0;
    std::deque<Waiting> waiting;
  };

  HttpQueueSettings settings;
  CURLM* multi = nullptr;
  std::unordered_map<CURL*, Active> active;
  std::unordered_map<std::string, Host> hosts;
  std::size_t waitingCount = 0;
  std::deque<Finished> failedAtStart;
  // Local files read at the next poll, so that they complete the way transfers do.
  struct LocalRead {
    std::string path;
    Callback callback;
  };
  std::deque<LocalRead> localReads;

  void add(std::unique_ptr<detail::CurlRequest> request, Callback callback, std::string host, Wanted wanted = {}) {
    if (settings.perHostLimit > 0 && !host.empty() && request->setupError().empty()) {
      Host& h = hosts[host];
      if (h.inFlight >= settings.perHostLimit) {
        h.waiting.push_back({std::move(request), std::move(callback), std::move(wanted)});
        ++waitingCount;
        return;
      }
    }
    start(std::move(request), std::move(callback), std::move(host));
  }

  void start(std::unique_ptr<detail::CurlRequest> request, Callback callback, std::string host) {
    std::string why = request->setupError();
    if (why.empty() && !multi) why = "curl_multi_init failed";
    if (why.empty()) {
      request->setTimeLimit(settings.timeLimit);
      why = request->setupError();
    }
    if (why.empty()) {
      if (CURLMcode rc = curl_multi_add_handle(multi, request->handle()); rc != CURLM_OK) {
        why = curl_multi_strerror(rc);
      }
    }
    if (!why.empty()) {
      failedAtStart.push_back({std::move(callback), HttpResult{false, 0, {}, std::move(why)}});
      return;
    }
    if (settings.perHostLimit > 0 && !host.empty()) ++hosts[host].inFlight;
    CURL* handle = request->handle();
    active.emplace(handle, Active{std::move(request), std::move(callback), std::move(host)});
  }

  // A transfer to `host` has ended: the next one still wanted takes its place.
  void release(const std::string& host) {
    if (host.empty()) return;
    auto it = hosts.find(host);
    if (it == hosts.end()) return;
    Host& h = it->second;
    if (h.inFlight > 0) --h.inFlight;
    while (h.inFlight < settings.perHostLimit && !h.waiting.empty()) {
      Waiting next = std::move(h.waiting.front());
      h.waiting.pop_front();
      --waitingCount;
      if (next.wanted && !next.wanted()) continue;
      start(std::move(next.request), std::move(next.callback), host);
    }
    if (h.inFlight == 0 && h.waiting.empty()) hosts.erase(it);
  }
};

HttpRequestQueue::HttpRequestQueue() : HttpRequestQueue(HttpQueueSettings{}) {}

HttpRequestQueue::HttpRequestQueue(HttpQueueSettings settings) : impl_(std::make_unique<Impl>()) {
  impl_->settings = settings;
  detail::initCurl();
  impl_->multi = curl_multi_init();
  // Finished transfers leave their connection open for the next request to the host; without this
  // bound those idle sockets would pile up beyond the transfers in flight.
  if (impl_->multi && settings.perHostLimit > 0)
    curl_multi_setopt(impl_->multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(settings.perHostLimit));
}

HttpRequestQueue::~HttpRequestQueue() {
  for (auto& [handle, entry] : impl_->active) curl_multi_remove_handle(impl_->multi, handle);
  impl_->active.clear();
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

void HttpRequestQueue::post(const std::string& url, const FormFields& fields, Callback callback) {
  auto request = std::make_unique<detail::CurlRequest>();
  request->setForm(url, fields);
  impl_->add(std::move(request), std::move(callback), hostKey(url));
}

void HttpRequestQueue::upload(const std::string& url, const std::vector<MultipartPart>& parts,
                              Callback callback) {
  auto request = std::make_unique<detail::CurlRequest>();
  request->setMultipart(url, parts);
  impl_->add(std::move(request), std::move(callback), hostKey(url));
}

void HttpRequestQueue::download(const std::string& url, Callback callback, Wanted wanted) {
  if (auto path = localPath(url)) {
    impl_->localReads.push_back({std::move(*path), std::move(callback)});
    return;
  }
  auto request = std::make_unique<detail::CurlRequest>();
  request->setDownload(url);
  impl_->add(std::move(request), std::move(callback), hostKey(url), std::move(wanted));
}

void HttpRequestQueue::poll() {
  Impl& q = *impl_;
  std::vector<Impl::Finished> finished;
  while (!q.failedAtStart.empty()) {
    finished.push_back(std::move(q.failedAtStart.front()));
    q.failedAtStart.pop_front();
  }
  while (!q.localReads.empty()) {
    Impl::LocalRead read = std::move(q.localReads.front());
    q.localReads.pop_front();
    finished.push_back({std::move(read.callback), readLocalFile(read.path)});
  }
  if (q.multi && !q.active.empty()) {
    int running = 0;
    curl_multi_perform(q.multi, &running);
    int left = 0;
    std::vector<std::string> freed;
    while (CURLMsg* msg = curl_multi_info_read(q.multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* handle = msg->easy_handle;
      const CURLcode code = msg->data.result;  // msg dies with the removal below
      auto it = q.active.find(handle);
      if (it == q.active.end()) continue;
      HttpResult result = it->second.request->finish(code);
      curl_off_t length = -1;
      if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
        result.lengthKnown = true;
      curl_multi_remove_handle(q.multi, handle);
      finished.push_back({std::move(it->second.callback), std::move(result)});
      freed.push_back(std::move(it->second.host));
      q.active.erase(it);
    }
    // Started after the loop above: a handle added while curl's messages are read could be
    // reported in the same loop before it ran.
    for (const std::string& host : freed) q.release(host);
  }
  // Callbacks run after the bookkeeping, so that one which adds a request finds the queue whole.
  for (Impl::Finished& f : finished) {
    if (!f.callback) continue;
    try {
      f.callback(std::move(f.result));
    } catch (...) {
      // One caller's exception must not cost the others their completion.
    }
  }
}

std::size_t HttpRequestQueue::pending() const {
  return impl_->active.size() + impl_->waitingCount + impl_->failedAtStart.size() + impl_->localReads.size();
}

std::size_t HttpRequestQueue::waiting() const { return impl_->waitingCount; }

}  // namespace lumivale::platform
