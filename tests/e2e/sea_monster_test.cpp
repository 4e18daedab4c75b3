// The sea monster through its event's calendar and its dialog: the marker hidden for a new player,
// shown on fishing place 1 once the event opens and makes a monster (with the starter cannonballs
// credited once), hidden with its dialog closed when the window ends, shown again in the next run,
// kept across a restart, and hidden once the monster is dead; then the fight, played through the
// dialog: the first talk, shots and their loot, the cannonball ad, the kill and after it.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "data/state/ActivityManager.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/util/Random.h"
#include "events/SeaMonsterDialog.h"
#include "events/SeaMonsterManager.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ground/GroundManager.h"
#include "progression/PlayerLevel.h"
#include "support/GameHarness.h"
#include "support/HarnessAds.h"
#include "tasks/QuestManager.h"

namespace {

using E = GameData::E_Activity;
using MonsterState = SeaMonsterManager::E_MonsterState;

// The wall clock's jumps forward; a restart starts the clock from the run's own time, so it is
// handed them as time away.
double jumped = 0;
void Jump(double seconds) {
    jumped += seconds;
    game::AdvanceWallClock(seconds);
}

double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }

double Cannonballs() {
    return GoodsManager::Instance()->GetUserGoodsById(GameConfig::CannonballId)->count.ToDouble();
}

bool MarkerShown() {
    eng::Object* marker = GroundManager::Instance()->octopusGo.get();
    return marker && marker->activeSelf();
}

// True when fishing place 1 wears the monster's look, false when its normal one; fails otherwise.
bool PlaceShowsOctopus() {
    GroundManager* ground = GroundManager::Instance();
    auto* look = ground->fishingPlace1->gameObject()->GetComponent<eng::SpriteRenderer>();
    EXPECT_NE(look, nullptr);
    if (!look) return false;
    EXPECT_TRUE(look->sprite() == ground->octopusSprite || look->sprite() == ground->normalSprite);
    return look->sprite() == ground->octopusSprite;
}

SeaMonsterDialog* OpenMonsterDialog() {
    UIManager::Instance()->ShowSeaMonsterDialog();
    game::drive::Wait(0.2);
    return UIManager::Instance()->GetActiveDialogByType<SeaMonsterDialog>(E::Monster);
}

// Level-ups as the level bar makes them, with the level-up bonus closed as a player would.
void LevelUpTo(int level) {
    while (PlayerManager::Instance()->GetPlayerLevel() < level) {
        PlayerLevel::Instance()->LevelUp();
        game::drive::Wait(1.0);
        UIManager::Instance()->CloseAllDialog();
    }
}

bool DialogShown(SeaMonsterDialog* dialog) { return dialog && dialog->gameObject()->activeInHierarchy(); }

}  // namespace

