#pragma once
// The dialog of the normal reward-pack chain: the plain placeholder panel, opened and closed by its type; it
// keeps the arguments it was last shown with.
#include "events/PreciousDialog.h"
#include "framework/ui/PlaceholderDialog.h"

class PreciousNormalDialog : public StandInDialog<PreciousDialog> {};
