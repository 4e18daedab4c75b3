/*
 * Keeps a label showing the text of its key. Enabling subscribes Refresh to language changes and
 * also runs it once, which picks up a switch made while the label was disabled; disabling
 * unsubscribes.
 */
#include "framework/util/LocalizedText.h"

#include "framework/util/Localization.h"

void LocalizedText::SetKey(const std::string& key) {
    _key = key;
    Refresh();
}

void LocalizedText::Refresh() {
    eng::Text* label = _legacyText.get();
    if (!label || _key.empty()) return;
    label->SetText(Localization::Get(_key));
}

void LocalizedText::FindLabels() {
    if (!_legacyText) _legacyText = eng::Ref<eng::Text>(GetComponent<eng::Text>());
}

void LocalizedText::Awake() { FindLabels(); }

void LocalizedText::OnEnable() {
    FindLabels();
    const auto h = LanguageHandler::Of(this, &LocalizedText::Refresh);
    // Removing first avoids a second subscription when this runs twice without a disable between.
    Localization::OnLanguageChanged.Remove(h);
    Localization::OnLanguageChanged.Add(h);
    Refresh();
}

void LocalizedText::OnDisable() {
    Localization::OnLanguageChanged.Remove(LanguageHandler::Of(this, &LocalizedText::Refresh));
}
