/*
 * Holds the wallet in one static record and funnels its changes through earning and spending. Both
 * adjust the balance, bring it into normal form with FixCurrency, raise the currency's events and
 * then write the whole record. Load has to run first, because Save does nothing until the wallet
 * is marked as loaded. The two event lookups and Balance map a currency to its parts and answer
 * null for one the wallet does not hold, which the callers test for.
 */
#include "data/state/CurrencyManager.h"

#include <algorithm>
#include <cmath>

#include "data/state/PlayerManager.h"
#include "data/state/RecordStore.h"
#include "data/state/StateOutlets.h"
#include "engine/core/Log.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"

using eng::BigNumber;
using Currency = CfgGameData::E_Currency;

CurrencyManager::User_Currency CurrencyManager::saveUserCurrency;

namespace {

// The wallet's balance of a currency, or nothing for a currency the wallet does not hold.
BigNumber* Balance(Currency currency) {
    auto& w = CurrencyManager::saveUserCurrency;
    switch (currency) {
        case Currency::Coin:
            return &w.Coins;
        case Currency::Ruby:
            return &w.Ruby;
        case Currency::FishingCan:
            return &w.FishCan;
        case Currency::OctopusCoin:
            return &w.OctopusCoins;
        default:
            return nullptr;
    }
}

}  // namespace

StateEvent<>* CurrencyManager::ChangedEvent(Currency currency) {
    switch (currency) {
        case Currency::Coin:
            return &CurrencyManager::onCoinChanged;
        case Currency::Ruby:
            return &CurrencyManager::onRubyChanged;
        case Currency::FishingCan:
            return &CurrencyManager::onFishCanChanged;
        case Currency::OctopusCoin:
            return &CurrencyManager::onOctopusCoinChanged;
        default:
            return nullptr;
    }
}

namespace {

StateEvent<const BigNumber&>* Increased(Currency currency) {
    switch (currency) {
        case Currency::Coin:
            return &CurrencyManager::onCoinIncreased;
        case Currency::Ruby:
            return &CurrencyManager::onRubyIncreased;
        case Currency::FishingCan:
            return &CurrencyManager::onFishCanIncreased;
        case Currency::OctopusCoin:
            return &CurrencyManager::onOctopusCoinIncreased;
        default:
            return nullptr;
    }
}

void FixAll() {
    auto& w = CurrencyManager::saveUserCurrency;
    CurrencyManager::FixCurrency(w.Coins);
    CurrencyManager::FixCurrency(w.Ruby);
    CurrencyManager::FixCurrency(w.FishCan);
    CurrencyManager::FixCurrency(w.OctopusCoins);
}

void Toast(const char* key) { StateOutlets::Toast(key); }

}  // namespace

void CurrencyManager::Load() {
    std::string error;
    User_Currency wallet;  // the defaults, with what the text holds laid over them
    const auto result = staterecord::Overlay(jsonKey, "User_Currency", wallet, error);
    // Set before the Save below, which would otherwise return without writing and leave the
    // damaged text in place.
    loaded = true;
    saveUserCurrency = wallet;
    // Stored values may not be in normal form, so each balance is normalised before anything
    // compares or shows it.
    FixAll();
    if (result == staterecord::ReadResult::Damaged) {
        // The damaged text is kept under its backup key; the defaults replace it at once so that
        // every later start reads a good wallet.
        eng::log::Error("[Currency] the stored wallet could not be read (" + error +
                        "); it starts from the defaults");
        Save();
    }
}

void CurrencyManager::Save() {
    // Until Load has run the record holds only defaults, and writing them would replace the
    // player's stored wallet.
    if (!loaded) return;
    staterecord::Write(jsonKey, saveUserCurrency);
}

void CurrencyManager::RaiseBalanceEvents() {
    for (StateEvent<>* e : {&onCoinChanged, &onRubyChanged, &onFishCanChanged})
        if (e->HasListeners()) e->Invoke();
}

// Adds an amount above zero; zero or less returns at once, without events or a write. The balance
// is updated before the quests, achievements and listeners are told, so whoever reads the wallet
// from there sees the new total. Quests and achievements count only coins and rubies, and they get
// the amount earned, not the balance.
void CurrencyManager::EarnCurrency(Currency currency, const BigNumber& value) {
    if (value.ToDouble() <= 0) return;
    if (BigNumber* balance = Balance(currency)) {
        *balance += value;
        FixCurrency(*balance);
        PlayerManager* player = PlayerManager::Instance();
        if (currency == Currency::Coin) {
            if (QuestOutlets::CountCoins) QuestOutlets::CountCoins(value.ToDouble());
            if (player) player->SetUserAchievement(CfgGameData::E_Achieve::Gold, value);
        } else if (currency == Currency::Ruby) {
            if (QuestOutlets::CountRubies) QuestOutlets::CountRubies(value.ToDouble());
            if (player) player->SetUserAchievement(CfgGameData::E_Achieve::Gem, value);
        }
        // The changed event comes before the increased one.
        if (auto* e = CurrencyManager::ChangedEvent(currency); e && e->HasListeners()) e->Invoke();
        if (auto* e = Increased(currency); e && e->HasListeners()) e->Invoke(value);
    }
    // Written after the listeners have run, so a change they make to the wallet is part of what is
    // stored.
    Save();
}

