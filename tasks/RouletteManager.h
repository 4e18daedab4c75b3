#pragma once
// The lucky spin: a wheel of eight prize cells. The wheel is refilled with new prizes every 12 hours
// together with one free spin, and also when the panel finds its last cell won. The manager keeps the
// wheel, the free-spin flag and the refresh time, draws the prizes and the outcome of each spin, and
// pays a won cell through the reward road.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/config/ConfigLoader.h"
#include "data/config/GameData.h"
#include "engine/util/Json.h"
#include "framework/core/Singleton.h"

namespace eng {
class Transform;
}

// A prize row stored inside a wheel cell keeps its table form ("_Id", "_Name", ...), so a reloaded
// cell keeps the prize it was given even when the table has changed since.
template <>
struct eng::json::Codec<C_Roulette> {
    static void Write(Json& j, const C_Roulette& row) { j = StoredRow(row); }
    static void Read(const Json& j, C_Roulette& row) {
        auto parsed = ReadStoredRoulette(nlohmann::json::parse(j.dump()));
        if (!parsed) throw ReadError("expected a lucky-spin row");
        row = *parsed;
    }
};

class RouletteManager : public Singleton<RouletteManager> {
  public:
    static constexpr int RouletteItemCount = 8;
    static constexpr const char* SaveJsonKey = "save_roulette";
    static constexpr const char* RefreshTimeKey = "time_roulette_refresh";

    // One cell of the wheel.
    struct User_RouletteData {
        std::shared_ptr<C_Roulette> dropData;
        int rouletteId = 0;  // never assigned
        int left = 1;        // 1 while the cell holds its prize, 0 once won
        HARBOUR_RECORD(User_RouletteData, dropData, rouletteId, left)
    };
    using CellPtr = std::shared_ptr<User_RouletteData>;

    // The wheel record.
    struct Save_RouletteData {
        std::vector<CellPtr> RouletteList;  // position i is the panel's cell i
        int currentIndex = 0;               // the cell won last; 0 after a refill
        bool TodayFreeLuckySpin = true;
        // The prize of a paid spin, held from the charge until the wheel stops and pays it. It is
        // written in the same save as the charge, so a game killed while the wheel turns finds it
        // at the next start and pays it then: the price and the prize are kept together or not at
        // all. -1 and nothing while no prize is held.
        int heldIndex = -1;
        std::shared_ptr<C_Roulette> heldPrize;
        HARBOUR_RECORD(Save_RouletteData, RouletteList, currentIndex, TodayFreeLuckySpin, heldIndex,
                       heldPrize)
    };

    Save_RouletteData saveRouletteData;
    std::vector<std::shared_ptr<C_Roulette>> cfgDropStuffList;
    bool loaded = false;

    // A uniform integer in [0, total): the draws of the fill and of the outcome (tests script it).
    static inline std::function<int(int total)> drawSource;

    // Start-up: the table's rows, then the stored wheel.
    void InitData();
    void loadData();
    void saveData();

    // The next timed refresh (clock seconds), 0 when never set.
    static double GetRouletteRefreshTime();
    static void SetRouletteRefreshTime(double time);

    // The timed refresh, once a second and once at load: a new wheel and the free spin.
    void CheckRefresh();
    void SetTodayLuckySpin(bool isEnable);
    // A new wheel of eight full cells; currentIndex 0.
    void RefreshRouletteData();
    // The table row drawn for the next cell: the first row (goods not yet on the wheel) whose
    // running sum of Show_rate passes a uniform draw; when every goods with a weight is on the
    // wheel, one of them again by its weight. A row of Show_rate 0 is never drawn; nothing (null)
    // when no row has a weight.
    std::shared_ptr<C_Roulette> GetRandomGoods() const;
    // The position the next spin wins, or -1 when no full cell can be won.
    int GetRandomIndex() const;
    // The position a draw `a` (0 .. total - 1 of the full cells' Drop_rate) wins, -1 when none.
    int IndexForDraw(int a) const;
    // The sum of Drop_rate over the full cells.
    int WinnableWeight() const;
    // Pays the cell at `index`: its goods fly from `target` and are credited at once; the cell is
    // used up, the free spin too, and the quest counts the spin. A held prize is let go in the same
    // save.
    void GetRewards(int index, eng::Transform* target);
    // Holds the prize of the cell at `index` for a spin that has just been paid for (same frame as
    // the charge).
    void HoldPrize(int index);
    // At start-up: pays a prize a killed game left held (the cell it came from is used up when it
    // still holds it), as the wheel's stop would have.
    void PayHeldPrize();
    int GetRouletteLeftCount() const;
    bool IsNotEmptyRoulette() const;
    // Refills a wheel with fewer than eight cells or none left.
    Save_RouletteData& CheckGoodsDataList();
    // True while no free spin is waiting (the button's red dot shows otherwise).
    bool IsAllRewardClaimed() const { return !saveRouletteData.TodayFreeLuckySpin; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnTick(double);
    static int Draw(int total);
};
