// ShellButtons, the dialog registry and the confirm pop-up, driven through taps as a player makes them.
#include <gtest/gtest.h>

#include <string>

#include "UiTestKit.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/core/SceneLoading.h"
#include "framework/ui/AppController.h"
#include "framework/ui/BaseButton.h"
#include "framework/ui/PlaceholderDialog.h"
#include "framework/ui/PopupDialog.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/TButton.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIStyle.h"
#include "progression/BonusDialog.h"
#include "progression/CareerDialog.h"
#include "progression/DepotDialog.h"
#include "progression/LevelUpBonus.h"
#include "progression/MergePlane.h"
#include "services/AdsManager.h"
#include "support/AdsTestKit.h"
#include "tasks/QuestPanel.h"

using namespace uikit;
using Type = GameData::E_Activity;

namespace {

// A button with its real feedback, plus a listener that counts the button's own action. Keeping
// actions apart from the sounds counted by audio lets a test show that one happened without the
// other.
class ShellButtons : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        canvas = Canvas();
        sound = eng::Object::Create("sound")->AddComponent<SoundController>();
        sound->audioSource.emplace_back(
            eng::Object::Create("src", sound->gameObject())->AddComponent<eng::AudioSource>());
        // The clip names are what the tests pass to CountOf, so a click and a toggle can be told
        // apart.
        sound->clipList.push_back({SoundController::E_Sound::ButtonClick, Clip("click", 0.05f)});
        sound->clipList.push_back({SoundController::E_Sound::ToggleClick, Clip("toggle", 0.05f)});
        eng::Object::Create("res")->AddComponent<CommonResManager>();
        button =
            uistyle::MakeButton(canvas, "Btn", {0.5f, 0.5f}, {0, 0}, {200, 200}, uistyle::kGreen, "", "");
        // Stands for the button's real job; it is separate from the shake and the sound.
        button->onClick.AddPersistentListener([this] { ++actions; });
        Frames(1);
    }
    eng::Object* canvas = nullptr;
    SoundController* sound = nullptr;
    eng::Button* button = nullptr;
    int actions = 0;
};

TEST_F(ShellButtons, ThreeQuickTapsShakeAndClickOnceButActEveryTime) {
    // Taken before the first tap, since the shake changes the scale while it runs.
    const eng::Vec3 scale = button->transform()->localScale();
    Tap(button->gameObject());
    // Short enough that the next tap lands while the first shake is still running.
    RunFor(0.1);
    Tap(button->gameObject());
    RunFor(0.1);
    Tap(button->gameObject());
    EXPECT_EQ(actions, 3);
    EXPECT_EQ(audio->CountOf("click"), 1);
    EXPECT_EQ(eng::Tweens::ActiveCount(), 1) << "one shake, still running";
    // Long enough for the shake to end, after which a tap gets its feedback again.
    RunFor(0.5);
    EXPECT_FALSE(eng::Tweens::IsTweening(button->transform()));
    EXPECT_EQ(button->transform()->localScale(), scale) << "the scale comes back when the shake ends";
    Tap(button->gameObject());
    EXPECT_EQ(actions, 4);
    EXPECT_EQ(audio->CountOf("click"), 2) << "a tap after the shake has its feedback again";
}

TEST_F(ShellButtons, DisabledButtonIsGreyAndIgnoresTaps) {
    auto* feedback = button->GetComponent<BaseButton>();
    auto* image = button->GetComponent<eng::Image>();
    feedback->SetEnable(false);
    EXPECT_TRUE(image->grey());
    Tap(button->gameObject());
    EXPECT_EQ(actions, 0);
    // The tap must be stopped before the feedback as well as before the action.
    EXPECT_EQ(audio->CountOf("click"), 0);
    feedback->SetEnable(true);
    EXPECT_FALSE(image->grey());
    EXPECT_EQ(image->material(), "");
    Tap(button->gameObject());
    EXPECT_EQ(actions, 1);
}

// The clicks are made directly with no frame between them, so the second falls within the first
// one's shake. The action runs both times but the toast is queued once, and with no frame run it
// is still in the list to be counted.
TEST_F(ShellButtons, ComingSoonButtonQueuesItsToastOncePerShake) {
    auto* panel = eng::Object::Create("toasts")->AddComponent<ToastPanel>();
    eng::Object::Create("toast manager")->AddComponent<ToastManager>()->currentToastPanel = panel;
    button->GetComponent<BaseButton>()->isCommingSoon = true;
    button->Click();
    button->Click();
    EXPECT_EQ(actions, 2);
    ASSERT_EQ(panel->toastDataList.size(), 1u);
    EXPECT_EQ(panel->toastDataList[0].desc, "Coming soon!");
    EXPECT_EQ(panel->toastDataList[0].rType, ToastPanel::E_rewardType::none);
}

