#pragma once
// The object pools the event dialogs fill from their own templates. The pool manager starts after
// the dialogs are built, so a dialog registers its pools the first time it is shown, on a hidden
// holder of its own (the holder leaves with the dialog, and its pools with it).
#include <vector>

#include "framework/core/PoolRegister.h"

namespace eventpools {

// Registers the pools once per dialog object; false while there is no pool manager yet.
bool Register(eng::Object* dialog, bool& registered, const std::vector<PoolData>& pools);

}  // namespace eventpools
