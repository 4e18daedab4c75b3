/*
 * Builds the key table from the list that also makes the enumeration, so an id's number is its
 * index, and looks keys up with a range check.
 */
#include "framework/core/ActionEnums.h"

#include <iterator>

namespace {
#define HARBOUR_ACTION_KEY(name) #name,
#define HARBOUR_ACTION_KEY_KEYED(name, key) key,
const std::string kKeys[] = {HARBOUR_ACTION_IDS(HARBOUR_ACTION_KEY, HARBOUR_ACTION_KEY_KEYED)};
#undef HARBOUR_ACTION_KEY
#undef HARBOUR_ACTION_KEY_KEYED
static_assert(std::size(kKeys) == ActionEnums::Count);
}  // namespace

const std::string* ActionEnums::ActionString() { return kKeys; }

const std::string& ActionEnums::GetActionString(ActionID id) {
    // Static, because the function returns a reference to it.
    static const std::string none;
    const int i = static_cast<int>(id);
    return (i >= 0 && i < Count) ? kKeys[i] : none;
}
