/*
 * Converts between UTF-8 bytes and code points, and counts or cuts text by character.
 * CountCharacters and Prefix both walk the text by the length Decode reports, so they agree on
 * what one character is, malformed bytes included.
 */
#include "ui/utf8.h"

namespace lumivale::ui::utf8 {

// Needs pos < s.size(). The length stays 1 until the whole sequence has proved good, so a failure
// skips one byte only. E4 B8 AD gives 4, then 0x138, then 0x4E2D, with length 3.
char32_t Decode(std::string_view s, size_t pos, size_t& length) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  length = 1;
  if (b0 < 0x80) return b0;
  int extra = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return 0xFFFD;
  }
  if (pos + size_t(extra) >= s.size()) return 0xFFFD;
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + size_t(i)]);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b & 0x3F);
  }
  length = size_t(extra) + 1;
  return cp;
}

size_t CountCharacters(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0, len = 0; pos < text.size(); pos += len, ++count) Decode(text, pos, len);
  return count;
}

// Returns a view into the caller's text, cut between characters; a count beyond the end gives all
// of it.
std::string_view Prefix(std::string_view text, size_t count) {
  size_t pos = 0;
  for (size_t len = 0; pos < text.size() && count > 0; pos += len, --count) Decode(text, pos, len);
  return text.substr(0, pos);
}

// U+00E9 takes the two-byte branch and becomes C3 A9.
void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

bool IsWide(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1FAFF) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

}  // namespace lumivale::ui::utf8
