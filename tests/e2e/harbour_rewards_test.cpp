// Rewards by goods type, with the game's own goods rows: where each is credited, what is posted at
// once, and that a type without a credit still runs its callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/state/ActivityManager.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "engine/core/Object.h"
#include "events/ExchangeManager.h"
#include "framework/core/ActionEventDispatcher.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/HarbourLinks.h"
#include "support/GameHarness.h"

namespace {

// Hands goods and currency to FxManager in a started harbour and checks what comes of it:
// balances, stocks, scores, posted events, callbacks and the rising text. The fixture starts the
// game, then looks up the managers and registers a listener that records each activity posted.
// Credits are mostly measured as a difference around the call and read before game time moves on,
// while callbacks are counted after a wait.
class OpenFuncListener : public eng::Component {
  public:
    void On(const ActionArgs& a) { activities.push_back(a.Get<GameData::E_Activity>(0)); }
    std::vector<GameData::E_Activity> activities;
};

class HarbourRewards : public ::testing::Test {
  protected:
    void SetUp() override {
        // Static balances outlive a fixture, so they are reset before the harness starts the game.
        CurrencyManager::ResetStaticsForPlayMode();
        ASSERT_TRUE(h.StartToHarbour());
        fx = FxManager::Instance();
        goods = GoodsManager::Instance();
        ASSERT_NE(fx, nullptr);
        ASSERT_NE(goods, nullptr);
        listener = eng::Object::Create("listener")->AddComponent<OpenFuncListener>();
        // Registered after the start, so nothing posted during loading is recorded; the booster
        // test counts on exactly one entry.
        ActionManagerExtension::RegisterActionEvent(listener, ActionEnums::ActionID::OpenFuncButton,
                                                    ActionHandler::Of(listener, &OpenFuncListener::On));
    }
    double Stock(int id) {
        auto g = goods->GetUserGoodsById(id);
        // Goods without a record read as 0, so before-and-after differences also work for goods
        // the player has never held.
        return g ? g->count.ToDouble() : 0;
    }
    GameHarness h;
    FxManager* fx = nullptr;
    GoodsManager* goods = nullptr;
    OpenFuncListener* listener = nullptr;
};

TEST_F(HarbourRewards, ARubyRowIsARubyDeliveryCallbackIncluded) {
    const double before = CurrencyManager::saveUserCurrency.Ruby.ToDouble();
    int called = 0;
    fx->FxGetGoods(goods->GetCfgGoodsById(2), eng::BigNumber(7), {0, 0, 0}, FxManager::E_FXType::Fly,
                   [&] { ++called; });
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Ruby.ToDouble() - before, 7);
    // The credit was checked with no wait; the callback gets 0.8 s, and the exact count also
    // catches a second call.
    game::drive::Wait(0.8);
    EXPECT_EQ(called, 1);
}

TEST_F(HarbourRewards, TheBoosterButtonComesUpAtTheCallAndTheGoodsAreAdded) {
    const double before = Stock(101);
    fx->FxGetGoods(goods->GetCfgGoodsById(101), eng::BigNumber(2), {0, 0, 0}, FxManager::E_FXType::Fly);
    ASSERT_EQ(listener->activities.size(), 1u);
    EXPECT_EQ(listener->activities[0], GameData::E_Activity::Booster);
    EXPECT_DOUBLE_EQ(Stock(101) - before, 2);
}

TEST_F(HarbourRewards, HeartsAreSeasonScoreAndBoxesGoToTheBoxStock) {
    // Hearts count only inside a season-pass run.
    ActivityManager::Instance()->SetActFirstStartAndEndTime(GameData::E_Activity::SeasonPass);
    ExchangeManager::Instance()->ResetUserExchange(GameData::E_Activity::SeasonPass);
    const long long score = ExchangeManager::Instance()->ScoreOf(GameData::E_Activity::SeasonPass);
    const double hearts = Stock(21);
    // The fraction is dropped, not rounded: 3.9 hearts must add 3 to the score, where rounding
    // would add 4.
    fx->FxGetGoods(goods->GetCfgGoodsById(21), eng::BigNumber(3.9), {0, 0, 0}, FxManager::E_FXType::Burst);
    EXPECT_EQ(ExchangeManager::Instance()->ScoreOf(GameData::E_Activity::SeasonPass) - score, 3);
    // An unchanged stock shows the hearts were not credited a second time as plain goods.
    EXPECT_DOUBLE_EQ(Stock(21), hearts);
    fx->FxGetGoods(goods->GetCfgGoodsById(300), eng::BigNumber(2), {0, 0, 0}, FxManager::E_FXType::Fly);
    auto box = GameSaveAndLoadManager::Instance()->GetBoxByGoodsId(300);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count, 2);
}

TEST_F(HarbourRewards, ATypeWithoutACreditStillRunsItsCallback) {
    const double before = Stock(311);
    int called = 0;
    fx->FxGetGoods(goods->GetCfgGoodsById(311), eng::BigNumber(1), {0, 0, 0}, FxManager::E_FXType::Fly,
                   [&] { ++called; });
    game::drive::Wait(0.8);
    EXPECT_EQ(called, 1);
    // Read after the wait, so a credit arriving with the callback would show too.
    EXPECT_DOUBLE_EQ(Stock(311), before);
}

}  // namespace

TEST_F(HarbourRewards, ACurrencysRisingAmountIsThreeQuartersSizeAndScatteredAboveItsSource) {
    FxManager* fx = FxManager::Instance();
    auto shown = [] {
        std::set<eng::Object*> out;
        eng::Object::VisitLive([&out](eng::Object* o) {
            if (o->GetComponent<FxTextJump>() && !o->isTemplate() && o->activeSelf()) out.insert(o);
        });
        return out;
    };
    // The limits start crossed, so that one offset repeated twelve times, say 0.4, leaves both at
    // 0.4 and fails the final check.
    float minDx = 1, maxDx = -1;
    for (int i = 0; i < 12; ++i) {
        const eng::Vec3 start{-2.0f + 0.35f * static_cast<float>(i), -1.0f + 0.2f * static_cast<float>(i), 0};
        // Earlier texts may still be showing, so the new one is found as the object missing from
        // this set.
        const auto before = shown();
        fx->FxGetCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(5), start,
                          FxManager::E_FXType::Burst);
        eng::Object* text = nullptr;
        for (eng::Object* o : shown())
            if (!before.count(o)) text = o;
        ASSERT_NE(text, nullptr) << i;
        // Read before any frame runs, so the rise has not yet moved the text.
        const eng::Vec3 at = text->transform()->position();
        EXPECT_FLOAT_EQ(text->transform()->localScale().x, 0.75f);
        // The scatter (x -1..1, y 0..1) and then the rising text's own jitter (x -0.5..1, y ±0.5).
        EXPECT_GE(at.x, start.x - 1.5001f);
        // The two ranges add up: 1 + 1 gives 2 on the right, -1 - 0.5 gives -1.5 on the left; the
        // extra 0.0001 absorbs float rounding.
        EXPECT_LE(at.x, start.x + 2.0001f);
        EXPECT_GE(at.y, start.y - 0.5001f);
        EXPECT_LE(at.y, start.y + 1.5001f);
        minDx = std::min(minDx, at.x - start.x);
        maxDx = std::max(maxDx, at.x - start.x);
        game::drive::Wait(0.2);
    }
    EXPECT_LT(minDx, maxDx) << "every amount rose at the same offset";
}
