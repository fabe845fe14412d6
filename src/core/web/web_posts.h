#pragma once
// Posts of the web interface that an object sends in the background and finishes in tasks of its
// own: form posts and multipart uploads, moved on once per frame by this component on the owner's
// object. The component dies with its object and cancels what is still in flight without a word,
// so a reply never reaches a panel that is gone (and the panel's task that waits for it dies with
// the panel anyway).
//
//   auto request = WebPosts::Of(gameObject()).Post(GlobalVars::webRoot + "/invoke/gang/info", fields);
//   co_await request->wait();
//   if (request->failed()) Log4U::LogInfo(request->failure());

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/task.h"
#include "platform/http_client.h"

namespace lumivale::platform {
class HttpRequestQueue;
}

namespace lumivale {

class WebPosts : public engine::Behaviour, public engine::NotCopied {
 public:
  struct Request : std::enable_shared_from_this<Request> {
    bool done = false;
    bool isHttpError = false;     // the server answered with a status of 400 or above
    bool isNetworkError = false;  // no usable answer: transport, time-out, redirects
    long status = 0;
    std::string error;
    std::string text;  // the reply body as it came

    bool failed() const { return isHttpError || isNetworkError; }
    // A failure as it goes to the log: the error text, a line break and the reply body.
    std::string failure() const { return error + "\n" + text; }
    engine::WaitAwaiter wait() const;
  };

  // The component of `owner`, added on first use.
  static WebPosts& Of(engine::GameObject& owner);

  // A form post of the fields in order.
  std::shared_ptr<Request> Post(const std::string& url, const platform::FormFields& fields);
  // A multipart post: the text fields first, in order, then the file parts. A file part without a
  // file name is named after its field, with ".png" and "image/png" for PNG bytes, else ".dat"
  // and "application/octet-stream".
  std::shared_ptr<Request> Upload(const std::string& url, const platform::FormFields& fields,
                                  std::vector<platform::MultipartPart> files);

  // Requests sent and not answered yet.
  size_t pending() const;

  WebPosts();
  ~WebPosts() override;

 protected:
  void Update() override;

 private:
  std::unique_ptr<platform::HttpRequestQueue> queue_;
};

}  // namespace lumivale
