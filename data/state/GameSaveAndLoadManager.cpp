// The save manager's loading, write guard, write window, batches and commits.
#include "data/state/GameSaveAndLoadManager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RecordChecks.h"
#include "data/state/RecordStore.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"
#include "framework/util/Deadline.h"

using ESavePart = GameSaveAndLoadManager::ESavePart;

namespace {

// The window runs on real time since the app started, not on the game's scaled time.
double RealNow() { return eng::Time::realtimeSinceStartup(); }

// Says that a save was stopped because loading has not finished, to keep an old save from being
// overwritten with an empty one.
constexpr const char* kBlockedMessage =
    "Save blocked：GameSaveAndLoadManager 尚未加载完成，已拦下落盘（避免把旧档覆盖成空档）";

std::string What(const std::exception& e) { return e.what(); }

// The highest depot level and ship upgrade level of the tables (0 when the tables have none).
int MaxFishLevel() {
    RowList<C_Fish_Level> rows;
    GameTables::Main().cfgGameData().GetC_Fish_LevelItems(rows);
    int top = 0;
    // Starting at 0 and passing over null rows gives 0 for an empty table.
    for (const auto& r : rows)
        if (r) top = std::max(top, r->level());
    return top;
}

int MaxPlaneLevel() {
    RowList<C_PlaneLevel> rows;
    GameTables::Main().cfgGameData().GetC_PlaneLevelItems(rows);
    int top = 0;
    for (const auto& r : rows)
        if (r) top = std::max(top, r->level());
    return top;
}

// Runs one loader step; an error that leaves it is logged with `failed` in front of its message.
template <class F>
void Guarded(const char* failed, F&& step) {
    // No exception gets past this point, so a failing group of loaders cannot stop the next group.
    // The steps after the failing one inside the same group are skipped, though.
    try {
        step();
    } catch (const std::exception& e) {
        eng::log::Error(failed + What(e));
    } catch (...) {
        eng::log::Error(std::string(failed) + "unknown error");
    }
}

// Reads one record into `target` with the loader's own guard: a damaged text (kept under its
// backup key) or an error gives a fresh record.
template <class T>
void LoadInto(T& target, const char* key, const char* recordName, const char* failed) {
    // Reads into a local record and moves it over at the end, so the target never holds a
    // half-read one. Only standard exceptions are handled here; anything else travels on to the
    // Guarded group around the loader.
    try {
        T record;
        std::string error;
        if (staterecord::Read(key, recordName, record, error) == staterecord::ReadResult::Damaged) {
            eng::log::Error(failed + error);
            record = T{};
        }
        target = std::move(record);
    } catch (const std::exception& e) {
        eng::log::Error(failed + What(e));
        target = T{};
    }
}

}  // namespace

// The order in which a flush writes. WriteParts walks this list, so a new part has to be added
// here as well as to KeyOf, WritePart and the switch in WriteParts, or a flush would pass it by.
const std::vector<ESavePart>& GameSaveAndLoadManager::PartsInOrder() {
    static const std::vector<ESavePart> parts = {
        ESavePart::Consumer, ESavePart::FarmStuff, ESavePart::Depot,      ESavePart::Ground,
        ESavePart::Parking,  ESavePart::Shop,      ESavePart::PlanePrice, ESavePart::LostReward};
    return parts;
}

// These texts are the names of records already stored on devices; with a changed key the loader
// would no longer find the player's record. A value that is not exactly one part, such as None or
// a combination, gives an empty text.
const char* GameSaveAndLoadManager::KeyOf(ESavePart part) {
    switch (part) {
        case ESavePart::Consumer:
            return "save_consumer";
        case ESavePart::FarmStuff:
            return "save_farm_fish";
        case ESavePart::Depot:
            return "saved_depot_fish";
        case ESavePart::Ground:
            return "save_ground_list";
        case ESavePart::Parking:
            return "save_parking_list";
        case ESavePart::Shop:
            return "save_shop_plane";
        case ESavePart::PlanePrice:
            return "save_plane_price";
        case ESavePart::LostReward:
            return "save_lost_reward";
        default:
            return "";
    }
}

