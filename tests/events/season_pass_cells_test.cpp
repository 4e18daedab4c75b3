// The season pass's texts and cells on small tables: the score text, and cells bound past the end
// of the table or to a tier without a need.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "events/SeasonPassDialog.h"
#include "tests/events/ExchangeFixture.h"

namespace {

using namespace exchangetest;

TEST(SeasonPassText, TheScoreIsGroupedAndTheNeedPlain) {
    struct Case {
        int score, need;
        const char* text;
    };
    for (const Case& c : {Case{1250, 2000, "1,250/2000"}, Case{0, 150, "0/150"},
                          Case{1234567, 10000, "1,234,567/10000"}, Case{0, 0, "0/0"}})
        EXPECT_EQ(ExchangeScoreText(c.score, c.need), c.text);
}

TEST_F(ExchangeTest, ACellPastTheTableStaysEmptyAndTheCurrentTierIsMarked) {
    // The saved list holds a tier the table no longer has.
    auto extra = std::make_shared<ExchangeManager::User_Exchange>();
    extra->exchangeId = 299;
    extra->exchangeType = E::SeasonPass;
    exchange->saveExchange.SeasonPassExchangeList.push_back(extra);
    eng::Object* o = eng::Object::Create("cell");
    auto* cell = o->AddComponent<SeasonPassReward>();
    cell->progressText = eng::Object::Create("tier", o)->AddComponent<eng::Text>();
    cell->outSideImage = eng::Ref<eng::Object>(eng::Object::Create("marker", o));
    cell->InitData(3);
    EXPECT_EQ(cell->cfgExchangeData, nullptr);
    EXPECT_EQ(cell->progressText->text(), "4");
    EXPECT_FALSE(cell->outSideImage->activeSelf());
    cell->GetPreReward();  // nothing to claim, nothing breaks
    cell->InitData(0);
    EXPECT_EQ(cell->cfgExchangeData->id(), 201);
    EXPECT_TRUE(cell->outSideImage->activeSelf()) << "all locked: the first tier is current";
}

}  // namespace
