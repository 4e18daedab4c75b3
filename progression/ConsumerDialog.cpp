/*
 * Fills a dialog with pooled cells for the saved customer records, serves them and closes the gaps
 * they leave. Showing it rebuilds the cells from the saved list, then CheckConsumer brings record
 * ids in line with the places and draws customers for the free ones. A successful serve starts a
 * leaving motion whose completion posts MeetConsumer; the dialog hears it, drops record and cell
 * and runs CheckConsumer again. The index in consumerGoList is the place, and cells are matched to
 * records by pointer. Hiding the dialog returns the cells to their pools.
 */
#include "progression/ConsumerDialog.h"

#include <algorithm>

#include "data/config/GameTables.h"
#include "data/state/ActivityManager.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/util/Random.h"
#include "framework/core/Features.h"
#include "framework/core/PoolManager.h"
#include "framework/core/PoolRegister.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "progression/ConsumerManager.h"
#include "services/AdsManager.h"

using Type = GameData::E_Activity;
using Action = ActionEnums::ActionID;
using Pool = PoolEnums::PoolId;
using eng::BigNumber;

using uistyle::SetText;

namespace {

void Show(const eng::Ref<eng::Object>& o, bool shown) {
    if (eng::Object* obj = o.get()) obj->SetActive(shown);
}

void SetSprite(const eng::Ref<eng::Image>& i, const std::shared_ptr<eng::Sprite>& s) {
    if (eng::Image* image = i.get()) image->SetSprite(s);
}

BigNumber DepotCount(int fishId) {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    return save ? save->GetDepotFishCountById(fishId) : BigNumber();
}

// Goods without a row give a null sprite, which SetSprite passes on to the image instead of
// skipping the call.
std::shared_ptr<eng::Sprite> GoodsIcon(int goodsId) {
    auto goods = GameTables::Main().gameData().GetC_Goods(goodsId);
    return goods ? Utility::AssetRelate::LoadSprite(goods->icon_small()) : nullptr;
}

constexpr float kNeedStep = 70;  // wanted-fish cells, top down

}  // namespace

// ---- wanted fish -----------------------------------------------------------------------------------

void ConsumerNeedItem::InitData(const DepotFishPtr& fData) {
    // Stored before the row lookup, so the amounts and the label are still set for a fish that has
    // no config row.
    fishData = fData;
    if (fData)
        if (auto row = GameTables::Main().GetCfgFishByFishId(fData->id))
            if (eng::Image* i = icon.get()) {
                i->SetSprite(Utility::AssetRelate::LoadSprite(row->icon()));
                i->SetPreserveAspect(true);
            }
    UpdateCount();
}

bool ConsumerNeedItem::IsConditionMet() const {
    // An equal amount is enough: with 5 wanted, 5 in the depot passes and 4 does not. The depot is
    // read anew on each call, so the answer does not depend on an earlier UpdateCount.
    return fishData && DepotCount(fishData->id) >= fishData->fishCount;
}

void ConsumerNeedItem::UpdateCount() {
    if (!fishData) return;
    const bool met = IsConditionMet();
    SetSprite(bg, met ? greenLabel : redLabel);
    SetText(needCountText, ToStringWithComma(fishData->fishCount, false));
    SetText(ownCountText, ToStringWithComma(DepotCount(fishData->id), false));
    Show(markIcon, met);
}

void ConsumerNeedItem::UpdateFishDepot() {
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance(); save && fishData)
        save->CheckAndReduceDepotFish(fishData->id, fishData->fishCount);
}

// ---- a customer --------------------------------------------------------------------------------------

void ConsumerItem::ClearNeeds() {
    for (const auto& n : needItems)
        if (ConsumerNeedItem* item = n.get()) {
            // The pooled item lets go of the record, so it no longer points at a fish of a
            // customer that has left.
            item->fishData = nullptr;
            PoolExtension::SetPool(Pool::Consume_Need_Item, item->gameObject());
        }
    needItems.clear();
}

void ConsumerItem::Recycle() {
    // Killed, not completed: a recycled cell neither moves, fades nor releases a place later.
    for (eng::Tween* t : {&slide_, &leaveMove_, &leaveFade_, &shake_}) {
        t->Kill(false);
        *t = eng::Tween();
    }
    // The leaving motion normally resets this on completion, but it was killed above and can no
    // longer do so.
    isPlaying = false;
    ClearNeeds();
    consumerData = nullptr;
}

