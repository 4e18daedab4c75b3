#include "framework/core/PoolManager.h"

#include <algorithm>

#include "engine/tween/Tween.h"
#include "framework/core/PoolRegister.h"

namespace {
void StopAnimations(eng::Object* o);
}  // namespace

std::vector<eng::Object*> PoolList::Live() const {
    std::vector<eng::Object*> out;
    for (const Entry& e : items)
        if (eng::Object* o = e.object.get()) out.push_back(o);
    return out;
}

eng::Object* PoolManager::GetPools(PoolEnums::PoolId poolID, bool IsEnable) {
    eng::Object* result = nullptr;
    auto it = poolSaver.find(PoolEnums::GetPoolKey(poolID));
    if (it != poolSaver.end()) {
        PoolList& list = it->second;
        // A free object destroyed with its scene (or by a careless taker) leaves a dead entry:
        // drop it and look at the next one rather than expanding while live objects wait.
        while (!result && !list.items.empty()) {
            PoolList::Entry e = std::move(list.items.front());
            list.items.pop_front();
            list.members.erase(e.life);
            result = e.object.get();
        }
    }
    if (!result) result = InstancePool(poolID);
    if (!result) return nullptr;
    // Activation runs the object's enable step (a PoolComponent starts its timer) inside the take.
    if (result->activeSelf() != IsEnable) result->SetActive(IsEnable);
    return result;
}

PoolManager* PoolManager::SetPools(PoolEnums::PoolId poolID, eng::Object* poolComponent) {
    if (!poolComponent || poolComponent->isDestroyed()) return this;
    PoolList& list = poolSaver[PoolEnums::GetPoolKey(poolID)];
    if (!list.Contains(poolComponent)) {
        const eng::Lifeline* life = poolComponent->lifeline().get();
        list.items.push_back({eng::Ref<eng::Object>(poolComponent), life});
        list.members.insert(life);
    }
    // An animation still running on a free object would move it while it waits in the pool and
    // fire its end callback on the next taker.
    StopAnimations(poolComponent);
    if (poolComponent->activeSelf()) poolComponent->SetActive(false);
    return this;
}

eng::Object* PoolManager::InstancePool(PoolEnums::PoolId poolID) {
    // Copy the list: a register may leave it while making its copy.
    const std::vector<RegisterEntry> registers = poolRegister;
    for (const auto& r : registers) {
        PoolRegister* reg = r.ref.get();
        if (!reg) continue;
        if (eng::Object* o = reg->InstancePool(poolID)) return o;
    }
    return nullptr;
}

PoolManager* PoolManager::RegisterPoolExtension(PoolRegister* reg) {
    if (!reg) return this;
    auto found =
        std::find_if(poolRegister.begin(), poolRegister.end(), [reg](const auto& r) { return r.key == reg; });
    if (found == poolRegister.end()) {
        poolRegister.push_back({eng::Ref<PoolRegister>(reg), reg});
        ++m_Length;
    } else if (!found->ref) {
        found->ref = eng::Ref<PoolRegister>(reg);  // a new register at a freed one's address
    }
    return this;
}

PoolManager* PoolManager::RemovePoolExtension(PoolRegister* remover) {
    if (!remover) return this;
    auto found = std::find_if(poolRegister.begin(), poolRegister.end(),
                              [remover](const auto& r) { return r.key == remover; });
    if (found != poolRegister.end()) {
        poolRegister.erase(found);
        --m_Length;
    }
    return this;
}

PoolManager* PoolManager::RemovePoolKeys(PoolEnums::PoolId poolID, bool IsDestroy) {
    auto it = poolSaver.find(PoolEnums::GetPoolKey(poolID));
    if (it == poolSaver.end()) return this;
    if (IsDestroy)
        for (eng::Object* o : it->second.Live()) eng::Destroy(o);
    poolSaver.erase(it);
    return this;
}

const PoolList* PoolManager::FreeList(PoolEnums::PoolId poolID) const {
    auto it = poolSaver.find(PoolEnums::GetPoolKey(poolID));
    return it == poolSaver.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- wrappers
namespace {
PoolManager* Manager() { return PoolManager::InstanceAwake(); }
}  // namespace

eng::Object* PoolExtension::GetPool(PoolEnums::PoolId poolID, bool IsEnable) {
    PoolManager* m = Manager();
    return m ? m->GetPools(poolID, IsEnable) : nullptr;
}

PoolManager* PoolExtension::SetPool(PoolEnums::PoolId poolID, eng::Object* poolComponent) {
    PoolManager* m = Manager();
    return m ? m->SetPools(poolID, poolComponent) : nullptr;
}

PoolManager* PoolExtension::RegisterPoolExtension(PoolRegister* poolRegister) {
    PoolManager* m = Manager();
    return m ? m->RegisterPoolExtension(poolRegister) : nullptr;
}

PoolManager* PoolExtension::RemoverPoolExtension(PoolRegister* remover) {
    PoolManager* m = Manager();
    return m ? m->RemovePoolExtension(remover) : nullptr;
}

PoolManager* PoolExtension::RemovePoolKeyExtension(PoolEnums::PoolId poolID, bool IsDestroy) {
    PoolManager* m = Manager();
    return m ? m->RemovePoolKeys(poolID, IsDestroy) : nullptr;
}

namespace {
void KillTree(const eng::Object* o) {
    eng::Tweens::Kill(o);
    for (const auto& c : o->components()) eng::Tweens::Kill(c.get());
    for (const eng::Transform* child : o->transform()->children()) KillTree(child->gameObject());
}

// Tweens are found by their exact target (the object, its transform, a graphic, a canvas group),
// so every target of the subtree is asked.
void StopAnimations(eng::Object* o) {
    if (eng::Tweens::ActiveCount() == 0) return;
    KillTree(o);
}
}  // namespace
