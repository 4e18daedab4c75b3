#pragma once
#include <string>

struct ActionEnums {
    enum class ActionID {
        None, BuyPlaneClick, UpdateTechItems, SetStateInteractUI, updateDepotDialog, UpdateDailyReward,
        CollectDailyQuestRewards, AdsLuckySpinComplete, UpdateBottomButtonInfo, UpdateSignInTotalReward,
        AdsSignInDay, UpdateUserCraftSource, UpdateTruckTarget, UpdateTruckSaleInfo, UpdateTruckResourceFish,
        UpdateTruckProgressDialog, UpdateTechSpeed, AdsFreeRubyComplete, AdsFreeCoinComplete, ShopPlaneListMoveTo,
        GetPreciousReward, UpdatePointsRewardsState, UpdateExchangeState, UpdateTreasureNeedState, MeetConsumer,
        ActivityEndCloseDialog, UpdateMonsterCannonball, UpdateFishingPlace, UpdateButtonMsgImageState,
        CheckBtnTitleTextState, ActiveFishBait, OpenPopSource, StartWorkShopMake, CollectCompleteMake,
        ModifyGoodsCount, RefreshMysticStore, UpdateMysticReward, UpdateRubyShop, UpdateSeasonPass,
        RemoveLostReward, AdsQuestComplete, AdsRefreshQuestComplete, AdsGetX5Bonus, AdsOfflineEarningReward,
        AdsRefreshConsumer, AdsUnlockWorkshopSlot, AdsWorkShopSpeedUp, AdsShowMysticStoreRefresh,
        AdsMysticStorePurchas, AdsAddMonsterBullet, AdsBuyNewShopPlane, AdsTechUpgrade, AdsX10GiftBox,
        AdsX4GiftBox, AdsBonuxGiftBox, AdsBuyNewPlane, AdsAddPlaceSpeedUp, AdsDailyTruckRefresh,
        AdsDailyTruckSpeedUp, AdsUnlockDailyTruckSlot, AdsShipSpeedUpx2, AdsFishCountx2, AdsLostRewards,
        SwitchUserBox, UpdateSignInDailyReward, UpdateRouletteGo, FlashPlaces, OpenFuncButton, ShowConsumerArrow,
        PopSimpleExchangeInfo, UpdateSimpleExchangeInfo, WhiteCatFishing,
    };
    static constexpr int Count = 72;

    // The bus keys its table by these strings; two keys differ from their enumerator's name.
    static const std::string& GetActionString(ActionID id);
    static const std::string* ActionString();  // the table of Count keys, by id
};
