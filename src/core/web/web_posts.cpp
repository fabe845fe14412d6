/*
 * Sends form posts and uploads without blocking: each call returns a Request that the caller and
 * the queue's callback share. Update polls the queue, the callback copies the result into the
 * Request, and wait() resumes a task once done is set.
 */
#include "core/web/web_posts.h"

#include "platform/http_request_queue.h"

namespace lumivale {

namespace {

// Sorts a failed result by status: 404 sets isHttpError, while 0 or 302 sets isNetworkError. An ok
// result sets neither.
platform::HttpRequestQueue::Callback finisher(const std::shared_ptr<WebPosts::Request>& request) {
  return [request](platform::HttpResult r) {
    request->done = true;
    request->status = r.status;
    request->text = std::move(r.body);
    request->error = std::move(r.error);
    request->isHttpError = !r.ok && r.status >= 400;
    request->isNetworkError = !r.ok && r.status < 400;
  };
}

bool isPng(const std::string& data) { return data.size() >= 8 && data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }

}  // namespace

engine::WaitAwaiter WebPosts::Request::wait() const {
  // Capturing a shared pointer keeps the request alive while a task waits on it, so the request
  // must itself be owned by a shared_ptr.
  return engine::until([self = shared_from_this()] { return self->done; });
}

WebPosts::WebPosts() : queue_(std::make_unique<platform::HttpRequestQueue>()) {}
// Defined here because the header only forward-declares the queue, and unique_ptr needs the full
// type to delete it.
WebPosts::~WebPosts() = default;

WebPosts& WebPosts::Of(engine::GameObject& owner) {
  if (auto* posts = owner.GetComponent<WebPosts>()) return *posts;
  return *owner.AddComponent<WebPosts>();
}

std::shared_ptr<WebPosts::Request> WebPosts::Post(const std::string& url, const platform::FormFields& fields) {
  auto request = std::make_shared<Request>();
  queue_->post(url, fields, finisher(request));
  return request;
}

std::shared_ptr<WebPosts::Request> WebPosts::Upload(const std::string& url, const platform::FormFields& fields,
                                                    std::vector<platform::MultipartPart> files) {
  auto request = std::make_shared<Request>();
  std::vector<platform::MultipartPart> parts;
  parts.reserve(fields.size() + files.size());
  for (const auto& [name, value] : fields) parts.push_back({name, std::nullopt, {}, value});
  for (auto& file : files) {
    if (!file.filename) {
      // Must be tested before the part is moved below. A nameless part "photo" with PNG bytes
      // becomes "photo.png"; a content type already given is kept.
      const bool png = isPng(file.data);
      file.filename = file.name + (png ? ".png" : ".dat");
      if (file.contentType.empty()) file.contentType = png ? "image/png" : "application/octet-stream";
    }
    parts.push_back(std::move(file));
  }
  queue_->upload(url, parts, finisher(request));
  return request;
}

size_t WebPosts::pending() const { return queue_->pending(); }

void WebPosts::Update() { queue_->poll(); }

}  // namespace lumivale
