#pragma once
// The level bar of the main screen: the profile side of gaining experience (at most one level-up
// per gain, the surplus stays stored and levels up again at the next gain, even of nothing) and
// the level-up's steps, in order: the new level stored, the berth it unlocks, the feature
// buttons, the level-up bonus (which waits until no dialog is open), the notification permission
// once at level 4, the x10 gift box from level 8 and the analytics events. A level-up made before
// the harbour has loaded (start-up) keeps its x10 box until the harbour is up.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"

namespace eng {
class Text;
class Image;
}  // namespace eng

class PlayerLevel : public Singleton<PlayerLevel> {
  public:
    static constexpr const char* NotifyAskedKey = "notify_permission_asked_lv4";

    // The badge's level number and experience bar (optional: the bar works without a screen).
    eng::Ref<eng::Text> levelTxt;
    eng::Ref<eng::Image> expSlider;

    void InitData();
    void UpdateProgress(int point);
    void LevelUp();
    // The bar's value: experience ÷ the current level's need (may exceed 1 while a level-up waits).
    float BarValue() const;

    // One analytics event: its name and parameters (integers or texts), in the order given.
    struct Param {
        std::string name;
        std::variant<long long, std::string> value;
    };
    using AnalyticsSink = std::function<void(const std::string& event, const std::vector<Param>& params)>;
    // Where the level-up events go; tests and the analytics service set it. Unset, they are dropped.
    static inline AnalyticsSink LogEvent;
    // The device's identifier sent with "level_up"; the device service sets it.
    static inline std::function<std::string()> DeviceId;

    // x10 boxes owed by level-ups made while the harbour was not up.
    int pendingX10Boxes = 0;

    void Update() override;

  private:
    void BindBadge();
    void ShowBar();
};
