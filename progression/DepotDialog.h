#pragma once
// The dialog of the fish depot: the plain placeholder panel, opened and closed by its type; it keeps the
// arguments it was last shown with.
#include "framework/ui/PlaceholderDialog.h"

class DepotDialog : public StandInDialog<BaseUI> {};