// ---- loading ----------------------------------------------------------------------------------

void GameSaveAndLoadManager::InitData() { LoadAll(); }

// Loads in three independent groups. An error that leaves a loader ends its own group, for example
// a throw in LoadGround skips parking, shop and prices, but the reward inbox is still loaded.
void GameSaveAndLoadManager::LoadAll() {
    Guarded("LoadFarm failed: ", [this] {
        LoadConsumer();
        LoadFarmStuff();
        LoadDepot();
    });
    Guarded("LoadGrounds failed: ", [this] {
        LoadGround();
        LoadParkingPlace();
        LoadShop();
        LoadPlane();
    });
    Guarded("LoadLoastReward failed: ", [this] { LoadLoastReward(); });
    // Whatever failed above, every record and every list in it exists from here on.
    EnsureRecords();
    // Set last, because GuardAllows refuses saves until then. Set earlier, a save requested during
    // loading could replace a stored record with one not yet read.
    loaded = true;
}

void GameSaveAndLoadManager::LoadConsumer() {
    LoadInto(saveConsumerObject, KeyOf(ESavePart::Consumer), "SaveConsumerObject", "LoadConsumer failed: ");
    recordchecks::CheckConsumers(saveConsumerObject);
}

void GameSaveAndLoadManager::LoadFarmStuff() {
    // The drops are laid over the record the manager already has: members the text lacks stay.
    try {
        std::string error;
        // Unlike LoadInto, this works directly on the live record, so both failure paths replace
        // it whole instead of keeping what the overlay left.
        if (staterecord::Overlay(KeyOf(ESavePart::FarmStuff), "SaveFarmStuff", saveFarmStuff, error) ==
            staterecord::ReadResult::Damaged) {
            eng::log::Error("LoadFarmStuff failed: " + error);
            saveFarmStuff = ::SaveFarmStuff{};
        }
    } catch (const std::exception& e) {
        eng::log::Error("LoadFarmStuff failed: " + What(e));
        saveFarmStuff = ::SaveFarmStuff{};
    }
    recordchecks::CheckFarmStuff(saveFarmStuff);
}

void GameSaveAndLoadManager::LoadDepot() {
    LoadInto(saveDepotObj, KeyOf(ESavePart::Depot), "SaveDepotObject", "LoadDepot failed: ");
    // The check gets the highest depot level from the tables, so the tables must be available
    // before the records load.
    recordchecks::CheckDepot(saveDepotObj, MaxFishLevel());
    // Completion: a depot with fewer entries than fish rows gains the fish it lacks, in table
    // order. The list is sorted by fish id either way.
    auto& list = saveDepotObj.DepotFishList;
    RowList<C_Fish> fish;
    GameTables::Main().cfgGameData().GetC_FishItems(fish);
    // With table fish 1, 2, 3 and stored entries 3, 1, the loop adds 2 and the sort gives 1, 2, 3.
    // When the list is at least as long as the table, nothing is searched or added.
    if (list.size() < fish.size()) {
        for (const auto& row : fish) {
            if (!row) continue;
            const int id = row->id();
            if (std::none_of(list.begin(), list.end(), [id](const DepotFishPtr& e) { return e->id == id; })) {
                auto entry = std::make_shared<User_DepotFish>();
                entry->id = id;
                list.push_back(std::move(entry));
            }
        }
    }
    // Entries with the same id keep their stored order, as the sort is stable.
    std::stable_sort(list.begin(), list.end(),
                     [](const DepotFishPtr& a, const DepotFishPtr& b) { return a->id < b->id; });
}

void GameSaveAndLoadManager::LoadGround() {
    LoadInto(userGroundSaveObj, KeyOf(ESavePart::Ground), "SaveGroundObject", "LoadGround failed: ");
    recordchecks::CheckGround(userGroundSaveObj);
}

