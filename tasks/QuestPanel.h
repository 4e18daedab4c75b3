#pragma once
// The dialog of the daily quests: the plain placeholder panel, opened and closed by its type; it keeps the
// arguments it was last shown with.
#include "framework/ui/PlaceholderDialog.h"

class QuestPanel : public StandInDialog<BaseUI> {
  public:
    // Fly target of quest cups while the quests are shown.
    eng::Ref<eng::Object> TargetGo;
};
