/*
 * Presents the ship gained by merging two of the kind below it. OnEnable saves the middle
 * picture's transform, ShowDialog fills in pictures and stat bars and starts the growth and a
 * delayed firework, and OnDisable restores the transform. CloseDialog sends the new ship's icon
 * flying to the shop button, and the landing may bring an interstitial. The saved transform ties
 * these steps together: the animation ends at it, so it must be taken before the animation starts
 * and restored before the next showing.
 */
#include "progression/MergePlane.h"

#include "data/state/PlayerManager.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Random.h"
#include "framework/core/Features.h"
#include "framework/core/PoolManager.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/UIOutlets.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ui/GroundUIManager.h"
#include "progression/Fireworks.h"
#include "progression/ShopPlaneDialog.h"

using Type = GameData::E_Activity;

namespace {

void Play(SoundController::E_Sound s) {
    if (SoundController* sound = SoundController::Instance()) sound->Play(s, 1);
}

// The picture boxes have fixed sizes, so the aspect is preserved to keep ship art of other
// proportions from being stretched.
void SetIcon(const eng::Ref<eng::Image>& image, const std::string& path) {
    if (eng::Image* i = image.get()) {
        i->SetSprite(Utility::AssetRelate::LoadSprite(path));
        i->SetPreserveAspect(true);
    }
}

}  // namespace

// The argument is the kind that was merged, not the result. For 3, both side pictures show ship 3,
// the middle one ship 4, and the text reads "Lv.4".
void MergePlane::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    const int id = args.Get<int>(0, 1);
    shownFrom = id;
    PlayerManager* player = PlayerManager::Instance();
    auto oldRow = player ? player->GetShopPlaneById(id) : nullptr;
    auto newRow = player ? player->GetShopPlaneById(id + 1) : nullptr;
    if (oldRow) {
        SetIcon(left, oldRow->icon());
        SetIcon(right, oldRow->icon());
    }
    if (newRow) {
        SetIcon(center, newRow->icon());
        // Remembered for CloseDialog, which flies this same icon to the shop.
        targetPlane = newRow->icon();
    }
    PlayAnimation();
    GroundManager* ground = GroundManager::Instance();
    // Stats need two lookups: the player's own level for the new kind, then the configured row of
    // that kind at that level. If either is missing, `row` is null and the bars fall back to 0.
    auto user = ground ? ground->GetUserShopPlaneLevel(id + 1) : nullptr;
    auto row = ground && user ? ground->GetCfgPlaneLevel(id + 1, user->level) : nullptr;
    if (eng::Text* t = levelText.get()) t->SetText("Lv." + std::to_string(id + 1));
    StartCoroutine(PlayFirework());
    // A kind without its level row shows empty bars.
    const eng::Color none{1, 1, 1, 1};
    SetStatBar(speedProgress, row ? row->speed_slider() : 0, row ? row->speed_color() : none);
    SetStatBar(earningProgress, row ? row->earning_slider() : 0, row ? row->earning_color() : none);
    SetStatBar(capaProgress, row ? row->capa_slider() : 0, row ? row->capa_color() : none);
    SetStatBar(rangaeProgress, row ? row->range_slider() : 0, row ? row->range_color() : none);
}

// Starts the middle ship at a fifth of its size and tilted by 12 degrees, then tweens both back to
// the values saved in OnEnable. OutBack overshoots the full size slightly before settling; the
// turn ends 0.1 seconds after the growth.
void MergePlane::PlayAnimation() {
    eng::Image* c = center.get();
    if (!c) return;
    // The new ship grows in and sways once; the saved values put it back on closing.
    eng::Transform* t = c->transform();
    t->SetLocalScale({0.2f, 0.2f, 1});
    eng::Tweens::Scale(t, centerOriginalScale, 0.5f).SetEase(eng::Ease::OutBack);
    t->SetLocalEulerAngles({0, 0, -12});
    eng::Tweens::LocalRotate(t, centerOriginalAngles, 0.6f).SetEase(eng::Ease::OutQuad);
}

// Waits so that the sound and burst come after the ship has begun to appear. Both sounds play
// before the pool is asked, so they are heard even when no burst is available.
eng::Routine MergePlane::PlayFirework() {
    co_await eng::WaitForSeconds(kFireworkDelay);
    Play(SoundController::E_Sound::Firework);
    Play(SoundController::E_Sound::MergeNew);
    eng::Object* o = PoolExtension::GetPool(PoolEnums::PoolId::Fx_Firework, false);
    if (!o) co_return;
    // Without a dedicated parent the burst is placed at the dialog's own origin.
    eng::Object* parent = fireworkParent ? fireworkParent.get() : gameObject();
    o->transform()->SetParent(parent->transform(), false);
    o->transform()->SetLocalPosition({0, 0, 0});
    // Pooled objects are reused, so the scale is set outright instead of relying on what an
    // earlier use left.
    o->transform()->SetLocalScale({1, 1, 1});
    o->SetActive(true);
}

// Runs when the icon lands, by which time the dialog has closed, so it is static and uses only its
// argument and the managers. A shop button that is gone just skips the punch. From player level 5
// on, about half of the landings show an interstitial.
void MergePlane::OnFlightLanded(eng::Transform* shop) {
    if (shop) TransformExtension::MicroPunchScale(shop, false);
    PlayerManager* player = PlayerManager::Instance();
    if (player && player->GetPlayerLevel() > 4 && eng::Random::Range(0, 100) >= 50 &&
        UIOutlets::ShowInterstitial)
        UIOutlets::ShowInterstitial();
}

