/*
 * Fills and builds a cell that shows an icon with a count, plus an optional mark and background. A
 * list reaches a cell through the ScrollCellIndex message, whose index picks a reward from the
 * enclosing ItemGoRewardList; ShowReward then resolves the icon path and passes it with the count
 * to InitData. Both builders share one layout, which fills in the references that the setters
 * later test before use.
 */
#include "framework/ui/ItemGo.h"

#include <any>

#include "data/config/GameTables.h"
#include "data/state/GoodsManager.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Utility.h"

void ItemGo::Awake() {
    ReceiveMessage("ScrollCellIndex", [this](const std::any& a) {
        // The pointer form of any_cast gives null for a payload of another type, so such a message
        // is ignored instead of throwing.
        if (const int* i = std::any_cast<int>(&a)) ScrollCellIndex(*i);
    });
}

void ItemGo::InitData(const std::string& iconStr, const std::string& str, float scaleValue, bool showMark,
                      bool showBg) {
    ShowMark(showMark);
    if (eng::Image* bg = bgImg.get()) bg->gameObject()->SetActive(showBg);
    if (eng::Image* i = icon.get()) {
        std::shared_ptr<eng::Sprite> sprite = Utility::AssetRelate::LoadSprite(iconStr);
        i->SetSprite(sprite);
        // The native size comes from the sprite, so this has to follow SetSprite.
        i->SetNativeSize();
        // Without a sprite the image would draw a flat box.
        i->SetEnabled(sprite != nullptr);
        i->transform()->SetLocalScale({scaleValue, scaleValue, scaleValue});
    }
    if (eng::Text* t = countTxt.get()) t->SetText(str);
}

void ItemGo::SetTextColor(eng::Color color) {
    if (eng::Text* t = countTxt.get()) t->SetColor(color);
}

void ItemGo::ShowMark(bool show) {
    if (eng::Image* m = markImg.get()) m->gameObject()->SetActive(show);
}

void ItemGo::UpdateBg(bool showBg, eng::Color bgColor, RewardGoodsGo::E_GoodsBg bgName) {
    eng::Image* bg = bgImg.get();
    if (!bg) return;
    bg->gameObject()->SetActive(showBg);
    bg->SetSprite(RewardGoodsGo::BgSprite(bgName, blueImg, purpleImg, blackImg));
    bg->SetColor(bgColor);
}

// Leaves the cell as it was when no reward list encloses it, the list has no rewards, the index is
// out of range or the record is null.
void ItemGo::ScrollCellIndex(int idx) {
    const ItemGoRewardList* pop = GetComponentInParent<ItemGoRewardList>();
    const RewardStuffList* rewards = pop ? pop->CellRewards() : nullptr;
    if (!rewards || idx < 0 || idx >= static_cast<int>(rewards->size())) return;
    if (const RewardStuffPtr& reward = (*rewards)[static_cast<size_t>(idx)]) ShowReward(*reward);
}

std::string ItemGo::IconOf(const User_RewardStuff& reward) {
    // A fish id wins over a goods id: a fish that the tables lack gives an empty path, without a
    // try at the goods.
    if (reward.fishId != 0) {
        auto fish = GameTables::Main().GetCfgFishByFishId(reward.fishId);
        return fish ? fish->icon() : std::string();
    }
    if (reward.goodsId == 0) return {};
    GoodsManager* goods = GoodsManager::Instance();
    // Without a GoodsManager the row is read straight from the game tables.
    auto row = goods ? goods->GetCfgGoodsById(reward.goodsId)
                     : GameTables::Main().gameData().GetC_Goods(reward.goodsId);
    return row ? row->icon() : std::string();
}

bool ItemGo::ShowReward(const User_RewardStuff& reward) {
    if (reward.fishId == 0 && reward.goodsId == 0) return false;
    // A reward with a fish alone stores 0 here, so a reused cell does not keep the goods id of its
    // previous reward.
    goodsId = reward.goodsId;
    InitData(IconOf(reward), ToStringWithComma(reward.count, false), 1, false, false);
    return true;
}

// Offsets and boxes scale with `size`: at 100 the icon box is 70 square and raised by 8, and the
// count label is 120 wide.
void ItemGo::Lay(ItemGo* cell, eng::Object* o, float size) {
    using namespace uistyle;
    eng::Object* bg = Fill(o, "Bg");
    cell->bgImg = AddImage(bg, kWhite, "card_bg_blue");
    cell->bgImg->SetRaycastTarget(false);
    cell->blueImg = UISprite("card_bg_blue");
    cell->purpleImg = UISprite("card_bg_purple");
    cell->blackImg = UISprite("card_bg_black");
    // The icon keeps its native size: the tables' icons are drawn for these cells.
    eng::Object* ic = Place(o, "Icon", {0.5f, 0.5f}, {0, size * 0.08f}, {size * 0.7f, size * 0.7f});
    cell->icon = AddImage(ic, kWhite);
    cell->icon->SetPreserveAspect(true);
    cell->icon->SetRaycastTarget(false);
    cell->countTxt = Label(o, "Count", "", {0.5f, 0}, {0, size * 0.14f}, {size * 1.2f, size * 0.3f},
                           static_cast<int>(size * 0.24f), kWhite, eng::TextAnchor::MiddleCenter, true);
    eng::Object* mark = Place(o, "Mark", {1, 1}, {-size * 0.14f, -size * 0.14f}, {size * 0.3f, size * 0.3f});
    cell->markImg = AddImage(mark, kGreen, "icon_check");
    cell->markImg->SetRaycastTarget(false);
    mark->SetActive(false);
}

ItemGo* ItemGo::Build(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                      float size) {
    eng::Object* o = uistyle::Place(parent, name, anchor, pos, {size, size});
    auto* cell = o->AddComponent<ItemGo>();
    Lay(cell, o, size);
    return cell;
}

eng::Object* ItemGo::BuildTemplate(float size) {
    eng::Object* o = eng::Object::CreateTemplate("ItemGo", std::make_unique<eng::RectTransform>());
    // No Place call sizes a template as it does in Build, so its rect is set by hand before the
    // shared layout.
    eng::RectOf(o)->SetSizeDelta({size, size});
    auto* cell = o->AddComponent<ItemGo>();
    Lay(cell, o, size);
    return cell->gameObject();
}
