// Ships at sea in the real harbour: launch into the run slots, laps on the fake clock, the catch
// landing in the stored ground drops, the recall and the copy that owns its trip.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/util/PathFollower.h"
#include "engine/util/Random.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneFlyGo.h"
#include "harbour/ships/PlaneGo.h"
#include "harbour/ships/RunSlotManager.h"
#include "progression/GuideManager.h"
#include "progression/PlayerLevel.h"
#include "progression/TalkDialog.h"
#include "support/GameHarness.h"

namespace {

class HarbourSail : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        ASSERT_TRUE(h.StartToHarbour());
        Clear();
    }
    static ParkingPlaceGo* Berth(int id) { return ParkingManager::Instance()->GetParkingPlaceGoById(id); }
    static PlaneGo* Put(int berth, int level) {
        auto rec = GroundManager::Instance()->CreatePlaneData(level, berth);
        PlaneGo* p = GroundManager::Instance()->SpawnAPlaneGo(rec, Berth(berth), false);
        p->ResetColor();
        return p;
    }
    static void Clear() {
        if (UIManager* ui = UIManager::Instance()) ui->CloseAllDialog();
        for (auto& ref : ParkingManager::Instance()->parkingPlaceGoList)
            if (ParkingPlaceGo* place = ref.get(); place && place->GetPlaneGo()) place->SetIsEmpty();
        GameSaveAndLoadManager::Instance()->saveFarmStuff.farmStuffList.clear();
        game::drive::Frames(2);
    }
    static void Launch(PlaneGo* p) {
        p->transform()->SetPosition(GroundManager::Instance()->transform()->position());
        p->Drop();
        game::drive::Frames(1);
    }
    static PlaneGo* ShipAt(int berth) { return Berth(berth)->GetPlaneGo(); }
    // The talk pop-up shows that tutorial group.
    static bool Talking(TalkGameData::E_TalkGroup group) {
        auto* talk = UIManager::Instance()->GetActiveDialogByType<TalkDialog>(GameData::E_Activity::PopTalk);
        return talk && talk->gameObject()->activeSelf() && talk->talkGroup &&
               talk->talkGroup->type() == group;
    }
    static size_t Drops() { return GameSaveAndLoadManager::Instance()->saveFarmStuff.farmStuffList.size(); }
    GameHarness h;
};

TEST_F(HarbourSail, ALaunchedShipSailsLapsAndItsCatchLandsOnTheGround) {
    const int copiesBefore = PlaneFlyGo::liveCount;
    PlaneGo* ship = Put(0, 1);
    Launch(ship);
    ASSERT_TRUE(ship->IsAtSea());
    PlaneFlyGo* fly = ship->planeFly.get();
    ASSERT_NE(fly, nullptr);
    EXPECT_TRUE(fly->getStart);
    EXPECT_EQ(PlaneFlyGo::liveCount, copiesBefore + 1);
    auto* follower = fly->gameObject()->GetComponent<eng::PathFollower>();
    ASSERT_NE(follower, nullptr);
    ASSERT_GT(follower->speed(), 0.f);
    // Offline passes are counted as 20 / speed seconds: a lap at sea must be about that long.
    EXPECT_NEAR(follower->pathLength(), GroundManager::RouteSecondsAtSpeed1, 1.0f);
    EXPECT_EQ(RunSlotManager::Instance()->GetRunningCount(), 1);

    // Three laps and a bit: every finish line puts the lap's catch on the ground, and the first
    // lap end always leaves the special drop while the exchange is hidden.
    game::drive::Wait(3.2 * follower->pathLength() / follower->speed());
    EXPECT_GE(follower->laps(), 3);
    EXPECT_TRUE(GameSaveAndLoadManager::Instance()->IsInFarmStuff(8));
    const size_t landed = Drops();
    EXPECT_GE(landed, 2u) << "four fishing places a lap for three laps caught nothing";
    EXPECT_TRUE(fly->gatherStuffList.size() < 8);

    // The drops were written: a restart finds them again.
    ASSERT_TRUE(h.Restart());
    EXPECT_EQ(Drops(), landed);
}