// An assigned planeShop is the flight's target; otherwise it is the bottom bar's shop button. With
// no target, effect manager or middle picture, the dialog closes without a flight, and so without
// the landing's interstitial.
void MergePlane::CloseDialog() {
    eng::Transform* shop = planeShop.get();
    if (!shop)
        if (GroundUIManager* bar = GroundUIManager::Instance(); bar && bar->shopBtn)
            shop = bar->shopBtn->transform();
    FxManager* fx = FxManager::Instance();
    eng::Image* c = center.get();
    if (fx && c && shop) {
        // The flight outlives the dialog and reads the level when it lands.
        eng::Ref<eng::Transform> target(shop);
        // Started before the base class closes the dialog, while the middle picture is still where
        // the player sees it. The callback captures only the reference to the target, never the
        // dialog.
        fx->FxOneIconFlyTo(targetPlane, c->transform()->position(), shop->position(), kFlightSeconds,
                           [target] { OnFlightLanded(target.get()); });
    }
    BaseUI::CloseDialog();
}

// Saves the resting transform at each enabling. This relies on OnDisable having restored it: if a
// closing at scale 0.6 left it there, 0.6 would be saved as the full size and later showings would
// grow only that far.
void MergePlane::OnEnable() {
    if (eng::Image* c = center.get()) {
        eng::Transform* t = c->transform();
        centerOriginalScale = t->localScale();
        centerOriginalAngles = t->localEulerAngles();
        centerOriginalLocalPosition = t->localPosition();
    }
    BaseUI::OnEnable();
}

void MergePlane::OnDisable() {
    if (eng::Image* c = center.get()) {
        eng::Transform* t = c->transform();
        // The tweens are killed first; one still running after an early close would overwrite the
        // values restored below.
        eng::Tweens::Kill(t);
        t->SetLocalScale(centerOriginalScale);
        t->SetLocalEulerAngles(centerOriginalAngles);
        t->SetLocalPosition(centerOriginalLocalPosition);
    }
    BaseUI::OnDisable();
}

namespace {

// Makes one stat line, a label and a bar at the same height, and returns the fill image that
// ShowDialog passes to SetStatBar.
eng::Image* Bar(eng::Object* body, const char* name, const char* key, float y) {
    using namespace uistyle;
    Label(body, std::string(name) + "Label", key, {0.5f, 0}, {-250, y}, {240, 60}, 44, kInk,
          eng::TextAnchor::MiddleLeft);
    eng::Image* fill = uistyle::MakeBar(body, std::string(name) + "Slider", {0.5f, 0}, {130, y}, {460, 40},
                                        uistyle::kGreen, "progress_fill_green", 5, uistyle::kClippedFill);
    return fill;
}

}  // namespace

// Creates the parts with empty pictures and texts; ShowDialog supplies the content for each merge.
MergePlane* BuildMergePlane(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "MergePlane", {960, 1300}, LocKey("New Ship!"));
    auto* dialog = AttachDialog<MergePlane>(f, Type::MergePlane);

    eng::Object* stage = Place(f.body, "Stage", {0.5f, 1}, {0, -250}, {880, 480});
    AddImage(stage, kSky, "panel_inner");
    auto ship = [&](const char* name, eng::Vec2 pos, eng::Vec2 size) {
        eng::Object* o = Place(stage, name, {0.5f, 0.5f}, pos, size);
        eng::Image* image = AddImage(o, kWhite);
        // The ships are only for show, so they leave taps to whatever lies beneath them.
        image->SetRaycastTarget(false);
        return image;
    };
    dialog->left = ship("Left", {-300, -90}, {200, 160});
    dialog->right = ship("Right", {300, -90}, {200, 160});
    // Placed at the same point as the middle ship and created before it, so the burst is centred
    // on the ship and precedes it in sibling order.
    eng::Object* fire = Place(stage, "FireworkParent", {0.5f, 0.5f}, {0, 30}, {10, 10});
    dialog->fireworkParent = eng::Ref<eng::Object>(fire);
    dialog->center = ship("Center", {0, 30}, {380, 300});
    dialog->levelText =
        Label(f.body, "Level", "", {0.5f, 1}, {0, -540}, {400, 90}, 72, kNavy, eng::TextAnchor::MiddleCenter);
    // The four bars are measured from the panel's bottom edge, 90 pixels apart from 380 down to
    // 110.
    dialog->speedProgress = Bar(f.body, "Speed", LocKey("Speed"), 380);
    dialog->earningProgress = Bar(f.body, "Earning", LocKey("Earning"), 290);
    dialog->capaProgress = Bar(f.body, "Capacity", LocKey("Capacity"), 200);
    dialog->rangaeProgress = Bar(f.body, "Range", LocKey("Range"), 110);
    Fireworks::Register(layer);
    return dialog;
}

HARBOUR_FEATURE(MergePlane) {
    features::RegisterDialog({Type::MergePlane, features::Layer::Full, 130,
                              [](eng::Object* canvas) -> BaseUI* { return BuildMergePlane(canvas); }});
}
