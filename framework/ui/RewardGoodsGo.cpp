/*
 * Fills and restyles one reward cell from a reward row. InitData does the whole job: it looks up
 * the goods row for the icon, gets the amount from AmountOf and then runs the single setters with
 * default looks. Every widget is optional, so a cell without a mark, background or count just
 * skips that part.
 */
#include "framework/ui/RewardGoodsGo.h"

#include "data/config/GameTables.h"
#include "data/state/EarningManager.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/util/BigNumber.h"
#include "framework/util/Utility.h"

// The multiplication comes before the addition, so the extra parameter is not scaled by the
// income. An earn-time row with count 60 and parameter 30, at an offline income of 5, gives 60 * 5
// + 30 = 330. For other reward types the parameter is ignored and the count is the amount.
eng::BigNumber RewardGoodsGo::AmountOf(const C_Rewards& rewards) {
    eng::BigNumber amount = eng::BigNumber::Parse(rewards.count());
    if (rewards.reward_type() == GameData::E_RewerType::EarnTime) {
        EarningManager* earning = EarningManager::Instance();
        // Without a live manager the static computation supplies the income, so the amount does
        // not depend on an instance being there.
        amount *= earning ? earning->OfflineEarning() : EarningManager::ComputeOfflineEarning();
        if (rewards.param() > 0) amount += eng::BigNumber(rewards.param());
    }
    return amount;
}

void RewardGoodsGo::InitData(const C_Rewards& rewards, bool showMark, bool showBg, bool showCount) {
    goodsId = rewards.goods_id();
    std::shared_ptr<C_Goods> goods = GameTables::Main().gameData().GetC_Goods(goodsId);
    if (eng::Image* icon = ItemImage.get()) {
        std::shared_ptr<eng::Sprite> sprite;
        // An unknown goods id and the fish placeholder both leave the sprite null, which clears
        // the icon a reused cell may still have and disables the image below.
        if (goods && goodsId != FishGoodsPlaceholderId)
            sprite = Utility::AssetRelate::LoadSprite(goods->icon());
        icon->SetSprite(sprite);
        // An empty icon keeps its size and draws nothing (an image without a sprite would draw a
        // flat box).
        icon->SetNativeSize();
        icon->SetEnabled(sprite != nullptr);
    }
    if (eng::Text* count = ItemCount.get()) count->SetText(ToStringWithComma(AmountOf(rewards), false));
    UpdateMark(showMark);
    // Background and text colour go back to blue and white on every fill, so a caller that wants
    // another look must call UpdateBg or UpdateTextColor after InitData.
    UpdateBg(showBg, eng::Color::White(), E_GoodsBg::blue);
    UpdateTextColor(eng::Color::White());
    UpdateCount(showCount);
}

void RewardGoodsGo::UpdateMark(bool showMark) {
    if (eng::Object* mark = Mark.get()) mark->SetActive(showMark);
}

void RewardGoodsGo::UpdateCount(bool showCount) {
    if (eng::Text* count = ItemCount.get()) count->gameObject()->SetActive(showCount);
}

void RewardGoodsGo::UpdateBg(bool showBg, eng::Color bgColor, E_GoodsBg bgName) {
    eng::Image* bg = ImageBg.get();
    if (!bg) return;
    bg->gameObject()->SetActive(showBg);
    bg->SetSprite(BgSprite(bgName, blueImg, purpleImg, blackImg));
    bg->SetColor(bgColor);
}

// Returns a reference to one of the three arguments, not a copy: the pointers passed in must
// outlive the use of the result, so do not keep a result obtained from temporaries.
const std::shared_ptr<eng::Sprite>& RewardGoodsGo::BgSprite(E_GoodsBg bgName,
                                                            const std::shared_ptr<eng::Sprite>& blue,
                                                            const std::shared_ptr<eng::Sprite>& purple,
                                                            const std::shared_ptr<eng::Sprite>& black) {
    switch (bgName) {
        case E_GoodsBg::blue:
            return blue;
        case E_GoodsBg::purple:
            return purple;
        default:
            return black;
    }
}

void RewardGoodsGo::UpdateTextColor(eng::Color textColor) {
    if (eng::Text* count = ItemCount.get()) count->SetColor(textColor);
}

void RewardGoodsGo::UpdateSize(int size) {
    if (eng::RectTransform* rt = eng::RectOf(this)) {
        const float s = static_cast<float>(size);
        rt->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Horizontal, s);
        rt->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Vertical, s);
    }
}