TEST_F(ShellButtons, ToggleShowsItsStateSilentlyAndFlipsWithASoundOnATap) {
    eng::Object* o = uistyle::Place(canvas, "Toggle", {0.5f, 0.5f}, {0, 400}, {200, 100});
    auto* image = uistyle::AddImage(o, uistyle::kWhite);
    o->AddComponent<eng::Button>();
    auto* toggle = o->AddComponent<TButton>();
    // Two separate sprites, so comparing pointers shows which state is on display.
    toggle->on = eng::Sprite::CreateBlank("on", 10, 10);
    toggle->off = eng::Sprite::CreateBlank("off", 10, 10);
    Frames(1);
    toggle->SetIsOn(true);
    EXPECT_EQ(image->sprite(), toggle->on);
    // Setting the state from code must make no sound at all; only a tap may.
    EXPECT_TRUE(audio->starts.empty());
    Tap(o);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(image->sprite(), toggle->off);
    EXPECT_EQ(audio->CountOf("toggle"), 1);
}

// ---- the registry -------------------------------------------------------------------------------

class DialogRegistry : public ShellTest {
  protected:
    // Builds a registry with one dialog of each type the tests need. The manager's object stays
    // inactive until its list and its confirm pop-up are set, and InitData comes after it is
    // switched on. Rewards, speed-up and rate dialogs are left out, and
    // DedicatedOpenersCloseNothingAndSkipWhatIsNotSet depends on that.
    void SetUp() override {
        ShellTest::SetUp();
        // The simulated services are put in place before AdsManager is created, so that it starts
        // up against them.
        sims = adstest::Install();
        ads = eng::Object::Create("ads")->AddComponent<AdsManager>();
        layer = Canvas("Dialogs", 100);
        eng::Object* o = eng::Object::Create("ui");
        o->SetActive(false);
        ui = o->AddComponent<UIManager>();
        career = Add(BuildStandInDialog<CareerDialog>(layer, Type::Career));
        quest = Add(BuildStandInDialog<QuestPanel>(layer, Type::Quest));
        depot = Add(BuildStandInDialog<DepotDialog>(layer, Type::FishDepot));
        levelUp = Add(BuildStandInDialog<LevelUpBonus>(layer, Type::LevelUpBonus));
        merge = Add(BuildStandInDialog<MergePlane>(layer, Type::MergePlane));
        bonus = Add(BuildStandInDialog<BonusDialog>(layer, Type::PopBonus));
        popup = Add(BuildPopupDialog(layer));
        // The confirm pop-up is in the list like the others and also has this field of its own.
        ui->popupDialog = popup;
        o->SetActive(true);
        ui->InitData();
        Frames(1);
    }
    // Returns its argument with its own type, so a dialog can be registered and stored in one
    // statement. The order of calls matters, because opening by type takes the first match in the
    // list.
    template <class T>
    T* Add(T* d) {
        ui->dialogList.emplace_back(d);
        return d;
    }
    // Looks at the parents too, so a dialog under a switched-off layer counts as hidden.
    static bool Shown(const BaseUI* d) { return d->gameObject()->activeInHierarchy(); }
    // Banner shows and hides since `from`, as the simulated service saw them.
    int BannerShows() const { return sims.ads->bannerShows() - showsAtStart; }
    int BannerHides() const { return sims.ads->bannerHides() - hidesAtStart; }
    adstest::Sims sims;
    // Starting counts for BannerShows and BannerHides. They are set once the service has settled,
    // so that its own start-up calls are not counted.
    int showsAtStart = 0, hidesAtStart = 0;
    AdsManager* ads = nullptr;
    eng::Object* layer = nullptr;
    UIManager* ui = nullptr;
    CareerDialog* career = nullptr;
    QuestPanel* quest = nullptr;
    DepotDialog* depot = nullptr;
    LevelUpBonus* levelUp = nullptr;
    MergePlane* merge = nullptr;
    BonusDialog* bonus = nullptr;
    PopupDialog* popup = nullptr;
};

