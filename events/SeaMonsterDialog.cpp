/*
 * Runs the octopus fight on screen. The hit points and the cannonball stock live in
 * SeaMonsterManager; the dialog reads them and redraws after each change. A shot pays its
 * cannonball at once, flies a pooled ball to the octopus's mouth, and takes hit points and draws
 * loot only when it lands. The builder at the end lays out the widgets, fills the dialog's
 * references and wires the buttons to its methods. Since a flight or a tap can outlast the dialog,
 * those callbacks hold a Ref to it and test it first.
 */
#include "events/SeaMonsterDialog.h"

#include <algorithm>

#include "data/config/GameTables.h"
#include "data/state/ActivityManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/util/Random.h"
#include "events/EventPools.h"
#include "events/SeaMonsterManager.h"
#include "framework/core/Features.h"
#include "framework/core/PoolManager.h"
#include "framework/core/PoolRegister.h"
#include "framework/ui/SliderAnimation.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/ui/VibrateController.h"
#include "framework/util/ListExtensions.h"
#include "framework/util/Localization.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ground/FxManager.h"
#include "services/AdsManager.h"

using ID = ActionEnums::ActionID;

namespace {
constexpr const char* kMonster = "Monster";
constexpr float kShotSeconds = 0.25f;

// Registering and unregistering both build their handler here, so they name the same object and
// method.
ActivityTimeHandler Countdown(SeaMonsterDialog* self) {
    return ActivityTimeHandler::Of(self, &SeaMonsterDialog::OnUpdateTimes);
}

void Punch(eng::Component* c) {
    if (c) TransformExtension::MicroPunchScale(c->transform(), false);
}

}  // namespace

// The order of the tests matters: 5 also satisfies the test for 30, so the lower band is asked
// first. Thus 5 and below, 0 included, gives the farewell, 6 to 30 the warning, and anything
// between 30 and full strength no line of its own.
std::string SeaMonsterDialog::BubbleKeyFor(int hp) {
    if (hp >= GameConfig::MonsterMaxHp) return "This is my treasure, and no one can take it!";
    if (hp <= 5) return "Enjoy your victory, but I'll be back!";
    if (hp <= 30) return "You're strong, but I'm not done yet!";
    return "";
}

// The listeners and the countdown added here are taken off again in OnDisable, so a closed dialog
// is not called.
void SeaMonsterDialog::OnEnable() {
    BaseActivityDialog::OnEnable();
    EnsurePools();
    bound_.Listen(this, ID::AdsAddMonsterBullet, &SeaMonsterDialog::AdsAddMonsterBullet);
    bound_.Listen(this, ID::UpdateMonsterCannonball, &SeaMonsterDialog::UpdateMonsterCannonball);
    if (ActivityManager* calendar = ActivityManager::Instance()) {
        // Removing the handler first keeps a repeated enable from leaving two countdown entries.
        calendar->UnRegisterTimeUpdate(kMonster, Countdown(this));
        calendar->RegisterTimeUpdate(kMonster, Countdown(this));
    }
}

void SeaMonsterDialog::OnDisable() {
    BaseActivityDialog::OnDisable();
    bound_.Clear();
    if (ActivityManager* calendar = ActivityManager::Instance())
        calendar->UnRegisterTimeUpdate(kMonster, Countdown(this));
}

// Offers bulletTemplate as the source of the Monter_bullet pool, from which AttackMonster takes
// its balls.
void SeaMonsterDialog::EnsurePools() {
    eventpools::Register(gameObject(), poolsRegistered_,
                         {{PoolEnums::PoolId::Monter_bullet, bulletTemplate, 3, true}});
}

// Draws everything once from the manager's current values. The countdown is drawn by hand so that
// its text does not wait for the calendar's next update.
void SeaMonsterDialog::ShowDialog(const DialogArgs& args) {
    BaseActivityDialog::ShowDialog(args);
    UpdateMonsterState();
    UpdateMonsterCannonball();
    ShowTalkDialog();
    OnUpdateTimes(0);
}

