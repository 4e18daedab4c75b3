/*
 * Shows the daily quests as a recycled list of cells under a milestone banner, with a countdown to
 * the next refresh. Quest state stays in QuestManager: a cell receives a list index, looks up the
 * quest behind it and redraws from the saved state after each action. Claims go straight to the
 * manager, while the two ad buttons merely start a video, and the list or cell changes when the
 * matching event arrives. Cells and panel bind their listeners in OnEnable and drop them in
 * OnDisable, so a disabled one has to be redrawn when it returns. The builders at the end create
 * the widgets and fill the references used by the other methods.
 */
#include "tasks/QuestPanel.h"

#include <algorithm>
#include <cmath>

#include "data/config/GameTables.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/core/Features.h"
#include "framework/core/TimeManager.h"
#include "framework/ui/RecyclingListFeeder.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/GroundManager.h"
#include "services/AdsManager.h"
#include "tasks/QuestManager.h"
#include "tasks/ScoreMilestoneTrack.h"

using ID = ActionEnums::ActionID;
using QuestType = GameData::E_QuestType;
using E_RewardState = GameManagerEnums::E_RewardState;

namespace {

void Show(const eng::Ref<eng::Button>& b, bool on) {
    if (eng::Button* x = b.get()) x->gameObject()->SetActive(on);
}

// Adapts the quest manager to the shared milestone banner. The lambdas look the manager up on each
// call instead of holding a pointer, so without one the score reads 0 and a claim does nothing.
MilestoneOwner QuestTrack() {
    MilestoneOwner o;
    // These must equal kTrack in tasks/QuestManager.cpp, from which the saved boxes are built.
    o.rules = {GameData::E_Activity::Quest, true, false, 100};
    o.refreshEvent = ID::UpdateDailyReward;
    o.countWithDecimals = true;
    o.score = [] {
        QuestManager* m = QuestManager::Instance();
        return m ? m->userQuestList.TotalDailyScore : 0;
    };
    o.box = [](int i) {
        MilestoneOwner::BoxView v;
        QuestManager* m = QuestManager::Instance();
        // An index past the saved boxes gets a default view; the leading true in the assignment
        // below marks a view that was really filled.
        if (!m || i < 0 || i >= static_cast<int>(m->userQuestList.userDailyRewardRecord.size())) return v;
        const auto& b = m->userQuestList.userDailyRewardRecord[static_cast<size_t>(i)];
        v = {true, b.needDailyScore, b.rewardState, b.goodsId, b.count};
        return v;
    };
    o.claim = [](int i, eng::Transform* start) {
        if (QuestManager* m = QuestManager::Instance()) m->GetDailyQuestRewards(i, start);
    };
    return o;
}

}  // namespace

// ---- a cell -------------------------------------------------------------------------------------

void QuestItem::Awake() {
    // The list hands its index over as an untyped message. The pointer form of any_cast gives null
    // for another type, so a wrong payload is ignored instead of throwing.
    ReceiveMessage("ScrollCellIndex", [this](const std::any& a) {
        if (const int* i = std::any_cast<int>(&a)) ScrollCellIndex(*i);
    });
}

void QuestItem::OnEnable() {
    // Clearing first keeps a repeated enable from binding the handlers twice, which would run one
    // click two times.
    bound_.Clear();
    bound_.Click(gotoBtn, this, &QuestItem::GotoQuest);
    bound_.Click(getRewardBtn, this, &QuestItem::GetReward);
    bound_.Click(adQuestBtn, this, &QuestItem::PlayQuestAd);
    bound_.Listen(this, ID::AdsQuestComplete, &QuestItem::CompLeteQuest);
}

void QuestItem::OnDisable() { bound_.Clear(); }

