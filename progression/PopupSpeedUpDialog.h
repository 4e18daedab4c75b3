#pragma once
// The dialog of the berth speed-up: the plain placeholder panel, opened and closed by its type; it keeps the
// arguments it was last shown with.
#include "framework/ui/PlaceholderDialog.h"

class PopupSpeedUpDialog : public StandInDialog<BaseUI> {};
