#include "platform/frame_codec.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <optional>

#include <simdjson.h>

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
  // A command code is two ASCII letters: checked here, where the validator's call would cost more.
  if (s.size() <= 16 && std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return true;
  return simdjson::validate_utf8(s.data(), s.size());
}

// The record's wire format, read by hand: it has two text fields, and the decoder generated for it
// would copy both and check the body's text at a fraction of the speed.
class RecordReader {
 public:
  explicit RecordReader(ByteView bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  bool atEnd() const { return p_ == end_; }

  std::optional<std::uint64_t> varint() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64 && p_ != end_; shift += 7) {
      const std::uint8_t byte = *p_++;
      value |= std::uint64_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) return value;
    }
    return std::nullopt;
  }
  std::optional<ByteView> bytes(std::uint64_t n) {
    if (n > static_cast<std::uint64_t>(end_ - p_)) return std::nullopt;
    ByteView out(p_, static_cast<std::size_t>(n));
    p_ += n;
    return out;
  }
  bool skip(std::uint64_t n) { return bytes(n).has_value(); }

  // Skips the value of an unknown field; a group up to its matching end.
  bool skipValue(std::uint32_t field, std::uint32_t wireType, int depth) {
    switch (wireType) {
      case 0: return varint().has_value();
      case 1: return skip(8);
      case 2: {
        auto n = varint();
        return n && skip(*n);
      }
      case 3: {
        if (depth >= kMaxGroupDepth) return false;
        for (;;) {
          auto tag = varint();
          if (!tag || (*tag >> 3) == 0 || (*tag >> 3) > kMaxField) return false;
          const auto innerField = static_cast<std::uint32_t>(*tag >> 3);
          const auto innerType = static_cast<std::uint32_t>(*tag & 7);
          if (innerType == 4) return innerField == field;
          if (!skipValue(innerField, innerType, depth + 1)) return false;
        }
      }
      case 5: return skip(4);
      default: return false;  // an end group without its start, or no wire type at all
    }
  }

  static constexpr std::uint64_t kMaxField = (std::uint64_t{1} << 29) - 1;
  static constexpr int kMaxGroupDepth = 100;

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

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

Result<MsgDataView> decodeMsgDataView(ByteView record, BodyText body) {
  if (record.empty()) return Failure{"empty MsgData record"};
  if (record.size() > static_cast<std::size_t>(INT_MAX)) return Failure{"MsgData record too long"};
  RecordReader in(record);
  MsgDataView out;
  while (!in.atEnd()) {
    const auto tag = in.varint();
    if (!tag || (*tag >> 3) == 0 || (*tag >> 3) > RecordReader::kMaxField) return Failure{"malformed MsgData record"};
    const auto field = static_cast<std::uint32_t>(*tag >> 3);
    const auto wireType = static_cast<std::uint32_t>(*tag & 7);
    if ((field == 1 || field == 2) && wireType == 2) {
      const auto length = in.varint();
      const auto text = length ? in.bytes(*length) : std::nullopt;
      if (!text) return Failure{"malformed MsgData record"};
      (field == 1 ? out.cmd : out.body) = asText(*text);
    } else if (!in.skipValue(field, wireType, 0)) {
      return Failure{"malformed MsgData record"};
    }
  }
  if (!isUtf8(out.cmd) || (body == BodyText::Checked && !isUtf8(out.body))) return Failure{"malformed MsgData record: text is not UTF-8"};
  return out;
}

Result<MsgData> decodeMsgData(ByteView record) {
  auto view = decodeMsgDataView(record);
  if (!view) return Failure{view.error()};
  return MsgData{std::string(view->cmd), std::string(view->body)};
}

}  // namespace lumivale::platform