void GameSaveAndLoadManager::LoadParkingPlace() {
    LoadInto(userParkingSaveObj, KeyOf(ESavePart::Parking), "SaveParkingObject", "LoadParkingPlace failed: ");
    // The result counts the ships the check had to move or drop, and either count is a reason to
    // keep the stored text. That text is still the unrepaired one, since only the record in memory
    // has changed so far.
    const auto fix = recordchecks::CheckParking(userParkingSaveObj);
    if (fix.moved || fix.dropped) {
        // The stored list, every ship in it, is kept before the next write can shorten it.
        if (auto stored = staterecord::ReadText(KeyOf(ESavePart::Parking)))
            staterecord::KeepDamaged(KeyOf(ESavePart::Parking), stored->text, "SaveParkingObject",
                                     std::to_string(fix.moved) + " ships moved to free berths, " +
                                         std::to_string(fix.dropped) + " without a free berth",
                                     fix.dropped > 0);
    }
}

void GameSaveAndLoadManager::LoadShop() {
    LoadInto(userShopPlaneObject, KeyOf(ESavePart::Shop), "SavePlaneLevel", "LoadShop failed: ");
    recordchecks::CheckShop(userShopPlaneObject, MaxPlaneLevel());
}

void GameSaveAndLoadManager::LoadPlane() {
    // No guard of its own: a failure is reported by the grounds group (it is the group's last
    // loader, so nothing else is skipped).
    SavePlanePrice record;
    std::string error;
    const auto result = staterecord::Read(KeyOf(ESavePart::PlanePrice), "SavePlanePrice", record, error);
    if (result == staterecord::ReadResult::Damaged) {
        // The record is reset before the throw, so a damaged text leaves fresh prices behind. The
        // throw also skips the check below, which EnsureRecords makes up for.
        saveUserPlanePrice = SavePlanePrice{};
        throw std::runtime_error(error);
    }
    saveUserPlanePrice = std::move(record);
    recordchecks::CheckPrices(saveUserPlanePrice);
}

void GameSaveAndLoadManager::LoadLoastReward() {
    LoadInto(saveLostRewardData, KeyOf(ESavePart::LostReward), "SaveLostReward", "LoadLoastReward failed: ");
    recordchecks::CheckInbox(saveLostRewardData);
}

// Repeats checks the loaders already made, because a group that failed early never reached some of
// them. For the depot and the shop it only drops null entries and so needs no level limits from
// the tables.
void GameSaveAndLoadManager::EnsureRecords() {
    recordchecks::CheckConsumers(saveConsumerObject);
    recordchecks::CheckFarmStuff(saveFarmStuff);
    recordchecks::DropNull(saveDepotObj.DepotFishList);
    recordchecks::CheckGround(userGroundSaveObj);
    recordchecks::CheckParking(userParkingSaveObj);
    recordchecks::DropNull(userShopPlaneObject.PlaneLevelList);
    recordchecks::CheckPrices(saveUserPlanePrice);
    recordchecks::CheckInbox(saveLostRewardData);
}

// ---- guard, window and batches ------------------------------------------------------------------

bool GameSaveAndLoadManager::GuardAllows() {
    // Only the first blocked save is logged; the later ones are refused silently, so frequent save
    // requests do not fill the log.
    if (loaded) return true;
    if (!blockedSaveLogged) {
        eng::log::Error(kBlockedMessage);
        blockedSaveLogged = true;
    }
    return false;
}

void GameSaveAndLoadManager::SaveConsumer() { RequestSave(ESavePart::Consumer); }
void GameSaveAndLoadManager::SaveFarmStuff() { RequestSave(ESavePart::FarmStuff); }
void GameSaveAndLoadManager::SaveDepot() { RequestSave(ESavePart::Depot); }
void GameSaveAndLoadManager::SaveGround() { RequestSave(ESavePart::Ground); }
void GameSaveAndLoadManager::SaveParkingPlace() { RequestSave(ESavePart::Parking); }
void GameSaveAndLoadManager::SaveShop() { RequestSave(ESavePart::Shop); }
void GameSaveAndLoadManager::SavePlane() { RequestSave(ESavePart::PlanePrice); }
void GameSaveAndLoadManager::SaveLostReward() { RequestSave(ESavePart::LostReward); }