TEST(SeaMonster, TheMarkerFollowsTheMonsterAndItsEventWindow) {
    jumped = 0;
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    GroundManager* ground = GroundManager::Instance();
    ASSERT_NE(ground->octopusSprite, nullptr);
    ASSERT_NE(ground->normalSprite, nullptr);

    // A new player: a monster waits in memory (nothing stored), but outside its window the
    // marker stays hidden and the place keeps its look.
    game::drive::Wait(2);
    SeaMonsterManager* monster = SeaMonsterManager::Instance();
    ASSERT_NE(monster->saveUser_Monster.monsterState, nullptr);
    EXPECT_TRUE(monster->GetMonsterShow());
    EXPECT_FALSE(eng::Stores::Secure().HasKey(SeaMonsterManager::SaveJsonKey));
    EXPECT_FALSE(ground->IsMonsterAvailable());
    EXPECT_FALSE(MarkerShown());
    EXPECT_FALSE(PlaceShowsOctopus());
    EXPECT_EQ(Cannonballs(), 0);

    // Level 12 opens the event: its reset makes a fresh monster, stores it and hands out the
    // starter cannonballs. The window starts at the opening instant and counts as open strictly
    // after it; the calendar refreshes the harbour at that instant, which this clock holds within
    // the frame, and the octopus shows by itself once the window has opened, without a restart.
    // A wound on the waiting monster shows that the opening wipes it.
    monster->saveUser_Monster.monsterState->hp = 64;
    LevelUpTo(12);
    game::drive::Wait(1.5);
    Jump(0.5);
    game::drive::Wait(1.2);
    ASSERT_NE(monster->saveUser_Monster.monsterState, nullptr);
    EXPECT_EQ(monster->saveUser_Monster.monsterState->id, 1);
    EXPECT_EQ(monster->saveUser_Monster.monsterState->hp, 100);
    EXPECT_EQ(monster->saveUser_Monster.monsterState->mState, MonsterState::Normal);
    EXPECT_TRUE(eng::Stores::Secure().HasKey(SeaMonsterManager::SaveJsonKey));
    EXPECT_TRUE(SeaMonsterManager::IsInActTime());
    EXPECT_TRUE(ground->IsMonsterAvailable());
    EXPECT_TRUE(MarkerShown());
    EXPECT_TRUE(PlaceShowsOctopus());
    game::drive::Wait(3);
    EXPECT_EQ(Cannonballs(), 5) << "the starter cannonballs come once";

    // The window ends: the renewal makes the next run's monster, but outside the window the
    // marker hides, the place looks normal and the open monster dialog closes. The stock of 5
    // gets no more cannonballs.
    SeaMonsterDialog* dialog = OpenMonsterDialog();
    ASSERT_TRUE(DialogShown(dialog));
    monster->saveUser_Monster.monsterState->hp = 64;
    Jump(ActivityManager::GetActivityEndTime(E::Monster) - Now());
    game::drive::Wait(1.2);
    EXPECT_FALSE(SeaMonsterManager::IsInActTime());
    EXPECT_FALSE(ground->IsMonsterAvailable());
    EXPECT_FALSE(MarkerShown());
    EXPECT_FALSE(PlaceShowsOctopus());
    EXPECT_FALSE(DialogShown(dialog));
    ASSERT_NE(monster->saveUser_Monster.monsterState, nullptr);
    EXPECT_EQ(monster->saveUser_Monster.monsterState->hp, 100) << "the next run's monster is fresh";
    EXPECT_EQ(Cannonballs(), 5);

    // The pause is over: the round in the next run's first second shows the monster again.
    Jump(ActivityManager::GetActivityStartTime(E::Monster) + 0.5 - Now());
    game::drive::Wait(1.2);
    EXPECT_TRUE(MarkerShown());
    EXPECT_TRUE(PlaceShowsOctopus());

    // A restart inside the window keeps the stored (wounded) monster and shows it again.
    monster->saveUser_Monster.monsterState->hp = 37;
    monster->SaveUserMonster();
    ASSERT_TRUE(h.Restart(jumped + 10));
    game::drive::Wait(1.2);
    monster = SeaMonsterManager::Instance();
    ground = GroundManager::Instance();
    ASSERT_NE(monster->saveUser_Monster.monsterState, nullptr);
    EXPECT_EQ(monster->saveUser_Monster.monsterState->hp, 37);
    EXPECT_TRUE(MarkerShown());
    EXPECT_TRUE(PlaceShowsOctopus());
    // The wounded octopus (37 hit points, the band that keeps what it last said) still speaks
    // after the restart.
    dialog = OpenMonsterDialog();
    ASSERT_TRUE(DialogShown(dialog));
    EXPECT_EQ(dialog->talkBubbleText->text(),
              Localization::Get("This is my treasure, and no one can take it!"));

    // A dead monster leaves the ground at the next refresh, closing its dialog.
    UIManager::Instance()->CloseAllDialog();
    dialog = OpenMonsterDialog();
    ASSERT_TRUE(DialogShown(dialog));
    monster->saveUser_Monster.monsterState->mState = MonsterState::Dead;
    ground->UpdateSeaMonster();
    game::drive::Wait(0.2);
    EXPECT_FALSE(ground->IsMonsterAvailable());
    EXPECT_FALSE(MarkerShown());
    EXPECT_FALSE(PlaceShowsOctopus());
    EXPECT_FALSE(DialogShown(dialog));
}