// Turns a list position into a quest and redraws the cell. On a bad index or a missing row it
// returns early, and the cell keeps the quest it showed before.
void QuestItem::ScrollCellIndex(int idx) {
    QuestManager* m = QuestManager::Instance();
    // A count of -1 in the error log means there was no manager, while 0 means an empty quest
    // list.
    const int count = m ? static_cast<int>(m->userQuestList.userQuestState.size()) : -1;
    if (!m || idx < 0 || idx >= count) {
        eng::log::Error("[QuestItem] ScrollCellIndex 越界: idx=" + std::to_string(idx) +
                        " count=" + std::to_string(count));
        return;
    }
    const int questId = m->userQuestList.userQuestState[static_cast<size_t>(idx)].questId;
    auto row = GameTables::Main().gameData().GetC_Quest(questId);
    if (!row) {
        eng::log::Error("[QuestItem] C_Quest 配表找不到 questId=" + std::to_string(questId) +
                        " (idx=" + std::to_string(idx) + ")");
        return;
    }
    currentQuestData = row;
    // The position is kept beside the row because the ad path works by list index, whereas state
    // lookup and claiming work by quest id.
    currentListId = idx;
    UpdateQuestItem();
}

void QuestItem::InitData(const std::shared_ptr<C_Quest>& cqd, int listId) {
    currentQuestData = cqd;
    currentListId = listId;
    UpdateQuestItem();
}

// Redraws texts, bar and buttons from the row and the manager's saved state. It is called after a
// bind, a claim or a completed ad; progress made elsewhere does not reach the cell by itself.
void QuestItem::UpdateQuestItem() {
    const auto& row = currentQuestData;
    if (!row) return;
    if (eng::Text* t = questDesc.get()) t->SetText(Localization::Get(row->name()));
    if (eng::Text* t = rewardCount.get()) t->SetText(std::to_string(row->rewards()));
    QuestManager* m = QuestManager::Instance();
    QuestManager::C_UserQuestState* state = m ? m->GetQuestStateById(row->id()) : nullptr;
    if (!state) {
        eng::log::Warning("tempStateRecord is null");
        return;
    }
    float fill = 0;
    std::string count;
    if (row->quest_type() == QuestType::CollectCoin || row->quest_type() == QuestType::CollectRuby) {
        // The shown progress stops at the goal, and so does the stored one from now on.
        if (state->alpha_value > state->alpha_max_value) state->alpha_value = state->alpha_max_value;
        const double max = state->alpha_max_value.ToDouble();
        // The guard avoids dividing by a zero goal. Progress was capped just above, so with a
        // positive goal the bar does not pass 1.
        fill = max > 0 ? static_cast<float>(state->alpha_value.ToDouble() / max) : 0;
        count = ToStringWithComma(state->alpha_value, false) + "/" +
                ToStringWithComma(state->alpha_max_value, false);
    } else {
        // Saved progress may exceed the goal: a value of 13 with a goal of 10 is shown as "10/10".
        const double shown = std::min(static_cast<double>(state->value), state->maxValue);
        // The cap above uses the saved goal but the division uses the table's target. If the saved
        // goal is 10 and the row now says 5, 10 / 5 gives 2, which is cut to 1.
        fill = row->target() > 0 ? static_cast<float>(std::min(shown / row->target(), 1.0)) : 0;
        count = std::to_string(static_cast<long long>(shown)) + "/" + std::to_string(row->target());
    }
    if (eng::Slider* s = questSlider.get()) s->SetValue(fill);
    if (eng::Text* t = sliderCount.get()) t->SetText(count);
    const auto mark = [this](bool on) {
        if (eng::Image* i = completeDuiHao.get()) i->gameObject()->SetActive(on);
    };
    // Go, Claim and the check mark share one place in the cell, so each of these states shows
    // exactly one of them and hides the other two.
    switch (state->rewardState) {
        case E_RewardState::Disable:
            Show(gotoBtn, true);
            Show(getRewardBtn, false);
            mark(false);
            break;
        case E_RewardState::Enable:
            Show(gotoBtn, false);
            Show(getRewardBtn, true);
            mark(false);
            break;
        case E_RewardState::Claimed:
            Show(gotoBtn, false);
            Show(getRewardBtn, false);
            mark(true);
            break;
        default:
            break;
    }
}

