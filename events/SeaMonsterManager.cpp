/*
 * Runs the life of one stored monster: hit-point changes, death, a fresh start with each run, and
 * the cannonball stock. SetMonsterHp writes a change and hands over to CheckMonsterState, which
 * settles alive or dead, pays the rewards on the step into death and refreshes the harbour. The
 * activity calendar starts a run through the reset callback that InitData registers, while a loop
 * looks once a second whether the window opened or closed. Loading comes first, because saving
 * does nothing until the record has been read.
 */
#include "events/SeaMonsterManager.h"

#include <algorithm>

#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/ActivityManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RecordStore.h"
#include "data/state/StateOutlets.h"
#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/store/Prefs.h"
#include "engine/util/Random.h"
#include "framework/core/Features.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/UIOutlets.h"
#include "framework/util/ListExtensions.h"
#include "harbour/ground/GroundManager.h"
#include "tasks/QuestManager.h"

namespace {
using E = GameData::E_Activity;
}  // namespace

void SeaMonsterManager::InitData() {
    LoadData();
    FuncOpenOutlets::allRewardClaimed[E::Monster] = [] { return IsAllMonsterRewardClaimed(); };
    // The monster shows on the ground: its event also waits for the harbour.
    ActivityOutlets::events[E::Monster] = {
        [] { return Instance() != nullptr && StateOutlets::HarbourLoaded(); },
        [] {
            if (SeaMonsterManager* m = Instance()) m->ResetUserSeaMonster();
        },
        nullptr,
    };
    // A repeated InitData stops the old loop first, so two loops never run side by side.
    // shownInTime_ is set before the new loop starts, so its first look reacts only to a change
    // made since then.
    if (watch_.IsRunning()) watch_.Stop();
    shownInTime_ = IsInActTime();
    watch_ = StartCoroutine(WindowWatch());
}

void SeaMonsterManager::OnDisable() {
    if (watch_.IsRunning()) watch_.Stop();
}

eng::Routine SeaMonsterManager::WindowWatch() {
    for (;;) {
        co_await eng::WaitForSeconds(1.f);
        const bool inTime = IsInActTime();
        if (inTime == shownInTime_) continue;
        shownInTime_ = inTime;
        if (GroundManager* ground = GroundManager::Instance()) ground->UpdateSeaMonster();
    }
}

void SeaMonsterManager::LoadData() {
    SaveUser_Monster record;
    std::string error;
    // Only a damaged record is logged and replaced by the defaults, which also bring the
    // first-visit talk back.
    if (staterecord::Read(SaveJsonKey, "SaveUser_Monster", record, error) ==
        staterecord::ReadResult::Damaged) {
        eng::log::Error("[SeaMonster] the stored monster could not be read (" + error + "); a new one waits");
        record = SaveUser_Monster{};
    }
    // The hit-point and state getters dereference this pointer unchecked, so it must be filled
    // before the record is taken over.
    if (!record.monsterState) record.monsterState = std::make_shared<User_MonsterState>();
    saveUser_Monster = std::move(record);
    loaded = true;
}

void SeaMonsterManager::ResetUserSeaMonster() {
    saveUser_Monster.monsterState = std::make_shared<User_MonsterState>();
    // SetBulletCount adds instead of overwriting, so the stock is looked at first: 0 becomes 5,
    // while 3 left over stay 3.
    if (!(GetBulletCount() > eng::BigNumber(0))) SetBulletCount(StarterCannonballs);
    SaveUserMonster();
    CheckMonsterState();
}

void SeaMonsterManager::SaveUserMonster() {
    // Before the load the member holds only defaults, and writing them would replace the player's
    // stored monster.
    if (!loaded) return;
    staterecord::Write(SaveJsonKey, saveUser_Monster);
}

bool SeaMonsterManager::IsInActTime() {
    const double now = staterecord::Now();
    return now > ActivityManager::GetActivityStartTime(E::Monster) &&
           now < ActivityManager::GetActivityEndTime(E::Monster);
}

eng::BigNumber SeaMonsterManager::GetBulletCount() {
    GoodsManager* goods = GoodsManager::Instance();
    auto stock = goods ? goods->GetUserGoodsById(GameConfig::CannonballId) : nullptr;
    return stock ? stock->count : eng::BigNumber(0);
}

