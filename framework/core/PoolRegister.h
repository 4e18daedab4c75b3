#pragma once
// A register placed in a scene: fills its pools from template objects when its object wakes, and
// may make extra copies on demand. Its copies are children of its own object.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/core/PoolEnums.h"

struct PoolData {
    PoolEnums::PoolId poolID = PoolEnums::PoolId::None;
    eng::Ref<eng::Object> templateObject;  // the object copied
    int quantity = 0;                      // copies made in advance
    bool IsExpand = false;                 // extra copies may be made on demand
};

class PoolRegister : public eng::Cloneable<PoolRegister> {
  public:
    std::vector<PoolData> poolData;

    // A new copy for the first entry of the pool when that entry may expand; null otherwise. The
    // copy is handed out directly; it joins the pool on its first give-back.
    eng::Object* InstancePool(PoolEnums::PoolId poolID);
    // Forgets the pools of every entry without destroying their objects.
    void RemovePoolKey();

    void Awake() override;
    void OnDestroy() override;

  private:
    void Fill();
};