// The one place that redraws bar, number and bubble from the hit points; call it after any change
// to them.
void SeaMonsterDialog::UpdateMonsterState() {
    SeaMonsterManager* m = SeaMonsterManager::Instance();
    if (!m) return;
    const int hp = m->GetMonsterHp();
    // Both sides are cast first: an integer division would give 0 for every value below the
    // maximum.
    const float value = static_cast<float>(hp) / static_cast<float>(GameConfig::MonsterMaxHp);
    if (SliderAnimation* bar = monsterHpSlider.get()) {
        if (hp <= 0) {
            // At zero the value is set on the slider itself, past the animation, so a defeated
            // octopus shows an empty bar at once.
            if (eng::Slider* s = bar->slider.get()) s->SetValue(value);
        } else {
            bar->SetSliderValue(value, 0.1f, false);
        }
    }
    if (eng::Text* t = monsterHp.get())
        t->SetText(std::to_string(hp) + "/" + std::to_string(GameConfig::MonsterMaxHp));
    CheckMonsterTalk(hp);
}

// Changes the text only when there is a line to say. In the middle band, the chest's warning from
// ClickChest therefore stays until the hit points reach a band with its own line.
void SeaMonsterDialog::CheckMonsterTalk(int hp) {
    eng::Text* t = talkBubbleText.get();
    if (!t) return;
    std::string key = BubbleKeyFor(hp);
    // The middle band keeps what the octopus last said; a bubble with nothing said yet (the first
    // opening after a start) says what it said at full strength.
    if (key.empty() && t->text().empty()) key = BubbleKeyFor(GameConfig::MonsterMaxHp);
    if (!key.empty()) t->SetText(Localization::Get(key));
}

// Runs both as an event listener and as a direct call after a shot. The two buttons stand in the
// same place, and the stock decides which one is active: with 1 or more it is the fire button,
// otherwise the ad button.
void SeaMonsterDialog::UpdateMonsterCannonball(const ActionArgs&) {
    const eng::BigNumber stock = SeaMonsterManager::GetBulletCount();
    if (eng::Text* t = bulletText.get())
        t->SetText(Utility::ValueFormatRelate::ValueWithComma(stock.ToDouble(), false));
    const bool has = stock >= eng::BigNumber(1);
    if (eng::Button* b = attackBtn.get()) b->gameObject()->SetActive(has);
    if (eng::Button* b = adBulletBtn.get()) b->gameObject()->SetActive(!has);
}

// SetBulletCount takes a change, not a total (a shot passes -1), so the ad's cannonballs are added
// to the stock.
void SeaMonsterDialog::AdsAddMonsterBullet(const ActionArgs&) {
    SeaMonsterManager::SetBulletCount(SeaMonsterManager::AdCannonballs);
    UpdateMonsterCannonball();
}

// The calendar calls this with an argument that is not used; the time left is worked out afresh
// from the current time.
void SeaMonsterDialog::OnUpdateTimes(double) {
    eng::Text* t = refreshNeedTime.get();
    if (!t) return;
    const double left =
        SeaMonsterManager::GetNeedRefreshTime() - Utility::TimeRelate::GetCurrentTimeInSeconds();
    // A time already past (nothing in the game sets one) shows no countdown.
    if (left > 0)
        t->SetText(Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(left)));
    else
        t->SetText("--");
}

// Opens the octopus's talk by itself only while GetMonsterShow holds; a tap on the octopus, in
// ClickMonster, opens the same talk without that condition.
void SeaMonsterDialog::ShowTalkDialog() {
    SeaMonsterManager* m = SeaMonsterManager::Instance();
    if (!m || !m->GetMonsterShow()) return;
    if (UIManager* ui = UIManager::Instance()) ui->ShowTalkDialog(TalkGameData::E_TalkGroup::OctopusInit);
    m->SetMonsterFistShow(false);
}

void SeaMonsterDialog::ClickMonster() {
    if (UIManager* ui = UIManager::Instance()) ui->ShowTalkDialog(TalkGameData::E_TalkGroup::OctopusInit);
}

void SeaMonsterDialog::ClickChest() {
    if (eng::Object* bubble = talkBubbleGo.get())
        TransformExtension::MicroPunchScale(bubble->transform(), false);
    if (eng::Text* t = talkBubbleText.get()) t->SetText(Localization::Get("Don't touch my treasure chest!"));
}

// Only starts the video. The cannonballs are credited in AdsAddMonsterBullet, when that event
// arrives.
void SeaMonsterDialog::AddBullet() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowAddMonsterBulletVideo();
}

