#pragma once
// The career: the player's stats (the highest ship, swaying; the level with its experience; the
// offline income per second) and the list of achievements with their values. The leaderboard and
// achievement buttons say they are coming.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

class StatesInfo : public eng::Component {
  public:
    eng::Ref<eng::Image> unlockedPlane, levelSlider;
    eng::Ref<eng::Text> levelTxt, earningPerSecondTxt, sliderText;
    bool hasSpeedX2 = false;
    float swayAngle = 15, swaySpeed = 2, initialRotation = 0;

    void UpdateInfo();
    void Update() override;
};

class AchieveItem : public eng::Cloneable<AchieveItem> {
  public:
    eng::Ref<eng::Image> itemBg, iconImage;
    eng::Ref<eng::Text> nameText;
    int itemIndex = 0;
    void Awake() override;
    void ScrollCellIndex(int idx);
};

class CareerDialog : public BaseUI {
  public:
    eng::Ref<eng::Button> leaderBoardBtn, achievementBtn;
    eng::Ref<StatesInfo> statsInfo;
    eng::Ref<eng::Object> loopScrollView;

    void ShowDialog(const DialogArgs& args) override;
    void InitData();
    void OpenLeaderBoard();
    void OpenAchievement();
    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings bound_;
};

// A float in its shortest text that reads back the same ("40", "12.5").
std::string ShortFloat(float value);

CareerDialog* BuildCareerDialog(eng::Object* layer);
