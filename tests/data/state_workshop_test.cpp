// The workshop queue: starting, completing and moving jobs, speed-ups, collection, the checks.
#include "tests/data/StateFixture.h"

using namespace statefixture;
using ID = ActionEnums::ActionID;
using S = GoodsManager::E_MakeState;

namespace {

// Drives the five-slot queue with a craft of 60 seconds per unit, so the expected durations are
// simply 60 times the count. The bus listener records the two messages whose numbers the
// completion test checks.
class WorkShop : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        StartGame();
        craft = GameTables::Main().gameData().GetC_Craft(kWorkShopCraft);  // 60 s per unit
        ASSERT_NE(craft, nullptr);
        bus = eng::Object::Create("listener")->AddComponent<BusListener>();
        bus->Listen(ID::UpdateButtonMsgImageState);
        bus->Listen(ID::StartWorkShopMake);
    }
    // "id:state" per position, e.g. "1:P 2:I 0:C 3:U 4:L".
    std::string Queue() const {
        std::string out;
        for (const auto& e : goods->saveMake.MakeList) {
            char c = '?';
            switch (e->state) {
                case S::Locked:
                    c = 'L';
                    break;
                case S::Unlocked:
                    c = 'U';
                    break;
                case S::InUse:
                    c = 'I';
                    break;
                case S::Progressing:
                    c = 'P';
                    break;
                case S::Completed:
                    c = 'C';
                    break;
            }
            out += (out.empty() ? "" : " ") + std::to_string(e->id) + ":" + c;
        }
        return out;
    }
    // Takes a position, not a slot id. After a finished job has moved back, At(0) is a different
    // slot than before, so fetch it again after each check.
    GoodsManager::User_Make& At(int pos) { return *goods->saveMake.MakeList[static_cast<size_t>(pos)]; }

    std::shared_ptr<C_Craft> craft;
    BusListener* bus = nullptr;
};

}  // namespace

// The first job runs at once: 3 units * 60 s = 180 s. The second is requested 20 seconds later but
// only waits as InUse, with its start planned at the end of the first, t + 180. A locked slot
// cannot take a job, and unlocking the same slot again returns false.
TEST_F(WorkShop, JobsStartAtTheFrontOrQueueBehindThePreviousOne) {
    EXPECT_EQ(Queue(), "0:U 1:L 2:L 3:L 4:L");
    const double t = staterecord::Now();
    ASSERT_TRUE(goods->StartMake(*craft, 3));
    EXPECT_EQ(At(0).state, S::Progressing);
    EXPECT_DOUBLE_EQ(At(0).duration, 180);
    EXPECT_DOUBLE_EQ(At(0).startTime, t);
    EXPECT_FALSE(goods->StartMake(*craft, 1)) << "every unlocked slot is busy";
    EXPECT_TRUE(goods->UnlockMakeState(1));
    EXPECT_FALSE(goods->UnlockMakeState(1));
    clock->Advance(20);
    ASSERT_TRUE(goods->StartMake(*craft, 2));
    EXPECT_EQ(At(1).state, S::InUse);
    EXPECT_DOUBLE_EQ(At(1).startTime, t + 180);
    EXPECT_EQ(Stored("save_user_workshop"), eng::json::Write(goods->saveMake));
}

// At t + 60 job A is exactly due, which already counts as finished. It moves behind the waiting B
// and C but stays ahead of the free slot 3, and B becomes the running job.
TEST_F(WorkShop, AFinishedJobMovesBehindTheQueueAndTheNextOneRuns) {
    for (int i = 1; i <= 3; ++i) goods->UnlockMakeState(i);
    const double t = staterecord::Now();
    goods->StartMake(*craft, 1);  // A, 60 s
    goods->StartMake(*craft, 2);  // B, planned at t + 60
    goods->StartMake(*craft, 1);  // C, planned at t + 180
    EXPECT_EQ(Queue(), "0:P 1:I 2:I 3:U 4:L");
    bus->posts.clear();
    clock->Advance(60);
    goods->CheckMakeListState();
    EXPECT_EQ(Queue(), "1:P 2:I 0:C 3:U 4:L");
    EXPECT_DOUBLE_EQ(At(0).startTime, t + 60) << "the running job keeps its planned start";
    int button = 0, started = 0;
    // Messages of both ids land in the same list, and the type of the first argument separates
    // them. The conditional yields one of the two counters itself, so the increment applies to the
    // one chosen.
    for (const auto& p : bus->posts) (p.Is<GameData::E_Activity>(0) ? button : started)++;
    EXPECT_EQ(button, 1);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(goods->IsAllRewardClaimed());
    EXPECT_FALSE(goods->ClearCompleteMakeState(0)) << "position 0 is running, not completed";
    // Position 2 is where job A went when it finished. Collecting it resets its craft id, and with
    // no other completed job left, all rewards count as claimed.
    EXPECT_TRUE(goods->ClearCompleteMakeState(2));
    EXPECT_EQ(At(2).craftId, 0);
    EXPECT_TRUE(goods->IsAllRewardClaimed());
}

