#include "tasks/QuestPanel.h"

#include "framework/core/Features.h"
#include "framework/ui/PlaceholderDialog.h"
#include "framework/util/Localization.h"

HARBOUR_FEATURE(QuestPanel) {
    features::AddDialog<QuestPanel>(
        GameData::E_Activity::Quest, features::Layer::Full, 60,
        [](QuestPanel* d) { d->TargetGo = eng::Ref<eng::Object>(PlaceholderPicture(d)); });
    features::AddButton(GameData::E_Activity::Quest, features::Column::Left, 10, "btn_main_quest",
                        LocKey("Quests"), nullptr, true);
}
