/*
 * Plays one of two music tracks and follows the speed booster. Start picks the track, FixedUpdate
 * asks for another when the booster's state flips, and Play starts a routine that fades out, swaps
 * the clip and records the current type.
 */
#include "framework/ui/MusicController.h"

#include "data/state/AccessData.h"
#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"

bool MusicController::IsEnabled() { return eng::Stores::Secure().GetBool(EnabledKey, true); }

void MusicController::SetEnabled(bool enabled, bool updateMusic) {
    // Stored before Play, because ChangeTrack reads the switch when its fade ends.
    eng::Stores::Secure().SetBool(EnabledKey, enabled);
    if (!updateMusic) return;
    MusicController* self = Instance();
    if (!self || !self->audioSource) return;
    if (enabled)
        self->Play(self->currentType);
    else
        self->audioSource->Stop();
}

void MusicController::Stop() {
    if (eng::AudioSource* source = audioSource.get()) source->Stop();
}

void MusicController::Start() {
    hasSpeedX2 = AccessData::IsSpeedX2();
    Play(hasSpeedX2 ? E_MusicType::SpeedX2 : E_MusicType::MainMusic);
}

void MusicController::FixedUpdate() {
    const float now = static_cast<float>(eng::Time::realtimeSinceStartup());
    if (now < nextSpeedCheckTime) return;
    // Real time keeps the checks independent of the game's time scale.
    nextSpeedCheckTime = now + SpeedCheckInterval;
    const bool boosted = AccessData::IsSpeedX2();
    if (boosted == hasSpeedX2) return;
    hasSpeedX2 = boosted;
    Play(boosted ? E_MusicType::SpeedX2 : E_MusicType::MainMusic);
}

void MusicController::Play(E_MusicType type) {
    eng::AudioSource* source = audioSource.get();
    if (!source) return;
    if (type == currentType && source->isPlaying()) return;
    // Changes are never cancelled: two running at once lower the same volume, and the one that
    // ends last sets the track.
    StartCoroutine(ChangeTrack(type));
}

eng::Routine MusicController::ChangeTrack(E_MusicType type) {
    // From 0.25 a single step reaches 0.05, below the floor, so the swap follows after one wait of
    // 0.1 s.
    while (audioSource && audioSource->volume() >= FadeFloor) {
        audioSource->SetVolume(audioSource->volume() - FadeStep);
        co_await eng::WaitForSeconds(FadeStepSeconds);
    }
    // Read again because the source may have gone during the waits.
    eng::AudioSource* source = audioSource.get();
    if (!source) co_return;
    source->Stop();
    // Recorded even while music is off, so that switching it on later starts the right track.
    currentType = type;
    const size_t index = static_cast<size_t>(type);
    source->SetClip(index < musicClips.size() ? musicClips[index] : nullptr);
    if (IsEnabled()) source->Play();
    source->SetVolume(type == E_MusicType::MainMusic ? MainVolume : SpeedX2Volume);
}
