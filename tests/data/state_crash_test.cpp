// A killed game never leaves a broken or half-changed save, and loses at most about a second.
//
// A child process plays a scripted run (ship purchases, drops, swipes, sales, merges, level-ups,
// saves and pauses) against the real store, reporting each finished step through a pipe; the
// parent kills it with SIGKILL at a random moment, opens the store and checks it, and starts the
// next run from what is left, many times over. A ledger record, written through the save window
// like any manager's own record, counts what the run did, so the checks can tell a coin paid for a
// ship that was never stored, or fish that left the ground without reaching the depot. The run
// also stocks and opens gift boxes, starts workshop jobs and changes the sea monster's record, so
// that those records, too, are checked whole after every kill.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <random>

#include "events/SeaMonsterManager.h"
#include "progression/PlayerLevel.h"
#include "tests/data/StateFixture.h"

using namespace statefixture;
using eng::BigNumber;
using Currency = CfgGameData::E_Currency;

namespace {

constexpr double kStep = 0.1;  // real seconds per scripted step

struct CrashLedgerData {
    int64_t step = 0;
    double fishDropped = 0;
    double fishSold = 0;
    double coinsDropped = 0;
    double coinsSwiped = 0;
    double coinsFromSales = 0;
    double coinsSpent = 0;
    int64_t shipsBought = 0;
    int64_t boxesAdded = 0;
    int64_t boxesOpened = 0;
    HARBOUR_RECORD(CrashLedgerData, step, fishDropped, fishSold, coinsDropped, coinsSwiped, coinsFromSales,
                   coinsSpent, shipsBought, boxesAdded, boxesOpened)
};

// The ledger as a manager of its own: its writes go through the save window.
class CrashLedger : public eng::Component {
  public:
    static constexpr const char* kKey = "crash_ledger";
    void Load() {
        if (auto r = eng::json::Read<CrashLedgerData>(eng::Stores::Secure().GetString(kKey))) data = *r;
    }
    void FlushSave() { eng::Stores::Secure().SetString(kKey, eng::json::Write(data)); }
    void Save() {
        auto* saves = GameSaveAndLoadManager::Instance();
        if (!saves ||
            !saves->TryDeferSave(GameSaveAndLoadManager::SaveAction::Of(this, &CrashLedger::FlushSave)))
            FlushSave();
    }
    CrashLedgerData data;
};

SeaMonsterManager* monster = nullptr;
int runsWithBoxes = 0, runsWithJobs = 0, runsWithMonster = 0;

class CrashTest : public StateTest {
  protected:
    std::string CrashDir() { return dir.File("crash"); }

    // ---- the child ----
    [[noreturn]] void RunChild(int fd, uint64_t seed) {
        eng::Random::Seed(seed);
        std::mt19937_64 script(seed);
        if (!eng::Stores::Open(CrashDir())) _exit(2);
        StartGame();
        auto* bar = eng::Object::Create("bar")->AddComponent<PlayerLevel>();
        auto* ledger = eng::Object::Create("ledger")->AddComponent<CrashLedger>();
        ledger->Load();
        monster = eng::Object::Create("monster")->AddComponent<SeaMonsterManager>();
        monster->InitData();
        goods->UnlockMakeState(1);
        auto& places = saves->userParkingSaveObj.ParkingPlaceList;
        while (places.size() < 18) {
            places.push_back(std::make_shared<User_ParkingPlaceObject>(User_ParkingPlaceObject{
                static_cast<int>(places.size()), ParkingEnums::E_PlaceState::Normal}));
            saves->SaveParkingPlace();
        }
        Report(fd, ledger->data.step);
        for (int i = 0; i < 100000; ++i) {
            ++ledger->data.step;
            Act(script, *ledger, *bar);
            ledger->Save();
            eng::Engine::Step(kStep);
            Report(fd, ledger->data.step);
        }
        _exit(3);
    }

    static void Report(int fd, int64_t step) {
        if (write(fd, &step, sizeof step) != static_cast<ssize_t>(sizeof step)) _exit(4);
    }

