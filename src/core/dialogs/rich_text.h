/*
 * Wraps a text in a colour tag for the interface's rich text. The colours are complete opening
 * tags, so GetColorText only joins the chosen tag, the text and EndColor. Nothing is stored and
 * neither argument is checked or escaped.
 */
#pragma once
// Colour tags of the interface texts ("<color=#rrggbbaa>" ... "</color>").

#include <string>
#include <string_view>

namespace lumivale {

class RichText {
 public:
  struct HexColor {
    // Every tag here ends in ff, the alpha of a fully opaque colour.
    static constexpr const char* Red = "<color=#ff0000ff>";
    static constexpr const char* Aqua = "<color=#00ffffff>";
    static constexpr const char* Black = "<color=#000000ff>";
    static constexpr const char* Blue = "<color=#0000ffff>";
    static constexpr const char* Brown = "<color=#a52a2aff>";
    // The same value as Aqua, so the two cannot be told apart once they are in a text.
    static constexpr const char* Cyan = "<color=#00ffffff>";
    static constexpr const char* DarkBlue = "<color=#0000a0ff>";
    static constexpr const char* Fuchsia = "<color=#ff00ffff>";
    static constexpr const char* Green = "<color=#008000ff>";
    static constexpr const char* Grey = "<color=#808080ff>";
    static constexpr const char* LightBlue = "<color=#add8e6ff>";
    static constexpr const char* Lime = "<color=#00ff00ff>";
    static constexpr const char* Yellow = "<color=#ffff00ff>";
    static constexpr const char* LightPink = "<color=#ffb6c1ff>";
    static constexpr const char* Violet = "<color=#ee82eeff>";
    static constexpr const char* Purple = "<color=#800080ff>";
    static constexpr const char* Pink = "<color=#ffc0cbff>";
    static constexpr const char* Rosa = "<color=#ff5656ff>";
    static constexpr const char* SkyBlue = "<color=#87ceebff>";
    // Not the named colour: the client's own value, kept as it is.
    static constexpr const char* MintCream = "<color=#00ff7fff>";
    static constexpr const char* Honeydew = "<color=#f0fff0ff>";
    // The same value as Fuchsia.
    static constexpr const char* Magenta = "<color=#ff00ffff>";
    // Not the named colour either (olive drab); kept as the client has it.
    static constexpr const char* Beige = "<color=#6b8e23ff>";
    static constexpr const char* Gold = "<color=#ffd700ff>";
    static constexpr const char* Orange = "<color=#ffa500ff>";
    static constexpr const char* Chocolate = "<color=#d2691eff>";
    static constexpr const char* Snow = "<color=#fffafaff>";
    static constexpr const char* White = "<color=#ffffffff>";
    static constexpr const char* EndColor = "</color>";

    // hexColor must be a whole opening tag, such as the constants above, not bare hex digits; with
    // an empty one the closing tag is still added.
    static std::string GetColorText(std::string_view txt, std::string_view hexColor) {
      std::string out;
      // The 8 is the length of EndColor: a 17-character tag and a 5-character text need 17 + 5 + 8
      // = 30.
      out.reserve(hexColor.size() + txt.size() + 8);
      out.append(hexColor).append(txt).append(EndColor);
      return out;
    }
  };
};

}  // namespace lumivale
