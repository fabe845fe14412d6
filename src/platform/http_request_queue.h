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
  // Transfers in flight to one host (scheme, host and port) at a time; zero for no limit. The rest
  // wait in the order they were added: a page of pictures must not open a socket per picture.
  std::size_t perHostLimit = 0;
};

// Background HTTP requests for the main thread: requests are added at any time, and poll(), called
// once per frame, moves the transfers on without blocking and runs the callbacks of the finished
// ones on the calling thread, in the order they finished, each exactly once. A request that cannot
// even start (bad URL scheme, out of resources) fails through its callback at the next poll, never
// inside the call that added it. Destroying the queue cancels what is in flight without calling
// back. Use one queue from one thread; a callback may add requests but must not destroy the queue.
//
// With a per-host limit, a request over it waits for a transfer to the same host to finish. A
// waiting request whose `wanted` test answers false when its turn comes is dropped: it never starts
// and its callback is not called. file:// URLs open no socket and are not limited.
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
  // GET of the bytes at url. A file:// URL reads the local file on the calling thread at the next
  // poll, with no transfer: it completes like the others, status 0.
  using Wanted = std::function<bool()>;
  void download(const std::string& url, Callback callback, Wanted wanted = {});

  void poll();
  // Requests added and not yet handed to poll()'s callbacks nor dropped.
  std::size_t pending() const;
  // Of those, the ones waiting for their host's turn.
  std::size_t waiting() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumivale::platform
