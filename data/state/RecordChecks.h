#pragma once
// Checks of records read from a save. A save is outside input: whatever it holds, the game must
// get back records whose lists exist, whose entries exist and whose values every lookup can take.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "data/state/SaveRecords.h"
#include "engine/util/BigNumber.h"

namespace recordchecks {

template <class T>
void DropNull(std::vector<std::shared_ptr<T>>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

// Amounts are never below 0.
inline void NonNegative(eng::BigNumber& v) {
    if (!std::isfinite(v.coefficient) || v.Sign() < 0) v = eng::BigNumber();
}

// Goods are counted in whole pieces. Older saves could hold a count that had drifted a hair off its
// whole value through rounding (0.9999999999998863 for one piece): such a count reads as that whole
// number. A count further than a millionth off a whole number is left as it is.
inline void WholeIfDrifted(eng::BigNumber& v) {
    double plain = 0;
    if (!v.TryToDouble(plain) || !(std::fabs(plain) < 9007199254740992.0)) return;
    const double whole = std::nearbyint(plain);
    if (whole != plain && std::fabs(plain - whole) <= 1e-6) v = eng::BigNumber(whole);
}

// A double as an int, without the undefined behaviour of an out-of-range cast: truncated toward
// zero, clamped to the int range, 0 for NaN.
inline int ClampToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// At most four customers, each with a customer row and a fish row for every wanted fish (checked
// once the tables are loaded).
void CheckConsumers(SaveConsumerObject& rec);
void CheckFarmStuff(SaveFarmStuff& rec);
// Merges entries of the same fish (keeping the first's place), clamps levels to 1..maxLevel (no
// upper bound when maxLevel < 1) and states to 0 or 1.
void CheckDepot(SaveDepotObject& rec, int maxLevel);
void CheckGround(SaveGroundObject& rec);
// At most 18 berths, with ids equal to their places and known states; boxes whose berth index lies
// outside the grid are marked for removal (-1). A ship on a berth that does not exist, or on one an
// earlier ship already holds, moves to the first free usable berth; a ship with no free berth left
// is taken out of the list. The caller keeps the stored text when anything moved or was taken out.
struct ParkingFix {
    int moved = 0;
    int dropped = 0;
};
ParkingFix CheckParking(SaveParkingObject& rec);
void CheckShop(SavePlaneLevel& rec, int maxLevel);
void CheckPrices(SavePlanePrice& rec);
void CheckInbox(SaveLostReward& rec);

}  // namespace recordchecks
