#include "framework/core/ActionEnums.h"

namespace {
const std::string kKeys[ActionEnums::Count] = {
    "None", "BuyPlaneClick", "BuyTechClick", "SetStateInteractUI", "updateDepotDialog", "UpdateDailyReward",
    "CollectDailyQuestRewards", "AdsLuckySpinComplete", "UpdateBottomButtonInfo", "UpdateSignInTotalReward",
    "AdsSignInDay", "UpdateUserCraftSource", "UpdateTruckTarget", "UpdateTruckSaleInfo", "UpdateTruckResourceFish",
    "UpdateTruckProgressDialog", "UpdateTechSpeed", "AdsFreeRubyComplete", "AdsFreeCoinComplete",
    "ShopPlaneListMoveTo", "GetPreciousReward", "UpdatePointsRewardsState", "UpdateExchangeState",
    "UpdateTreasureNeedState", "MeetConsumer", "ActivityEndCloseDialog", "UpdateMonsterCannonball",
    "UpdateFishingPlace", "UpdateButtonMsgImageState", "CheckBtnTitleTextState", "ActiveFishBait", "OpenPopSource",
    "StartWorkShopMake", "CollectCompleteMake", "ModifyGoodsCount", "RefreshMysticStore", "UpdateMysticReward",
    "UpdateRubyShop", "UpdateSeasonPass", "RemoveLostReward", "AdsQuestComplete", "AdsRefreshQuestComplete",
    "AdsGetX5Bonus", "AdsOfflineEarningReward", "AdsRefreshConsumer", "AdsUnlockWorkshopSlot",
    "AdsWorkShopSpeedUp", "AdsShowMysticStoreRefresh", "AdsMysticStorePurchas", "AdsAddMonsterBullet",
    "AdsBuyNewShopPlane", "AdsTechUpgrade", "AdX10GiftBox", "AdsX4GiftBox", "AdsBonuxGiftBox", "AdsBuyNewPlane",
    "AdsAddPlaceSpeedUp", "AdsDailyTruckRefresh", "AdsDailyTruckSpeedUp", "AdsUnlockDailyTruckSlot",
    "AdsShipSpeedUpx2", "AdsFishCountx2", "AdsLostRewards", "SwitchUserBox", "UpdateSignInDailyReward",
    "UpdateRouletteGo", "FlashPlaces", "OpenFuncButton", "ShowConsumerArrow", "PopSimpleExchangeInfo",
    "UpdateSimpleExchangeInfo", "WhiteCatFishing",
};
}  // namespace

const std::string* ActionEnums::ActionString() { return kKeys; }

const std::string& ActionEnums::GetActionString(ActionID id) {
    static const std::string none;
    int i = static_cast<int>(id);
    return (i >= 0 && i < Count) ? kKeys[i] : none;
}
