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

// Builds the scene afresh for each test through a registered builder, so the test bodies start
// with the interface already built, its data initialised and ui set. Anything a test changes in
// the wallet or the dialogs must not reach the next one, which is why set-up and tear-down both
// reset.
class MainSceneUi : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The wallet is used through static calls and belongs to no object of the scene, so it is
        // reset by hand. The counter test relies on the starting amounts this gives.
        CurrencyManager::ResetStaticsForPlayMode();
        Localization::SetLanguage("en");
        // Registering only stores the builder; it is LoadScene below that needs it. The three
        // helper objects are created before the interface, so they already exist while
        // BuildMainSceneUI runs.
        eng::SceneManager::RegisterBuilder("MainUi", [](eng::Scene& s) {
            eng::Object::Create("ActionEventDispatcher")->AddComponent<ActionEventDispatcher>();
            eng::Object::Create("CommonResManager")->AddComponent<CommonResManager>();
            eng::Object::Create("TimeManager")->AddComponent<TimeManager>();
            BuildMainSceneUI(s);
        });
        // The capture must begin before the scene loads, or lines logged during the load would be
        // lost to the cold start test, which counts them.
        log = std::make_unique<eng::log::Capture>();
        eng::SceneManager::LoadScene("MainUi");
        ui = UIManager::Instance();
        // A fatal failure here makes gtest skip the test body, so the tests can use ui without
        // checking it again.
        ASSERT_NE(ui, nullptr);
        ui->InitData();
        Frames(3);
    }
    void TearDown() override {
        // Ends the capture before the base class tears down, so that nothing logged from then on
        // is recorded.
        log.reset();
        CurrencyManager::ResetStaticsForPlayMode();
        ShellTest::TearDown();
    }
    // A null dialog counts as not shown, so a failed lookup fails an "is shown" expectation
    // instead of crashing.
    static bool Shown(const BaseUI* d) { return d && d->gameObject()->activeInHierarchy(); }
    std::unique_ptr<eng::log::Capture> log;
    UIManager* ui = nullptr;
};

TEST_F(MainSceneUi, EveryDialogTypeOpensAndClosesByItsType) {
    std::set<Type> types;
    for (const auto& ref : ui->dialogList) {
        ASSERT_TRUE(ref);
        // insert gives false in second when the type is already in the set, which is how a second
        // dialog of one type is caught.
        EXPECT_TRUE(types.insert(ref->dialogType).second) << "one dialog per type";
        EXPECT_FALSE(Shown(ref.get())) << "hidden at start";
    }
    // Walks the numeric values, not the dialog list, so a type that lost its dialog is noticed.
    // The 37 values less the two skipped ones make the 35 checked after the loop.
    for (int v = 1; v <= 37; ++v) {
        const Type t = static_cast<Type>(v);
        if (v == 29 || v == 33) continue;  // no dialog shows for a new fish; 33 names nothing
        EXPECT_TRUE(types.count(t)) << v;
        BaseUI* d = ui->GetActiveDialogByType<BaseUI>(t);
        ASSERT_NE(d, nullptr) << v;
        ui->ShowDialogByType(t);
        // The reward pop-up shows only an entry of the inbox, which this scene has none of, and the
        // talk opened without a trigger type has nothing to say: both close themselves at once (their
        // showings are played in tests/e2e/progression_inbox_test.cpp and tests/progression/).
        const bool closesItself = t == Type::PopRewards || t == Type::PopTalk;
        // For PopRewards and PopTalk the expected value turns to false: they must be hidden again
        // as soon as the show call returns.
        EXPECT_EQ(Shown(d), !closesItself) << v;
        if (closesItself) continue;
        ui->CloseDialogByType(t);
        EXPECT_FALSE(Shown(d)) << v;
    }
    // Catches what the loop cannot: a dialog registered under a skipped or out-of-range value
    // would raise the count above 35.
    EXPECT_EQ(types.size(), 35u);
    ASSERT_TRUE(ui->popupDialog);
    for (Type t : {Type::PopTalk, Type::PopRewards, Type::LostReward, Type::FreeBox, Type::UserBoxBanner,
                   Type::PopupRate, Type::PopupSpeedUp})
        EXPECT_NE(ui->GetActiveDialogByType<BaseUI>(t), nullptr) << static_cast<int>(t);
}

