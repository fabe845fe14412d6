#pragma once
// The download handle: a transfer of one URL that starts when the handle is made and that callers
// wait on from their tasks (`co_await handle->wait()`). When done it offers the bytes, the same bytes
// decoded as a picture, the URL it was made with and an error text (empty on success). A transport
// failure, a time-out and an HTTP status of 400 or above are errors. A "file://" URL reads a local
// file through the same handle, so cached and downloaded files reach the callers the same way.
//
// Transfers run on one background request queue per engine, polled at the start of every frame, so
// completions arrive on the main thread. A handle made without a running engine fails at once. At
// most `transfersPerHost` transfers to one host run at a time; the others wait in order, and one
// that nobody holds a handle to any more when its turn comes is dropped without a request.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/task.h"
#include "engine/texture.h"
#include "platform/byte_reader.h"

namespace lumivale {

class DownloadHandle : public std::enable_shared_from_this<DownloadHandle> {
 public:
  // Every transfer gets this limit: the static server sets none, but a transfer that never ends
  // would hold its caller's task for ever.
  static constexpr std::chrono::milliseconds kTimeLimit{30000};
  // A setting ("downloads_per_host"); read when an engine's queue is made.
  static inline std::size_t transfersPerHost = 4;

  static std::shared_ptr<DownloadHandle> Start(std::string url);

  bool isDone() const { return done_; }
  // Waits until the transfer has finished.
  engine::WaitAwaiter wait() const;

  const std::string& url() const { return url_; }
  const std::string& error() const { return error_; }
  bool hasError() const { return !error_.empty(); }
  // The HTTP status of the reply (after redirects); 0 for a local file and when no reply came.
  long status() const { return status_; }
  // Whether the reply gave its length, so that a cut-short one would have been an error.
  bool lengthKnown() const { return lengthKnown_; }
  const platform::Bytes& bytes() const { return bytes_; }
  std::string_view text() const { return platform::asText(bytes_); }
  // The bytes decoded as a PNG or JPEG picture (on first ask); nothing while running, after an
  // error or when the bytes are no picture.
  std::shared_ptr<engine::Texture2D> texture() const;

  // PNG or JPEG file bytes as a texture (rows bottom up, as the engine keeps them); nothing for
  // bytes that are no picture.
  static std::shared_ptr<engine::Texture2D> decodeTexture(platform::ByteView file);

  explicit DownloadHandle(std::string url) : url_(std::move(url)) {}

 private:
  void finish(bool ok, std::string body, std::string error);

  std::string url_;
  bool done_ = false;
  long status_ = 0;
  bool lengthKnown_ = false;
  std::string error_;
  platform::Bytes bytes_;
  mutable bool decoded_ = false;
  mutable std::shared_ptr<engine::Texture2D> texture_;
};

}  // namespace lumivale
