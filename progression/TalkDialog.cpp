/*
 * Opens a talk for a trigger type, shows it in one of two bubbles and builds the pop-up's object
 * tree. ShowDialog looks up the group, switches on the bubble its row asks for and hands the group
 * to it; after that a tap goes to whichever bubble is active. The click handlers are bound while
 * the dialog is enabled and dropped when it is disabled. The builder leaves the root and both
 * bubbles inactive, so a bubble appears once ShowDialog has chosen it. Both bubbles are given the
 * same portrait templates.
 */
#include "progression/TalkDialog.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/Features.h"
#include "framework/ui/ItemGo.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "progression/BaseBubble.h"
#include "progression/GuideManager.h"
#include "progression/TalkCharacter.h"
#include "progression/TalkManager.h"

using G = TalkGameData::E_TalkGroup;
using B = TalkGameData::E_BubbleType;

void TalkDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    // Dropped first, so that a showing without a matching group does not keep the group of the
    // showing before.
    talkGroup.reset();
    const G type = args.Get<G>(0, G::Default);
    TalkManager* talks = TalkManager::Instance();
    // Default stands for "no trigger" and is not looked up, even if a table row had that type.
    if (type != G::Default && talks) talkGroup = talks->GetCfgTalkGroupByType(type);
    BaseBubble* normal = talkNormal.get();
    BaseBubble* guide = talkGuide.get();
    BaseBubble* shown = nullptr;
    // Any other bubble type, or a bubble reference that is empty, leaves `shown` null and ends in
    // the close below.
    if (talkGroup && talkGroup->bubble_type() == B::Guide)
        shown = guide;
    else if (talkGroup && talkGroup->bubble_type() == B::Normal)
        shown = normal;
    if (!shown) {
        // Nothing to say: no empty pop-up over the harbour.
        CloseDialog();
        return;
    }
    // Both bubbles are set each time, because an earlier showing may have left the other one
    // active and ActiveBubble would then pick by its own order.
    if (normal) normal->gameObject()->SetActive(shown == normal);
    if (guide) guide->gameObject()->SetActive(shown == guide);
    shown->ShowTalk(talkGroup);
}

// Goes by activeInHierarchy, so neither bubble counts while the dialog itself is hidden. Were both
// active, the guide bubble would win.
BaseBubble* TalkDialog::ActiveBubble() const {
    for (BaseBubble* b : {talkGuide.get(), talkNormal.get()})
        if (b && b->gameObject()->activeInHierarchy()) return b;
    return nullptr;
}

void TalkDialog::ShowNextWord() {
    if (BaseBubble* b = ActiveBubble()) b->ShowNextWord();
}

// With a GuideManager the skipping is left wholly to it; the dialog closes itself here only when
// there is none.
void TalkDialog::SkipGuide() {
    if (GuideManager* guide = GuideManager::Instance())
        guide->SkipGuide();
    else
        CloseDialog();
}

void TalkDialog::OnEnable() {
    BaseUI::OnEnable();
    bound_.Click(bgBtn, [this] { ShowNextWord(); });
    bound_.Click(skipBtn, [this] { SkipGuide(); });
}

void TalkDialog::OnDisable() {
    BaseUI::OnDisable();
    bound_.Clear();
}

// ---- layout --------------------------------------------------------------------------------------