void SeaMonsterManager::SetBulletCount(int count) {
    GoodsManager* goods = GoodsManager::Instance();
    if (!goods) return;
    // The negative branch converts to double before it negates, so even the smallest int gets a
    // positive counterpart.
    if (count >= 0)
        goods->AddUserGoodsCount(GameConfig::CannonballId, eng::BigNumber(count));
    else
        goods->ReduceUserGoodsCount(GameConfig::CannonballId, eng::BigNumber(-static_cast<double>(count)));
}

void SeaMonsterManager::SetMonsterHp(int change) {
    // The sum may pass the limits for a moment: 2 hit points with a change of -3 are saved as -1,
    // then CheckMonsterState lifts them to the minimum and saves again.
    saveUser_Monster.monsterState->hp += change;
    SaveUserMonster();
    CheckMonsterState();
}

void SeaMonsterManager::SetMonsterFistShow(bool show) {
    saveUser_Monster.isMonsterFistShow = show;
    SaveUserMonster();
}

void SeaMonsterManager::SetNeedRefreshTime(double seconds) {
    eng::Stores::Secure().SetDouble(NeedRefreshKey, seconds);
}

double SeaMonsterManager::GetNeedRefreshTime() { return eng::Stores::Secure().GetDouble(NeedRefreshKey, 0); }

void SeaMonsterManager::CheckMonsterState() {
    User_MonsterState& state = *saveUser_Monster.monsterState;
    if (state.hp <= GameConfig::MonsterMinHp) {
        // The kill is handled once: a monster already dead is only kept at 0.
        const bool killedNow = state.mState != E_MonsterState::Dead;
        state.hp = GameConfig::MonsterMinHp;
        // Dead must be set before CheckMonsterRewards runs, since that method returns at once in
        // any other state.
        state.mState = E_MonsterState::Dead;
        if (killedNow) {
            eng::Analytics::LogEvent("kill_monster", {{"done", 1}});
            CheckMonsterRewards();
            if (QuestManager* quests = QuestManager::Instance()) quests->AddOctopusKillCount();
        }
    } else {
        // Hit points above the minimum mean alive whatever the state was before, so a dead monster
        // that gains some is Normal again and its next death is a new kill.
        state.hp = std::min(state.hp, GameConfig::MonsterMaxHp);
        state.mState = E_MonsterState::Normal;
    }
    if (GroundManager* ground = GroundManager::Instance()) ground->UpdateSeaMonster();
    SaveUserMonster();
}

void SeaMonsterManager::CheckMonsterRewards() {
    if (GetMonsterState() != E_MonsterState::Dead) return;
    auto list = std::make_shared<RewardStuffList>();
    // Empty reward entries are skipped. Without a table row the list stays empty and is still
    // handed to the inbox.
    if (auto row = GameTables::Main().gameData().GetC_Monster(NewMonsterId))
        for (const auto& reward : row->rewards())
            if (reward)
                list->push_back(std::make_shared<User_RewardStuff>(0, reward->goods_id(),
                                                                   RewardAmountRule::Amount(*reward)));
    if (GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance())
        saves->AddPopRewardList(E::Monster, list);
    if (SoundController* sound = SoundController::Instance())
        sound->Play(SoundController::E_Sound::MonsterKill, 1);
    PlayerManager* player = PlayerManager::Instance();
    // Through the shell's interstitial plug, which the ads manager sets.
    if (player && player->GetPlayerLevel() >= InterstitialLevel && UIOutlets::ShowInterstitial)
        UIOutlets::ShowInterstitial();
}

std::optional<User_RewardStuff> SeaMonsterManager::DrawHitLoot(const std::function<double()>& next) {
    RowList<C_Drop> drops;
    GameTables::Main().gameData().GetC_DropItems(drops);
    // Rows of other drop types go before the draw, so their rates take no share of the monster's
    // chances.
    std::erase_if(drops, [](const auto& d) { return !d || d->drop_type() != GameData::E_Drop::Monster; });
    auto picked = ListExtensions::GetRandomElementsByRate(
        drops, [](const std::shared_ptr<C_Drop>& d) { return d->drop_rate(); }, 1, next);
    if (!picked || picked->empty()) return std::nullopt;
    const auto& row = picked->front();
    // The upper end is exclusive: a row with minimum 2 and maximum 5 gives 2, 3 or 4.
    return User_RewardStuff(0, row->goods_id(),
                            eng::BigNumber(eng::Random::Range(row->drop_min(), row->drop_max())));
}

HARBOUR_FEATURE(SeaMonsterManager) {
    features::AddManager<SeaMonsterManager>("SeaMonsterManager", features::Where::State,
                                            features::startup::SeaMonster, &SeaMonsterManager::InitData);
}
