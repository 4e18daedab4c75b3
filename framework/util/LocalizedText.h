#pragma once
// A label that shows the text of a key and follows language changes while it is enabled. An empty
// key leaves the label's text alone, so code can write its own text into the label.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class LocalizedText : public eng::Cloneable<LocalizedText> {
  public:
    const std::string& Key() const { return _key; }
    // Stores the key and refreshes the label at once.
    void SetKey(const std::string& key);
    // Shows the key's text in the current language.
    void Refresh();

    // The label written to; found on the same object when not set.
    eng::Ref<eng::Text> _legacyText;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void FindLabels();
    std::string _key;
};
