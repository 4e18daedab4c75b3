#pragma once
// The dialog of the reward pop-up of an inbox entry: the plain placeholder panel, opened and closed by its
// type; it keeps the arguments it was last shown with.
#include "framework/ui/PlaceholderDialog.h"

class PopRewardDialog : public StandInDialog<BaseUI> {};
