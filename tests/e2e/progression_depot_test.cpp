// The depot dialog in the real game: caught and never-caught fish, the top level, the fish-can
// price and button, the suggestion, upgrades that last, and the fish-can shortfall's way here.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseButton.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/ToastPanel.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "progression/ConsumerDialog.h"
#include "progression/DepotDialog.h"
#include "support/GameHarness.h"

namespace {

using Type = GameData::E_Activity;
using eng::BigNumber;

GameSaveAndLoadManager* Save() { return GameSaveAndLoadManager::Instance(); }
std::vector<DepotFishPtr>& Entries() { return Save()->saveDepotObj.DepotFishList; }
void SetCans(double n) { CurrencyManager::saveUserCurrency.FishCan = n; }
double Cans() { return CurrencyManager::saveUserCurrency.FishCan.ToDouble(); }
// The table keeps prices as text, so the value is parsed as a BigNumber before it becomes a
// double. A level's row holds the cost of leaving that level: LevelPrice(1) pays for the step from
// 1 to 2.
double LevelPrice(int level) {
    return BigNumber::Parse(GameTables::Main().GetCfgFishLevel(level)->price()).ToDouble();
}
// Edits the saved entry itself through its shared pointer. The tests call it before the dialog is
// shown, so that the cells and the suggestion are filled from the new state.
void Catch(int fish, int level = 1, double count = 3) {
    DepotFishPtr e = Save()->GetDepotFishById(fish);
    e->state = 1;
    e->level = level;
    e->fishCount = count;
}

// Each test starts in a settled harbour with every depot entry never caught, at level 1, and with
// no fish cans. A test then states only the fish and cans it needs, shows the dialog, and reads
// its cells and its suggestion.
class Depot : public ::testing::Test {
  protected:
    void SetUp() override {
        // The wallet is static and outlives the harness, so it is reset before the game starts and
        // again in TearDown; otherwise one test's cans would reach the next.
        CurrencyManager::ResetStaticsForPlayMode();
        ASSERT_TRUE(h.StartToSettledHarbour());
        // The tests compare English texts such as "Max Level", so the language must be fixed
        // before a dialog is filled.
        Localization::SetLanguage("en");
        for (const auto& e : Entries()) {
            e->state = 0;
            e->level = 1;
        }
        SetCans(0);
    }
    void TearDown() override { CurrencyManager::ResetStaticsForPlayMode(); }
    // Closing everything first makes a second call a fresh showing that reads the current cans.
    // The result is null if the dialog is missing or inactive, and callers should use the new
    // pointer instead of an earlier one.
    DepotDialog* Open() {
        UIManager::Instance()->CloseAllDialog();
        UIManager::Instance()->ShowDepotDialog();
        game::drive::Frames(2);
        auto* d = UIManager::Instance()->GetActiveDialogByType<DepotDialog>(Type::FishDepot);
        return d && d->gameObject()->activeInHierarchy() ? d : nullptr;
    }
    // The list's cell showing that fish, or null.
    static DepotFishItem* Cell(DepotDialog* d, int fish) {
        auto* list = d->loopScrollView->GetComponent<eng::RecyclingList>();
        // Only cells that are live in the list are searched. A cell may be null, inactive or
        // without a fish, so each of these is ruled out before the id is compared.
        for (const auto& [i, cell] : list->liveCells())
            if (auto* item = cell ? cell->GetComponent<DepotFishItem>() : nullptr;
                item && cell->activeSelf() && item->depotFish && item->depotFish->id == fish)
                return item;
        return nullptr;
    }
    static bool Suggested(DepotDialog* d) { return d->suggestFishItem->gameObject()->activeSelf(); }
    // Check Suggested(d) first: the id is read without asking whether the suggestion is visible.
    static int SuggestedFish(DepotDialog* d) { return d->suggestFishItem->depotFish->id; }
    static bool Shown(const eng::Ref<eng::Text>& t) { return t->gameObject()->activeSelf(); }
    static bool ButtonShown(DepotFishItem* c) { return c->upgradeBtn->gameObject()->activeSelf(); }
    // Visible and enabled are separate states: the button is hidden for top-level and never-caught
    // fish, but stays visible and disabled when only the cans are lacking.
    static bool ButtonEnabled(DepotFishItem* c) { return c->upgradeBtn->enabled(); }
    GameHarness h;
};

// A whole number prints without decimals and 2.5 keeps its one digit, so the format neither pads
// nor rounds to an integer.
TEST_F(Depot, SizeLinesUseTheShortestNumber) {
    EXPECT_EQ(DepotSizeText(15), "Size +15%");
    EXPECT_EQ(DepotSizeText(2.5f), "Size +2.5%");
    EXPECT_EQ(DepotSizeText(0), "Size +0%");
}

// Three fish cover the three looks of a cell: fish 1 caught at level 1, fish 2 at the top level
// 10, and fish 3 left never caught by SetUp.
TEST_F(Depot, CellsShowCaughtAndNeverCaughtFishTheirPriceAndTheTopLevel) {
    Catch(1, 1, 12345);
    Catch(2, 10);
    // One can below the price is the nearest failing amount, so the same setup also checks that no
    // suggestion appears.
    SetCans(LevelPrice(1) - 1);
    DepotDialog* d = Open();
    ASSERT_NE(d, nullptr);
    DepotFishItem* caught = Cell(d, 1);
    ASSERT_NE(caught, nullptr);
    // The name carries the list index, which counts from 0, so fish 1 sits in cell 0.
    EXPECT_EQ(caught->gameObject()->name(), "DepotFishItem_0");
    EXPECT_EQ(caught->fishName->text(),
              Localization::Get(GameTables::Main().GetCfgFishByFishId(1)->e_name()));
    EXPECT_EQ(caught->fishQuantity->text(), "12,345");
    EXPECT_EQ(caught->fishIcon->color(), (eng::Color{1, 1, 1, 1}));
    EXPECT_TRUE(ButtonShown(caught));
    EXPECT_FALSE(ButtonEnabled(caught)) << "the fish cans fall one short";
    EXPECT_EQ(caught->upgradeText->text(), ToStringWithComma(BigNumber(LevelPrice(1)), false));
    EXPECT_FALSE(Shown(caught->notCatchedText));
    EXPECT_FLOAT_EQ(caught->fishStar->value(), 1);

    DepotFishItem* top = Cell(d, 2);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->upgradeText->text(), "Max Level");
    EXPECT_FALSE(ButtonShown(top));

