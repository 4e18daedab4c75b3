// The save manager's write guard, one-second window, batches, deferred flushes and commits.
#include <sstream>

#include "tests/data/StateFixture.h"

using namespace statefixture;
using Part = GameSaveAndLoadManager::ESavePart;

namespace {

// Letters for the parts in the write log: C F D G P S R L (bit order).
char Letter(const std::string& key) {
    static const std::pair<const char*, char> letters[] = {
        {"save_consumer", 'C'},    {"save_farm_fish", 'F'},    {"saved_depot_fish", 'D'},
        {"save_ground_list", 'G'}, {"save_parking_list", 'P'}, {"save_shop_plane", 'S'},
        {"save_plane_price", 'R'}, {"save_lost_reward", 'L'},
    };
    for (const auto& [k, c] : letters)
        if (key == k) return c;
    return '?';
}

Part PartOf(char c) {
    switch (c) {
        case 'C':
            return Part::Consumer;
        case 'F':
            return Part::FarmStuff;
        case 'D':
            return Part::Depot;
        case 'G':
            return Part::Ground;
        case 'P':
            return Part::Parking;
        case 'S':
            return Part::Shop;
        case 'R':
            return Part::PlanePrice;
        default:
            return Part::LostReward;
    }
}

struct WindowStep {
    std::string op;       // "w D" write a part, "f 0.25" a frame, "x 0.5" time without a frame, "b" / "e"
                          // begin / end a batch, "A" SaveAll, "d1" / "d2" offer a deferred flush
    std::string written;  // every write so far; "a1" a deferred flush ran, "now1" the caller wrote itself
};

struct WindowCase {
    const char* name;
    std::vector<WindowStep> steps;
};

class SaveWindow : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        StartGame();
        staterecord::WriteProbe = [this](const std::string& key) {
            if (Letter(key) != '?') log.push_back(std::string(1, Letter(key)));
        };
        recorder = eng::Object::Create("recorder")->AddComponent<FlushRecorder>();
        recorder->log = &log;
    }

    void Run(const std::string& op) {
        std::istringstream in(op);
        std::string verb;
        in >> verb;
        if (verb == "w") {
            char c = 0;
            in >> c;
            switch (PartOf(c)) {
                case Part::Consumer:
                    saves->SaveConsumer();
                    break;
                case Part::FarmStuff:
                    saves->SaveFarmStuff();
                    break;
                case Part::Depot:
                    saves->SaveDepot();
                    break;
                case Part::Ground:
                    saves->SaveGround();
                    break;
                case Part::Parking:
                    saves->SaveParkingPlace();
                    break;
                case Part::Shop:
                    saves->SaveShop();
                    break;
                case Part::PlanePrice:
                    saves->SavePlane();
                    break;
                default:
                    saves->SaveLostReward();
                    break;
            }
        } else if (verb == "f" || verb == "x") {
            double s = 0;
            in >> s;
            if (verb == "f")
                Frame(s);
            else
                eng::Time::AddRealTime(s);
        } else if (verb == "b") {
            saves->BeginBatchSave();
        } else if (verb == "e") {
            saves->EndBatchSave();
        } else if (verb == "A") {
            saves->SaveAll();
        } else if (verb == "d1" || verb == "d2") {
            auto action = verb == "d1"
                              ? GameSaveAndLoadManager::SaveAction::Of(recorder, &FlushRecorder::Flush1)
                              : GameSaveAndLoadManager::SaveAction::Of(recorder, &FlushRecorder::Flush2);
            if (!saves->TryDeferSave(action)) log.push_back("now" + verb.substr(1));
        }
    }

    // A fresh engine clock, a loaded manager with an idle window, and an empty log.
    void FreshWindow() {
        eng::Time::Reset();
        saves->lastFlushTime = -1000;
        saves->batchSaveDepth = 0;
        saves->flushPending = false;
        saves->pendingSaveParts = Part::None;
        saves->batchSaveDeferred.clear();
        log.clear();
    }

    std::string Written() const {
        std::string out;
        for (const auto& w : log) out += (out.empty() ? "" : " ") + w;
        return out;
    }

    std::vector<std::string> log;
    FlushRecorder* recorder = nullptr;
};

const WindowCase kWindowCases[] = {
    {"the first write goes out at once", {{"w D", "D"}}},
    {"a second write within the second waits for the frame check one second after the first",
     {{"w C", "C"}, {"f 0.25", "C"}, {"w C", "C"}, {"f 0.5", "C"}, {"f 0.25", "C C"}}},
    {"writes within an open window go out together at the flush, in bit order",
     {{"w G", "G"}, {"w D", "G"}, {"w C", "G"}, {"w D", "G"}, {"f 1", "G C D"}}},
    {"a write inside a batch waits for the batch's end, not for the window",
     {{"b", ""}, {"w D", ""}, {"f 2", ""}, {"e", "D"}}},
    {"a nested end does not flush; the outermost end does, whatever the window",
     {{"w C", "C"}, {"b", "C"}, {"b", "C"}, {"w D", "C"}, {"e", "C"}, {"e", "C D"}}},
    {"an end without an open batch does nothing", {{"e", ""}, {"w D", "D"}}},
    {"SaveAll inside a batch writes all eight parts and closes the batch",
     {{"b", ""},
      {"w D", ""},
      {"A", "C F D G P S R L"},
      {"e", "C F D G P S R L"},
      {"w D", "C F D G P S R L"},
      {"f 1", "C F D G P S R L D"}}},
    {"an action offered three times runs once, after the parts",
     {{"w G", "G"}, {"d1", "G"}, {"d1", "G"}, {"d1", "G"}, {"w L", "G"}, {"w D", "G"}, {"f 1", "G D L a1"}}},
    {"deferred actions run in the order they were offered",
     {{"w C", "C"}, {"d2", "C"}, {"d1", "C"}, {"f 1", "C a2 a1"}}},
    {"an offer outside a window is refused, so the caller writes now, and opens a window",
     {{"d1", "now1"}, {"w D", "now1"}, {"f 0.5", "now1"}, {"f 0.5", "now1 D"}}},
    {"deferred actions inside a batch run at its end", {{"b", ""}, {"d1", ""}, {"w D", ""}, {"e", "D a1"}}},
    {"a write after the window ran out between two frames takes what waits along",
     {{"w C", "C"}, {"f 0.5", "C"}, {"w D", "C"}, {"x 0.5", "C"}, {"w C", "C C D"}}},
};

}  // namespace

