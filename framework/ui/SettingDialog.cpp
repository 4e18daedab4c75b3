/*
 * Builds and runs the settings dialog and its language panel. The table from Languages ties each
 * language code to a button field and a select method, and the builder, the click binding and the
 * highlight all walk it. Both classes bind their listeners in OnEnable and release them in
 * OnDisable, so a hidden dialog reacts to nothing. While shown, they follow language changes
 * through Localization::OnLanguageChanged, which repaints the highlight and the label.
 * BuildSettingDialog assembles everything under a hidden root and fills the fields the handlers
 * rely on.
 */
#include "framework/ui/SettingDialog.h"

#include "engine/platform/Device.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/SettingToggles.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"

// ---- language panel ----------------------------------------------------------------------------

const std::vector<LanguageDialog::Entry>& LanguageDialog::Languages() {
    // The order here is also the order of the buttons in the panel grid. A new language needs a
    // button field and a select method in the class as well as its row here.
    static const std::vector<Entry> entries = {
        {"en", &LanguageDialog::engBtn, &LanguageDialog::SetLanguage_English},
        {"es", &LanguageDialog::esBtn, &LanguageDialog::SetLanguage_Spanish},
        {"fr-FR", &LanguageDialog::frBtn, &LanguageDialog::SetLanguage_French},
        {"de", &LanguageDialog::germanyBtn, &LanguageDialog::SetLanguage_Germany},
        {"ru", &LanguageDialog::rusBtn, &LanguageDialog::SetLanguage_Rus},
        {"ja", &LanguageDialog::japBtn, &LanguageDialog::SetLanguage_Jap},
        {"zh", &LanguageDialog::chinaBtn, &LanguageDialog::SetLanguage_China},
        {"zh-TW", &LanguageDialog::chinaTraBtn, &LanguageDialog::SetLanguage_ChinaTra},
    };
    return entries;
}

void LanguageDialog::SetLanguage(const std::string& code) {
    // A code the table lacks leaves the current language as it is, yet the panel still closes.
    if (Localization::HasLanguage(code)) Localization::SetLanguage(code);
    Close();
}

void LanguageDialog::Close() { gameObject()->SetActive(false); }

// Works in two passes: the first puts every button in the normal look, the second marks the match,
// so the previously selected button needs no separate record. Codes are compared as whole strings:
// a current code of "fr" would not match "fr-FR" and no button would be marked.
void LanguageDialog::UpdateHighlight() {
    const std::string current = Localization::CurrentLanguageCode();
    // One picture is enough to turn the colour highlight off; the tints are used only when both
    // sprites are missing.
    const bool pictures = normalImage || selectImage;
    auto imageOf = [this](const Entry& e) {
        eng::Button* button = (this->*e.button).get();
        return button ? button->GetComponent<eng::Image>() : nullptr;
    };
    for (const Entry& e : Languages()) {
        if (eng::Image* image = imageOf(e)) {
            image->SetSprite(normalImage);
            if (!pictures) image->SetColor(normalColor);
        }
    }
    for (const Entry& e : Languages()) {
        if (current != e.code) continue;
        if (eng::Image* image = imageOf(e)) {
            image->SetSprite(selectImage);
            if (!pictures) image->SetColor(selectColor);
        }
    }
}

void LanguageDialog::OnEnable() {
    for (const Entry& e : Languages()) {
        const eng::Ref<eng::Button>& ref = this->*e.button;
        eng::Button* button = ref.get();
        if (!button) continue;
        auto select = e.select;
        // Keeps the button together with its listener id, so that OnDisable removes the listener
        // from the very button it was added to, even if the field has been given another button
        // since.
        bound_.emplace_back(ref, button->onClick.AddListener([this, select] { (this->*select)(); }));
    }
    const auto h = LanguageHandler::Of(this, &LanguageDialog::UpdateHighlight);
    // Removing first keeps the handler registered once, should it already be there; otherwise one
    // language change would run the update twice.
    Localization::OnLanguageChanged.Remove(h);
    Localization::OnLanguageChanged.Add(h);
}

void LanguageDialog::OnDisable() {
    for (auto& [ref, id] : bound_)
        if (eng::Button* button = ref.get()) button->onClick.RemoveListener(id);
    // Emptied so that the next OnEnable starts a fresh list and stale ids are not removed a second
    // time.
    bound_.clear();
    Localization::OnLanguageChanged.Remove(LanguageHandler::Of(this, &LanguageDialog::UpdateHighlight));
}

// ---- settings dialog ---------------------------------------------------------------------------

void SettingDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    // The panel may still be open from the last time the dialog was shown, so each showing starts
    // with it closed.
    if (LanguageDialog* panel = languageDialog.get()) panel->gameObject()->SetActive(false);
    UpdateLanguageText();
}

