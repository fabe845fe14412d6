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
  auto image = platform::decodeImage(file);
  if (!image) return nullptr;
  const int w = image->width, h = image->height;
  static_assert(sizeof(engine::Color32) == 4 && std::is_trivially_copyable_v<engine::Color32>);
  // Whole rows at once: the decoder's RGBA bytes are the engine's pixels, only the row order flips.
  std::vector<engine::Color32> pixels(static_cast<size_t>(w) * h);
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * w], &image->rgba[static_cast<size_t>(h - 1 - y) * row], row);
  auto texture = engine::Texture2D::Create(w, h, std::move(pixels));
  if (texture) texture->Apply();
  return texture;
}

}  // namespace lumivale
