/*
 * Plays sound effects over a fixed set of audio sources while keeping the same clip from sounding
 * twice on one source. Play and PlayCollectFish first refuse requests that come too soon, then ask
 * FreeSourceFor for a source and report the start to Started. The voices noted there are what
 * FreeSourceFor checks next time. The on/off switch does not stop requests; it acts by muting the
 * sources.
 */
#include "framework/ui/SoundController.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"
#include "engine/util/Random.h"

namespace {
float RealNow() { return static_cast<float>(eng::Time::realtimeSinceStartup()); }
}  // namespace

const char* SoundController::Name(E_Sound sound) {
    // Indexed by the enum's value, so the order must match E_Sound; a value out of range gives an
    // empty name.
    static const char* const names[SoundCount] = {
        "ButtonClick", "ToggleClick", "GetCoins",    "RubyBuy",     "BottleClick",  "FlyTo",
        "RoundEnd",    "Merge",       "Goal",        "Return",      "Start",        "Unswap",
        "MergeNew",    "LevelUp",     "Firework",    "Unknow",      "RoulettePlay", "RouletteStop",
        "CatchFish",   "CollectItem", "MonsterKill", "MonsterKick", "Upgrade",      "PopReward"};
    const int i = static_cast<int>(sound);
    return i >= 0 && i < SoundCount ? names[i] : "";
}

void SoundController::Start() { UpdateSetting(); }

void SoundController::Play(E_Sound sound, float volume) {
    const float now = RealNow();
    // A refused call leaves the recorded time alone, so a steady burst still gets through now and
    // then. With an interval of 0.1, calls at 0, 0.06 and 0.12 play the first and the third.
    if (auto it = soundLastPlayTime.find(sound);
        it != soundLastPlayTime.end() && now - it->second < SameSoundMinInterval)
        return;
    // Recorded before the clip and the source are looked for: a burst is throttled even when its
    // first call found nothing to play.
    soundLastPlayTime[sound] = now;

    std::shared_ptr<eng::AudioClip> clip;
    for (const C_ClipKeyValue& entry : clipList) {
        if (entry.Key == sound) {
            clip = entry.clip;
            break;
        }
    }
    if (!clip) return;
    eng::AudioSource* source = FreeSourceFor(*clip);
    if (!source) return;
    // The source's volume and the one-shot's scale both take the requested volume.
    source->SetVolume(volume);
    source->PlayOneShot(clip, volume);
    Started(source, clip);
}

void SoundController::PlayCollectFish(float volume) {
    const float now = RealNow();
    // One timer covers all the catch clips, so two different clips cannot follow each other within
    // the interval either.
    if (now - lastCollectFishTime < SameSoundMinInterval) return;
    lastCollectFishTime = now;
    if (collectFishClips.empty()) return;
    const int pick = eng::Random::Range(0, static_cast<int>(collectFishClips.size()));
    std::shared_ptr<eng::AudioClip> clip = collectFishClips[static_cast<size_t>(pick)];
    if (!clip) return;
    eng::AudioSource* source = FreeSourceFor(*clip);
    if (!source) return;
    source->PlayOneShot(clip, volume);
    Started(source, clip);
}

// Returns the first source that is idle or is not already sounding this clip; a busy source can be
// chosen because one-shots mix. Null means every usable source has the clip running, and the
// caller drops the request.
eng::AudioSource* SoundController::FreeSourceFor(const eng::AudioClip& clip) {
    const double now = eng::Time::realtimeSinceStartup();
    for (const eng::Ref<eng::AudioSource>& ref : audioSource) {
        eng::AudioSource* source = ref.get();
        if (!source) continue;
        if (!source->isPlaying()) {
            // An idle source has nothing sounding, so its noted voices are out of date.
            voices_.erase(source);
            return source;
        }
        auto it = voices_.find(source);
        bool same = false;
        if (it != voices_.end()) {
            // Drops voices that have run their full length: a 2-second clip started at 10 is gone
            // from 12 on, even if the source is still busy with another.
            std::erase_if(it->second, [now](const Voice& v) { return now - v.start >= v.length; });
            same = std::any_of(it->second.begin(), it->second.end(),
                               [&clip](const Voice& v) { return v.clip == clip.name(); });
        }
        // A clip started on the source by someone else counts through what the source reports.
        if (!same) {
            std::shared_ptr<eng::AudioClip> latest = source->playingClip();
            same = latest && latest->name() == clip.name();
        }
        if (!same) return source;
    }
    return nullptr;
}

void SoundController::Started(eng::AudioSource* source, const std::shared_ptr<eng::AudioClip>& clip) {
    voices_[source].push_back(
        {clip->name(), eng::Time::realtimeSinceStartup(), static_cast<double>(clip->length())});
}

bool SoundController::IsEnabled() { return eng::Stores::Secure().GetBool(EnabledKey, true); }

void SoundController::SetEnabled(bool enabled) {
    eng::Stores::Secure().SetBool(EnabledKey, enabled);
    // The choice is stored even when no controller exists; a live one updates its sources at once.
    if (SoundController* self = Instance()) self->UpdateSetting();
}

void SoundController::UpdateSetting() {
    const bool mute = IsMuted();
    for (const eng::Ref<eng::AudioSource>& ref : audioSource)
        if (eng::AudioSource* source = ref.get()) source->SetMute(mute);
}

void SoundController::Stop(int index) {
    // A negative index stops every source, while one past the end does nothing.
    if (index >= 0) {
        if (static_cast<size_t>(index) < audioSource.size())
            if (eng::AudioSource* source = audioSource[static_cast<size_t>(index)].get()) {
                source->Stop();
                // Forgets the cut-off voices; otherwise they would block their clips on this
                // source until their full length had passed.
                voices_.erase(source);
            }
        return;
    }
    for (const eng::Ref<eng::AudioSource>& ref : audioSource)
        if (eng::AudioSource* source = ref.get()) source->Stop();
    voices_.clear();
}
