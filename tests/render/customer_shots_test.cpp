// The customer and depot dialogs drawn offscreen from the running game: four customers, one of
// them servable and one carrying fish cans, and the depot with its suggestion. With
// HARBOUR_SCREENSHOT_DIR set the frames are kept there (docs/screenshots holds the committed ones);
// otherwise they go to a temporary folder.
#include <gtest/gtest.h>

#include "app/Driver.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/util/Random.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "render/Shots.h"
#include "support/GameHarness.h"

namespace {

using shots::Shot;

ConsumerPtr Customer(int cid, int fish, double want, double pay, int cans = 0) {
    auto c = std::make_shared<User_Consumer>();
    c->cid = cid;
    c->level = 1;
    c->goodsId = 1;
    c->count = pay;
    auto f = std::make_shared<User_DepotFish>();
    f->id = fish;
    f->fishCount = want;
    f->level = 1;
    c->fishes.push_back(f);
    if (cans > 0)
        c->otherRewardList.push_back(std::make_shared<User_RewardStuff>(0, 11, eng::BigNumber(cans)));
    return c;
}

TEST(CustomerShots, CustomersAndTheDepot) {
    GameHarness game;
    ASSERT_TRUE(shots::Boot(game));
    UIManager* ui = UIManager::Instance();
    PlayerManager::Instance()->SetPlayerLevel(3);
    shots::Settle();
    eng::Random::Seed(11);
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    auto& waiting = save->saveConsumerObject.FarmConsumerList;
    waiting = {Customer(2, 1, 30, 480), Customer(3, 2, 45, 620, 150), Customer(5, 3, 80, 900),
               Customer(6, 4, 25, 350)};
    auto second = std::make_shared<User_DepotFish>();
    second->id = 5;
    second->fishCount = 12;
    second->level = 1;
    waiting[2]->fishes.push_back(second);
    for (size_t i = 0; i < waiting.size(); ++i) waiting[i]->id = static_cast<int>(i);
    for (auto [fish, n] : std::vector<std::pair<int, double>>{{1, 42}, {2, 10}, {3, 80}, {5, 3}, {6, 7}}) {
        auto e = save->GetDepotFishById(fish);
        e->fishCount = n;
        e->state = 1;
    }
    save->GetDepotFishById(2)->level = 4;
    ui->ShowConsumerDialog();
    game::drive::Wait(0.6);
    Shot("customers.png");

    CurrencyManager::saveUserCurrency.FishCan = 650;
    ui->ShowDepotDialog();
    game::drive::Wait(0.6);
    Shot("depot.png");
    ui->CloseAllDialog();
    CurrencyManager::ResetStaticsForPlayMode();
}

}  // namespace