TEST_F(HarbourSail, ARecallFreesTheSlotAtOnceAndTheCopyDropsItsCatchOnArrival) {
    PlaneGo* ship = Put(0, 1);
    Launch(ship);
    PlaneFlyGo* fly = ship->planeFly.get();
    ASSERT_NE(fly, nullptr);
    auto* follower = fly->gameObject()->GetComponent<eng::PathFollower>();
    game::drive::Wait(0.6 * follower->pathLength() / follower->speed());
    fly->gatherStuffList.push_back(std::make_shared<User_RewardStuff>(0, 1, eng::BigNumber(5)));
    const size_t before = Drops();
    const int copies = PlaneFlyGo::liveCount;

    ship->transform()->SetPosition(Berth(0)->HoldPosition());
    ship->Drop();
    EXPECT_FALSE(ship->IsAtSea());
    EXPECT_EQ(RunSlotManager::Instance()->GetRunningCount(), 0);
    EXPECT_TRUE(fly->returning);
    EXPECT_FALSE(fly->getStart);
    game::drive::Wait(1.0);
    EXPECT_EQ(PlaneFlyGo::liveCount, copies - 1);
    EXPECT_GE(Drops(), before + 1);
}

TEST_F(HarbourSail, AFullSetOfRunSlotsRefusesOneMoreLaunch) {
    const int slots = RunSlotManager::Instance()->GetSlotCount();
    ASSERT_GE(slots, 1);
    std::vector<PlaneGo*> ships;
    for (int i = 0; i <= slots; ++i) ships.push_back(Put(i, 1));
    for (int i = 0; i < slots; ++i) Launch(ships[static_cast<size_t>(i)]);
    EXPECT_TRUE(RunSlotManager::Instance()->IsFull());
    Launch(ships.back());
    EXPECT_FALSE(ships.back()->IsAtSea());
    EXPECT_EQ(ships.back()->planeFly.get(), nullptr);
    EXPECT_EQ(RunSlotManager::Instance()->GetRunningCount(), slots);
}

TEST_F(HarbourSail, TheRunSlotMarkersLightWithShipsAtSeaAndGrowWithTheLevel) {
    auto* slots = RunSlotManager::Instance();
    auto lit = [slots] {
        int n = 0;
        for (auto& r : slots->listSlot) n += r.get() && r->lit() ? 1 : 0;
        return n;
    };
    // A new player has one slot; level 5 grants the second one.
    ASSERT_EQ(PlayerManager::Instance()->GetPlayerLevel(), 1);
    ASSERT_EQ(slots->listSlot.size(), 1u);
    EXPECT_EQ(lit(), 0);
    PlaneGo* first = Put(0, 1);
    Launch(first);
    EXPECT_EQ(lit(), 1);
    EXPECT_TRUE(slots->IsFull());

    // The level-up bonus of each level adds its marker when it shows; each waits for the one before.
    for (int level = 1; level < 5; ++level) PlayerLevel::Instance()->LevelUp();
    for (int shown = 0; shown < 4; ++shown) {
        game::drive::Wait(UIManager::kLevelBonusWait + 0.1);
        if (UIManager* ui = UIManager::Instance()) ui->CloseAllDialog();
    }
    ASSERT_EQ(slots->listSlot.size(), 2u);
    EXPECT_FALSE(slots->IsFull());
    // A column 0.2 apart, centred on the start line.
    EXPECT_NEAR(slots->listSlot[0]->transform()->localPosition().y, -0.1f, 1e-5f);
    EXPECT_NEAR(slots->listSlot[1]->transform()->localPosition().y, 0.1f, 1e-5f);
    PlaneGo* second = Put(1, 1);
    Launch(second);
    EXPECT_EQ(lit(), 2);
    EXPECT_TRUE(slots->IsFull());

    // A recall frees its slot at once; a restart keeps the level's markers.
    second->transform()->SetPosition(Berth(1)->HoldPosition());
    second->Drop();
    game::drive::Frames(1);
    EXPECT_EQ(lit(), 1);
    ASSERT_TRUE(h.Restart());
    EXPECT_EQ(PlayerManager::Instance()->GetPlayerLevel(), 5);
    EXPECT_EQ(RunSlotManager::Instance()->listSlot.size(), 2u);
}

