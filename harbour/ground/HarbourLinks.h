#pragma once
// The harbour's calls into the dialog registry and the features beside it (the new-ship dialog,
// the berth speed-up dialog, the exchange map's ship-level nodes) and its fly targets. Each goes
// to the registry or the feature's manager when it is up and does nothing otherwise, so a harbour
// built on its own (the harbour's tests) runs without them.
#include <string>

namespace eng {
class Transform;
}

struct HarbourLinks {
    // True while any dialog is shown (harbour taps, drags and prompts do nothing then).
    static bool IsDialogShowed();
    // The new-ship-level dialog, opened with the previous level after a first merge into a level.
    static void ShowMergeNewPlane(int fromIndex);
    // The berth speed-up dialog for a berth under construction.
    static void ShowPopupSpeedUpDialog(int placeId);
    // A tap on a berth under construction with more than 30 s left: the rewarded speed-up when an
    // ad is ready, else the speed-up dialog.
    static void SpeedUpBerth(int placeId);
    // The stored-box button follows the box stock.
    static void CheckUserBoxBtn();
    // The exchange map looks at its ship-level nodes after a merge (ExchangeManager).
    static void CheckSimpleExchangeRequests();
    // A fly target of the main screen or the bottom bar, by its field name ("MainGoldIcon",
    // "MainExpIcon", "depotBtn", ...): the active object of that name, or null.
    static eng::Transform* FindTarget(const std::string& name);
};