void SettingDialog::OnEnable() {
    BaseUI::OnEnable();
    if (eng::Button* b = lanBtn.get()) {
        lanListener_ = b->onClick.AddListener([this] { OpenLanguageDialog(); });
        // Remembers which button got the listener, since lanBtn is a public field and may point
        // elsewhere by the time OnDisable runs.
        boundLan_ = lanBtn;
    }
    if (eng::Button* b = mailBtn.get()) {
        mailListener_ = b->onClick.AddListener([this] { CopySupportAddress(); });
        boundMail_ = mailBtn;
    }
    const auto h = LanguageHandler::Of(this, &SettingDialog::UpdateLanguageText);
    Localization::OnLanguageChanged.Remove(h);
    Localization::OnLanguageChanged.Add(h);
}

void SettingDialog::OnDisable() {
    BaseUI::OnDisable();
    // A button that was missing in OnEnable left its bound reference empty, so nothing is removed
    // for it and its listener id is not used.
    if (eng::Button* b = boundLan_.get()) b->onClick.RemoveListener(lanListener_);
    if (eng::Button* b = boundMail_.get()) b->onClick.RemoveListener(mailListener_);
    boundLan_.reset();
    boundMail_.reset();
    Localization::OnLanguageChanged.Remove(LanguageHandler::Of(this, &SettingDialog::UpdateLanguageText));
}

void SettingDialog::UpdateLanguageText() {
    if (eng::Text* text = lanText.get())
        text->SetText(Localization::GetLanguageDisplayName(Localization::CurrentLanguageCode()));
}

void SettingDialog::OpenLanguageDialog() {
    LanguageDialog* panel = languageDialog.get();
    if (!panel) return;
    panel->gameObject()->SetActive(true);
    // The panel's OnEnable only binds listeners, and while hidden it does not follow language
    // changes, so the highlight has to be painted anew at each opening.
    panel->InitData();
}

void SettingDialog::CopySupportAddress() {
    eng::Device::SetClipboard(supportAddress);
    ToastManager::ToastKey("Email copied!");
}

// ---- layout --------------------------------------------------------------------------------------

namespace {

// Adds one settings row: background, badge, label and a switch whose class is the template
// argument. The y value is measured from the top edge of the body, so it is negative; rows are 150
// high and the callers step by 170 (-90, -260, -430 and so on), which leaves gaps of 20.
template <class Toggle>
void ToggleRow(eng::Object* body, const char* name, const std::string& key, const std::string& icon,
               float y) {
    using namespace uistyle;
    eng::Object* row = Place(body, name, {0.5f, 1}, {0, y}, {860, 150});
    AddImage(row, kSand, "list_item_bg");
    eng::Object* badge = Place(row, "Icon", {0, 0.5f}, {85, 0}, {110, 110});
    AddImage(badge, kSea, icon);
    Label(row, "Label", key, {0, 0.5f}, {380, 0}, {420, 110}, 56, kInk, eng::TextAnchor::MiddleLeft);
    eng::Object* o = Place(row, "Toggle", {1, 0.5f}, {-140, 0}, {220, 110});
    AddImage(o, kWhite);
    auto* button = o->AddComponent<eng::Button>();
    // The button's own transition is off, leaving the look of the switch to the on and off sprites
    // set below.
    button->SetTransition(eng::Selectable::Transition::None);
    auto* toggle = o->AddComponent<Toggle>();
    toggle->on = UISprite("toggle_on");
    toggle->off = UISprite("toggle_off");
}

// Builds the panel as a full-size child with a dimmed shade behind it and returns its component,
// still visible; the caller hides it. The language buttons get no click listeners here, since
// OnEnable binds them from the table.
LanguageDialog* BuildLanguagePanel(eng::Object* root) {
    using namespace uistyle;
    eng::Object* panelRoot = Fill(root, "LanguageDialog");
    eng::Object* shade = Fill(panelRoot, "Shade");
    AddImage(shade, kDim);
    eng::Object* panel = Place(panelRoot, "Panel", {0.5f, 0.5f}, {0, 0}, {900, 1200});
    AddImage(panel, kCream, "dialog_frame");
    eng::Object* bar = Place(panel, "TitleBar", {0.5f, 1}, {0, -95}, {860, 150});
    AddImage(bar, kHeader, "dialog_header");
    Label(bar, "Title", LocKey("Language"), {0.5f, 0.5f}, {0, 0}, {600, 130}, 72, kWhite,
          eng::TextAnchor::MiddleCenter, true);
    eng::Button* close = MakeCloseButton(panel);

    auto* dialog = panelRoot->AddComponent<LanguageDialog>();
    dialog->closeBtn = close;
    // The close listener is persistent and holds a reference rather than the raw pointer, so a
    // click after the panel is gone does nothing.
    eng::Ref<LanguageDialog> self(dialog);
    close->onClick.AddPersistentListener([self] {
        if (LanguageDialog* d = self.get()) d->Close();
    });
    dialog->normalImage = UISprite("tab_off");
    dialog->selectImage = UISprite("tab_on");
    int i = 0;
    for (const LanguageDialog::Entry& e : LanguageDialog::Languages()) {
        // Even entries go to the left column and odd ones to the right, and the integer division
        // gives the row. Entry 5 ("ja") lands at x 205 and y -300 - 200 * 2 = -700; the eight
        // entries fill four rows, down to -900.
        const float x = (i % 2 == 0) ? -205.f : 205.f;
        const float y = -300.f - 200.f * static_cast<float>(i / 2);
        // The language names are each language's own: the same in every interface language.
        eng::Button* b = MakeButton(panel, std::string("Lang_") + e.code, {0.5f, 1}, {x, y}, {380, 160}, kSky,
                                    "tab_off", "", 52, kNavy);
        // The button is made with an empty caption and gets a separate label, so that the display
        // name is set directly as text instead of being handed over as a caption key.
        eng::Object* label = Fill(b->gameObject(), "Label", 12);
        AddLabel(label, "", 52, kNavy)->SetText(Localization::GetLanguageDisplayName(e.code));
        // Stores the button in the field named by the table row, which is where OnEnable and
        // UpdateHighlight look for it.
        dialog->*e.button = b;
        ++i;
    }
    return dialog;
}

}  // namespace

