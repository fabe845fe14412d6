#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumivale::platform {

// Form fields in the order they go on the wire.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// One part of a multipart/form-data upload. A part with a filename is a file part; contentType may
// be left empty for plain fields.
struct MultipartPart {
  std::string name;
  std::optional<std::string> filename;
  std::string contentType;
  std::string data;  // raw bytes
};

// The outcome of one HTTP request. Every request follows up to five redirects (a POST answered by
// 301, 302 or 303 goes on as a GET, by 307 or 308 as the same POST); status and body are those of
// the last reply. ok is false for transport failures, time-outs, redirects that cannot be followed
// (more than five, a loop, no Location, another scheme than HTTP) and HTTP statuses of 400 and
// above; status and body are kept for the latter so the caller can log the reply.
struct HttpResult {
  bool ok = false;
  long status = 0;    // 0 when no HTTP reply came, and for file:// URLs
  std::string body;   // the reply bytes as they came
  std::string error;  // empty when ok
  // The reply said how long its body is (Content-Length): without it, a connection that closed early
  // looks like a whole reply. Set by the background queue.
  bool lengthKnown = false;
};

// application/x-www-form-urlencoded: name=value pairs joined by "&", names and values as UTF-8
// bytes percent-encoded except the unreserved characters A-Z a-z 0-9 - . _ ~. A space becomes
// "%20", not "+": every decoder reads "%20" as a space, while "+" is a space only to form
// decoders. No fields give the empty text.
std::string formEncode(const FormFields& fields);

// Blocking form POST on the calling thread. timeoutSeconds limits the whole request (0: no limit
// of our own); cookies is a Cookie header value ("a=1; b=2"), empty for none.
HttpResult postForm(const std::string& url, const FormFields& fields, double timeoutSeconds = 0,
                    const std::string& cookies = {});

// Blocking multipart/form-data POST of the parts in order.
HttpResult postMultipart(const std::string& url, const std::vector<MultipartPart>& parts,
                         double timeoutSeconds = 0);

}  // namespace lumivale::platform
