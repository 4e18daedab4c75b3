// The workshop queue: five slots, one running job at position 0, queued jobs behind it, finished
// jobs waiting for collection.
#include <algorithm>
#include <cmath>

#include "data/config/GameTables.h"
#include "data/state/GoodsManager.h"
#include "data/state/RecordStore.h"
#include "engine/core/Log.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/util/Deadline.h"

using ID = ActionEnums::ActionID;
using E_MakeState = GoodsManager::E_MakeState;

namespace {

// A stored state can be a number outside the enumeration; such a value matches no case and gives
// false. A newly added state must be listed here too, or LoadWorkShop will empty the slots that
// hold it.
bool KnownState(E_MakeState s) {
    switch (s) {
        case E_MakeState::Locked:
        case E_MakeState::Unlocked:
        case E_MakeState::InUse:
        case E_MakeState::Progressing:
        case E_MakeState::Completed:
            return true;
    }
    return false;
}

// Leaves id and state alone, so the caller has to set the state that fits an empty slot.
void ClearJob(GoodsManager::User_Make& e) {
    e.startTime = 0;
    e.duration = 0;
    e.count = 0;
    e.craftId = 0;
}

void PostWorkShopButton(const void* sender) {
    ActionManagerExtension::PostActionEvent(sender, ID::UpdateButtonMsgImageState,
                                            ActionArgs{GameData::E_Activity::WorkShop});
}

}  // namespace

// The first slot starts free so that StartMake has a place at once; positions 1 to 4 stay locked
// until UnlockMakeState. The id travels with its slot when the queue is reordered, so it need not
// equal the position later.
std::vector<GoodsManager::MakePtr> GoodsManager::FreshMakeList() {
    std::vector<MakePtr> list;
    for (int i = 0; i < WorkShopSlotCount; ++i) {
        auto e = std::make_shared<User_Make>();
        e->id = i;
        e->state = i == 0 ? E_MakeState::Unlocked : E_MakeState::Locked;
        list.push_back(std::move(e));
    }
    return list;
}

void GoodsManager::LoadWorkShop() {
    SaveUser_Make record;
    std::string error;
    if (staterecord::Read(SaveWorkShopJsonKey, "SaveUser_Make", record, error) ==
        staterecord::ReadResult::Damaged) {
        eng::log::Error("[Goods] the stored workshop could not be read (" + error +
                        "); its slots start afresh");
        record = SaveUser_Make{};
    }
    isWorkshopLoaded = true;
    auto& list = record.MakeList;
    // Every other workshop method dereferences the entries without a null test.
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    for (auto& e : list) {
        if (!KnownState(e->state)) {
            // A slot whose state means nothing is made free: the game can neither run nor show it.
            e->state = E_MakeState::Unlocked;
            ClearJob(*e);
        }
        // A NaN or infinite time would keep the end test from ever coming true and leave the job
        // running for good. With 0 in its place, the job can reach its end.
        if (!std::isfinite(e->duration) || e->duration < 0) e->duration = 0;
        if (!std::isfinite(e->startTime)) e->startTime = 0;
        e->count = std::max(0, e->count);
    }
    saveMake = std::move(record);
    // The record must already be moved into saveMake, because the reset writes its fresh slots
    // there and saves them.
    if (saveMake.MakeList.empty()) ResetUserWorkShop();
}

void GoodsManager::ResetUserWorkShop() {
    saveMake.MakeList = FreshMakeList();
    SaveWorkShop();
}

void GoodsManager::SaveWorkShop() {
    if (!isWorkshopLoaded) return;
    staterecord::Write(SaveWorkShopJsonKey, saveMake);
}

