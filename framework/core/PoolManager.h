#pragma once
// The object pool. Objects that come and go often (flying icons, rising texts, drops, ships,
// toasts, list cells) are taken from a pool and given back instead of being created and
// destroyed. A free object is inactive and owned by the pool; a taken one belongs to its taker
// until it comes back. Pools fill from the registers placed in the scenes.
#include <deque>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/core/PoolEnums.h"
#include "framework/core/Singleton.h"

class PoolRegister;
class PoolComponent;

// The free objects of one pool, oldest first. The lifelines of the members are kept beside the
// queue so a repeated give-back is found without walking the queue.
struct PoolList {
    struct Entry {
        eng::Ref<eng::Object> object;
        const eng::Lifeline* life = nullptr;
    };
    std::deque<Entry> items;
    std::unordered_set<const eng::Lifeline*> members;

    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    bool Contains(const eng::Object* o) const { return o && members.count(o->lifeline().get()) != 0; }
    // The free objects still alive, oldest first.
    std::vector<eng::Object*> Live() const;
};

class PoolManager : public Singleton<PoolManager> {
  public:
    // Pool key -> free objects of that pool, given back longest ago first.
    std::map<std::string, PoolList> poolSaver;
    // Registers asked for extra copies, in registration order, each at most once. The address is
    // kept beside the reference because a register leaves from its own destruction, when its
    // reference already reads as absent.
    struct RegisterEntry {
        eng::Ref<PoolRegister> ref;
        const PoolRegister* key = nullptr;
    };
    std::vector<RegisterEntry> poolRegister;
    int m_Length = 0;

    // Takes the free object given back longest ago (or an extra copy from an expandable register)
    // and sets its active state to `IsEnable`; null when the pool has nothing to give.
    eng::Object* GetPools(PoolEnums::PoolId poolID, bool IsEnable);
    // Gives an object back: files it as free (once) and deactivates it.
    PoolManager* SetPools(PoolEnums::PoolId poolID, eng::Object* poolComponent);
    // The first extra copy that a register, in registration order, makes for the pool.
    eng::Object* InstancePool(PoolEnums::PoolId poolID);
    PoolManager* RegisterPoolExtension(PoolRegister* poolRegister);
    PoolManager* RemovePoolExtension(PoolRegister* remover);
    // Forgets the pool; with `IsDestroy` its free objects are destroyed first.
    PoolManager* RemovePoolKeys(PoolEnums::PoolId poolID, bool IsDestroy);

    // The free list of a pool, or null when the pool has none.
    const PoolList* FreeList(PoolEnums::PoolId poolID) const;
};

// The wrappers features call. Each looks the manager up; without one each does nothing and
// returns null.
struct PoolExtension {
    static eng::Object* GetPool(PoolEnums::PoolId poolID, bool IsEnable);
    static PoolManager* SetPool(PoolEnums::PoolId poolID, eng::Object* poolComponent);
    static PoolManager* RegisterPoolExtension(PoolRegister* poolRegister);
    static PoolManager* RemoverPoolExtension(PoolRegister* remover);
    static PoolManager* RemovePoolKeyExtension(PoolEnums::PoolId poolID, bool IsDestroy);
};