TEST_F(DialogRegistry, FullDialogClosesTheOthersAndAPopUpOpensAboveThem) {
    ui->ShowDialogByType(Type::Career);
    ui->ShowDialogByType(Type::Quest);
    EXPECT_FALSE(Shown(career));
    EXPECT_TRUE(Shown(quest));
    ui->ShowDialogByType(Type::PopBonus);
    EXPECT_TRUE(Shown(quest)) << "a pop-up leaves the dialog beneath open";
    EXPECT_TRUE(Shown(bonus));
    Frames(1);
    // The pop-up is what a tap in the middle of the screen reaches.
    auto hits = eng::EventSystem::RaycastAll({540, 960});
    ASSERT_FALSE(hits.empty());
    // The first hit is the frontmost, so the quest dialog beneath cannot be taking the tap.
    EXPECT_TRUE(IsUnder(hits.front().object.get(), bonus->gameObject()));
    // Its background closes it, and only it.
    TapCorner(bonus->bgCloseBtn->gameObject());
    EXPECT_FALSE(Shown(bonus));
    EXPECT_TRUE(Shown(quest));
    // No dialog is registered under Default, so this call opens nothing but still closes the
    // quest.
    ui->ShowDialogByType(Type::Default);
    EXPECT_FALSE(ui->IsDialogShowed());
}

// Uses two dialogs of one type to pin down which one each call picks: opening and closing take the
// first in the list, while GetActiveDialogByType returns the last.
TEST_F(DialogRegistry, ArgumentsArriveAfterTheEnableStepAndOnlyTheFirstOfATypeOpens) {
    auto* second = Add(BuildStandInDialog<MergePlane>(layer, Type::MergePlane));
    ui->ShowMergeNewPlane(12);
    EXPECT_TRUE(Shown(merge));
    EXPECT_FALSE(Shown(second));
    // The number has to be still there after the dialog was enabled, so it must be passed on after
    // that step.
    EXPECT_EQ(merge->shownFrom, 12);
    // The second one is returned although it is hidden at this point.
    EXPECT_EQ(ui->GetActiveDialogByType<MergePlane>(Type::MergePlane), second) << "the last of the type";
    // Shown by hand so that both are open and the close has to choose between them.
    second->gameObject()->SetActive(true);
    ui->CloseDialogByType(Type::MergePlane);
    EXPECT_FALSE(Shown(merge));
    EXPECT_TRUE(Shown(second)) << "closing acts on the first too";
}

TEST_F(DialogRegistry, BannerFollowsFullDialogsOnly) {
    // The kit showed the banner once when the service started; the first periodic check hid it.
    ASSERT_TRUE(AdsKit::Instance()->IsSdkReady());
    EXPECT_FALSE(sims.ads->bannerVisible());
    showsAtStart = sims.ads->bannerShows();
    hidesAtStart = sims.ads->bannerHides();
    ui->ShowDialogByType(Type::Career);
    EXPECT_EQ(BannerShows(), 1);
    // Opening and closing a pop-up over the career dialog must leave both banner counts alone.
    ui->ShowDialogByType(Type::PopBonus);
    ui->CloseDialogByType(Type::PopBonus);
    EXPECT_EQ(BannerShows(), 1);
    EXPECT_EQ(BannerHides(), 0);
    ui->ShowDialogByType(Type::Quest);  // closes the career first
    EXPECT_EQ(BannerHides(), 1);
    // The career's show and then the quest's. The hide has to fall between them, or the banner
    // would end up hidden under an open dialog.
    EXPECT_EQ(BannerShows(), 2);
    EXPECT_TRUE(sims.ads->bannerVisible());
    adstest::ExpectNoLeak(*sims.ads);
}

TEST_F(DialogRegistry, LevelBonusWaitsUntilNoDialogIsShown) {
    ui->ShowDepotDialog();
    ui->ShowLevelBonus(7);
    // The request is held back for as long as the depot is open, not dropped and not shown on top
    // of it.
    RunFor(3);
    EXPECT_FALSE(Shown(levelUp));
    ui->CloseDialogByType(Type::FishDepot);
    // The loop below gives up after 2 s, so a bonus that never opens fails the test and does not
    // hang it.
    const double closed = eng::Time::timeAsDouble();
    while (!Shown(levelUp) && eng::Time::timeAsDouble() - closed < 2) Frames(1);
    EXPECT_TRUE(Shown(levelUp));
    // The extra 0.02 allows for the frame in which the wait runs out.
    EXPECT_LE(eng::Time::timeAsDouble() - closed, UIManager::kLevelBonusWait + 0.02);
    // The level given before the wait must still be there when the dialog opens.
    EXPECT_EQ(levelUp->shownLevel, 7);
}

TEST_F(DialogRegistry, DedicatedOpenersCloseNothingAndSkipWhatIsNotSet) {
    ui->ShowDialogByType(Type::Career);
    ui->ShowPopRewardsDialog(3);    // no reward pop-up registered: nothing
    ui->ShowPopupSpeedUpDialog(2);  // idem
    EXPECT_TRUE(Shown(career));
    // Reports that nothing was opened, as no rate dialog is registered here.
    EXPECT_FALSE(ui->ShowPopupRateDialog());
    // A null action is accepted; the pop-up still opens.
    ui->ShowConfirmPopupDialog(Type::PopConfirm, "Sure?", nullptr);
    EXPECT_TRUE(Shown(career));
    EXPECT_TRUE(Shown(popup));
    EXPECT_EQ(popup->transform()->GetSiblingIndex(), layer->transform()->childCount() - 1) << "drawn on top";
}

