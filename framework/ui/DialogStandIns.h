#pragma once
// The dialogs of features that are not built yet, each as the least panel that the registry can
// open and close by its type: a titled panel that says the feature is coming. Each class keeps the
// arguments it was last shown with. A feature's own work replaces its class here, and with it the
// panel.
#include <functional>
#include <string>
#include <vector>

#include "data/state/BaseActivityDialog.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/ui/BaseUI.h"

template <class Base>
class StandInDialog : public Base {
  public:
    DialogArgs shownArgs;
    int showCount = 0;
    void ShowDialog(const DialogArgs& args) override {
        shownArgs = args;
        ++showCount;
    }
};

class BonusDialog : public StandInDialog<BaseUI> {};
class BoosterDialog : public StandInDialog<BaseUI> {};
class CareerDialog : public StandInDialog<BaseUI> {};
class ConsumerDialog : public StandInDialog<BaseUI> {};
class CraftDialog : public StandInDialog<BaseUI> {};
class DailyTruckDialog : public StandInDialog<BaseUI> {};
class DepotDialog : public StandInDialog<BaseUI> {};
class LevelUpBonus : public StandInDialog<BaseUI> {};
class MergePlane : public StandInDialog<BaseUI> {};
class MissingRewardDialog : public StandInDialog<BaseUI> {};
class MysticStoreDialog : public StandInDialog<BaseUI> {
  public:
    // Fly targets of mystic scores and octopus coins while the store is shown.
    eng::Ref<eng::Object> targetGo;
    eng::Ref<eng::Button> octopusCoinBtn;
};
class OfflineEarning : public StandInDialog<BaseUI> {};
class PlaceFreeBoxDialog : public StandInDialog<BaseUI> {
  public:
    // Told true when the dialog shows an x4 box's offer and false when that dialog is hidden (the
    // box manager holds the x4 countdown meanwhile).
    static inline std::function<void(bool shown)> onX4OfferShown;
    void ShowDialog(const DialogArgs& args) override {
        StandInDialog::ShowDialog(args);
        showsX4_ =
            args.Get<GameData::E_GoodsType>(1, GameData::E_GoodsType{}) == GameData::E_GoodsType::AdBoxX4;
        if (showsX4_ && onX4OfferShown) onX4OfferShown(true);
    }
    void OnDisable() override {
        StandInDialog::OnDisable();
        if (showsX4_ && onX4OfferShown) onX4OfferShown(false);
        showsX4_ = false;
    }

  private:
    bool showsX4_ = false;
};
class PopRewardDialog : public StandInDialog<BaseUI> {};
class PopupSpeedUpDialog : public StandInDialog<BaseUI> {};
class QuestPanel : public StandInDialog<BaseUI> {
  public:
    // Fly target of quest cups while the quests are shown.
    eng::Ref<eng::Object> TargetGo;
};
class RoulettePanel : public StandInDialog<BaseUI> {};
class RubyShopDialog : public StandInDialog<BaseUI> {};
class ShopPlaneDialog : public StandInDialog<BaseUI> {};
class SignInDialog : public StandInDialog<BaseUI> {};
class TalkDialog : public StandInDialog<BaseUI> {};
class TechDialog : public StandInDialog<BaseUI> {};
class TimePotionsDialog : public StandInDialog<BaseUI> {};
class WorkShopDialog : public StandInDialog<BaseUI> {};

class PointsRewardsDialog : public StandInDialog<BaseActivityDialog> {};
class PreciousDialog : public BaseActivityDialog {};
class PreciousNormalDialog : public StandInDialog<PreciousDialog> {};
class PreciousAdvanceDialog : public StandInDialog<PreciousDialog> {};
class SeaMonsterDialog : public StandInDialog<BaseActivityDialog> {
  public:
    // The cannonball counter: fly target of cannonballs while the dialog is shown.
    eng::Ref<eng::Image> bulletIcon;
};
class SeasonPassDialog : public StandInDialog<BaseActivityDialog> {};
class SimpleExchangeDialog : public StandInDialog<BaseActivityDialog> {};
class TreasureDialog : public StandInDialog<BaseActivityDialog> {};

// What the stand-in panel of a type shows: its title key and the picture of its feature.
struct StandInLook {
    std::string title;
    std::string icon;
};
StandInLook StandInLookOf(GameData::E_Activity type);

// Builds the stand-in dialogs under `layer`, full dialogs first and the dialogs that open over
// others after them (so those draw on top), and returns them in that order.
std::vector<BaseUI*> BuildStandInDialogs(eng::Object* layer);

// The panel of one stand-in, built hidden: its object and its two close buttons.
struct StandInParts {
    eng::Object* root = nullptr;
    eng::Button* close = nullptr;
    eng::Button* background = nullptr;
};
StandInParts BuildStandInPanel(eng::Object* layer, GameData::E_Activity type);

// Builds one hidden stand-in dialog of class T and type `type` under `layer`.
template <class T>
T* BuildStandInDialog(eng::Object* layer, GameData::E_Activity type) {
    StandInParts parts = BuildStandInPanel(layer, type);
    T* dialog = parts.root->AddComponent<T>();
    dialog->dialogType = type;
    dialog->closeBtn = parts.close;
    dialog->bgCloseBtn = parts.background;
    return dialog;
}
