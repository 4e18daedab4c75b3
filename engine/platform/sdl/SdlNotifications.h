#pragma once
// The desktop's side of notifications and pictures: due notifications go to the desktop's
// notification service through libnotify when the session's message bus and a notification
// service answer (otherwise the simulation logs them), and pictures are decoded and JPEG-encoded
// through SDL2_image.
namespace eng::sdl {
// Installs the libnotify presenter (Notifications::SetDesktopPresenter) and the SDL2_image
// picture codec (Pictures::SetCodec).
void InstallNotifications();
}  // namespace eng::sdl
