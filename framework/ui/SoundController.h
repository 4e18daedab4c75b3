#pragma once
// Sound effects by kind. Each kind has its clip (the first entry of clipList with that key); the
// same kind starts at most once per 0.06 s of real time, so a burst of drops or landing icons in
// one frame sounds once. Effects play as one-shots on a fixed pool of sources: the first source
// that is not already sounding the very same clip takes it, layered on whatever else it plays.
// Switching sound off mutes the sources; effects still take sources and throttle times then.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

class SoundController : public Singleton<SoundController> {
  public:
    enum class E_Sound {
        ButtonClick = 0,
        ToggleClick = 1,
        GetCoins = 2,
        RubyBuy = 3,
        BottleClick = 4,
        FlyTo = 5,
        RoundEnd = 6,
        Merge = 7,
        Goal = 8,
        Return = 9,
        Start = 10,
        Unswap = 11,
        MergeNew = 12,
        LevelUp = 13,
        Firework = 14,
        Unknow = 15,
        RoulettePlay = 16,
        RouletteStop = 17,
        CatchFish = 18,
        CollectItem = 19,
        MonsterKill = 20,
        MonsterKick = 21,
        Upgrade = 22,
        PopReward = 23,
    };
    static constexpr int SoundCount = 24;

    struct C_ClipKeyValue {
        E_Sound Key = E_Sound::ButtonClick;
        std::shared_ptr<eng::AudioClip> clip;
    };

    static constexpr const char* EnabledKey = "sound_enabled";
    static constexpr float SameSoundMinInterval = 0.06f;

    std::vector<std::shared_ptr<eng::AudioClip>> collectFishClips;
    std::vector<eng::Ref<eng::AudioSource>> audioSource;
    std::vector<C_ClipKeyValue> clipList;
    // Real time of the last accepted start of each kind.
    std::map<E_Sound, float> soundLastPlayTime;
    float lastCollectFishTime = -100;

    // Plays the kind's clip at a volume (the throttle, the clip and a free source permitting).
    void Play(E_Sound sound, float volume);
    // Plays a clip drawn at random from collectFishClips, on its own throttle.
    void PlayCollectFish(float volume);
    // The stored switch (encrypted store), on when never set.
    static bool IsEnabled();
    static bool IsMuted() { return !IsEnabled(); }
    // Stores the switch and applies it to the sources of the registered controller.
    static void SetEnabled(bool enabled);
    // Mutes every source while the switch is off, unmutes them while it is on.
    void UpdateSetting();
    // Stops that source, or every source for a negative index.
    void Stop(int index);

    void Start() override;

    static const char* Name(E_Sound sound);

  private:
    // The first source that is not sounding a clip of this name; null when every one is.
    eng::AudioSource* FreeSourceFor(const eng::AudioClip& clip);
    void Started(eng::AudioSource* source, const std::shared_ptr<eng::AudioClip>& clip);

    // The voices this controller started, per source: a source plays several one-shots at once,
    // and the one to keep clear of is any live voice of the same clip, not only the latest.
    struct Voice {
        std::string clip;
        double start = 0;
        double length = 0;
    };
    std::map<const eng::AudioSource*, std::vector<Voice>> voices_;
};
