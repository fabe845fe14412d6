#include "platform/curl_request.h"

#include <mutex>

namespace lumivale::platform::detail {
namespace {

// Pictures and layouts are small; a peer that streams without end must not exhaust memory.
constexpr std::size_t kMaxReplyBytes = 64u << 20;
constexpr long kMaxRedirects = 5;

}  // namespace

void initCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlRequest::CurlRequest() {
  initCurl();
  easy_ = curl_easy_init();
  if (!easy_) setupError_ = "curl_easy_init failed";
}

CurlRequest::~CurlRequest() {
  if (easy_) curl_easy_cleanup(easy_);
  curl_mime_free(mime_);
  curl_slist_free_all(headers_);
}

void CurlRequest::check(CURLcode code, const char* what) {
  if (code != CURLE_OK && setupError_.empty()) {
    setupError_ = std::string(what) + ": " + curl_easy_strerror(code);
  }
}

void CurlRequest::start(const std::string& url, const char* protocols) {
  if (!easy_) return;
  check(curl_easy_setopt(easy_, CURLOPT_URL, url.c_str()), "URL");
  // URLs come partly from server data; only the schemes we mean to speak are allowed.
  check(curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, protocols), "protocols");
  // No signals: transfers run beside other threads, and curl's alarm-based time-outs are unsafe.
  check(curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L), "nosignal");
  check(curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_), "error buffer");
  check(curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlRequest::onData), "write function");
  check(curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this), "write data");
  check(curl_easy_setopt(easy_, CURLOPT_PRIVATE, this), "private");
  // Redirects are followed as the engine's web requests follow them: up to five, a loop fails like
  // any other failure. A POST answered by 301, 302 or 303 goes on as a GET without its body, as
  // browsers do (curl's default); 307 and 308 repeat the POST with its body. A redirect never
  // leaves HTTP: a server's Location must not make a download read a local file.
  check(curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L), "follow redirects");
  check(curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects), "redirect limit");
  check(curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"), "redirect protocols");
  // curl would otherwise wait for "100 Continue" before larger bodies, which some servers never
  // send.
  headers_ = curl_slist_append(headers_, "Expect:");
  check(curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_), "headers");
}

void CurlRequest::setForm(const std::string& url, const FormFields& fields) {
  start(url, "http,https");
  if (!easy_) return;
  postBody_ = formEncode(fields);
  check(curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody_.size())),
        "body size");
  check(curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, postBody_.c_str()), "body");
}

void CurlRequest::setMultipart(const std::string& url, const std::vector<MultipartPart>& parts) {
  start(url, "http,https");
  if (!easy_) return;
  mime_ = curl_mime_init(easy_);
  if (!mime_) {
    setupError_ = "curl_mime_init failed";
    return;
  }
  for (const MultipartPart& part : parts) {
    curl_mimepart* p = curl_mime_addpart(mime_);
    if (!p) {
      setupError_ = "curl_mime_addpart failed";
      return;
    }
    check(curl_mime_name(p, part.name.c_str()), "part name");
    check(curl_mime_data(p, part.data.data(), part.data.size()), "part data");
    if (part.filename) check(curl_mime_filename(p, part.filename->c_str()), "part filename");
    if (!part.contentType.empty()) check(curl_mime_type(p, part.contentType.c_str()), "part type");
  }
  check(curl_easy_setopt(easy_, CURLOPT_MIMEPOST, mime_), "multipart body");
}

void CurlRequest::setDownload(const std::string& url) {
  // file:// lets cached copies reach the caller through the same path as downloads.
  start(url, "http,https,file");
  if (easy_) check(curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L), "GET");
}

void CurlRequest::setTimeLimit(std::chrono::milliseconds limit) {
  if (easy_) check(curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(limit.count())), "time limit");
}

void CurlRequest::setCookies(const std::string& cookies) {
  if (easy_ && !cookies.empty()) check(curl_easy_setopt(easy_, CURLOPT_COOKIE, cookies.c_str()), "cookies");
}

size_t CurlRequest::onData(char* data, size_t size, size_t count, void* self) {
  auto* request = static_cast<CurlRequest*>(self);
  const size_t n = size * count;
  if (request->reply_.size() + n > kMaxReplyBytes) {
    request->replyTooLarge_ = true;
    return 0;  // makes curl end the transfer with a write error
  }
  request->reply_.append(data, n);
  return n;
}

HttpResult CurlRequest::perform() {
  if (!setupError_.empty()) return HttpResult{false, 0, {}, setupError_};
  return finish(curl_easy_perform(easy_));
}

HttpResult CurlRequest::finish(CURLcode code) {
  HttpResult result;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &result.status);
  result.body = std::move(reply_);
  if (code != CURLE_OK) {
    result.error = replyTooLarge_ ? "reply larger than " + std::to_string(kMaxReplyBytes) + " bytes"
                                  : std::string(curl_easy_strerror(code));
    if (!replyTooLarge_ && errorBuffer_[0] != '\0') result.error += std::string(": ") + errorBuffer_;
  } else if (result.status >= 400) {
    result.error = "HTTP status " + std::to_string(result.status);
  } else if (result.status >= 300) {
    // A redirect curl could not follow (no Location): its body is not the reply asked for.
    result.error = "HTTP status " + std::to_string(result.status) + " without a place to go";
  } else {
    result.ok = true;
  }
  return result;
}

}  // namespace lumivale::platform::detail