TEST_F(SaveWindow, RulesOnAFakeRealTimeClock) {
    for (const auto& c : kWindowCases) {
        SCOPED_TRACE(c.name);
        FreshWindow();
        for (const auto& step : c.steps) {
            Run(step.op);
            EXPECT_EQ(Written(), step.written) << "after \"" << step.op << "\"";
        }
        EXPECT_EQ(saves->batchSaveDepth, 0);
    }
}

TEST_F(SaveWindow, BeforeLoadingEveryWriteIsRefusedWithOneMessage) {
    eng::Engine::Reset();
    StartGame(/*load=*/false);
    log.clear();
    eng::log::Capture capture;
    saves->SaveDepot();
    saves->SaveConsumer();
    saves->SaveAll();
    Frame(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(capture.Count(
                  "Save blocked：GameSaveAndLoadManager 尚未加载完成，已拦下落盘（避免把旧档覆盖成空档）"),
              1);
    EXPECT_TRUE(saves->blockedSaveLogged);
    // Refused writes are dropped, not queued: loading and a frame write nothing.
    saves->LoadAll();
    Frame(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(SaveWindow, AFlushThatFailsPartWayKeepsTheUnwrittenPartsPending) {
    FreshWindow();
    saves->SaveGround();  // opens the window
    saves->SaveLostReward();
    saves->SaveDepot();
    saves->SaveConsumer();
    bool fail = true;
    staterecord::WriteProbe = [&](const std::string& key) {
        if (key == "saved_depot_fish" && fail) {
            fail = false;
            throw std::runtime_error("disk full");
        }
        log.push_back(std::string(1, Letter(key)));
    };
    {
        eng::log::Capture capture;
        Frame(1);  // the frame check's failure is caught and logged by the engine
        EXPECT_TRUE(capture.Contains("disk full"));
    }
    EXPECT_EQ(Written(), "G C");
    EXPECT_FALSE(saves->isFlushing);
    EXPECT_EQ(saves->pendingSaveParts, Part::Depot | Part::LostReward);
    Frame(1);
    EXPECT_EQ(Written(), "G C D L");
    EXPECT_EQ(saves->pendingSaveParts, Part::None);
}

TEST_F(SaveWindow, TheStoreCommitsOnlyWhenEveryChangeHasBeenWritten) {
    auto& secure = eng::Stores::Secure();
    Frame(1);
    Frame(1);  // what the start-up wrote is committed a second after it was seen
    ASSERT_FALSE(secure.HasUnsavedChanges());
    // Coins are paid (the wallet writes at once) for a change whose record waits in the window.
    saves->SaveParkingPlace();  // opens the window
    CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Coin, 100, false);
    saves->userParkingSaveObj.listParkingPlanes.push_back(std::make_shared<User_ParkingPlane>());
    saves->SaveParkingPlace();
    Frame(0.5);
    EXPECT_TRUE(secure.HasUnsavedChanges()) << "the paid coins must not be committed without the ship";
    Frame(0.5);  // the flush writes the ship, and the commit follows it
    EXPECT_FALSE(secure.HasUnsavedChanges());
    // A change written at once with nothing pending is committed a second after it was seen.
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, 5);
    Frame(0.25);
    Frame(0.5);
    EXPECT_TRUE(secure.HasUnsavedChanges());
    Frame(0.5);
    EXPECT_FALSE(secure.HasUnsavedChanges());
    // Batches that keep restarting the window do not hold the commit back longer than that:
    // what waits is flushed first, then committed.
    int commits = 0;
    for (int i = 1; i <= 12; ++i) {  // three seconds
        {
            SaveBatchScope batch;
            saves->AddFarmStuff(std::make_shared<User_RewardStuff>(1, kFishGoods, 1));
        }
        player->SetExp(static_cast<float>(i));  // waits in the window the batch restarted
        Frame(0.25);
        commits += !secure.HasUnsavedChanges();
    }
    EXPECT_EQ(commits, 2);
    RestartAfterKill();
    const auto drops = saves->saveFarmStuff.farmStuffList.size();
    EXPECT_FLOAT_EQ(player->GetExp(), static_cast<float>(drops))
        << "the profile was committed with its drops";
}

TEST_F(SaveWindow, PauseWritesEverythingAndTheLeaveTimeBeforeCommitting) {
    saves->SaveDepot();  // opens the window
    saves->saveDepotObj.DepotFishList.front()->fishCount = 77;
    saves->SaveDepot();  // waits in the window
    player->SetExp(12);  // deferred to the window's flush
    clock->Advance(30);
    eng::Engine::SetPaused(true);
    // What the store committed is what a killed game finds after the pause.
    RestartAfterKill();
    EXPECT_EQ(saves->saveDepotObj.DepotFishList.front()->fishCount, eng::BigNumber(77));
    EXPECT_FLOAT_EQ(player->GetExp(), 12.f);
    EXPECT_DOUBLE_EQ(AccessData::GetActionTime(GameData::E_Activity::OfflineEarning), kStartUtc + 30);
}
