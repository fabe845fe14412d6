#include "platform/http_request_queue.h"

#include <deque>
#include <unordered_map>
#include <utility>

#include "platform/curl_request.h"

namespace lumivale::platform {

struct HttpRequestQueue::Impl {
  struct Finished {
    Callback callback;
    HttpResult result;
  };
  struct Active {
    std::unique_ptr<detail::CurlRequest> request;
    Callback callback;
  };

  HttpQueueSettings settings;
  CURLM* multi = nullptr;
  std::unordered_map<CURL*, Active> active;
  std::deque<Finished> failedAtStart;

  void add(std::unique_ptr<detail::CurlRequest> request, Callback callback) {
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
    CURL* handle = request->handle();
    active.emplace(handle, Active{std::move(request), std::move(callback)});
  }
};

HttpRequestQueue::HttpRequestQueue() : HttpRequestQueue(HttpQueueSettings{}) {}

HttpRequestQueue::HttpRequestQueue(HttpQueueSettings settings) : impl_(std::make_unique<Impl>()) {
  impl_->settings = settings;
  detail::initCurl();
  impl_->multi = curl_multi_init();
}

HttpRequestQueue::~HttpRequestQueue() {
  for (auto& [handle, entry] : impl_->active) curl_multi_remove_handle(impl_->multi, handle);
  impl_->active.clear();
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

void HttpRequestQueue::post(const std::string& url, const FormFields& fields, Callback callback) {
  auto request = std::make_unique<detail::CurlRequest>();
  request->setForm(url, fields);
  impl_->add(std::move(request), std::move(callback));
}

void HttpRequestQueue::upload(const std::string& url, const std::vector<MultipartPart>& parts,
                              Callback callback) {
  auto request = std::make_unique<detail::CurlRequest>();
  request->setMultipart(url, parts);
  impl_->add(std::move(request), std::move(callback));
}

void HttpRequestQueue::download(const std::string& url, Callback callback) {
  auto request = std::make_unique<detail::CurlRequest>();
  request->setDownload(url);
  impl_->add(std::move(request), std::move(callback));
}

void HttpRequestQueue::poll() {
  Impl& q = *impl_;
  std::vector<Impl::Finished> finished;
  while (!q.failedAtStart.empty()) {
    finished.push_back(std::move(q.failedAtStart.front()));
    q.failedAtStart.pop_front();
  }
  if (q.multi && !q.active.empty()) {
    int running = 0;
    curl_multi_perform(q.multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(q.multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* handle = msg->easy_handle;
      const CURLcode code = msg->data.result;  // msg dies with the removal below
      auto it = q.active.find(handle);
      if (it == q.active.end()) continue;
      HttpResult result = it->second.request->finish(code);
      curl_multi_remove_handle(q.multi, handle);
      finished.push_back({std::move(it->second.callback), std::move(result)});
      q.active.erase(it);
    }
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

std::size_t HttpRequestQueue::pending() const { return impl_->active.size() + impl_->failedAtStart.size(); }

}  // namespace lumivale::platform