// These are three separate requests. If the window has run out, the ground goes out at once and
// starts a new window, so parking and shop wait for the next flush. Inside a batch all three are
// only marked.
void GameSaveAndLoadManager::SaveGrounds() {
    SaveGround();
    SaveParkingPlace();
    SaveShop();
}

// A part is marked, written at once or left waiting, depending on batch, flush and window. With a
// window of one second and the last write at 10.0, a request at 10.4 waits and the first frame
// from 11.0 on flushes it. A request at 11.2 with nothing waiting is written directly and starts
// the next window at 11.2.
void GameSaveAndLoadManager::RequestSave(ESavePart part) {
    if (!GuardAllows()) return;
    // Tested before isFlushing, so an open batch holds parts back even during a flush. The marks
    // wait for the flush at the end of the outermost batch.
    if (batchSaveDepth > 0) {
        pendingSaveParts |= part;
        return;
    }
    // WriteParts comes back through here for each part. Without this branch the window just
    // started by the flush would put the part back in the queue instead of writing it.
    if (isFlushing) {
        WritePart(part);
        return;
    }
    const double t = RealNow();
    if (t - lastFlushTime >= MinFlushInterval) {
        if (flushPending) {
            // The window ran out before the frame check saw it: whatever waits goes out with this
            // write, so nothing waits a second window.
            pendingSaveParts |= part;
            FlushNow();
            return;
        }
        lastFlushTime = t;
        WritePart(part);
        return;
    }
    flushPending = true;
    pendingSaveParts |= part;
}

// Puts one record into the store without asking the guard, batch or window; callers settle that
// first. The store itself is committed separately, by eng::Stores::SaveAll.
void GameSaveAndLoadManager::WritePart(ESavePart part) {
    const char* key = KeyOf(part);
    switch (part) {
        case ESavePart::Consumer:
            staterecord::Write(key, saveConsumerObject);
            break;
        case ESavePart::FarmStuff:
            staterecord::Write(key, saveFarmStuff);
            break;
        case ESavePart::Depot:
            staterecord::Write(key, saveDepotObj);
            break;
        case ESavePart::Ground:
            staterecord::Write(key, userGroundSaveObj);
            break;
        case ESavePart::Parking:
            staterecord::Write(key, userParkingSaveObj);
            break;
        case ESavePart::Shop:
            staterecord::Write(key, userShopPlaneObject);
            break;
        case ESavePart::PlanePrice:
            staterecord::Write(key, saveUserPlanePrice);
            break;
        case ESavePart::LostReward:
            staterecord::Write(key, saveLostRewardData);
            break;
        default:
            break;
    }
}

void GameSaveAndLoadManager::WriteParts(ESavePart parts) {
    for (ESavePart part : PartsInOrder()) {
        // The mask is this method's own copy, and parts are removed from it as they are written.
        if ((parts & part) == ESavePart::None) continue;
        try {
            // Through the part's own save operation: it writes at once while isFlushing is set.
            switch (part) {
                case ESavePart::Consumer:
                    SaveConsumer();
                    break;
                case ESavePart::FarmStuff:
                    SaveFarmStuff();
                    break;
                case ESavePart::Depot:
                    SaveDepot();
                    break;
                case ESavePart::Ground:
                    SaveGround();
                    break;
                case ESavePart::Parking:
                    SaveParkingPlace();
                    break;
                case ESavePart::Shop:
                    SaveShop();
                    break;
                case ESavePart::PlanePrice:
                    SavePlane();
                    break;
                case ESavePart::LostReward:
                    SaveLostReward();
                    break;
                default:
                    break;
            }
        } catch (...) {
            // This part and the ones after it were not written: they stay pending for the next
            // window instead of being lost until their next change.
            pendingSaveParts |= parts;
            // Makes LateUpdate try again. Both callers have already moved lastFlushTime, so the
            // retry waits for a full window instead of repeating every frame.
            flushPending = true;
            throw;
        }
        // Cleared only after a successful write, which lets the catch above keep exactly the
        // unwritten parts. If depot, ground and shop are asked for and ground throws, then ground
        // and shop stay pending while depot is done.
        parts &= ~part;
    }
}

