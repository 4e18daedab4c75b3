// The exchange table's row lookups over the shipped tables: by activity, by id, and by position
// inside an activity (the five milestone boxes of quests, sign-in and the mystic store read these).
#include <gtest/gtest.h>

#include "data/config/GameTables.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "events/ExchangeManager.h"

namespace {

using E = GameData::E_Activity;

// Each test gets a fresh engine and an ExchangeManager made by hand, so what the tests see are the
// loaded config rows and no player progress.
class ExchangeRows : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Engine::Reset();
        std::vector<std::string> errors;
        // The ASSERT matters: when the load fails, gtest skips the test body, so the still null
        // exchange pointer is not dereferenced there.
        ASSERT_TRUE(GameTables::Main().Load(GameTables::DefaultConfigDir(), &errors));
        // Not started: the lookups read the tables themselves.
        exchange = eng::Object::Create("managers")->AddComponent<ExchangeManager>();
    }
    void TearDown() override { eng::Engine::Reset(); }
    ExchangeManager* exchange = nullptr;
};

TEST_F(ExchangeRows, EachMilestoneOwnerFindsItsFiveBoxesInOrder) {
    struct Owner {
        E type;
        int firstId;
        std::vector<int> scores;
    };
    for (const Owner& o :
         {Owner{E::Quest, 301, {20, 40, 60, 80, 100}}, Owner{E::SignIn, 401, {2, 5, 10, 20, 30}},
          Owner{E::MysticStore, 501, {50, 100, 150, 200, 250}}}) {
        SCOPED_TRACE(static_cast<int>(o.type));
        // Orders count from 1 while the scores vector counts from 0: sign-in's third box is id 401
        // + 3 - 1 = 403 and has scores[2], which is 10.
        for (int order = 1; order <= 5; ++order) {
            auto row = exchange->GetCfgExchangeByOrderidAndType(order, o.type);
            ASSERT_TRUE(row);
            EXPECT_EQ(row->id(), o.firstId + order - 1);
            EXPECT_EQ(row->score(), o.scores[order - 1]);
            ASSERT_FALSE(row->pre_reward().empty());
            EXPECT_TRUE(row->pre_reward()[0]);
        }
        // One step past either end must give an empty result, not the nearest box; order 0 also
        // catches a lookup that counts from 0.
        EXPECT_FALSE(exchange->GetCfgExchangeByOrderidAndType(6, o.type));
        EXPECT_FALSE(exchange->GetCfgExchangeByOrderidAndType(0, o.type));
    }
}

TEST_F(ExchangeRows, ListsByActivityKeepTableOrderAndIdsFindTheirRow) {
    auto map = exchange->GetCfgExchangeListByType(E::SimpleExchange);
    ASSERT_EQ(map.size(), 14u);
    // Ids must run from 101 to 114 without a gap, so a reordered row fails at its own index.
    for (size_t i = 0; i < map.size(); ++i) EXPECT_EQ(map[i]->id(), 101 + static_cast<int>(i));
    auto pass = exchange->GetCfgExchangeListByType(E::SeasonPass);
    ASSERT_EQ(pass.size(), 30u);
    EXPECT_EQ(pass.front()->id(), 201);
    EXPECT_EQ(pass.back()->id(), 230);
    // An activity with no rows gives an empty list.
    EXPECT_TRUE(exchange->GetCfgExchangeListByType(E::Craft).empty());

    ASSERT_TRUE(exchange->GetCfgExchangeById(205));
    EXPECT_EQ(exchange->GetCfgExchangeById(205)->activity_type(), E::SeasonPass);
    EXPECT_EQ(exchange->GetCfgExchangeById(205)->score(), 250);
    EXPECT_FALSE(exchange->GetCfgExchangeById(999));
    EXPECT_FALSE(exchange->GetCfgExchangeById(0));
}

}  // namespace
