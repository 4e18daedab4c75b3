#pragma once
// The four scenes, built in code.
void RegisterScenes();
