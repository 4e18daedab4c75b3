#pragma once
// The dialog of the offline earnings: the plain placeholder panel, opened and closed by its type; it keeps
// the arguments it was last shown with.
#include "framework/ui/PlaceholderDialog.h"

class OfflineEarning : public StandInDialog<BaseUI> {};
