/*
 * Recognises wrapped picture files by their first four bytes and unwraps them. `decode` picks the
 * path: a HEADER_XXXX file goes through the current restorer into a new buffer, and other files
 * come back as the same shared buffer. `wrapDefault` writes the layout that `restoreDefault`
 * reads, so the two must change together.
 */
#include "core/web/jm.h"

#include <string>

namespace lumivale {

namespace {
// A function-local static is created on first use, so the restorer is ready even for a call made
// during another file's static initialisation.
JM::Restorer& currentRestorer() {
  static JM::Restorer restorer = &JM::restoreDefault;
  return restorer;
}
}  // namespace

std::optional<uint32_t> JM::header(platform::ByteView bytes) {
  platform::ByteReader reader(bytes);
  return reader.readU32();
}

bool JM::isContainer(platform::ByteView bytes) {
  auto kind = header(bytes);
  return kind && (*kind == HEADER_XXXS || *kind == HEADER_XXXX);
}

ByteBufferPtr JM::decode(const ByteBufferPtr& source) {
  if (!source) throw Failure("no bytes to decode");
  source->seek(0);
  auto kind = source->reader().readU32();
  if (!kind) throw Failure("file of " + std::to_string(source->bytes().size()) + " bytes has no header");
  // HEADER_XXXS also takes this path and comes back unchanged, although `isContainer` answers true
  // for it.
  if (*kind != HEADER_XXXX) {
    source->seek(0);
    return source;
  }
  return std::make_shared<ByteBuffer>(currentRestorer()(source->bytes()));
}

void JM::setRestorer(Restorer restorer) { currentRestorer() = restorer ? std::move(restorer) : Restorer(&restoreDefault); }
void JM::resetRestorer() { currentRestorer() = &restoreDefault; }

platform::Bytes JM::restoreDefault(platform::ByteView container) {
  platform::ByteReader reader(container);
  auto kind = reader.readU32();
  if (!kind || *kind != HEADER_XXXX) throw Failure("not a restorable container");
  auto length = reader.readU32();
  if (!length) throw Failure("container ends inside its length");
  auto body = reader.readBytes(*length);
  if (!body) {
    throw Failure("container says " + std::to_string(*length) + " bytes, holds " + std::to_string(reader.remaining()));
  }
  platform::Bytes picture(body->begin(), body->end());
  // The key index counts from the picture's first byte, not the container's: byte 0 is XOR-ed with
  // 0x5A and byte 1 with 0x01. XOR undoes itself, so `wrapDefault` uses the same stream.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] ^= keyByte(i);
  return picture;
}

platform::Bytes JM::wrapDefault(platform::ByteView picture) {
  // Four header bytes and four length bytes come first, so a 3-byte picture makes 11 bytes with 3
  // stored as the length.
  platform::Bytes out(8 + picture.size());
  platform::storeBigEndian32(out.data(), HEADER_XXXX);
  platform::storeBigEndian32(out.data() + 4, static_cast<uint32_t>(picture.size()));
  for (size_t i = 0; i < picture.size(); ++i) out[8 + i] = picture[i] ^ keyByte(i);
  return out;
}

}  // namespace lumivale
