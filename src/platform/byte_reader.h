#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumivale::platform {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Texts (socket bodies, HTTP replies, settings) and byte APIs meet often enough that the casts
// live here once.
inline ByteView asBytes(std::string_view text) noexcept {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::string_view asText(ByteView bytes) noexcept {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Network byte order, as the frame head and the image containers use it.
inline std::uint32_t loadBigEndian32(const std::uint8_t* p) noexcept {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}
inline void storeBigEndian32(std::uint8_t* p, std::uint32_t value) noexcept {
  p[0] = static_cast<std::uint8_t>(value >> 24);
  p[1] = static_cast<std::uint8_t>(value >> 16);
  p[2] = static_cast<std::uint8_t>(value >> 8);
  p[3] = static_cast<std::uint8_t>(value);
}

// A read cursor over bytes that are not ours to trust (downloads, frame heads): every read is
// bounds-checked and answers nothing, without moving, when the bytes run out. The reader does not
// own the bytes; keep them alive while it is used.
class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(ByteView data) noexcept : data_(data) {}

  ByteView data() const noexcept { return data_; }
  std::size_t size() const noexcept { return data_.size(); }
  std::size_t position() const noexcept { return pos_; }
  std::size_t remaining() const noexcept { return data_.size() - pos_; }

  // Moves the cursor; a position past the end is refused and the cursor stays.
  bool seek(std::size_t position) noexcept;

  std::optional<std::uint8_t> readU8() noexcept;
  std::optional<std::uint16_t> readU16() noexcept;
  std::optional<std::uint32_t> readU32() noexcept;
  std::optional<std::int32_t> readI32() noexcept;
  // A view of the next n bytes (into the same storage), or nothing when fewer remain.
  std::optional<ByteView> readBytes(std::size_t n) noexcept;

 private:
  ByteView data_;
  std::size_t pos_ = 0;
};

}  // namespace lumivale::platform