void ConsumerItem::InitData(const ConsumerPtr& cData) {
    // Both leaving tweens end before y and alpha are reset below; one still running would
    // overwrite the reset values on its next step.
    leaveMove_.Kill(false);
    leaveFade_.Kill(false);
    consumerData = cData;
    isPlaying = false;
    eng::Vec3 p = transform()->localPosition();
    // A served cell ends its motion at y 75 and alpha 0, so a reused one has to be put back. Its x
    // is kept because SpawnConsumer has just set the arrival position.
    transform()->SetLocalPosition({p.x, 0, p.z});
    if (eng::CanvasGroup* g = fade.get()) g->SetAlpha(1);
    ClearNeeds();
    if (!cData) return;
    eng::Object* parent = consumerNeedParent.get();
    for (const DepotFishPtr& f : cData->fishes) {
        eng::Object* o = PoolExtension::GetPool(Pool::Consume_Need_Item, true);
        auto* need = o ? o->GetComponent<ConsumerNeedItem>() : nullptr;
        if (!need) continue;
        if (parent) o->transform()->SetParent(parent->transform(), false);
        // The offset uses the count before this cell is added: 0, -70, -140 and so on. A fish
        // whose cell could not be had is not counted, so it leaves no gap.
        o->transform()->SetLocalPosition({0, -kNeedStep * static_cast<float>(needItems.size()), 0});
        o->transform()->SetLocalScale({1, 1, 1});
        need->InitData(f);
        needItems.emplace_back(need);
    }
    SetSprite(currencyIcon, GoodsIcon(cData->goodsId));
    SetText(coinText, ToStringWithComma(cData->count, false));
    if (auto row = GameTables::Main().cfgGameData().GetC_Consumer(cData->cid))
        SetSprite(consumerIcon, Utility::AssetRelate::LoadSprite(row->icon()));
    // Only the first extra reward is shown. An empty list or a null first entry hides the group,
    // which also clears away what a reused cell showed before.
    const bool extra = !cData->otherRewardList.empty() && cData->otherRewardList.front();
    Show(otherReward, extra);
    if (extra) {
        const auto& r = cData->otherRewardList.front();
        SetText(otherRewardCount, ToStringWithComma(r->count, false));
        SetSprite(otherRewardImg, GoodsIcon(r->goodsId));
    }
}

void ConsumerItem::UpdateData(int idx) {
    if (!consumerData) return;
    // The place is written into the shared record itself, so the record in the saved list carries
    // it when the save below runs.
    consumerData->id = idx;
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) save->SaveConsumer();
}

bool ConsumerItem::AllCovered() const {
    // A customer with no wanted-fish cells counts as covered, and so does a cell whose reference
    // has gone.
    return std::all_of(needItems.begin(), needItems.end(),
                       [](const eng::Ref<ConsumerNeedItem>& n) { return !n.get() || n->IsConditionMet(); });
}

void ConsumerItem::UpdateAllFishData() {
    // Hidden first, so that the early return for a missing row below cannot leave the hearts of an
    // earlier covered state showing.
    Show(heartGroup, false);
    for (const auto& n : needItems)
        if (ConsumerNeedItem* item = n.get()) item->UpdateCount();
    // Green wins over the customer's own colour. The colour is chosen again once the fish no
    // longer suffice, for instance after another customer has taken them.
    if (AllCovered()) {
        SetSprite(bgImage, greenBg);
        Show(heartGroup, true);
        return;
    }
    auto row = consumerData ? GameTables::Main().cfgGameData().GetC_Consumer(consumerData->cid) : nullptr;
    if (!row) return;
    const std::string& kind = row->bg_type();
    if (kind == "Brown")
        SetSprite(bgImage, brownBg);
    else if (kind == "Blue")
        SetSprite(bgImage, blueBg);
    else if (kind == "Yellow")
        SetSprite(bgImage, yellowBg);
    else if (kind == "Purple")
        SetSprite(bgImage, purpleBg);
    // Any other kind keeps the background it has.
}

void ConsumerItem::ClickConsumer() {
    // MetConsumer also returns false while the customer is already leaving, so a second tap in
    // that time plays the sound too.
    if (MetConsumer()) return;
    if (SoundController* sound = SoundController::Instance())
        sound->Play(SoundController::E_Sound::Unknow, 0.5f);
}

