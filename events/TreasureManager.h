#pragma once
// The treasure merge board of the treasure event: 30 places holding treasure items of numbered
// levels and three chests (bronze, silver, gold) that the keys of levels 10, 11 and 12 open once
// per run. Equal items merge into the next level, octopus arms fill empty places with new items of
// levels 1 to 3, the bin sells items for coins, and for 5 rubies an auto-merge joins every equal
// pair, pass after pass. Each run starts a fresh board; the board screen carries the moves out.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "data/config/GameData.h"
#include "engine/core/Ref.h"
#include "engine/util/Json.h"
#include "framework/core/Singleton.h"

namespace eng {
class Transform;
}

class TreasureManager : public Singleton<TreasureManager> {
  public:
    using E_Chest = GameData::E_Chest;
    static constexpr const char* SaveJsonKey = "user_save_treasure";
    static constexpr int placeCount = 30;
    static constexpr int EmptyItem = -1;
    static constexpr int ChestClosed = -1, ChestOpened = 1;
    // A new run's items stand on these places.
    static constexpr int FirstStartPlace = 7, LastStartPlace = 11;
    // New items enter at levels 1 to 3.
    static constexpr int MinNewLevel = 1, MaxNewLevel = 3;
    // Manual merges stop here: two items of a higher level swap instead.
    static constexpr int MaxManualMergeLevel = 10;
    static constexpr int AutoMergePrice = 5;

    struct User_TreasureChest {
        int id = 0;
        E_Chest chestType = E_Chest::Default;
        int state = ChestClosed;
        HARBOUR_RECORD(User_TreasureChest, id, chestType, state)
    };
    struct User_MergePlaceObject {
        int id = 0;
        bool isAdPlace = false;
        int placeState = 0;
        int leftTime = 0;
        int itemId = EmptyItem;
        HARBOUR_RECORD(User_MergePlaceObject, id, isAdPlace, placeState, leftTime, itemId)
    };
    using ChestPtr = std::shared_ptr<User_TreasureChest>;
    using PlacePtr = std::shared_ptr<User_MergePlaceObject>;
    struct SaveUser_Treasure {
        std::vector<ChestPtr> UserTreasureChestList;
        std::vector<PlacePtr> UserMergePlaceObjectList;
        HARBOUR_RECORD(SaveUser_Treasure, UserTreasureChestList, UserMergePlaceObjectList)
    };

    void InitData();
    void LoadData();
    void SaveData();
    // A fresh board: 30 empty places, then five items of levels 1 to 3 on places 7 to 11, and
    // every chest closed.
    void ResetUserTreasure(GameData::E_Activity activityType);
    void ResetAllTreasureData();
    static bool IsAllActRewardClaimed(GameData::E_Activity) { return true; }

    PlacePtr GetMergePlaceObject(int idx) const;
    void UpdateMergePlaceObject(int idx, int iid);
    void UpdateMergePlaceObjectState(int idx, int state);
    void SwapMergePlaceObject(int oriPlaceId, int targetPlceId);
    void AddMergeItem(int itemIdx, int spawnCount);
    std::vector<PlacePtr> GetEmptyPlaceList() const;
    ChestPtr GetUserChestByType(E_Chest chestType) const;
    void UpdateChestState(E_Chest chestType, int state);
    std::shared_ptr<C_Treasure_Chest> GetCfgChestByType(E_Chest chestType) const;

    // The key level of a chest grade (10, 11, 12; 0 for none).
    static int KeyLevelOf(E_Chest chestType);
    // The coins an item sells for in the bin.
    static int SellPrice(int level) { return level * 100 + 50; }
    static int DrawNewLevel();
    // One auto-merge pass over the levels of the items in place order: pairs of positions (p, q),
    // p moving onto q, in the order found. The later item of a level joins the latest earlier
    // one still free.
    static std::vector<std::pair<int, int>> AutoMergePairs(const std::vector<int>& levels);

    // One join of an auto-merge: the item on place `from` moves onto place `onto`, which then
    // holds `level`; `from` is left empty.
    struct AutoMergeJoin {
        int from = 0;
        int onto = 0;
        int level = 0;
    };
    // The joins of each pass that found a pair, in order (the closing pass that finds none is not
    // listed).
    using AutoMergePlan = std::vector<std::vector<AutoMergeJoin>>;
    // Carries out the whole auto-merge on the stored board at once, every pass, and writes the
    // board it leaves in one save; the board screen then only shows the joins returned. Called in
    // the frame the auto-merge is paid for, so that the price and the merged board are committed
    // together or not at all: a game killed or paused, or a screen closed, while the joins are
    // still being shown has the whole merge on its board.
    AutoMergePlan AutoMergeBoard();

    // The board screen's bin: it punches when an item is sold.
    eng::Ref<eng::Transform> deleteBin;
    SaveUser_Treasure saveUser_Treasure;
    std::vector<std::shared_ptr<C_Treasure_Chest>> cfgTreasureChestList;
    bool loaded = false;
};