// A completed job left in front blocks the one behind it, however late it gets. B is planned for t
// + 60 but A is collected at t + 660, so B's start is set anew. With the old plan its 120 seconds
// would have been over at t + 180, and the next check would have finished it at once.
TEST_F(WorkShop, AJobQueuedBehindAnUncollectedJobStartsWhenThatOneIsCollected) {
    goods->UnlockMakeState(1);
    const double t = staterecord::Now();
    goods->StartMake(*craft, 1);  // A, 60 s
    clock->Advance(60);
    goods->CheckMakeListState();
    EXPECT_EQ(Queue(), "0:C 1:U 2:L 3:L 4:L") << "nothing queued: the finished job stays in front";
    EXPECT_TRUE(goods->GetEnableSlot());

    clock->Advance(100);
    goods->StartMake(*craft, 2);  // B, 120 s, planned at A's end (t + 60)
    EXPECT_EQ(Queue(), "0:C 1:I 2:L 3:L 4:L");
    EXPECT_DOUBLE_EQ(At(1).startTime, t + 60);
    clock->Advance(500);
    goods->CheckMakeListState();
    EXPECT_EQ(Queue(), "0:C 1:I 2:L 3:L 4:L") << "B waits while A is not collected";

    ASSERT_TRUE(goods->ClearCompleteMakeState(0));  // collected at t + 660
    EXPECT_EQ(Queue(), "1:P 0:U 2:L 3:L 4:L");
    EXPECT_DOUBLE_EQ(At(0).startTime, t + 660) << "it starts now, not at its stale plan";
    clock->Advance(119);
    goods->CheckMakeListState();
    EXPECT_EQ(At(0).state, S::Progressing);
    clock->Advance(1);
    goods->CheckMakeListState();
    EXPECT_EQ(Queue(), "1:C 0:U 2:L 3:L 4:L");
}

TEST_F(WorkShop, ASpeedUpCutsTheRunningJobToWholeSecondsAndReplansTheQueue) {
    goods->UnlockMakeState(1);
    goods->StartMake(*craft, 3);
    goods->StartMake(*craft, 1);
    // Crafts of 60 seconds only give whole durations, so a fraction is put in by hand: 180.7 - 100
    // = 80.7, which is cut to 80. The job behind must then be planned from the shortened end.
    At(0).duration = 180.7;
    const double start = At(0).startTime;
    goods->SpeedUpMakeingTime(100);
    EXPECT_DOUBLE_EQ(At(0).duration, 80);
    EXPECT_DOUBLE_EQ(At(1).startTime, start + 80);
    // More than the 80 seconds left. The test calls no check of its own and the clock stands
    // still, so SpeedUpMakeingTime has to lead to the completion itself.
    goods->SpeedUpMakeingTime(1000);
    EXPECT_EQ(Queue(), "1:P 0:C 2:L 3:L 4:L") << "a job cut to nothing completes at the check that follows";
}

// Being due is not enough: a second past its end the job still shows as running until something
// checks the queue. The first half reaches that check through frames, the second through the
// posted tick alone, without a frame.
TEST_F(WorkShop, TheQueueIsCheckedEveryFiveSecondsAndOnTheWorkShopTick) {
    goods->StartMake(*craft, 1);
    clock->Advance(61);
    Frame(0.3);
    EXPECT_EQ(At(0).state, S::Progressing);
    for (int i = 0; i < 15; ++i) Frame(0.3);  // game time reaches the five-second check
    EXPECT_EQ(At(0).state, S::Completed);

    goods->ClearCompleteMakeState(0);
    goods->StartMake(*craft, 1);
    clock->Advance(61);
    TimeManager::Instance()->PostEvent("WorkShop", 0.016);
    EXPECT_EQ(At(0).state, S::Completed);
}

TEST_F(WorkShop, StoredSlotsAreCheckedWhenLoaded) {
    struct Case {
        const char* name;
        std::string text;
        std::string queue;
        bool kept;
    };
    // The last field tells whether the stored text must be copied to the _bad key, which happens
    // only when it cannot be parsed. In the third case state 9 is no known state, so the slot is
    // freed and its craft id 10 cleared. That list keeps its two entries; only an empty one is
    // rebuilt to five.
    const Case cases[] = {
        {"an empty list is rebuilt", R"({"MakeList":[]})", "0:U 1:L 2:L 3:L 4:L", false},
        {"a text that does not parse gives a fresh queue", R"({"MakeList":[{"id":0,"state":)",
         "0:U 1:L 2:L 3:L 4:L", true},
        {"a state that means nothing becomes a free slot",
         R"({"MakeList":[{"id":0,"state":9,"startTime":5.0,"duration":60.0,"count":1,"craftId":10},)"
         R"({"id":1,"state":0,"startTime":0,"duration":0,"count":0,"craftId":0}]})",
         "0:U 1:L", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy made by the second case would otherwise still be there when the third expects
        // none.
        eng::Stores::Secure().DeleteKey("save_user_workshop_bad");
        eng::Stores::Secure().SetString("save_user_workshop", c.text);
        goods->LoadWorkShop();
        EXPECT_EQ(Queue(), c.queue);
        EXPECT_EQ(IsStored("save_user_workshop_bad"), c.kept);
        EXPECT_EQ(At(0).craftId, 0);
    }
}