bool ConsumerItem::MetConsumer() {
    // One customer can be served once only: from a successful serve until the leaving motion
    // completes, further taps and sell-all are turned away here.
    if (isPlaying || !consumerData) return false;
    ConsumerManager* customers = ConsumerManager::Instance();
    if (!customers) return false;
    auto at = [](const auto& ref, eng::Vec3 fallback) {
        auto* c = ref.get();
        return c ? c->transform()->position() : fallback;
    };
    // World positions are taken before the leaving motion starts. The cell's own position stands
    // in for a coin text or reward image that is not there.
    const eng::Vec3 here = transform()->position();
    // ServeConsumer has the last word. When it refuses, nothing in the cell has changed yet, so
    // there is nothing to undo.
    if (!customers->ServeConsumer(consumerData, at(coinText, here), at(otherRewardImg, here), here))
        return false;
    isPlaying = true;
    // The completion runs a quarter of a second later, when the cell may be gone; the reference is
    // tested there instead of using a raw this.
    eng::Ref<ConsumerItem> self(this);
    // The event carries the record, not the place, because places shift when another customer
    // leaves first. Holding it here also keeps it at hand after the cell has dropped its own
    // pointer.
    const ConsumerPtr served = consumerData;
    leaveMove_ =
        eng::Tweens::LocalMoveY(transform(), kLeaveY, kLeaveSeconds)
            .SetEase(eng::Ease::OutSine)
            .OnComplete([self, served] {
                if (ConsumerItem* item = self.get()) item->isPlaying = false;
                ActionManagerExtension::PostActionEvent(nullptr, Action::MeetConsumer, ActionArgs{served});
            });
    // The fade takes 0.15 s and the rise 0.25 s, so the cell is already invisible when the
    // completion asks for its release.
    if (eng::CanvasGroup* g = fade.get()) leaveFade_ = eng::Tweens::Fade(g, 0, kFadeSeconds);
    return true;
}

void ConsumerItem::SlideTo(float x) {
    // Two tweens on x would pull against each other, so the old one goes first. The leaving motion
    // drives only y, so a cell can slide left and rise at the same time.
    slide_.Kill(false);
    slide_ = eng::Tweens::LocalMoveX(transform(), x, 0.25f);
}

void ConsumerItem::Update() {
    const float dt = eng::Time::deltaTime();
    shakeDelayTime -= dt;
    if (shakeDelayTime <= 0) {
        // To an absolute angle: after the first turn the portrait stays there.
        if (eng::Image* portrait = consumerIcon.get())
            shake_ = eng::Tweens::LocalRotate(portrait->transform(), {0, 0, kShakeAngle}, 0.5f);
        // The random wait of 1 to 3 seconds is drawn by each cell for itself, so the portraits do
        // not move in step.
        shakeDelayTime = eng::Random::Range(1.f, 3.f);
    }
    // This timer starts at 0, so the first update already sets the heart; after that the activity
    // is looked up about once a second instead of every frame.
    stateCheckTime -= dt;
    if (stateCheckTime <= 0) {
        Show(popHeart, ActivityManager::IsActivityInTime(Type::SeasonPass));
        stateCheckTime = 1;
    }
}

void ConsumerItem::OnEnable() {
    // Paired with the Clear in OnDisable, so a cell that is shown again and again does not gather
    // click handlers.
    bound_.Click(consumerBtn, [this] { ClickConsumer(); });
}

void ConsumerItem::OnDisable() { bound_.Clear(); }

// ---- the dialog ------------------------------------------------------------------------------------

ConsumerItem* ConsumerDialog::Cell(int place) const {
    // Out-of-range places give null rather than reading past the list; MeetConsumer relies on this
    // when it looks up an id taken from a record.
    if (place < 0 || place >= static_cast<int>(consumerGoList.size())) return nullptr;
    eng::Object* o = consumerGoList[static_cast<size_t>(place)].get();
    return o ? o->GetComponent<ConsumerItem>() : nullptr;
}

void ConsumerDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    SetText(gemPriceText, Utility::ValueFormatRelate::ValueWithComma(kRefreshRubies, false));
    // Loading comes first because CheckConsumer fills only the places behind the existing cells:
    // with two saved customers it draws new ones for places 2 and 3.
    LoadConsumer();
    CheckConsumer();
    UpdateConsumerFishCount();
}

