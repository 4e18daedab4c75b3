#include "services/RateKit.h"

#include "engine/store/Prefs.h"

void RateKit::MarkShown() {
    eng::Prefs& prefs = eng::Stores::Plain();
    prefs.SetInt(ShownCountKey, prefs.GetInt(ShownCountKey, 0) + 1);
    prefs.Save();
}

int RateKit::ShownCount() { return eng::Stores::Plain().GetInt(ShownCountKey, 0); }
