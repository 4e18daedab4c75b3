#pragma once
// The settings screen: the music, sound, vibration and notification switches, the language button
// (showing the current language's name; it opens the language panel) and the support button,
// which copies the support address to the clipboard. The language panel is a child panel with one
// button per interface language, the current one highlighted.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"

namespace eng {
class Button;
class Sprite;
class Text;
}  // namespace eng

class LanguageDialog : public eng::Component {
  public:
    eng::Ref<eng::Button> closeBtn;
    eng::Ref<eng::Button> engBtn, esBtn, frBtn, chinaBtn, chinaTraBtn, japBtn, germanyBtn, rusBtn;
    std::shared_ptr<eng::Sprite> normalImage;
    std::shared_ptr<eng::Sprite> selectImage;
    // A panel given no pictures (the unit tests build such) shows the highlight by the buttons'
    // colours.
    eng::Color normalColor{0.55f, 0.82f, 0.96f, 1};
    eng::Color selectColor{1.00f, 0.80f, 0.20f, 1};

    // Makes the language current when the table has it; in every case hides the panel.
    void SetLanguage(const std::string& code);
    void SetLanguage_English() { SetLanguage("en"); }
    void SetLanguage_French() { SetLanguage("fr-FR"); }
    void SetLanguage_Spanish() { SetLanguage("es"); }
    void SetLanguage_China() { SetLanguage("zh"); }
    void SetLanguage_ChinaTra() { SetLanguage("zh-TW"); }
    void SetLanguage_Germany() { SetLanguage("de"); }
    void SetLanguage_Jap() { SetLanguage("ja"); }
    void SetLanguage_Rus() { SetLanguage("ru"); }

    void InitData() { UpdateHighlight(); }
    void Close();
    // Every button shows normalImage; the current language's button, when it is one of the eight,
    // shows selectImage.
    void UpdateHighlight();

    void OnEnable() override;
    void OnDisable() override;

    // The eight languages: code and the button field, in the panel's order.
    struct Entry {
        const char* code;
        eng::Ref<eng::Button> LanguageDialog::*button;
        void (LanguageDialog::*select)();
    };
    static const std::vector<Entry>& Languages();

  private:
    std::vector<std::pair<eng::Ref<eng::Button>, int>> bound_;
};

class SettingDialog : public BaseUI {
  public:
    static constexpr const char* kDefaultSupportAddress = "support@harbour.example";

    eng::Ref<eng::Button> mailBtn;
    eng::Ref<eng::Button> lanBtn;
    eng::Ref<eng::Text> lanText;
    eng::Ref<LanguageDialog> languageDialog;
    // The address the support button copies.
    std::string supportAddress = kDefaultSupportAddress;

    // The arguments are not used: hides the language panel and refreshes the language label.
    void ShowDialog(const DialogArgs& args) override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateLanguageText();
    void OpenLanguageDialog();
    void CopySupportAddress();

  private:
    int lanListener_ = 0, mailListener_ = 0;
    eng::Ref<eng::Button> boundLan_, boundMail_;
};

// Builds the settings dialog with its switches and language panel, hidden, under the dialog layer.
SettingDialog* BuildSettingDialog(eng::Object* layer);
