#pragma once
// The offer of an ad gift box standing on a berth. An x10 box offers ten rare gift boxes for a
// video; an x4 box offers, alternating from one x4 box to the next, four rare gift boxes or a
// fishing bonus of 120 s of the best ships' catch (into the reward pop-up), each for a video or
// 5 rubies. The remove button clears the box without a reward. Whatever is taken, the berth is
// cleared; a shortfall of rubies opens the ruby shop and the box stays. While an x4 offer shows,
// the box manager holds that box's countdown.
#include <memory>

#include "data/config/GameData.h"
#include "data/state/SaveRecords.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Transform;
}  // namespace eng

class PlaceFreeBoxDialog : public BaseUI {
  public:
    static constexpr int kX10Boxes = 10;
    static constexpr int kX4Boxes = 4;
    static constexpr int kRubyPrice = 5;
    static constexpr double kBonusFishingSeconds = 120;

    GameData::E_GoodsType giftBoxType = GameData::E_GoodsType{};
    ParkingBoxPtr parkingBox;
    eng::Ref<eng::Object> x10BoxPanel;
    eng::Ref<eng::Button> removeBtn, x10AdBtn;
    eng::Ref<eng::Transform> x10BoxIcon;
    eng::Ref<eng::Object> x4BoxPanel;
    eng::Ref<eng::Button> x4AdBtn, rubyBtn;
    eng::Ref<eng::Transform> x4BoxIcon;
    eng::Ref<eng::Object> bonusGoPanel;
    eng::Ref<eng::Button> bonusAdBtn, bonusRubyBtn;

    void ShowDialog(const DialogArgs& args) override;

    void RemoveBox();
    void Playx10Ad();
    void Playx4Ad();
    void RubyBtnClick();
    void PlayBonusAd();
    void RubyBonusClick();
    void AdsX10GiftBox(const ActionArgs& args);
    void AdsX4GiftBox(const ActionArgs& args);
    void AdsBonuxGiftBox(const ActionArgs& args);

    // The burst where a box opened (pool Fx_TapBox).
    void InstanceFxTapBox(eng::Vec3 position);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void GrantBoxes(int count, const eng::Ref<eng::Transform>& from);
    // The bonus's catch, drawn before anything is asked: null (with a toast) when it would be empty.
    std::shared_ptr<RewardStuffList> DrawBonus();
    void GrantBonus(const std::shared_ptr<RewardStuffList>& rewards);
    // Clears the tapped box's berth and closes.
    void ClearAndClose();
    std::shared_ptr<RewardStuffList> pendingBonus_;
    UIBindings bound_;
};

PlaceFreeBoxDialog* BuildPlaceFreeBoxDialog(eng::Object* layer);
