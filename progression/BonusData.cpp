/*
 * Reads the floating bonus table from its JSON asset and answers draws and lookups on it. Load
 * reads the whole file and passes it to Parse; the draws weigh the properties by Percents, and the
 * other getters go through Find. A kind missing from the table gets a random fallback amount and
 * no picture.
 */
#include "progression/BonusData.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/util/Random.h"
#include "framework/util/ListExtensions.h"
#include "framework/util/Utility.h"

namespace {
int Weight(const BonusData::BonusProperty& p) { return p.Percents; }
}  // namespace

// Negative weights count as 0: weights of 50, -10 and 30 make 80.
int BonusData::TotalPercents() const {
    int total = 0;
    for (const BonusProperty& p : _BonusProperties)
        if (p.Percents > 0) total += p.Percents;
    return total;
}

BonusData::BonusProperty BonusData::GetRandomBonus() const {
    const int total = TotalPercents();
    // With no positive weight the roll is 0 and the overload below returns the empty property.
    return GetRandomBonus(total > 0 ? eng::Random::Range(0, total) : 0);
}

// With weights 50, 30 and 20, a roll of 60 passes the first sum, 50, and stops at the second, 80.
// The result is a copy.
BonusData::BonusProperty BonusData::GetRandomBonus(int roll) const {
    if (TotalPercents() <= 0) return {};
    const int i = ListExtensions::PickIndexByRate(_BonusProperties, Weight, static_cast<float>(roll));
    if (i < 0) return {};
    return _BonusProperties[static_cast<size_t>(i)];
}

// The pointer leads into _BonusProperties, so it must not be kept across a change to that vector.
const BonusData::BonusProperty* BonusData::Find(E_BonusType type) const {
    for (const BonusProperty& p : _BonusProperties)
        if (p.BonusType == type) return &p;
    return nullptr;
}

int BonusData::GetQuantity(E_BonusType type) const {
    if (const BonusProperty* p = Find(type)) return p->quantity;
    // Range leaves out its upper end, hence the + 1: Range(1, 5) gives 1 to 4. Each call draws
    // anew, so two calls can differ.
    return eng::Random::Range(kFallbackMin, kFallbackMax + 1);
}

int BonusData::GetAdQuantity(E_BonusType type) const {
    if (const BonusProperty* p = Find(type)) return p->Adquantity;
    return eng::Random::Range(kFallbackAdMin, kFallbackAdMax + 1);
}

std::shared_ptr<eng::Sprite> BonusData::GetIcon(E_BonusType type) const {
    const BonusProperty* p = Find(type);
    return p ? Utility::AssetRelate::LoadSprite(p->Icon) : nullptr;
}

std::shared_ptr<eng::Sprite> BonusData::GetBigIcon(E_BonusType type) const {
    const BonusProperty* p = Find(type);
    return p ? Utility::AssetRelate::LoadSprite(p->BigIcon) : nullptr;
}

std::string BonusData::AssetPath() { return eng::paths::AssetsDir() + "/resources/" + kAssetName + ".json"; }

std::optional<BonusData> BonusData::Parse(const std::string& text, std::string* error) {
    return eng::json::Read<BonusData>(text, error);
}

std::optional<BonusData> BonusData::Load() {
    std::ifstream in(AssetPath());
    if (!in) {
        eng::log::Warning("[BonusData] missing " + AssetPath());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // A parse failure is logged with the path and the reader's message, and the caller gets
    // nullopt, just as for a missing file.
    auto data = Parse(text.str(), &error);
    if (!data) eng::log::Warning("[BonusData] " + AssetPath() + ": " + error);
    return data;
}