void ConsumerDialog::RecycleCell(eng::Object* cell) {
    if (!cell) return;
    // The item empties itself before the cell is pooled, so its wanted-fish cells return to their
    // own pool instead of staying under the customer cell.
    if (auto* item = cell->GetComponent<ConsumerItem>()) item->Recycle();
    PoolExtension::SetPool(Pool::Active_Consumer, cell);
}

void ConsumerDialog::LoadConsumer() {
    // Cells left from an earlier showing go back first, so calling ShowDialog twice without hiding
    // does not double the customers.
    for (const auto& c : consumerGoList) RecycleCell(c.get());
    consumerGoList.clear();
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return;
    // A copy of the list of the very records: spawning does not change the list.
    const std::vector<ConsumerPtr> saved = save->saveConsumerObject.FarmConsumerList;
    for (size_t i = 0; i < saved.size() && i < static_cast<size_t>(kMaxPlaces); ++i)
        SpawnConsumer(saved[i], static_cast<int>(i));
}

void ConsumerDialog::SpawnConsumer(const ConsumerPtr& consumer, int place) {
    eng::Object* o = PoolExtension::GetPool(Pool::Active_Consumer, true);
    auto* item = o ? o->GetComponent<ConsumerItem>() : nullptr;
    if (!item) return;
    if (eng::Object* parent = places.get()) o->transform()->SetParent(parent->transform(), false);
    o->transform()->SetLocalScale({1, 1, 1});
    // The cell starts to the right of its place and slides in: from -100 to -250 at place 0, from
    // 440 to 260 at place 3. This must come before InitData, which keeps the x it finds.
    o->transform()->SetLocalPosition({ArrivalX(place), 0, 0});
    item->InitData(consumer);
    item->SlideTo(PlaceX(place));
    // The cell goes to the end of the list, so callers pass places in rising order, with the
    // list's size as the next one.
    consumerGoList.emplace_back(o);
}

void ConsumerDialog::CheckConsumer() {
    for (int p = 0; p < static_cast<int>(consumerGoList.size()); ++p) {
        ConsumerItem* item = Cell(p);
        // A record id that differs from the list index marks a cell that has moved up. If place 1
        // of four leaves, the records with ids 2 and 3 now stand at 1 and 2: they slide to x -80
        // and 90 and take those ids, and place 3 is free for a new customer.
        if (!item || !item->consumerData || item->consumerData->id == p) continue;
        item->SlideTo(PlaceX(p));
        item->UpdateData(p);
    }
    if (ConsumerManager* customers = ConsumerManager::Instance())
        for (int p = static_cast<int>(consumerGoList.size()); p < kMaxPlaces; ++p) {
            ConsumerPtr fresh = customers->CreateConsumerObject(p);
            // No row to draw: the places from here stay empty until the next release or showing.
            if (!fresh) break;
            SpawnConsumer(fresh, p);
        }
    // All cells are counted again, not just the new ones: the customer who left may have used up
    // fish that the others also want.
    UpdateConsumerFishCount();
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) save->SaveConsumer();
}

void ConsumerDialog::ReleaseConsumer(int idx) {
    if (idx >= 0 && idx < static_cast<int>(consumerGoList.size())) {
        // Both pointers are taken while idx still means this cell; after the erase below it means
        // the right-hand neighbour.
        eng::Object* cell = consumerGoList[static_cast<size_t>(idx)].get();
        ConsumerItem* item = Cell(idx);
        if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
            save && item && item->consumerData) {
            auto& list = save->saveConsumerObject.FarmConsumerList;
            // The record is removed by pointer, not by idx, so this does not depend on the saved
            // list having the same order as the cells.
            list.erase(std::remove(list.begin(), list.end(), item->consumerData), list.end());
            save->SaveConsumer();
        }
        // The cell leaves the list before CheckConsumer renumbers. Recycling has to wait until the
        // record is out of the saved list, because it clears the item's consumerData, by which the
        // record is found.
        consumerGoList.erase(consumerGoList.begin() + idx);
        RecycleCell(cell);
    }
    // Runs for an index outside the list too, so releasing an empty place still tries to fill it.
    CheckConsumer();
}

