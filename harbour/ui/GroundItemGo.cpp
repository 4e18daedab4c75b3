/*
 * Shows an activity countdown on a marker in the fishing ground and opens the sea-monster dialog
 * on touch. Build puts the picture, touch circle and label together and adds the component last.
 * While enabled, the component is registered with ActivityManager, which feeds UpdateTime;
 * disabling it ends the registration.
 */
#include "harbour/ui/GroundItemGo.h"

#include <cmath>
#include <cstdint>

#include "data/state/ActivityManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIManager.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"
#include "harbour/ground/HarbourLinks.h"

namespace {
// The calendar hands countdowns out under the activity's name.
constexpr const char* kMonster = "Monster";

// Registering and unregistering both build their handler here, so the two match by object and
// method and no handler has to be stored.
ActivityTimeHandler Listener(GroundItemGo* self) {
    return ActivityTimeHandler::Of(self, &GroundItemGo::UpdateTime);
}
}  // namespace

void GroundItemGo::OnEnable() {
    if (ActivityManager* calendar = ActivityManager::Instance()) {
        // Removed before being added, so that enabling again cannot leave the marker registered
        // twice.
        calendar->UnRegisterTimeUpdate(kMonster, Listener(this));
        calendar->RegisterTimeUpdate(kMonster, Listener(this));
    }
}

void GroundItemGo::OnDisable() {
    if (ActivityManager* calendar = ActivityManager::Instance())
        calendar->UnRegisterTimeUpdate(kMonster, Listener(this));
}

void GroundItemGo::UpdateTime(double remaining) {
    // Part seconds are dropped: 59.9 is shown as 59.
    if (eng::Text* t = timeText.get())
        t->SetText(Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(std::floor(remaining))));
}

void GroundItemGo::OnWorldPointerDown(eng::Vec3 /*world*/) {
    if (HarbourLinks::IsDialogShowed()) return;
    TransformExtension::MicroPunchScale(transform(), false);
}

void GroundItemGo::OnWorldPointerUp(eng::Vec3 /*world*/) {
    // Asked again on release, because a dialog may have opened since the press.
    if (HarbourLinks::IsDialogShowed()) return;
    if (UIManager* ui = UIManager::Instance()) ui->ShowSeaMonsterDialog();
}

GroundItemGo* GroundItemGo::Build(eng::Object* marker) {
    auto* picture = marker->AddComponent<eng::SpriteRenderer>();
    picture->SetSprite(Utility::AssetRelate::LoadSprite("Sprites/Goods/octopus"));
    picture->SetSortingLayerName("Ground");
    picture->SetSortingOrder(6);
    picture->SetSize({0.9f, 0.9f});
    auto* area = marker->AddComponent<eng::CircleCollider2D>();
    // Half of the 0.9 picture, so the touch circle just reaches its edges.
    area->SetRadius(0.45f);
    area->SetIsTrigger(true);

    eng::Object* label = eng::Object::Create("TimeLabel", marker);
    label->transform()->SetLocalPosition({0, -0.55f, 0});
    auto* back = label->AddComponent<eng::SpriteRenderer>();
    back->SetSprite(Utility::AssetRelate::LoadSprite("Sprites/UI/box_timer_bg"));
    back->SetSortingLayerName("Ground");
    back->SetSortingOrder(7);
    back->SetSize({0.9f, 0.26f});
    auto* text = eng::Object::Create("Time", label)->AddComponent<eng::Text>();
    // The countdown keeps to its plate ("02d16h52m46s" is drawn smaller than "5m").
    text->SetFontSize(24);
    text->SetAlignment(eng::TextAnchor::MiddleCenter);
    text->SetWorldBox({84, 24});
    text->SetWrap(false);
    text->SetBestFit(true);
    text->SetBestFitRange(10, 24);

    auto* go = marker->AddComponent<GroundItemGo>();
    // Set only after the component exists; until then UpdateTime finds no label and does nothing.
    go->timeText = eng::Ref<eng::Text>(text);
    return go;
}
