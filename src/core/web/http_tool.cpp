/*
 * Posts forms without blocking and hands each outcome to the caller's callback. `Post` only queues
 * the request; the callbacks run inside `Update`, whose poll delivers finished requests, so
 * nothing is reported while `Update` is not being called.
 */
#include "core/web/http_tool.h"

#include "core/web/global_vars.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "platform/http_request_queue.h"

namespace lumivale {

HttpTool::HttpTool()
    : queue_(std::make_unique<platform::HttpRequestQueue>(platform::HttpQueueSettings{kTimeLimit})) {}

// Defined here because the header only forward-declares the queue, and unique_ptr needs the
// complete type to delete it.
HttpTool::~HttpTool() = default;

void HttpTool::Init() { requestHeader["Content-Type"] = "application/json"; }

void HttpTool::Post(const std::string& methodName, const WebForm& dic, Callback callback) {
  queue_->post(GlobalVars::webRoot + methodName, HttpHelper::toFields(dic),
               [methodName, callback = std::move(callback)](platform::HttpResult result) {
                 std::optional<std::string> reply;
                 if (result.ok) {
                   // A successful reply with an empty body arrives as an empty string, which
                   // callers can tell apart from the nullopt of a failure.
                   reply = std::move(result.body);
                 } else {
                   std::string error = result.error.empty() ? "HTTP status " + std::to_string(result.status) : result.error;
                   engine::Debug::LogError(error + "\n" + HttpHelper::replyForLog(result.body));
                 }
                 if (!callback) return;
                 // One caller's failure must not cost the others in the same poll their replies.
                 engine::Engine::guard(nullptr, methodName.c_str(), [&] { callback(reply); });
               });
}

size_t HttpTool::pendingRequests() const { return queue_->pending(); }

void HttpTool::Update() { queue_->poll(); }

}  // namespace lumivale