void ConsumerDialog::MeetConsumer(const ActionArgs& args) {
    const ConsumerPtr served = args.Get<ConsumerPtr>(0, nullptr);
    if (!served) return;
    // The cell of that very record: at its place, as the ids keep it.
    int idx = served->id;
    ConsumerItem* item = Cell(idx);
    // The id is only the quick way. If another record stands at that place, all cells are searched
    // for the served one.
    if (!item || item->consumerData != served) {
        idx = -1;
        for (int p = 0; p < static_cast<int>(consumerGoList.size()); ++p)
            if (ConsumerItem* c = Cell(p); c && c->consumerData == served) idx = p;
    }
    if (idx < 0) return;  // its cell went back to the pool meanwhile
    ReleaseConsumer(idx);
}

void ConsumerDialog::ReleaseAll() {
    // Counts down because each release refills the row at its right end. From A B C D the row
    // becomes A B C E, A B E F, A E F G and E F G H, so all four are replaced. Counting up would
    // end with B D F H and keep two of the old customers.
    for (int p = kMaxPlaces - 1; p >= 0; --p) ReleaseConsumer(p);
}

void ConsumerDialog::RefreshConsumer() {
    // The customers are replaced only when the spending succeeds; otherwise the row stays as it
    // is.
    if (CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Ruby, BigNumber(kRefreshRubies), true))
        ReleaseAll();
}

void ConsumerDialog::AdRefreshConsumer() {
    // This only asks for the video. The replacing happens in AdsRefreshConsumer, when the action
    // of that name arrives.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRefreshConsumerVideo();
}

void ConsumerDialog::AdsRefreshConsumer(const ActionArgs&) { ReleaseAll(); }

void ConsumerDialog::AllSell() {
    // Walks over a copy, so the loop stays valid even if serving changes consumerGoList. Earlier
    // places get the first claim on shared fish, and a refusal is silent here because the sound
    // belongs to ClickConsumer.
    const std::vector<eng::Ref<eng::Object>> cells = consumerGoList;
    for (const auto& c : cells)
        if (auto* item = c.get() ? c->GetComponent<ConsumerItem>() : nullptr) item->MetConsumer();
}

void ConsumerDialog::UpdateConsumerFishCount() {
    for (int p = 0; p < static_cast<int>(consumerGoList.size()); ++p)
        if (ConsumerItem* item = Cell(p)) item->UpdateAllFishData();
}

void ConsumerDialog::OnEnable() {
    BaseUI::OnEnable();
    bound_.Click(allSellBtn, this, &ConsumerDialog::AllSell);
    bound_.Click(refreshBtn, this, &ConsumerDialog::RefreshConsumer);
    bound_.Click(adRefreshBtn, this, &ConsumerDialog::AdRefreshConsumer);
    // Heard only while the dialog is enabled, since OnDisable clears the bindings together with
    // the button handlers.
    bound_.Listen(this, Action::MeetConsumer, &ConsumerDialog::MeetConsumer);
    bound_.Listen(this, Action::AdsRefreshConsumer, &ConsumerDialog::AdsRefreshConsumer);
}

void ConsumerDialog::OnDisable() {
    BaseUI::OnDisable();
    bound_.Clear();
    // The customers wait in the saved list; the cells go back to the pool, their motions ended.
    for (const auto& c : consumerGoList) RecycleCell(c.get());
    // Emptied at once, so the next LoadConsumer does not hand the same cells to the pool a second
    // time.
    consumerGoList.clear();
}

// ---- layout --------------------------------------------------------------------------------------