    DepotFishItem* never = Cell(d, 3);
    ASSERT_NE(never, nullptr);
    EXPECT_EQ(never->fishName->text(), "????");
    // A black tint at full alpha turns the icon into a silhouette, where a caught fish has the
    // neutral white tint.
    EXPECT_EQ(never->fishIcon->color(), (eng::Color{0, 0, 0, 1}));
    EXPECT_TRUE(Shown(never->notCatchedText));
    EXPECT_EQ(never->notCatchedText->text(), "Not Catched!");
    EXPECT_FALSE(ButtonShown(never));
    EXPECT_FALSE(Suggested(d)) << "too few fish cans";

    // Exactly the price must be enough, so the check is inclusive. The dialog is opened again to
    // fill the cells with the new amount.
    SetCans(LevelPrice(1));
    d = Open();
    EXPECT_TRUE(ButtonEnabled(Cell(d, 1))) << "enabled exactly while the cans cover the price";
    ASSERT_TRUE(Suggested(d));
    EXPECT_EQ(SuggestedFish(d), 1);
}

TEST_F(Depot, TheSuggestionSkipsTopAndNeverCaughtFishAndMovesOnAfterAnUpgrade) {
    Catch(1, 10);  // at the top
    Catch(3, 1);
    Catch(4, 1);
    // With p as the level 1 price this is 2p + 10. The first upgrade leaves p + 10, enough for
    // fish 4 but not for level 2 of fish 3; the second leaves 10, and the suggestion disappears.
    SetCans(LevelPrice(1) * 2 + 10);
    DepotDialog* d = Open();
    ASSERT_TRUE(Suggested(d));
    EXPECT_EQ(SuggestedFish(d), 3) << "fish 2 was never caught";
    const DepotFishPtr three = Save()->GetDepotFishById(3);
    // The suggestion and the list cell are two items showing one entry, so an upgrade made through
    // either must refresh the other.
    d->suggestFishItem->UpgradeItem();
    EXPECT_EQ(three->level, 2);
    EXPECT_DOUBLE_EQ(Cans(), LevelPrice(1) + 10);
    EXPECT_FLOAT_EQ(Cell(d, 3)->fishStar->value(), 2) << "the list cell shows it too";
    ASSERT_TRUE(Suggested(d));
    EXPECT_EQ(SuggestedFish(d), 4) << "level 2 of fish 3 costs more than is left";
    Cell(d, 4)->UpgradeItem();
    EXPECT_FALSE(Suggested(d));
    // The restart loads the save again, so the levels below come from stored data and not from the
    // entries changed above.
    ASSERT_TRUE(h.Restart());
    EXPECT_EQ(Save()->GetDepotFishById(3)->level, 2);
    EXPECT_EQ(Save()->GetDepotFishById(4)->level, 2);
}

