#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/byte_reader.h"
#include "platform/result.h"

namespace lumivale::platform {

// One game socket frame is a 4-byte big-endian signed length N followed by N bytes of an encoded
// MsgData record. The transport reads the head, waits for N bytes, then decodes the record here;
// the body text inside is JSON for json_body.h.
inline constexpr std::size_t kFrameHeadBytes = 4;

// The record inside a frame: the command code and the compact JSON body text.
struct MsgData {
  std::string cmd;
  std::string body;
  friend bool operator==(const MsgData&, const MsgData&) = default;
};

// N of a frame head. It is signed on the wire; a negative N is the caller's to refuse.
std::int32_t readFrameLength(std::span<const std::uint8_t, kFrameHeadBytes> head) noexcept;

// Head plus record, ready for one write. Fails for text that is not UTF-8 (the peer's decoder
// would refuse the record) and for records too long for the signed head.
Result<Bytes> encodeFrame(std::string_view cmd, std::string_view body);

// The record's two texts as views into the decoded bytes.
struct MsgDataView {
  std::string_view cmd;
  std::string_view body;
};

// Decodes the N bytes after a head by the Protocol Buffers rules: fields in any order, unknown
// fields skipped, the last of repeated fields wins, text fields must be UTF-8. Empty input (a frame
// of length 0) fails, as does anything malformed.
Result<MsgData> decodeMsgData(ByteView record);
// The same without copying the texts (the receive step's way: one frame after another). A reader
// that checks the body's UTF-8 itself (the JSON reader does) may leave it unchecked here.
enum class BodyText { Checked, LeftToReader };
Result<MsgDataView> decodeMsgDataView(ByteView record, BodyText body = BodyText::Checked);

}  // namespace lumivale::platform