namespace {

eng::Object* BuildNeedTemplate() {
    using namespace uistyle;
    eng::Object* t = eng::Object::CreateTemplate("ConsumerNeedItem", std::make_unique<eng::RectTransform>());
    eng::RectOf(t)->SetSizeDelta({150, 64});
    auto* need = t->AddComponent<ConsumerNeedItem>();
    need->redLabel = UISprite("card_bg_red");
    need->greenLabel = UISprite("card_bg_green");
    need->bg = AddImage(t, kRed, "card_bg_red");
    // The parts of this cell take no raycasts, so a tap on a wanted fish reaches the customer's
    // button behind it.
    need->bg->SetRaycastTarget(false);
    eng::Object* icon = Place(t, "Icon", {0.5f, 0.5f}, {-45, 0}, {54, 54});
    need->icon = AddImage(icon, kWhite);
    need->icon->SetRaycastTarget(false);
    need->needCountText = Label(t, "Need", "", {0.5f, 0.5f}, {28, 12}, {92, 30}, 22, kWhite,
                                eng::TextAnchor::MiddleCenter, true);
    need->ownCountText = Label(t, "Own", "", {0.5f, 0.5f}, {28, -15}, {92, 26}, 18, kCream,
                               eng::TextAnchor::MiddleCenter, true);
    eng::Object* mark = Place(t, "Mark", {0.5f, 0.5f}, {62, 22}, {26, 26});
    AddImage(mark, kGreen, "icon_check")->SetRaycastTarget(false);
    need->markIcon = eng::Ref<eng::Object>(mark);
    return t;
}

eng::Object* BuildCellTemplate() {
    using namespace uistyle;
    eng::Object* t = eng::Object::CreateTemplate("ConsumerItem", std::make_unique<eng::RectTransform>());
    eng::RectOf(t)->SetSizeDelta({160, 440});
    auto* item = t->AddComponent<ConsumerItem>();
    // The group sits on the root of the cell, so one alpha fades the button, the portrait, the
    // texts and the wanted fish together.
    item->fade = t->AddComponent<eng::CanvasGroup>();
    item->greenBg = UISprite("card_bg_green");
    item->brownBg = UISprite("card_bg_brown");
    item->blueBg = UISprite("card_bg_blue");
    item->yellowBg = UISprite("card_bg_yellow");
    item->purpleBg = UISprite("card_bg_purple");
    // The button covers the whole 160 by 440 cell and is made before the other children, so they
    // are drawn on top of it while a tap anywhere on the cell serves the customer.
    eng::Button* btn =
        MakeButton(t, "ConsumerBtn", {0.5f, 0.5f}, {0, 0}, {160, 440}, kSand, "card_bg_brown", "");
    item->consumerBtn = btn;
    // The background is the button's own image, so UpdateAllFishData recolours the button itself.
    item->bgImage = btn->GetComponent<eng::Image>();
    eng::Object* portrait = Place(t, "Portrait", {0.5f, 0.5f}, {0, 140}, {130, 130});
    item->consumerIcon = AddImage(portrait, kWhite);
    item->consumerIcon->SetPreserveAspect(true);
    item->consumerIcon->SetRaycastTarget(false);
    eng::Object* hearts = Place(t, "Hearts", {0.5f, 0.5f}, {0, 200}, {120, 36});
    // The three hearts stand at x -36, 0 and 36, which centres them on the group.
    for (int i = 0; i < 3; ++i) {
        eng::Object* h =
            Place(hearts, "Heart", {0.5f, 0.5f}, {-36.f + 36.f * static_cast<float>(i), 0}, {32, 32});
        AddImage(h, kRed, "heart_small")->SetRaycastTarget(false);
    }
    item->heartGroup = eng::Ref<eng::Object>(hearts);
    eng::Object* pop = Place(t, "PopHeart", {0.5f, 0.5f}, {58, 90}, {40, 40});
    AddImage(pop, kRed, "heart")->SetRaycastTarget(false);
    item->popHeart = eng::Ref<eng::Object>(pop);
    eng::Object* coin = Place(t, "Currency", {0.5f, 0.5f}, {-56, 50}, {36, 36});
    item->currencyIcon = AddImage(coin, kGold, "icon_coin_small", kIconAtlas);
    item->currencyIcon->SetRaycastTarget(false);
    item->coinText = Label(t, "Coins", "", {0.5f, 0.5f}, {18, 50}, {112, 40}, 26, kWhite,
                           eng::TextAnchor::MiddleCenter, true);
    eng::Object* extra = Place(t, "OtherReward", {0.5f, 0.5f}, {0, 10}, {140, 36});
    AddImage(extra, kShadow)->SetRaycastTarget(false);
    eng::Object* extraIcon = Place(extra, "Icon", {0.5f, 0.5f}, {-46, 0}, {30, 30});
    item->otherRewardImg = AddImage(extraIcon, kWhite);
    item->otherRewardImg->SetRaycastTarget(false);
    item->otherRewardCount = Label(extra, "Count", "", {0.5f, 0.5f}, {16, 0}, {96, 32}, 22, kGold,
                                   eng::TextAnchor::MiddleCenter, true);
    item->otherReward = eng::Ref<eng::Object>(extra);
    // Wanted fish are stacked downwards from here: in the cell's own units the first three stand
    // at y -50, -120 and -190.
    eng::Object* needs = Place(t, "Needs", {0.5f, 0.5f}, {0, -50}, {150, 64});
    item->consumerNeedParent = eng::Ref<eng::Object>(needs);
    return t;
}

// One holder for the two pools, filled once for the run's dialog canvas.
void RegisterPools(eng::Object* layer) {
    eng::Object* holder = eng::CreateUIObject("ConsumerPools", layer);
    // Switched off while the register is added and filled, and on again only afterwards, so that
    // activation finds both pool entries in place.
    holder->SetActive(false);
    auto* reg = holder->AddComponent<PoolRegister>();
    reg->poolData.push_back({Pool::Active_Consumer, eng::Ref<eng::Object>(BuildCellTemplate()), 4, true});
    reg->poolData.push_back({Pool::Consume_Need_Item, eng::Ref<eng::Object>(BuildNeedTemplate()), 8, true});
    holder->SetActive(true);
}

}  // namespace