void QuestItem::PlayQuestAd() {
    eng::log::Info("currentListId:" + std::to_string(currentListId));
    // Passes the list position, which is what CompLeteQuest compares when the ad event comes back.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowQuestVideo(currentListId);
}

// The event reaches every enabled cell, so each compares the index with its own and just the cell
// at that position passes the completion on. Arguments of another type are ignored.
void QuestItem::CompLeteQuest(const ActionArgs& args) {
    if (!currentQuestData || !args.Is<int>(0)) return;
    const int index = args.Get<int>(0);
    if (index != currentListId) return;
    QuestManager* m = QuestManager::Instance();
    if (m && m->CompLeteQuestById(index)) UpdateQuestItem();
}

// Opens the dialog where the quest can be worked on. An octopus quest needs a monster on the
// ground first; without one, or without a ground manager, the player gets a toast and no dialog
// opens.
void QuestItem::GotoQuest() {
    if (!currentQuestData) return;
    if (currentQuestData->quest_type() == QuestType::KillOctopus) {
        GroundManager* ground = GroundManager::Instance();
        if (!ground || !ground->IsMonsterAvailable()) {
            if (ToastManager* toast = ToastManager::Instance())
                toast->CreateToastInfoPanel("The Giant Octopus has left.", true,
                                            ToastPanel::E_rewardType::none);
            return;
        }
    }
    if (UIManager* ui = UIManager::Instance()) ui->ShowDialogByType(currentQuestData->target_dialog());
}

void QuestItem::GetReward() {
    if (!currentQuestData) return;
    QuestManager* m = QuestManager::Instance();
    // The manager decides whether the claim counts. It refuses a quest that is not ready or was
    // already claimed, so a second tap shows no flying cups.
    if (!m || !m->GetQuestRewardById(currentQuestData->id())) return;
    // The claim has paid the points; the cups only fly to the panel's target.
    if (FxManager* fx = FxManager::Instance()) {
        // The cups start at the reward number, or at the cell itself when that label is gone.
        const eng::Vec3 from = rewardCount ? rewardCount->transform()->position() : transform()->position();
        fx->FxShowCurrency(CfgGameData::E_Currency::QuestCup, eng::BigNumber(currentQuestData->rewards()),
                           from, FxManager::E_FXType::Fly);
    }
    UpdateQuestItem();
}

// ---- the panel ----------------------------------------------------------------------------------

void QuestPanel::OnEnable() {
    BaseUI::OnEnable();
    bound_.Tick(this, "Quest", &QuestPanel::QuestRefreshTimeTick);
    bound_.Listen(this, ID::AdsRefreshQuestComplete, &QuestPanel::RefreshQuestComplete);
    // Refresh events sent while the panel was disabled were not heard, so the list is filled again
    // on every enable.
    RefreshQuestComplete({});
}

void QuestPanel::OnDisable() {
    BaseUI::OnDisable();
    bound_.Clear();
}

void QuestPanel::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    RefreshQuestComplete({});
    // Writes the countdown at once, so the dialog does not open with an old or empty text until
    // the next timer tick.
    QuestRefreshTimeTick(0);
}

void QuestPanel::RefreshQuestComplete(const ActionArgs&) {
    eng::Object* list = loopScrollView.get();
    auto* feeder = list ? list->GetComponent<RecyclingListFeeder>() : nullptr;
    QuestManager* m = QuestManager::Instance();
    // With no quests the list is left as it is, not refilled with zero cells.
    if (!feeder || !m || m->userQuestList.userQuestState.empty()) return;
    feeder->Refill(static_cast<int>(m->userQuestList.userQuestState.size()));
}

// Just asks for the video. The list is refilled later, when AdsRefreshQuestComplete arrives; the
// manager posts the same event after its timed refresh.
void QuestPanel::RefreshQuestList() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRefreshQuestVideo();
}