// Takes the queued drops out in a single pass before the parts are written, so the stored record
// no longer holds them. Only the list in memory changes here; the drops are written when their
// part is among those flushed.
void GameSaveAndLoadManager::ApplyQueuedRemovals() {
    if (batchRemovedFarmStuff.empty()) return;
    auto& list = saveFarmStuff.farmStuffList;
    std::erase_if(list, [this](const RewardStuffPtr& drop) {
        // Compares pointers, not contents: an equal drop that is a different object stays in the
        // list.
        return std::find(batchRemovedFarmStuff.begin(), batchRemovedFarmStuff.end(), drop) !=
               batchRemovedFarmStuff.end();
    });
    batchRemovedFarmStuff.clear();
}

void GameSaveAndLoadManager::RunDeferred() {
    if (batchSaveDeferred.empty()) return;
    // The actions are moved to a local list first, so one that queues something new cannot disturb
    // the loop running over them. The member is then cleared explicitly, because a moved-from
    // vector has no guaranteed contents.
    std::vector<SaveAction> actions = std::move(batchSaveDeferred);
    batchSaveDeferred.clear();
    for (size_t i = 0; i < actions.size(); ++i) {
        // If the second of actions A, B, C throws, A is finished while B and C go back to the
        // queue, each only if an equal action is not already there. The error then goes on to the
        // caller.
        try {
            actions[i]();
        } catch (...) {
            // The failed action and those after it wait for the next flush.
            for (size_t j = i; j < actions.size(); ++j)
                if (std::find(batchSaveDeferred.begin(), batchSaveDeferred.end(), actions[j]) ==
                    batchSaveDeferred.end())
                    batchSaveDeferred.push_back(actions[j]);
            flushPending = true;
            throw;
        }
    }
}

// Writes everything that waits, whatever the window says: queued removals first, then the parts,
// then the deferred actions of other owners. If a part fails, the deferred actions are not started
// and stay in their queue for the next flush.
void GameSaveAndLoadManager::FlushNow() {
    // Cleared before the work, not after it, because a failing step sets it again to ask for a
    // retry.
    flushPending = false;
    lastFlushTime = RealNow();
    isFlushing = true;
    try {
        ApplyQueuedRemovals();
        ESavePart parts = pendingSaveParts;
        // Emptied before writing, so that parts put back by a failure, or marked while the flush
        // runs, are not wiped afterwards.
        pendingSaveParts = ESavePart::None;
        WriteParts(parts);
        RunDeferred();
    } catch (...) {
        // Has to be reset on failure too. Left set, it would make later requests write straight
        // through and TryDeferSave refuse to queue.
        isFlushing = false;
        throw;
    }
    isFlushing = false;
}

// For records that other classes write. False tells the caller to write its record now; true means
// the action is queued and a later flush will run it, so the caller must not write.
bool GameSaveAndLoadManager::TryDeferSave(const SaveAction& flushAction) {
    // An action run by a flush may ask here again; false lets it write instead of queueing itself
    // once more.
    if (isFlushing) return false;
    if (batchSaveDepth <= 0) {
        const double t = RealNow();
        if (t - lastFlushTime >= MinFlushInterval) {
            if (flushPending) {
                FlushNow();  // writes what waits; the caller then writes its own record now
            } else {
                // The caller is about to write, so its write opens the next window just as a
                // direct part write does.
                lastFlushTime = t;
            }
            return false;
        }
        flushPending = true;
    }
    // The same action is queued once, so ten changes within a window end in a single write of the
    // latest state.
    if (std::find(batchSaveDeferred.begin(), batchSaveDeferred.end(), flushAction) == batchSaveDeferred.end())
        batchSaveDeferred.push_back(flushAction);
    flushPending = true;
    return true;
}

// Batches nest by counting: with two open, the first end only lowers the depth to 1 and the second
// one flushes.
void GameSaveAndLoadManager::BeginBatchSave() { ++batchSaveDepth; }

