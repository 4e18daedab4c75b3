// The season pass in the running game on the fake wall clock: the calendar opens a run, hearts from
// the harbour's rewards fill the top banner (one large credit fills its bar twice), the pass opens
// at the tier before the current one, the three line claims fly and mark their icons, and at the
// run end the unclaimed free and second lines reach the inbox, and only the inbox: no reward pop-up
// opens over the harbour, while the open pass closes.
#include <gtest/gtest.h>

#include "data/state/ActivityManager.h"
#include "data/state/CurrencyManager.h"
#include "data/state/EarningManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/util/WallClock.h"
#include "events/ExchangeManager.h"
#include "events/RewardIcons.h"
#include "events/SeasonPassDialog.h"
#include "framework/ui/ToastPanel.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "progression/PlayerLevel.h"
#include "support/GameHarness.h"

namespace {

using E = GameData::E_Activity;
using S = ExchangeManager::E_RewardState;
constexpr int kHeartGoods = 21;

void LevelUpTo(int level) {
    while (PlayerManager::Instance()->GetPlayerLevel() < level) {
        PlayerLevel::Instance()->LevelUp();
        game::drive::Wait(1.0);
        UIManager::Instance()->CloseAllDialog();
    }
}

void Hearts(double n) {
    FxManager::Instance()->FxGetGoods(GoodsManager::Instance()->GetCfgGoodsById(kHeartGoods),
                                      eng::BigNumber(n), {0, 0, 0}, FxManager::E_FXType::Fly);
}

bool ToastOnScreen(const std::string& text) {
    for (ToastTheme* t : eng::Object::FindObjectsOfType<ToastTheme>())
        if (t->infoText && t->infoText->text() == text) return true;
    return false;
}

// A run end fills the inbox and opens nothing: no reward pop-up, and the inbox's button shows
// once the harbour next looks.
void ExpectOnlyTheInboxFilled() {
    UIManager* ui = UIManager::Instance();
    for (E popUp : {E::PopRewards, E::LostReward}) {
        BaseUI* d = ui->DialogOf(popUp);
        EXPECT_FALSE(d && d->gameObject()->activeSelf())
            << "a run end opened dialog " << static_cast<int>(popUp);
    }
    game::drive::Wait(UIManager::kInboxCheckSeconds + 0.5);
    eng::Button* inbox = ui->FeatureButton(E::LostReward);
    ASSERT_NE(inbox, nullptr);
    EXPECT_TRUE(inbox->gameObject()->activeSelf());
}

// Left and right world edges of a laid-out object.
std::pair<float, float> Span(eng::Transform* t) {
    eng::Vec3 c[4];
    eng::RectOf(t->gameObject())->GetWorldCorners(c);
    return {std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].x, c[1].x, c[2].x, c[3].x})};
}

// Every tier cell and what it shows (the tier bubble, the reward holders, the claim buttons) lies
// across the list's width, none cut at either edge.
void ExpectCellsWithinTheList(SeasonPassDialog* pass) {
    const auto [left, right] = Span(pass->loopScrollView->transform());
    int cells = 0;
    const float slack = (right - left) * 0.001f;  // world units: the list is a few wide
    for (SeasonPassReward* cell : pass->loopScrollView->GetComponentsInChildren<SeasonPassReward>()) {
        if (!cell->gameObject()->activeInHierarchy()) continue;
        ++cells;
        std::vector<eng::Transform*> parts = {cell->transform(), cell->progressValueBg->transform(),
                                              cell->preRewards.get(), cell->midRewards.get(),
                                              cell->advRewards.get()};
        for (const auto* b : {&cell->confirmPreBtn, &cell->confirmMidBtn, &cell->confirmAdvBtn})
            parts.push_back((*b)->transform());
        for (eng::Transform* part : parts) {
            const auto [l, r] = Span(part);
            EXPECT_GE(l, left - slack) << part->gameObject()->name() << " is cut on the left";
            EXPECT_LE(r, right + slack) << part->gameObject()->name() << " is cut on the right";
        }
    }
    EXPECT_GT(cells, 0);
}

