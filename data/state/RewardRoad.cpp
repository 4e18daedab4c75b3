/*
 * Turns a reward into a change of the record that owns it and reports that change as a
 * RewardCredit. CreditReward splits fish from goods; goods pass from CreditGoodsById to
 * CreditGoods, which hands currencies to CreditCurrency and sends other kinds to the stock, the
 * gift boxes or a hook. No state is held here: the managers keep the records, and a hook has to be
 * set beforehand for its kind to count.
 */
#include "data/state/RewardRoad.h"

#include <cmath>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RecordChecks.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/UIManager.h"

using eng::BigNumber;
using Currency = CfgGameData::E_Currency;
using GoodsType = GameData::E_GoodsType;
using Into = RewardCredit::Into;

namespace {

RewardCredit Made(Into into, const BigNumber& amount) {
    RewardCredit c;
    c.into = into;
    c.amount = amount;
    return c;
}

// NaN compares false and counts as nothing, but infinity passes, so kinds that need an int go
// through WholeCount afterwards.
bool Positive(const BigNumber& amount) { return amount.ToDouble() > 0; }

std::shared_ptr<C_Goods> GoodsRow(int goodsId) {
    GoodsManager* goods = GoodsManager::Instance();
    return goods ? goods->GetCfgGoodsById(goodsId) : nullptr;
}

// Credits a feature-held kind through its hook.
template <class Fn, class Arg>
RewardCredit ThroughHook(const Fn& hook, Into into, Arg value, const BigNumber& amount) {
    // `value` is what the hook takes, `amount` what the result reports. Without a hook the kind is
    // still named, with an amount of 0, so a caller can tell it from an unknown kind.
    if (!hook) return Made(into, BigNumber());
    hook(value);
    return Made(into, amount);
}

}  // namespace

std::optional<Currency> RewardRoad::CurrencyOf(GoodsType type) {
    switch (type) {
        case GoodsType::Coin:
            return Currency::Coin;
        case GoodsType::Ruby:
            return Currency::Ruby;
        case GoodsType::Exp:
            return Currency::Exp;
        case GoodsType::FishCan:
            return Currency::FishingCan;
        case GoodsType::OctopusCoin:
            return Currency::OctopusCoin;
        default:
            return std::nullopt;
    }
}

int RewardRoad::WholeCount(const BigNumber& amount) {
    const double v = amount.ToDouble();
    // The finite test has to come before the conversion to int. Fractions are cut, so 0.5 passes
    // Positive yet counts as 0 here.
    return std::isfinite(v) ? recordchecks::ClampToInt(v) : 0;
}

RewardCredit RewardRoad::CreditCurrency(Currency currency, const BigNumber& amount) {
    // A reward never takes anything away.
    if (!Positive(amount)) return {};
    switch (currency) {
        case Currency::Coin:
        case Currency::Ruby:
        case Currency::FishingCan:
        case Currency::OctopusCoin:
            // The wallet saves itself and counts coins and rubies toward the quests.
            CurrencyManager::EarnCurrency(currency, amount);
            return Made(Into::Wallet, amount);
        case Currency::Exp: {
            // The same cut count goes to the hook, the player and the result, so 12.7 is reported
            // as 12.
            const int points = WholeCount(amount);
            if (RewardHooks::Experience) RewardHooks::Experience(points);
            if (PlayerManager* player = PlayerManager::Instance())
                player->SetTotalExp(static_cast<float>(points));
            return Made(Into::Experience, BigNumber(points));
        }
        case Currency::QuestCup:
            return ThroughHook(RewardHooks::QuestCups, Into::QuestCups, amount, amount);
        case Currency::MysticScore:
            return ThroughHook(RewardHooks::MysticScore, Into::MysticScore, amount, amount);
        default:
            return {};
    }
}

RewardCredit RewardRoad::CreditStock(int goodsId, const BigNumber& amount) {
    GoodsManager* goods = GoodsManager::Instance();
    // The goods must already have an entry in the player's stock; without one nothing is added and
    // the result is empty. The amount is tested here too because callers can come directly, past
    // CreditGoods.
    if (!Positive(amount) || !goods || !goods->GetUserGoodsById(goodsId)) return {};
    goods->AddUserGoodsCount(goodsId, amount);
    return Made(Into::Goods, amount);
}

