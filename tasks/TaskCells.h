#pragma once
// Small pieces the craft list and the workshop cells share: showing and hiding a widget, an icon at
// its native size, the wall clock, button listeners bound while a cell is shown, and event
// handlers registered once.
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/core/ActionEventDispatcher.h"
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

// Run-time click listeners of a shown cell: added when it shows, all removed when it hides, so a
// handler is bound once however often the cell is shown.
class Clicks {
  public:
    template <class F>
    void Add(const eng::Ref<eng::Button>& ref, F&& fn) {
        if (eng::Button* b = ref.get()) bound_.emplace_back(ref, b->onClick.AddListener(std::forward<F>(fn)));
    }
    void Clear() {
        for (auto& [ref, id] : bound_)
            if (eng::Button* b = ref.get()) b->onClick.RemoveListener(id);
        bound_.clear();
    }

  private:
    std::vector<std::pair<eng::Ref<eng::Button>, int>> bound_;
};

// Registers a handler under an event, once (an earlier registration of it is removed first).
template <class C>
void Listen(C* self, ActionEnums::ActionID id, void (C::*fn)(const ActionArgs&)) {
    const auto h = ActionHandler::Of(self, fn);
    ActionManagerExtension::RemoveActionEvent(self, id, h);
    ActionManagerExtension::RegisterActionEvent(self, id, h);
}

template <class C>
void Unlisten(C* self, ActionEnums::ActionID id, void (C::*fn)(const ActionArgs&)) {
    if (ActionEventDispatcher::Instance())
        ActionManagerExtension::RemoveActionEvent(self, id, ActionHandler::Of(self, fn));
}

}  // namespace taskcells
