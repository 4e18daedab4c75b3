#pragma once
// How a reward looks when the player gets it: a rising "+" amount at the source, up to three icons
// flying to the counter that receives it, and the counter's punch when they arrive.
//
// The reward itself goes through the reward road (data/state/RewardRoad.h) the moment it is given;
// the Get calls hand it to the road and then show it, the Show calls only show what a caller has
// credited. Only the look waits: the icons fly and, 0.75 s after the call, the caller's callback
// runs and the counter punches. So quitting or being killed while icons are in the air loses
// nothing.
//
// The purely visual side (icon flights, bursts, the rising text, the fish flights with their
// per-frame limit) lives here too; none of it credits anything.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/config/CfgGameData.h"
#include "data/config/GameData.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/util/BigNumber.h"
#include "framework/core/Singleton.h"

namespace eng {
class SpriteRenderer;
class ParticleEmitter;
class Text;
}  // namespace eng

using FxAction = std::function<void()>;

// One flying icon.
class FxItemFly : public eng::Cloneable<FxItemFly> {
  public:
    eng::Ref<eng::SpriteRenderer> _Icon;
    void InitData(const std::string& resPath);
};

// One burst of icons.
class FxItemJump : public eng::Cloneable<FxItemJump> {
  public:
    eng::Ref<eng::ParticleEmitter> particleSystem;
    void InitData(const std::string& resPath, double count);
};

// One rising "+amount" text with its icon.
class FxTextJump : public eng::Cloneable<FxTextJump> {
  public:
    eng::Ref<eng::Text> _TextCoins;
    eng::Ref<eng::SpriteRenderer> _Icon;
    void InitData(const std::string& resPath, eng::Vec3 position, const eng::BigNumber& amount,
                  eng::Vec2 scale, bool randPos, bool isJump);
};

class FxManager : public Singleton<FxManager> {
  public:
    enum class E_FXType { Burst = 0, Fly = 1 };

    struct TextJumpKey {
        std::string _resPath;
        int _posX = 0;
        int _posY = 0;
        TextJumpKey() = default;
        TextJumpKey(const std::string& resPath, eng::Vec3 position);
        bool operator==(const TextJumpKey& o) const {
            return _posX == o._posX && _posY == o._posY && _resPath == o._resPath;
        }
    };
    struct TextJumpKeyHash {
        size_t operator()(const TextJumpKey& k) const;
    };
    struct GatherFxRequest {
        std::string resPath;
        eng::BigNumber count;
        eng::Vec3 start, end;
        float queuedAt = 0;
    };

    static constexpr float CreditDelay = 0.75f;
    static constexpr float SameTextJumpMinInterval = 0.08f;
    static constexpr int MaxFlyingGatherFx = 24;
    static constexpr int MaxNewGatherFxPerFrame = 8;
    static constexpr int MaxQueuedGatherFx = 48;
    static constexpr float MaxGatherFxQueueAge = 0.8f;
    static constexpr float GatherFxLifeTime = 1.2f;
    static constexpr size_t TextJumpPruneThreshold = 256;

    std::unordered_map<TextJumpKey, float, TextJumpKeyHash> textJumpLastTime;
    std::vector<TextJumpKey> textJumpPruneBuffer;
    std::deque<GatherFxRequest> gatherFxQueue;
    std::deque<float> gatherFxAliveUntil;
    int flyingGatherFxCount = 0;
    long long gatherFxFrame = -1;
    int gatherFxUsedThisFrame = 0;
    int droppedGatherFxCount = 0;
    float lastGatherFxDropLogTime = -100;

    // ---- deliveries (credit at once through the road, look and callback over 0.75 s) ----
    void FxGetCurrency(CfgGameData::E_Currency currency, const eng::BigNumber& amount, eng::Vec3 start,
                       E_FXType type, FxAction callback = nullptr);
    void FxGetGoods(const std::shared_ptr<C_Goods>& goods, const eng::BigNumber& amount, eng::Vec3 start,
                    E_FXType type, FxAction callback = nullptr);
    // The same looks and callback for an amount already credited.
    void FxShowCurrency(CfgGameData::E_Currency currency, const eng::BigNumber& amount, eng::Vec3 start,
                        E_FXType type, FxAction callback = nullptr);
    void FxShowGoods(const std::shared_ptr<C_Goods>& goods, const eng::BigNumber& amount, eng::Vec3 start,
                     E_FXType type, FxAction callback = nullptr);
    void FxGetMakeStuff(const std::shared_ptr<C_Goods>& goods, const eng::BigNumber& amount,
                        eng::Transform* startObj, eng::Transform* endObj, FxAction callback = nullptr);

    // ---- looks only ----
    void MoreIconFlyTo(const std::string& resPath, eng::Vec3 start, eng::Vec3 end, int count,
                       FxAction action);
    void FxOneIconFlyTo(const std::string& resPath, eng::Vec3 start, eng::Vec3 end, float seconds,
                        FxAction action);
    void FxIconBurst(const std::string& resPath, eng::Vec3 start, double count, FxAction action);
    void FxPopGoods(const std::shared_ptr<C_Goods>& goods, const eng::BigNumber& amount, eng::Vec3 start);
    void FxPopCurrency(CfgGameData::E_Currency currency, const eng::BigNumber& amount, eng::Vec3 start);
    void FxGatherFish(const std::string& resPath, const eng::BigNumber& amount, eng::Vec3 start,
                      eng::Vec3 end, E_FXType type, FxAction action = nullptr);
    void FxTextJump(const std::string& resPath, eng::Vec3 position, const eng::BigNumber& amount,
                    eng::Vec2 scale, bool isJump);

    // Runs `action` once after `seconds` of game time (while this manager lives and is active).
    void DoAction(float seconds, FxAction action);

    // min(amount, cap) truncated: the icon count of a delivery.
    static int IconCount(const eng::BigNumber& amount, int cap);
    // The small icon of a currency, empty without its row.
    static std::string CurrencyIcon(CfgGameData::E_Currency currency);
    // Where a currency's icons fly (null: no target is up).
    static eng::Transform* CurrencyTarget(CfgGameData::E_Currency currency);

    bool TryReserveGatherFxSlot();
    bool IsTextJumpThrottled(const std::string& resPath, eng::Vec3 position);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void QueueOrDropGatherFx(const std::string& resPath, const eng::BigNumber& amount, eng::Vec3 start,
                             eng::Vec3 end);
    void PlayGatherFishFx(const std::string& resPath, const eng::BigNumber& amount, eng::Vec3 start,
                          eng::Vec3 end, E_FXType type, FxAction action);
    void MarkGatherFxStarted(int icons);
    void ReleaseGatherFx();
    void StartQueuedGatherFx();
    // Icons and the rising text of one delivery, and the callback and punch 0.75 s later.
    void ShowDelivery(const std::string& textIcon, const std::string& flyIcon, const eng::BigNumber& amount,
                      eng::Vec3 start, E_FXType type, eng::Transform* target, FxAction atCredit,
                      eng::Vec3 textOffset = {});
};
