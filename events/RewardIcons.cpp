/*
 * Lends out reward icons from one pool and takes them back. Take makes sure that the pool exists,
 * moves an icon under the caller's holder, fills it and then dresses it for the place it stands
 * in. ReturnAll moves the icons back under the keeper, an object that also carries the pool's
 * register. Because icons are reused between looks, everything a look changes has to be set again
 * on each Take.
 */
#include "events/RewardIcons.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/PoolManager.h"
#include "framework/core/PoolRegister.h"
#include "framework/ui/UIStyle.h"

namespace rewardicons {

namespace {

constexpr auto kPool = PoolEnums::PoolId::Goods_Template;

// What a look sets on a cell: its size, the count's place, box, type size and colour, the mark's
// size.
struct Style {
    float cell;
    eng::Vec2 countPos, countSize;
    int countFont;
    eng::Color countColor;
    float mark;
};

// Both styles are built once, on first use, and any look other than Card gets the panel style.
const Style& StyleOf(Look look) {
    static const Style panel{130, {0, 14}, {150, 42}, 34, uistyle::kNavy, 48};
    static const Style card{120, {0, 16}, {120, 36}, 28, uistyle::kWhite, 44};
    return look == Look::Card ? card : panel;
}

// Writes every property that differs between the looks, also for the panel, because the cell may
// last have been a card. Parts that a cell lacks are skipped.
void Dress(RewardGoodsGo* cell, Look look) {
    const Style& s = StyleOf(look);
    cell->UpdateSize(static_cast<int>(s.cell));
    if (eng::Text* count = cell->ItemCount.get()) {
        eng::RectTransform* rt = eng::RectOf(count->gameObject());
        rt->SetSizeDelta(s.countSize);
        rt->SetAnchoredPosition(s.countPos);
        // As the label was made: fitted to its box, down to half its size.
        count->SetFontSize(s.countFont);
        // The panel's 34 may shrink to 17 and the card's 28 to 14; the floor of 12 would only
        // matter for a style below 24.
        count->SetBestFitRange(std::max(12, s.countFont / 2), s.countFont);
    }
    // The plate takes the count's own box, so the two stay aligned in either look; only cards show
    // it.
    if (eng::Transform* plate = cell->transform()->Find("CountPlate")) {
        eng::RectTransform* rt = eng::RectOf(plate->gameObject());
        rt->SetSizeDelta(s.countSize);
        rt->SetAnchoredPosition(s.countPos);
        plate->gameObject()->SetActive(look == Look::Card);
    }
    cell->UpdateTextColor(s.countColor);
    if (eng::Object* mark = cell->Mark.get()) eng::RectOf(mark)->SetSizeDelta({s.mark, s.mark});
}

// The pool's keeper: made once per scene, with a register that copies the icon template.
eng::Object* Keeper() {
    // The Ref gives null once the keeper is gone, and the next call then builds a new one.
    static eng::Ref<eng::Object> keeper;
    if (eng::Object* k = keeper.get()) return k;
    using namespace uistyle;
    eng::Object* holder = eng::CreateUIObject("RewardIconPool", nullptr);
    // Kept inactive until poolData is filled, so the register does not become active with an empty
    // list.
    holder->SetActive(false);
    eng::Object* tpl = eng::Object::CreateTemplate("RewardIcon", std::make_unique<eng::RectTransform>());
    // The sizes here are the panel look's; Take dresses every cell it hands out.
    eng::RectOf(tpl)->SetSizeDelta({130, 130});
    auto* cell = tpl->AddComponent<RewardGoodsGo>();
    cell->ImageBg = AddImage(Fill(tpl, "Bg"), kSky, "card_bg_blue");
    cell->ImageBg->SetRaycastTarget(false);
    eng::Object* icon = Place(tpl, "Icon", {0.5f, 0.5f}, {0, 8}, {96, 96});
    cell->ItemImage = AddImage(icon, kWhite);
    cell->ItemImage->SetRaycastTarget(false);
    // The card look's amount stands on a dark plate: white on a yellow or light card is not read.
    eng::Object* plate = Place(tpl, "CountPlate", {0.5f, 0}, {0, 14}, {150, 42});
    AddImage(plate, {0.05f, 0.12f, 0.25f, 0.8f}, "hud_counter_bg")->SetRaycastTarget(false);
    plate->SetActive(false);
    cell->ItemCount = Label(tpl, "Count", "", {0.5f, 0}, {0, 14}, {150, 42}, 34, kNavy);
    eng::Object* mark = Place(tpl, "Mark", {1, 1}, {-18, -18}, {48, 48});
    AddImage(mark, kGreen, "icon_check")->SetRaycastTarget(false);
    cell->Mark = eng::Ref<eng::Object>(mark);
    cell->blueImg = UISprite("card_bg_blue");
    cell->purpleImg = UISprite("card_bg_purple");
    cell->blackImg = UISprite("card_bg_black");
    auto* reg = holder->AddComponent<PoolRegister>();
    reg->poolData.push_back({kPool, eng::Ref<eng::Object>(tpl), 12, true});
    holder->SetActive(true);
    keeper = eng::Ref<eng::Object>(holder);
    return holder;
}

}  // namespace

// Gives null without a holder or when the pool hands out nothing, so callers must test the result.
RewardGoodsGo* Take(eng::Transform* holder, const C_Rewards& reward, bool showCount, Look look) {
    if (!holder) return nullptr;
    // Called for its effect: the pool has to be registered before GetPool asks for an icon.
    Keeper();
    eng::Object* o = PoolExtension::GetPool(kPool, true);
    if (!o) return nullptr;
    o->transform()->SetParent(holder, false);
    o->transform()->SetLocalScale({1, 1, 1});
    o->transform()->SetLocalPosition({0, 0, 0});
    auto* cell = o->GetComponent<RewardGoodsGo>();
    if (cell) {
        cell->InitData(reward, false, false, showCount);
        // Dressing comes after InitData, so the look has the last word on size and text colour.
        Dress(cell, look);
    }
    return cell;
}

// Works on the list from Under, not on the live children: moving child 0 out would make child 1
// the new child 0, and a loop by index would miss it.
void ReturnAll(eng::Transform* holder) {
    if (!holder) return;
    for (RewardGoodsGo* cell : Under(holder)) {
        eng::Object* o = cell->gameObject();
        // Away from the holder, the icon is no longer destroyed along with it.
        o->transform()->SetParent(Keeper()->transform(), false);
        o->transform()->SetLocalScale({1, 1, 1});
        PoolExtension::SetPool(kPool, o);
    }
}

// Looks at direct children only and passes over those that are not reward icons.
std::vector<RewardGoodsGo*> Under(eng::Transform* holder) {
    std::vector<RewardGoodsGo*> out;
    if (!holder) return out;
    for (int i = 0; i < holder->childCount(); ++i)
        if (auto* cell = holder->GetChild(i)->gameObject()->GetComponent<RewardGoodsGo>())
            out.push_back(cell);
    return out;
}

}  // namespace rewardicons
