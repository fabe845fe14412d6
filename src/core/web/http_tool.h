#pragma once
// core/web: the web interface clients, server settings, the download cache, DES and the picture
// container. It may include core/bus, core/log, core/services, core/dialogs, platform and engine.
//
// The web interface client that posts in the background and calls back on the main thread. The
// requests run on a queue that this service moves on once per frame; several may be in flight and
// their callbacks run in the order they finish.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/web/http_helper.h"
#include "core/services/singleton.h"

namespace lumivale::platform {
class HttpRequestQueue;
}

namespace lumivale {

class HttpTool : public Singleton<HttpTool> {
 public:
  // The reply text, or nothing when the request failed (network, time-out, HTTP error status).
  using Callback = std::function<void(const std::optional<std::string>& reply)>;

  // A post that never ends would leave its caller waiting for ever; the server sets no limit.
  static constexpr std::chrono::milliseconds kTimeLimit{30000};

  HttpTool();
  ~HttpTool() override;

  // Filled by Init; kept for the features that read it, not sent with the form posts.
  std::map<std::string, std::string> requestHeader;

  void Init() override;
  // Posts the form to GlobalVars::webRoot + methodName; the callback runs once, on the main thread.
  void Post(const std::string& methodName, const WebForm& dic, Callback callback);

  size_t pendingRequests() const;

 protected:
  void Update() override;

 private:
  std::unique_ptr<platform::HttpRequestQueue> queue_;
};

}  // namespace lumivale
