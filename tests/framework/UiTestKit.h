#pragma once
// Shared helpers of the dialog-shell tests: a clean engine with a temporary store, an audio
// backend that records what it was asked to play, canvases, and taps through the real input path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/platform/Haptics.h"
#include "engine/render/View.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Random.h"
#include "framework/util/Localization.h"
#include "support/TempDir.h"

namespace uikit {

// Keeps every start it is asked for; voices never end early.
class RecordingAudio : public eng::AudioBackend {
  public:
    struct Start {
        std::string clip;
        float volume;
        bool loop;
    };
    const char* name() const override { return "recording"; }
    int Play(const eng::AudioClip& clip, float volume, bool loop) override {
        starts.push_back({clip.name(), volume, loop});
        return static_cast<int>(starts.size());
    }
    void Stop(int) override { ++stops; }
    void SetVolume(int, float) override {}
    void StopAll() override {}
    int CountOf(const std::string& clip) const {
        int n = 0;
        for (const Start& s : starts) n += s.clip == clip ? 1 : 0;
        return n;
    }
    std::vector<Start> starts;
    int stops = 0;
};

// A clip made in memory that lasts `seconds`.
inline std::shared_ptr<eng::AudioClip> Clip(const std::string& name, float seconds) {
    const int rate = 1000;
    return eng::Audio::RegisterClip(name, std::vector<int16_t>(static_cast<size_t>(seconds * rate), 100),
                                    rate);
}

inline eng::Object* Canvas(const std::string& name = "Canvas", int order = 0) {
    eng::Object* o = eng::CreateUIObject(name);
    o->AddComponent<eng::CanvasScaler>();
    o->AddComponent<eng::Canvas>()->SetSortingOrder(order);
    return o;
}

inline eng::Vec2 ScreenCentre(const eng::Object* o) {
    eng::Canvas::UpdateAll();
    float x0, y0, x1, y1;
    eng::Canvas::ScreenRect(o, eng::View::Current(), x0, y0, x1, y1);
    return {(x0 + x1) / 2, (y0 + y1) / 2};
}

inline void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) eng::Engine::Step(dt);
}

inline void RunFor(double seconds, double dt = 1.0 / 60.0) {
    const int n = static_cast<int>(seconds / dt + 0.5);
    Frames(n, dt);
}

// A tap as a finger makes it: press in one frame, release in the next.
inline void TapAt(eng::Vec2 screen) {
    eng::Input::InjectPointerDown(screen);
    Frames(1);
    eng::Input::InjectPointerUp(screen);
    Frames(1);
}
inline void Tap(const eng::Object* o) { TapAt(ScreenCentre(o)); }
// A tap near the top-left corner of `o` (a full-screen background behind a centred panel).
inline void TapCorner(const eng::Object* o) {
    eng::Canvas::UpdateAll();
    float x0, y0, x1, y1;
    eng::Canvas::ScreenRect(o, eng::View::Current(), x0, y0, x1, y1);
    TapAt({x0 + 20, y0 + 20});
}

// Whether `o` is `root` or below it.
inline bool IsUnder(const eng::Object* o, const eng::Object* root) {
    for (const eng::Transform* t = o ? o->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

// A fresh engine, a store in a temporary folder, the shipped language table in English, the
// recording audio backend and logged haptics.
class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Engine::Reset();
        eng::log::SetEcho(false);
        eng::Random::Seed(7);
        ASSERT_TRUE(eng::Stores::Open(dir.File("store")));
        Localization::Unload();
        auto backend = std::make_unique<RecordingAudio>();
        audio = backend.get();
        eng::Audio::SetBackend(std::move(backend));
        eng::Haptics::UseLogBackend();
    }
    void TearDown() override {
        eng::Engine::Reset();
        eng::Audio::UseNullBackend();
        eng::Audio::ClearClips();
        eng::Stores::Close();
        Localization::Unload();
        eng::Random::ResetSource();
        eng::log::SetEcho(true);
    }
    // Closes and opens the store again, as a restart does.
    void RestartStore() {
        eng::Engine::Reset();
        eng::Stores::Close();
        ASSERT_TRUE(eng::Stores::Open(dir.File("store")));
    }
    TempDir dir;
    RecordingAudio* audio = nullptr;
};

}  // namespace uikit