bool Marked(eng::Transform* holder) {
    auto icons = rewardicons::Under(holder);
    if (icons.empty()) return false;
    for (RewardGoodsGo* i : icons)
        if (!i->Mark || !i->Mark->activeSelf()) return false;
    return true;
}

}  // namespace

TEST(SeasonPass, ARunFillsTheBannerOpensAtItsTierClaimsAndCarriesTheRestToTheInbox) {
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    auto* banner = eng::Object::FindObjectOfType<TopBanner>();
    ASSERT_NE(banner, nullptr) << "the main screen carries the banner";
    ExchangeManager* model = ExchangeManager::Instance();
    EXPECT_EQ(banner->score->text(), "0/150") << "drawn at start-up";
    Hearts(30);
    EXPECT_EQ(model->ScoreOf(E::SeasonPass), 0) << "no run yet: hearts score nothing";
    EXPECT_FALSE(banner->body->activeSelf());

    // Level 10 opens the first run; the banner shows with it.
    LevelUpTo(10);
    game::drive::Wait(1.5);
    ASSERT_TRUE(ActivityManager::IsActivityInTime(E::SeasonPass));
    EXPECT_TRUE(banner->body->activeSelf());

    // Hearts score at the credit; the bar follows on frame time while the wall clock stands still.
    Hearts(40);
    EXPECT_EQ(model->GetUserExchangeById(E::SeasonPass, 201)->exchangeScore, 40);
    EXPECT_EQ(banner->score->text(), "40/150");
    game::drive::Wait(0.5);
    EXPECT_NEAR(banner->scoreSlider->value(), 40.f / 150, 0.01);

    // One large credit unlocks two tiers: the bar fills twice and stops at the third's fraction.
    Hearts(336);  // 376 in all: 150 + 175 reached, 51 on the 200 of the third tier
    EXPECT_EQ(banner->score->text(), "51/200");
    int wraps = 0;
    float last = banner->scoreSlider->value();
    for (int f = 0; f < 90; ++f) {
        game::drive::Frames(1);
        const float v = banner->scoreSlider->value();
        if (v < last - 0.5f) ++wraps;
        last = v;
    }
    EXPECT_EQ(wraps, 2);
    EXPECT_NEAR(banner->scoreSlider->value(), 51.f / 200, 0.01);

    // The banner opens the pass, scrolled to the tier before the current one (the third).
    banner->topBannerBtn->Click();
    game::drive::Wait(1.0);
    auto* pass = UIManager::Instance()->GetActiveDialogByType<SeasonPassDialog>(E::SeasonPass);
    ASSERT_NE(pass, nullptr);
    auto* list = pass->loopScrollView->GetComponent<eng::RecyclingList>();
    ASSERT_EQ(list->totalCount(), 30);
    auto* content = pass->loopScrollView->GetComponent<eng::ScrollRect>()->content();
    EXPECT_NEAR(content->anchoredPosition().y, SeasonPassDialog::kCellStep, 1);
    EXPECT_EQ(pass->score->text(), "51/200");
    EXPECT_NEAR(pass->scoreSlider->value(), 51.f / 200, 0.01);
    ExpectCellsWithinTheList(pass);

    // The first tier: pre, mid and adv claimed, each flying from its line and marked.
    eng::Object* cellObject = list->CellAt(0);
    ASSERT_NE(cellObject, nullptr);
    auto* cell = cellObject->GetComponent<SeasonPassReward>();
    ASSERT_TRUE(cell->confirmPreBtn->gameObject()->activeSelf());
    const double coins = CurrencyManager::saveUserCurrency.Coins.ToDouble();
    const double rubies = CurrencyManager::saveUserCurrency.Ruby.ToDouble();
    cell->confirmPreBtn->Click();
    // 140 seconds of offline coins.
    const double rate = EarningManager::Instance()->OfflineEarning().ToDouble();
    EXPECT_NEAR(CurrencyManager::saveUserCurrency.Coins.ToDouble() - coins, 140 * rate, 1e-6 * 140 * rate);
    EXPECT_TRUE(Marked(cell->preRewards.get()));
    EXPECT_FALSE(cell->confirmPreBtn->interactable());
    cell->midIconBtn->Click();
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Ruby.ToDouble() - rubies, 2);
    EXPECT_TRUE(Marked(cell->midRewards.get()));
    cell->confirmAdvBtn->Click();
    EXPECT_TRUE(Marked(cell->advRewards.get()));
    auto first = model->GetUserExchangeById(E::SeasonPass, 201);
    EXPECT_EQ(first->preRewardState, S::Claimed);
    EXPECT_EQ(first->midRewardState, S::Claimed);
    EXPECT_EQ(first->advRewardState, S::Claimed);
    game::drive::Wait(0.8);  // the icons land

    // The run ends with the pass open: the second tier's free and mid lines go to the inbox, its
    // adv line is lost, the list starts over and the pass closes with the toast.
    auto& inbox = GameSaveAndLoadManager::Instance()->saveLostRewardData.lostRewardStuffList;
    const size_t inboxBefore = inbox.size();
    game::AdvanceWallClock(ActivityManager::GetActivityEndTime(E::SeasonPass) -
                           Utility::TimeRelate::GetCurrentTimeInSeconds());
    game::drive::Wait(1.2);
    ASSERT_EQ(inbox.size(), inboxBefore + 2);
    EXPECT_EQ(inbox[inboxBefore]->name, "Free Pass");
    EXPECT_EQ(inbox[inboxBefore]->rewardStuffList->at(0)->goodsId, 11);
    EXPECT_EQ(inbox[inboxBefore + 1]->name, "Tidewarden");
    EXPECT_EQ(inbox[inboxBefore + 1]->rewardStuffList->at(0)->goodsId, 2);
    EXPECT_EQ(model->ScoreOf(E::SeasonPass), 0);
    for (const auto& tier : model->saveExchange.SeasonPassExchangeList) {
        EXPECT_EQ(tier->preRewardState, S::Disable);
        EXPECT_EQ(tier->advRewardState, S::Disable);
    }
    EXPECT_FALSE(pass->gameObject()->activeInHierarchy());
    EXPECT_TRUE(ToastOnScreen(Localization::Get("The event has ended!")));
    EXPECT_FALSE(banner->body->activeSelf()) << "between runs the banner hides";
    ExpectOnlyTheInboxFilled();
}