void GameSaveAndLoadManager::EndBatchSave() {
    // An end without an open batch is ignored. This also covers a batch whose depth SaveAll has
    // set to zero before its end arrived.
    if (batchSaveDepth <= 0) return;
    --batchSaveDepth;
    // Flushes without looking at the window, so a batch is written as soon as it closes, even
    // right after another write.
    if (batchSaveDepth == 0) FlushNow();
}

// Writes every part, changed or not, and ignores the window. Does nothing until loading has
// finished.
void GameSaveAndLoadManager::SaveAll() {
    if (!GuardAllows()) return;
    flushPending = false;
    isFlushing = true;
    // Closes any open batch, because RequestSave tests the depth before isFlushing; with a batch
    // open the parts would only be marked and not written.
    batchSaveDepth = 0;
    // Nothing is lost by dropping the marks, as all parts are written below. The failure path in
    // WriteParts marks the unwritten ones afresh.
    pendingSaveParts = ESavePart::None;
    lastFlushTime = RealNow();
    try {
        ApplyQueuedRemovals();
        WriteParts(ESavePart::All);
        RunDeferred();
    } catch (...) {
        isFlushing = false;
        throw;
    }
    isFlushing = false;
}

// ---- commits ----------------------------------------------------------------------------------

void GameSaveAndLoadManager::CommitIfDue(bool windowFlushed) {
    // Two kinds of work can be outstanding: saves still waiting in this manager, and values
    // already in a store but not committed. The second kind includes values that other code set in
    // the stores directly.
    const bool waiting = flushPending || pendingSaveParts != ESavePart::None || !batchSaveDeferred.empty();
    const bool dirty = eng::Stores::Secure().HasUnsavedChanges() || eng::Stores::Plain().HasUnsavedChanges();
    const double t = RealNow();
    if (!waiting && !dirty) {
        // The value -1 stands for nothing outstanding, so the next change starts a fresh wait.
        uncommittedSince_ = -1;
        return;
    }
    // Only the first change starts the clock. With changes seen at 20.0, 20.3 and 20.9 the commit
    // is due from 21.0 on, so a steady stream of changes cannot push it back forever.
    if (uncommittedSince_ < 0) uncommittedSince_ = t;
    // A commit inside a batch could store half of a combined change. The clock keeps running
    // meanwhile, so an overdue commit follows at the first check after the batch ends.
    if (batchSaveDepth > 0 || isFlushing) return;
    // Right after a window's flush everything is written: a good moment, at most once a second.
    // Otherwise the oldest uncommitted change may wait a second, no longer.
    const bool afterFlush = windowFlushed && !waiting && t - lastCommitTime_ >= MinFlushInterval;
    if (!afterFlush && t - uncommittedSince_ < MinFlushInterval) return;
    // What still waits in the window goes out first, so the commit carries a whole state.
    if (waiting) FlushNow();
    // Updated only after the flush above has succeeded. If that throws, the start of the wait is
    // kept and the commit is still due at the next check.
    lastCommitTime_ = t;
    uncommittedSince_ = -1;
    eng::Stores::SaveAll();
}

void GameSaveAndLoadManager::SaveEverythingAndCommit() {
    // Every write first, then the commit: a commit never comes before the writes it should carry.
    try {
        // A failure here is logged and not passed on, so the player, goods and balances below are
        // still written and committed.
        SaveAll();
    } catch (const std::exception& e) {
        eng::log::Error("[Save] SaveAll failed: " + What(e));
    }
    if (PlayerManager* player = PlayerManager::Instance()) player->FlushSave();
    if (GoodsManager* goods = GoodsManager::Instance()) {
        goods->SaveGoods();
        goods->SaveCraft();
        goods->SaveWorkShop();
    }
    CurrencyManager::Save();
    // The action time is set to the moment of the pause or quit, ahead of the commit and together
    // with the balances saved above.
    AccessData::SetActionTime(GameData::E_Activity::OfflineEarning, staterecord::Now());
    // The frame check counts from this commit, so it does not repeat it straight away.
    lastCommitTime_ = RealNow();
    uncommittedSince_ = -1;
    eng::Stores::SaveAll();
}

