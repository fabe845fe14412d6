#pragma once
// The few UTF-8 operations the widgets need: texts are UTF-8, limits and metrics count characters.

#include <cstddef>
#include <string>
#include <string_view>

namespace lumivale::ui::utf8 {

// The code point starting at `pos` and its length in bytes; a malformed byte counts as one
// character of its own (U+FFFD) so that broken input never stalls a loop.
char32_t Decode(std::string_view text, size_t pos, size_t& length);
size_t CountCharacters(std::string_view text);
// The first `count` characters.
std::string_view Prefix(std::string_view text, size_t count);
void Append(std::string& out, char32_t cp);
// East Asian wide and full-width characters (CJK, kana, hangul, full-width forms).
bool IsWide(char32_t cp);

}  // namespace lumivale::ui::utf8