// The checks run in this order so that a shot at a defeated octopus costs nothing and an empty
// stock leads to the ad. The stock check is needed although the fire button is hidden at zero,
// because the cannon itself calls this too.
void SeaMonsterDialog::AttackMonster() {
    SeaMonsterManager* m = SeaMonsterManager::Instance();
    if (!m) return;
    if (m->GetMonsterHp() <= 0) {
        ToastManager::ToastKey("The Giant Octopus has been defeated!");
        return;
    }
    if (!(SeaMonsterManager::GetBulletCount() > eng::BigNumber(0))) {
        AddBullet();
        return;
    }
    // Paid when fired, not when it lands, so quick taps during a flight cannot fire more balls
    // than the stock holds.
    SeaMonsterManager::SetBulletCount(-1);
    UpdateMonsterCannonball();

    eng::Object* ball = PoolExtension::GetPool(PoolEnums::PoolId::Monter_bullet, true);
    eng::Object* mouth = octopusMouth.get();
    if (ball && bulletStart && mouth) {
        // Starting at local zero under bulletStart puts the ball at the cannon's muzzle; a reused
        // ball still has the position where its last flight ended.
        ball->transform()->SetParent(bulletStart->transform(), false);
        if (auto* img = ball->GetComponent<eng::Image>()) img->SetNativeSize();
        ball->transform()->SetLocalPosition({0, 0, 0});
        ball->transform()->SetLocalScale({1, 1, 1});
        // The flight may outlive the dialog or the ball, so the callback holds Refs, which give
        // null once the object is gone.
        eng::Ref<SeaMonsterDialog> self(this);
        eng::Ref<eng::Object> ballRef(ball);
        // The target is the mouth's position at launch; the explosion reads the position again on
        // landing.
        eng::Tweens::Move(ball->transform(), mouth->transform()->position(), kShotSeconds)
            .SetEase(eng::Ease::InQuad)
            .OnComplete([self, ballRef] {
                SeaMonsterDialog* d = self.get();
                if (eng::Object* b = ballRef.get())
                    PoolExtension::SetPool(PoolEnums::PoolId::Monter_bullet, b);
                // Tested only after the ball has gone back to its pool, so a dialog closed in
                // mid-flight does not keep the ball out of it. The hit itself is then dropped.
                if (!d) return;
                if (eng::Object* at = d->octopusMouth.get())
                    d->InstanceFxExplodeTrap(at->transform()->position());
                Punch(d->monsterBtn.get());
                d->ReduceMonsterHp();
            });
    } else {
        // Without the cannonball's picture the shot still lands.
        if (ball) PoolExtension::SetPool(PoolEnums::PoolId::Monter_bullet, ball);
        ReduceMonsterHp();
    }
    // The recoil, sound and vibration belong to the firing, so they come at once, with or without
    // a ball in flight.
    Punch(cannonGo.get());
    if (SoundController* sound = SoundController::Instance())
        sound->Play(SoundController::E_Sound::MonsterKick, 0.8f);
    if (VibrateController* v = VibrateController::Instance()) v->MediumImpact();
}

// Called once for each ball that lands. Several balls can be in the air together, so the hit
// points are read here again and not taken from the moment of firing.
void SeaMonsterDialog::ReduceMonsterHp() {
    SeaMonsterManager* m = SeaMonsterManager::Instance();
    // A ball still flying when the octopus died does nothing.
    if (!m || m->GetMonsterHp() < 1) return;
    const int damage = eng::Random::Range(SeaMonsterManager::MinDamage, SeaMonsterManager::MaxDamage + 1);
    // The change is negative and never larger than what is left: a roll of 7 against 3 hit points
    // gives -3. The hit points end at 0, and the jumping number shows the loss that really
    // happened.
    const int change = -std::min(m->GetMonsterHp(), damage);
    // Without a mouth object the number jumps from the dialog's own position.
    const eng::Vec3 mouth = octopusMouth ? octopusMouth->transform()->position() : transform()->position();
    m->SetMonsterHp(change);
    FxManager* fx = FxManager::Instance();
    if (fx)
        fx->FxTextJump("Sprites/Icons/icon_blood", mouth + eng::Vec3{0, 0.5f, 0}, eng::BigNumber(change),
                       {1, 1}, true);

    // Drawn on each hit that counts, not just on the last one; a draw may also bring nothing.
    if (auto loot = SeaMonsterManager::DrawHitLoot(ListExtensions::NewGenerator())) {
        auto goods = GameTables::Main().gameData().GetC_Goods(loot->goodsId);
        if (fx && goods && monsterBtn)
            fx->FxPopGoods(goods, loot->count, monsterBtn->transform()->position());
        auto stuff = std::make_shared<User_RewardStuff>(*loot);
        // Whether the drop was kept is told by the list's growth, so the size must be taken before
        // AddFarmStuff. Without the save manager it counts as not stored.
        const bool stored = [&] {
            GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance();
            if (!saves) return false;
            const size_t before = saves->saveFarmStuff.farmStuffList.size();
            saves->AddFarmStuff(stuff);
            return saves->saveFarmStuff.farmStuffList.size() > before;
        }();
        // A ground already full keeps no record, so it shows no drop either.
        if (FarmManager* farm = FarmManager::Instance(); farm && stored)
            farm->CheckAndSpawnFarmStuffGo(stuff, true);
    }
    if (FarmManager* farm = FarmManager::Instance()) farm->SetFishCount();
    // Comes after SetMonsterHp, so the bar, the number and the bubble show the new value.
    UpdateMonsterState();
}