    void Act(std::mt19937_64& script, CrashLedger& ledger, PlayerLevel& bar) {
        auto& d = ledger.data;
        auto& planes = saves->userParkingSaveObj.listParkingPlanes;
        auto& drops = saves->saveFarmStuff.farmStuffList;
        switch (script() % 13) {
            case 10: {  // a gift box arrives in the stock
                const int box = script() % 2 ? GameConfig::CommonGiftBoxId : GameConfig::RareGiftBoxId;
                saves->AddUserBox(box, 1);
                d.boxesAdded += 1;
                break;
            }
            case 11: {  // a stocked box is placed and opened
                const int box = script() % 2 ? GameConfig::CommonGiftBoxId : GameConfig::RareGiftBoxId;
                GiftBoxPtr stock = saves->GetBoxByGoodsId(box);
                if (!stock || stock->count <= 0) break;
                saves->ReduceUserBox(box);
                d.boxesOpened += 1;
                break;
            }
            case 12:  // a workshop job starts, or the sea monster is hit or comes back
                if (script() % 2) {
                    if (auto craft = GameTables::Main().gameData().GetC_Craft(kWorkShopCraft))
                        goods->StartMake(*craft, 1 + static_cast<int>(script() % 3));
                    goods->CheckMakeListState();
                } else if (!monster->saveUser_Monster.monsterState || script() % 4 == 0) {
                    monster->ResetUserSeaMonster();
                } else {
                    monster->saveUser_Monster.monsterState->hp = std::max(
                        0, monster->saveUser_Monster.monsterState->hp - 1 - static_cast<int>(script() % 9));
                    monster->SaveUserMonster();
                }
                break;
            case 0:
            case 1: {  // buy a ship for coins onto a free berth
                int free = -1;
                for (int b = 0; b < 18 && free < 0; ++b)
                    if (std::none_of(planes.begin(), planes.end(),
                                     [b](const ParkingPlanePtr& p) { return p->parkingIndex == b; }))
                        free = b;
                const BigNumber price = saves->GetCoinPrice(1);
                if (free < 0 || !CurrencyManager::SpendCurrency(Currency::Coin, price, false)) break;
                planes.push_back(std::make_shared<User_ParkingPlane>(User_ParkingPlane{1, false, free}));
                saves->SaveParkingPlace();
                saves->SetCoinPrice(1, price + BigNumber(5));
                d.coinsSpent += price.ToDouble();
                d.shipsBought += 1;
                break;
            }
            case 2:
            case 3: {  // a finished round drops its catch, in one batch
                SaveBatchScope batch;
                const int n = 1 + static_cast<int>(script() % 3);
                for (int i = 0; i < n; ++i) {
                    const bool fish = script() % 3 != 0;
                    const double count = fish ? 1 + static_cast<double>(script() % 5)
                                              : 10 + static_cast<double>(script() % 90);
                    const size_t before = drops.size();
                    saves->AddFarmStuff(
                        std::make_shared<User_RewardStuff>(fish ? 1 + static_cast<int>(script() % 6) : 0,
                                                           fish ? kFishGoods : kCoinGoods, count));
                    if (drops.size() == before) continue;  // the ground is full
                    (fish ? d.fishDropped : d.coinsDropped) += count;
                }
                break;
            }
            case 4:
            case 5: {  // a swipe collects some drops: fish into the depot, coins into the wallet
                SaveBatchScope batch;
                const RewardStuffList taken(
                    drops.begin(),
                    drops.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(drops.size(), 8)));
                for (const auto& drop : taken) {
                    saves->RemoveFarmStuff(drop);
                    if (drop->goodsId == kFishGoods) {
                        saves->CheckAndAddDepotFish(*drop);
                    } else {
                        CurrencyManager::EarnCurrency(Currency::Coin, drop->count);
                        d.coinsSwiped += drop->count.ToDouble();
                    }
                }
                break;
            }
            case 6: {  // a customer buys fish
                const int fid = 1 + static_cast<int>(script() % 6);
                const double n = std::min(3.0, std::floor(saves->GetDepotFishCountById(fid).ToDouble()));
                if (n < 1 || !saves->CheckAndReduceDepotFish(fid, BigNumber(n))) break;
                CurrencyManager::EarnCurrency(Currency::Coin, BigNumber(n * 10));
                d.fishSold += n;
                d.coinsFromSales += n * 10;
                break;
            }
            case 7:
            case 8: {  // merge two ships of one level; the experience may level the player up
                for (size_t i = 0; i < planes.size(); ++i) {
                    for (size_t j = i + 1; j < planes.size(); ++j) {
                        if (planes[i]->id != planes[j]->id || planes[i]->id >= 51) continue;
                        const int level = planes[i]->id + 1;
                        planes[i]->id = level;
                        planes.erase(planes.begin() + static_cast<std::ptrdiff_t>(j));
                        saves->SaveParkingPlace();
                        if (level > player->GetUnlockedPlaneId()) player->SetUnlockedPlaneId(level);
                        player->SetUserAchievement(CfgGameData::E_Achieve::Merge, BigNumber(1));
                        bar.UpdateProgress(level * 20);
                        return;
                    }
                }
                break;
            }
            default:  // the app goes to the background and back, or everything is saved
                if (script() % 2) {
                    eng::Engine::SetPaused(true);
                    eng::Engine::SetPaused(false);
                } else {
                    saves->SaveAll();
                }
                break;
        }
    }