namespace {

bool Shown(const eng::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

// Taps a named object of the screen as a player does.
bool TapNamed(const std::string& name) {
    eng::Vec2 at;
    if (!game::drive::ScreenPointOf(name, at)) return false;
    game::drive::Tap(at);
    return true;
}

// The toasts queued since the list was last emptied.
std::vector<std::string> TakeToasts() {
    std::vector<std::string> out;
    ToastManager* toasts = ToastManager::Instance();
    if (!toasts || !toasts->currentToastPanel) return out;
    for (const auto& t : toasts->currentToastPanel->toastDataList) out.push_back(t.desc);
    toasts->currentToastPanel->toastDataList.clear();
    return out;
}

size_t Drops() { return GameSaveAndLoadManager::Instance()->saveFarmStuff.farmStuffList.size(); }

// Opens the event for a level-12 player and shows the octopus.
void OpenTheEvent() {
    LevelUpTo(12);
    game::drive::Wait(1.5);
    Jump(0.5);
    game::drive::Wait(1.2);
    UIManager::Instance()->CloseAllDialog();
}

}  // namespace

TEST(SeaMonster, AFightPlayedThroughTheDialog) {
    jumped = 0;
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h;
    h.configureAds = harnessads::RewardedWatched();
    ASSERT_TRUE(h.StartToHarbour());
    OpenTheEvent();
    SeaMonsterManager* monster = SeaMonsterManager::Instance();
    ASSERT_TRUE(MarkerShown());
    harnessads::InterstitialRequests interstitials;

    // A tap on the octopus opens its dialog with the first talk on top; the talk comes once.
    ASSERT_TRUE(TapNamed("octopusGo"));
    game::drive::Wait(0.3);
    auto* dialog = UIManager::Instance()->GetActiveDialogByType<SeaMonsterDialog>(E::Monster);
    ASSERT_TRUE(DialogShown(dialog));
    BaseUI* talk = UIManager::Instance()->GetActiveDialogByType<BaseUI>(E::PopTalk);
    ASSERT_TRUE(Shown(talk)) << "the first-visit talk";
    EXPECT_FALSE(monster->GetMonsterShow());
    EXPECT_NE(
        eng::Stores::Secure().GetString(SeaMonsterManager::SaveJsonKey).find("\"isMonsterFistShow\":false"),
        std::string::npos);
    UIManager::Instance()->CloseTalkDialog();
    game::drive::Wait(0.1);
    EXPECT_EQ(dialog->monsterHp->text(), "100/100");
    EXPECT_EQ(dialog->bulletText->text(), "5");
    EXPECT_EQ(dialog->refreshNeedTime->text(), "--") << "nothing sets a need-refresh time";

    // Seeded shots from the fire button: 1 to 3 hit points each, one cannonball each, and loot
    // from the monster's drop rows lying on the ground.
    eng::Random::Seed(26);
    for (int shot = 0; shot < 3; ++shot) {
        SCOPED_TRACE(shot);
        const int hp = monster->GetMonsterHp();
        const double balls = Cannonballs();
        const size_t drops = Drops();
        ASSERT_TRUE(TapNamed("AttackBtn"));
        EXPECT_EQ(Cannonballs(), balls - 1);
        EXPECT_EQ(monster->GetMonsterHp(), hp) << "the ball is still flying";
        game::drive::Wait(0.35);
        EXPECT_GE(hp - monster->GetMonsterHp(), 1);
        EXPECT_LE(hp - monster->GetMonsterHp(), 3);
        ASSERT_EQ(Drops(), drops + 1);
        const auto& loot = *GameSaveAndLoadManager::Instance()->saveFarmStuff.farmStuffList.back();
        EXPECT_EQ(loot.fishId, 0);
        EXPECT_TRUE(loot.goodsId == 20 || loot.goodsId == 402 || loot.goodsId == 1) << loot.goodsId;
        EXPECT_EQ(dialog->monsterHp->text(), std::to_string(monster->GetMonsterHp()) + "/100");
    }
    // The loot is swiped up from the ground once the dialog is closed.
    UIManager::Instance()->CloseAllDialog();
    game::drive::Frames(2);
    ASSERT_EQ(FarmManager::Instance()->DropObjectCount(), 3);
    std::vector<eng::Vec2> pts;
    for (auto& ref : FarmManager::Instance()->farmFishGoList)
        if (auto* d = ref.get()) pts.push_back(eng::Camera::MainWorldToScreen(d->transform()->position()));
    game::drive::Swipe(pts, 0.05 * static_cast<double>(pts.size()));
    game::drive::Frames(1);
    EXPECT_EQ(Drops(), 0u);
    UIManager::Instance()->CloseAllDialog();

    // Without cannonballs the ad button replaces the fire button, the cannon itself asks for the
    // ad, and the ad gives 10.
    GoodsManager::Instance()->ReduceUserGoodsCount(GameConfig::CannonballId, eng::BigNumber(Cannonballs()));
    dialog = OpenMonsterDialog();
    ASSERT_TRUE(DialogShown(dialog));
    EXPECT_FALSE(Shown(dialog->attackBtn.get()));
    EXPECT_TRUE(Shown(dialog->adBulletBtn.get()));
    const int adShows = h.ads->shows(eng::ads::Format::Rewarded);
    const int hpBefore = monster->GetMonsterHp();
    ASSERT_TRUE(TapNamed("CannonGo"));
    game::drive::Wait(0.3);
    EXPECT_EQ(h.ads->shows(eng::ads::Format::Rewarded), adShows + 1);
    EXPECT_EQ(Cannonballs(), 10);
    EXPECT_EQ(monster->GetMonsterHp(), hpBefore) << "the cannon fired nothing";
    EXPECT_TRUE(Shown(dialog->attackBtn.get()));
    EXPECT_FALSE(Shown(dialog->adBulletBtn.get()));
    EXPECT_EQ(dialog->bulletText->text(), "10");

    // The bubble by hit points: full, unchanged in the middle, then two warnings.
    struct Bubble {
        int hp;
        const char* text;  // null: unchanged
    };
    for (const Bubble& b : {Bubble{100, "This is my treasure, and no one can take it!"}, Bubble{50, nullptr},
                            Bubble{30, "You're strong, but I'm not done yet!"},
                            Bubble{5, "Enjoy your victory, but I'll be back!"},
                            Bubble{0, "Enjoy your victory, but I'll be back!"}}) {
        SCOPED_TRACE(b.hp);
        dialog->talkBubbleText->SetText("before");
        monster->saveUser_Monster.monsterState->hp = b.hp;
        dialog->UpdateMonsterState();
        EXPECT_EQ(dialog->talkBubbleText->text(), b.text ? b.text : "before");
    }

    // The kill at 2 hit points, with a second ball fired before the first lands: at most 2 taken,
    // the kill handled once (the event logged, one inbox entry that pops up, one quest count, one
    // interstitial at level 12), the second ball spent and doing nothing on arrival.
    monster->saveUser_Monster.monsterState->hp = 2;
    dialog->UpdateMonsterState();
    auto& inbox = GameSaveAndLoadManager::Instance()->saveLostRewardData.lostRewardStuffList;
    const size_t entries = inbox.size();
    const double kills = QuestManager::Instance()->QuestProgress(GameData::E_QuestType::KillOctopus);
    ASSERT_TRUE(TapNamed("AttackBtn"));
    ASSERT_TRUE(TapNamed("AttackBtn"));
    EXPECT_EQ(Cannonballs(), 8);
    game::drive::Wait(0.5);
    EXPECT_EQ(monster->GetMonsterHp(), 0);
    EXPECT_EQ(monster->GetMonsterState(), MonsterState::Dead);
    EXPECT_EQ(h.analytics->Count("kill_monster"), 1);
    ASSERT_NE(h.analytics->Last("kill_monster"), nullptr);
    ASSERT_EQ(inbox.size(), entries + 1);
    EXPECT_EQ(inbox.back()->actType, E::Monster);
    EXPECT_EQ(inbox.back()->rewardStuffList->size(), 4u) << "the four rewards of the monster row";
    EXPECT_TRUE(Shown(UIManager::Instance()->GetActiveDialogByType<BaseUI>(E::PopRewards)));
    EXPECT_EQ(QuestManager::Instance()->QuestProgress(GameData::E_QuestType::KillOctopus), kills + 1);
    EXPECT_EQ(interstitials.count(), 1);
    EXPECT_FALSE(MarkerShown()) << "the dead octopus leaves the ground";
    EXPECT_FALSE(DialogShown(dialog));

    // A later shot only toasts; it uses no ball and kills nothing again.
    TakeToasts();
    dialog->AttackMonster();
    EXPECT_EQ(TakeToasts(), std::vector<std::string>{"The Giant Octopus has been defeated!"});
    EXPECT_EQ(Cannonballs(), 8);
    EXPECT_EQ(h.analytics->Count("kill_monster"), 1);
    EXPECT_EQ(QuestManager::Instance()->QuestProgress(GameData::E_QuestType::KillOctopus), kills + 1);

    // The next run brings it back at full strength; a kill below level 5 asks for no interstitial.
    UIManager::Instance()->CloseAllDialog();
    Jump(ActivityManager::GetActivityEndTime(E::Monster) - Now());
    game::drive::Wait(1.2);
    Jump(ActivityManager::GetActivityStartTime(E::Monster) + 0.5 - Now());
    game::drive::Wait(1.2);
    EXPECT_EQ(monster->GetMonsterHp(), 100);
    EXPECT_EQ(monster->GetMonsterState(), MonsterState::Normal);
    EXPECT_TRUE(MarkerShown());
    EXPECT_EQ(Cannonballs(), 8) << "a stock left gets no starter balls";
    PlayerManager::Instance()->SetPlayerLevel(4);
    monster->SetMonsterHp(-100);
    EXPECT_EQ(h.analytics->Count("kill_monster"), 2);
    EXPECT_EQ(interstitials.count(), 1);
}
