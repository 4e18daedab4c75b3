/*
 * Reads and writes single values in the secure store, each under a string key, with no copy kept
 * here. Getters replace a missing value with a default, and times and factors that are not finite
 * as well. The booster's time has more to it: GetActionTime limits it and brings the stored factor
 * into line, and IsSpeedX2 reads through it, so even these queries can write to the store.
 */
#include "data/state/AccessData.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/config/GameTables.h"
#include "data/state/GameConfig.h"
#include "data/state/RecordStore.h"
#include "data/state/StateKeys.h"
#include "engine/store/Prefs.h"
#include "framework/util/Deadline.h"

namespace {

eng::KeyValueStore& Store() { return eng::Stores::Secure(); }

// These prefixes are part of the save format: with a changed one, existing values are no longer
// found and read as their defaults. Time and buff keys share the activity's name, so only the
// prefix keeps them apart.
std::string GuideKey(TalkGameData::E_TalkGroup g) { return "save_guide_" + statekeys::TalkGroupKeyName(g); }
std::string TechKey(CfgGameData::E_TechType t) { return "unlocked_" + statekeys::TechKeyName(t); }
std::string TimeKey(GameData::E_Activity a) { return "time_" + statekeys::ActivityKeyName(a); }
std::string BuffKey(GameData::E_Activity a) { return "buff_" + statekeys::ActivityKeyName(a); }

// A stored time, or `fallback` when absent or not a finite number.
double StoredTime(const std::string& key, double fallback) {
    if (!Store().HasKey(key)) return fallback;
    double v = Store().GetDouble(key, fallback);
    // NaN or infinity would spoil the later subtractions and comparisons with the clock.
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

int AccessData::GetGuideStep(TalkGameData::E_TalkGroup guideType) {
    return Store().GetInt(GuideKey(guideType), 0);
}

void AccessData::SetGuideStep(TalkGameData::E_TalkGroup guideType, int num) {
    Store().SetInt(GuideKey(guideType), num);
}

bool AccessData::IsGuideDone() { return GetGuideStep(TalkGameData::E_TalkGroup::GuideDown) == 1; }

int AccessData::GetUnlockedTechLevelValue(CfgGameData::E_TechType type) {
    // The limit applies on reading; the setter stores what it is given. A stored 25 reads as 20,
    // and -3 as 0.
    return std::clamp(Store().GetInt(TechKey(type), GameConfig::DefaultTechLevel), 0, TopTechLevel);
}

std::shared_ptr<C_TechLevel> AccessData::GetUnlockedTechLevel(CfgGameData::E_TechType type) {
    return GameTables::Main().GetCfgTechLevelByType(type, GetUnlockedTechLevelValue(type));
}

void AccessData::SetUnlockedTechLevel(CfgGameData::E_TechType type, int level) {
    Store().SetInt(TechKey(type), level);
}

double AccessData::GetActionTime(GameData::E_Activity action, double /*time*/) {
    double stored = StoredTime(TimeKey(action), staterecord::Now());
    if (action == GameData::E_Activity::Booster) {
        // The booster's end is never further ahead than the longest it can be stacked to.
        if (deadline::Cap(stored, BoosterLongestSeconds, staterecord::Now())) SetActionTime(action, stored);
        // Taken after the cap, so the factor follows the limited end. An ended booster gives a
        // negative number and so gets 1000.
        const double remaining = stored - staterecord::Now();
        const float factor = remaining >= 900 ? 2000.f : 1000.f;
        // Writes only on a change, sparing the store on repeated reads. Exact comparison works
        // because floats hold 1000 and 2000 exactly.
        if (GetBuffValue(action) != factor) SetBuffValue(action, factor);
    }
    return stored;
}

void AccessData::SetActionTime(GameData::E_Activity action, double time) {
    Store().SetDouble(TimeKey(action), time);
}

float AccessData::GetBuffValue(GameData::E_Activity action) {
    float v = Store().GetFloat(BuffKey(action), 1000.f);
    // The default equals the factor used when less than 900 s remain.
    return std::isfinite(v) ? v : 1000.f;
}

void AccessData::SetBuffValue(GameData::E_Activity action, float value) {
    Store().SetFloat(BuffKey(action), value);
}

bool AccessData::IsSpeedX2() {
    const double end = GetActionTime(GameData::E_Activity::Booster);
    // Strictly before: at the end itself the boost is over, which also covers an unwritten end
    // read as this same moment.
    return staterecord::Now() < end;
}

// Falls back to 0 rather than to now, so a missing end reads as long past.
double AccessData::GetParkingPlaceADEndTime() { return StoredTime("time_addplace_end", 0); }

void AccessData::SetParkingPlaceADEndTime(double time) { Store().SetDouble("time_addplace_end", time); }

double AccessData::GetParkingPlaceADStartTime() { return StoredTime("time_addplace_start", 0); }

void AccessData::SetParkingPlaceADStartTime(double time) { Store().SetDouble("time_addplace_start", time); }

double AccessData::GetTimeAppearBonus() { return StoredTime("time_appear_bonus", staterecord::Now()); }

void AccessData::SetTimeAppearBonus(double time) { Store().SetDouble("time_appear_bonus", time); }

bool AccessData::IsAdsRemoved() { return Store().GetBool("remove_ads", false); }

void AccessData::SetRemoveAds(bool removed) { Store().SetBool("remove_ads", removed); }
