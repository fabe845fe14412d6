#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace lumivale::platform {

struct HttpQueueSettings {
  // Every request gets this limit for the whole transfer; the web interface sets none of its own,
  // but a background request that never ends would hold its caller's task for ever.
  std::chrono::milliseconds timeLimit{30000};
};

// Background HTTP requests for the main thread: requests are added at any time, and poll(), called
// once per frame, moves the transfers on without blocking and runs the callbacks of the finished
// ones on the calling thread, in the order they finished, each exactly once. A request that cannot
// even start (bad URL scheme, out of resources) fails through its callback at the next poll, never
// inside the call that added it. Destroying the queue cancels what is in flight without calling
// back. Use one queue from one thread; a callback may add requests but must not destroy the queue.
class HttpRequestQueue {
 public:
  using Callback = std::function<void(HttpResult)>;

  HttpRequestQueue();
  explicit HttpRequestQueue(HttpQueueSettings settings);
  ~HttpRequestQueue();
  HttpRequestQueue(const HttpRequestQueue&) = delete;
  HttpRequestQueue& operator=(const HttpRequestQueue&) = delete;

  // Form POST, encoded as formEncode() does.
  void post(const std::string& url, const FormFields& fields, Callback callback);
  // multipart/form-data POST.
  void upload(const std::string& url, const std::vector<MultipartPart>& parts, Callback callback);
  // GET of the bytes at url; file:// URLs read a local file the same way.
  void download(const std::string& url, Callback callback);

  void poll();
  // Requests added and not yet handed to poll()'s callbacks.
  std::size_t pending() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumivale::platform
