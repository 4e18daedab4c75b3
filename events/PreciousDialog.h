#pragma once
// The shared base of the two reward-pack chain dialogs: an event dialog that closes when its run
// ends.
#include "data/state/BaseActivityDialog.h"

class PreciousDialog : public BaseActivityDialog {};