ConsumerDialog* BuildConsumerDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "ConsumerDialog", {1040, 1400}, LocKey("Customers"));
    auto* dialog = AttachDialog<ConsumerDialog>(f, Type::Consumer);
    // The places in cell units, drawn large: x from -250 to 260.
    eng::Object* places = Place(f.body, "Places", {0.5f, 0.5f}, {-7, 90}, {560, 440});
    // The places run from -250 to 260 and so centre on 5, which is 7.25 at this scale; the offset
    // of -7 brings the row back to about the middle. Neighbouring cells are 170 units apart and
    // 160 wide, which leaves a gap of 10 before scaling.
    places->transform()->SetLocalScale({1.45f, 1.45f, 1});
    dialog->places = eng::Ref<eng::Object>(places);
    dialog->allSellBtn = MakeButton(f.body, "AllSellBtn", {0.5f, 0}, {-300, 110}, {280, 140}, kGreen,
                                    "btn_green", LocKey("Sell All"), 44);
    eng::Button* refresh =
        MakeButton(f.body, "RefreshBtn", {0.5f, 0}, {0, 110}, {280, 140}, kOrange, "btn_orange", "");
    Label(refresh->gameObject(), "Title", LocKey("Refresh"), {0.5f, 0.5f}, {0, 28}, {260, 56}, 36, kWhite);
    eng::Object* ruby = Place(refresh->gameObject(), "Ruby", {0.5f, 0.5f}, {-40, -28}, {48, 48});
    AddImage(ruby, kRed, "icon_ruby_small", kIconAtlas)->SetRaycastTarget(false);
    // Left empty here; ShowDialog writes the price from kRefreshRubies, so the label follows the
    // constant that is really charged.
    dialog->gemPriceText =
        Label(refresh->gameObject(), "Price", "", {0.5f, 0.5f}, {24, -28}, {100, 50}, 38, kWhite);
    dialog->refreshBtn = refresh;
    eng::Button* ad =
        MakeButton(f.body, "AdRefreshBtn", {0.5f, 0}, {300, 110}, {280, 140}, kSea, "btn_blue", "");
    Label(ad->gameObject(), "Title", LocKey("Refresh"), {0.5f, 0.5f}, {0, 28}, {260, 56}, 36, kWhite);
    eng::Object* adIcon = Place(ad->gameObject(), "Ad", {0.5f, 0.5f}, {0, -28}, {56, 56});
    AddImage(adIcon, kWhite, "icon_ad_small", kIconAtlas)->SetRaycastTarget(false);
    dialog->adRefreshBtn = ad;
    // The pools hang on the layer beside the dialog, not inside it, so hiding the dialog does not
    // switch their holder off. They have to be registered before the first showing, which takes
    // its cells from them.
    RegisterPools(layer);
    return dialog;
}

HARBOUR_FEATURE(ConsumerDialog) {
    // Registers a factory rather than a dialog: the dialog and its pools are built when it is
    // called with a canvas.
    features::RegisterDialog({Type::Consumer, features::Layer::Full, 50,
                              [](eng::Object* canvas) -> BaseUI* { return BuildConsumerDialog(canvas); }});
}
