#pragma once
// What a player sees and touches on the running screen: a tap in the middle of a widget, and the
// texts of the toasts now showing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Driver.h"
#include "engine/core/Object.h"
#include "engine/render/View.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "framework/ui/ToastPanel.h"

namespace screen {

// A tap in the middle of an object (near its lower-left corner: `corner` set), pressed and
// released a frame apart.
inline void TapObject(const eng::Object* o, bool corner = false) {
    ASSERT_NE(o, nullptr);
    eng::Canvas::UpdateAll();
    float x0, y0, x1, y1;
    eng::Canvas::ScreenRect(o, eng::View::Current(), x0, y0, x1, y1);
    game::drive::Tap(corner ? eng::Vec2{x0 + 20, y0 + 20} : eng::Vec2{(x0 + x1) / 2, (y0 + y1) / 2});
}

// The texts of every toast and bubble now showing, in the order of their views.
inline std::vector<std::string> ShownToasts() {
    std::vector<std::string> texts;
    for (ToastTheme* t : eng::Object::FindObjectsOfType<ToastTheme>())
        if (t->gameObject()->activeInHierarchy() && t->infoText) texts.push_back(t->infoText->text());
    return texts;
}

}  // namespace screen
