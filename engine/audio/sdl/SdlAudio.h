#pragma once
// The SDL2_mixer audio backend.
namespace eng::sdl {
// Opens the audio device and installs the backend (Audio::SetBackend); false (and the null
// backend kept) when there is no audio device.
bool InstallAudio();
// Puts the null backend back and closes the device.
void ShutdownAudio();
}  // namespace eng::sdl