TEST_F(Depot, AnUpgradeShowsTheFishCansItSpent) {
    Catch(1, 1);
    SetCans(LevelPrice(1));
    DepotDialog* d = Open();
    ASSERT_NE(d, nullptr);
    // Clicks the button instead of calling UpgradeItem, so the button's listener is part of what
    // is tested.
    Cell(d, 1)->upgradeBtn->Click();
    ASSERT_EQ(Save()->GetDepotFishById(1)->level, 2);
    // A burst of fish-can icons pops where the spend was made.
    const auto canIcon =
        Utility::AssetRelate::LoadSprite(FxManager::CurrencyIcon(CfgGameData::E_Currency::FishingCan));
    ASSERT_NE(canIcon, nullptr);
    int bursts = 0;
    // Other item effects may exist in the scene, so only active, playing emitters with the
    // fish-can sprite count. Sprites are compared by name, not by pointer.
    for (FxItemJump* jump : eng::Object::FindObjectsOfType<FxItemJump>()) {
        eng::ParticleEmitter* p = jump->particleSystem.get();
        if (jump->gameObject()->activeInHierarchy() && p && p->isPlaying() && p->sprite &&
            p->sprite->name() == canIcon->name())
            ++bursts;
    }
    EXPECT_EQ(bursts, 1);
}

TEST_F(Depot, TheSortOnlyReordersTheEntriesACellShows) {
    Catch(5, 1);
    SetCans(1e6);
    // Puts the highest ids first, so fish 1 can reach the front only if the dialog sorts the saved
    // list.
    std::reverse(Entries().begin(), Entries().end());
    const DepotFishPtr five = Save()->GetDepotFishById(5);
    // Shown without Open() and without running a frame: the order must be right as soon as the
    // call returns.
    UIManager::Instance()->ShowDepotDialog();
    auto* d = UIManager::Instance()->GetActiveDialogByType<DepotDialog>(Type::FishDepot);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Entries().front()->id, 1) << "sorted by fish id, in place";
    // Compares pointers, not values: the sort may move the shared pointers but must not replace
    // entries, or cells and save would drift apart.
    EXPECT_EQ(Save()->GetDepotFishById(5), five) << "the same entry";
    EXPECT_EQ(d->suggestFishItem->depotFish, five);
    d->suggestFishItem->UpgradeItem();
    EXPECT_EQ(five->level, 2);
    EXPECT_FLOAT_EQ(d->suggestFishItem->fishStar->value(), 2);
}

TEST_F(Depot, TheAddButtonTellsWhereFishCansComeFrom) {
    DepotDialog* d = Open();
    auto* panel = ToastManager::Instance()->currentToastPanel.get();
    ASSERT_NE(panel, nullptr);
    // The panel may already hold toasts, so the test looks for one more and not for a fixed
    // number.
    const size_t before = panel->toastDataList.size();
    d->AddBtnClick();
    ASSERT_EQ(panel->toastDataList.size(), before + 1);
}

TEST_F(Depot, AFishCanShortfallOpensTheCustomers) {
    // SetUp left no cans, so the payment must fail. The true argument is passed in the tests where
    // a shortfall has to open a dialog.
    EXPECT_FALSE(CurrencyManager::SpendCurrency(CfgGameData::E_Currency::FishingCan, BigNumber(1e9), true));
    game::drive::Frames(1);
    auto* customers = UIManager::Instance()->GetActiveDialogByType<ConsumerDialog>(Type::Consumer);
    ASSERT_NE(customers, nullptr);
    EXPECT_TRUE(customers->gameObject()->activeInHierarchy());
    EXPECT_EQ(customers->consumerGoList.size(), 4u);
}

}  // namespace
