#include "harbour/ui/UserBoxBanner.h"

#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/util/Utility.h"

UserBoxItem::UserBoxItem(const UserBoxItem& o)
    : Cloneable(o), itemBtn(o.itemBtn), icon(o.icon), bgImg(o.bgImg), markImg(o.markImg), countTxt(o.countTxt) {}

void UserBoxItem::InitData(UserBoxBanner* banner, const std::shared_ptr<C_Goods>& goodsRow, const std::string& count,
                           float scale, bool showMark, bool showBg) {
    parentGo = eng::Ref<UserBoxBanner>(banner);
    goods = goodsRow;
    SetMark(showMark);
    if (bgImg) bgImg->gameObject()->SetActive(showBg);
    if (icon && goods) {
        icon->SetSprite(Utility::AssetRelate::LoadSprite(goods->icon()));
        icon->SetNativeSize();
        icon->transform()->SetLocalScale({scale, scale, scale});
    }
    if (countTxt) countTxt->SetText(count);
}

void UserBoxItem::SetMark(bool show) {
    if (markImg) markImg->gameObject()->SetActive(show);
}

bool UserBoxItem::IsMarked() const { return markImg && markImg->gameObject()->activeSelf(); }

void UserBoxItem::OnEnable() {
    eng::Button* b = itemBtn.get();
    if (!b) return;
    if (clickId_ >= 0) b->onClick.RemoveListener(clickId_);
    clickId_ = b->onClick.AddListener([this] {
        if (UserBoxBanner* banner = parentGo.get())
            if (goods) banner->OnClickItem(goods->id());
    });
}

void UserBoxItem::OnDisable() {
    if (eng::Button* b = itemBtn.get(); b && clickId_ >= 0) b->onClick.RemoveListener(clickId_);
    clickId_ = -1;
}

void UserBoxBanner::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    InitData();
}

void UserBoxBanner::InitData() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return;
    GoodsManager* goods = GoodsManager::Instance();
    const GiftBoxPtr stocks[2] = {save->userGroundSaveObj.normalUserBox, save->userGroundSaveObj.rareUserBox};
    for (size_t i = 0; i < 2 && i < userBoxItems.size(); ++i) {
        UserBoxItem* item = userBoxItems[i].get();
        if (!item || !stocks[i]) continue;
        auto row = goods ? goods->GetCfgGoodsById(stocks[i]->GoodsId) : nullptr;
        item->InitData(this, row, ToStringWithComma(eng::BigNumber(stocks[i]->count), false), 1.0f, false, false);
    }
    const int current = save->userGroundSaveObj.currentBox;
    if (current == GameConfig::CommonGiftBoxId) Mark(0);
    if (current == GameConfig::RareGiftBoxId) Mark(1);
}

void UserBoxBanner::Mark(int index) {
    for (size_t i = 0; i < userBoxItems.size(); ++i)
        if (UserBoxItem* item = userBoxItems[i].get()) item->SetMark(static_cast<int>(i) == index);
}

void UserBoxBanner::OnClickItem(int goodsId) {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (save && (goodsId == GameConfig::RareGiftBoxId || goodsId == GameConfig::CommonGiftBoxId)) {
        save->userGroundSaveObj.currentBox = goodsId;
        save->SaveGround();
        Mark(goodsId == GameConfig::RareGiftBoxId ? 1 : 0);
    }
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::SwitchUserBox, ActionArgs{goodsId});
}
