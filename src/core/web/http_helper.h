#pragma once
// The blocking client of the web interface, the reply readers every feature uses and the URLs of
// the static files.
//
// Conventions of every "/invoke/" request: the form's first field is "Token" (the login token), a
// few carry "key_info" (GlobalVars::UUID_CRYPT_KEY); values go as text; the reply is one JSON object
// and one with "error" is a failure whose text is shown to the user as a white toast.

#include <concepts>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/bus/message.h"
#include "platform/http_client.h"

namespace lumivale {

// One form value as it goes on the wire: integers in decimal, texts unchanged, an absent value as
// the empty text.
struct FormValue {
  std::string text;

  FormValue() = default;
  FormValue(std::string value) : text(std::move(value)) {}  // NOLINT: implicit on purpose
  FormValue(std::string_view value) : text(value) {}       // NOLINT
  FormValue(const char* value) : text(value ? value : "") {}  // NOLINT
  FormValue(std::nullopt_t) {}                              // NOLINT
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  FormValue(T value) : text(std::to_string(value)) {}  // NOLINT
  template <class T>
  FormValue(const std::optional<T>& value) : text(value ? FormValue(*value).text : std::string()) {}  // NOLINT
};

// Form fields in the order they go on the wire.
using WebForm = std::vector<std::pair<std::string, FormValue>>;

// The reply of a blocking post that came back with a success status.
struct HttpResponse {
  long status = 0;
  std::string body;
};

class HttpHelper {
 public:
  // A failed request: no network, a time-out, an HTTP error status, or a reply that cannot be read.
  struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // Blocking form post to GlobalVars::webRoot + url, names and values percent-encoded (no fields:
  // an empty body). The time-out (seconds, callers pass 5) limits the whole request; the user agent
  // is not sent; cookies ("a=1; b=2") go with the request. Throws Failure.
  static HttpResponse CreatePostHttpResponse(const std::string& url, const WebForm& parameters, double timeout,
                                             const std::string& userAgent = {}, const std::string& cookies = {});

  // The reply as a JSON object (socket number rules), or nothing when it holds "error", whose text
  // is then shown as a toast. Throws Failure on a reply that is not a JSON object.
  static std::optional<Json> GetResponseString(const HttpResponse& response);
  // The reply as a JSON tree, without an "error" test (the callers make their own). Throws Failure.
  static Json GetJsonDataFromResponse(const HttpResponse& response);

  // When the reply holds "error": shows its text as the white toast and answers true.
  static bool ShowReplyError(const Json& reply);

  static std::string getWebResURL(const std::string& suffix);  // resRoot + "/resources/" + suffix
  static std::string getWebURL(const std::string& suffix);     // the same URL
  static std::string getResURL(const std::string& path);       // resRoot + "/res/" + path

  static platform::FormFields toFields(const WebForm& form);
  // A reply as it goes to the log: up to its first kilobyte (cut at a character's start) and, when
  // longer, its length. A reply of megabytes is one short line.
  static constexpr size_t kLoggedReplyBytes = 1024;
  static std::string replyForLog(std::string_view reply);
};

}  // namespace lumivale
