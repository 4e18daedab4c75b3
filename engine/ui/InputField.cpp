/*
 * Turns characters and keys into edits of one string and mirrors it into a label and a
 * placeholder. Typing and erasing both end in Set, which cuts, stores, refreshes the visuals and
 * then notifies, so a listener finds the new text in place. EventSystem owns the focus: activating
 * or deactivating only asks it for a change, and focused_ follows in OnFocusGained and
 * OnFocusLost, while OnDisable clears the flag itself.
 */
#include "engine/ui/InputField.h"

#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace eng {
namespace {

// Splits UTF-8 into code points; a broken sequence reads as its bytes, one by one, so nothing is
// lost and nothing reads past the end.
std::vector<std::pair<char32_t, std::string>> CodePoints(const std::string& s) {
    std::vector<std::pair<char32_t, std::string>> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        bool ok = n > 0 && i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (!ok) n = 1;
        // The mask strips the length bits of the lead byte: for 0xC3 0xA9, n is 2, the lead leaves
        // 0x03, and shifting in 0x29 gives 0xE9.
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        for (size_t k = 1; ok && k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.emplace_back(c, s.substr(i, n));
        i += n;
    }
    return out;
}

size_t CharCount(const std::string& s) { return CodePoints(s).size(); }

}  // namespace

// focused_ is not copied, so a copy made in the middle of an edit starts unfocused.
InputField::InputField(const InputField& o)
    : Cloneable<InputField, Selectable>(o),
      ITextInputHandler(o),
      contentType(o.contentType),
      characterLimit(o.characterLimit),
      onValueChanged(o.onValueChanged.CloneForCopy()),
      onEndEdit(o.onEndEdit.CloneForCopy()),
      text_(o.text_),
      label_(o.label_),
      placeholder_(o.placeholder_) {}

void InputField::SetText(const std::string& t) { Set(t, true); }
void InputField::SetTextWithoutNotify(const std::string& t) { Set(t, false); }

void InputField::Set(const std::string& t, bool notify) {
    std::string cut;
    size_t n = 0;
    // Cuts between code points, so a multi-byte character is kept whole or dropped. A limit of
    // zero or less cuts nothing.
    for (auto& [c, bytes] : CodePoints(t)) {
        if (characterLimit > 0 && n >= static_cast<size_t>(characterLimit)) break;
        cut += bytes;
        ++n;
    }
    // Compared after the cut: with a limit of 3, setting "abcd" over "abc" changes nothing and
    // notifies nobody.
    const bool changed = cut != text_;
    text_ = std::move(cut);
    Refresh();
    if (changed && notify) onValueChanged.Invoke(gameObject(), "InputField on '" + name() + "'", text_);
}

void InputField::SetTextComponent(Text* t) {
    label_ = t;
    Refresh();
}

void InputField::SetPlaceholder(Graphic* g) {
    placeholder_ = g;
    Refresh();
}

void InputField::ActivateInputField() {
    if (gameObject()) EventSystem::SetFocusedObject(gameObject());
}

void InputField::DeactivateInputField() {
    // The second test keeps this field from clearing a focus that has moved to another object.
    if (focused_ && EventSystem::focusedObject() == gameObject()) EventSystem::SetFocusedObject(nullptr);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Refresh();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (focused_) {
        // Cleared before the focus is dropped, so that OnFocusLost would return early and
        // onEndEdit stays silent.
        focused_ = false;
        EventSystem::DropFocus(gameObject());
    }
    Refresh();
}

void InputField::OnFocusGained() {
    focused_ = true;
    Refresh();
}

void InputField::OnFocusLost() {
    if (!focused_) return;
    focused_ = false;
    Refresh();
    onEndEdit.Invoke(gameObject(), "InputField on '" + name() + "'", text_);
}

bool InputField::Accepts(char32_t c) const {
    if (c < 0x20 || c == 0x7F) return false;
    switch (contentType) {
        case ContentType::Standard:
            return true;
        case ContentType::IntegerNumber:
        case ContentType::DecimalNumber:
            if (c >= '0' && c <= '9') return true;
            // Input is only appended, so a minus can lead only while the text is empty.
            if (c == '-') return text_.empty();
            return contentType == ContentType::DecimalNumber && c == '.' &&
                   text_.find('.') == std::string::npos;
    }
    return false;
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_) return;
    // Each character is judged against the text the previous one left: "1-2" sent to an empty
    // integer field gives "12".
    for (auto& [c, bytes] : CodePoints(utf8)) {
        // Some keyboards send their editing keys as characters.
        if (c == '\b') {
            Erase();
            continue;
        }
        if (c == '\n' || c == '\r') {
            DeactivateInputField();
            return;
        }
        if (!Accepts(c)) continue;
        if (characterLimit > 0 && CharCount(text_) >= static_cast<size_t>(characterLimit)) break;
        SetText(text_ + bytes);
    }
}

void InputField::Erase() {
    auto cps = CodePoints(text_);
    if (cps.empty()) return;
    // Removes all the bytes of the last code point, so no partial sequence remains.
    SetText(text_.substr(0, text_.size() - cps.back().second.size()));
}

void InputField::OnKeyInput(Key key) {
    if (!focused_) return;
    if (key == Key::Backspace)
        Erase();
    else if (key == Key::Return)
        DeactivateInputField();
}

void InputField::Refresh() {
    // The caret goes only into the label, never into text_, so listeners and the limit don't see
    // it.
    if (Text* t = label_.get()) t->SetText(focused_ ? text_ + kCaret : text_);
    if (Graphic* p = placeholder_.get()) p->SetEnabled(text_.empty() && !focused_);
}

}  // namespace eng
