#include "progression/GuideManager.h"

#include "data/config/ConfigLoader.h"
#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/StateOutlets.h"
#include "engine/platform/Analytics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/core/Features.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIOutlets.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Utility.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ui/GroundUIManager.h"
#include "progression/CheckGuideTarget.h"
#include "progression/TalkManager.h"

using G = TalkGameData::E_TalkGroup;
using Step = GuideManager::E_GuideStep;

namespace {

void SetShown(const eng::Ref<eng::Object>& marker, bool shown) {
    if (eng::Object* o = marker.get()) o->SetActive(shown);
}

// Open sea between the fishing places, well inside the launch zone.
constexpr eng::Vec3 kLaunchTarget{0, 0.9f, 0};

void LogStep(const char* event) { eng::Analytics::LogEvent(event, {{"step", 1}}); }

void ShowTalk(G group) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowTalkDialog(group);
}

eng::SpriteRenderer* WorldSprite(eng::Object* o, const char* path, int order, eng::Vec2 size) {
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    r->SetSprite(Utility::AssetRelate::LoadSprite(path));
    r->SetSortingLayerName("Ground");
    r->SetSortingOrder(order);
    r->SetSize(size);
    return r;
}

// A hand over the harbour, hidden: a ring where it points and the hand a little below it.
eng::Object* WorldMarker(eng::Object* parent, const char* name, Step step) {
    eng::Object* root = eng::Object::Create(name, parent);
    root->SetActive(false);
    auto* check = root->AddComponent<CheckGuideTarget>();
    check->guideStep = step;
    eng::Object* ring = eng::Object::Create("Circle", root);
    WorldSprite(ring, "Sprites/UI/guide_ring", 9, {0.6f, 0.6f});
    eng::Object* hand = eng::Object::Create("Hand", root);
    hand->transform()->SetLocalPosition({0.12f, -0.18f, 0});
    WorldSprite(hand, "Sprites/UI/guide_hand", 10, {0.45f, 0.45f});
    check->circleGo = eng::Ref<eng::Object>(ring);
    check->handGo = eng::Ref<eng::Object>(hand);
    return root;
}

}  // namespace

void GuideManager::BuildGuides() {
    using namespace uistyle;
    if (!buyGuide) {
        GroundUIManager* bar = GroundUIManager::Instance();
        if (eng::Button* buy = bar ? bar->buyBtn.get() : nullptr) {
            eng::Object* root = Place(buy->gameObject(), "BuyGuide", {0.5f, 0.5f}, {0, 0}, {220, 220});
            root->SetActive(false);
            auto* check = root->AddComponent<CheckGuideTarget>();
            check->guideStep = Step::GuideBuy;
            eng::Object* ring = Place(root, "Circle", {0.5f, 0.5f}, {0, 0}, {220, 220});
            AddImage(ring, kWhite, "guide_ring")->SetRaycastTarget(false);
            eng::Object* hand = Place(root, "Hand", {0.5f, 0.5f}, {70, -90}, {170, 170});
            AddImage(hand, kWhite, "guide_hand")->SetRaycastTarget(false);
            check->circleGo = eng::Ref<eng::Object>(ring);
            check->handGo = eng::Ref<eng::Object>(hand);
            buyGuide = eng::Ref<eng::Object>(root);
        }
    }
    if (!mergeGuide)
        mergeGuide = eng::Ref<eng::Object>(WorldMarker(gameObject(), "MergeGuide", Step::GuideMerge));
    if (!RunGuide) RunGuide = eng::Ref<eng::Object>(WorldMarker(gameObject(), "RunGuide", Step::GuideRunned));
    if (!returnGuide)
        returnGuide = eng::Ref<eng::Object>(WorldMarker(gameObject(), "ReturnGuide", Step::GuideReturned));
    // The launch hand points into the open sea inside the route, where a dropped ship sails.
    if (CheckGuideTarget* run = RunGuide->GetComponent<CheckGuideTarget>(); run && !run->targetGo) {
        eng::Object* sea = eng::Object::Create("RunGuideTarget", gameObject());
        sea->transform()->SetPosition(kLaunchTarget);
        run->targetGo = eng::Ref<eng::Object>(sea);
    }
}

void GuideManager::UpdateAfter(float time) {
    routine_.Stop();
    routine_ = StartCoroutine(IEUpdateGuide(time));
}

eng::Routine GuideManager::IEUpdateGuide(float time, bool closingTalkOnly) {
    co_await eng::WaitForSeconds(time);
    if (closingTalkOnly && !IsClosingTalkOwed()) co_return;
    // The hands point into the harbour: at start-up the step waits for it to be in, as for a
    // dialog to close.
    for (;;) {
        UIManager* ui = UIManager::Instance();
        if ((!ui || !ui->IsDialogShowed()) && StateOutlets::HarbourLoaded()) break;
        co_await eng::WaitForSeconds(kDialogWait);
    }
    ShowStep();
}