// ---- the confirm pop-up ---------------------------------------------------------------------------

TEST_F(DialogRegistry, OkRunsTheActionOnceAfterClosingEvenWhenItReopensThePopUp) {
    int runs = 0;
    // Starts true, so the check below fails if the action never runs.
    bool shownWhileRunning = true;
    ui->ShowConfirmPopupDialog(Type::PopConfirm, "Sail?", [&] {
        ++runs;
        shownWhileRunning = Shown(popup);
        // Reopens from inside the action with a second one that adds 100. If OK went on to run
        // that one too, runs would be 101 and not 1.
        ui->ShowConfirmPopupDialog(Type::PopConfirm, "Again?", [&] { runs += 100; });
    });
    EXPECT_EQ(popup->contentText->text(), "Sail?");
    Tap(popup->okButton->gameObject());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(shownWhileRunning);
    EXPECT_TRUE(Shown(popup)) << "opened again by the action";
    EXPECT_EQ(popup->contentText->text(), "Again?");
    // The new action must still be held. Clearing okAction after running the first would wipe it
    // out, so the slot has to be emptied before the call.
    ASSERT_TRUE(static_cast<bool>(popup->okAction));
}

// Closing by cancel, by the close button, by the background or through the registry must forget
// the action, so that a later OK cannot run an old one.
TEST_F(DialogRegistry, EveryOtherCloseDropsTheAction) {
    int runs = 0;
    auto open = [&] { ui->ShowConfirmPopupDialog(Type::PopConfirm, "Quit?", [&] { ++runs; }); };
    const eng::Object* closers[] = {popup->cancelButton->gameObject(), popup->closeBtn->gameObject(),
                                    popup->bgCloseBtn->gameObject()};
    for (const eng::Object* closer : closers) {
        open();
        if (closer == popup->bgCloseBtn->gameObject())
            TapCorner(closer);
        else
            Tap(closer);
        EXPECT_FALSE(Shown(popup)) << closer->name();
        EXPECT_FALSE(static_cast<bool>(popup->okAction));
    }
    // Five openings in all: three closed by the buttons above, one by CloseAllDialog and the last
    // by OK. Any action that outlived its pop-up would push runs above 1.
    open();
    ui->CloseAllDialog();
    open();
    Tap(popup->okButton->gameObject());
    EXPECT_EQ(runs, 1) << "only the last opening, closed by OK, ran";
}

TEST_F(DialogRegistry, TypeAndMessageOnlyMakeOkSimplyClose) {
    // Activated first and given its arguments after, the same order the registry uses.
    popup->gameObject()->SetActive(true);
    popup->ShowDialog(DialogArgs{Type::PopConfirm, std::string("Hello")});
    EXPECT_EQ(popup->contentText->text(), "Hello");
    Tap(popup->okButton->gameObject());
    EXPECT_FALSE(Shown(popup));
    popup->gameObject()->SetActive(true);
    // The label still holds "Hello" from before, so this also shows that old text is cleared.
    popup->ShowDialog(DialogArgs{Type::PopConfirm, 42});
    EXPECT_EQ(popup->contentText->text(), "") << "a message that is not a string shows nothing";
}

// Three presses in turn: the first asks, the second closes the question without quitting, and the
// third asks again so that OK can confirm.
TEST_F(DialogRegistry, BackKeyClosesAnOpenConfirmationElseAsksToQuit) {
    auto* app = eng::Object::Create("app")->AddComponent<AppController>();
    ui->ShowDialogByType(Type::Career);
    eng::Input::InjectBackKey();
    // The injected key is acted on during the next frame, so each press needs one.
    Frames(1);
    ASSERT_TRUE(Shown(popup));
    EXPECT_TRUE(Shown(career)) << "asked over whatever is shown";
    EXPECT_EQ(popup->contentText->text(), "Are you sure you want to quit the game?");
    eng::Input::InjectBackKey();
    Frames(1);
    EXPECT_FALSE(Shown(popup));
    EXPECT_FALSE(app->quitting());
    eng::Input::InjectBackKey();
    Frames(1);
    ASSERT_TRUE(Shown(popup));
    Tap(popup->okButton->gameObject());
    EXPECT_TRUE(app->quitting());
    // Quitting has to reach the engine as well as set the controller's own flag.
    EXPECT_TRUE(eng::Engine::quitRequested());
}

}  // namespace
