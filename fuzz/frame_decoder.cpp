// Feeds arbitrary bytes through the receive path as the transport would: frame heads, MsgData
// records, JSON bodies. Everything that decodes must encode again to the same thing.

#include <cstddef>
#include <cstdint>

#include "platform/frame_codec.h"
#include "platform/json_body.h"

using namespace lumivale::platform;

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

// The document handlers read in place accepts exactly what the tree reader accepts, and holds the
// same tree; every member is found where it stands.
void sameAsDocument(const std::string& text, const Result<nlohmann::ordered_json>& body) {
  auto doc = parseBodyDocument(text);
  check(doc.ok() == body.ok());
  if (!doc) return;
  check(doc->tree() == *body);
  const BodyNode root = doc->root();
  std::uint32_t from = 0;
  for (auto at = root.first(), end = root.end(); !(at == end); at.nextMember()) {
    check(doc->mayHave(at.key()));
    const std::uint32_t found = root.find(at.key(), from);
    check(found != 0);
    if (!doc->repeatsKeys()) check(found == at.at() + 1);
  }
}

void roundTripBody(const std::string& text) {
  auto body = parseBody(text);
  sameAsDocument(text, body);
  if (!body) return;
  auto written = writeCompactJson(*body);
  check(written.ok());
  auto reread = parseBody(*written);
  check(reread.ok() && *reread == *body);
  // The compact form is a fixed point.
  check(writeCompactJson(*reread).value() == *written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader stream(ByteView(data, size));
  while (auto length = stream.readI32()) {
    // A negative head leaves the transport no way to find the next frame.
    if (*length < 0) break;
    auto record = stream.readBytes(static_cast<std::size_t>(*length));
    if (!record) break;
    auto message = decodeMsgData(*record);
    if (!message) continue;
    auto frame = encodeFrame(message->cmd, message->body);
    check(frame.ok());
    check(readFrameLength(std::span<const std::uint8_t, kFrameHeadBytes>(frame->data(), kFrameHeadBytes)) ==
          static_cast<std::int32_t>(frame->size() - kFrameHeadBytes));
    auto again = decodeMsgData(ByteView(*frame).subspan(kFrameHeadBytes));
    // A record of only unknown or empty fields encodes to nothing, and a frame of length 0 fails.
    if (message->cmd.empty() && message->body.empty()) {
      check(!again.ok());
    } else {
      check(again.ok() && *again == *message);
    }
    roundTripBody(message->body);
  }
  // The whole input as a body text, too: most of it never survives the record decoder.
  roundTripBody(std::string(reinterpret_cast<const char*>(data), size));
  (void)parseJsonTree(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