void QuestPanel::QuestRefreshTimeTick(double) {
    eng::Text* text = resetText.get();
    if (!text) return;
    const double elapsed =
        Utility::TimeRelate::GetCurrentTimeInSeconds() - QuestManager::GetQuestItemRefreshTime();
    // Cuts to whole seconds just as the manager's tick does, so the text reaches zero when the
    // refresh falls due. With 60.7 s elapsed, the period less 60 is shown.
    const double left = QuestManager::QuestRefreshTime - std::trunc(elapsed);
    // A clock set back would give more than a day: the countdown never shows beyond the period.
    if (!std::isfinite(left) || left < 0)
        text->SetText("--");
    else
        text->SetText(Localization::Get("'Refresh after:'") + " " +
                      Utility::TimeRelate::RevertSecondToString(
                          static_cast<int64_t>(std::min(left, QuestManager::QuestRefreshTime))));
}

// Collects the active cells in list order. They sit two levels below the scroll view, and since
// recycled cells need not be in list order there, they are sorted by the index last bound to them.
std::vector<QuestItem*> QuestPanel::Cells() const {
    std::vector<QuestItem*> out;
    eng::Object* list = loopScrollView.get();
    if (!list) return out;
    std::vector<std::pair<int, QuestItem*>> found;
    for (eng::Transform* child : TransformExtension::GetChildren(list->transform()))
        for (eng::Transform* cell : TransformExtension::GetChildren(child))
            if (auto* item = cell->gameObject()->GetComponent<QuestItem>();
                item && cell->gameObject()->activeSelf())
                found.push_back({item->currentListId, item});
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [i, item] : found) out.push_back(item);
    return out;
}

// ---- layout -------------------------------------------------------------------------------------

namespace {

using namespace uistyle;

// Builds the template from which the list makes its cells. Texts start empty and the bar has no
// progress, because UpdateQuestItem fills them once a cell is bound to a quest.
eng::Object* BuildQuestCell() {
    eng::Object* t = eng::Object::CreateTemplate("QuestItem", std::make_unique<eng::RectTransform>());
    eng::RectOf(t)->SetSizeDelta({900, 200});
    AddImage(t, kSand, "list_item_bg");
    auto* item = t->AddComponent<QuestItem>();
    item->questDesc =
        Label(t, "QuestDesc", "", {0, 0.5f}, {410, 50}, {500, 60}, 40, kNavy, eng::TextAnchor::MiddleLeft);
    eng::Object* cup = Place(t, "Cup", {0, 0.5f}, {80, 10}, {90, 90});
    AddImage(cup, kGold, "icon_cup", kIconAtlas)->SetRaycastTarget(false);
    item->rewardCount = Label(cup, "RewardCount", "", {0.5f, 0}, {0, -18}, {120, 44}, 34, kInk);
    eng::Object* bar = Place(t, "QuestSlider", {0, 0.5f}, {410, -30}, {500, 46});
    AddImage(bar, kShadow, "progress_bg");
    eng::Object* fill = Fill(bar, "Fill", 5);
    AddImage(fill, kGreen, "progress_fill_green");
    auto* slider = bar->AddComponent<eng::Slider>();
    slider->SetFillRect(eng::RectOf(fill));
    // The slider serves as a progress bar, so the player must not be able to drag it.
    slider->SetInteractable(false);
    item->questSlider = eng::Ref<eng::Slider>(slider);
    item->sliderCount = Label(bar, "SliderCount", "", {0.5f, 0.5f}, {0, 0}, {480, 46}, 32, kWhite,
                              eng::TextAnchor::MiddleCenter, true);
    // Go and Claim have the same position and size and the check mark the same centre;
    // UpdateQuestItem relies on this when it swaps them.
    item->gotoBtn =
        MakeButton(t, "GotoBtn", {1, 0.5f}, {-150, 40}, {190, 96}, kSea, "btn_blue", LocKey("Go"), 44);
    item->getRewardBtn = MakeButton(t, "GetRewardBtn", {1, 0.5f}, {-150, 40}, {190, 96}, kGreen, "btn_green",
                                    LocKey("Claim"), 40);
    item->adQuestBtn =
        MakeButton(t, "AdQuestBtn", {1, 0.5f}, {-150, -52}, {190, 76}, kOrange, "btn_orange", "");
    eng::Object* ad = Place(item->adQuestBtn->gameObject(), "Ad", {0.5f, 0.5f}, {0, 0}, {60, 60});
    AddImage(ad, kWhite, "icon_ad", kIconAtlas)->SetRaycastTarget(false);
    eng::Object* done = Place(t, "CompleteDuiHao", {1, 0.5f}, {-150, 40}, {96, 96});
    item->completeDuiHao = AddImage(done, kGreen, "icon_check");
    item->completeDuiHao->SetRaycastTarget(false);
    // Hidden until UpdateQuestItem draws a claimed quest.
    done->SetActive(false);
    return t;
}

}  // namespace

