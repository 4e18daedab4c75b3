#pragma once
// The harbour scene's content: camera, sea and dock, the berth grid with its berth and ship
// templates, the bin, the launch zone, the route with its markers, the effect pools and the
// harbour's managers.
namespace eng {
class Scene;
}

void BuildHarbourScene(eng::Scene& scene);

// Names the harbour's tags, layers and sorting layers ("Ground" below "MainUI", layer "DropItem").
void RegisterHarbourLayers();
