#pragma once
// A debug panel over the game for the notification kit: fire each catalogue notification now or
// after 10, 30 or 60 seconds, read the permission and picture status, tune the picture export,
// cancel everything and ask for the permissions. Its texts are fixed Chinese strings. It lives on
// the kit's object and shows only when the settings turn it on (--notification-test-menu).
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/ImmediateGui.h"

namespace NotificationKit {

class NotificationTestMenu : public eng::Component {
  public:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Lays the panel out for one frame and answers its controls.
    void OnGUI(eng::ImmediateGui& gui, int screenWidth, int screenHeight);

    bool expanded() const { return _expanded; }
    const std::string& message() const { return _message; }
    const eng::ImmediateGui& gui() const { return gui_; }

  private:
    bool _expanded = false;
    eng::Vec2 _scroll;
    std::string _message;
    eng::ImmediateGui gui_;
    int overlay_ = 0;
};

}  // namespace NotificationKit
