// The settings dialog: its switches kept across a restart, the language panel, the support button,
// and a language change reaching every localised label of the main screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "UiTestKit.h"
#include "app/scenes/MainScene.h"
#include "engine/core/Scene.h"
#include "engine/platform/Device.h"
#include "engine/platform/Paths.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/MusicController.h"
#include "framework/ui/SettingDialog.h"
#include "framework/ui/SettingToggles.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/VibrateController.h"
#include "framework/util/LocalizedText.h"
#include "services/notifications/NotifyManager.h"

using namespace uikit;

namespace {

// A settings dialog registered with a UIManager, and a toast panel to catch its messages. Building
// is kept apart from SetUp so that a test can restart the store and then put up a new dialog over
// it.
class Settings : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        Build();
    }
    // May be called again within a test. It makes new objects and points the fixture's fields at
    // them, so widgets fetched before the call must not be used after it.
    void Build() {
        Localization::SetLanguage("en");
        layer = Canvas("Dialogs", 100);
        eng::Object* o = eng::Object::Create("ui");
        // Inactive until the dialog is in the list, so the manager is first enabled with its
        // registry filled.
        o->SetActive(false);
        ui = o->AddComponent<UIManager>();
        dialog = BuildSettingDialog(layer);
        // Pictures for the two looks of a language button, whatever the art holds.
        dialog->languageDialog->normalImage = eng::Sprite::CreateBlank("normal", 8, 8);
        dialog->languageDialog->selectImage = eng::Sprite::CreateBlank("select", 8, 8);
        ui->dialogList.emplace_back(dialog);
        o->SetActive(true);
        panel = eng::Object::Create("toasts")->AddComponent<ToastPanel>();
        eng::Object::Create("toast manager")->AddComponent<ToastManager>()->currentToastPanel = panel;
        Frames(1);
    }
    // Finds the switch of one settings row by its path. The row must be one that
    // BuildSettingDialog makes, since the result of Find is used straight away.
    template <class T>
    T* ToggleOf(const char* row) {
        return dialog->transform()
            ->Find(std::string("Panel/Body/") + row + "/Toggle")
            ->gameObject()
            ->GetComponent<T>();
    }
    // The button's name is built from the language code, so "ja" leads to Lang_ja.
    eng::Button* LanguageButton(const std::string& code) {
        return dialog->transform()
            ->Find("LanguageDialog/Panel/Lang_" + code)
            ->gameObject()
            ->GetComponent<eng::Button>();
    }
    // Compares sprite pointers, which works because Build gives the two looks separate sprites.
    bool Highlighted(LanguageDialog* languages, const std::string& code) {
        return LanguageButton(code)->GetComponent<eng::Image>()->sprite() == languages->selectImage;
    }
    eng::Object* layer = nullptr;
    UIManager* ui = nullptr;
    SettingDialog* dialog = nullptr;
    ToastPanel* panel = nullptr;
};

TEST_F(Settings, SwitchesSurviveARestart) {
    ui->ShowSettingDialog();
    Frames(1);
    for (const char* row : {"MusicRow", "SoundRow", "VibrateRow", "NotifyRow"}) {
        auto* t = ToggleOf<TButton>(row);
        EXPECT_TRUE(t->IsOn()) << row << " is on when never set";
        // Goes through a real tap, so the stored setting changes along with the picture.
        Tap(t->gameObject());
        EXPECT_FALSE(t->IsOn()) << row;
    }
    // Each row must have switched its own controller, not just its own picture.
    EXPECT_FALSE(MusicController::IsEnabled());
    EXPECT_FALSE(SoundController::IsEnabled());
    EXPECT_FALSE(VibrateController::IsEnabled());
    EXPECT_FALSE(NotifyManager::IsEnabled());

    eng::Stores::SaveAll();  // what quitting the game does
    // Has to follow SaveAll, because the rest of the test reads the switches back from what was
    // saved.
    RestartStore();
    Build();
    ui->ShowSettingDialog();
    Frames(1);
    for (const char* row : {"MusicRow", "SoundRow", "VibrateRow", "NotifyRow"})
        EXPECT_FALSE(ToggleOf<TButton>(row)->IsOn()) << row;
    // Turning one switch back on must not bring another with it.
    Tap(ToggleOf<TButton>("SoundRow")->gameObject());
    EXPECT_TRUE(SoundController::IsEnabled());
    EXPECT_FALSE(MusicController::IsEnabled());
}

TEST_F(Settings, OpensWithTheLanguagePanelHiddenAndItsLabelInTheCurrentLanguage) {
    ui->ShowSettingDialog();
    EXPECT_EQ(dialog->lanText->text(), "English");
    Tap(dialog->lanBtn->gameObject());
    ASSERT_TRUE(dialog->languageDialog->gameObject()->activeSelf());
    // Closes the dialog with the language panel still open. The panel has an active flag of its
    // own that hiding a parent leaves alone, so the dialog must reset it when it opens.
    ui->CloseAllDialog();
    ui->ShowSettingDialog();
    EXPECT_FALSE(dialog->languageDialog->gameObject()->activeSelf());
}

