#pragma once
// The harbour's saved records: rewards and drops, the reward inbox, customers, the depot, the
// gift-box stock, berths with their ships and boxes, ship upgrade levels and ship prices.
//
// Each record is stored as JSON: its members under exactly these names, in this order, large
// numbers as {"coefficient", "magnitude"}; a stored text's missing members keep the defaults below,
// unknown ones are ignored. Entries of every list are held by shared pointer: the game hands the
// same entry to several holders (a drop and its object on the ground, a depot entry and the cell
// that shows it, the inbox and the list a caller passed in), and removes drops by identity.
#include <memory>
#include <string>
#include <vector>

#include "data/config/GameData.h"
#include "data/state/GameConfig.h"
#include "engine/core/Math.h"
#include "engine/util/BigNumber.h"
#include "engine/util/Json.h"

class C_Rewards;

// The berth states of the berth grid, as stored. The grid's manager takes them in as its own
// nested name (`using E_PlaceState = ParkingEnums::E_PlaceState;`).
struct ParkingEnums {
    enum class E_PlaceState { Default = 0, Normal = 1, Locked = 2, Progress = 3, AD = 4 };
};

// One reward, or one drop on the ground. Goods 99 is a fish named by `fishId`, goods 1 is coins,
// goods 8 the special drop of a finished round.
struct User_RewardStuff {
    int fishId = 0;
    int goodsId = 0;
    eng::BigNumber count;

    User_RewardStuff() = default;
    User_RewardStuff(int fishId_, int goodsId_, eng::BigNumber count_)
        : fishId(fishId_), goodsId(goodsId_), count(count_) {}

    HARBOUR_RECORD(User_RewardStuff, fishId, goodsId, count)
};
using RewardStuffPtr = std::shared_ptr<User_RewardStuff>;
using RewardStuffList = std::vector<RewardStuffPtr>;
using RewardStuffListPtr = std::shared_ptr<RewardStuffList>;

// One entry of the reward inbox. The list is shared: an entry added from a caller's list holds
// that very list.
struct User_LostRewardStuff {
    GameData::E_Activity actType = GameData::E_Activity::Default;
    std::string name;
    RewardStuffListPtr rewardStuffList = std::make_shared<RewardStuffList>();
    std::string time;  // local "yyyy-MM-dd HH:mm:ss"

    HARBOUR_RECORD(User_LostRewardStuff, actType, name, rewardStuffList, time)
};
using LostRewardPtr = std::shared_ptr<User_LostRewardStuff>;

// One depot entry per fish kind (also a fish-and-count pair in a customer's order).
struct User_DepotFish {
    int id = 0;
    eng::BigNumber fishCount;
    eng::BigNumber fishPrice;
    int level = 1;
    int state = 0;  // 0 never caught, 1 caught at least once

    // "[C_Fish]{id:3, quantity:12, level:1, state:1}".
    std::string ToString() const;

    HARBOUR_RECORD(User_DepotFish, id, fishCount, fishPrice, level, state)
};
using DepotFishPtr = std::shared_ptr<User_DepotFish>;

struct User_Consumer {
    int id = 0;
    int cid = 0;
    int level = 0;
    int goodsId = 0;
    eng::BigNumber count;
    std::vector<DepotFishPtr> fishes;
    RewardStuffList otherRewardList;

    HARBOUR_RECORD(User_Consumer, id, cid, level, goodsId, count, fishes, otherRewardList)
};
using ConsumerPtr = std::shared_ptr<User_Consumer>;

struct SaveConsumerObject {
    std::vector<ConsumerPtr> FarmConsumerList;
    HARBOUR_RECORD(SaveConsumerObject, FarmConsumerList)
};

struct SaveFarmStuff {
    RewardStuffList farmStuffList;  // in the order dropped
    HARBOUR_RECORD(SaveFarmStuff, farmStuffList)
};

struct SaveDepotObject {
    std::vector<DepotFishPtr> DepotFishList;
    HARBOUR_RECORD(SaveDepotObject, DepotFishList)
};

