/*
 * Runs the exchange map: builds its nodes, cats and pop-up, and draws them from the records held
 * by ExchangeManager. Opening the dialog pairs the node views with the user's records by position
 * and gives each one a row id. A tap on a node posts PopSimpleExchangeInfo with that id; the
 * dialog catches it and fills the one shared pop-up, whose claim goes to the manager. A node
 * redraws when UpdateSimpleExchangeInfo arrives with its own row id. The views keep little besides
 * the row id and read the reward state anew at each redraw, so they have no copy of it to keep in
 * step.
 */
#include "events/SimpleExchangeDialog.h"

#include <algorithm>
#include <cmath>

#include "data/config/TalkGameData.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "events/ExchangeManager.h"
#include "events/RewardIcons.h"
#include "events/SeasonPassDialog.h"
#include "framework/core/Features.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"

namespace {

using E = GameData::E_Activity;
using S = ExchangeManager::E_RewardState;
using ID = ActionEnums::ActionID;
using Saves = GameSaveAndLoadManager;

ExchangeManager* Model() { return ExchangeManager::Instance(); }
double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }

// Gives null both for a missing row and for a row without requests, so callers have one pointer to
// test.
std::shared_ptr<C_Request> FirstRequest(const std::shared_ptr<C_Exchange>& row) {
    return row && !row->request().empty() ? row->request()[0] : nullptr;
}

}  // namespace

// ---- nodes ---------------------------------------------------------------------------------------

void SimpleExchangeItem::OnEnable() {
    // Listens only while enabled. OnDisable clears both bindings, so the next enabling does not
    // double them.
    bound_.Listen(this, ID::UpdateSimpleExchangeInfo, &SimpleExchangeItem::UpdateSimpleExchangeInfo);
    bound_.Click(itemBtn, [this] { OnClickItem(); });
}

void SimpleExchangeItem::OnDisable() { bound_.Clear(); }

// The idle bob of a reached node.
void SimpleExchangeItem::Update() {
    eng::Button* b = itemBtn.get();
    if (!b) return;
    if (!idlePlaying) {
        // Reset on each frame without the bob, so a node that stops bobbing does not stay at the
        // size it had at that moment.
        b->transform()->SetLocalScale({1, 1, 1});
        return;
    }
    idleTime_ += eng::Time::deltaTime();
    // The scale swings between 0.94 and 1.06, one full swing taking about 2.1 seconds (2 pi / 3).
    // It starts from 1 at time 0, so the bob begins without a jump.
    const float s = 1 + 0.06f * std::sin(idleTime_ * 3.0f);
    b->transform()->SetLocalScale({s, s, 1});
}

// The id is stored first because UpdateItemState reads the row and the record through it.
void SimpleExchangeItem::InitData(int rowId) {
    index = rowId;
    UpdateItemState();
}

// The share of the way from this node's level to the next one's, held within 0..1. With level 5
// and next level 10, best 7 gives (7 - 5) / (10 - 5) = 0.4, best 3 is raised to 0, and best 12
// gives 1.4, cut to 1. The test for equal levels also keeps the division from a zero or negative
// divisor.
float SimpleExchangeItem::PathFill(int best, int level, int nextLevel) {
    // Two nodes asking for the same level: the piece is full once the level is reached.
    if (nextLevel <= level) return best >= level ? 1.0f : 0.0f;
    const float f = static_cast<float>(std::max(0, best - level)) / static_cast<float>(nextLevel - level);
    return std::min(1.0f, f);
}

