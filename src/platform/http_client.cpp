/*
 * Percent-encodes form fields and runs blocking POSTs. Each post function fills a CurlRequest of
 * its own with the body and then the time limit, and returns what perform() gives, so no request
 * state is shared between calls.
 */
#include "platform/http_client.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/curl_request.h"

namespace lumivale::platform {
namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

void appendEncoded(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Unsigned, because a negative char would index kHex out of bounds. The two UTF-8 bytes C3 A9
  // become "%C3%A9".
  for (unsigned char c : text) {
    if (isUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
}

std::chrono::milliseconds toLimit(double seconds) {
  // The negated test also catches NaN, which ends up as no limit like zero and negative values.
  if (!(seconds > 0)) return std::chrono::milliseconds{0};
  // At least 1 ms: curl reads 0 as "no limit".
  const double ms = std::min(seconds, 1e9) * 1000.0;
  // 0.0004 s is 0.4 ms, rounds to 0 and is raised to 1. The cap above keeps llround in range, even
  // for infinity.
  return std::chrono::milliseconds{std::max<long long>(1, std::llround(ms))};
}

}  // namespace

std::string formEncode(const FormFields& fields) {
  std::string out;
  bool first = true;
  for (const auto& [name, value] : fields) {
    if (!first) out += '&';
    first = false;
    appendEncoded(out, name);
    out += '=';
    appendEncoded(out, value);
  }
  return out;
}

HttpResult postForm(const std::string& url, const FormFields& fields, double timeoutSeconds,
                    const std::string& cookies) {
  detail::CurlRequest request;
  request.setForm(url, fields);
  request.setTimeLimit(toLimit(timeoutSeconds));
  request.setCookies(cookies);
  return request.perform();
}

HttpResult postMultipart(const std::string& url, const std::vector<MultipartPart>& parts,
                         double timeoutSeconds) {
  detail::CurlRequest request;
  request.setMultipart(url, parts);
  request.setTimeLimit(toLimit(timeoutSeconds));
  return request.perform();
}

}  // namespace lumivale::platform
