// The sea-monster marker on the ground through the monster event's calendar: hidden for a new
// player, shown on fishing place 1 once the event opens and makes a monster (with the starter
// cannonballs credited once), hidden with its dialog closed when the window ends, shown again in
// the next run, kept across a restart, and hidden once the monster is dead.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "data/state/ActivityManager.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/Prefs.h"
#include "events/SeaMonsterDialog.h"
#include "events/SeaMonsterManager.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "harbour/ground/GroundManager.h"
#include "progression/PlayerLevel.h"
#include "support/GameHarness.h"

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

    // A new player: no stored monster, the marker stays hidden and the place keeps its look.
    game::drive::Wait(2);
    SeaMonsterManager* monster = SeaMonsterManager::Instance();
    EXPECT_EQ(monster->saveUser_Monster.monsterState, nullptr);
    EXPECT_FALSE(eng::Stores::Secure().HasKey(SeaMonsterManager::SaveJsonKey));
    EXPECT_FALSE(ground->IsMonsterAvailable());
    EXPECT_FALSE(MarkerShown());
    EXPECT_FALSE(PlaceShowsOctopus());
    EXPECT_EQ(Cannonballs(), 0);

    // Level 12 opens the event: its reset makes a fresh monster, stores it and hands out the
    // starter cannonballs. The window starts at the opening instant and counts as open strictly
    // after it; the device clock has moved on by the time the round refreshes the marker, but
    // this clock stands still within a frame, so the refresh is repeated a moment later.
    LevelUpTo(12);
    game::drive::Wait(1.5);
    EXPECT_EQ(monster->resets, 1);
    Jump(0.5);
    ground->UpdateSeaMonster();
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
    Jump(ActivityManager::GetActivityEndTime(E::Monster) - Now());
    game::drive::Wait(1.2);
    EXPECT_FALSE(SeaMonsterManager::IsInActTime());
    EXPECT_FALSE(ground->IsMonsterAvailable());
    EXPECT_FALSE(MarkerShown());
    EXPECT_FALSE(PlaceShowsOctopus());
    EXPECT_FALSE(DialogShown(dialog));
    EXPECT_EQ(monster->resets, 2);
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
    EXPECT_EQ(monster->resets, 0) << "a restart inside the window wipes nothing";
    EXPECT_TRUE(MarkerShown());
    EXPECT_TRUE(PlaceShowsOctopus());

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
