/*
 * Sends form posts that block the calling thread and turns their replies into JSON. A caller
 * passes the result of `CreatePostHttpResponse` to one of two readers: `GetResponseString` also
 * shows a server-reported error to the user and then returns nothing, while
 * `GetJsonDataFromResponse` leaves that test to the caller. Transport failures and unreadable
 * replies leave as `Failure` exceptions, so an empty optional means only that the server reported
 * an error.
 */
#include "core/web/http_helper.h"

#include "core/web/global_vars.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "engine/debug_log.h"
#include "platform/json_body.h"

namespace lumivale {

platform::FormFields HttpHelper::toFields(const WebForm& form) {
  platform::FormFields fields;
  fields.reserve(form.size());
  for (const auto& [name, value] : form) fields.emplace_back(name, value.text);
  return fields;
}

HttpResponse HttpHelper::CreatePostHttpResponse(const std::string& url, const WebForm& parameters, double timeout,
                                                const std::string& /*userAgent: the server reads none*/,
                                                const std::string& cookies) {
  auto result = platform::postForm(GlobalVars::webRoot + url, toFields(parameters), timeout > 0 ? timeout : 0, cookies);
  if (!result.ok) {
    // With no error text from the transport, the status is the only explanation left, as in
    // "/invoke/x: HTTP status 500".
    std::string what = result.error.empty() ? "HTTP status " + std::to_string(result.status) : result.error;
    throw Failure(url + ": " + what);
  }
  return HttpResponse{result.status, std::move(result.body)};
}

bool HttpHelper::ShowReplyError(const Json& reply) {
  if (!reply.is_object()) return false;
  auto it = reply.find("error");
  if (it == reply.end()) return false;
  // The key's presence decides, not its value: an empty text or null counts as an error too. A
  // value that is no string is shown as its JSON text, so {"error":5} gives "5".
  ResultTips::ShowToastUI(it->is_string() ? it->get<std::string>() : it->dump(), nullptr, RichText::HexColor::White);
  return true;
}

std::string HttpHelper::replyForLog(std::string_view reply) {
  if (reply.size() <= kLoggedReplyBytes) return std::string(reply);
  // Index 1024 exists because the reply is longer than that. If a three-byte character fills bytes
  // 1022 to 1024, `end` steps from 1024 back to 1022 and the whole character is left out.
  size_t end = kLoggedReplyBytes;
  // Back to the start of a UTF-8 sequence, so the line stays valid text.
  while (end > 0 && (static_cast<unsigned char>(reply[end]) & 0xC0) == 0x80) --end;
  return std::string(reply.substr(0, end)) + " ... (" + std::to_string(reply.size()) + " bytes in all)";
}

std::optional<Json> HttpHelper::GetResponseString(const HttpResponse& response) {
  // Logged before parsing, so a reply that makes the parser fail can still be read in the log.
  engine::Debug::Log(replyForLog(response.body));
  auto reply = platform::parseBody(response.body);
  if (!reply) throw Failure("reply is not a JSON object: " + reply.error());
  if (ShowReplyError(*reply)) return std::nullopt;
  return std::move(*reply);
}

Json HttpHelper::GetJsonDataFromResponse(const HttpResponse& response) {
  engine::Debug::Log(replyForLog(response.body));
  auto reply = platform::parseJsonTree(response.body);
  if (!reply) throw Failure("reply is not JSON: " + reply.error());
  return std::move(*reply);
}

std::string HttpHelper::getWebResURL(const std::string& suffix) { return GlobalVars::resRoot + "/resources/" + suffix; }
std::string HttpHelper::getWebURL(const std::string& suffix) { return getWebResURL(suffix); }
std::string HttpHelper::getResURL(const std::string& path) { return GlobalVars::resRoot + "/res/" + path; }

}  // namespace lumivale
