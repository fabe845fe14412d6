#include "core/web/download_handle.h"

#include <cstring>
#include <type_traits>


#include "engine/engine.h"
#include "platform/image_codec.h"
#include "platform/http_request_queue.h"

namespace lumivale {

namespace {

// The queue belongs to the engine's frame hook, so it dies with the engine (cancelling what is
// still in flight) and the next engine gets a fresh one; nothing outlives a test.
std::shared_ptr<platform::HttpRequestQueue> downloadQueue() {
  static std::weak_ptr<platform::HttpRequestQueue> current;
  if (auto queue = current.lock()) return queue;
  auto* engine = engine::Engine::current();
  if (!engine) return nullptr;
  auto queue = std::make_shared<platform::HttpRequestQueue>(
      platform::HttpQueueSettings{DownloadHandle::kTimeLimit, DownloadHandle::transfersPerHost});
  engine->addFrameStartHook([queue] { queue->poll(); });
  current = queue;
  return queue;
}

}  // namespace

std::shared_ptr<DownloadHandle> DownloadHandle::Start(std::string url) {
  auto handle = std::make_shared<DownloadHandle>(std::move(url));
  auto queue = downloadQueue();
  if (!queue) {
    handle->finish(false, {}, "no engine runs the download of " + handle->url_);
    return handle;
  }
  // The queue holds the handle weakly: a handle its callers have let go of is not worth a socket.
  std::weak_ptr<DownloadHandle> weak = handle;
  queue->download(
      handle->url_,
      [weak](platform::HttpResult result) {
        auto self = weak.lock();
        if (!self) return;
        std::string error = std::move(result.error);
        if (!result.ok && error.empty()) error = "HTTP status " + std::to_string(result.status);
        self->status_ = result.status;
        self->lengthKnown_ = result.lengthKnown;
        self->finish(result.ok, std::move(result.body), std::move(error));
      },
      [weak] { return !weak.expired(); });
  return handle;
}

void DownloadHandle::finish(bool ok, std::string body, std::string error) {
  bytes_.assign(body.begin(), body.end());
  error_ = ok ? std::string() : std::move(error);
  done_ = true;
}

engine::WaitAwaiter DownloadHandle::wait() const {
  return engine::until([self = shared_from_this()] { return self->done_; });
}

std::shared_ptr<engine::Texture2D> DownloadHandle::texture() const {
  if (!done_ || hasError()) return nullptr;
  if (!decoded_) {
    decoded_ = true;
    texture_ = decodeTexture(bytes_);
  }
  return texture_;
}

std::shared_ptr<engine::Texture2D> DownloadHandle::decodeTexture(platform::ByteView file) {
  return engine::Texture2D::Decode(file.data(), file.size());
}

}  // namespace lumivale
