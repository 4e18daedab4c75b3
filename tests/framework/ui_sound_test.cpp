// Sound effects, music and haptics on the recording audio backend, with real time moved by frames.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "UiTestKit.h"
#include "data/state/AccessData.h"
#include "engine/core/Time.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/Paths.h"
#include "engine/ui/Button.h"
#include "engine/util/WallClock.h"
#include "framework/ui/MusicController.h"
#include "framework/ui/SettingToggles.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/UIStyle.h"
#include "framework/ui/VibrateController.h"
#include "services/notifications/NotificationManager.h"
#include "services/notifications/NotifyManager.h"

using namespace uikit;
using Sound = SoundController::E_Sound;

namespace {

// One controller with two child sources and a clip list that holds Merge twice. Two sources are
// enough to tell "went on to the next source" from "no source left, start dropped", and the
// doubled Merge shows which entry is picked.
class Effects : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        sound = eng::Object::Create("sound")->AddComponent<SoundController>();
        for (int i = 0; i < 2; ++i)
            sources.push_back(eng::Object::Create("src" + std::to_string(i), sound->gameObject())
                                  ->AddComponent<eng::AudioSource>());
        // Both lists hold the sources in the same order, so sources[0] is the one that Stop(0)
        // halts.
        for (auto* s : sources) sound->audioSource.emplace_back(s);
        sound->clipList = {{Sound::Merge, Clip("merge", 1)},
                           {Sound::GetCoins, Clip("coins", 1)},
                           {Sound::Merge, Clip("merge-alt", 1)}};
        Frames(1);
    }
    // Which source each start went to, by clip.
    int SourceSounding(const std::string& clip) const {
        // A source reports its latest voice here, so one that still sounds "merge" beneath a later
        // "coins" is not found under "merge". The lowest matching index is returned, -1 when there
        // is none.
        for (size_t i = 0; i < sources.size(); ++i)
            if (auto c = sources[i]->playingClip(); c && c->name() == clip) return static_cast<int>(i);
        return -1;
    }
    SoundController* sound = nullptr;
    std::vector<eng::AudioSource*> sources;
};

// The calls fall at 0, 0.05 and 0.07 s. The second is within 0.06 s of the first and is dropped;
// the third is measured from the first and passes. Had the dropped call stored its time, the third
// would come only 0.02 s after it and the count would stay at 1.
TEST_F(Effects, SameKindIsThrottledForSixHundredthsOfRealTime) {
    eng::Time::SetTimeScale(0);  // game time stands still: the throttle runs on real time
    sound->Play(Sound::Merge, 0.6f);
    eng::Engine::Step(0.05);
    sound->Play(Sound::Merge, 0.6f);
    eng::Engine::Step(0.02);
    sound->Play(Sound::Merge, 0.6f);  // 0.07 s after the first: the dropped call moved nothing
    EXPECT_EQ(audio->CountOf("merge"), 2);
    EXPECT_EQ(audio->CountOf("merge-alt"), 0) << "the first entry of a kind wins";
    // The scale is static state, so it is put back to 1 instead of being left at 0 after the test.
    eng::Time::SetTimeScale(1);
}

// The clipless call at 0 s stores its time. At 0.03 s a clip exists but the window is still
// closed; at 0.07 s it is open. If the time were stored only on a real start, the call at 0.03 s
// would be heard.
TEST_F(Effects, ThrottleTimeIsStoredEvenWhenThereIsNothingToPlay) {
    sound->Play(Sound::Goal, 1);  // no clip for this kind
    ASSERT_TRUE(sound->soundLastPlayTime.count(Sound::Goal));
    sound->clipList.push_back({Sound::Goal, Clip("goal", 0.2f)});
    eng::Engine::Step(0.03);
    sound->Play(Sound::Goal, 1);
    EXPECT_EQ(audio->CountOf("goal"), 0);
    eng::Engine::Step(0.04);
    sound->Play(Sound::Goal, 1);
    EXPECT_EQ(audio->CountOf("goal"), 1);
}

