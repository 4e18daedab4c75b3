/*
 * Turns pool ids into decimal text keys.
 */
#include "framework/core/PoolEnums.h"

const std::string* PoolEnums::PoolKey() {
    static const std::string keys[Count] = {
        "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13",
        "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26",
    };
    return keys;
}

std::string PoolEnums::GetPoolKey(PoolId id) {
    const int n = static_cast<int>(id);
    // The check keeps the index inside the 27 entries; id 27 falls through and yields "27".
    if (n >= 0 && n < Count) return PoolKey()[n];
    return std::to_string(n);
}
