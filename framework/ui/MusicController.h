#pragma once
// Background music: the main track, and the faster track while the speed booster runs. A track
// change lowers the volume in steps of 0.2 every 0.1 s until it is below 0.1, then starts the new
// track (only while music is switched on) at its own volume. The booster is looked at twice a
// second of real time, so the track follows it within half a second.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/core/Singleton.h"

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

class MusicController : public Singleton<MusicController> {
  public:
    enum class E_MusicType { MainMusic = 0, SpeedX2 = 1 };

    static constexpr const char* EnabledKey = "music_enabled";
    static constexpr float SpeedCheckInterval = 0.5f;
    static constexpr float MainVolume = 0.5f;
    static constexpr float SpeedX2Volume = 0.25f;
    static constexpr float FadeStep = 0.2f;
    static constexpr float FadeFloor = 0.1f;
    static constexpr float FadeStepSeconds = 0.1f;

    eng::Ref<eng::AudioSource> audioSource;
    // By E_MusicType.
    std::vector<std::shared_ptr<eng::AudioClip>> musicClips;

    bool HasSpeedX2() const { return hasSpeedX2; }
    E_MusicType CurrentType() const { return currentType; }

    // Changes to the track unless it is the current one and already playing.
    void Play(E_MusicType type);
    // The stored switch (encrypted store), on when never set.
    static bool IsEnabled();
    static bool IsMuted() { return !IsEnabled(); }
    // Stores the switch; with `updateMusic` applies it to the registered controller at once:
    // on restarts the current track, off stops the music.
    static void SetEnabled(bool enabled, bool updateMusic);
    void Stop();

    void Start() override;
    void FixedUpdate() override;

  private:
    eng::Routine ChangeTrack(E_MusicType type);
    E_MusicType currentType = E_MusicType::MainMusic;
    bool hasSpeedX2 = false;
    float nextSpeedCheckTime = 0;
};
