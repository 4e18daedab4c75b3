// The main scene's interface as the game builds it: every dialog type opens and closes through the
// registry, the twenty buttons reach their dialogs, the counters follow the wallet, toasts show,
// and a cold start delivers one resume.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "UiTestKit.h"
#include "app/scenes/MainScene.h"
#include "data/state/CurrencyManager.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/SceneLoading.h"
#include "framework/core/TimeManager.h"
#include "framework/ui/AppController.h"
#include "framework/ui/PopupDialog.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"

using namespace uikit;
using Type = GameData::E_Activity;

namespace {

class MainSceneUi : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        CurrencyManager::ResetStaticsForPlayMode();
        Localization::SetLanguage("en");
        eng::SceneManager::RegisterBuilder("MainUi", [](eng::Scene& s) {
            eng::Object::Create("ActionEventDispatcher")->AddComponent<ActionEventDispatcher>();
            eng::Object::Create("CommonResManager")->AddComponent<CommonResManager>();
            eng::Object::Create("TimeManager")->AddComponent<TimeManager>();
            BuildMainSceneUI(s);
        });
        log = std::make_unique<eng::log::Capture>();
        eng::SceneManager::LoadScene("MainUi");
        ui = UIManager::Instance();
        ASSERT_NE(ui, nullptr);
        ui->InitData();
        Frames(3);
    }
    void TearDown() override {
        log.reset();
        CurrencyManager::ResetStaticsForPlayMode();
        ShellTest::TearDown();
    }
    static bool Shown(const BaseUI* d) { return d && d->gameObject()->activeInHierarchy(); }
    std::unique_ptr<eng::log::Capture> log;
    UIManager* ui = nullptr;
};

TEST_F(MainSceneUi, EveryDialogTypeOpensAndClosesByItsType) {
    std::set<Type> types;
    for (const auto& ref : ui->dialogList) {
        ASSERT_TRUE(ref);
        EXPECT_TRUE(types.insert(ref->dialogType).second) << "one dialog per type";
        EXPECT_FALSE(Shown(ref.get())) << "hidden at start";
    }
    for (int v = 1; v <= 37; ++v) {
        const Type t = static_cast<Type>(v);
        if (v == 29 || v == 33) continue;  // no dialog shows for a new fish; 33 names nothing
        EXPECT_TRUE(types.count(t)) << v;
        BaseUI* d = ui->GetActiveDialogByType<BaseUI>(t);
        ASSERT_NE(d, nullptr) << v;
        ui->ShowDialogByType(t);
        EXPECT_TRUE(Shown(d)) << v;
        ui->CloseDialogByType(t);
        EXPECT_FALSE(Shown(d)) << v;
    }
    EXPECT_EQ(types.size(), 35u);
    ASSERT_TRUE(ui->popupDialog && ui->talkDialog && ui->popRewardsDialog && ui->popLostRewardsDialog &&
                ui->placeFreeBoxDialog && ui->userBoxBanner && ui->popupRateDialog && ui->popupSpeedUpDialog);
}

