/*
 * Prepares user text for the host's chat markup and for bubbles. For a bubble, the word is first
 * turned into plain text by JM, then freed of tags by repeated stripOnce passes, and only then cut
 * into lines. Cutting last keeps tags out of the character count and keeps breaks from splitting a
 * tag.
 */
#include "commands/chat_markup.h"

#include <array>
#include <cctype>
#include <optional>

#include "core/web/jm.h"
#include "ui/utf8.h"

namespace lumivale::ChatMarkup {
namespace {

// The cast is needed because isxdigit is undefined for negative values, which bytes of UTF-8 text
// can be where char is signed.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Length of the text's rich-text tag at `pos` ("<color=#fff>", "</b>", "<quad size=2>"), or 0.
size_t richTagAt(std::string_view text, size_t pos) {
  static constexpr std::array<std::string_view, 6> kNames{"b", "i", "size", "color", "material", "quad"};
  size_t i = pos + 1;
  if (i < text.size() && text[i] == '/') ++i;
  const size_t nameStart = i;
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
  std::string name(text.substr(nameStart, i - nameStart));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool known = false;
  for (std::string_view k : kNames) known = known || name == k;
  if (!known || i >= text.size()) return 0;
  if (text[i] != '>' && text[i] != '=' && text[i] != ' ') return 0;
  // Stops at whichever bracket comes first: "<b <i>" meets "<" and is no tag at its start.
  // "<color=#fff>" closes at index 11 and gives 12.
  const size_t close = text.find_first_of("<>", i);
  if (close == std::string_view::npos || text[close] != '>') return 0;
  return close + 1 - pos;
}

// Length of the label colour code at `pos` ("[ff0000]", "[ff000080]", "[-]"), or 0.
size_t labelColourAt(std::string_view text, size_t pos) {
  if (text.substr(pos, 3) == "[-]") return 3;
  for (size_t digits : {size_t{6}, size_t{8}}) {
    // The bracket must follow exactly 6 or 8 digits: "[ff0000]" has it at offset 7 and gives
    // length 8.
    if (pos + digits + 1 >= text.size() || text[pos + digits + 1] != ']') continue;
    bool hex = true;
    for (size_t k = 1; k <= digits; ++k) hex = hex && isHex(text[pos + k]);
    if (hex) return digits + 2;
  }
  return 0;
}

}  // namespace

std::string escapeBrackets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '[')
      out += "［";
    else if (c == ']')
      out += "］";
    else
      out += c;
  }
  return out;
}

std::string userName(int32_t userId, std::string_view nickname) {
  return "[uv=" + std::to_string(userId) + "]" + escapeBrackets(nickname) + "[/uv]";
}

std::string CutStr(std::string_view str, size_t len) {
  // The zero check also guards the division by len below.
  if (str.size() <= len || len == 0) return std::string(str);
  std::string out;
  out.reserve(str.size() + str.size() / len * 2);
  size_t inPiece = 0;
  for (size_t pos = 0; pos < str.size();) {
    size_t length = 1;
    ui::utf8::Decode(str, pos, length);
    out.append(str.substr(pos, length));
    pos += length;
    // Counts decoded characters, not bytes, so a break never falls inside one. With len 12, 13
    // ASCII letters get one break, after the twelfth.
    if (++inPiece == len) {
      out += "\r\n";
      inPiece = 0;
    }
  }
  return out;
}

namespace {

std::string stripOnce(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    size_t skip = 0;
    if (text[pos] == '<') skip = richTagAt(text, pos);
    else if (text[pos] == '[') skip = labelColourAt(text, pos);
    if (skip) {
      pos += skip;
      continue;
    }
    out += text[pos++];
  }
  return out;
}

}  // namespace

std::string stripRichText(std::string_view text) {
  // Taking one tag out may join the text around it into another ("<<b>b>"): again until none is left.
  std::string out = stripOnce(text);
  // A pass only removes characters, so the text shrinks until two passes agree and the loop ends.
  for (std::string next = stripOnce(out); next != out; next = stripOnce(out)) out = std::move(next);
  return out;
}

std::string bubbleText(const std::string& word) {
  const std::optional<std::string> plain = JM::appendUUBText(word);
  // Without a value from JM the bubble is just ".".
  return CutStr(stripRichText(plain.value_or(std::string())), 12) + ".";
}

}  // namespace lumivale::ChatMarkup
