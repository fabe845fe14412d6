/*
 * Filters, stores and shows the text of an input field. Setting, typing, deleting and changing a
 * rule all end in one assigning step, which filters the whole text, stops if nothing changed, and
 * otherwise updates the label before telling listeners. Focus is a separate flag that only decides
 * whether ending the edit is announced.
 */
#include "ui/input_field.h"

#include "engine/game_object.h"
#include "ui/utf8.h"

namespace lumivale::ui {
namespace {

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Everything from U+00C0 up counts as a letter except the multiplication and division signs, so
// CJK names pass.
bool isLetter(char32_t c) { return isAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7); }
constexpr std::string_view kEmailSpecials = "!#$%&'*+-/=?^_`{|}~@.";

}  // namespace

// `before` holds the characters already kept, not the raw input: as a DecimalNumber, "1.2.3"
// becomes "1.23" and "a-5" becomes "-5".
bool InputField::accepts(char32_t c, const std::string& before) const {
  switch (contentType_) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Password: return c != '\n' && c != '\r';
    case ContentType::IntegerNumber: return isDigit(c) || (c == '-' && before.empty());
    case ContentType::DecimalNumber:
      return isDigit(c) || (c == '-' && before.empty()) || (c == '.' && before.find('.') == std::string::npos);
    case ContentType::Pin: return isDigit(c);
    case ContentType::Alphanumeric: return isDigit(c) || isAsciiLetter(c);
    case ContentType::Name: return isLetter(c) || c == ' ';
    case ContentType::EmailAddress:
      // The range check must come before the narrowing to char, which could turn a character such
      // as U+0140 into "@".
      return isDigit(c) || isAsciiLetter(c) || (c < 0x80 && kEmailSpecials.find(char(c)) != std::string_view::npos);
  }
  return true;
}

std::string InputField::sanitize(std::string_view text) const {
  std::string out;
  size_t count = 0;
  for (size_t pos = 0, len = 0; pos < text.size(); pos += len) {
    const char32_t c = utf8::Decode(text, pos, len);
    // Only kept characters count: a Pin limited to 3 turns "1a2b3c4" into "123".
    if (characterLimit_ > 0 && count >= size_t(characterLimit_)) break;
    if (!accepts(c, out)) continue;
    out.append(text.substr(pos, len));
    ++count;
  }
  return out;
}

void InputField::assign(std::string text, bool notify) {
  text = sanitize(text);
  if (text == text_) return;
  text_ = std::move(text);
  refreshDisplay();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::setText(std::string_view text) { assign(std::string(text), true); }
void InputField::SetTextWithoutNotify(std::string_view text) { assign(std::string(text), false); }

void InputField::setCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  assign(text_, true);
}

void InputField::setContentType(ContentType type) {
  contentType_ = type;
  assign(text_, true);
  // Assigning returns early when the text passes the new rule unchanged, yet the label may have to
  // switch between stars and plain text.
  refreshDisplay();
}

void InputField::refreshDisplay() {
  if (Text* label = textComponent.get()) {
    if (contentType_ == ContentType::Password || contentType_ == ContentType::Pin)
      label->setText(std::string(utf8::CountCharacters(text_), '*'));
    else
      label->setText(text_);
  }
  if (Graphic* hint = placeholder.get()) hint->gameObject().SetActive(text_.empty());
}

void InputField::ActivateInputField() {
  if (IsInteractable()) focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that ends the edit again doesn't raise it twice.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // Disabling drops the focus without raising `onEndEdit`.
  focused_ = false;
}

void InputField::Type(std::string_view typed) {
  if (!IsInteractable()) return;
  for (size_t pos = 0, len = 0; pos < typed.size(); pos += len) {
    utf8::Decode(typed, pos, len);
    // Each accepted character raises its own `onValueChanged`.
    assign(text_ + std::string(typed.substr(pos, len)), true);
  }
}

void InputField::Backspace() {
  if (!IsInteractable() || text_.empty()) return;
  const size_t n = utf8::CountCharacters(text_);
  // Cuts by characters, so one of several bytes goes as a whole.
  assign(std::string(utf8::Prefix(text_, n - 1)), true);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::RemapReferences(const engine::CloneMap& map) {
  Selectable::RemapReferences(map);
  map.remapInPlace(textComponent);
  map.remapInPlace(placeholder);
}

}  // namespace lumivale::ui
