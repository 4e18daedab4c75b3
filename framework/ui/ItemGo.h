#pragma once
// The small icon-and-count cell of the reward pop-up, the inbox rows, the talk bubbles and the
// workshop's order pop-up: an icon at its native size (scaled), a count, an optional check mark and
// an optional tinted background of one of three looks. Inside the reward pop-up's list it shows the
// pop-up's reward of its index; anywhere else its owner fills it.
#include <memory>
#include <string>

#include "data/state/SaveRecords.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/ui/RewardGoodsGo.h"

namespace eng {
class Image;
class Sprite;
class Text;
}  // namespace eng

// A list whose ItemGo cells show its own rewards by their index: the reward pop-up.
class ItemGoRewardList {
  public:
    virtual ~ItemGoRewardList() = default;
    // The rewards the cells show, or null when there are none.
    virtual const RewardStuffList* CellRewards() const = 0;
};

class ItemGo : public eng::Cloneable<ItemGo> {
  public:
    ItemGo() = default;
    ItemGo(const ItemGo& o)
        : Cloneable(o),
          icon(o.icon),
          bgImg(o.bgImg),
          markImg(o.markImg),
          countTxt(o.countTxt),
          blueImg(o.blueImg),
          purpleImg(o.purpleImg),
          blackImg(o.blackImg),
          goodsId(o.goodsId) {}

    eng::Ref<eng::Image> icon;
    eng::Ref<eng::Image> bgImg;
    eng::Ref<eng::Image> markImg;
    eng::Ref<eng::Text> countTxt;
    std::shared_ptr<eng::Sprite> blueImg, purpleImg, blackImg;
    int goodsId = 0;

    void Awake() override;

    // Icon `iconStr` (a sprite path of a table row) at its native size times `scaleValue`, count text
    // `str`, the mark and the background shown or hidden.
    void InitData(const std::string& iconStr, const std::string& str, float scaleValue, bool showMark,
                  bool showBg);
    void SetTextColor(eng::Color color);
    void ShowMark(bool show);
    // The sprite follows `bgName` (blue, purple, any other black) and is tinted `bgColor`.
    void UpdateBg(bool showBg, eng::Color bgColor, RewardGoodsGo::E_GoodsBg bgName);
    // Inside a reward pop-up (an ItemGoRewardList): shows its reward `idx`. Elsewhere nothing.
    void ScrollCellIndex(int idx);

    // Shows one reward record as the lists do: its icon, its count in grouped digits, scale 1, no
    // mark, no background. A record that names neither a fish nor goods leaves the cell as it was
    // (false).
    bool ShowReward(const User_RewardStuff& reward);
    // The icon path of a reward record: the fish's when it is a fish, else the goods'; empty when
    // the tables lack it or the record names neither.
    static std::string IconOf(const User_RewardStuff& reward);

    // A cell of `size` x `size` under `parent` (anchored at `anchor`, at `pos`), with the three
    // background looks.
    static ItemGo* Build(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                         float size);
    // A template cell for recycling lists.
    static eng::Object* BuildTemplate(float size);

  private:
    static void Lay(ItemGo* cell, eng::Object* o, float size);
};
