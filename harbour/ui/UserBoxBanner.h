#pragma once
// The box-stock dialog: both gift-box stocks (common and rare) with their counts, and the mark on
// the kind that the bottom bar's buy button places. Choosing an entry stores the choice and tells
// the bottom bar; the dialog stays open.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng
class UserBoxBanner;
class C_Goods;

class UserBoxItem : public eng::Cloneable<UserBoxItem> {
  public:
    UserBoxItem() = default;
    UserBoxItem(const UserBoxItem& o);

    eng::Ref<eng::Button> itemBtn;
    eng::Ref<eng::Image> icon;
    eng::Ref<eng::Image> bgImg;
    eng::Ref<eng::Image> markImg;
    eng::Ref<eng::Text> countTxt;
    eng::Ref<UserBoxBanner> parentGo;
    std::shared_ptr<C_Goods> goods;

    void InitData(UserBoxBanner* banner, const std::shared_ptr<C_Goods>& goodsRow, const std::string& count,
                  float scale, bool showMark, bool showBg);
    void SetMark(bool show);
    bool IsMarked() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings bound_;
};

class UserBoxBanner : public BaseUI {
  public:
    eng::Ref<eng::Button> baseBtn;
    eng::Ref<eng::Object> itemParent;
    std::vector<eng::Ref<UserBoxItem>> userBoxItems;  // 0: common stock, 1: rare stock

    void ShowDialog(const DialogArgs& args) override;
    void InitData();
    void OnClickItem(int goodsId);

  private:
    void Mark(int index);
};

// Builds the box-stock dialog, hidden, under the dialog layer: the two stock entries side by side
// (common, rare), each with its picture, count and mark, and an OK button that closes it.
UserBoxBanner* BuildUserBoxBanner(eng::Object* layer);
