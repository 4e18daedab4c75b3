#pragma once
// A one-line text field: a press on it takes the keyboard focus (EventSystem), typed characters go
// in at the end, Backspace erases the last character, and the edit ends, with onEndEdit, when the
// player confirms (Return) or the focus goes (a press anywhere else, or DeactivateInputField).
//
// While focused the label shows the text with a caret; an empty, unfocused field shows its
// placeholder instead. A content type keeps out characters that cannot belong (a number field
// takes digits, a leading minus and, for decimals, one point); a character limit counts characters,
// not bytes. A field that is not interactable takes no focus; one that is disabled while focused
// drops the focus without ending the edit, and keeps its text.
#include <string>

#include "engine/input/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class Text;

class InputField : public Cloneable<InputField, Selectable>, public ITextInputHandler {
  public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };

    InputField() = default;
    InputField(const InputField& o);

    const std::string& text() const { return text_; }
    // Replaces the text (cut to the character limit) and tells onValueChanged when it changed.
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);

    Text* textComponent() const { return label_.get(); }
    void SetTextComponent(Text* t);
    Graphic* placeholder() const { return placeholder_.get(); }
    void SetPlaceholder(Graphic* g);

    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // characters; 0 is no limit

    bool isFocused() const { return focused_; }
    // Takes the focus from code, as a press would.
    void ActivateInputField();
    // Ends the edit as a loss of focus does (onEndEdit runs when it was focused).
    void DeactivateInputField();

    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    // The caret drawn after the text while focused.
    static constexpr const char* kCaret = "|";

    void OnEnable() override;
    void OnDisable() override;
    bool AcceptsFocus() const override { return IsInteractable(); }
    void OnFocusGained() override;
    void OnFocusLost() override;
    void OnTextInput(const std::string& utf8) override;
    void OnKeyInput(Key key) override;

  private:
    // Whether code point `c` may follow the current text.
    bool Accepts(char32_t c) const;
    void Set(const std::string& t, bool notify);
    void Erase();
    void Refresh();
    std::string text_;
    Ref<Text> label_;
    Ref<Graphic> placeholder_;
    bool focused_ = false;
};

}  // namespace eng