void GuideManager::ShowStep() {
    BuildGuides();
    if (AccessData::GetGuideStep(G::GuideBuy) <= 0) {
        ShowTalk(G::GuideBuy);
        SetShown(buyGuide, true);
        LogStep("guide_1");
    } else if (AccessData::GetGuideStep(G::GuideMerge) == 0) {
        ShowTalk(G::GuideMerge);
        SetShown(buyGuide, false);
        // Over the second berth, where the bought ship stands beside the first.
        if (ParkingManager* grid = ParkingManager::Instance())
            if (ParkingPlaceGo* berth = grid->GetParkingPlaceGoById(1))
                mergeGuide->transform()->SetPosition(berth->transform()->position());
        SetShown(mergeGuide, true);
        LogStep("guide_2");
    } else if (AccessData::GetGuideStep(G::GuideRunned) == 0) {
        ShowTalk(G::GuideRunned);
        SetShown(buyGuide, false);
        SetShown(mergeGuide, false);
        SetShown(RunGuide, true);
        LogStep("guide_3");
    } else if (AccessData::GetGuideStep(G::GuideReturned) == 0) {
        ShowTalk(G::GuideReturned);
        SetShown(buyGuide, false);
        SetShown(mergeGuide, false);
        SetShown(RunGuide, false);
        SetShown(returnGuide, true);
        LogStep("guide_4");
    } else {
        ShowTalk(G::GuideDown);
        HideGuides();
        LogStep("guide_end");
    }
}

void GuideManager::HideGuides() {
    for (const eng::Ref<eng::Object>* marker : {&buyGuide, &mergeGuide, &RunGuide, &returnGuide})
        SetShown(*marker, false);
}

int GuideManager::GiftGroupId() {
    std::shared_ptr<C_Talk> line = GameTables::Main().talkGameData().GetC_Talk(kTutorialRewardTalkId);
    TalkManager* talks = TalkManager::Instance();
    std::shared_ptr<C_TalkGroup> group = line && talks ? talks->GetCfgTalkGroupByType(line->type()) : nullptr;
    return group ? group->id() : -1;
}

bool GuideManager::GiftClaimed() {
    TalkManager* talks = TalkManager::Instance();
    const int group = GiftGroupId();
    return !talks || group < 0 || talks->GetRewardClaimed(group);
}

bool GuideManager::IsClosingTalkOwed() {
    TalkManager* talks = TalkManager::Instance();
    // Only a tutorial that came through the recall (its talk read to the end) reached the closing
    // talk; one skipped earlier had its gift from the skip.
    return AccessData::IsGuideDone() && talks && talks->HasTalk(G::GuideDown) &&
           !talks->HasTalk(G::GuideReturned) && !GiftClaimed();
}

void GuideManager::ResumeAtStartUp() {
    if (!AccessData::IsGuideDone()) {
        UpdateAfter(kStartUpDelay);
        return;
    }
    // The talk progress loads later in the start-up: whether the closing talk is owed is asked
    // once the delay has passed.
    routine_.Stop();
    routine_ = StartCoroutine(IEUpdateGuide(kStartUpDelay, true));
}

void GuideManager::GrantGift() {
    if (GiftClaimed()) return;
    std::shared_ptr<C_Talk> line = GameTables::Main().talkGameData().GetC_Talk(kTutorialRewardTalkId);
    if (!line) return;
    auto rewards = std::make_shared<RewardStuffList>();
    for (int id : ParseTalkRewardIds(line->rewards()))
        if (std::shared_ptr<C_Rewards> row = GameTables::Main().gameData().GetC_Rewards(id))
            rewards->push_back(
                std::make_shared<User_RewardStuff>(0, row->goods_id(), RewardAmountRule::Amount(*row)));
    // Marked before the packet goes out: whatever the pop-up does, the gift is not given again.
    if (TalkManager* talks = TalkManager::Instance()) talks->SetRewardClaimed(GiftGroupId());
    if (rewards->empty()) return;
    if (GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance())
        saves->AddPopRewardList(GameData::E_Activity::Monster, rewards);
    eng::Analytics::LogEvent("tutorial_complete");
}

void GuideManager::SkipGuide() {
    UIManager* ui = UIManager::Instance();
    const bool wasDone = AccessData::IsGuideDone();
    if (!wasDone) {
        AccessData::SetGuideStep(G::GuideBuy, AccessData::GetGuideStep(G::GuideBuy) + 1);
        for (G step : {G::GuideMerge, G::GuideReturned, G::GuideRunned, G::GuideDown})
            AccessData::SetGuideStep(step, 1);
    }
    // A look still waiting would show the closing talk once more.
    routine_.Stop();
    HideGuides();
    if (ui) ui->CloseTalkDialog();
    // Skipped at any step, the closing talk's own included, the gift comes here unless the closing
    // talk already gave it.
    GrantGift();
    if (!wasDone) LogStep("guide_end");
}

HARBOUR_FEATURE(GuideManager) {
    features::AddManager<GuideManager>("GuideManager", features::Where::Screen);
    UIOutlets::ResumeGuide = [] {
        if (GuideManager* guide = GuideManager::Instance()) guide->ResumeAtStartUp();
    };
}