// Pays in full or not at all: with a balance of 50 and a price of 80 nothing is taken, a toast is
// shown and the answer is false. A price of zero or less also answers false, without a toast, so a
// caller with a free item must not read false as a shortage.
bool CurrencyManager::SpendCurrency(Currency currency, const BigNumber& tempValue, bool popupShop) {
    if (tempValue.ToDouble() <= 0) return false;
    BigNumber* balance = Balance(currency);
    if (!balance) return false;  // not a wallet currency: nothing can pay for it
    if (*balance >= tempValue) {
        *balance -= tempValue;
        // A price equal to the balance leaves a zero coefficient, which this turns into a plain 0.
        FixCurrency(*balance);
        if (auto* e = CurrencyManager::ChangedEvent(currency); e && e->HasListeners()) e->Invoke();
        Save();
        return true;
    }
    switch (currency) {
        case Currency::Coin:
            Toast(LocKey("Not enough Coins!"));
            // A shortage of coins leads to the same shop as a shortage of rubies.
            if (popupShop) StateOutlets::RubyShop();
            break;
        case Currency::Ruby:
            Toast(LocKey("Not enough ruby!"));
            if (popupShop) StateOutlets::RubyShop();
            break;
        case Currency::FishingCan:
            Toast(LocKey("Not enough Fish Can!"));
            if (popupShop) StateOutlets::ConsumerDialog();
            break;
        case Currency::OctopusCoin:
            // No shop is opened for this currency, whatever popupShop says.
            Toast(LocKey("Not enough Octopus Coins!"));
            break;
        default:
            break;
    }
    return false;
}

bool CurrencyManager::IsCoinEnough(const BigNumber& value) { return saveUserCurrency.Coins >= value; }
bool CurrencyManager::IsRunbyEnough(const BigNumber& value) { return saveUserCurrency.Ruby >= value; }
bool CurrencyManager::IsFishCanEnough(const BigNumber& value) { return saveUserCurrency.FishCan >= value; }
bool CurrencyManager::IsOctopusCoinsEnough(const BigNumber& value) {
    return saveUserCurrency.OctopusCoins >= value;
}

std::string CurrencyManager::GetCoinString() { return ToStringWithComma(saveUserCurrency.Coins, false); }
std::string CurrencyManager::GetRubyString() { return ToStringWithComma(saveUserCurrency.Ruby, false); }
std::string CurrencyManager::GetFishCanString() { return ToStringWithComma(saveUserCurrency.FishCan, false); }
std::string CurrencyManager::GetOctopusCoinsString() {
    return ToStringWithComma(saveUserCurrency.OctopusCoins, false);
}

std::string CurrencyManager::GetValueAndUnitString(double value, int unit) {
    return ToStringWithComma(BigNumber(value, unit), false);
}

// Brings a balance, read as coefficient times 1000 to the power of magnitude, into the form the
// wallet keeps. A coefficient of 5 with magnitude 2 becomes 5000 with magnitude 1 and stops there;
// 2 with magnitude 1 becomes 2000 with magnitude 0. A coefficient that is already 1000 or more is
// not scaled in either direction.
void CurrencyManager::FixCurrency(BigNumber& value) {
    double c = value.coefficient;
    int64_t m = value.magnitude;
    if (!std::isfinite(c) || c <= 0) {
        // Nothing, less than nothing, or not a number: the balance is 0 (and the loop below could
        // never end on a zero coefficient).
        value = BigNumber();
        return;
    }
    // Each step moves one factor of 1000 from the magnitude into the coefficient, so the amount
    // stays the same.
    while (c < 1000 && m > 0) {
        --m;
        c *= 1000;
    }
    // Whole amounts done in thousands-based doubles pick up noise (106 - 105 can come out as
    // 0.99999999999997); a coefficient that close to a whole number is that number, so the rule
    // below never eats a player's last coin.
    if (const double whole = std::round(c); std::fabs(c - whole) <= 1e-9 * std::max(1.0, whole)) c = whole;
    // Tested after the loop, when a small coefficient really means a small amount: 0.4 with
    // magnitude 1 has become 400 by now and is kept, while 0.4 with magnitude 0 is dropped to 0. A
    // fraction above 1, such as 2.5, stays.
    if (c < 1 && m <= 0) {
        c = 0;
        m = 0;
    }
    value.coefficient = c;
    value.magnitude = m;
}

void CurrencyManager::ResetStaticsForPlayMode() {
    saveUserCurrency = User_Currency{};
    // With the flag down, Save cannot write these defaults over the stored wallet before the next
    // Load.
    loaded = false;
    onCoinChanged.Clear();
    onRubyChanged.Clear();
    onFishCanChanged.Clear();
    onOctopusCoinChanged.Clear();
    onCoinIncreased.Clear();
    onRubyIncreased.Clear();
    onFishCanIncreased.Clear();
    onOctopusCoinIncreased.Clear();
}