    // ---- the parent's checks of what a killed run left ----
    template <class T>
    T ReadStored(const char* key) {
        T out{};
        if (!IsStored(key)) return out;
        auto r = eng::json::Read<T>(Stored(key));
        EXPECT_TRUE(r.has_value()) << key << " does not parse: " << Stored(key);
        return r ? *r : out;
    }

    void CheckStore(int64_t lastReported) {
        ASSERT_TRUE(eng::Stores::Open(CrashDir()));
        const char* keys[] = {"save_consumer",      "save_farm_fish",
                              "saved_depot_fish",   "save_ground_list",
                              "save_parking_list",  "save_shop_plane",
                              "save_plane_price",   "save_lost_reward",
                              "save_user_currency", "save_user_info",
                              "save_user_goods",    "save_user_craft",
                              "save_user_workshop", SeaMonsterManager::SaveJsonKey};
        for (const char* k : keys) {
            EXPECT_FALSE(IsStored(std::string(k) + "_bad")) << "a start found " << k << " unreadable";
            Json parsed;
            std::string error;
            if (IsStored(k)) {
                EXPECT_TRUE(staterecord::ParseStored(Stored(k), parsed, error)) << k << ": " << error;
            }
        }
        ReadStored<SaveConsumerObject>("save_consumer");
        ReadStored<SaveGroundObject>("save_ground_list");
        ReadStored<SavePlaneLevel>("save_shop_plane");
        ReadStored<SavePlanePrice>("save_plane_price");
        ReadStored<SaveLostReward>("save_lost_reward");
        ReadStored<PlayerManager::SaveUserInfo>("save_user_info");
        ReadStored<GoodsManager::SaveUser_Goods>("save_user_goods");
        ReadStored<GoodsManager::SaveUser_Craft>("save_user_craft");
        ReadStored<GoodsManager::SaveUser_Make>("save_user_workshop");
        const auto sea = ReadStored<SeaMonsterManager::SaveUser_Monster>(SeaMonsterManager::SaveJsonKey);
        if (sea.monsterState) {
            EXPECT_GE(sea.monsterState->hp, 0);
            EXPECT_LE(sea.monsterState->hp, SeaMonsterManager::NewMonsterHp);
        }
        const auto ledger = ReadStored<CrashLedgerData>(CrashLedger::kKey);
        const auto wallet = IsStored("save_user_currency")
                                ? ReadStored<CurrencyManager::User_Currency>("save_user_currency")
                                : CurrencyManager::User_Currency{};
        const auto drops = ReadStored<SaveFarmStuff>("save_farm_fish");
        const auto depot = ReadStored<SaveDepotObject>("saved_depot_fish");
        const auto parking = ReadStored<SaveParkingObject>("save_parking_list");

        for (const auto* balance : {&wallet.Coins, &wallet.Ruby, &wallet.FishCan, &wallet.OctopusCoins})
            EXPECT_GE(balance->Sign(), 0) << "a negative balance";
        double groundFish = 0, groundCoins = 0, depotFish = 0;
        for (const auto& drop : drops.farmStuffList)
            (drop->goodsId == kFishGoods ? groundFish : groundCoins) += drop->count.ToDouble();
        for (const auto& e : depot.DepotFishList) depotFish += e->fishCount.ToDouble();
        EXPECT_NEAR(groundFish + depotFish + ledger.fishSold, ledger.fishDropped, 1e-6)
            << "fish lost or made";
        EXPECT_NEAR(groundCoins + ledger.coinsSwiped, ledger.coinsDropped, 1e-6) << "coin drops lost or made";
        EXPECT_NEAR(wallet.Coins.ToDouble(),
                    20000 + ledger.coinsSwiped + ledger.coinsFromSales - ledger.coinsSpent, 1e-3)
            << "coins paid without what they bought, or credited twice";
        const auto boxes = ReadStored<SaveGroundObject>("save_ground_list");
        const int stocked = (boxes.normalUserBox ? boxes.normalUserBox->count : 0) +
                            (boxes.rareUserBox ? boxes.rareUserBox->count : 0);
        EXPECT_EQ(stocked, ledger.boxesAdded - ledger.boxesOpened) << "a gift box lost or made";
        runsWithBoxes += ledger.boxesOpened > 0;
        const auto jobs = ReadStored<GoodsManager::SaveUser_Make>("save_user_workshop");
        runsWithJobs += std::any_of(jobs.MakeList.begin(), jobs.MakeList.end(), [](const auto& j) {
            return j && (j->state == GoodsManager::E_MakeState::Progressing ||
                         j->state == GoodsManager::E_MakeState::InUse);
        });
        runsWithMonster += sea.monsterState != nullptr;
        int64_t ships = 0;
        for (const auto& p : parking.listParkingPlanes) ships += int64_t{1} << (p->id - 1);
        EXPECT_EQ(ships, ledger.shipsBought) << "a ship paid for and lost, or a merge half stored";
        if (lastReported >= 0) {
            // Steps are kStep apart: the store may lack about a second of them, never more.
            EXPECT_GE(ledger.step, lastReported - static_cast<int64_t>(std::ceil(1.0 / kStep)) - 2);
            EXPECT_LE(ledger.step, lastReported + 1);
        }
        eng::Stores::Close();
    }
};

}  // namespace

