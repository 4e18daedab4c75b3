#pragma once
// The dialog of the treasure board: the plain placeholder panel, opened and closed by its type; it keeps the
// arguments it was last shown with.
#include "data/state/BaseActivityDialog.h"
#include "framework/ui/PlaceholderDialog.h"

class TreasureDialog : public StandInDialog<BaseActivityDialog> {};
