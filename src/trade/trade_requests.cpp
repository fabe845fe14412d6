/*
 * Posts forms to the web interface and sorts each answer into a usable reply, a refusal by the
 * server or a failed request. The coroutine delivers through an out pointer that is filled just
 * before its task ends; the other functions return their result directly and share ReplyError as
 * the test for a refusal.
 */
#include "trade/trade_requests.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/log/log4u.h"
#include "core/web/global_vars.h"
#include "core/web/web_posts.h"

namespace lumivale {

// `path` and `form` are copies kept in the coroutine, so they survive the wait; `out` is a plain
// pointer whose target must outlive the task.
engine::Task PostInBackground(engine::Behaviour& owner, std::string path, WebForm form, std::optional<Json>* out) {
  out->reset();
  auto request = WebPosts::Of(owner.gameObject()).Post(GlobalVars::webRoot + path, HttpHelper::toFields(form));
  co_await request->wait();
  if (request->failed()) {
    Log4U::LogError(request->failure());
    co_return;
  }
  auto reply = platform::parseBody(request->text);
  if (!reply) {
    Log4U::LogError(path, ":", reply.error());
    co_return;
  }
  if (HttpHelper::ShowReplyError(*reply)) co_return;
  *out = std::move(*reply);
}

std::optional<std::string> ReplyError(const Json& reply) {
  if (!reply.is_object()) return std::nullopt;
  const auto e = reply.find("error");
  if (e == reply.end()) return std::nullopt;
  // An "error" that is not a string still counts as a refusal: 5 is told as "5". The replace
  // handler keeps dump from throwing on invalid UTF-8.
  return e->is_string() ? e->get<std::string>() : e->dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool FinishBusyPurchase(const std::optional<std::string>& text) {
  // Goes first, so that no return below leaves the toast up.
  ResultTips::DestroryGToast();
  if (!text) return false;
  auto reply = platform::parseBody(*text);
  if (!reply) {
    Log4U::LogError("purchase:", reply.error());
    return false;
  }
  if (auto refusal = ReplyError(*reply)) {
    ResultTips::ShowToastUI(*refusal, nullptr, RichText::HexColor::White);
    return false;
  }
  return true;
}

std::optional<std::string> PostForRefusal(const std::string& path, const WebForm& form) {
  try {
    return ReplyError(HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse(path, form, 5)));
  } catch (const HttpHelper::Failure& e) {
    Log4U::LogError(path, ":", e.what());
    return std::string(e.what());
  }
}

}  // namespace lumivale
