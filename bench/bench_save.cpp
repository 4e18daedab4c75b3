// The save manager with a full harbour: writing everything (pause and quit do it), one flush of the
// ground-drop record (a swipe's batch ends in one), and everything with the commit to disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/store/Prefs.h"
#include "framework/core/ActionEventDispatcher.h"
#include "tasks/QuestManager.h"
#include "tests/data/StateTables.h"

using eng::BigNumber;

namespace {

// A started game whose records hold a full harbour: 600 drops, 18 berths with a ship each, four
// customers, a full depot and an inbox of 50 packets of 5 rewards.
class FullHarbour {
  public:
    // The stores are opened before the managers initialise, and the static state of
    // CurrencyManager is reset first so that nothing from an earlier benchmark in the same process
    // carries over. Fill runs after the InitData calls because it appends to the records they have
    // prepared. The two saves at the end fall outside the timed loops, so the measurements rewrite
    // records that are already stored.
    FullHarbour() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/harbour-bench-XXXXXX";
        dir_ = mkdtemp(pattern);
        eng::Engine::Reset();
        eng::log::SetEcho(false);
        const std::string problems = statefixture::DefaultTables().Install(dir_ + "/config");
        // A table problem is logged and the construction goes on; it does not stop the benchmark.
        if (!problems.empty()) eng::log::Error(problems);
        eng::Stores::Open(dir_ + "/store");
        CurrencyManager::ResetStaticsForPlayMode();
        CurrencyManager::Load();
        eng::Object* root = eng::Object::Create("managers");
        root->AddComponent<ActionEventDispatcher>();
        root->AddComponent<QuestManager>();
        auto* player = root->AddComponent<PlayerManager>();
        auto* goods = root->AddComponent<GoodsManager>();
        saves = root->AddComponent<GameSaveAndLoadManager>();
        player->InitData();
        goods->InitData();
        saves->InitData();
        Fill();
        saves->SaveAll();
        eng::Stores::SaveAll();
    }
    // The engine is reset while the stores are still open, then the stores are closed, and the
    // folder goes last because their files lie in it. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    ~FullHarbour() {
        eng::Engine::Reset();
        eng::Stores::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A plain pointer to a component of the "managers" object. This class never deletes it, and it
    // must not be used after the reset in the destructor.
    GameSaveAndLoadManager* saves = nullptr;

  private:
    void Fill() {
        auto& drops = saves->saveFarmStuff.farmStuffList;
        // The 200 indices divisible by 3 get type 0 with an amount that grows with i. The other
        // 400 get 1 + i % 6, which can be 2, 3, 5 or 6 here since i % 6 is never 0 or 3, and
        // amounts from 1 to 5.
        for (int i = 0; i < 600; ++i)
            drops.push_back(i % 3 ? std::make_shared<User_RewardStuff>(1 + i % 6, 99, BigNumber(1 + i % 5))
                                  : std::make_shared<User_RewardStuff>(0, 1, BigNumber(12.5 * i, 1)));
        auto& parking = saves->userParkingSaveObj;
        // Berth i receives the ship numbered i + 1, and the flag is set for the nine even berths,
        // so both of its values appear in the record.
        for (int i = 0; i < 18; ++i) {
            parking.ParkingPlaceList.push_back(std::make_shared<User_ParkingPlaceObject>(
                User_ParkingPlaceObject{i, ParkingEnums::E_PlaceState::Normal}));
            parking.listParkingPlanes.push_back(
                std::make_shared<User_ParkingPlane>(User_ParkingPlane{1 + i, i % 2 == 0, i}));
        }
        for (int c = 0; c < 4; ++c) {
            auto consumer = std::make_shared<User_Consumer>();
            consumer->id = c;
            consumer->cid = 1;  // a customer row of the test tables
            consumer->count = BigNumber(3.5, 2);
            for (int f = 1; f <= 3; ++f) {
                auto wanted = std::make_shared<User_DepotFish>();
                wanted->id = f;
                wanted->fishCount = 4;
                consumer->fishes.push_back(wanted);
            }
            saves->saveConsumerObject.FarmConsumerList.push_back(consumer);
        }
        // This changes the entries that InitData left in the depot and adds none, so the size of
        // that record follows from the tables.
        for (auto& e : saves->saveDepotObj.DepotFishList) e->fishCount = BigNumber(123.456, 2);
        for (int i = 0; i < 50; ++i) {
            auto entry = std::make_shared<User_LostRewardStuff>();
            entry->actType = GameData::E_Activity::SeasonPass;
            entry->name = "SeasonPass";
            entry->time = "2025-06-15 15:06:40";
            for (int r = 0; r < 5; ++r)
                entry->rewardStuffList->push_back(
                    std::make_shared<User_RewardStuff>(0, 10 + r, BigNumber(r + 1)));
            saves->saveLostRewardData.lostRewardStuffList.push_back(entry);
        }
        for (int i = 1; i <= 51; ++i) saves->GetCoinPrice(i);
    }

    // Holds the config and store subfolders and is removed as a whole at the end.
    std::string dir_;
};

void BM_SaveAllWithAFullHarbour(benchmark::State& state) {
    FullHarbour harbour;
    // Times SaveAll of the manager alone. The commit of the stores is left to the third benchmark,
    // so the difference between the two shows its cost.
    for (auto _ : state) harbour.saves->SaveAll();
}
BENCHMARK(BM_SaveAllWithAFullHarbour)->Unit(benchmark::kMicrosecond);

void BM_FlushOfThe600DropRecord(benchmark::State& state) {
    FullHarbour harbour;
    for (auto _ : state) {
        // The bit is set again in each iteration so that the flush has the drop record to write,
        // whatever the previous flush left pending.
        harbour.saves->pendingSaveParts |= GameSaveAndLoadManager::ESavePart::FarmStuff;
        harbour.saves->FlushNow();
    }
}
BENCHMARK(BM_FlushOfThe600DropRecord)->Unit(benchmark::kMicrosecond);

void BM_SaveAllAndCommitToDisk(benchmark::State& state) {
    FullHarbour harbour;
    for (auto _ : state) {
        // The manager has to hand its records to the stores before they commit. In the other order
        // each commit would write the state of the iteration before.
        harbour.saves->SaveAll();
        eng::Stores::SaveAll();
    }
}
BENCHMARK(BM_SaveAllAndCommitToDisk)->Unit(benchmark::kMillisecond);

}  // namespace