void SimpleExchangeItem::UpdateItemState() {
    ExchangeManager* m = Model();
    if (!m) return;
    auto row = m->GetCfgExchangeById(index);
    auto entry = m->GetUserExchangeById(E::SimpleExchange, index);
    // Without a row there is nothing to draw and the node stays as it was. A missing user record
    // is allowed: it counts as Disable further down.
    if (!row) return;
    auto request = FirstRequest(row);
    const int level = request ? request->param_id() : 0;
    if (eng::Text* t = itemIdx.get()) t->SetText(std::to_string(row->order_id()));
    if (eng::Image* i = itemIcon.get(); i && request) {
        i->SetSprite(Utility::AssetRelate::LoadSprite(request->icon()));
        i->SetNativeSize();
    }
    if (eng::Text* t = planeLevel.get()) t->SetText(std::to_string(level));

    const S state = entry ? entry->preRewardState : S::Disable;
    if (eng::Object* o = enableLight.get()) o->SetActive(state == S::Enable);
    if (eng::Object* o = claimMark.get()) o->SetActive(state == S::Claimed);
    // A claimed node still counts as reached, so it keeps its colours and its bob. Other nodes
    // have the icon tinted black, which leaves just its outline shape.
    const bool reached = state == S::Enable || state == S::Claimed;
    if (eng::Image* i = itemIcon.get())
        i->SetColor(reached ? eng::Color{1, 1, 1, 1} : eng::Color{0, 0, 0, 1});
    idlePlaying = reached;

    // The last node is built without a path piece, so its redraw ends here.
    eng::Image* piece = sliderImage.get();
    if (!piece) return;
    if (index > kLastPathRow) {
        piece->gameObject()->SetActive(false);
        return;
    }
    // The next node is found by adding 1 to the row id, so the rows of the map must have
    // consecutive ids.
    auto next = m->GetCfgExchangeById(index + 1);
    auto nextRequest = FirstRequest(next);
    if (!next || !nextRequest) return;
    PlayerManager* player = PlayerManager::Instance();
    // Without a player the best ship counts as 1.
    const int best = player ? player->GetUnlockedPlaneId() : 1;
    for (const auto& r : next->request()) {
        // Only a ship-level request moves the fill; if the next row has none, the piece keeps its
        // width.
        if (!r || r->type() != GameData::E_Request::PlaneLevel) continue;
        const float f = PathFill(best, level, nextRequest->param_id());
        // The width is in the path's own units: a fill of 0.4 gives 80 of 200. The stretch set on
        // the parent at build time turns that into the real distance between the nodes.
        eng::RectOf(piece->gameObject())->SetSizeDelta({f * kPathWidth, kPathHeight});
    }
}

// Nodes already claimed do not open the pop-up. A node with no record does, and the pop-up then
// shows it as locked.
void SimpleExchangeItem::OnClickItem() {
    ExchangeManager* m = Model();
    auto entry = m ? m->GetUserExchangeById(E::SimpleExchange, index) : nullptr;
    if (entry && entry->preRewardState == S::Claimed) return;
    ActionManagerExtension::PostActionEvent(this, ID::PopSimpleExchangeInfo, ActionArgs{index});
}

void SimpleExchangeItem::UpdateSimpleExchangeInfo(const ActionArgs& args) {
    // An event without a row id reads as -1, which matches no bound node, so it redraws nothing.
    if (args.Get<int>(0, -1) == index) UpdateItemState();
}

// ---- the pop-up ----------------------------------------------------------------------------------

void ExchangePop::Awake() {
    // Wired once for the pop-up's life: it is shown and hidden inside its dialog.
    if (eng::Button* b = closeBtn.get()) b->onClick.AddListener([this] { OnClickClose(); });
    if (eng::Button* b = bgBtn.get()) b->onClick.AddListener([this] { OnClickClose(); });
    if (eng::Button* b = claimBtn.get()) b->onClick.AddListener([this] { ClaimRewards(); });
}

// Fills the shared pop-up for one node. The old reward icons go back before the first early
// return, so a failed fill cannot show the rewards of the node opened before.
void ExchangePop::InitData(int rowId) {
    index = rowId;
    rewardicons::ReturnAll(rewardParent.get());
    ExchangeManager* m = Model();
    if (!m) return;
    auto row = m->GetCfgExchangeById(rowId);
    auto entry = m->GetUserExchangeById(E::SimpleExchange, rowId);
    auto request = FirstRequest(row);
    if (eng::Text* t = desc.get()) t->SetText(ShipLevelRequirementText(request ? request->param_id() : 0));
    const S state = entry ? entry->preRewardState : S::Disable;
    if (row)
        for (const auto& reward : row->pre_reward())
            if (reward)
                if (RewardGoodsGo* icon = rewardicons::Take(rewardParent.get(), *reward, true))
                    icon->UpdateMark(state == S::Claimed);
    // The claim button and the locked text share one spot, and these two opposite tests show
    // exactly one of them.
    if (eng::Button* b = claimBtn.get()) b->gameObject()->SetActive(state == S::Enable);
    if (eng::Object* o = claimText.get()) o->SetActive(state != S::Enable);
}

// Claims for the row last given to InitData, then hides the pop-up. The node on the map is not
// touched from here: it redraws on the UpdateSimpleExchangeInfo event.
void ExchangePop::ClaimRewards() {
    if (ExchangeManager* m = Model()) m->GetExchangePreRewards(E::SimpleExchange, index, transform());
    CloseDialog();
}

