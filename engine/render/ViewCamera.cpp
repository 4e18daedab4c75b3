// The one place that reads the camera and the screen size for drawing and UI placement.
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/View.h"

namespace eng {

View View::Current(int outputWidth, int outputHeight) {
    View v;
    if (outputWidth > 0 && outputHeight > 0) {
        v.width = static_cast<float>(outputWidth);
        v.height = static_cast<float>(outputHeight);
    } else {
        v.width = static_cast<float>(Screen::width());
        v.height = static_cast<float>(Screen::height());
    }
    if (Camera* cam = Camera::main()) {
        Vec3 p = cam->transform()->position();
        v.center = {p.x, p.y};
        v.orthoSize = cam->orthographicSize();
    } else {
        v.orthoSize = Camera::kDefaultOrthographicSize;
    }
    return v;
}

}  // namespace eng