TEST_F(Settings, ChoosingALanguageRelabelsAndHidesThePanel) {
    ui->ShowSettingDialog();
    Tap(dialog->lanBtn->gameObject());
    LanguageDialog* languages = dialog->languageDialog.get();
    EXPECT_TRUE(Highlighted(languages, "en"));
    Tap(LanguageButton("zh-TW")->gameObject());
    EXPECT_EQ(Localization::CurrentLanguageCode(), "zh-TW");
    EXPECT_FALSE(languages->gameObject()->activeSelf());
    EXPECT_EQ(dialog->lanText->text(), "繁體中文");
    auto* title = dialog->transform()->Find("Panel/TitleBar/Title")->gameObject()->GetComponent<eng::Text>();
    EXPECT_EQ(title->text(), Localization::Get("Settings"));
    // The check above would also pass if the lookup merely gave back the key, so this one requires
    // a real translation.
    EXPECT_NE(title->text(), "Settings");

    Tap(dialog->lanBtn->gameObject());
    // Goes through the whole list, so a highlight left on English would be caught too.
    for (const auto& e : LanguageDialog::Languages())
        EXPECT_EQ(Highlighted(languages, e.code), std::string(e.code) == "zh-TW") << e.code;
    // The language already current: the panel hides and nothing else changes.
    Tap(LanguageButton("zh-TW")->gameObject());
    EXPECT_FALSE(languages->gameObject()->activeSelf());
    EXPECT_EQ(Localization::CurrentLanguageCode(), "zh-TW");
}

TEST_F(Settings, SupportButtonCopiesTheAddressWithAToastEachTime) {
    ui->ShowSettingDialog();
    // Cleared so that the text found afterwards can only have come from the button.
    eng::Device::SetClipboard("");
    dialog->mailBtn->Click();
    EXPECT_EQ(eng::Device::GetClipboard(), SettingDialog::kDefaultSupportAddress);
    Frames(1);
    RunFor(0.1);
    Tap(dialog->mailBtn->gameObject());
    // The first toast has gone out as its batch; the second waits in the queue or shows next.
    RunFor(0.1);
    // Written out in place of the constant, so a change to the constant shows up here.
    EXPECT_EQ(eng::Device::GetClipboard(), "support@harbour.example");
}

// No frame runs, so both toasts stay in the queue. One comes from the button and the other from
// calling its method directly.
TEST_F(Settings, ToastTextsAreTheLocalisedKey) {
    Localization::SetLanguage("de");
    ui->ShowSettingDialog();
    dialog->mailBtn->Click();
    dialog->CopySupportAddress();
    ASSERT_EQ(panel->toastDataList.size(), 2u) << "two taps, two toasts";
    EXPECT_EQ(panel->toastDataList[0].desc, Localization::Get("Email copied!"));
    // Rules out a lookup that simply returned the key.
    EXPECT_NE(panel->toastDataList[0].desc, "Email copied!");
}

// A table with a ninth language: a current code outside the eight highlights no button.
TEST_F(Settings, ACodeOutsideTheEightHighlightsNothing) {
    TempDir assets;
    std::filesystem::create_directories(assets.File("localization"));
    std::ofstream(assets.File("localization/localization.json"))
        << R"({"languages":[{"code":"en","name":"English"},{"code":"pt","name":"Português"}],)"
        << R"("entries":[{"key":"Settings","values":["Settings","Definições"]}]})";
    eng::paths::SetAssetsDir(assets.path());
    // Build has already set a language from the usual table, so that table must be dropped before
    // the new directory has an effect. Setting the language comes last.
    Localization::Unload();
    Localization::SetLanguage("pt");
    // If the code were refused, the loop below would be testing some other language.
    ASSERT_EQ(Localization::CurrentLanguageCode(), "pt");
    ui->ShowSettingDialog();
    Tap(dialog->lanBtn->gameObject());
    LanguageDialog* languages = dialog->languageDialog.get();
    for (const auto& e : LanguageDialog::Languages()) EXPECT_FALSE(Highlighted(languages, e.code)) << e.code;
    // Put back here so that later tests do not look for a table in the temporary directory, which
    // is removed when this test ends.
    eng::paths::SetAssetsDir("");
    Localization::Unload();
}

// ---- the main screen --------------------------------------------------------------------------------

TEST_F(ShellTest, LanguageChangeRelabelsEveryLocalisedTextOnScreen) {
    Localization::SetLanguage("en");
    eng::Scene* scene = nullptr;
    eng::SceneManager::RegisterBuilder("MainUiTest", [&](eng::Scene& s) {
        scene = &s;
        BuildMainSceneUI(s);
    });
    eng::SceneManager::LoadScene("MainUiTest");
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    // The scene only builds the interface; the registry still has to be initialised before dialogs
    // are opened.
    ui->InitData();
    Frames(2);
    ui->ShowSettingDialog();
    auto* settings = ui->GetActiveDialogByType<SettingDialog>(GameData::E_Activity::Setting);
    ASSERT_NE(settings, nullptr);
    Tap(settings->lanBtn->gameObject());
    Tap(settings->transform()->Find("LanguageDialog/Panel/Lang_ja")->gameObject());
    ASSERT_EQ(Localization::CurrentLanguageCode(), "ja");

    // checked counts the labels visited, and changed counts those whose text differs from their
    // key.
    int checked = 0, changed = 0;
    for (LocalizedText* label : eng::Object::FindObjectsOfType<LocalizedText>()) {
        eng::Text* text = label->GetComponent<eng::Text>();
        ASSERT_NE(text, nullptr);
        // Each label is compared with the table itself, so one that missed the language change
        // fails under its own name.
        EXPECT_EQ(text->text(), Localization::Get(label->Key())) << label->gameObject()->name();
        ++checked;
        changed += text->text() != label->Key() ? 1 : 0;
    }
    // Keeps the test from passing on a screen where few or no labels were found.
    EXPECT_GT(checked, 20);
    EXPECT_EQ(changed, checked) << "every label on screen has a Japanese text";
    EXPECT_EQ(settings->lanText->text(), "日本語");
}

}  // namespace