// Takes the first free slot in list order and returns false when there is none. A finished job
// still holds its slot until it is collected.
bool GoodsManager::StartMake(const C_Craft& cData, int count) {
    auto& list = saveMake.MakeList;
    auto it = std::find_if(list.begin(), list.end(),
                           [](const MakePtr& e) { return e->state == E_MakeState::Unlocked; });
    if (it == list.end()) return false;
    const size_t pos = static_cast<size_t>(it - list.begin());
    User_Make& e = **it;
    e.craftId = cData.id();
    e.count = count;
    if (pos == 0) {
        e.state = E_MakeState::Progressing;
        e.startTime = staterecord::Now();
    } else {
        // The planned start is the end of the slot before: a job started at 1000 that lasts 600
        // puts this one at 1600. Behind a finished job that time may already be past;
        // PromoteQueuedJob then raises it to now.
        const User_Make& before = *list[pos - 1];
        e.state = E_MakeState::InUse;
        e.startTime = before.startTime + before.duration;
    }
    // Widening count before the product keeps large orders out of int overflow, for example 100000
    // pieces of 30000 seconds.
    e.duration = static_cast<double>(static_cast<long long>(count) * cData.craft_time());
    SaveWorkShop();
    ActionManagerExtension::PostActionEvent(this, ID::StartWorkShopMake, ActionArgs{});
    return true;
}

bool GoodsManager::PromoteQueuedJob() {
    auto& list = saveMake.MakeList;
    const size_t n = list.size();
    // Only free slots may stand before the first queued job; a finished job that waits for its
    // collection keeps the queue waiting behind it.
    size_t q = 0;
    while (q < n && list[q]->state == E_MakeState::Unlocked) ++q;
    // Nothing moves when position 0 is not free, when all slots are free, or when the first slot
    // that is not free holds anything but a queued job.
    if (q == 0 || q == n || list[q]->state != E_MakeState::InUse) return false;
    // The queued jobs occupy positions q up to, but not including, r. For free, free, B, C,
    // locked, q is 2 and r is 4, and the rotation gives B, C, free, free, locked.
    size_t r = q;
    while (r < n && list[r]->state == E_MakeState::InUse) ++r;
    // The queued jobs move to the front in their order; the free slots go behind them.
    std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(q),
                list.begin() + static_cast<std::ptrdiff_t>(r));
    // The first one starts now, or when it was planned if that lies ahead; the rest follow it.
    User_Make& first = *list[0];
    first.state = E_MakeState::Progressing;
    first.startTime = std::max(first.startTime, staterecord::Now());
    // Works front to back, as each start depends on the one before. If the first job runs from
    // 1000 for 300, a follower planned for 1100 moves to 1300, while one planned for 1500 stays.
    for (size_t i = 1; i < r - q; ++i)
        list[i]->startTime = std::max(list[i]->startTime, list[i - 1]->startTime + list[i - 1]->duration);
    return true;
}

void GoodsManager::CheckMakeListState() {
    auto& list = saveMake.MakeList;
    if (list.empty()) {
        ResetUserWorkShop();
        return;
    }
    // The reference follows the job, not the position. Once the finished job has been moved back,
    // position 0 holds another one, which is why list[0] is read anew further down.
    User_Make& e = *list[0];
    // A running job never starts after now, so it ends at most its own length ahead; the queue
    // behind it follows.
    if (e.state == E_MakeState::Progressing && deadline::CapStart(e.startTime, staterecord::Now()))
        for (size_t i = 1; i < list.size() && list[i]->state == E_MakeState::InUse; ++i)
            list[i]->startTime = list[i - 1]->startTime + list[i - 1]->duration;
    // One call finishes at most one job. If several ended during a long absence, the following
    // checks complete them in turn.
    if (e.state == E_MakeState::Progressing && e.startTime + e.duration <= staterecord::Now()) {
        e.state = E_MakeState::Completed;
        // The last queued position is found before the finished job is taken out.
        int p = -1;
        for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
            if (list[static_cast<size_t>(i)]->state == E_MakeState::InUse) {
                p = i;
                break;
            }
        }
        // Puts the finished job right behind the last queued one. With A finished, B and C queued,
        // then a free slot, p is 2; taking A out and inserting it at 2 gives B, C, A, free. With
        // nothing queued it stays at position 0.
        if (p >= 0) {
            MakePtr done = list[0];
            list.erase(list.begin());
            list.insert(list.begin() + p, done);
        }
        PostWorkShopButton(this);
    }
    // The next job keeps its planned start, so time since the previous end counts for it: if that
    // end was 1600 and the check comes at 1900, 300 seconds are already done.
    if (list[0]->state == E_MakeState::InUse) list[0]->state = E_MakeState::Progressing;
    PromoteQueuedJob();
    ActionManagerExtension::PostActionEvent(this, ID::StartWorkShopMake, ActionArgs{});
    SaveWorkShop();
}

