#pragma once
// The background form posts of the trading panels (the counter loads, the mannequin's own clothes):
// a post of the web interface owned by the panel's object, whose task ends with the reply. A
// failed request is logged with its reply body and a reply holding "error" shows its text as the
// white toast; either leaves `*out` empty, as does a reply that is not a JSON object (logged).
// The blocking posts of their dialogs are answered by the server's refusal or by nothing.

#include <optional>
#include <string>

#include "core/web/http_helper.h"
#include "engine/component.h"
#include "engine/task.h"
#include "platform/json_body.h"

namespace lumivale {

engine::Task PostInBackground(engine::Behaviour& owner, std::string path, WebForm form, std::optional<Json>* out);

// The "error" text of a reply, or nothing when it holds none.
std::optional<std::string> ReplyError(const Json& reply);
// The reply to a purchase made behind the lasting "处理中..." toast: the toast goes; a reply with
// "error" shows its text. Answers whether the purchase went through (no reply: it did not).
bool FinishBusyPurchase(const std::optional<std::string>& reply);
// A blocking post of the web interface: nothing when the server took it, else why not (its
// "error" text, or the failure of the request, which is logged).
std::optional<std::string> PostForRefusal(const std::string& path, const WebForm& form);

}  // namespace lumivale