// Hides the pop-up and does not destroy it, since the listeners added in Awake have to serve the
// next opening too.
void ExchangePop::CloseDialog() { gameObject()->SetActive(false); }

// ---- the reward-row cell -------------------------------------------------------------------------

void SimpleExchangeReward::Awake() {
    // The cell's position comes by message from the list. A payload that is not an int is ignored.
    ReceiveMessage("ScrollCellIndex", [this](const std::any& a) {
        if (const int* i = std::any_cast<int>(&a)) ScrollCellIndex(*i);
    });
}

void SimpleExchangeReward::OnEnable() {
    // Cleared first, so that a repeated OnEnable cannot leave two click handlers and claim twice
    // on one tap.
    bound_.Clear();
    bound_.Click(confirmPreBtn, this, &SimpleExchangeReward::GetReward);
}

void SimpleExchangeReward::OnDisable() { bound_.Clear(); }

// Here i is a position in the list of SimpleExchange rows, not a row id as in
// SimpleExchangeItem::InitData. A position out of range gives a null row, and the cell is left
// with an empty holder.
void SimpleExchangeReward::InitData(int i) {
    index_ = i;
    ExchangeManager* m = Model();
    if (!m) return;
    auto rows = m->GetCfgExchangeListByType(E::SimpleExchange);
    cfgExchangeData = i >= 0 && i < static_cast<int>(rows.size()) ? rows[i] : nullptr;
    eng::Transform* holder = rewardParent.get();
    if (holder)
        while (holder->childCount() > 0) {
            // Taking the child out of the holder is what lowers childCount and ends the loop,
            // whether Destroy acts at once or later.
            eng::Transform* child = holder->GetChild(0);
            child->SetParent(nullptr, false);
            eng::Destroy(child->gameObject());
        }
    if (!cfgExchangeData) return;
    auto entry = m->GetUserExchangeById(E::SimpleExchange, cfgExchangeData->id());
    if (!entry) return;
    const S state = entry->preRewardState;
    for (const auto& reward : cfgExchangeData->pre_reward())
        if (reward)
            if (RewardGoodsGo* icon = rewardicons::Take(holder, *reward, true))
                icon->UpdateMark(state == S::Claimed);
    // Sprites are optional: if the one for this state is not set, the background keeps the picture
    // it has.
    if (eng::Image* bg = rewardsBg.get()) {
        const auto& sprite = state == S::Enable    ? enableSprite
                             : state == S::Claimed ? doneSprite
                                                   : defaultSprite;
        if (sprite) bg->SetSprite(sprite);
    }
}

void SimpleExchangeReward::GetReward() {
    ExchangeManager* m = Model();
    if (!m || !cfgExchangeData) return;
    m->GetExchangePreRewards(E::SimpleExchange, cfgExchangeData->id(), transform());
    // Bound again to the same position so that the marks and the background show the state after
    // the claim.
    InitData(index_);
}

// ---- the dialog ----------------------------------------------------------------------------------

void SimpleExchangeDialog::OnEnable() {
    BaseActivityDialog::OnEnable();
    bound_.Listen(this, ID::PopSimpleExchangeInfo, &SimpleExchangeDialog::PopSimpleExchangeInfo);
}

void SimpleExchangeDialog::OnDisable() {
    BaseActivityDialog::OnDisable();
    bound_.Clear();
}

// The caller's arguments are not used; the base gets empty ones. The pop-up is closed last, so a
// visit starts on the bare map even if the dialog was left with the pop-up open.
void SimpleExchangeDialog::ShowDialog(const DialogArgs&) {
    BaseActivityDialog::ShowDialog(DialogArgs());
    InitData();
    if (ExchangePop* pop = exchangePop.get()) pop->CloseDialog();
}