TEST(SeasonPass, AnAbsenceAcrossTheRunEndCarriesTheRestToTheInboxThenStartsOver) {
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    LevelUpTo(10);
    game::drive::Wait(1.5);
    ASSERT_TRUE(ActivityManager::IsActivityInTime(E::SeasonPass));
    Hearts(151);  // the first tier reached, nothing claimed
    ASSERT_EQ(ExchangeManager::Instance()->GetUserExchangeById(E::SeasonPass, 201)->preRewardState,
              S::Enable);

    // Eight days away: the week's run ended while the game was closed.
    ASSERT_TRUE(h.Restart(8 * 86400));
    game::drive::Wait(1.5);
    const auto local = eng::WallClock::LocalParts(eng::WallClock::Now());
    char minute[32];
    std::snprintf(minute, sizeof minute, "%04d-%02d-%02d %02d:%02d", static_cast<int>(local.year),
                  local.month, local.day, local.hour, local.minute);
    const auto& inbox = GameSaveAndLoadManager::Instance()->saveLostRewardData.lostRewardStuffList;
    ASSERT_GE(inbox.size(), 2u);
    const auto& free = inbox[inbox.size() - 2];
    const auto& mid = inbox.back();
    EXPECT_EQ(free->name, "Free Pass");
    EXPECT_EQ(mid->name, "Tidewarden");
    EXPECT_EQ(free->time.substr(0, 16), minute) << "the local time of the carry-over";
    EXPECT_EQ(mid->rewardStuffList->at(0)->goodsId, 2);
    ExchangeManager* model = ExchangeManager::Instance();
    EXPECT_EQ(model->ScoreOf(E::SeasonPass), 0);
    EXPECT_EQ(model->GetUserExchangeById(E::SeasonPass, 201)->preRewardState, S::Disable);
    EXPECT_EQ(model->GetUserExchangeById(E::SeasonPass, 201)->advRewardState, S::Disable);
    ExpectOnlyTheInboxFilled();
}
