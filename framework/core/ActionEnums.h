#pragma once
// The ids of the event bus (framework/core/ActionEventDispatcher.h). Each id is one line of
// HARBOUR_ACTION_IDS: its enumerator and the key string the bus files its handlers under. The
// enumeration, `Count` and the key table are all made from that list, so an id cannot lack a key
// and the count cannot go stale. Ids are numbered in list order and the numbers are fixed: add a
// new id at the end. What a post of an id carries is declared in ActionPayloads.cpp.
//
// ID(Name) keys the id by its own name; KEYED(Name, "key") gives it another key (two inherited ids
// are filed under keys that differ from their names).
#include <string>

#define HARBOUR_ACTION_IDS(ID, KEYED)      \
    ID(None)                               \
    ID(BuyPlaneClick)                      \
    KEYED(UpdateTechItems, "BuyTechClick") \
    ID(SetStateInteractUI)                 \
    ID(updateDepotDialog)                  \
    ID(UpdateDailyReward)                  \
    ID(CollectDailyQuestRewards)           \
    ID(AdsLuckySpinComplete)               \
    ID(UpdateBottomButtonInfo)             \
    ID(UpdateSignInTotalReward)            \
    ID(AdsSignInDay)                       \
    ID(UpdateUserCraftSource)              \
    ID(UpdateTruckTarget)                  \
    ID(UpdateTruckSaleInfo)                \
    ID(UpdateTruckResourceFish)            \
    ID(UpdateTruckProgressDialog)          \
    ID(UpdateTechSpeed)                    \
    ID(AdsFreeRubyComplete)                \
    ID(AdsFreeCoinComplete)                \
    ID(ShopPlaneListMoveTo)                \
    ID(GetPreciousReward)                  \
    ID(UpdatePointsRewardsState)           \
    ID(UpdateExchangeState)                \
    ID(UpdateTreasureNeedState)            \
    ID(MeetConsumer)                       \
    ID(ActivityEndCloseDialog)             \
    ID(UpdateMonsterCannonball)            \
    ID(UpdateFishingPlace)                 \
    ID(UpdateButtonMsgImageState)          \
    ID(CheckBtnTitleTextState)             \
    ID(ActiveFishBait)                     \
    ID(OpenPopSource)                      \
    ID(StartWorkShopMake)                  \
    ID(CollectCompleteMake)                \
    ID(ModifyGoodsCount)                   \
    ID(RefreshMysticStore)                 \
    ID(UpdateMysticReward)                 \
    ID(UpdateRubyShop)                     \
    ID(UpdateSeasonPass)                   \
    ID(RemoveLostReward)                   \
    ID(AdsQuestComplete)                   \
    ID(AdsRefreshQuestComplete)            \
    ID(AdsGetX5Bonus)                      \
    ID(AdsOfflineEarningReward)            \
    ID(AdsRefreshConsumer)                 \
    ID(AdsUnlockWorkshopSlot)              \
    ID(AdsWorkShopSpeedUp)                 \
    ID(AdsShowMysticStoreRefresh)          \
    ID(AdsMysticStorePurchas)              \
    ID(AdsAddMonsterBullet)                \
    ID(AdsBuyNewShopPlane)                 \
    ID(AdsTechUpgrade)                     \
    KEYED(AdsX10GiftBox, "AdX10GiftBox")   \
    ID(AdsX4GiftBox)                       \
    ID(AdsBonuxGiftBox)                    \
    ID(AdsBuyNewPlane)                     \
    ID(AdsAddPlaceSpeedUp)                 \
    ID(AdsDailyTruckRefresh)               \
    ID(AdsDailyTruckSpeedUp)               \
    ID(AdsUnlockDailyTruckSlot)            \
    ID(AdsShipSpeedUpx2)                   \
    ID(AdsFishCountx2)                     \
    ID(AdsLostRewards)                     \
    ID(SwitchUserBox)                      \
    ID(UpdateSignInDailyReward)            \
    ID(UpdateRouletteGo)                   \
    ID(FlashPlaces)                        \
    ID(OpenFuncButton)                     \
    ID(ShowConsumerArrow)                  \
    ID(PopSimpleExchangeInfo)              \
    ID(UpdateSimpleExchangeInfo)           \
    ID(WhiteCatFishing)

#define HARBOUR_ACTION_ENUMERATOR(name) name,
#define HARBOUR_ACTION_ENUMERATOR_KEYED(name, key) name,
#define HARBOUR_ACTION_ONE(name) +1
#define HARBOUR_ACTION_ONE_KEYED(name, key) +1

struct ActionEnums {
    enum class ActionID { HARBOUR_ACTION_IDS(HARBOUR_ACTION_ENUMERATOR, HARBOUR_ACTION_ENUMERATOR_KEYED) };
    static constexpr int Count = 0 HARBOUR_ACTION_IDS(HARBOUR_ACTION_ONE, HARBOUR_ACTION_ONE_KEYED);

    // The key the bus files an id's handlers under ("" for a number outside the list).
    static const std::string& GetActionString(ActionID id);
    static const std::string* ActionString();  // the table of Count keys, by id
};

#undef HARBOUR_ACTION_ENUMERATOR
#undef HARBOUR_ACTION_ENUMERATOR_KEYED
#undef HARBOUR_ACTION_ONE
#undef HARBOUR_ACTION_ONE_KEYED
