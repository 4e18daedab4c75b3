// The text field through the real input path: presses give and take the keyboard focus, typed
// characters and the editing keys reach the focused field in the order they came.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui_helpers.h"

using namespace eng;
using uitest::UIFixture;

namespace {

// Two fields and a button on one canvas, far enough apart that a tap meets just one of them. The
// helpers inject input and then step the engine, because injected events take effect in a frame; a
// test that needs several events in one frame calls Input itself.
class InputFieldTest : public UIFixture {
  protected:
    // The base set-up resets the engine, so it has to come before any object is made. The closing
    // step gives the new objects one frame before a test sends input.
    void SetUp() override {
        UIFixture::SetUp();
        canvas = MakeCanvas("Canvas");
        field = MakeField("Field", {0, 200});
        other = MakeField("Other", {0, -200});
        Object* b = MakeImage(canvas, "Button", {300, 600}, {200, 120});
        button = b->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        Step();
    }
    // Builds a field with its text and placeholder as child objects.
    InputField* MakeField(const std::string& name, Vec2 pos) {
        Object* o = MakeImage(canvas, name, pos, {600, 120});
        auto* f = o->AddComponent<InputField>();
        Object* label = CreateUIObject("Text", o);
        RectOf(label)->SetSizeDelta({580, 100});
        f->SetTextComponent(label->AddComponent<Text>());
        Object* hint = CreateUIObject("Placeholder", o);
        RectOf(hint)->SetSizeDelta({580, 100});
        f->SetPlaceholder(hint->AddComponent<Text>());
        // The name is captured by value because the parameter reference may not outlive this call.
        // Entries read like "Field:12".
        f->onEndEdit.AddListener([this, name](const std::string& t) { ended.push_back(name + ":" + t); });
        return f;
    }
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Engine::Step(1.0 / 60);
    }
    // The press and the release fall in separate frames. ScreenAt turns the point from y up to y
    // down: {0, 200} becomes (540, 760).
    static void Tap(Vec2 fromCentre) {
        Input::InjectPointerDown(ScreenAt(fromCentre));
        Step();
        Input::InjectPointerUp(ScreenAt(fromCentre));
        Step();
    }
    static void Type(const std::string& t) {
        Input::InjectText(t);
        Step();
    }
    // The parameter is written eng::Key because inside the class the plain name means this method.
    // Calls such as Key(Key::Return) still work, since the lookup of a name before :: ignores
    // functions.
    static void Key(eng::Key k) {
        Input::InjectKeyDown(k);
        Step();
    }
    // The text on display, which includes the caret while the field is focused, unlike the field's
    // own text().
    std::string Shown(InputField* f) const { return f->textComponent()->text(); }