// The steps of 0.1 s are longer than the throttle, so whether a merge is started or dropped here
// depends on the sources alone.
TEST_F(Effects, DifferentKindsLayerAndTheSameClipLooksForAnotherSource) {
    sound->Play(Sound::Merge, 0.6f);
    sound->Play(Sound::GetCoins, 1);
    EXPECT_EQ(audio->CountOf("merge"), 1);
    EXPECT_EQ(audio->CountOf("coins"), 1);
    EXPECT_FALSE(sources[1]->isPlaying()) << "a clip of another name layers on the first source";
    // Source 0's latest voice is the coins, but its merge still sounds: the next merge goes on.
    eng::Engine::Step(0.1);
    sound->Play(Sound::Merge, 0.6f);
    EXPECT_TRUE(sources[1]->isPlaying());
    EXPECT_EQ(SourceSounding("merge"), 1);
    // Every source sounding that very clip: the start is dropped.
    eng::Engine::Step(0.1);
    // At 0.2 s the one-second merges begun at 0 and 0.1 s both still sound, so neither source is
    // free for that clip and the count stays at 2.
    sound->Play(Sound::Merge, 0.6f);
    EXPECT_EQ(audio->CountOf("merge"), 2);
    // Once the clip has ended the first source takes it again.
    eng::Engine::Step(1.0);
    sound->Play(Sound::Merge, 0.6f);
    EXPECT_EQ(audio->CountOf("merge"), 3);
    // The 0.6 passed to Play counts twice, so the backend records 0.36 and not 0.6.
    EXPECT_EQ(audio->starts.back().volume, 0.6f * 0.6f) << "the source's volume times the one-shot's scale";
}

// Switching off mutes the sources instead of skipping the call: the start is still recorded, at
// volume 0 although 1 was asked for. Source choice and throttle therefore run the same way in both
// states.
TEST_F(Effects, SwitchedOffEffectsAreSilentButStillTakeSourcesAndThrottle) {
    SoundController::SetEnabled(false);
    EXPECT_TRUE(sources[0]->mute());
    sound->Play(Sound::Merge, 1);
    ASSERT_EQ(audio->CountOf("merge"), 1);
    EXPECT_EQ(audio->starts.back().volume, 0) << "heard at no volume";
    EXPECT_TRUE(sound->soundLastPlayTime.count(Sound::Merge));
    eng::Engine::Step(0.1);
    sound->Play(Sound::Merge, 1);
    EXPECT_TRUE(sources[1]->isPlaying()) << "a muted source playing the clip is still busy";
    SoundController::SetEnabled(true);
    EXPECT_FALSE(sources[0]->mute());
    EXPECT_TRUE(SoundController::IsEnabled());
}

// Sixty rounds make a missed clip practically impossible: with an even draw from three, the chance
// that one never comes up is about 3 * (2/3)^60, far below one in a billion.
TEST_F(Effects, FishCollectDrawsFromItsClips) {
    struct Case {
        int clips;
    };
    for (Case c : {Case{1}, Case{3}}) {
        sound->collectFishClips.clear();
        // At 0.01 s a clip has ended before the next round, so busy sources cannot lower the
        // number of starts.
        for (int i = 0; i < c.clips; ++i)
            sound->collectFishClips.push_back(Clip("fish" + std::to_string(i), 0.01f));
        audio->starts.clear();
        for (int i = 0; i < 60; ++i) {
            sound->PlayCollectFish(0.3f);
            sound->PlayCollectFish(0.3f);  // throttled
            eng::Engine::Step(0.07);
        }
        std::set<std::string> drawn;
        for (const auto& s : audio->starts) drawn.insert(s.clip);
        // Two calls a round would give 120 starts; 60 shows that the second call of the pair is
        // dropped.
        EXPECT_EQ(audio->starts.size(), 60u) << c.clips;
        EXPECT_EQ(static_cast<int>(drawn.size()), c.clips);
    }
    sound->collectFishClips.clear();
    // Time passes first, so that the empty clip list and not the throttle is what ends the next
    // call. The 60 starts compared below are those left from the three-clip case.
    eng::Engine::Step(0.07);
    sound->PlayCollectFish(0.3f);  // an empty array ends the call
    EXPECT_EQ(audio->starts.size(), 60u);
}

// The second merge lands on source 1 because source 0 is still sounding the same clip. An index
// halts that source only; -1 halts them all, including one that has already stopped.
TEST_F(Effects, StopHaltsOneSourceOrAll) {
    sound->Play(Sound::Merge, 1);
    eng::Engine::Step(0.1);
    sound->Play(Sound::Merge, 1);
    sound->Stop(0);
    EXPECT_FALSE(sources[0]->isPlaying());
    EXPECT_TRUE(sources[1]->isPlaying());
    sound->Stop(-1);
    EXPECT_FALSE(sources[1]->isPlaying());
}

