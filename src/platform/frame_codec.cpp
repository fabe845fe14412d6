#include "platform/frame_codec.h"

#include <climits>
#include <mutex>

#include "msg_data.pb.h"

namespace lumivale::platform {
namespace {

// protobuf writes its own stderr line for every record with bad text; we report such records to
// the caller already, and a hostile peer must not be able to flood the console through it.
void quietProtobufLog() {
  static std::once_flag once;
  std::call_once(once, [] { google::protobuf::SetLogHandler(nullptr); });
}

bool isUtf8(std::string_view s) noexcept {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) { ++i; continue; }
    if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
    else return false;
    if (s.size() - i <= n) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += n + 1;
  }
  return true;
}

}  // namespace

std::int32_t readFrameLength(std::span<const std::uint8_t, kFrameHeadBytes> head) noexcept {
  return static_cast<std::int32_t>(loadBigEndian32(head.data()));
}

Result<Bytes> encodeFrame(std::string_view cmd, std::string_view body) {
  if (!isUtf8(cmd) || !isUtf8(body)) return Failure{"frame text is not UTF-8"};
  quietProtobufLog();
  try {
    wire::MsgData record;
    record.set_cmd(std::string(cmd));
    record.set_body(std::string(body));
    const std::size_t size = record.ByteSizeLong();
    if (size > static_cast<std::size_t>(INT32_MAX) - kFrameHeadBytes) return Failure{"frame too long"};
    Bytes frame(kFrameHeadBytes + size);
    storeBigEndian32(frame.data(), static_cast<std::uint32_t>(size));
    if (!record.SerializeToArray(frame.data() + kFrameHeadBytes, static_cast<int>(size))) {
      return Failure{"MsgData encoding failed"};
    }
    return frame;
  } catch (const std::exception& e) {
    return Failure{std::string("MsgData encoding failed: ") + e.what()};
  }
}

Result<MsgData> decodeMsgData(ByteView record) {
  if (record.empty()) return Failure{"empty MsgData record"};
  if (record.size() > static_cast<std::size_t>(INT_MAX)) return Failure{"MsgData record too long"};
  quietProtobufLog();
  try {
    wire::MsgData parsed;
    if (!parsed.ParseFromArray(record.data(), static_cast<int>(record.size()))) {
      return Failure{"malformed MsgData record"};
    }
    return MsgData{std::move(*parsed.mutable_cmd()), std::move(*parsed.mutable_body())};
  } catch (const std::exception& e) {
    return Failure{std::string("malformed MsgData record: ") + e.what()};
  }
}

}  // namespace lumivale::platform