RewardCredit RewardRoad::CreditGoods(const std::shared_ptr<C_Goods>& goods, const BigNumber& amount) {
    // A reward never takes anything away.
    if (!goods || !Positive(amount)) return {};
    // Currencies leave here, so the switch below has no case for them: goods of type Coin end in
    // the wallet, not in the stock.
    if (auto currency = CurrencyOf(goods->type())) return CreditCurrency(*currency, amount);
    using ID = ActionEnums::ActionID;
    switch (goods->type()) {
        case GoodsType::Fragment:
        case GoodsType::Rubybox:
        case GoodsType::Key:
        case GoodsType::Treasuremap:
        case GoodsType::Spool:
        case GoodsType::OctopusArm:
        case GoodsType::FishHook:
        case GoodsType::FishBait:
        case GoodsType::TreasureMergeIcon:
            return CreditStock(goods->id(), amount);
        case GoodsType::DriftBottle: {
            RewardCredit c = CreditStock(goods->id(), amount);
            // The first bottle brings the exchange map's button up.
            ActionManagerExtension::PostActionEvent(nullptr, ID::OpenFuncButton,
                                                    {GameData::E_Activity::SimpleExchange});
            return c;
        }
        case GoodsType::Cannonball: {
            RewardCredit c = CreditStock(goods->id(), amount);
            ActionManagerExtension::PostActionEvent(nullptr, ID::UpdateMonsterCannonball, ActionArgs::None());
            return c;
        }
        case GoodsType::RunSpeed:
            // The booster button comes up before the boosters are stocked.
            ActionManagerExtension::PostActionEvent(nullptr, ID::OpenFuncButton,
                                                    {GameData::E_Activity::Booster});
            return CreditStock(goods->id(), amount);
        case GoodsType::PointsRewards: {
            RewardCredit c = CreditStock(goods->id(), amount);
            // 100 points a whole unit; an amount that is not finite gives none.
            const double v = amount.ToDouble();
            // Widening before the multiplication avoids an int overflow: 2147483647 times 100 is
            // 214748364700. Fractions are cut first, so 2.5 units give 200 points.
            const long long points = std::isfinite(v) ? static_cast<long long>(WholeCount(amount)) * 100 : 0;
            if (RewardHooks::PointsRewards) {
                RewardHooks::PointsRewards(points);
                c.points = points;
            }
            // When the stock took the goods, `into` stays Goods and `points` tells the rest. This
            // line covers goods without a stock entry, where `amount` stays 0.
            if (c.into == Into::Nothing) c.into = Into::PointsRewards;
            return c;
        }
        case GoodsType::PlaneBox: {
            GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
            const int boxes = WholeCount(amount);
            if (!save) return {};
            save->AddUserBox(goods->id(), boxes);
            // Runs after the boxes are added, so that the button is checked against the new stock.
            if (UIManager* ui = UIManager::Instance()) ui->CheckUserBoxBtn();
            return Made(Into::BoxStock, BigNumber(boxes));
        }
        case GoodsType::Heart: {
            const int hearts = WholeCount(amount);
            return ThroughHook(RewardHooks::SeasonPassScore, Into::SeasonPassScore, hearts,
                               BigNumber(hearts));
        }
        default:
            return {};
    }
}

RewardCredit RewardRoad::CreditGoodsById(int goodsId, const BigNumber& amount) {
    return CreditGoods(GoodsRow(goodsId), amount);
}

RewardCredit RewardRoad::CreditFish(const User_RewardStuff& fish) {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save || fish.fishId == 0 || !Positive(fish.count)) return {};
    // The depot refuses (and logs) a fish without a row and a negative catch.
    const bool stored = GameTables::Main().GetCfgFishByFishId(fish.fishId) && fish.count.Sign() >= 0;
    // The depot counts the achievement and the quests, announces a first catch and saves itself.
    save->CheckAndAddDepotFish(fish);
    // The depot's call gives no answer used here, so the result rests on `stored`, which repeats
    // the depot's conditions and must change along with them. A refused fish is still passed on,
    // so that the depot logs it.
    return stored ? Made(Into::Depot, fish.count) : RewardCredit{};
}

RewardCredit RewardRoad::CreditReward(const User_RewardStuff& reward) {
    // The fish id wins over the goods id: fish 3 with goods 99 goes to the depot and no goods row
    // is looked up.
    if (reward.fishId != 0) return CreditFish(reward);
    return CreditGoodsById(reward.goodsId, reward.count);
}
