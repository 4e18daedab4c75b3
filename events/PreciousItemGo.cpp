/*
 * Shows one pack as a card with its rewards, buttons, lock and path arrows, and supplies the slot
 * helpers that both kinds of dialog use. Place copies the template into a slot and calls InitData,
 * which ties the copy to a pack by its chain index and paints it. Taps do not change pack state
 * here: they post GetPreciousReward or go to AdsManager. In the chain dialogs the owner follows
 * with SetArrow and then ShowArrow, whereas points cards are painted by their claim state in
 * UpdateItemState.
 */
#include "events/PreciousItemGo.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/PreciousManager.h"
#include "events/RewardIcons.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/RewardGoodsGo.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "services/AdsManager.h"

using E = GameData::E_Activity;

namespace {
constexpr int kEnable = 0, kClaimed = 1;
void SetActive(const eng::Ref<eng::Object>& o, bool on) {
    if (eng::Object* obj = o.get()) obj->SetActive(on);
}
void SetActive(const eng::Ref<eng::Button>& b, bool on) {
    if (eng::Button* btn = b.get()) btn->gameObject()->SetActive(on);
}
}  // namespace

void PreciousItemGo::OnEnable() {
    // Attached once, however often the widget is shown.
    bound_.Clear();
    // The handlers go through a reference that is tested at tap time, so a tap does nothing once
    // the widget is gone.
    eng::Ref<PreciousItemGo> self(this);
    bound_.Click(cardBtn, [self] {
        if (PreciousItemGo* w = self.get()) w->GetRewards();
    });
    bound_.Click(freeBtn, [self] {
        if (PreciousItemGo* w = self.get()) w->GetRewards();
    });
    bound_.Click(adBtn, [self] {
        if (PreciousItemGo* w = self.get()) w->GetAdRewards();
    });
}

void PreciousItemGo::OnDisable() { bound_.Clear(); }

// The index counts through the manager's whole list for this chain, claimed packs included. A bad
// index leaves the widget as it was, with its old pack id.
void PreciousItemGo::InitData(int idx) {
    PreciousManager* m = PreciousManager::Instance();
    if (!m) return;
    auto* list = m->GetUserPreciousListByType(activityType);
    if (!list || idx < 0 || static_cast<size_t>(idx) >= list->size()) return;
    preciousId = (*list)[static_cast<size_t>(idx)]->preciousId;
    auto row = m->GetCfgPreciousByPreciousId(preciousId);
    if (!row) return;
    if (eng::Text* t = idText.get()) t->SetText(std::to_string(idx));
    const bool ad = row->type() == GameData::E_Precious::AD;
    const bool free = row->type() == GameData::E_Precious::Precious;
    // A pack type other than these two shows neither button. Points cards have no such buttons, so
    // for them both calls do nothing.
    SetActive(adBtn, ad);
    SetActive(freeBtn, free);
    if (ad && adBtnText) adBtnText->SetText(row->name());
    if (free && freeBtnText) freeBtnText->SetText(row->name());
    if (eng::Image* bg = actBg.get()) {
        if (ad && adSprite) bg->SetSprite(adSprite);
        if (free && normalSprite) bg->SetSprite(normalSprite);
    }
    if (eng::Object* parent = itemParent.get()) {
        // Icons from an earlier fill go back first, so filling the same widget again does not pile
        // them up.
        rewardicons::ReturnAll(parent->transform());
        // Empty reward entries are skipped, but the first icon that cannot be had ends the row.
        for (const auto& reward : row->rewards())
            if (reward && !rewardicons::Take(parent->transform(), *reward, true, rewardicons::Look::Card))
                break;
    }
    UpdateItemState();
}