void SimpleExchangeDialog::InitData() {
    if (UIManager* ui = UIManager::Instance()) ui->ShowTalkDialog(TalkGameData::E_TalkGroup::SimpleExchange);
    ExchangeManager* m = Model();
    if (!m) return;
    // With every node unlocked only the bar and its text are left as they were: the nodes still
    // bind, the map scrolls and the cats come back.
    auto top = m->GetTopUserExchange(E::SimpleExchange);
    auto row = top ? m->GetCfgExchangeById(top->exchangeId) : nullptr;
    if (top && row) {
        // A need of 0 shows a full bar instead of dividing by zero. With score 1250 and need 2000
        // the bar stands at 0.625 and the text reads "1,250/2000".
        const int need = row->score();
        if (eng::Slider* s = scoreSlider.get())
            s->SetValue(need > 0 ? static_cast<float>(top->exchangeScore) / static_cast<float>(need) : 1.0f);
        if (eng::Text* t = score.get()) t->SetText(ExchangeScoreText(top->exchangeScore, need));
    }
    // Node and record are matched by position, not by id, so itemList must stay in the order of
    // the records. Nodes beyond the end of the list are not bound.
    const auto* list = m->GetUserExchangeListByType(E::SimpleExchange);
    for (size_t i = 0; i < itemList.size(); ++i)
        if (SimpleExchangeItem* item = itemList[i].get(); item && list && i < list->size())
            item->InitData((*list)[i]->exchangeId);
    // A fixed starting position, whatever the player's progress.
    ScrollTo(0.5f, 0);
    CheckCat();
}

void SimpleExchangeDialog::PopSimpleExchangeInfo(const ActionArgs& args) {
    ExchangePop* pop = exchangePop.get();
    if (!pop) return;
    pop->gameObject()->SetActive(true);
    // Moved behind its siblings in the list, which draws it above them.
    pop->transform()->SetAsLastSibling();
    pop->InitData(args.Get<int>(0));
}

// Both values are clamped to 0..1, so a caller's overshoot stops at the map's edge.
void SimpleExchangeDialog::ScrollTo(float horizontal, float vertical) {
    if (eng::ScrollRect* view = mapView.get())
        view->SetNormalizedPosition({std::clamp(horizontal, 0.f, 1.f), std::clamp(vertical, 0.f, 1.f)});
}

// The refresh is tested on opening, not by a timer. The next time counts from now and not from the
// time that was due, so a long absence brings the cats back once and missed periods do not add up.
void SimpleExchangeDialog::CheckCat() {
    const double now = Now();
    if (Saves::GetMapCatRefreshTime() < now) {
        Saves::SetMapCatRefreshTime(now + GameConfig::DefMapCatRefreshTime);
        for (const auto& ref : helpCatList)
            if (HelpCat* cat = ref.get()) Saves::SetMapCatState(cat->index, true);
        if (ExchangeManager* m = Model())
            ActionManagerExtension::PostActionEvent(m, ID::UpdateButtonMsgImageState,
                                                    ActionArgs{E::SimpleExchange});
    }
    // Runs whether or not a refresh was due. The white cat shows regardless of its saved state;
    // the others need theirs to be true.
    for (const auto& ref : helpCatList)
        if (HelpCat* cat = ref.get())
            cat->gameObject()->SetActive(cat->IsWhiteCat() || Saves::GetMapCatState(cat->index));
}

// ---- building ------------------------------------------------------------------------------------

