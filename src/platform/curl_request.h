#pragma once

// Internal to the platform library: one configured curl transfer, shared by the blocking calls and
// the background queue so that both send the same requests and read replies the same way.

#include <curl/curl.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace lumivale::platform::detail {

// curl's process-wide set-up, done once before the first handle of any kind.
void initCurl();

class CurlRequest {
 public:
  CurlRequest();
  ~CurlRequest();
  CurlRequest(const CurlRequest&) = delete;
  CurlRequest& operator=(const CurlRequest&) = delete;

  void setForm(const std::string& url, const FormFields& fields);
  void setMultipart(const std::string& url, const std::vector<MultipartPart>& parts);
  void setDownload(const std::string& url);
  void setTimeLimit(std::chrono::milliseconds limit);  // zero: none
  void setCookies(const std::string& cookies);

  // Empty when the transfer is ready to run; otherwise why it cannot.
  const std::string& setupError() const { return setupError_; }
  CURL* handle() const { return easy_; }

  // Runs the transfer on this thread.
  HttpResult perform();
  // Reads the outcome of a finished transfer.
  HttpResult finish(CURLcode code);

 private:
  void start(const std::string& url, const char* protocols);
  void check(CURLcode code, const char* what);
  static size_t onData(char* data, size_t size, size_t count, void* self);

  CURL* easy_ = nullptr;
  curl_mime* mime_ = nullptr;
  curl_slist* headers_ = nullptr;
  std::string postBody_;
  std::string reply_;
  bool replyTooLarge_ = false;
  std::string setupError_;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace lumivale::platform::detail
