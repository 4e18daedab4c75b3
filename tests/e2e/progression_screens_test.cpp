// The progression's pieces of the main screen and its smaller screens, played in the real game on a
// fake clock: the level badge, the booster button's label, the career screen and the level-up
// bonus's item toasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/PlayerManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ui/GroundUIManager.h"
#include "progression/BoosterDialog.h"
#include "progression/CareerDialog.h"
#include "progression/LevelUpBonus.h"
#include "progression/PlayerLevel.h"
#include "support/GameHarness.h"
#include "support/Screen.h"

namespace {

using Type = GameData::E_Activity;

PlayerManager* Player() { return PlayerManager::Instance(); }
UIManager* UI() { return UIManager::Instance(); }
double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }

// Starts the game for a test and reads the main screen the way a player does, from the drawn texts
// and the bar, so a value that is right in the managers but not passed on to the screen still
// fails.
class ProgressionScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        ASSERT_TRUE(h.StartToSettledHarbour());
    }
    void TearDown() override { CurrencyManager::ResetStaticsForPlayMode(); }
    // The level number and the experience bar in the top bar.
    std::string BadgeLevel() const {
        // The label is found by its child name. If it is missing the result is an empty text,
        // which fails the comparison instead of crashing the test.
        eng::Transform* t = UI()->careerBtn->transform()->Find("Level");
        return t ? t->gameObject()->GetComponent<eng::Text>()->text() : "";
    }
    float BadgeFill() const {
        eng::Transform* bar = UI()->MainExpIcon->parent()->Find("Fill");
        // -1 lies outside the range of a fill, so a missing bar cannot be mistaken for an empty
        // one.
        return bar ? bar->gameObject()->GetComponent<eng::Image>()->fillAmount() : -1;
    }
    std::string BoosterLabel() const {
        eng::Transform* t = GroundUIManager::Instance()->speedX2Btn->transform()->Find("Name");
        return t ? t->gameObject()->GetComponent<eng::Text>()->text() : "";
    }
    GameHarness h;
};

TEST_F(ProgressionScreens, TheBadgeShowsTheLevelAndTheBarAsExperienceLands) {
    EXPECT_EQ(BadgeLevel(), std::to_string(Player()->GetPlayerLevel()));
    const float need = Player()->GetCurrentC_PlayerInfo()->exp();
    // Starting from zero makes the expected fill depend on the experience given next and on
    // nothing earlier.
    Player()->SetExp(0);
    // Experience is given in whole points: a need of 25 gives 12, and the bar must stand at 12 /
    // 25 = 0.48, not at one half.
    PlayerLevel::Instance()->UpdateProgress(static_cast<int>(need / 2));
    game::drive::Frames(1);
    EXPECT_NEAR(BadgeFill(), static_cast<int>(need / 2) / need, 1e-4);

    const int level = Player()->GetPlayerLevel();
    // About half the need is already there, so a full need on top passes the limit and leaves a
    // rest. The rest is read from the player below and not worked out here.
    PlayerLevel::Instance()->UpdateProgress(static_cast<int>(need));
    game::drive::Frames(1);
    EXPECT_EQ(BadgeLevel(), std::to_string(level + 1));
    EXPECT_NEAR(BadgeFill(), Player()->GetExp() / Player()->GetCurrentC_PlayerInfo()->exp(), 1e-4);

    // A restart shows the stored level and experience from the first frame.
    ASSERT_TRUE(h.Restart(1));
    EXPECT_EQ(BadgeLevel(), std::to_string(level + 1));
}

