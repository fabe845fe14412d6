/*
 * Reads big-endian numbers and byte runs from a borrowed view; the number readers all go through
 * readBytes, which alone checks the length and advances the cursor.
 */
#include "platform/byte_reader.h"

namespace lumivale::platform {

bool ByteReader::seek(std::size_t position) noexcept {
  // The end itself is a valid position; pos_ never exceeds the size, so remaining() cannot wrap.
  if (position > data_.size()) return false;
  pos_ = position;
  return true;
}

std::optional<ByteView> ByteReader::readBytes(std::size_t n) noexcept {
  // Comparing with remaining() avoids pos_ + n, which could overflow.
  if (n > remaining()) return std::nullopt;
  ByteView out = data_.subspan(pos_, n);
  pos_ += n;
  return out;
}

std::optional<std::uint8_t> ByteReader::readU8() noexcept {
  auto b = readBytes(1);
  if (!b) return std::nullopt;
  return (*b)[0];
}

std::optional<std::uint16_t> ByteReader::readU16() noexcept {
  auto b = readBytes(2);
  if (!b) return std::nullopt;
  return static_cast<std::uint16_t>(((*b)[0] << 8) | (*b)[1]);
}

std::optional<std::uint32_t> ByteReader::readU32() noexcept {
  auto b = readBytes(4);
  if (!b) return std::nullopt;
  return loadBigEndian32(b->data());
}

std::optional<std::int32_t> ByteReader::readI32() noexcept {
  auto v = readU32();
  if (!v) return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

}  // namespace lumivale::platform