// ---- music --------------------------------------------------------------------------------------

class Music : public ShellTest {
  protected:
    // The booster's end is set in UTC seconds against this clock, so a test switches it on or off
    // by writing a time ahead of or behind it, without waiting.
    void SetUp() override {
        ShellTest::SetUp();
        clock = std::make_shared<eng::FakeWallClock>(1750000000, 0);
        eng::WallClock::SetSource(clock);
    }
    void TearDown() override {
        // The clock source is static: left in place, the fake one would go on serving code that
        // runs after this test.
        eng::WallClock::ResetSource();
        ShellTest::TearDown();
    }
    // Called by the tests and not from SetUp, so that a test can set the music switch before the
    // controller exists.
    void Start() {
        music = eng::Object::Create("music")->AddComponent<MusicController>();
        source = music->gameObject()->AddComponent<eng::AudioSource>();
        source->SetLoop(true);
        source->SetVolume(MusicController::MainVolume);
        music->audioSource = source;
        // The order matters: the main track comes first, the booster track second. Thirty seconds
        // is longer than a test runs, so a small playback time means a restart and not a loop.
        music->musicClips = {Clip("main", 30), Clip("boost", 30)};
        Frames(1);
    }
    // The source's volume now, then each new one as frames run.
    std::vector<float> Volumes(double seconds) {
        // Repeats in a row are folded, so the size is one more than the number of changes. Only
        // the last entry is compared, so a volume may show up again later in the list.
        std::vector<float> seen{source->volume()};
        const int n = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < n; ++i) {
            Frames(1);
            if (seen.back() != source->volume()) seen.push_back(source->volume());
        }
        return seen;
    }
    std::shared_ptr<eng::FakeWallClock> clock;
    MusicController* music = nullptr;
    eng::AudioSource* source = nullptr;
};

TEST_F(Music, StartPlaysTheMainTrackAtHalfVolume) {
    Start();
    RunFor(0.5);
    EXPECT_EQ(music->CurrentType(), MusicController::E_MusicType::MainMusic);
    EXPECT_TRUE(source->isPlaying());
    ASSERT_TRUE(source->clip());
    EXPECT_EQ(source->clip()->name(), "main");
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
}

TEST_F(Music, BoosterStepsTheVolumeDownThenStartsTheFastTrack) {
    Start();
    RunFor(0.6);
    AccessData::SetActionTime(GameData::E_Activity::Booster, clock->UtcSeconds() + 600);
    std::vector<float> v = Volumes(1.2);
    // 0.5, 0.3, 0.10000001 (still at least 0.1 in single precision), clamped to 0, then the track.
    ASSERT_EQ(v.size(), 5u);
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    EXPECT_FLOAT_EQ(v[1], 0.3f);
    // Rounding leaves this value a hair above 0.1, which is what causes the third step. With a
    // value just below 0.1 the 0 would be missing and the list would have four entries.
    EXPECT_GE(v[2], 0.1f);
    EXPECT_FLOAT_EQ(v[3], 0.f);
    EXPECT_FLOAT_EQ(v[4], 0.25f);
    EXPECT_TRUE(music->HasSpeedX2());
    EXPECT_EQ(source->clip()->name(), "boost");
    EXPECT_EQ(audio->starts.back().clip, "boost");
    // Back to the main track: from 0.25 a single step.
    AccessData::SetActionTime(GameData::E_Activity::Booster, clock->UtcSeconds() - 1);
    v = Volumes(1.0);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FLOAT_EQ(v[0], 0.25f);
    EXPECT_FLOAT_EQ(v[1], 0.05f);
    EXPECT_FLOAT_EQ(v[2], 0.5f);
    EXPECT_EQ(source->clip()->name(), "main");
}

// The wait ends at the first volume step, not at the change of track. The limit of 2 s turns a
// switch that never comes into a failed check instead of an endless loop, and 0.05 s allows for a
// few frames of delay.
TEST_F(Music, TheTrackFollowsTheBoosterWithinHalfASecond) {
    Start();
    RunFor(0.6);
    AccessData::SetActionTime(GameData::E_Activity::Booster, clock->UtcSeconds() + 600);
    const double at = eng::Time::realtimeSinceStartup();
    while (source->volume() == 0.5f && eng::Time::realtimeSinceStartup() - at < 2) Frames(1);
    EXPECT_LE(eng::Time::realtimeSinceStartup() - at, MusicController::SpeedCheckInterval + 0.05);
}

