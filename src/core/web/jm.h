#pragma once
// The program's own image container. Textures of user-made items and furniture arrive as ".css"
// files that are either a plain PNG/JPEG file or a picture wrapped in the container, recognised by
// its first four bytes read big-endian. A container of the restorable kind is turned back into the
// picture file it wraps before it is decoded.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/byte_reader.h"

namespace lumivale {

// Bytes with a read position and big-endian reads, every read bounds-checked. Owns its bytes.
class ByteBuffer {
 public:
  explicit ByteBuffer(platform::Bytes bytes) : bytes_(std::move(bytes)), reader_(bytes_) {}
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  const platform::Bytes& bytes() const { return bytes_; }
  size_t position() const { return reader_.position(); }
  bool seek(size_t position) { return reader_.seek(position); }
  platform::ByteReader& reader() { return reader_; }

 private:
  platform::Bytes bytes_;
  platform::ByteReader reader_;
};
using ByteBufferPtr = std::shared_ptr<ByteBuffer>;

// Header kinds of the container. No instance is ever made; only the constants are read.
class AJPGData {
 public:
  static constexpr uint32_t HEADER_ALPHA = 0x000ABCDE;
  static constexpr uint32_t HEADER_OPAQUE = 0x0FFABCDE;
  static constexpr uint32_t HEADER_PNG8 = 0x0F0ABCDE;
  static constexpr uint32_t HEADER_XXXS = 0x0FEABCDE;
  static constexpr uint32_t HEADER_XXXX = 0x1FEABCDE;

  bool isOpaque() const { return opaque; }

 private:
  AJPGData() = default;
  bool opaque = false;
};

class JM {
 public:
  static constexpr uint32_t HEADER_XXXS = AJPGData::HEADER_XXXS;
  static constexpr uint32_t HEADER_XXXX = AJPGData::HEADER_XXXX;

  struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // Turns the bytes of a HEADER_XXXX container (header included) into the picture file it wraps;
  // throws Failure on bytes it cannot restore.
  using Restorer = std::function<platform::Bytes(platform::ByteView container)>;

  // The first four bytes big-endian; nothing for a shorter file.
  static std::optional<uint32_t> header(platform::ByteView bytes);
  // Whether a texture loader must pass the bytes to `decode` (both container kinds).
  static bool isContainer(platform::ByteView bytes);

  // Reads the header from byte 0 whatever the source's position. HEADER_XXXX: a new buffer with
  // the restored picture file; any other header: the source itself. The result's position is 0.
  // Throws Failure on a source shorter than a header or a container that cannot be restored.
  static ByteBufferPtr decode(const ByteBufferPtr& source);

  // The restore step in use; replaceable (tests and other container versions), the default reads
  // the layout of `restoreDefault`.
  static void setRestorer(Restorer restorer);
  static void resetRestorer();

  // Default container layout: the header, the wrapped file's length as a big-endian 32-bit number,
  // then the file's bytes each XOR-ed with the key stream of `keyByte`. Trailing bytes are ignored.
  static platform::Bytes restoreDefault(platform::ByteView container);
  // The inverse, for whoever makes containers (the sandbox, tests).
  static platform::Bytes wrapDefault(platform::ByteView picture);
  static uint8_t keyByte(size_t index) { return static_cast<uint8_t>((index * 167u + 0x5Au) & 0xFFu); }

  // A chat line without its markup, for a speech bubble: user names, scenes and the other tags
  // between "[uv=..]" ... "[/uv]" (and "sc", "ig", "sg", "tp") become their inner text; coloured
  // text ("cl") keeps its tags. A line with a tag that is not closed comes back unchanged.
  static std::optional<std::string> appendUUBText(const std::optional<std::string>& text);
};

}  // namespace lumivale