TEST_F(HarbourSail, TheFishingTimeListDrawsForTheBestShipsOnlyAndScalesWithTheTime) {
    GroundManager* ground = GroundManager::Instance();
    auto draw = [ground](double seconds) {
        eng::Random::Seed(7);
        return ground->GetRubyBuyRewardList(seconds);
    };
    auto total = [](const RewardStuffList& list, int fishId) {
        double sum = 0;
        for (const auto& e : list)
            if (e->fishId == fishId) sum += e->count.ToDouble();
        return sum;
    };
    EXPECT_TRUE(draw(120).empty()) << "no ships, no catch";

    // A level-1 player has one run slot: only the higher of two ships fishes.
    Put(1, 6);
    const RewardStuffList best = draw(120);
    ASSERT_FALSE(best.empty());
    Put(0, 2);
    const RewardStuffList both = draw(120);
    ASSERT_EQ(both.size(), best.size());
    for (const auto& e : best) EXPECT_DOUBLE_EQ(total(both, e->fishId), e->count.ToDouble());

    // One entry per fish kind (coins in one), and twice the time is twice the catch.
    std::vector<int> ids;
    for (const auto& e : both) ids.push_back(e->fishId);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    const RewardStuffList twice = draw(240);
    for (const auto& e : both)
        EXPECT_NEAR(total(twice, e->fishId), 2 * e->count.ToDouble(), 1e-9 * e->count.ToDouble());
}

TEST_F(HarbourSail, TheFirstLaunchAndTheFirstReturnFinishTheTutorial) {
    using G = TalkGameData::E_TalkGroup;
    // A new player's harbour.
    h.tutorial = true;
    ASSERT_TRUE(h.Restart());
    AccessData::SetGuideStep(G::GuideDown, 0);
    Clear();
    ASSERT_FALSE(AccessData::IsGuideDone());
    GuideManager* guide = GuideManager::Instance();
    ASSERT_NE(guide, nullptr);
    // The player has bought and merged: the launch is the step.
    AccessData::SetGuideStep(G::GuideBuy, 1);
    AccessData::SetGuideStep(G::GuideMerge, 1);
    guide->UpdateAfter(0);
    game::drive::Wait(0.1);
    ASSERT_TRUE(Talking(G::GuideRunned));
    UIManager::Instance()->CloseTalkDialog();
    ASSERT_TRUE(guide->RunGuide->activeSelf());
    auto hands = [guide] {
        int shown = 0;
        for (auto* m : {&guide->buyGuide, &guide->mergeGuide, &guide->RunGuide, &guide->returnGuide})
            if (m->get() && m->get()->activeSelf()) ++shown;
        return shown;
    };
    PlaneGo* ship = Put(0, 1);
    Launch(ship);
    EXPECT_EQ(AccessData::GetGuideStep(G::GuideRunned), 1);
    EXPECT_EQ(hands(), 0) << "the launch hides the hands";
    EXPECT_FALSE(AccessData::IsGuideDone());
    // The recall step comes 3 s after the launch.
    game::drive::Wait(2.8);
    EXPECT_FALSE(Talking(G::GuideReturned));
    EXPECT_EQ(h.analytics->Count("guide_4"), 0);
    game::drive::Wait(0.4);
    EXPECT_TRUE(Talking(G::GuideReturned));
    EXPECT_TRUE(guide->returnGuide->activeSelf());
    EXPECT_EQ(h.analytics->Count("guide_4"), 1);
    UIManager::Instance()->CloseTalkDialog();

    ship->transform()->SetPosition(Berth(0)->HoldPosition());
    ship->Drop();
    game::drive::Frames(1);
    EXPECT_EQ(AccessData::GetGuideStep(G::GuideReturned), 1);
    EXPECT_TRUE(AccessData::IsGuideDone());
    EXPECT_EQ(hands(), 0);
    // The closing talk comes 0.5 s after the return, once.
    game::drive::Wait(0.3);
    EXPECT_FALSE(Talking(G::GuideDown));
    game::drive::Wait(0.3);
    EXPECT_TRUE(Talking(G::GuideDown));
    EXPECT_EQ(h.analytics->Count("guide_end"), 1);
    UIManager::Instance()->CloseTalkDialog();
    // Done is done: a later launch leaves the tutorial alone.
    Launch(ship);
    game::drive::Wait(3.5);
    EXPECT_FALSE(guide->IsWaiting());
    EXPECT_FALSE(UIManager::Instance()->IsDialogShowed());
    EXPECT_EQ(h.analytics->Count("guide_end"), 1);
    ASSERT_TRUE(h.Restart());
    EXPECT_TRUE(AccessData::IsGuideDone());
    EXPECT_FALSE(GuideManager::Instance()->IsWaiting());
}

