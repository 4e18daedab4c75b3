#include "progression/RubyShopDialog.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(RubyShopDialog) {
    features::AddDialog<RubyShopDialog>(GameData::E_Activity::RubyShop, features::Layer::Full, 90);
}