// For the chain dialogs this just hides the arrows; the rest applies to points cards.
void PreciousItemGo::UpdateItemState() {
    HideArrow();
    if (activityType != E::PointsRewards) return;
    PreciousManager* m = PreciousManager::Instance();
    auto rec = m ? m->GetUserPreciousByPreciousId(activityType, preciousId) : nullptr;
    // A missing record counts as -1, which is neither claimable nor claimed: the card is grey and
    // its rewards carry no new mark.
    const int state = rec ? rec->preciouState : -1;
    if (eng::Object* parent = itemParent.get())
        for (RewardGoodsGo* cell : rewardicons::Under(parent->transform()))
            if (state == kClaimed) cell->UpdateMark(true);
    if (eng::Image* bg = actBg.get()) {
        // This replaces the sprite InitData chose by pack type. Claimable cards are lit; claimed
        // and still locked ones share the grey look.
        const auto& sprite = state == kEnable ? activeSprite : unActiveSprite;
        if (sprite) bg->SetSprite(sprite);
        bg->SetColor(state == kEnable ? eng::Color::White() : eng::Color{0.75f, 0.75f, 0.75f, 1});
    }
    SetActive(lockImage, false);
}

void PreciousItemGo::SetArrow(int idx) {
    arrowIdx = idx;
    // The lock follows the rule in PreciousDialog::GetPreciousReward that just the pack in slot 0
    // can be claimed.
    SetActive(lockImage, idx != 0);
}

void PreciousItemGo::HideArrow() {
    SetActive(arrowLeft, false);
    SetActive(arrowRight, false);
    SetActive(arrowBottom, false);
}

void PreciousItemGo::ShowArrow(int goCount) {
    HideArrow();
    // The last place on the path has nowhere to point. Slot 5 shows no arrow with a goCount of 6,
    // but with a goCount of 10 it passes, and 5 % 4 = 1 gives the downward arrow.
    if (activityType != E::PreciousNormal || arrowIdx >= goCount - 1) return;
    // The cases mirror the snake laid out in FillPreciousDialog: right from slot 0, down from 1,
    // left from 2, down from 3, then again from 4.
    switch (arrowIdx % 4) {
        case 0:
            SetActive(arrowRight, true);
            break;
        case 2:
            SetActive(arrowLeft, true);
            break;
        default:
            SetActive(arrowBottom, true);
            break;
    }
}

// Only announces the wish to claim. PointsRewardsDialog::GetReward and
// PreciousDialog::GetPreciousReward listen for this event and decide whether to pay.
void PreciousItemGo::GetRewards() {
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::GetPreciousReward,
                                            ActionArgs{preciousId});
    eng::log::Info("Get rewards");
}

void PreciousItemGo::GetAdRewards() {
    // The pack id goes to the ad manager and no claim is posted here; without a manager the tap
    // has no effect on the pack.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowGetPreciousVideo(preciousId);
    eng::log::Info("Get rewards");
}

namespace preciousslot {

PreciousItemGo* WidgetIn(eng::Object* slot) {
    if (!slot) return nullptr;
    for (eng::Transform* child : slot->transform()->children())
        if (!child->gameObject()->isDestroyed())
            if (auto* w = child->gameObject()->GetComponent<PreciousItemGo>()) return w;
    return nullptr;
}

// The position is relative to the slot: zero puts the card in place, while the chain dialog passes
// y -1000 for a pack that is to rise into view.
PreciousItemGo* Place(eng::Object* itemTemplate, eng::Object* slot, int chainIndex, eng::Vec3 local) {
    if (!itemTemplate || !slot) return nullptr;
    eng::Object* o = eng::Object::Instantiate(itemTemplate, slot->transform());
    o->SetActive(true);
    o->transform()->SetLocalPosition(local);
    o->transform()->SetLocalScale({1, 1, 1});
    auto* w = o->GetComponent<PreciousItemGo>();
    // InitData reads activityType, which BuildPreciousItemTemplate sets on the template, so the
    // copy already knows its chain.
    if (w) w->InitData(chainIndex);
    return w;
}

void Remove(PreciousItemGo* widget) {
    if (!widget) return;
    // The icons were taken through rewardicons and must be handed back before the card is
    // destroyed, or they would go down with it as its children.
    if (eng::Object* parent = widget->itemParent.get()) rewardicons::ReturnAll(parent->transform());
    eng::Destroy(widget->gameObject());
}

}  // namespace preciousslot