// Follows the label from off to running and back to off by moving the clock, without touching the
// booster again after it is set.
TEST_F(ProgressionScreens, TheBoosterLabelCountsDownAndSaysBoostWhenOff) {
    EXPECT_EQ(BoosterLabel(), Localization::Get("Boost"));
    // After 2.1 s of waiting 123.4 s are left, shown as 123. The half second keeps the check away
    // from the change of a second, where one frame could alter the label.
    AccessData::SetActionTime(Type::Booster, Now() + 125.5);
    game::drive::Wait(2.1);
    EXPECT_EQ(BoosterLabel(), Utility::TimeRelate::RevertSecondToString(123));
    // The shadow under the label reads alike.
    eng::Transform* shadow = GroundUIManager::Instance()->speedX2Btn->transform()->Find("NameShadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->gameObject()->GetComponent<eng::Text>()->text(), BoosterLabel());
    // Together with the first wait this makes 127.1 s, which is past the end at 125.5 s.
    game::drive::Wait(125);
    EXPECT_EQ(BoosterLabel(), Localization::Get("Boost"));
}

TEST_F(ProgressionScreens, TheCareerShowsTheStatsAndOneCellPerAchievement) {
    Player()->SetPlayerLevel(3);
    // A fractional value shows that the text keeps the decimal part of the experience.
    Player()->SetExp(12.5f);
    UI()->ShowCareerDialog();
    game::drive::Frames(2);
    auto* career = UI()->GetActiveDialogByType<CareerDialog>(Type::Career);
    ASSERT_NE(career, nullptr);
    StatesInfo* stats = career->statsInfo.get();
    EXPECT_EQ(stats->levelTxt->text(), "Lv.3");
    EXPECT_EQ(stats->sliderText->text(), "12.5/" + ShortFloat(Player()->GetCurrentC_PlayerInfo()->exp()));
    const std::string perSecond = stats->earningPerSecondTxt->text();
    // The length is unsigned, so taking 2 from a shorter text would wrap around and make substr
    // throw.
    ASSERT_GE(perSecond.size(), 2u);
    EXPECT_EQ(perSecond.substr(perSecond.size() - 2), "/s");

    // Cell idx shows achievement id idx + 1: its name, a colon and the value without decimals.
    auto* list = career->loopScrollView->GetComponent<eng::RecyclingList>();
    ASSERT_NE(list, nullptr);
    int cells = 0;
    // The live cells are the ones the list holds at the moment, so their number may be below the
    // number of achievements but must not exceed it.
    for (const auto& [idx, cell] : list->liveCells()) {
        auto* item = cell ? cell->GetComponent<AchieveItem>() : nullptr;
        // Cells without an achievement item are passed over. The check for more than zero after
        // the loop makes sure that not all of them were.
        if (!item) continue;
        ++cells;
        EXPECT_EQ(item->itemIndex, idx + 1);
        // The row is searched by id, so the test does not depend on the order of the table.
        std::shared_ptr<C_Achievement> row;
        for (const auto& r : GameTables::Main().GetCfgAchievement())
            if (r->id() == idx + 1) row = r;
        ASSERT_NE(row, nullptr);
        const std::string text = item->nameText->text();
        // Searching backwards from position 0 can match at the start alone, so this tests for a
        // prefix and leaves the value after the colon open.
        EXPECT_EQ(text.rfind(Localization::Get(row->name()) + ":", 0), 0u) << text;
    }
    EXPECT_GT(cells, 0);
    EXPECT_LE(cells, static_cast<int>(Player()->saveUserInfo.UserAchieveList.size()));

    // Both buttons say they are coming.
    screen::TapObject(career->leaderBoardBtn->gameObject());
    game::drive::Frames(2);
    // Comparing the whole list also demands that no other toast is on the screen.
    EXPECT_EQ(screen::ShownToasts(), std::vector<std::string>{Localization::Get("Coming soon!")});
}

TEST_F(ProgressionScreens, EachLevelBonusItemShowsItsToast) {
    Player()->SetPlayerLevel(5);
    // The bonus for level 6 is opened directly, so no experience has to be earned first.
    UI()->ShowLevelBonus(6);
    game::drive::Wait(1);
    auto* bonus = UI()->GetActiveDialogByType<LevelUpBonus>(Type::LevelUpBonus);
    ASSERT_NE(bonus, nullptr);
    // The table holds pointers to members, so a row names a button of the dialog and the button
    // itself is fetched from the open one inside the loop.
    const struct {
        eng::Ref<eng::Button> LevelUpBonus::*item;
        const char* key;
    } cases[] = {
        {&LevelUpBonus::parkItem, "Add Dock place!"},
        {&LevelUpBonus::airlineItem, "Add Slot place!"},
        {&LevelUpBonus::coinItem, "Add Coins!"},
        {&LevelUpBonus::rubyItem, "Add Ruby!"},
        {&LevelUpBonus::farmItem, "Increase dock capacity"},
    };
    for (const auto& c : cases) {
        eng::Button* item = (bonus->*c.item).get();
        // The button has to exist even when its gift is not given; the next line skips it just for
        // being hidden.
        ASSERT_NE(item, nullptr) << c.key;
        if (!item->gameObject()->activeInHierarchy()) continue;  // not given at this level
        screen::TapObject(item->gameObject());
        game::drive::Frames(2);
        const auto shown = screen::ShownToasts();
        EXPECT_NE(std::find(shown.begin(), shown.end(), Localization::Get(c.key)), shown.end()) << c.key;
        // The toast gets time to disappear, so the next item is not judged with the previous one
        // still on the screen.
        game::drive::Wait(3);
    }
}

}  // namespace