struct User_GiftBox {
    int id = 0;
    int GoodsId = 0;
    int count = 0;
    HARBOUR_RECORD(User_GiftBox, id, GoodsId, count)
};
using GiftBoxPtr = std::shared_ptr<User_GiftBox>;

struct User_SeaBox {
    int id = 0;
    int treasureId = 0;
    eng::Vec2 pos;
    HARBOUR_RECORD(User_SeaBox, id, treasureId, pos)
};

struct SaveGroundObject {
    std::vector<std::shared_ptr<User_SeaBox>> listSeaBoxes;
    std::vector<GiftBoxPtr> listUserBoxes;
    GiftBoxPtr normalUserBox;
    GiftBoxPtr rareUserBox;
    int currentBox = 0;  // 300, 301, or 0 for none
    HARBOUR_RECORD(SaveGroundObject, listSeaBoxes, listUserBoxes, normalUserBox, rareUserBox, currentBox)
};

struct User_ParkingPlane {
    int id = 0;  // ship level 0..51
    bool flying = false;
    int parkingIndex = 0;  // berth id; -1 marks the record for removal
    HARBOUR_RECORD(User_ParkingPlane, id, flying, parkingIndex)
};
using ParkingPlanePtr = std::shared_ptr<User_ParkingPlane>;

struct User_ParkingBox {
    int id = 0;
    int GoodsId = 0;
    int planeId = 0;       // level of the ship inside; -1 none
    int parkingIndex = 0;  // berth id; -1 marks the record for removal
    HARBOUR_RECORD(User_ParkingBox, id, GoodsId, planeId, parkingIndex)
};
using ParkingBoxPtr = std::shared_ptr<User_ParkingBox>;

struct User_ParkingPlaceObject {
    int id = 0;  // berth index
    ParkingEnums::E_PlaceState state = ParkingEnums::E_PlaceState::Default;
    HARBOUR_RECORD(User_ParkingPlaceObject, id, state)
};
using ParkingPlacePtr = std::shared_ptr<User_ParkingPlaceObject>;

struct SaveParkingObject {
    std::vector<ParkingPlanePtr> listParkingPlanes;
    std::vector<ParkingBoxPtr> listParkingBoxes;
    std::vector<ParkingPlacePtr> ParkingPlaceList;
    HARBOUR_RECORD(SaveParkingObject, listParkingPlanes, listParkingBoxes, ParkingPlaceList)
};

struct User_ShopPlaneLevel {
    int id = 0;
    int level = 0;
    HARBOUR_RECORD(User_ShopPlaneLevel, id, level)
};

struct SavePlaneLevel {
    std::vector<std::shared_ptr<User_ShopPlaneLevel>> PlaneLevelList;
    HARBOUR_RECORD(SavePlaneLevel, PlaneLevelList)
};

struct User_PlanePrice {
    int planeId = 0;
    eng::BigNumber coinPrice;
    eng::BigNumber rubyPrice;
    int totalCount = 0;
    HARBOUR_RECORD(User_PlanePrice, planeId, coinPrice, rubyPrice, totalCount)
};
using PlanePricePtr = std::shared_ptr<User_PlanePrice>;

struct SavePlanePrice {
    int CurrentPlaneIndex = GameConfig::DefaultCurrentPlaneIndex;
    std::vector<PlanePricePtr> PlanePriceList;
    HARBOUR_RECORD(SavePlanePrice, CurrentPlaneIndex, PlanePriceList)
};

struct SaveLostReward {
    std::vector<LostRewardPtr> lostRewardStuffList;  // oldest first
    HARBOUR_RECORD(SaveLostReward, lostRewardStuffList)
};

// The amount of one configured reward row: its count text; for the earn-time type times the
// offline coins per second of the current player level; plus `param` when it is above 0.
struct RewardAmountRule {
    static eng::BigNumber Amount(const C_Rewards& row);
};