// ---- component hooks --------------------------------------------------------------------------

void GameSaveAndLoadManager::LateUpdate() {
    // The flush comes before the commit check and its outcome is handed on, so a commit can follow
    // in the same frame without waiting out its full second.
    bool flushed = false;
    if (flushPending && RealNow() - lastFlushTime >= MinFlushInterval) {
        FlushNow();
        flushed = true;
    }
    CommitIfDue(flushed);
}

void GameSaveAndLoadManager::OnDisable() {
    // Before loading has finished there is nothing of this manager's to save, so the commit is
    // skipped too.
    if (!loaded) return;
    try {
        // Covers only this manager's records; the player, goods and balances are written on pause
        // and quit. The error is caught so that the commit below still happens.
        SaveAll();
    } catch (const std::exception& e) {
        eng::log::Error("[Save] SaveAll failed: " + What(e));
    }
    lastCommitTime_ = RealNow();
    uncommittedSince_ = -1;
    eng::Stores::SaveAll();
}

void GameSaveAndLoadManager::OnApplicationPause(bool paused) {
    // Only going into the pause saves; coming back needs no write.
    if (paused) SaveEverythingAndCommit();
}

void GameSaveAndLoadManager::OnApplicationQuit() { SaveEverythingAndCommit(); }

// ---- map cats ---------------------------------------------------------------------------------

void GameSaveAndLoadManager::SetMapCatState(int catId, bool isShow) {
    // Goes straight to the store, outside parts, window and batch. CommitIfDue notices it through
    // the store's unsaved changes.
    eng::Stores::Secure().SetBool("save_cat_state_" + std::to_string(catId), isShow);
}
bool GameSaveAndLoadManager::GetMapCatState(int catId) {
    // A cat with nothing stored counts as shown.
    return eng::Stores::Secure().GetBool("save_cat_state_" + std::to_string(catId), true);
}
void GameSaveAndLoadManager::SetMapCatRefreshTime(double refreshTime) {
    eng::Stores::Secure().SetDouble("save_cat_refresh", refreshTime);
}
double GameSaveAndLoadManager::GetMapCatRefreshTime() {
    double t = eng::Stores::Secure().GetDouble("save_cat_refresh", 0);
    // The stored time is held against the refresh period of 43200 seconds and the current time.
    // When Cap reports a change, the new value is stored, so later reads start from it.
    if (deadline::Cap(t, GameConfig::DefMapCatRefreshTime, staterecord::Now())) SetMapCatRefreshTime(t);
    return t;
}
void GameSaveAndLoadManager::SetCatFishingRefresh(double refreshTime) {
    eng::Stores::Secure().SetDouble("save_white_cat_refresh", refreshTime);
}
// Works like the map cats' time but under its own key and period constant, so the two timers run
// independently.
double GameSaveAndLoadManager::GetCatFishingRefresh() {
    double t = eng::Stores::Secure().GetDouble("save_white_cat_refresh", 0);
    if (deadline::Cap(t, GameConfig::DefCatFishingRefreshTime, staterecord::Now())) SetCatFishingRefresh(t);
    return t;
}

// ---- batch scope ------------------------------------------------------------------------------

SaveBatchScope::SaveBatchScope() : manager_(GameSaveAndLoadManager::Instance()) {
    // The manager found at construction is kept, so the end goes to the same one that counted the
    // begin. Without a manager the scope does nothing.
    if (manager_) manager_->BeginBatchSave();
}

SaveBatchScope::~SaveBatchScope() {
    if (!manager_) return;
    // The flush may throw, and an exception leaving a destructor ends the program, so both kinds
    // are caught and logged. Parts that were not written remain pending for the next window.
    try {
        manager_->EndBatchSave();
    } catch (const std::exception& e) {
        eng::log::Error(std::string("[Save] the batch's flush failed: ") + e.what());
    } catch (...) {
        eng::log::Error("[Save] the batch's flush failed");
    }
}