// Assembles the dialog from the top down: banner, countdown with the refresh button, then the
// quest list. The references set on the panel are what its methods later test and use, so a widget
// left out here makes the matching step do nothing.
QuestPanel* BuildQuestPanel(eng::Object* layer) {
    DialogFrame f = MakeDialogFrame(layer, "QuestPanel", {1000, 1720}, LocKey("Daily Quests"));
    auto* panel = AttachDialog<QuestPanel>(f, GameData::E_Activity::Quest);

    QuestRewardBanner* banner =
        BuildMilestoneBanner<QuestRewardBanner, QuestRewardBox>(f.body, {0, -160}, QuestTrack);
    banner->fillOnFirstEnable = true;
    panel->questRewardBanner = eng::Ref<QuestRewardBanner>(banner);
    // The cups aim at the banner's cup.
    eng::Object* target = banner->gameObject()->transform()->Find("ScoreIcon")
                              ? banner->gameObject()->transform()->Find("ScoreIcon")->gameObject()
                              : banner->gameObject();
    // A small empty object in the middle of the score icon gives the cups a point to aim at;
    // without that icon it sits on the banner itself.
    eng::Object* targetGo = Place(target, "TargetGo", {0.5f, 0.5f}, {0, 0}, {10, 10});
    panel->TargetGo = eng::Ref<eng::Object>(targetGo);

    panel->resetText = Label(f.body, "ResetText", "", {0.5f, 1}, {-170, -345}, {560, 70}, 38, kInk);
    eng::Button* refresh = MakeIconButton(f.body, "RefreshBtn", {0.5f, 1}, {300, -345}, {260, 100}, kOrange,
                                          "btn_orange", "icon_ad", LocKey("Refresh"), 40);
    panel->refreshBtn = eng::Ref<eng::Button>(refresh);
    // The click handler holds a Ref and not a raw pointer, so it can test whether the panel still
    // exists before calling it.
    eng::Ref<QuestPanel> ref(panel);
    refresh->onClick.AddPersistentListener([ref] {
        if (QuestPanel* p = ref.get()) p->RefreshQuestList();
    });

    eng::Object* cell = BuildQuestCell();
    panel->itemTemplate = eng::Ref<eng::Object>(cell);
    eng::Object* view = eng::CreateUIObject("QuestList", f.body);
    eng::RectTransform* rt = eng::RectOf(view);
    // The list stretches with the body, keeping 20 free at the bottom and 410 at the top for the
    // banner and the countdown row. A body 1000 high leaves 570 for the list.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetOffsetMin({0, 20});
    rt->SetOffsetMax({0, -410});
    uistyle::MakeRecyclingList(view, cell, 12);
    panel->loopScrollView = eng::Ref<eng::Object>(view);
    return panel;
}

// Only a builder is registered, so no widget is made at this point. The activity id is the same
// one the manager uses for its button event and its allRewardClaimed entry, and the three have to
// stay equal.
HARBOUR_FEATURE(QuestPanel) {
    features::RegisterDialog({GameData::E_Activity::Quest, features::Layer::Full, 60,
                              [](eng::Object* canvas) -> BaseUI* { return BuildQuestPanel(canvas); }});
    features::AddButton(GameData::E_Activity::Quest, features::Column::Left, 10, "btn_main_quest",
                        LocKey("Quests"), nullptr, true);
}