TEST_F(MainSceneUi, EachMainScreenButtonOpensItsDialog) {
    const std::pair<eng::Ref<eng::Button> UIManager::*, Type> buttons[] = {
        {&UIManager::careerBtn, Type::Career},
        {&UIManager::rubyBtn, Type::RubyShop},
        {&UIManager::settingBtn, Type::Setting},
        {&UIManager::coinBtn, Type::RubyShop},
        {&UIManager::timePotionsBtn, Type::TimePotions},
        {&UIManager::rouletteBtn, Type::Roulette},
        {&UIManager::exchangeBtn, Type::SimpleExchange},
        {&UIManager::pointRewardsBtn, Type::PointsRewards},
        {&UIManager::craftBtn, Type::Craft},
        {&UIManager::questBtn, Type::Quest},
        {&UIManager::signInBtn, Type::SignIn},
        {&UIManager::dailyTruckBtn, Type::DailyTruck},
        {&UIManager::techBtn, Type::Technology},
        {&UIManager::preciousNormalBtn, Type::PreciousNormal},
        {&UIManager::preciousAdvanceBtn, Type::PreciousAdvance},
        {&UIManager::treasureBtn, Type::Treasure},
        {&UIManager::workShopBtn, Type::WorkShop},
        {&UIManager::mysticStoreBtn, Type::MysticStore},
        {&UIManager::popLostRewardBtn, Type::LostReward},
        {&UIManager::userBoxBannerBtn, Type::UserBoxBanner},
    };
    // With no save manager the inbox and gift-box buttons are hidden; shown here to be tapped.
    EXPECT_FALSE(ui->popLostRewardBtn->gameObject()->activeSelf());
    EXPECT_FALSE(ui->userBoxBannerBtn->gameObject()->activeSelf());
    ui->popLostRewardBtn->gameObject()->SetActive(true);
    ui->userBoxBannerBtn->gameObject()->SetActive(true);
    std::set<const eng::Button*> distinct;
    for (const auto& [field, type] : buttons) {
        eng::Button* b = (ui->*field).get();
        ASSERT_NE(b, nullptr) << static_cast<int>(type);
        distinct.insert(b);
        ui->CloseAllDialog();
        Tap(b->gameObject());
        EXPECT_TRUE(Shown(ui->GetActiveDialogByType<BaseUI>(type))) << b->gameObject()->name();
    }
    EXPECT_EQ(distinct.size(), 20u);
}

TEST_F(MainSceneUi, CountersFollowTheWalletAndFlyTargetsAreInPlace) {
    auto label = [](const char* counter) {
        return eng::Object::Find("MainCanvas")
            ->transform()
            ->Find(std::string("TopBar/") + counter + "/Amount")
            ->gameObject()
            ->GetComponent<eng::Text>();
    };
    EXPECT_EQ(label("Coins")->text(), "20,000");
    EXPECT_EQ(label("Rubies")->text(), "5");
    EXPECT_EQ(label("FishCans")->text(), "1,000");
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, eng::BigNumber(7));
    EXPECT_EQ(label("Rubies")->text(), "12");
    CurrencyManager::SpendCurrency(CfgGameData::E_Currency::FishingCan, eng::BigNumber(400), false);
    EXPECT_EQ(label("FishCans")->text(), "600");
    for (const char* name : {"MainGoldIcon", "MainRubyIcon", "MainExpIcon", "HeartIcon"})
        EXPECT_NE(eng::Object::Find(name), nullptr) << name;
    EXPECT_EQ(ui->MainGoldIcon->gameObject()->name(), "MainGoldIcon");
    EXPECT_EQ(ui->HeartIcon->gameObject()->name(), "HeartIcon");
}

TEST_F(MainSceneUi, ToastsShowOnTheirPanelAndTheBackKeyAsksToQuit) {
    ToastManager::Instance()->CreateToastInfoPanel("Email copied!", true, ToastPanel::E_rewardType::none);
    Frames(3);
    eng::Object* views = eng::Object::Find("ToastViews");
    ASSERT_NE(views, nullptr);
    int shown = 0;
    for (eng::Transform* t : views->transform()->children()) {
        if (!t->gameObject()->activeSelf()) continue;
        ++shown;
        EXPECT_EQ(t->gameObject()->GetComponent<ToastTheme>()->infoText->text(), "Email copied!");
    }
    EXPECT_EQ(shown, 1);
    eng::Input::InjectBackKey();
    Frames(1);
    EXPECT_TRUE(Shown(ui->popupDialog.get()));
}

TEST_F(MainSceneUi, AColdStartDeliversOneResume) {
    EXPECT_EQ(log->Count("On Application Pause"), 1);
    Frames(30);
    EXPECT_EQ(log->Count("On Application Pause"), 1);
}

}  // namespace
