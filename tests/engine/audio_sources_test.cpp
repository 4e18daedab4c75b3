/*
 * Tests audio sources and clip lookup on the null backend, with playback time moved on by running
 * the engine loop. The fixture gives each test a reset engine, a cleared clip table, its own clip
 * folder and one source. Clips are silent samples registered in code, except for one WAV file that
 * a test writes into the folder to have it found by name. The timing tests start a sound, let Wait
 * pass some seconds and then ask the source what still plays.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

using namespace eng;

#include "support/TempDir.h"

namespace {

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Audio::UseNullBackend();
        Audio::ClearClips();
        // A folder of this test's own: test programs run side by side.
        dir = temp.path() + "/audio_clips";
        std::filesystem::create_directories(dir);
        Audio::SetRoot(dir);
        source = Object::Create("Speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        Engine::Reset();
        Audio::SetRoot("");
        std::filesystem::remove_all(dir);
    }
    // Half a second of silence at 8 kHz, as a clip made in code.
    static std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
        // The length follows the argument: 8000 samples make a second, so 0.5 gives 4000 samples.
        return Audio::RegisterClip(name, std::vector<int16_t>(static_cast<size_t>(8000 * seconds), 0), 8000);
    }
    static void Wait(double seconds) { Engine::Run(seconds, 0.05); }
    TempDir temp;
    std::string dir;
    AudioSource* source = nullptr;
};

TEST_F(AudioTest, PlayingLastsAsLongAsTheClipInRealTime) {
    source->SetClip(Clip("pop", 0.5f));
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Wait(0.3);
    EXPECT_TRUE(source->isPlaying());
    // The tolerance is just over the 0.05 s that Wait hands to the engine.
    EXPECT_NEAR(source->time(), 0.3f, 0.06f);
    Wait(0.3);
    EXPECT_FALSE(source->isPlaying());

    // Looping plays on until stopped.
    source->SetLoop(true);
    source->Play();
    Wait(2);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, OneShotsLayerOnTheSourceAndStopWithIt) {
    auto longClip = Clip("long", 2);
    auto shortClip = Clip("short", 0.2f);
    source->SetClip(longClip);
    source->Play();
    source->PlayOneShot(shortClip, 0.5f);
    EXPECT_EQ(source->playingClip(), shortClip);
    EXPECT_EQ(source->clip(), longClip);
    // 0.3 s outlasts the 0.2 s one-shot but not the 2 s clip, so the clip beneath shows again.
    Wait(0.3);
    EXPECT_EQ(source->playingClip(), longClip);
    source->Stop();
    // A source that only plays one-shots is busy while the last one sounds.
    source->PlayOneShot(shortClip);
    EXPECT_TRUE(source->isPlaying());
    Wait(0.25);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->playingClip(), nullptr);
}

TEST_F(AudioTest, VolumeIsClampedAndMuteKeepsPlaying) {
    source->SetVolume(1.7f);
    EXPECT_FLOAT_EQ(source->volume(), 1);
    source->SetVolume(-3);
    EXPECT_FLOAT_EQ(source->volume(), 0);
    source->SetMute(true);
    // No clip is set and the volume is 0 here, so only the one-shot can make the source count as
    // playing.
    source->PlayOneShot(Clip("tick", 0.1f));
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, ClipFilesAreFoundByNameWithTheirLength) {
    // A 16-bit mono WAV of 0.75 s at 16 kHz.
    uint32_t bytes = 16000 * 2 * 3 / 4;
    std::vector<unsigned char> wav(44 + bytes, 0);
    // RIFF numbers are little-endian, so the lowest byte goes first on any machine: 24000 is
    // 0x5DC0 and becomes C0 5D 00 00.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            wav[at + static_cast<size_t>(k)] = static_cast<unsigned char>(v >> (8 * k));
    };
    std::copy_n("RIFF", 4, wav.begin());
    put32(4, 36 + bytes);
    std::copy_n("WAVEfmt ", 8, wav.begin() + 8);
    put32(16, 16);
    wav[20] = 1;
    wav[22] = 1;
    put32(24, 16000);
    put32(28, 32000);
    wav[32] = 2;
    wav[34] = 16;
    std::copy_n("data", 4, wav.begin() + 36);
    put32(40, bytes);
    // The temporary stream closes at the end of the statement, so the whole file is written out
    // before the lookup.
    std::ofstream(dir + "/Splash.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));

    auto clip = Audio::GetClip("Splash");
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), 0.75f, 1e-4f);
    EXPECT_EQ(clip->sampleRate(), 16000);
    EXPECT_EQ(Audio::GetClip("Splash"), clip);

    log::Capture cap;
    EXPECT_EQ(Audio::GetClip("Nope"), nullptr);
    EXPECT_EQ(Audio::GetClip("Nope"), nullptr);
    EXPECT_EQ(cap.Count("Nope"), 1);
}

TEST_F(AudioTest, ChoosingAFreeSourceFromAPool) {
    std::vector<AudioSource*> pool{source, Object::Create("Speaker2")->AddComponent<AudioSource>()};
    auto a = Clip("a", 1), b = Clip("b", 1);
    // A source is free when it is silent or sounds a clip of another name; the first such source
    // in pool order wins, and null means that none qualifies.
    auto freeFor = [&](const std::shared_ptr<AudioClip>& clip) -> AudioSource* {
        for (AudioSource* s : pool) {
            auto playing = s->playingClip();
            if (!s->isPlaying() || (playing && playing->name() != clip->name())) return s;
        }
        return nullptr;
    };
    freeFor(a)->PlayOneShot(a);
    EXPECT_EQ(freeFor(a), pool[1]);
    pool[1]->PlayOneShot(a);
    EXPECT_EQ(freeFor(a), nullptr);  // both sound "a"
    EXPECT_EQ(freeFor(b), pool[0]);
    Wait(1.1);
    EXPECT_EQ(freeFor(a), pool[0]);
}

}  // namespace
