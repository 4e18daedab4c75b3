#pragma once
// The main scene's interface: the canvas with the wallet counters and the level badge, the top
// bar's pieces and the feature buttons that features registered, the fly targets of rewards, the
// toast panel, the settings dialog with its language panel, the registered dialogs and the confirm
// pop-up; and the managers of the dialog shell (registry, sound, music, vibration, lifecycle) with
// the managers that features keep with the screen. The main scene's builder calls it.
namespace eng {
class Scene;
}

void BuildMainSceneUI(eng::Scene& scene);
