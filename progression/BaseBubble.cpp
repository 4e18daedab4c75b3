/*
 * Plays a talk group in a bubble and collects what its lines pay. ShowTalk resets the gathered
 * list, picks the portrait and hands the group to that portrait's TalkCharacter, which then
 * supplies the lines. Each press of nextBtn runs ShowNextWord, which shows one line and passes its
 * rewards text to GetRewards. When no line is left, it closes the dialog, sends the gathered
 * rewards to the inbox and marks the group as claimed. The portrait has to be settled before the
 * group is handed over, since changing it replaces the speaker.
 */
#include "progression/BaseBubble.h"

#include "data/config/GameTables.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "engine/platform/Analytics.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/ItemGo.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"
#include "harbour/ground/GroundManager.h"
#include "progression/TalkCharacter.h"
#include "progression/TalkManager.h"

namespace {

// Character ids run from 1 to this number; ShowPortrait ignores others.
constexpr int kCharacterCount = 6;
// A talk's fishing-time reward is the catch of this many seconds.
constexpr double kTalkFishingSeconds = 30.0;
// The reward cells' background: the card darkened to a faint shade.
constexpr eng::Color kCellBg{0, 0, 0, 0.25f};

// The portrait a character is drawn with when another shows: characters 5 and 6 keep the fourth
// character's portrait.
int ReusedPortraitOf(int characterId) { return characterId <= 4 ? characterId : 4; }

}  // namespace

void BaseBubble::ShowTalk(const std::shared_ptr<C_TalkGroup>& group) {
    if (!group) return;
    groupId = group->id();
    // A fresh list for each showing, so rewards gathered in a talk that was left halfway are not
    // carried into the next one.
    talkRewards = std::make_shared<RewardStuffList>();
    if (eng::Object* strip = rewardGo.get()) strip->SetActive(false);
    // A group without a character passes 0, which ShowPortrait rejects, so the portrait already
    // shown goes on speaking.
    ShowPortrait(group->character() ? group->character()->id() : 0);
    // Has to follow ShowPortrait, which may have put a new TalkCharacter in `character`.
    if (TalkCharacter* speaker = character.get()) speaker->InitData(groupId);
    ShowNextWord();
}

void BaseBubble::ShowPortrait(int characterId) {
    if (characterId < 1 || characterId > kCharacterCount) return;
    // Keeps the portrait when the wanted one is already up. For character 5 the comparison is with
    // 4, so a shown portrait with id 4 stays.
    if (TalkCharacter* shown = character.get(); shown && shown->characterId == ReusedPortraitOf(characterId))
        return;
    eng::Object* parent = characterParent.get();
    // Ids start at 1 and the list at 0: character 3 uses template 2.
    const size_t index = static_cast<size_t>(characterId - 1);
    eng::Object* portrait = index < characterGoList.size() ? characterGoList[index].get() : nullptr;
    if (!parent || !portrait) return;
    // The old portrait goes only after the parent and the template are both known to exist, so a
    // missing template leaves the bubble with its current speaker.
    TransformExtension::ClearChildren(parent->transform());
    const float height = characterId == 1 ? kFirstPortraitHeight : kPortraitHeight;
    eng::Object* copy = Utility::SceneObjectRelate::InstantiateObject(parent->transform(), portrait,
                                                                      parent->transform()->position(), true);
    // Sets the final place relative to the parent, replacing the world position the copy was
    // created at.
    copy->transform()->SetLocalPosition({0, height, 0});
    character = eng::Ref<TalkCharacter>(copy->GetComponent<TalkCharacter>());
}

void BaseBubble::ShowNextWord() {
    TalkCharacter* speaker = character.get();
    // With no speaker there is no line either, so the talk counts as over and the dialog closes.
    std::shared_ptr<C_Talk> line = speaker ? speaker->GetNextTalk() : nullptr;
    if (eng::Object* panel = bubble.get()) {
        // Finishes a shake still running before starting the next, so quick presses do not build
        // one shake on the scale left by another.
        eng::Tweens::Complete(panel->transform());
        eng::Tweens::ShakeScale(panel->transform(), 0.15f, 0.25f, 5, 50, true);
    }
    TalkManager* talks = TalkManager::Instance();
    if (line) {
        const std::string& rewards = line->rewards();
        // Empty text and "-1" both mean that the line pays nothing. A group already claimed still
        // shows its lines but gathers no rewards.
        if (!rewards.empty() && rewards != "-1" && talks && !talks->GetRewardClaimed(groupId))
            GetRewards(rewards);
        if (eng::Text* text = talkText.get()) text->SetText(Localization::Get(line->content()));
        return;
    }
    if (UIManager* ui = UIManager::Instance()) ui->CloseTalkDialog();
    // A talk that gathered nothing ends here: no packet is sent and the group is not marked as
    // claimed.
    if (talkRewards->empty()) return;
    // The inbox keeps the list it is handed, and the next showing starts a list of its own: hand it
    // a copy.
    auto packet = std::make_shared<RewardStuffList>();
    for (const RewardStuffPtr& r : *talkRewards)
        if (r) packet->push_back(std::make_shared<User_RewardStuff>(*r));
    if (GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance())
        saves->AddPopRewardList(GameData::E_Activity::Monster, packet);
    // The claim is recorded at the end of the talk, not when a line shows its rewards, so a talk
    // left halfway can gather them again.
    if (talks) talks->SetRewardClaimed(groupId);
    eng::Analytics::LogEvent("tutorial_complete");
}

void BaseBubble::GetRewards(const std::string& tempStr) {
    eng::Object* strip = rewardGo.get();
    // Without cells nothing is gathered: the strip is hidden and the ids are not read.
    if (itemGoList.empty()) {
        if (strip) strip->SetActive(false);
        return;
    }
    if (strip) strip->SetActive(true);
    const GameData& data = GameTables::Main().gameData();
    for (int id : ParseTalkRewardIds(tempStr)) {
        std::shared_ptr<C_Rewards> row = data.GetC_Rewards(id);
        if (!row) continue;
        // One fishing-time row can add several rewards, as many as the harbour lists for 30
        // seconds. Without a GroundManager it adds none.
        if (row->reward_type() == GameData::E_RewerType::FishingTime) {
            if (GroundManager* ground = GroundManager::Instance())
                for (const RewardStuffPtr& r : ground->GetRubyBuyRewardList(kTalkFishingSeconds))
                    if (r) talkRewards->push_back(r);
        } else {
            talkRewards->push_back(
                std::make_shared<User_RewardStuff>(0, row->goods_id(), RewardAmountRule::Amount(*row)));
        }
    }
    ShowRewardCells();
}

// Redraws the strip from the whole gathered list, so rewards of earlier lines stay visible. With 3
// cells and 5 rewards the first 3 are shown, and the other 2 still go into the packet. With 3
// cells and 1 reward, cells 1 and 2 are hidden.
void BaseBubble::ShowRewardCells() {
    for (size_t c = 0; c < itemGoList.size(); ++c) {
        ItemGo* cell = itemGoList[c].get();
        if (!cell) continue;
        const bool shown = c < talkRewards->size();
        cell->gameObject()->SetActive(shown);
        if (shown && (*talkRewards)[c] && cell->ShowReward(*(*talkRewards)[c]))
            cell->UpdateBg(true, kCellBg, RewardGoodsGo::E_GoodsBg::black);
    }
}

void BaseBubble::OnEnable() {
    bound_.Click(nextBtn, [this] { ShowNextWord(); });
}

// OnEnable binds without clearing first, so this release keeps a bubble that is shown again from
// advancing two lines per press.
void BaseBubble::OnDisable() { bound_.Clear(); }
