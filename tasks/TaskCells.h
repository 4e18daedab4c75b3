#pragma once
// Small pieces the craft list and the workshop cells share: showing and hiding a widget, an icon at
// its native size and the wall clock. What a cell binds while shown goes through UIBindings.
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "framework/util/Utility.h"

namespace taskcells {

inline double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }

template <class C>
void Show(const eng::Ref<C>& c, bool on) {
    if (C* p = c.get()) {
        if constexpr (std::is_same_v<C, eng::Object>)
            p->SetActive(on);
        else
            p->gameObject()->SetActive(on);
    }
}

// The sprite at `path` at its native size, scaled; an image without one draws nothing.
inline void SetIcon(eng::Image* img, const std::string& path, float scale = 1) {
    if (!img) return;
    auto sprite = Utility::AssetRelate::LoadSprite(path);
    img->SetSprite(sprite);
    img->SetNativeSize();
    img->SetEnabled(sprite != nullptr);
    img->transform()->SetLocalScale({scale, scale, 1});
}

}  // namespace taskcells
