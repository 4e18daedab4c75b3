#pragma once
// The kinds of the floating bonus and their table: what a plain claim and a claim after a video
// pay of each kind, its pictures, and its draw weight. The table ships as the asset
// assets/resources/BonusData.json.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/util/Json.h"

namespace eng {
class Sprite;
}

struct BonusEnums {
    enum class E_BonusType { None = 0, GiftBox = 1, FreeRuby = 2, Coins = 3 };
};

class BonusData {
  public:
    using E_BonusType = BonusEnums::E_BonusType;
    // Fallback amounts of a kind that has no property, both ends included.
    static constexpr int kFallbackMin = 1, kFallbackMax = 4;
    static constexpr int kFallbackAdMin = 4, kFallbackAdMax = 7;
    static constexpr const char* kAssetName = "BonusData";

    struct BonusProperty {
        E_BonusType BonusType = E_BonusType::None;
        int quantity = 0;     // the amount of a plain claim
        int Adquantity = 0;   // the amount after a rewarded video
        std::string Icon;     // picture on the drifting object
        std::string BigIcon;  // picture in the pop-up
        int Percents = 0;     // draw weight
        HARBOUR_RECORD(BonusProperty, BonusType, quantity, Adquantity, Icon, BigIcon, Percents)
    };
    std::vector<BonusProperty> _BonusProperties;
    HARBOUR_RECORD(BonusData, _BonusProperties)

    // One property drawn by weight: the first whose running sum of weights reaches a roll in
    // [0, total), weights of 0 or less never drawn. With nothing to draw, a property of kind None.
    BonusProperty GetRandomBonus() const;
    // The same draw for a given roll.
    BonusProperty GetRandomBonus(int roll) const;
    E_BonusType GetRandomBonusId() const { return GetRandomBonus().BonusType; }
    // The sum of the weights (those above 0).
    int TotalPercents() const;

    // The first property of that kind, or null.
    const BonusProperty* Find(E_BonusType type) const;
    // Its plain amount; without a property a random 1..4.
    int GetQuantity(E_BonusType type) const;
    // Its amount after a video; without a property a random 4..7.
    int GetAdQuantity(E_BonusType type) const;
    // Its pictures; null without a property (or without the art).
    std::shared_ptr<eng::Sprite> GetIcon(E_BonusType type) const;
    std::shared_ptr<eng::Sprite> GetBigIcon(E_BonusType type) const;

    // The shipped table, or nullopt (logged) when the asset is missing or damaged.
    static std::optional<BonusData> Load();
    static std::optional<BonusData> Parse(const std::string& text, std::string* error);
    static std::string AssetPath();
};
