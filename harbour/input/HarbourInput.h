#pragma once
// The harbour's input objects: the swipe detector and the tap targets, each on its scene object
// with its tap area (the dismantle bin, the depot, the auto-launch button, the simple-exchange
// building) and the marks they show.
namespace eng {
class Object;
}

void BuildHarbourInput(eng::Object* deleteBin);