eng::Object* BuildPreciousItemTemplate(E chain) {
    using namespace uistyle;
    const bool points = chain == E::PointsRewards;
    // These sizes repeat the slot sizes set in the dialogs' layouts, 420 by 250 for points and 400
    // by 330 for the chains; change them together.
    const eng::Vec2 size = points ? eng::Vec2{420, 250} : eng::Vec2{400, 330};
    eng::Object* t = eng::Object::CreateTemplate("PreciousItemGo", std::make_unique<eng::RectTransform>());
    eng::RectOf(t)->SetSizeDelta(size);
    auto* w = t->AddComponent<PreciousItemGo>();
    w->activityType = chain;
    w->actBg = eng::Ref<eng::Image>(AddImage(t, kCream, "card_bg_yellow"));
    // On points cards the whole card is the button; chain cards get separate buttons below.
    if (points) w->cardBtn = eng::Ref<eng::Button>(t->AddComponent<eng::Button>());
    w->normalSprite = UISprite("card_bg_yellow");
    w->adSprite = UISprite("card_bg_purple");
    w->activeSprite = UISprite("card_bg_green");
    w->unActiveSprite = UISprite("card_bg_grey");
    w->idText = eng::Ref<eng::Text>(
        Label(t, "IdText", "", {0, 1}, {40, -30}, {60, 44}, 32, kNavy, eng::TextAnchor::MiddleCenter));
    w->itemParent = eng::Ref<eng::Object>(Place(t, "ItemParent", {0.5f, 0.5f}, {0, 30}, {size.x - 40, 130}));
    auto* row = w->itemParent->AddComponent<eng::HorizontalLayoutGroup>();
    row->spacing = 10;
    row->childAlignment = eng::TextAnchor::MiddleCenter;
    // The layout group places the icons but leaves their size alone.
    row->childControlWidth = row->childControlHeight = false;
    if (!points) {
        eng::Button* free =
            MakeButton(t, "FreeBtn", {0.5f, 0}, {0, 60}, {280, 100}, kGreen, "btn_green", "", 44);
        w->freeBtn = eng::Ref<eng::Button>(free);
        w->freeBtnText = eng::Ref<eng::Text>(
            Label(free->gameObject(), "Text", "", {0.5f, 0.5f}, {0, 0}, {260, 90}, 44, kWhite));
        // Sits at the same spot as the free button, since InitData shows at most one of the two.
        eng::Button* ad = MakeButton(t, "AdBtn", {0.5f, 0}, {0, 60}, {280, 100}, kSea, "btn_blue", "", 44);
        eng::Object* adIcon = Place(ad->gameObject(), "Ad", {0, 0.5f}, {50, 0}, {70, 70});
        AddImage(adIcon, kWhite, "icon_ad", kIconAtlas);
        w->adBtn = eng::Ref<eng::Button>(ad);
        w->adBtnText = eng::Ref<eng::Text>(
            Label(ad->gameObject(), "Text", "", {0.5f, 0.5f}, {30, 0}, {190, 90}, 44, kWhite));
    }
    eng::Object* right = Place(t, "ArrowRight", {1, 0.5f}, {10, 0}, {60, 60});
    AddImage(right, kOrange, "icon_arrow_right");
    eng::Object* left = Place(t, "ArrowLeft", {0, 0.5f}, {-10, 0}, {60, 60});
    AddImage(left, kOrange, "icon_arrow_left");
    eng::Object* bottom = Place(t, "ArrowBottom", {0.5f, 0}, {0, -10}, {60, 60});
    AddImage(bottom, kOrange, "icon_arrow_right");
    // The right-pointing icon is turned a quarter clockwise to point down.
    bottom->transform()->SetLocalEulerAngles({0, 0, -90});
    w->arrowRight = eng::Ref<eng::Object>(right);
    w->arrowLeft = eng::Ref<eng::Object>(left);
    w->arrowBottom = eng::Ref<eng::Object>(bottom);
    eng::Object* lock = Fill(t, "LockImage");
    AddImage(lock, {0.05f, 0.10f, 0.18f, 0.55f}, "panel_dark");
    eng::Object* padlock = Place(lock, "Lock", {0.5f, 0.5f}, {0, 0}, {110, 110});
    AddImage(padlock, kWhite, "icon_lock");
    lock->SetActive(false);
    w->lockImage = eng::Ref<eng::Object>(lock);
    // Arrows start hidden, and ShowArrow lights at most one of them.
    for (eng::Object* a : {right, left, bottom}) a->SetActive(false);
    return t;
}