namespace {

constexpr int kNodes = 14;
constexpr eng::Vec2 kMapSize{1400, 2700};

// A zigzag climbing 180 a node, with every fourth node pushed 90 further right: node 0 is at (470,
// 170), node 1 at (1020, 350), node 2 at (470, 530), node 3 at (930, 710). The last, node 13, is
// at y 2510, inside the map's 2700; more nodes need a taller map.
eng::Vec2 NodePos(int i) {
    const float x = 700 + (i % 2 == 0 ? -230.f : 230.f) + (i % 4 == 1 ? 90.f : 0.f);
    return {x, 170 + 180.f * static_cast<float>(i)};
}

// index is the key of the cat's saved state. A target below 0 makes the build name and colour it
// as the white cat.
struct CatPlace {
    int index, target;
    eng::Vec2 pos;
};
const CatPlace kCats[] = {
    {0, -1, {760, 90}}, {1, 1, {1000, 170}}, {2, 4, {330, 720}}, {3, 8, {1060, 1430}}, {4, 12, {380, 2150}}};

// Builds the whole dialog once and fills its references. Creation order matters, because later
// siblings are drawn over earlier ones: cats over nodes, and the pop-up over the map.
SimpleExchangeDialog* BuildSimpleExchangeDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "SimpleExchangeDialog", {1000, 1720}, LocKey("Map"));
    auto* d = AttachDialog<SimpleExchangeDialog>(f, E::SimpleExchange);

    eng::Object* head = Place(f.body, "Head", {0.5f, 1}, {0, -70}, {940, 110});
    AddImage(head, kSky, "panel_inner");
    eng::Slider* slider =
        MakeBar(head, "ScoreSlider", {0.5f, 0.5f}, {0, 0}, {760, 60}, kGreen, "progress_fill_green", 5);
    eng::Object* bar = slider->gameObject();
    d->scoreSlider = slider;
    d->score = Label(bar, "Score", "", {0.5f, 0.5f}, {0, 0}, {740, 56}, 36, kWhite,
                     eng::TextAnchor::MiddleCenter, true);

    // The map: a clipped view scrolling a large picture with the nodes and cats on it.
    eng::Object* view = eng::CreateUIObject("MapView", f.body);
    eng::RectTransform* rt = eng::RectOf(view);
    // Stretched over the body with a margin of 20, but 140 at the top, where the score bar sits.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetOffsetMin({20, 20});
    rt->SetOffsetMax({-20, -140});
    view->AddComponent<eng::RectMask2D>();
    AddImage(view, {0.2f, 0.5f, 0.7f, 1});
    auto* scroll = view->AddComponent<eng::ScrollRect>();
    eng::Object* content = eng::CreateUIObject("Content", view);
    eng::RectTransform* crt = eng::RectOf(content);
    // Anchor and pivot at the lower left corner, so node and cat positions count from that corner
    // of the map.
    crt->SetAnchors({0, 0}, {0, 0});
    crt->SetPivot({0, 0});
    crt->SetSizeDelta(kMapSize);
    AddImage(content, {0.25f, 0.6f, 0.8f, 1}, "map_bg", "Sprites/AtlasMap");
    scroll->SetContent(crt);
    scroll->SetViewport(rt);
    d->mapView = scroll;

    for (int i = 0; i < kNodes; ++i) {
        const eng::Vec2 at = NodePos(i);
        eng::Object* node = Place(content, "Node" + std::to_string(i + 1), {0, 0}, at, {170, 170});
        auto* item = node->AddComponent<SimpleExchangeItem>();
        // The last node has no next one to reach, so its sliderImage stays null.
        if (i + 1 < kNodes) {
            const eng::Vec2 next = NodePos(i + 1);
            eng::Object* path =
                Place(node, "PathBack", {0.5f, 0.5f}, {0, 0}, {SimpleExchangeItem::kPathWidth, 36});
            // The pivot at the left end makes the path turn and stretch from the centre of its own
            // node.
            eng::RectOf(path)->SetPivot({0, 0.5f});
            // From radians to degrees (180 / pi). From node 0 to node 1 the step is (550, 180): an
            // angle of about 18.1 degrees and a distance of about 579, which makes the stretch
            // below about 2.89.
            const float angle = std::atan2(next.y - at.y, next.x - at.x) * 57.29578f;
            path->transform()->SetLocalEulerAngles({0, 0, angle});
            // The piece is measured in its own 200 units; drawn stretched to reach the next node.
            const float reach = std::hypot(next.x - at.x, next.y - at.y) / SimpleExchangeItem::kPathWidth;
            path->transform()->SetLocalScale({reach, 1, 1});
            AddImage(path, kShadow, "progress_bg")->SetRaycastTarget(false);
            eng::Object* piece = eng::CreateUIObject("Path", path);
            eng::RectTransform* prt = eng::RectOf(piece);
            // Fixed to the left end like its parent, so a growing width fills toward the next
            // node. It starts at 0 until the node is bound.
            prt->SetAnchors({0, 0.5f}, {0, 0.5f});
            prt->SetPivot({0, 0.5f});
            prt->SetSizeDelta({0, 36});
            item->sliderImage = AddImage(piece, kGold, "progress_fill_yellow");
            item->sliderImage->SetRaycastTarget(false);
        }
        eng::Object* light = Place(node, "EnableLight", {0.5f, 0.5f}, {0, 0}, {220, 220});
        AddImage(light, {1, 0.9f, 0.3f, 0.8f}, "box_shine")->SetRaycastTarget(false);
        item->enableLight = eng::Ref<eng::Object>(light);
        eng::Object* btn = Place(node, "ItemBtn", {0.5f, 0.5f}, {0, 0}, {150, 150});
        // Invisible, but it gives the button an area that takes the press. The icon is its child,
        // so the idle bob moves the icon and leaves the badges still.
        AddImage(btn, {0, 0, 0, 0});
        item->itemBtn = btn->AddComponent<eng::Button>();
        eng::Object* icon = Place(btn, "Icon", {0.5f, 0.5f}, {0, 0}, {140, 140});
        item->itemIcon = AddImage(icon, kWhite);
        item->itemIcon->SetRaycastTarget(false);
        eng::Object* badge = Place(node, "Order", {0, 1}, {20, -20}, {56, 56});
        AddImage(badge, kNavy, "badge_count")->SetRaycastTarget(false);
        item->itemIdx = Label(badge, "Idx", "", {0.5f, 0.5f}, {0, 0}, {56, 50}, 30, kWhite);
        eng::Object* lv = Place(node, "Level", {0.5f, 0}, {0, -10}, {120, 44});
        AddImage(lv, kNavy, "ship_level_badge")->SetRaycastTarget(false);
        item->planeLevel = Label(lv, "Lv", "", {0.5f, 0.5f}, {0, 0}, {120, 40}, 28, kWhite);
        eng::Object* mark = Place(node, "ClaimMark", {1, 1}, {-24, -24}, {64, 64});
        AddImage(mark, kGreen, "icon_check")->SetRaycastTarget(false);
        item->claimMark = eng::Ref<eng::Object>(mark);
        // Added in building order, which InitData relies on to match nodes with records.
        d->itemList.emplace_back(item);
    }

    for (const CatPlace& c : kCats) {
        eng::Object* o = Place(content, c.target < 0 ? "WhiteCat" : "Cat" + std::to_string(c.index), {0, 0},
                               c.pos, {120, 120});
        auto* cat = o->AddComponent<HelpCat>();
        cat->index = c.index;
        cat->target = c.target;
        AddImage(o, c.target < 0 ? kWhite : kOrange, "farm_paw");
        cat->catBtn = o->AddComponent<eng::Button>();
        eng::Object* bubble = Place(o, "PopHelp", {0.5f, 1}, {40, 50}, {110, 80});
        AddImage(bubble, kWhite, "talk_bubble")->SetRaycastTarget(false);
        Label(bubble, "Dots", "", {0.5f, 0.5f}, {0, 4}, {100, 60}, 40, kInk)
            ->SetText(c.target < 0 ? "~" : "!");
        bubble->SetActive(false);
        cat->PopHelp = eng::Ref<eng::Object>(bubble);
        d->helpCatList.emplace_back(cat);
    }

    // The pop-up over the map.
    eng::Object* pop = Fill(f.body, "ExchangePop");
    auto* p = pop->AddComponent<ExchangePop>();
    // Made before the panel so that it lies under it: a press beside the panel lands here and
    // closes the pop-up.
    eng::Object* dim = Fill(pop, "Bg");
    AddImage(dim, kDim);
    p->bgBtn = dim->AddComponent<eng::Button>();
    eng::Object* panel = Place(pop, "Panel", {0.5f, 0.5f}, {0, 0}, {760, 560});
    AddImage(panel, kCream, "dialog_frame");
    p->closeBtn = MakeCloseButton(panel, 100);
    p->desc = Label(panel, "Desc", "", {0.5f, 1}, {0, -90}, {680, 80}, 42, kNavy);
    eng::Object* rewards = Place(panel, "Rewards", {0.5f, 0.5f}, {0, 20}, {680, 150});
    auto* row = rewards->AddComponent<eng::HorizontalLayoutGroup>();
    row->spacing = 12;
    row->childAlignment = eng::TextAnchor::MiddleCenter;
    // The layout only places the icons; they keep their own sizes.
    row->childControlWidth = row->childControlHeight = false;
    p->rewardParent = rewards->transform();
    p->claimBtn =
        MakeButton(panel, "ClaimBtn", {0.5f, 0}, {0, 90}, {360, 120}, kGreen, "btn_green", LocKey("Claim"));
    eng::Object* locked = Place(panel, "ClaimText", {0.5f, 0}, {0, 90}, {520, 90});
    AddImage(locked, kShadow, "btn_grey");
    Label(locked, "Text", LocKey("Locked"), {0.5f, 0.5f}, {0, 0}, {500, 80}, 40, kWhite);
    p->claimText = eng::Ref<eng::Object>(locked);
    d->exchangePop = p;
    pop->SetActive(false);
    return d;
}

}  // namespace

// Makes the dialog known under its activity with the function that builds it, and adds its button
// to the right column of the main screen.
HARBOUR_FEATURE(SimpleExchangeDialog) {
    features::RegisterDialog(
        {E::SimpleExchange, features::Layer::Full, 170,
         [](eng::Object* canvas) -> BaseUI* { return BuildSimpleExchangeDialog(canvas); }});
    features::AddButton(E::SimpleExchange, features::Column::Right, 20, "btn_main_exchange", LocKey("Map"),
                        nullptr, true);
}
