// The names stored keys are built from. Every existing save holds them, so each value of the
// enumerations that name keys has a stored name of its own (never the numbered fallback, which a
// name added later would move), and the names already in saves stay exactly as they are.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/state/FuncOpenManager.h"
#include "data/state/StateKeys.h"

namespace {

template <class E>
struct Value {
    E value;
    const char* identifier;
};

#define ACTIVITY_VALUE(name, number) Value<GameData::E_Activity>{GameData::E_Activity::name, #name},
#define TECH_VALUE(name, number) Value<CfgGameData::E_TechType>{CfgGameData::E_TechType::name, #name},
#define TALK_VALUE(name, number) Value<TalkGameData::E_TalkGroup>{TalkGameData::E_TalkGroup::name, #name},
const std::vector<Value<GameData::E_Activity>> kActivities = {GAMEDATA_E_ACTIVITY(ACTIVITY_VALUE)};
const std::vector<Value<CfgGameData::E_TechType>> kTechs = {CFGGAMEDATA_E_TECHTYPE(TECH_VALUE)};
const std::vector<Value<TalkGameData::E_TalkGroup>> kTalkGroups = {TALKGAMEDATA_E_TALKGROUP(TALK_VALUE)};
#undef ACTIVITY_VALUE
#undef TECH_VALUE
#undef TALK_VALUE

template <class E, class NameOf>
void ExpectEveryValueNamedOnce(const std::vector<Value<E>>& values, NameOf nameOf) {
    std::set<std::string> seen;
    for (const Value<E>& v : values) {
        const auto name = nameOf(v.value);
        ASSERT_TRUE(name.has_value()) << v.identifier << " (" << static_cast<int>(v.value)
                                      << ") has no stored name: add it to data/state/StateKeys.cpp";
        EXPECT_TRUE(seen.insert(std::string(*name)).second) << "two values stored as " << *name;
    }
}

}  // namespace

TEST(StateKeys, EveryValueOfTheKeyNamingEnumerationsHasAStoredNameOfItsOwn) {
    ExpectEveryValueNamedOnce(kActivities, statekeys::ActivityName);
    ExpectEveryValueNamedOnce(kTechs, statekeys::TechName);
    ExpectEveryValueNamedOnce(kTalkGroups, statekeys::TalkGroupName);
}

TEST(StateKeys, TheNamesInExistingSavesStayAsTheyAre) {
    // What saves written so far hold, letter for letter (a button state, a tech level, a talk).
    std::string stored;
    for (const auto& v : kActivities) stored += std::string(*statekeys::ActivityName(v.value)) + " ";
    EXPECT_EQ(stored,
              "Default Craft WorkShop Career Setting Roulette Consumer Quest SignIn PlaneShop RubyShop "
              "FishDepot Technology Booster PopBonus OfflineEarning MergePlane LevelUpBonus PopConfirm "
              "DailyTruck Monster SimpleExchange SeasonPass PointsRewards PreciousNormal PreciousAdvance "
              "TimePotions Treasure PopTalk PopNewFish PopRewards FreeBox MysticStore LostReward "
              "UserBoxBanner PopupRate PopupSpeedUp ");
    EXPECT_EQ(FuncOpenManager::StateKey(GameData::E_Activity::Quest), "save_btn_state_Quest");
    EXPECT_EQ(FuncOpenManager::StateKey(GameData::E_Activity::MysticStore), "save_btn_state_MysticStore");
    EXPECT_EQ(statekeys::TechKeyName(CfgGameData::E_TechType::ShipCapacity), "ShipCapacity");
    EXPECT_EQ(statekeys::TalkGroupKeyName(TalkGameData::E_TalkGroup::GuideDown), "GuideDown");
    // A number outside the enumeration (an unused type) still makes a key of its own.
    EXPECT_EQ(statekeys::ActivityKeyName(static_cast<GameData::E_Activity>(33)), "33");
}
