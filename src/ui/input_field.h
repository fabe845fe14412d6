#pragma once
// A one-line text input. Every change of its text, typed or set in code, passes the content
// type's character rule and the character limit, then raises `onValueChanged` when the text
// changed; ending the edit (focus lost, submit) raises `onEndEdit` with the text.
//
// Character rules: IntegerNumber and Pin take digits (IntegerNumber also a leading "-");
// DecimalNumber digits, a leading "-" and one "."; Alphanumeric ASCII letters and digits; Name
// letters and blanks; EmailAddress ASCII letters, digits and the characters of an address;
// Standard, Autocorrected and Password take anything. The limit counts characters (0: none).

#include <string>
#include <string_view>

#include "ui/event.h"
#include "ui/selectable.h"
#include "ui/text.h"

namespace lumivale::ui {

class InputField final : public Selectable, public IPointerClickHandler {
 public:
  enum class ContentType { Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };

  InputField() = default;
  // A copy has the text and the rules, not the focus.
  InputField(const InputField& other)
      : Selectable(other),
        IPointerClickHandler(other),
        textComponent(other.textComponent),
        placeholder(other.placeholder),
        text_(other.text_),
        characterLimit_(other.characterLimit_),
        contentType_(other.contentType_) {}

  const std::string& text() const { return text_; }
  void setText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);
  int characterLimit() const { return characterLimit_; }
  void setCharacterLimit(int limit);
  ContentType contentType() const { return contentType_; }
  void setContentType(ContentType type);

  // The label that shows the text (stars for passwords and pins) and the hint shown while empty.
  engine::Ref<Text> textComponent;
  engine::Ref<Graphic> placeholder;

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Ends the edit: raises `onEndEdit` when the field was focused.
  void DeactivateInputField();
  // Characters typed at the end of the text, one by one through the rules.
  void Type(std::string_view typed);
  void Backspace();

  void OnPointerClick(PointerEventData& eventData) override;
  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override { refreshDisplay(); }
  void OnDisable() override;

 private:
  bool accepts(char32_t c, const std::string& before) const;
  std::string sanitize(std::string_view text) const;
  void assign(std::string text, bool notify);
  void refreshDisplay();

  std::string text_;
  int characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  bool focused_ = false;
};

}  // namespace lumivale::ui
