#pragma once
// Texts the command handlers compose for the host's chat and for the chat bubbles.
//
// The host's chat markup names a user as "[uv=" id "]" name "[/uv]" and colours as "[cl=" colour
// "]" text "[/cl]". A nickname is the user's own text, so its square brackets become the
// full-width "［" and "］" before it goes between the tags: it reads as typed and can neither close
// the name tag nor open another.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumivale::ChatMarkup {

// The user's text with "[" and "]" made harmless for the markup.
std::string escapeBrackets(std::string_view text);
// "[uv=" + id + "]" + the escaped nickname + "[/uv]".
std::string userName(int32_t userId, std::string_view nickname);

// Breaks a text into lines of `len` characters for a bubble: a text of at most `len` bytes comes
// back as it is; otherwise each full run of `len` characters is followed by "\r\n" and the rest
// (possibly nothing) ends the text.
std::string CutStr(std::string_view str, size_t len);

// The rich-text tags a bubble would draw ("<color=…>", "<b>", "<size=…>"… and the label colours
// "[rrggbb]", "[rrggbbaa]", "[-]") taken out of a user's words; the server's "[cl=…]" spans stay.
std::string stripRichText(std::string_view text);

// The bubble text of a chat word: the host markup spans replaced by their text (colour and
// line-break spans kept), the user's own rich text taken out, cut into lines of 12, then ".".
std::string bubbleText(const std::string& word);

}  // namespace lumivale::ChatMarkup
