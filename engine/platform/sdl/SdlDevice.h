#pragma once
// SDL device services: the system clipboard, the system browser and the preferred locales.
namespace eng::sdl {
// Installs the SDL device backend (Device::SetBackend). The clipboard needs SDL's video part;
// without it the clipboard stays in memory.
void InstallDevice();
}  // namespace eng::sdl