    Object* canvas = nullptr;
    InputField* field = nullptr;
    InputField* other = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    // Both fields log here, so the order in which edits end can be checked across them.
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, ATapFocusesTypingAppendsBackspaceErasesAndReturnSubmitsOnce) {
    // Unfocused, typing goes nowhere and the empty field shows its placeholder.
    Type("lost");
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->placeholder()->enabled());
    EXPECT_FALSE(Input::textInputWanted());

    Tap({0, 200});
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(EventSystem::focusedObject(), field->gameObject());
    EXPECT_TRUE(Input::textInputWanted());
    EXPECT_FALSE(field->placeholder()->enabled());
    // Focus alone hides the placeholder: the field is still empty and shows just the caret.
    EXPECT_EQ(Shown(field), InputField::kCaret);

    std::vector<std::string> changes;
    field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    Type("12");
    Type("3");
    // The input string holds the latest frame's characters, while the field keeps what came
    // before.
    EXPECT_EQ(Input::inputString(), "3");
    EXPECT_EQ(field->text(), "123");
    EXPECT_EQ(Shown(field), std::string("123") + InputField::kCaret);
    Key(Key::Backspace);
    EXPECT_EQ(field->text(), "12");
    // One notification for each character, not for each injected string: "12" reports "1" and then
    // "12". The erase reports as well.
    EXPECT_EQ(changes, (std::vector<std::string>{"1", "12", "123", "12"}));

    Key(Key::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(EventSystem::focusedObject(), nullptr);
    EXPECT_EQ(Shown(field), "12");
    EXPECT_EQ(ended, (std::vector<std::string>{"Field:12"}));
    // Confirmed, the field hears nothing more until tapped again.
    Type("9");
    Key(Key::Return);
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(InputFieldTest, ATapElsewhereSubmitsAndMovesTheFocusInOrder) {
    Tap({0, 200});
    Type("ab");
    // A press on another field: the first ends its edit, the second takes the typing.
    Tap({0, -200});
    EXPECT_EQ(ended, (std::vector<std::string>{"Field:ab"}));
    EXPECT_TRUE(other->isFocused());
    Type("c");
    EXPECT_EQ(other->text(), "c");
    EXPECT_EQ(field->text(), "ab");

    // A press on a button submits and the button still gets its click.
    Tap({300, 600});
    // Losing the focus to a button ends the edit just as Return does, with the text typed so far.
    EXPECT_EQ(ended, (std::vector<std::string>{"Field:ab", "Other:c"}));
    EXPECT_EQ(clicks, 1);

    // A press on nothing at all takes the focus too.
    Tap({0, 200});
    Tap({-400, -800});
    // Nothing was typed this time, yet the edit ends with the text already there. The last entry
    // before it was "Other:c", so this is a new one.
    EXPECT_EQ(ended.back(), "Field:ab");
    EXPECT_EQ(EventSystem::focusedObject(), nullptr);
}

TEST_F(InputFieldTest, PressTypeAndConfirmInjectedTogetherPlayInOrderInOneFrame) {
    // Everything is queued before a single step. The press must give the focus before "4" arrives,
    // and the backspace must remove "4" before "56" follows; any other order would end with
    // different text.
    Input::InjectPointerDown(ScreenAt({0, 200}));
    Input::InjectPointerUp(ScreenAt({0, 200}));
    Input::InjectText("4");
    Input::InjectKeyDown(Key::Backspace);
    Input::InjectText("56");
    Input::InjectKeyDown(Key::Return);
    Step();
    EXPECT_EQ(ended, (std::vector<std::string>{"Field:56"}));
    EXPECT_TRUE(Input::GetKeyDown(Key::Return));
    EXPECT_TRUE(Input::GetKeyDown(Key::Backspace));
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    // Backspace edits the field, not the frame's record of typed characters, so the erased "4" is
    // still in it.
    EXPECT_EQ(Input::inputString(), "456");
}

// Characters are filtered one by one and the rest of the string goes on: "2.5" after "-1" loses
// its point and gives "-125". A minus counts only at the start, and a decimal takes one point. A
// limit of 0 means none, and the limit counts characters, not bytes, so "ab" leaves room for one
// 鱼.
TEST_F(InputFieldTest, ContentTypesAndTheLimitKeepOutWhatCannotBelong) {
    struct Case {
        InputField::ContentType type;
        int limit;
        std::vector<std::string> typed;
        std::string expected;
    } cases[] = {
        {InputField::ContentType::Standard, 0, {"Hé 鱼!"}, "Hé 鱼!"},
        {InputField::ContentType::Standard, 3, {"ab", "鱼鱼"}, "ab鱼"},
        {InputField::ContentType::IntegerNumber, 0, {"-1", "2.5", "-x"}, "-125"},
        {InputField::ContentType::DecimalNumber, 0, {"nan"}, ""},
        {InputField::ContentType::DecimalNumber, 0, {"inf", "0x10"}, "010"},
        {InputField::ContentType::DecimalNumber, 0, {"2.5.1", "-"}, "2.51"},
        {InputField::ContentType::DecimalNumber, 0, {"-3", "\t\x7f"}, "-3"},
    };
    for (const Case& c : cases) {
        // The same field serves all cases, so its text is cleared before each, and the focus is
        // dropped after each.
        field->SetTextWithoutNotify("");
        field->contentType = c.type;
        field->characterLimit = c.limit;
        field->ActivateInputField();
        for (const std::string& t : c.typed) Type(t);
        EXPECT_EQ(field->text(), c.expected) << c.typed[0];
        field->DeactivateInputField();
    }
}

TEST_F(InputFieldTest, BackspaceErasesWholeCharactersAndStopsAtEmpty) {
    field->ActivateInputField();
    Type("a鱼");
    Key(Key::Backspace);
    // 鱼 takes three bytes in UTF-8, and one backspace must remove them all. The third backspace
    // meets an empty field and changes nothing.
    EXPECT_EQ(field->text(), "a");
    Key(Key::Backspace);
    Key(Key::Backspace);
    EXPECT_EQ(field->text(), "");
    // A keyboard that sends its editing keys as characters.
    Type("xy\b");
    EXPECT_EQ(field->text(), "x");
    // A newline character submits like the Return key and does not enter the text.
    Type("\n");
    EXPECT_EQ(ended, (std::vector<std::string>{"Field:x"}));
}

TEST_F(InputFieldTest, ANonInteractableFieldTakesNoFocusAndAHiddenOneDropsItQuietly) {
    field->SetInteractable(false);
    Tap({0, 200});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(EventSystem::focusedObject(), nullptr);
    field->SetInteractable(true);

    Tap({0, 200});
    Type("7");
    // Hiding the field drops the focus without an end-edit call, so the log stays empty, but the
    // typed "7" survives until it is shown again.
    field->gameObject()->SetActive(false);
    EXPECT_EQ(EventSystem::focusedObject(), nullptr);
    EXPECT_FALSE(Input::textInputWanted());
    Type("8");
    EXPECT_TRUE(ended.empty());
    field->gameObject()->SetActive(true);
    EXPECT_EQ(field->text(), "7");
    EXPECT_EQ(Shown(field), "7");

    // Destroyed while focused: typing goes nowhere and nothing dangles.
    Tap({0, 200});
    // From here on the test no longer touches the field pointer and asks only the event system.
    eng::Destroy(field->gameObject());
    Step();
    Type("9");
    EXPECT_EQ(EventSystem::focusedObject(), nullptr);
}

}  // namespace