TEST_F(MainSceneUi, EachMainScreenButtonOpensItsDialog) {
    // The top bar's own buttons, and the buttons that features registered.
    const std::pair<eng::Button*, Type> buttons[] = {
        {ui->careerBtn.get(), Type::Career},
        {ui->rubyBtn.get(), Type::RubyShop},
        {ui->settingBtn.get(), Type::Setting},
        {ui->coinBtn.get(), Type::RubyShop},
        {ui->FeatureButton(Type::TimePotions), Type::TimePotions},
        {ui->FeatureButton(Type::Roulette), Type::Roulette},
        {ui->FeatureButton(Type::SimpleExchange), Type::SimpleExchange},
        {ui->FeatureButton(Type::PointsRewards), Type::PointsRewards},
        {ui->FeatureButton(Type::Craft), Type::Craft},
        {ui->FeatureButton(Type::Quest), Type::Quest},
        {ui->FeatureButton(Type::SignIn), Type::SignIn},
        {ui->FeatureButton(Type::DailyTruck), Type::DailyTruck},
        {ui->FeatureButton(Type::Technology), Type::Technology},
        {ui->FeatureButton(Type::PreciousNormal), Type::PreciousNormal},
        {ui->FeatureButton(Type::PreciousAdvance), Type::PreciousAdvance},
        {ui->FeatureButton(Type::Treasure), Type::Treasure},
        {ui->FeatureButton(Type::WorkShop), Type::WorkShop},
        {ui->FeatureButton(Type::MysticStore), Type::MysticStore},
        {ui->FeatureButton(Type::LostReward), Type::LostReward},
        {ui->FeatureButton(Type::UserBoxBanner), Type::UserBoxBanner},
    };
    eng::Button* inbox = ui->FeatureButton(Type::LostReward);
    eng::Button* gifts = ui->FeatureButton(Type::UserBoxBanner);
    ASSERT_TRUE(inbox && gifts);
    // With no save manager the inbox and gift-box buttons are hidden; shown here to be tapped.
    EXPECT_FALSE(inbox->gameObject()->activeSelf());
    EXPECT_FALSE(gifts->gameObject()->activeSelf());
    inbox->gameObject()->SetActive(true);
    gifts->gameObject()->SetActive(true);
    // Collects the buttons by address. The coin and ruby buttons share RubyShop, so the twenty
    // entries cover only nineteen types, and counting types would not prove that there are twenty
    // separate buttons.
    std::set<const eng::Button*> distinct;
    for (const auto& [b, type] : buttons) {
        // Fatal because the pointer is dereferenced below; the message gives the type whose button
        // is absent.
        ASSERT_NE(b, nullptr) << static_cast<int>(type);
        distinct.insert(b);
        // Each tap starts with no dialog open. Otherwise the shop opened by the ruby button might
        // still be up when the coin button is tried, and that check would pass without the tap
        // doing anything.
        ui->CloseAllDialog();
        Tap(b->gameObject());
        EXPECT_TRUE(Shown(ui->GetActiveDialogByType<BaseUI>(type))) << b->gameObject()->name();
    }
    EXPECT_EQ(distinct.size(), 20u);
}

TEST_F(MainSceneUi, CountersFollowTheWalletAndFlyTargetsAreInPlace) {
    // Looks the text up again on each call, so it gives what is on screen at that moment. "Coins",
    // for instance, leads to TopBar/Coins/Amount under MainCanvas.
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
    // 5 + 7 = 12. No frame is run between the change and the check, so the label has to be updated
    // within the call itself; the same holds for 1,000 - 400 = 600 below.
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, eng::BigNumber(7));
    EXPECT_EQ(label("Rubies")->text(), "12");
    CurrencyManager::SpendCurrency(CfgGameData::E_Currency::FishingCan, eng::BigNumber(400), false);
    EXPECT_EQ(label("FishCans")->text(), "600");
    for (const char* name : {"MainGoldIcon", "MainRubyIcon", "MainExpIcon", "HeartIcon"})
        EXPECT_NE(eng::Object::Find(name), nullptr) << name;
    // Finding a node by name does not show that the manager points to it, so two of its own
    // references are checked as well.
    EXPECT_EQ(ui->MainGoldIcon->gameObject()->name(), "MainGoldIcon");
    EXPECT_EQ(ui->HeartIcon->gameObject()->name(), "HeartIcon");
}

TEST_F(MainSceneUi, ToastsShowOnTheirPanelAndTheBackKeyAsksToQuit) {
    ToastManager::Instance()->CreateToastInfoPanel("Email copied!", true, ToastPanel::E_rewardType::none);
    Frames(3);
    eng::Object* views = eng::Object::Find("ToastViews");
    ASSERT_NE(views, nullptr);
    int shown = 0;
    // Inactive children of the panel are passed over, so only toasts now switched on are counted
    // and compared.
    for (eng::Transform* t : views->transform()->children()) {
        if (!t->gameObject()->activeSelf()) continue;
        ++shown;
        EXPECT_EQ(t->gameObject()->GetComponent<ToastTheme>()->infoText->text(), "Email copied!");
    }
    EXPECT_EQ(shown, 1);
    eng::Input::InjectBackKey();
    // The injected key is picked up by a frame, so one must run before the quit dialog is looked
    // for.
    Frames(1);
    EXPECT_TRUE(Shown(ui->popupDialog.get()));
}

TEST_F(MainSceneUi, AColdStartDeliversOneResume) {
    EXPECT_EQ(log->Count("On Application Pause"), 1);
    // The set-up frames have already produced the one resume; thirty more must not add a second.
    Frames(30);
    EXPECT_EQ(log->Count("On Application Pause"), 1);
}

}  // namespace