namespace {

constexpr int kRewardCells = 4;

// The six portraits, each a template with the character it shows.
std::vector<eng::Ref<eng::Object>> BuildPortraits() {
    using namespace uistyle;
    std::vector<eng::Ref<eng::Object>> list;
    // The id goes into the component and into both names: id 3 gives the object "Character3" with
    // the sprite "character_3".
    for (int id = 1; id <= 6; ++id) {
        const std::string name = "Character" + std::to_string(id);
        eng::Object* t = eng::Object::CreateTemplate(name, std::make_unique<eng::RectTransform>());
        eng::RectTransform* rt = eng::RectOf(t);
        // Anchor and pivot are both at the bottom middle, so the two portrait sizes stand on the
        // same base line.
        rt->SetAnchors({0.5f, 0}, {0.5f, 0});
        rt->SetPivot({0.5f, 0});
        rt->SetSizeDelta(id == 1 ? eng::Vec2{340, 470} : eng::Vec2{320, 400});
        auto* who = t->AddComponent<TalkCharacter>();
        who->characterId = id;
        eng::Object* picture = Fill(t, "Picture");
        eng::Image* image = AddImage(picture, kSand, "character_" + std::to_string(id));
        image->SetPreserveAspect(true);
        image->SetRaycastTarget(false);
        who->characterGo = eng::Ref<eng::Object>(picture);
        list.emplace_back(t);
    }
    return list;
}

ItemGo* RewardCell(eng::Object* strip, int i) {
    // The cells are centred on the strip: with four cells and a step of 150 the offsets are -225,
    // -75, 75 and 225.
    constexpr float kStep = 150;
    return ItemGo::Build(strip, "ItemGo" + std::to_string(i), {0.5f, 0.5f},
                         {(static_cast<float>(i) - (kRewardCells - 1) / 2.f) * kStep, 0}, 136);
}

// One bubble: the portrait place above its left end, the panel with the text, the reward strip
// and the next-line arrow.
template <class Bubble>
Bubble* BuildBubble(eng::Object* root, const char* name, eng::Vec2 anchor, eng::Vec2 pos, eng::Color tint,
                    const std::vector<eng::Ref<eng::Object>>& portraits, eng::Button** skip) {
    using namespace uistyle;
    eng::Object* o = Place(root, name, anchor, pos, {1020, 430});
    auto* b = o->AddComponent<Bubble>();
    eng::Object* place = Place(o, "CharacterParent", {0.18f, 1}, {0, -60}, {340, 10});
    b->characterParent = eng::Ref<eng::Object>(place);
    eng::Object* panel = Place(o, "Bubble", {0.5f, 0.5f}, {0, 0}, {1020, 430});
    eng::Image* back = AddImage(panel, tint, "talk_bubble");
    back->SetColor(tint);
    // A tap on the bubble reads on, as a tap anywhere else does: it falls through to the background.
    back->SetRaycastTarget(false);
    b->bubble = eng::Ref<eng::Object>(panel);
    b->talkText = eng::Ref<eng::Text>(Label(panel, "TalkText", "", {0.5f, 0.5f}, {40, -30}, {880, 240}, 50,
                                            kInk, eng::TextAnchor::MiddleLeft));
    // The text lies on the panel, so it has to let taps through as well.
    b->talkText->SetRaycastTarget(false);
    eng::Button* next =
        MakeButton(panel, "NextBtn", {1, 0}, {-90, 70}, {120, 120}, kOrange, "berth_guide_arrow", "");
    b->nextBtn = eng::Ref<eng::Button>(next);
    // The width is one step of 150 for each cell, 600 in all; it has to change together with kStep
    // in RewardCell.
    eng::Object* strip = Place(o, "RewardGo", {0.5f, 1}, {200, 90}, {kRewardCells * 150.f, 150});
    for (int i = 0; i < kRewardCells; ++i) b->itemGoList.emplace_back(RewardCell(strip, i));
    strip->SetActive(false);
    b->rewardGo = eng::Ref<eng::Object>(strip);
    b->characterGoList = portraits;
    // Passing null builds a bubble without a skip button, as the normal bubble is.
    if (skip)
        *skip = MakeButton(panel, "SkipBtn", {1, 1}, {-130, -60}, {220, 100}, kNavy, "btn_blue",
                           LocKey("Skip"), 44);
    return b;
}

}  // namespace

TalkDialog* BuildTalkDialog(eng::Object* layer) {
    using namespace uistyle;
    eng::Object* root = Fill(layer, "TalkDialog");
    // OnEnable binds bgBtn and skipBtn, so both have to be filled in before the root is first
    // shown.
    root->SetActive(false);
    auto* dialog = root->AddComponent<TalkDialog>();
    dialog->dialogType = GameData::E_Activity::PopTalk;
    eng::Object* bg = Fill(root, "Background");
    eng::Image* dim = AddImage(bg, {0, 0.04f, 0.1f, 0.35f});
    auto* bgBtn = bg->AddComponent<eng::Button>();
    bgBtn->SetTargetGraphic(dim);
    // No press effect, since the button's graphic is the dimming of the whole screen.
    bgBtn->SetTransition(eng::Selectable::Transition::None);
    dialog->bgBtn = eng::Ref<eng::Button>(bgBtn);

    const auto portraits = BuildPortraits();
    dialog->talkNormal = eng::Ref<BaseBubble>(
        BuildBubble<NormalBubble>(root, "TalkNormal", {0.5f, 0}, {0, 330}, kCream, portraits, nullptr));
    eng::Button* skip = nullptr;
    dialog->talkGuide = eng::Ref<BaseBubble>(
        BuildBubble<GuideBubble>(root, "TalkGuide", {0.5f, 0.5f}, {0, 180}, kSky, portraits, &skip));
    // Set by the guide bubble's build just above, through the pointer passed to it.
    dialog->skipBtn = eng::Ref<eng::Button>(skip);
    dialog->talkNormal->gameObject()->SetActive(false);
    dialog->talkGuide->gameObject()->SetActive(false);
    return dialog;
}

HARBOUR_FEATURE(TalkDialog) {
    features::RegisterDialog({GameData::E_Activity::PopTalk, features::Layer::OverOthers, 70,
                              [](eng::Object* canvas) -> BaseUI* { return BuildTalkDialog(canvas); }});
}
