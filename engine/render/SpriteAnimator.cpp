/*
 * Steps through named states, working out the frame from the time since the state began and
 * handing its sprite to the object's renderer. Play resets the clock and shows the first frame;
 * Update advances it, and a state that ends may lead into the next.
 */
#include "engine/render/SpriteAnimator.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Animating.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace eng {

void SpriteAnimator::AddState(const std::string& name, std::vector<std::shared_ptr<Sprite>> frames, float fps,
                              bool loop, const std::string& next) {
    State s;
    s.frames = std::move(frames);
    s.framesPerSecond = fps > 0 ? fps : 10;
    s.loop = loop;
    s.next = next;
    states_[name] = std::move(s);
}

// With no frames, such a state never reaches its end in Update, so onFinished does not run for it.
void SpriteAnimator::AddState(const std::string& name, std::function<void(Object*)> onEnter) {
    State s;
    s.onEnter = std::move(onEnter);
    s.loop = false;
    states_[name] = std::move(s);
}

void SpriteAnimator::Play(const std::string& name) {
    auto it = states_.find(name);
    if (it == states_.end()) {
        log::Warning("[SpriteAnimator] " + this->name() + " has no state " + name);
        return;
    }
    current_ = name;
    playing_ = true;
    time_ = 0;
    frame_ = 0;
    ShowFrame();
    if (it->second.onEnter) {
        // Copied because the callback may redefine this very state while it runs.
        auto fn = it->second.onEnter;
        Engine::Guard(this, "state enter", [&] { fn(gameObject()); });
    }
}

void SpriteAnimator::Start() {
    // A state chosen by an earlier Play is kept.
    if (current_.empty() && !defaultState.empty()) Play(defaultState);
}

void SpriteAnimator::ShowFrame() {
    auto it = states_.find(current_);
    if (it == states_.end() || it->second.frames.empty()) return;
    const auto& sprite = it->second.frames[static_cast<size_t>(frame_)];
    if (auto* sr = GetComponent<SpriteRenderer>())
        sr->SetSprite(sprite);
    else if (auto* img = GetComponent<Image>())
        img->SetSprite(sprite);
}

void SpriteAnimator::Update() {
    if (!playing_) return;
    auto it = states_.find(current_);
    if (it == states_.end()) return;
    State& s = it->second;
    // A loop of one frame has nothing to advance.
    if (s.frames.size() < 2 && s.loop) return;
    if (s.frames.empty()) return;
    MarkAnimating();
    time_ += Time::deltaTime();
    int n = static_cast<int>(s.frames.size());
    // At 10 frames a second, 0.57 s gives frame 5, which a loop of 4 shows as frame 1. A slow tick
    // skips frames.
    int f = static_cast<int>(std::floor(time_ * s.framesPerSecond));
    if (s.loop) {
        f %= n;
    } else if (f >= n) {
        frame_ = n - 1;
        ShowFrame();
        // Cleared before the callback, so a Play made inside it stays in effect.
        playing_ = false;
        std::string finished = current_;
        if (onFinished) Engine::Guard(this, "onFinished", [&] { onFinished(finished); });
        // Skipped if the callback moved to another state.
        if (!s.next.empty() && current_ == finished) Play(s.next);
        return;
    }
    if (f != frame_) {
        frame_ = f;
        ShowFrame();
    }
}

}  // namespace eng