SettingDialog* BuildSettingDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "SettingDialog", {960, 1500}, LocKey("Settings"));
    // Hidden before the dialog component is added, so its fields are all assigned by the time the
    // root is shown and OnEnable binds the buttons.
    f.root->SetActive(false);
    ToggleRow<ButtonMusicToggle>(f.body, "MusicRow", LocKey("Music"), "icon_music", -90);
    ToggleRow<ButtonSoundToggle>(f.body, "SoundRow", LocKey("Sound"), "icon_sound", -260);
    ToggleRow<ButtonVibrateToggle>(f.body, "VibrateRow", LocKey("Vibration"), "icon_vibrate", -430);
    ToggleRow<ButtonNotifyToggle>(f.body, "NotifyRow", LocKey("Notifications"), "icon_notify", -600);

    eng::Object* lanRow = Place(f.body, "LanguageRow", {0.5f, 1}, {0, -770}, {860, 150});
    AddImage(lanRow, kSand, "list_item_bg");
    eng::Object* globe = Place(lanRow, "Icon", {0, 0.5f}, {85, 0}, {110, 110});
    // A picture of its own when the art has one, else the info sign.
    AddImage(globe, kSea, UISprite("icon_language") ? "icon_language" : "icon_info");
    Label(lanRow, "Label", LocKey("Language"), {0, 0.5f}, {300, 0}, {260, 110}, 56, kInk,
          eng::TextAnchor::MiddleLeft);
    eng::Button* lanBtn =
        MakeButton(lanRow, "LanguageBtn", {1, 0.5f}, {-200, 0}, {360, 120}, kSea, "btn_blue", "");
    eng::Object* lanLabel = Fill(lanBtn->gameObject(), "Label", 10);
    // The caption is a text of its own because UpdateLanguageText rewrites it with the current
    // language's name.
    eng::Text* lanText = AddLabel(lanLabel, "", 52, kWhite);

    eng::Button* mailBtn = MakeButton(f.body, "SupportBtn", {0.5f, 0}, {0, 250}, {620, 150}, kOrange,
                                      "btn_orange", LocKey("Support"), 60);
    Label(f.body, "SupportNote", LocKey("Tap to copy our support address"), {0.5f, 0}, {0, 120}, {820, 80},
          40, kInk);

    auto* dialog = f.root->AddComponent<SettingDialog>();
    dialog->dialogType = GameData::E_Activity::Setting;
    dialog->closeBtn = f.close;
    dialog->bgCloseBtn = f.background;
    dialog->mailBtn = mailBtn;
    dialog->lanBtn = lanBtn;
    dialog->lanText = lanText;
    LanguageDialog* languages = BuildLanguagePanel(f.root);
    // Hidden on its own as well, since showing the root would otherwise bring the panel up with
    // the dialog.
    languages->gameObject()->SetActive(false);
    dialog->languageDialog = languages;
    dialog->UpdateLanguageText();
    return dialog;
}
