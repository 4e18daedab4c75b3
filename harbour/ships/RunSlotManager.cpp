/*
 * Keeps the column of run markers in step with the ship records in the save. InitData tops the
 * markers up to the level's slot count and then recounts; UpdateRunSlot stores the live count in
 * numFlyPlane before UpdateSlotStart lays the markers out and lights them, so the lights follow
 * the last recount. New slots reach the manager through the StateOutlets::GrowRunSlots hook, which
 * is set in Start and cleared in OnDestroy.
 */
#include "harbour/ships/RunSlotManager.h"

#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/StateOutlets.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/util/Utility.h"

// shown_ lets the first call through even for false, which lit_ already holds by default; without
// it a new unlit marker would get no sprite. Later calls load a sprite only when the state flips.
void RunSlot::UpdateSprite(bool hasPlane) {
    if (shown_ && lit_ == hasPlane) return;
    shown_ = true;
    lit_ = hasPlane;
    if (eng::SpriteRenderer* r = image.get())
        r->SetSprite(Utility::AssetRelate::LoadSprite(hasPlane ? active_icon : inactive_icon));
}

int RunSlotManager::LevelSlots() {
    auto row = PlayerManager::CurrentPlayerRow();
    return row ? row->slots() : 0;
}

void RunSlotManager::Start() {
    // A level that grants one more slot adds its marker while the harbour is up.
    StateOutlets::GrowRunSlots = [] {
        if (RunSlotManager* m = Instance()) m->InitData();
    };
}

void RunSlotManager::OnDestroy() {
    StateOutlets::GrowRunSlots = nullptr;
    Singleton<RunSlotManager>::OnDestroy();
}

void RunSlotManager::InitData() {
    const int want = LevelSlots();
    if (slotTemplate)
        while (static_cast<int>(listSlot.size()) < want) SpawnASlot();
    UpdateRunSlot();
}

void RunSlotManager::SpawnASlot() {
    eng::Object* tpl = slotTemplate.get();
    if (!tpl) return;
    eng::Object* parent = startPos ? startPos.get() : gameObject();
    eng::Object* o = eng::Object::Instantiate(tpl, parent->transform());
    o->transform()->SetLocalPosition({0, 0, 0});
    o->transform()->SetLocalScale({1, 1, 1});
    auto* slot = o->GetComponent<RunSlot>();
    if (!slot) return;
    listSlot.emplace_back(slot);
    slot->UpdateSprite(false);
}

void RunSlotManager::UpdateSlotStart() {
    // Markers that no longer exist go first, because the loop dereferences each entry and centres
    // the column on the list's size.
    std::erase_if(listSlot, [](const eng::Ref<RunSlot>& r) { return !r.get(); });
    const float n = static_cast<float>(listSlot.size());
    for (size_t i = 0; i < listSlot.size(); ++i) {
        RunSlot* slot = listSlot[i].get();
        // Three markers stand at -0.2, 0 and 0.2; a single one stands at 0.
        slot->transform()->SetLocalPosition({0, (static_cast<float>(i) - (n - 1) / 2) * 0.2f, 0});
        slot->UpdateSprite(static_cast<int>(i) < numFlyPlane);
    }
}

void RunSlotManager::UpdateRunSlot() {
    numFlyPlane = GetRunningCount();
    UpdateSlotStart();
}

int RunSlotManager::GetRunningCount() const {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return 0;
    int n = 0;
    for (const auto& p : save->userParkingSaveObj.listParkingPlanes)
        if (p && p->flying && p->parkingIndex >= 0) ++n;
    return n;
}

int RunSlotManager::GetSlotCount() const {
    // Counts live references, since destroyed markers stay in the list until the next
    // UpdateSlotStart.
    int markers = 0;
    for (const auto& r : listSlot)
        if (r.get()) ++markers;
    return markers > 0 ? markers : LevelSlots();
}

eng::Vec3 RunSlotManager::StartPoint() const {
    return startPos ? startPos->transform()->position() : transform()->position();
}

eng::Object* RunSlotManager::BuildSlotTemplate() {
    eng::Object* o = eng::Object::CreateTemplate("RunSlot");
    auto* slot = o->AddComponent<RunSlot>();
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    r->SetSortingLayerName("Ground");
    r->SetSortingOrder(6);
    r->SetSize({0.18f, 0.18f});
    slot->image = eng::Ref<eng::SpriteRenderer>(r);
    return o;
}
