#pragma once
// The quest panel: the daily quests as a recycling list of quest cells, the quest milestone banner,
// the countdown to the next refresh and a button that refreshes the quests for a rewarded ad. Each
// cell shows one quest's text, points and progress and, by its state, a go button (opening the
// quest's dialog), a claim button or a done mark, plus a button that completes it for an ad.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Image;
class Slider;
class Text;
}  // namespace eng
class C_Quest;
class QuestRewardBanner;

class QuestItem : public eng::Cloneable<QuestItem> {
  public:
    eng::Ref<eng::Text> questDesc;
    eng::Ref<eng::Text> rewardCount;
    eng::Ref<eng::Button> getRewardBtn, gotoBtn, adQuestBtn;
    eng::Ref<eng::Slider> questSlider;
    eng::Ref<eng::Text> sliderCount;
    eng::Ref<eng::Image> completeDuiHao;
    int currentListId = -1;
    std::shared_ptr<C_Quest> currentQuestData;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ScrollCellIndex(int idx);
    void InitData(const std::shared_ptr<C_Quest>& cqd, int listId);
    void UpdateQuestItem();
    void PlayQuestAd();
    void CompLeteQuest(const ActionArgs& args);
    void GotoQuest();
    void GetReward();

  private:
    UIBindings bound_;
};

class QuestPanel : public BaseUI {
  public:
    eng::Ref<eng::Object> itemTemplate;
    eng::Ref<eng::Button> refreshBtn;
    // Where the flying quest cups aim while the panel is open.
    eng::Ref<eng::Object> TargetGo;
    eng::Ref<QuestRewardBanner> questRewardBanner;
    eng::Ref<eng::Object> loopScrollView;
    eng::Ref<eng::Text> resetText;

    void OnEnable() override;
    void OnDisable() override;
    void ShowDialog(const DialogArgs& args) override;

    void RefreshQuestComplete(const ActionArgs& args);
    void RefreshQuestList();
    void QuestRefreshTimeTick(double deltaTime);
    // The visible cells, in list order (tests and the screenshot look at them).
    std::vector<QuestItem*> Cells() const;

  private:
    UIBindings bound_;
};

// Builds the quest panel, hidden, under the dialog layer.
QuestPanel* BuildQuestPanel(eng::Object* layer);
