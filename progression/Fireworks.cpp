/*
 * Plays a firework burst that grows, fades and goes back to the object pool. Register sets up the
 * pool with a template, and each FireworkFx runs its whole burst from OnEnable.
 */
#include "progression/Fireworks.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/PoolManager.h"
#include "framework/core/PoolRegister.h"
#include "framework/ui/UIStyle.h"

void FireworkFx::OnEnable() {
    eng::Transform* t = transform();
    // A reused object still has the end values of its last burst, 1.6 in scale and no alpha, so
    // both are reset first.
    t->SetLocalScale({0.2f, 0.2f, 1});
    eng::Image* look = image.get();
    if (look) {
        eng::Color c = look->color();
        c.a = 1;
        look->SetColor(c);
        eng::Tweens::Fade(look, 0, kSeconds).SetEase(eng::Ease::InQuad);
    }
    eng::Ref<eng::Object> self(gameObject());
    // Growth is fast at first and the fade slow: at half time the scale is 1.25 and the alpha
    // still 0.75.
    eng::Tweens::Scale(t, {1.6f, 1.6f, 1}, kSeconds).SetEase(eng::Ease::OutQuad).OnComplete([self] {
        if (eng::Object* o = self.get()) PoolExtension::SetPool(PoolEnums::PoolId::Fx_Firework, o);
    });
}

void Fireworks::Register(eng::Object* layer) {
    static eng::Ref<eng::Object> registered;
    // Registers once for as long as the holder lives; after it is gone, the next call builds a new
    // one.
    if (registered.get()) return;
    using namespace uistyle;
    eng::Object* holder = eng::CreateUIObject("FireworkPool", layer);
    // Kept inactive until its pool entry is in place.
    holder->SetActive(false);
    eng::Object* tpl = eng::Object::CreateTemplate("FxFirework", std::make_unique<eng::RectTransform>());
    eng::RectOf(tpl)->SetSizeDelta({320, 320});
    auto* fx = tpl->AddComponent<FireworkFx>();
    fx->image = AddImage(tpl, kGold, "box_shine");
    fx->image->SetRaycastTarget(false);
    auto* reg = holder->AddComponent<PoolRegister>();
    reg->poolData.push_back({PoolEnums::PoolId::Fx_Firework, eng::Ref<eng::Object>(tpl), 6, true});
    holder->SetActive(true);
    registered = eng::Ref<eng::Object>(holder);
}
