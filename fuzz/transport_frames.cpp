// The client's frame reader and body decoder on bytes from a hostile server. The first input byte
// chooses how many bytes arrive between two receive steps (1 to 256), so heads and bodies are cut at
// every place; the rest is the stream. Checked: the reader never hands over a body longer than the
// cap or a head it refused, and every decoded message has an object body that writes back as text.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "core/bus/message.h"
#include "core/net/network_manager.h"
#include "platform/frame_codec.h"
#include "platform/json_body.h"

namespace {

using lumivale::FrameReader;

// The socket's two calls over the fuzz input, with only `arrived` bytes readable so far.
struct ArrivingBytes {
  lumivale::platform::ByteView data;
  size_t arrived = 0;
  size_t taken = 0;

  size_t available() const { return arrived - taken; }
  lumivale::platform::TcpResult read(std::span<uint8_t> out) {
    if (out.size() > available()) return {lumivale::platform::TcpStatus::failed, "not available"};
    std::memcpy(out.data(), data.data() + taken, out.size());
    taken += out.size();
    return {};
  }
};

void check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = size_t{data[0]} + 1;
  ArrivingBytes stream{lumivale::platform::ByteView(data + 1, size - 1)};
  FrameReader reader;
  for (;;) {
    stream.arrived = std::min(stream.arrived + piece, stream.data.size());
    const size_t before = stream.taken;
    const FrameReader::Step step = reader.step(stream);
    switch (step.status) {
      case FrameReader::Status::BadHead: check(reader.isHead); return 0;
      case FrameReader::Status::ReadFailed: __builtin_trap();  // the reader asked for bytes that were not there
      case FrameReader::Status::Body: {
        check(reader.body().size() <= static_cast<size_t>(FrameReader::kMaxBodyBytes));
        check(reader.isHead && reader.len == 0);
        // As the network manager reads it: the record, then its body parsed where the reader keeps it.
        auto record = lumivale::platform::decodeMsgDataView(reader.body(), lumivale::platform::BodyText::LeftToReader);
        if (!record) break;
        auto members = lumivale::platform::parseBodyDocument(record->body, true);
        if (!members) break;
        const lumivale::Message message(std::string(record->cmd), std::move(*members), 0);
        check(message.body().is_object());
        check(lumivale::platform::writeCompactJson(message.body()).ok());
        break;
      }
      case FrameReader::Status::Waiting:
        // Waiting means it took all it could: part of a head, or every byte of a body so far.
        check(reader.isHead ? stream.available() < 4 : stream.available() == 0);
        break;
    }
    // Everything has arrived and the last step took nothing: the stream is used up.
    if (stream.arrived == stream.data.size() && stream.taken == before && step.status == FrameReader::Status::Waiting)
      return 0;
  }
}