TEST_F(HarbourSail, AnOldCopyLeavesAShipOnANewTripAlone) {
    PlaneGo* ship = Put(0, 1);
    Launch(ship);
    PlaneFlyGo* first = ship->planeFly.get();
    ASSERT_NE(first, nullptr);
    const long long firstTrip = first->tripId;
    ship->transform()->SetPosition(Berth(0)->HoldPosition());
    ship->Drop();
    // Sent out again before the first copy is home: the new trip is the ship's, and the old
    // copy's arrival must not give the ship its parked look.
    Launch(ship);
    ASSERT_TRUE(ship->IsAtSea());
    EXPECT_NE(ship->CurrentTrip(), firstTrip);
    game::drive::Wait(1.5);
    EXPECT_TRUE(ship->IsAtSea());
    ASSERT_NE(ship->planeFly.get(), nullptr);
    EXPECT_FALSE(ship->planeFly->returning);
}

TEST_F(HarbourSail, AFullGroundRefusesEveryMoreCatchAtSeaAndOnAReturn) {
    auto* save = GameSaveAndLoadManager::Instance();
    const int capacity = save->GetFarmCapacity();
    ASSERT_GT(capacity, 0);
    {
        SaveBatchScope batch;
        for (int i = 0; i < capacity; ++i) save->AddFarmStuff(std::make_shared<User_RewardStuff>(0, 1, 1));
    }
    ASSERT_EQ(static_cast<int>(Drops()), capacity);
    ASSERT_TRUE(GroundManager::IsGroundFull());
    save->AddFarmStuff(std::make_shared<User_RewardStuff>(0, 1, 1));
    EXPECT_EQ(static_cast<int>(Drops()), capacity) << "the store took a record beyond the ground's capacity";

    PlaneGo* ship = Put(0, 1);
    Launch(ship);
    ASSERT_TRUE(ship->IsAtSea());
    auto* follower = ship->planeFly->gameObject()->GetComponent<eng::PathFollower>();
    game::drive::Wait(2.2 * follower->pathLength() / follower->speed());
    EXPECT_GE(follower->laps(), 2);
    EXPECT_EQ(static_cast<int>(Drops()), capacity);
    EXPECT_TRUE(ship->planeFly->gatherStuffList.empty()) << "a fishing place caught onto a full ground";

    game::drive::Pause();
    game::drive::Resume(43200);
    game::drive::Wait(1.0);
    EXPECT_EQ(static_cast<int>(Drops()), capacity);
    ASSERT_TRUE(h.Restart());
    EXPECT_EQ(static_cast<int>(Drops()), capacity);
}

