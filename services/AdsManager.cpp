/*
 * Stands between the game and the ads kit: requests go out to the kit, which receives this object
 * at start as its gate, storage and feedback and can call back through those interfaces. The named
 * placements share one rewarded path, which posts an action event once the video reports
 * completion. The ads-removed flag is read from AccessData at each question instead of being kept
 * here, so a change counts from the next question on.
 */
#include "services/AdsManager.h"

#include "data/state/AccessData.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Analytics.h"
#include "engine/store/Prefs.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Features.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIOutlets.h"
#include "services/ads/AdsKit.h"
#include "tasks/QuestManager.h"

void AdsManager::Start() {
    // Runs before the kit is initialised, so a moved flag is already in AccessData when the kit
    // first asks AdsRemoved.
    MigrateLegacyRemoveAds();
    AdsKit::Initialize(nullptr, this, this, this);
}

bool AdsManager::MigrateLegacyRemoveAds() {
    // A build before the encrypted flag kept it as a plain int; it is moved over once and dropped.
    // The flag is committed before the old key goes, so a kill between the two writes never loses
    // a purchase; when the commit fails the old key stays for the next start.
    eng::Prefs& plain = eng::Stores::Plain();
    // With the flag already set the copy is skipped and only the old key is deleted, which
    // finishes a migration that was cut off between the two writes. An old value other than 1 is
    // dropped without being copied.
    if (plain.GetInt(LegacyRemoveAdsKey, 0) == 1 && !AccessData::IsAdsRemoved()) {
        AccessData::SetRemoveAds(true);
        if (!eng::Stores::Secure().Save()) return false;
    }
    plain.DeleteKey(LegacyRemoveAdsKey);
    plain.Save();
    return true;
}

void AdsManager::Update() {
    // The countdown starts at 0, so the first frame checks at once. After that it restarts from
    // the full 3 seconds: with frames of 0.5 s the next check falls on the sixth frame.
    CheckBannerAd -= eng::Time::deltaTime();
    if (CheckBannerAd > 0) return;
    UIManager* ui = UIManager::Instance();
    // A missing UIManager counts as no dialog open, so the banner is hidden then too.
    if (!ui || !ui->IsDialogShowed()) HideBanner();
    CheckBannerAd = CheckBannerAdDelay;
}

void AdsManager::ShowInterstitial() {
    if (AdsKit* kit = AdsKit::Instance()) kit->ShowInterstitial();
}

void AdsManager::ShowBannerUI() {
    if (AdsKit* kit = AdsKit::Instance()) kit->ShowBanner();
}

void AdsManager::HideBanner() {
    if (AdsKit* kit = AdsKit::Instance()) kit->HideBanner();
}

void AdsManager::ShowRewardedVideo(std::function<void(bool)> completeMethod) {
    AdsKit* kit = AdsKit::Instance();
    if (kit && kit->IsRewardedReady()) {
        // Logged at the request, even when the kit then refuses it.
        eng::Analytics::LogEvent("watch_ad", {{"watch", 1}});
        // The lambda holds its own copy of completeMethod, so the callback is still there if the
        // kit reports after this call has returned.
        kit->ShowRewarded([completeMethod](bool completed) {
            if (completeMethod) completeMethod(completed);
        });
        return;
    }
    // A missing kit and a video that is not ready end here alike. The callback runs before this
    // function returns, so callers must be ready to hear false inside their own call.
    ToastManager::ToastKey("Waiting for the ad to load...");
    eng::Analytics::LogEvent("watch_ad", {{"watch", 0}});
    if (completeMethod) completeMethod(false);
}

void AdsManager::ShowPlacement(ActionEnums::ActionID id, ActionArgs args) {
    // Captures the id and the arguments but not `this`: the manager belongs to a scene, and the
    // closure does not depend on it still being there when the video ends.
    ShowRewardedVideo([id, args = std::move(args)](bool completed) {
        if (!completed) return;
        // The quests are refreshed before the event is posted, so its listeners run after
        // RefreshNewQuest.
        if (id == ActionEnums::ActionID::AdsRefreshQuestComplete)
            if (QuestManager* quests = QuestManager::Instance()) quests->RefreshNewQuest();
        ActionManagerExtension::PostActionEvent(nullptr, id, args);
    });
}

// Turns each row of the placement table into a method that passes its id and argument to
// ShowPlacement. A row with an empty argument posts an empty ActionArgs.
#define HARBOUR_ADS_DEFINE(method, id, params, arg) \
    void AdsManager::method params { ShowPlacement(ActionEnums::ActionID::id, ActionArgs{arg}); }
HARBOUR_ADS_PLACEMENTS(HARBOUR_ADS_DEFINE)
#undef HARBOUR_ADS_DEFINE

const std::vector<AdsPlacement>& AdsManager::Placements() {
// Uses the same table as the methods above, so the two cannot drift apart. The method name and the
// parameter list, parentheses included, are stored as text.
#define HARBOUR_ADS_ROW(method, id, params, arg) {#method, ActionEnums::ActionID::id, #params},
    static const std::vector<AdsPlacement> rows = {HARBOUR_ADS_PLACEMENTS(HARBOUR_ADS_ROW)};
#undef HARBOUR_ADS_ROW
    return rows;
}

bool AdsManager::CanShowInterstitial() {
    if (AccessData::IsAdsRemoved()) return false;
    int threshold = DefaultMinLevelToShowInterstitial;
    if (AdsKit::Exists())
        if (const AdsKitConfig* cfg = AdsKit::Instance()->Config())
            threshold = cfg->ads.minLevelToShowInterstitial;
    PlayerManager* player = PlayerManager::Instance();
    // The level must be above the threshold, not equal to it: with the default of 6, level 6 is
    // refused and level 7 is the first to pass. Without a player the level counts as 0.
    return (player ? player->GetPlayerLevel() : 0) > threshold;
}

bool AdsManager::CanShowBanner() { return !AccessData::IsAdsRemoved(); }

bool AdsManager::AdsRemoved() { return AccessData::IsAdsRemoved(); }

void AdsManager::SetAdsRemoved(bool removed) { AccessData::SetRemoveAds(removed); }

void AdsManager::Toast(const std::string& message) {
    if (message.empty()) return;
    ToastManager::ToastKey(message);
}

void AdsManager::PlayRewardedSound() {
    if (SoundController* sound = SoundController::Instance())
        sound->Play(SoundController::E_Sound::PopReward, 1);
}

void AdManagerExtension::ExecuteBanner(const void*) {
    if (AccessData::IsAdsRemoved()) return;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBannerUI();
}

void AdManagerExtension::UnexecuteBanner(const void*) {
    if (AccessData::IsAdsRemoved()) return;
    if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner();
}

HARBOUR_FEATURE(AdsManager) {
    // The kit lives for the whole run; the manager comes with each main scene and starts it.
    features::AddManager<AdsKit>("[AdsKit]", features::Where::Persistent);
    features::AddManager<AdsManager>("AdsManager", features::Where::Screen);
    features::AddBootReset("AdsKit", [] { AdsKit::ResetStatics(); });
    // The outlets look the manager up at each call, since it comes with the scene; with none
    // present they do nothing.
    UIOutlets::ShowBanner = [] {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowBannerUI();
    };
    UIOutlets::HideBanner = [] {
        if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner();
    };
    UIOutlets::ShowInterstitial = [] {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
    };
}
