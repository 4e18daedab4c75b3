#pragma once
// The main scene's interface: the canvas with the wallet counters and the level badge, the
// twenty main-screen buttons, the fly targets of rewards, the toast panel, the settings dialog
// with its language panel, the confirm pop-up and every dialog registered by its type; and the
// managers of the dialog shell (registry, sound, music, vibration, lifecycle, the stand-in
// services). The main scene's builder calls it.
namespace eng {
class Scene;
}

void BuildMainSceneUI(eng::Scene& scene);
