#pragma once
// The sea-monster dialog: the octopus with its hit-point bar and speech bubble, its treasure chest,
// the cannon with the fire button (or, without cannonballs, the button that watches an ad for 10),
// the cannonball counter, and the countdowns of the event and of the need-refresh time. A shot
// flies a cannonball from the cannon into the octopus's mouth, bursts there and hits: 1 to 3 hit
// points and loot dropped into the harbour's sea for the player to swipe up.
#include <string>

#include "data/state/BaseActivityDialog.h"
#include "engine/core/Ref.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Image;
class Object;
class Slider;
class Text;
class Transform;
}  // namespace eng
class SliderAnimation;

class SeaMonsterDialog : public BaseActivityDialog {
  public:
    eng::Ref<eng::Button> monsterBtn;
    // Where cannonballs land and hit texts rise.
    eng::Ref<eng::Object> octopusMouth;
    eng::Ref<eng::Object> talkBubbleGo;
    eng::Ref<eng::Text> talkBubbleText;
    eng::Ref<SliderAnimation> monsterHpSlider;
    eng::Ref<eng::Text> monsterHp;
    eng::Ref<eng::Button> chestBtn;
    eng::Ref<eng::Button> cannonGo;
    eng::Ref<eng::Button> attackBtn;
    eng::Ref<eng::Button> adBulletBtn;
    eng::Ref<eng::Text> bulletText;
    eng::Ref<eng::Object> bulletStart;
    eng::Ref<eng::Text> refreshNeedTime;
    // The cannonball counter, named "bulletIcon": fly target of cannonballs while the dialog is shown.
    eng::Ref<eng::Image> bulletIcon;
    // The cannonball the pool hands out (pool 21).
    eng::Ref<eng::Object> bulletTemplate;

    void OnEnable() override;
    void OnDisable() override;
    void ShowDialog(const DialogArgs& args) override;

    void UpdateMonsterState();
    void CheckMonsterTalk(int hp);
    void UpdateMonsterCannonball(const ActionArgs& args = ActionArgs::None());
    void AdsAddMonsterBullet(const ActionArgs& args);
    void OnUpdateTimes(double remaining);
    void ShowTalkDialog();

    void ClickMonster();
    void ClickChest();
    void AddBullet();
    void AttackMonster();
    // A cannonball reached the mouth: the hit.
    void ReduceMonsterHp();
    void InstanceFxExplodeTrap(eng::Vec3 position);

    // Texts of the bubble by hit points; empty where the bubble keeps what it says.
    static std::string BubbleKeyFor(int hp);

  private:
    void EnsurePools();
    bool poolsRegistered_ = false;
    UIBindings bound_;
};

// Builds the dialog, hidden, under the dialog layer.
SeaMonsterDialog* BuildSeaMonsterDialog(eng::Object* layer);