TEST_F(CrashTest, AKilledRunLeavesAWholeSaveMissingAtMostTheLastSecond) {
    eng::Engine::Reset();
    eng::Stores::Close();
    // The store and its install key exist before the first kill: a kill while the key file is
    // being created is the store's own matter, not the game's saves.
    ASSERT_TRUE(eng::Stores::Open(CrashDir()));
    eng::Stores::Close();
    std::mt19937_64 rng(20260101);
    int checkedWithProgress = 0;
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Mostly a few seconds of play; sometimes a kill during start-up.
        const int target = rng() % 8 == 0 ? -1 : static_cast<int>(rng() % 60);
        const uint64_t seed = rng();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunChild(fds[1], seed);
        }
        close(fds[1]);
        int64_t first = -1, last = -1, value = 0;
        while (target >= 0 && read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            if (first < 0) first = value;
            last = value;
            if (last - first >= target) break;
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // What the child managed to report before it died.
        while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) last = value;
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child did not die of the kill: status " << status;
        CheckStore(last);
        if (HasFatalFailure()) return;
        checkedWithProgress += last > 0;
    }
    EXPECT_GT(checkedWithProgress, 20);
    EXPECT_GT(runsWithBoxes, 5);
    EXPECT_GT(runsWithJobs, 5);
    EXPECT_GT(runsWithMonster, 5);
}
