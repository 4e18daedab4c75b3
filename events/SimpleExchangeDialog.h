#pragma once
// The dialog of the exchange map: the plain placeholder panel, opened and closed by its type; it keeps the
// arguments it was last shown with.
#include "data/state/BaseActivityDialog.h"
#include "framework/ui/PlaceholderDialog.h"

class SimpleExchangeDialog : public StandInDialog<BaseActivityDialog> {};