// Does nothing when the pool gives no effect. The effect is placed before it is activated, so it
// does not start at the spot of its last use.
void SeaMonsterDialog::InstanceFxExplodeTrap(eng::Vec3 position) {
    eng::Object* o = PoolExtension::GetPool(PoolEnums::PoolId::Fx_Explode, false);
    if (!o) return;
    o->transform()->SetPosition(position);
    o->SetActive(true);
}

// ---- layout -----------------------------------------------------------------------------------

SeaMonsterDialog* BuildSeaMonsterDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "SeaMonsterDialog", {980, 1560}, LocKey("Giant Octopus"));
    auto* d = AttachDialog<SeaMonsterDialog>(f, GameData::E_Activity::Monster);

    d->endTimeText =
        eng::Ref<eng::Text>(Label(f.body, "EndTime", "", {0.5f, 1}, {0, -50}, {880, 60}, 40, kInk));
    eng::Object* need = Place(f.body, "NeedRefresh", {0.5f, 1}, {0, -110}, {880, 50});
    d->refreshNeedTime = eng::Ref<eng::Text>(AddLabel(need, "", 34, kNavy));

    // The octopus with its chest and its bubble.
    eng::Object* sea = Place(f.body, "OctopusSea", {0.5f, 1}, {0, -520}, {900, 700});
    AddImage(sea, kSky, "panel_inner");
    eng::Button* octopus =
        MakeButton(sea, "MonsterBtn", {0.5f, 0.5f}, {-60, 40}, {460, 460}, kRed, "octopus", "");
    // Replaces the picture that MakeButton was given with the octopus sprite loaded by path.
    if (auto* img = octopus->GetComponent<eng::Image>())
        img->SetSprite(Utility::AssetRelate::LoadSprite("Sprites/Monster/octopus"));
    d->monsterBtn = eng::Ref<eng::Button>(octopus);
    // A child of the octopus button, 60 below its centre, so the shots' target moves with the
    // octopus.
    d->octopusMouth =
        eng::Ref<eng::Object>(Place(octopus->gameObject(), "OctopusMouth", {0.5f, 0.5f}, {0, -60}, {20, 20}));
    eng::Button* chest =
        MakeButton(sea, "ChestBtn", {0.5f, 0.5f}, {300, -220}, {200, 200}, kGold, "chest_gold", "");
    d->chestBtn = eng::Ref<eng::Button>(chest);
    eng::Object* bubble = Place(sea, "TalkBubble", {0.5f, 1}, {160, -90}, {520, 150});
    AddImage(bubble, kCream, "talk_bubble");
    d->talkBubbleGo = eng::Ref<eng::Object>(bubble);
    eng::Object* bubbleText = Fill(bubble, "Text", 16);
    d->talkBubbleText = eng::Ref<eng::Text>(AddLabel(bubbleText, "", 32, kInk));
    d->talkBubbleText->SetWrap(true);

    // The hit-point bar.
    eng::Slider* slider =
        MakeBar(f.body, "MonsterHpSlider", {0.5f, 1}, {0, -920}, {780, 70}, kRed, "progress_fill_red", 6);
    eng::Object* bar = slider->gameObject();
    // Full until UpdateMonsterState sets the real share.
    slider->SetValue(1);
    auto* anim = bar->AddComponent<SliderAnimation>();
    anim->slider = eng::Ref<eng::Slider>(slider);
    d->monsterHpSlider = eng::Ref<SliderAnimation>(anim);
    d->monsterHp = eng::Ref<eng::Text>(Label(bar, "MonsterHp", "", {0.5f, 0.5f}, {0, 0}, {400, 70}, 40,
                                             kWhite, eng::TextAnchor::MiddleCenter, true));

    // The cannon, the counter and the buttons.
    eng::Button* cannon =
        MakeButton(f.body, "CannonGo", {0.5f, 0}, {-300, 330}, {240, 200}, kNavy, "cannonball_big", "");
    d->cannonGo = eng::Ref<eng::Button>(cannon);
    // Anchored to the top centre of the cannon, which is where the balls start.
    d->bulletStart =
        eng::Ref<eng::Object>(Place(cannon->gameObject(), "BulletStart", {0.5f, 1}, {0, 0}, {10, 10}));
    eng::Object* counter = Place(f.body, "BulletCounter", {0.5f, 0}, {80, 330}, {360, 110});
    AddImage(counter, kSand, "hud_counter_bg");
    eng::Object* icon = Place(counter, "bulletIcon", {0, 0.5f}, {60, 0}, {90, 90});
    d->bulletIcon = eng::Ref<eng::Image>(AddImage(icon, kNavy, "cannonball"));
    d->bulletText =
        eng::Ref<eng::Text>(Label(counter, "BulletText", "", {0.5f, 0.5f}, {40, 0}, {240, 90}, 52, kWhite));
    d->attackBtn = eng::Ref<eng::Button>(
        MakeButton(f.body, "AttackBtn", {0.5f, 0}, {0, 140}, {460, 150}, kRed, "btn_red", LocKey("Fire!")));
    // Same place and size as the fire button; UpdateMonsterCannonball keeps just one of them
    // active.
    eng::Button* ad =
        MakeButton(f.body, "AdBulletBtn", {0.5f, 0}, {0, 140}, {460, 150}, kSea, "btn_blue", "");
    eng::Object* adIcon = Place(ad->gameObject(), "Ad", {0.5f, 0.5f}, {-120, 0}, {90, 90});
    AddImage(adIcon, kWhite, "icon_ad", kIconAtlas);
    // The +10 is fixed text, not read from SeaMonsterManager::AdCannonballs, so a change to that
    // number has to be made here as well.
    Label(ad->gameObject(), "Label", "", {0.5f, 0.5f}, {40, 0}, {260, 90}, 52, kWhite)->SetText("+10");
    d->adBulletBtn = eng::Ref<eng::Button>(ad);

    // The cannonball the pool copies.
    eng::Object* ball = eng::CreateUIObject("MonsterBullet", f.root);
    eng::RectOf(ball)->SetSizeDelta({70, 70});
    AddImage(ball, kNavy, "cannonball");
    // The template stays hidden; the balls that fly are the pool's copies.
    ball->SetActive(false);
    d->bulletTemplate = eng::Ref<eng::Object>(ball);

    eng::Ref<SeaMonsterDialog> ref(d);
    // Binds a button to a method through the Ref, so a tap that comes after the dialog is gone
    // does nothing.
    auto wire = [ref](eng::Button* b, void (SeaMonsterDialog::*fn)()) {
        b->onClick.AddPersistentListener([ref, fn] {
            if (SeaMonsterDialog* dd = ref.get()) (dd->*fn)();
        });
    };
    wire(octopus, &SeaMonsterDialog::ClickMonster);
    wire(ad, &SeaMonsterDialog::AddBullet);
    wire(d->attackBtn.get(), &SeaMonsterDialog::AttackMonster);
    // The cannon fires just as the button does, and it stays visible with an empty stock, when a
    // tap on it leads to the ad.
    wire(cannon, &SeaMonsterDialog::AttackMonster);
    wire(chest, &SeaMonsterDialog::ClickChest);
    return d;
}

// Registers the builder under the Monster activity, on the full-screen layer.
HARBOUR_FEATURE(SeaMonsterDialog) {
    features::RegisterDialog({GameData::E_Activity::Monster, features::Layer::Full, 160,
                              [](eng::Object* canvas) -> BaseUI* { return BuildSeaMonsterDialog(canvas); }});
}
