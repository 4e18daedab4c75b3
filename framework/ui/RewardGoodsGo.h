#pragma once
// The icon-and-count cell that reward lists show for one configured reward: the goods icon, the
// amount in grouped digits, an optional corner mark (a "claimed" tick), an optional coloured
// background and an optional count. InitData fills it; the setters restyle it afterwards.
#include <memory>

#include "data/config/GameData.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/util/BigNumber.h"

namespace eng {
class Image;
class Sprite;
class Text;
}  // namespace eng

class RewardGoodsGo : public eng::Cloneable<RewardGoodsGo> {
  public:
    enum class E_GoodsBg { blue = 0, purple = 1, black = 2 };
    // The goods id that stands for a fish in reward records: the cell shows no icon for it.
    static constexpr int FishGoodsPlaceholderId = 99;

    RewardGoodsGo() = default;
    RewardGoodsGo(const RewardGoodsGo& o)
        : Cloneable(o),
          Mark(o.Mark),
          ImageBg(o.ImageBg),
          ItemImage(o.ItemImage),
          ItemCount(o.ItemCount),
          blueImg(o.blueImg),
          purpleImg(o.purpleImg),
          blackImg(o.blackImg),
          goodsId(o.goodsId) {}

    eng::Ref<eng::Object> Mark;
    eng::Ref<eng::Image> ImageBg;
    eng::Ref<eng::Image> ItemImage;
    eng::Ref<eng::Text> ItemCount;
    std::shared_ptr<eng::Sprite> blueImg, purpleImg, blackImg;

    void InitData(const C_Rewards& rewards, bool showMark, bool showBg, bool showCount);
    void UpdateMark(bool showMark);
    void UpdateCount(bool showCount);
    // The sprite and tint are set also when the background is hidden.
    void UpdateBg(bool showBg, eng::Color bgColor, E_GoodsBg bgName);
    // The background sprite of a look: blue, purple, any other black.
    static const std::shared_ptr<eng::Sprite>& BgSprite(E_GoodsBg bgName,
                                                        const std::shared_ptr<eng::Sprite>& blue,
                                                        const std::shared_ptr<eng::Sprite>& purple,
                                                        const std::shared_ptr<eng::Sprite>& black);
    void UpdateTextColor(eng::Color textColor);
    void UpdateSize(int size);

    int GoodsId() const { return goodsId; }
    // The amount the cell shows for a reward row: earn-time rewards are worth that many seconds of
    // offline income, plus their extra parameter when it is positive.
    static eng::BigNumber AmountOf(const C_Rewards& rewards);

  private:
    int goodsId = 0;
};