void GoodsManager::SpeedUpMakeingTime(float speedUpTime) {
    auto& list = saveMake.MakeList;
    // Front to back order matters: the running job is shortened first, and each queued start is
    // then taken from its updated predecessor.
    for (size_t i = 0; i < list.size(); ++i) {
        User_Make& e = *list[i];
        if (e.state == E_MakeState::Progressing) {
            // Whole seconds of the duration, minus the speed-up, in single precision.
            const float whole = std::trunc(static_cast<float>(e.duration));
            e.duration = static_cast<double>(std::max(0.f, whole - speedUpTime));
        } else if (e.state == E_MakeState::InUse && i > 0) {
            e.startTime = list[i - 1]->startTime + list[i - 1]->duration;
        }
    }
    SaveWorkShop();
    // A job that the speed-up brought to its end is finished now instead of at the next tick.
    CheckMakeListState();
}

// Frees a finished slot; the caller must read craftId and count beforehand, as ClearJob wipes
// them. The promotion comes before the save, so one write holds both the freed slot and the new
// order.
bool GoodsManager::ClearCompleteMakeState(int index) {
    auto e = GetUserMakeByIndex(index);
    if (!e || e->state != E_MakeState::Completed) return false;
    e->state = E_MakeState::Unlocked;
    ClearJob(*e);
    const bool started = PromoteQueuedJob();
    SaveWorkShop();
    PostWorkShopButton(this);
    if (started) ActionManagerExtension::PostActionEvent(this, ID::StartWorkShopMake, ActionArgs{});
    return true;
}

bool GoodsManager::UnlockMakeState(int index) {
    auto e = GetUserMakeByIndex(index);
    if (!e || e->state != E_MakeState::Locked) return false;
    e->state = E_MakeState::Unlocked;
    SaveWorkShop();
    return true;
}

// A finished slot counts as available here, but StartMake accepts only free ones, so it must first
// pass through ClearCompleteMakeState.
bool GoodsManager::GetEnableSlot() const {
    return std::any_of(saveMake.MakeList.begin(), saveMake.MakeList.end(), [](const MakePtr& e) {
        return e->state == E_MakeState::Unlocked || e->state == E_MakeState::Completed;
    });
}

bool GoodsManager::IsAllRewardClaimed() const {
    return std::none_of(saveMake.MakeList.begin(), saveMake.MakeList.end(),
                        [](const MakePtr& e) { return e->state == E_MakeState::Completed; });
}

// The argument is the current position, not the slot's id. Finishing or promoting a job reorders
// the list, so an index kept across a check may point to another slot.
GoodsManager::MakePtr GoodsManager::GetUserMakeByIndex(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= saveMake.MakeList.size()) return nullptr;
    return saveMake.MakeList[static_cast<size_t>(id)];
}

GoodsManager::MakePtr GoodsManager::GetUserLockSlotByIndex() const {
    return GetMakeByType(E_MakeState::Locked);
}

GoodsManager::MakePtr GoodsManager::GetMakeByType(E_MakeState eState) const {
    for (const auto& e : saveMake.MakeList)
        if (e->state == eState) return e;
    return nullptr;
}

// Searches from the end, so for InUse it finds the job queued last.
GoodsManager::MakePtr GoodsManager::GetMakeFromBackByType(E_MakeState eState) const {
    for (auto it = saveMake.MakeList.rbegin(); it != saveMake.MakeList.rend(); ++it)
        if ((*it)->state == eState) return *it;
    return nullptr;
}

void GoodsManager::OnWorkShopTick(double /*delta*/) {
    auto running = GetMakeByType(E_MakeState::Progressing);
    // Testing first avoids a write and an event on every tick. The comparison is strict, so a job
    // ending exactly now waits for a later call.
    if (running && running->startTime + running->duration < staterecord::Now()) CheckMakeListState();
}