// The busiest harbour: six ships at sea over a ground of 300 drops, so that the hulls sweep
// across many drops each frame. The ships still sail their laps and catch, what they catch falls
// onto the ground and settles there, the drops they pass over stay put, and a swipe over the
// ground gathers the drops.
TEST_F(HarbourSail, SixShipsOverACrowdedGroundSailCatchAndTheirCatchSettlesAndIsSwiped) {
    PlayerManager::Instance()->SetPlayerLevel(30);
    RunSlotManager::Instance()->InitData();
    const int slots = RunSlotManager::Instance()->GetSlotCount();
    ASSERT_EQ(slots, 6);
    auto* save = GameSaveAndLoadManager::Instance();
    FarmManager* farm = FarmManager::Instance();
    {
        SaveBatchScope batch;
        for (int i = 0; i < 300; ++i) {
            auto stuff = std::make_shared<User_RewardStuff>(0, 1, 1);
            save->AddFarmStuff(stuff);
            farm->CheckAndSpawnFarmStuffGo(stuff, true);
        }
    }
    game::drive::Frames(2);
    ASSERT_EQ(farm->DropObjectCount(), 300);
    std::vector<std::pair<eng::Ref<DropItem>, eng::Vec3>> lying;
    for (auto& ref : farm->farmFishGoList) lying.emplace_back(ref, ref->transform()->position());

    // Six open berths.
    auto& berths = save->userParkingSaveObj.ParkingPlaceList;
    for (auto& b : berths) b->state = ParkingEnums::E_PlaceState::Normal;
    while (berths.size() < 6) {
        auto entry = ParkingManager::CreateNewParkPlaceObject(static_cast<int>(berths.size()),
                                                              ParkingEnums::E_PlaceState::Normal);
        berths.push_back(entry);
        ParkingManager::Instance()->SpawnNewParkPlaceGo(entry);
    }
    for (auto& b : berths) Berth(b->id)->UpdatePlaceGoState();

    std::vector<eng::PathFollower*> followers;
    for (int i = 0; i < slots; ++i) {
        PlaneGo* ship = Put(i, 1 + i);
        Launch(ship);
        ASSERT_TRUE(ship->IsAtSea());
        followers.push_back(ship->planeFly->gameObject()->GetComponent<eng::PathFollower>());
        game::drive::Frames(20);  // spaced out along the route
    }
    game::drive::Wait(2.2 * followers.front()->pathLength() / followers.front()->speed());
    for (eng::PathFollower* f : followers) EXPECT_GE(f->laps(), 2);
    EXPECT_GT(farm->DropObjectCount(), 300) << "six ships for two laps caught nothing";
    for (auto& [ref, at] : lying) {
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->transform()->position(), at) << "a drop moved under a passing ship";
    }

    // Every ship back: whatever was still falling lands and then lies still on the ground.
    for (int i = 0; i < slots; ++i) {
        if (PlaneGo* ship = ShipAt(i); ship && ship->IsAtSea()) {
            ship->transform()->SetPosition(Berth(i)->HoldPosition());
            ship->Drop();
        }
    }
    game::drive::Wait(3.0);
    std::vector<eng::Vec3> settled;
    for (auto& ref : farm->farmFishGoList) settled.push_back(ref->transform()->position());
    game::drive::Wait(1.0);
    ASSERT_EQ(settled.size(), farm->farmFishGoList.size());
    for (size_t i = 0; i < settled.size(); ++i) {
        const eng::Vec3 p = farm->farmFishGoList[i]->transform()->position();
        EXPECT_EQ(p, settled[i]);
        EXPECT_TRUE(p.x >= farm->areaMin.x - 0.5f && p.x <= farm->areaMax.x + 0.5f &&
                    p.y >= farm->areaMin.y - 0.5f && p.y <= farm->areaMax.y + 0.5f)
            << p.x << ", " << p.y;
    }

    // A swipe through every drop gathers them all.
    std::vector<eng::Vec2> pts;
    for (auto& ref : farm->farmFishGoList)
        pts.push_back(eng::Camera::MainWorldToScreen(ref->transform()->position()));
    game::drive::Swipe(pts, 0.02 * static_cast<double>(pts.size()));
    game::drive::Frames(1);
    EXPECT_EQ(farm->DropObjectCount(), 0);
}

}  // namespace

namespace {

class HarbourSailOffline : public HarbourSail {};

TEST_F(HarbourSailOffline, AReturnAfterTwelveHoursDropsTheOfflineCatchAndThirtySecondsDoesNot) {
    const int slots = RunSlotManager::Instance()->GetSlotCount();
    ASSERT_GE(slots, 1);
    for (int i = 0; i < slots; ++i) Launch(Put(i, 1));
    ASSERT_EQ(RunSlotManager::Instance()->GetRunningCount(), slots);
    // Whole passes only: 30 s at level 1 speed is fewer than a handful of passes per ship, and
    // every catch the return brings goes into the stored drops.
    auto* follower = ShipAt(0)->planeFly->gameObject()->GetComponent<eng::PathFollower>();
    const float speed = follower->speed();
    ASSERT_GT(speed, 0.f);
    game::drive::Pause();
    size_t before = Drops();
    game::drive::Resume(30);
    game::drive::Wait(0.5);
    const size_t afterShort = Drops() - before;
    const int shortPasses = GroundManager::OfflinePassCount(30, speed, 1000) * slots;
    EXPECT_LE(afterShort, static_cast<size_t>(shortPasses) + 4u);  // plus any lap ends meanwhile

    game::drive::Pause();
    before = Drops();
    game::drive::Resume(43200);
    game::drive::Wait(3.0);
    const size_t afterLong = Drops() - before;
    EXPECT_GT(afterLong, afterShort);
    EXPECT_GE(afterLong, 20u);
    EXPECT_LE(static_cast<int>(Drops()), GameSaveAndLoadManager::Instance()->GetFarmCapacity());
    EXPECT_GE(FarmManager::Instance()->DropObjectCount(), static_cast<int>(afterLong));
}

}  // namespace

