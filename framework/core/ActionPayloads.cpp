/*
 * Holds the argument types a post of an id may carry and tests posts against them. Build fills one
 * list of layouts per id, Table keeps the result, and Matches, which PostEvent calls before
 * delivery, accepts a post that fits one of them.
 */
#include "framework/core/ActionPayloads.h"

#include <array>
#include <string>

#include "data/config/GameData.h"
#include "framework/core/ActionEventDispatcher.h"

namespace {
using ID = ActionEnums::ActionID;
using Layout = ActionPayloads::Layout;

template <class... T>
Layout L() {
    return Layout{std::type_index(typeid(T))...};
}

// An id without a line here keeps an empty list, which Matches takes as no restriction.
std::array<std::vector<Layout>, ActionEnums::Count> Build() {
    std::array<std::vector<Layout>, ActionEnums::Count> t;
    auto set = [&t](ID id, std::vector<Layout> layouts) { t[static_cast<size_t>(id)] = std::move(layouts); };
    using Activity = GameData::E_Activity;
    set(ID::BuyPlaneClick, {L<int, bool>()});
    set(ID::UpdateBottomButtonInfo, {L<std::string>()});
    set(ID::AdsSignInDay, {L<int>()});
    set(ID::GetPreciousReward, {L<int>()});
    set(ID::UpdatePointsRewardsState, {L<bool>()});
    // The season-pass bar: its fill as one float (0 refreshes without animation), or the
    // animated steps as a list of floats.
    set(ID::UpdateExchangeState, {L<float>(), L<std::vector<float>>()});
    set(ID::ActivityEndCloseDialog, {L<Activity>()});
    set(ID::UpdateButtonMsgImageState, {L<Activity>()});
    set(ID::CheckBtnTitleTextState, {L<Activity>()});
    set(ID::OpenFuncButton, {L<Activity>()});
    set(ID::ActiveFishBait, {L<int>()});
    set(ID::ModifyGoodsCount, {L<int>()});
    set(ID::RemoveLostReward, {L<int>()});
    set(ID::AdsBuyNewPlane, {L<int>()});
    set(ID::AdsAddPlaceSpeedUp, {L<int>()});
    set(ID::SwitchUserBox, {L<int>()});
    set(ID::FlashPlaces, {L<int, int>()});
    set(ID::UpdateSimpleExchangeInfo, {L<int>()});
    return t;
}

const std::array<std::vector<Layout>, ActionEnums::Count>& Table() {
    // Built once, on the first call.
    static const auto table = Build();
    return table;
}

// Trailing arguments may be left out but not added: for an int and a bool, {5} and an empty post
// fit, {5, true, 1} does not. Types must be identical, with no conversion, so a string literal
// does not fit a std::string.
bool Fits(const Layout& layout, const ActionArgs& args) {
    if (args.size() > layout.size()) return false;
    for (size_t i = 0; i < args.size(); ++i)
        if (std::type_index(args[i].type()) != layout[i]) return false;
    return true;
}
}  // namespace

const std::vector<Layout>& ActionPayloads::Of(ActionEnums::ActionID id) {
    static const std::vector<Layout> none;
    // A negative id turns into a huge unsigned number, so the single upper bound check rejects it
    // too.
    const auto i = static_cast<size_t>(id);
    return i < Table().size() ? Table()[i] : none;
}

bool ActionPayloads::Matches(ActionEnums::ActionID id, const ActionArgs& args) {
    const std::vector<Layout>& layouts = Of(id);
    if (layouts.empty()) return true;
    for (const Layout& l : layouts)
        if (Fits(l, args)) return true;
    return false;
}
