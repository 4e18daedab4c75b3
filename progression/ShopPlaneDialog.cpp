#include "progression/ShopPlaneDialog.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(ShopPlaneDialog) {
    features::AddDialog<ShopPlaneDialog>(GameData::E_Activity::PlaneShop, features::Layer::Full, 80);
}