TEST_F(Music, SwitchedOffAndOnTheTrackRestartsAfterTheStepDown) {
    Start();
    RunFor(0.6);
    MusicController::SetEnabled(false, true);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(MusicController::IsEnabled());
    // Counted after the stop, so the single start expected below belongs to switching on again.
    const size_t before = audio->starts.size();
    MusicController::SetEnabled(true, true);
    EXPECT_EQ(audio->starts.size(), before) << "not before the volume has stepped down";
    RunFor(0.5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio->starts.size(), before + 1);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    // A resumed track would carry on from the time it had reached before the stop; a restarted one
    // has only played for what is left of the 0.5 s after the step down.
    EXPECT_LT(source->time(), 0.3f) << "from the beginning";
}

// The switch is off before the controller is created. Choosing the clip and restoring the volume
// do not depend on it; only the start is held back.
TEST_F(Music, SwitchedOffAtStartTheTrackIsSetButSilent) {
    MusicController::SetEnabled(false, false);
    Start();
    RunFor(0.5);
    EXPECT_FALSE(source->isPlaying());
    ASSERT_TRUE(source->clip());
    EXPECT_EQ(source->clip()->name(), "main");
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
}

// ---- haptics and the toggles -----------------------------------------------------------------------

TEST_F(ShellTest, VibrationPlaysPresetsOnlyWhileSwitchedOn) {
    std::vector<eng::HapticPreset> played;
    // The first callback writes into a local vector by reference, so this backend must not outlive
    // the test; UseLogBackend at the end replaces it.
    eng::Haptics::SetBackend({[&](eng::HapticPreset p) { played.push_back(p); }, [] {}});
    auto* v = eng::Object::Create("vib")->AddComponent<VibrateController>();
    v->LightImpact();
    v->MediumImpact();
    v->heavyImpact();
    v->Warning();
    EXPECT_EQ(played.size(), 4u);
    VibrateController::SetEnabled(false);
    v->LightImpact();
    v->MediumImpact();
    v->heavyImpact();
    v->Warning();
    EXPECT_EQ(played.size(), 4u);
    eng::Haptics::UseLogBackend();
}

TEST_F(ShellTest, NotificationToggleAsksPermissionWhenOnAndCancelsWhenOff) {
    using NotificationKit::NotificationManager;
    eng::paths::SetDataDir(dir.path());
    eng::SimulatedNotifications& device = eng::Notifications::UseSimulation();
    // With the permission already granted the toggle still asks once when it is switched on, as
    // the request count of 1 below shows.
    device.SetPermission(NotificationManager::PostNotificationsPermission, eng::PermissionStatus::Granted);
    // Enabled is static, so the manager is reset before it is created and once more at the end, to
    // keep this test's switch from reaching others.
    NotificationManager::ResetStatics();
    NotificationManager::EnsureInstance();
    eng::Object* canvas = Canvas();
    eng::Object* o = uistyle::Place(canvas, "Notify", {0.5f, 0.5f}, {0, 0}, {200, 100});
    uistyle::AddImage(o, uistyle::kWhite);
    o->AddComponent<eng::Button>();
    auto* toggle = o->AddComponent<ButtonNotifyToggle>();
    Frames(1);
    EXPECT_TRUE(toggle->IsOn()) << "on when never set";
    Tap(o);
    EXPECT_FALSE(NotifyManager::IsEnabled());
    EXPECT_FALSE(NotificationManager::Enabled);
    // Both counters add up over the whole test. Off gives one cancel and no request; after the
    // second tap the cancel count is still 1, so switching on cancels nothing.
    EXPECT_EQ(device.cancelAllCalls(), 1);
    EXPECT_EQ(device.permissionRequests(), 0);
    Tap(o);
    EXPECT_TRUE(NotifyManager::IsEnabled());
    EXPECT_TRUE(NotificationManager::Enabled);
    EXPECT_EQ(device.permissionRequests(), 1);
    EXPECT_EQ(device.cancelAllCalls(), 1);
    NotificationManager::ResetStatics();
}

}  // namespace
