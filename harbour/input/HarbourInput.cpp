#include "harbour/input/HarbourInput.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/util/Utility.h"
#include "harbour/input/ClickTargets.h"
#include "harbour/input/SpriteClickDetector.h"

using eng::Object;
using eng::Ref;
using eng::Vec2;
using eng::Vec3;

namespace {

// In a row along the ground's lower edge, clear of the berths and of the bottom bar, and between
// the two columns of feature buttons and the time pills on their inner side (a full right column
// reaches to about 1.1 units right of the centre), so that no button of the screen lies over them.
const Vec3 kDepotPosition{-0.8f, -1.35f, 0};
const Vec3 kExchangePosition{0, -1.35f, 0};
const Vec3 kAutoPosition{0.8f, -1.35f, 0};
constexpr float kBuildingSize = 0.6f;
constexpr float kButtonSize = 0.5f;

Object* Sprite(const std::string& name, Object* parent, Vec3 local, const std::string& path, int order,
               Vec2 size) {
    Object* o = Object::Create(name, parent);
    o->transform()->SetLocalPosition(local);
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    r->SetSprite(Utility::AssetRelate::LoadSprite(path));
    r->SetSortingLayerName("Ground");
    r->SetSortingOrder(order);
    r->SetSize(size);
    return o;
}

void AddTapArea(Object* o, float size) { o->AddComponent<eng::BoxCollider2D>()->SetSize({size, size}); }

// A square tap target with its picture.
template <class T>
T* TapTarget(const std::string& name, Vec3 position, const std::string& path, float size) {
    Object* o = Sprite(name, nullptr, position, path, 3, {size, size});
    AddTapArea(o, size);
    return o->AddComponent<T>();
}

Ref<Object> Hidden(Object* o) {
    o->SetActive(false);
    return Ref<Object>(o);
}

}  // namespace

void BuildHarbourInput(Object* deleteBin) {
    Object::Create("SpriteClickDetector")->AddComponent<SpriteClickDetector>();

    if (deleteBin) {
        if (!deleteBin->GetComponent<eng::Collider2D>()) AddTapArea(deleteBin, kButtonSize);
        deleteBin->AddComponent<ClickDeleteBin>();
    }

    auto* clickDepot = TapTarget<ClickDepot>("Depot", kDepotPosition, "Sprites/UI/btn_depot", kBuildingSize);
    Object* depot = clickDepot->gameObject();
    clickDepot->catHand =
        Hidden(Sprite("CatHand", depot, {0.25f, 0.3f, 0}, "Sprites/UI/guide_hand", 6, {0.35f, 0.35f}));
    clickDepot->needIcon =
        Hidden(Sprite("NeedIcon", depot, {-0.22f, 0.28f, 0}, "Sprites/UI/badge_red_dot", 6, {0.18f, 0.18f}));
    clickDepot->autoGoArrow =
        Hidden(Sprite("AutoGoArrow", depot, {0, 0.5f, 0}, "Sprites/UI/berth_guide_arrow", 6, {0.3f, 0.3f}));

    TapTarget<ClickSimpleExchange>("SimpleExchange", kExchangePosition, "Sprites/UI/btn_main_exchange",
                                   kBuildingSize);

    auto* clickAuto =
        TapTarget<ClickAutoBtn>("AutoBtn", kAutoPosition, "Sprites/UI/btn_auto_launch", kButtonSize);
    clickAuto->autoGoArrow = Hidden(Sprite("AutoGoArrow", clickAuto->gameObject(), {0, 0.45f, 0},
                                           "Sprites/UI/berth_guide_arrow", 6, {0.3f, 0.3f}));
}