TEST_F(HarbourSail, ASailingCopyShowsItsLevelAndBaitTakesSpeedUpgradesAtSeaAndDropsItsCatchFromItself) {
    const int atSeaBefore = PlaneFlyGo::liveCount;
    GoodsManager* goods = GoodsManager::Instance();
    goods->SetCurrentBaitId(3);
    goods->AddUserGoodsCount(goods->GetCfgBaitById(3)->gid(), eng::BigNumber(50));
    PlaneGo* ship = Put(0, 4);
    Launch(ship);
    PlaneFlyGo* fly = ship->planeFly.get();
    ASSERT_NE(fly, nullptr);

    // Its level and the chosen bait's mark.
    ASSERT_TRUE(fly->CarLvText);
    EXPECT_EQ(fly->CarLvText->text(), "4");
    ASSERT_TRUE(fly->maxIcon);
    EXPECT_TRUE(fly->maxIcon->activeSelf());
    EXPECT_EQ(fly->baitIcon->sprite(), Utility::AssetRelate::LoadSprite("UI/ui_icon_fish_bait2_tiny"));
    EXPECT_EQ(fly->carSprite->sprite(), ship->planeImage->sprite());
    // Another bait chosen at sea shows at once; none left hides the mark.
    goods->SetCurrentBaitId(4);
    EXPECT_EQ(fly->baitIcon->sprite(), Utility::AssetRelate::LoadSprite("UI/ui_icon_fish_bait3_tiny"));
    EXPECT_FALSE(fly->maxIcon->activeSelf());
    goods->SetCurrentBaitId(3);
    EXPECT_TRUE(fly->maxIcon->activeSelf());

    // A speed upgrade bought while it sails reaches it at once.
    auto* follower = fly->gameObject()->GetComponent<eng::PathFollower>();
    const float before = follower->speed();
    AccessData::SetUnlockedTechLevel(CfgGameData::E_TechType::SpeedUp, 5);
    auto tech = AccessData::GetUnlockedTechLevel(CfgGameData::E_TechType::SpeedUp);
    ASSERT_TRUE(tech);
    ASSERT_GT(tech->increase(), 0);
    ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::UpdateTechSpeed, ActionArgs());
    EXPECT_NEAR(follower->speed(), before * (1000.f + static_cast<float>(tech->increase())) / 1000.f, 1e-4f);

    // The lap's catch leaves from the copy and flies to its spot on the ground.
    fly->gatherStuffList.push_back(std::make_shared<User_RewardStuff>(0, 1, eng::BigNumber(5)));
    const eng::Vec3 at = fly->transform()->position();
    fly->FinishRound();
    FarmManager* farm = FarmManager::Instance();
    ASSERT_FALSE(farm->farmFishGoList.empty());
    DropItem* drop = farm->farmFishGoList.back().get();
    EXPECT_NEAR(drop->transform()->position().x, at.x, 1e-4f);
    EXPECT_NEAR(drop->transform()->position().y, at.y, 1e-4f);

    // Copies come from their pool: many launches and recalls make no new ones.
    auto copies = [] {
        int n = 0;
        eng::Object::VisitLive([&n](eng::Object* o) {
            if (o->GetComponent<PlaneFlyGo>() && !o->isTemplate()) ++n;
        });
        return n;
    };
    const int made = copies();
    for (int i = 0; i < 20; ++i) {
        ship->transform()->SetPosition(Berth(0)->HoldPosition());
        ship->Drop();
        game::drive::Wait(0.5);
        Launch(ship);
        game::drive::Wait(0.5);
    }
    EXPECT_EQ(copies(), made);
    EXPECT_EQ(PlaneFlyGo::liveCount, atSeaBefore + 1);
}
