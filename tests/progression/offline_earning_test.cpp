// The offline earnings' amount and payment on small tables: 10 coins a second, an offline tech
// level of +150 per mille, the booster at the showing or only during the absence, the cap of twelve
// hours and a clock moved back; the claim, the video's five times, and a close that pays nothing.
#include <gtest/gtest.h>

#include "data/StateFixture.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/UiTestKit.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "progression/OfflineEarning.h"

namespace {

using Type = GameData::E_Activity;
using Tech = CfgGameData::E_TechType;

class OfflineAmount : public statefixture::StateTest {
  protected:
    void ChangeTables(statefixture::TableJson& t) override {
        for (int lv = 1; lv <= 30; ++lv) t.Row_<C_Player>(lv)["_Offline_earning"] = "10";
        t.Row_<C_TechLevel>(2)["_Increase"] = 150;  // the offline tech's level 1
    }
    void SetUp() override {
        StateTest::SetUp();
        StartGame();
        eng::Object* o = eng::Object::Create("ui");
        o->SetActive(false);
        auto* ui = o->AddComponent<UIManager>();
        dialog = BuildOfflineEarning(uikit::Canvas("Dialogs", 100));
        ui->dialogList.emplace_back(dialog);
        o->SetActive(true);
    }
    static double Coins() { return CurrencyManager::saveUserCurrency.Coins.ToDouble(); }
    // Leaves `away` seconds before now and opens the dialog.
    void Show(double away) {
        const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
        AccessData::SetActionTime(Type::OfflineEarning, now - away);
        dialog->gameObject()->SetActive(true);
        dialog->ShowDialog(DialogArgs{away});
    }
    OfflineEarning* dialog = nullptr;
};

TEST_F(OfflineAmount, TheRateTheTechAndTheBoosterAtTheShowing) {
    struct Case {
        const char* what;
        int tech;
        double boosterEndsIn;  // seconds from now; <= 0: not running at the showing
        double away;
        double perSecond;
    };
    for (Case c :
         {Case{"booster running", 1, 900, 100, 21.5},
          Case{"booster ran during the absence", 1, -5, 100, 11.5}, Case{"neither", 0, 0, 100, 10},
          Case{"away 30 h", 0, 0, 30 * 3600.0, 10 * 43200 / (30 * 3600.0)},
          Case{"whole seconds", 0, 0, 61.9, 10 * 61 / 61.9}, Case{"clock moved back", 1, 900, -500, 0}}) {
        SCOPED_TRACE(c.what);
        AccessData::SetUnlockedTechLevel(Tech::OfflineEarning, c.tech);
        AccessData::SetActionTime(Type::Booster,
                                  Utility::TimeRelate::GetCurrentTimeInSeconds() + c.boosterEndsIn);
        for (bool ad : {false, true}) {
            Show(c.away);
            const double offered = c.perSecond * c.away;
            EXPECT_NEAR(dialog->value.ToDouble(), offered, 1e-6);
            EXPECT_EQ(dialog->valueTxt->text(), ToStringWithComma(dialog->value, false));
            const double before = Coins();
            if (ad)
                ActionManagerExtension::PostActionEvent(nullptr,
                                                        ActionEnums::ActionID::AdsOfflineEarningReward);
            else
                dialog->ClaimClick();
            EXPECT_NEAR(Coins() - before, offered * (ad ? 5 : 1), 1e-6) << (ad ? "video" : "claim");
            EXPECT_GE(Coins(), before) << "never a debt";
            EXPECT_FALSE(dialog->gameObject()->activeSelf());
        }
    }
}

TEST_F(OfflineAmount, AnyOtherClosePaysNothingNotEvenALateVideo) {
    Show(1000);
    ASSERT_GT(dialog->value.ToDouble(), 0);
    const double before = Coins();
    dialog->gameObject()->SetActive(false);
    ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::AdsOfflineEarningReward);
    dialog->ClaimClick();
    EXPECT_DOUBLE_EQ(Coins(), before);
    // The amount is fixed while it is open: the clock moving on changes nothing.
    Show(1000);
    const double offered = dialog->value.ToDouble();
    clock->Advance(500);
    dialog->ClaimClick();
    dialog->ClaimClick();
    EXPECT_DOUBLE_EQ(Coins(), before + offered) << "once";
}

}  // namespace
