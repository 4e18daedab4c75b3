#pragma once
// A small sprite-animation state player. Each named state is either a few frames shown at a rate
// (looping or holding the last frame) on the object's SpriteRenderer (or UI Image), or a callback
// run on entering the state (to start a tween, say). Play(name) switches state; onFinished runs
// when a non-looping frame state shows its last frame long enough. Game time.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

class Sprite;

class SpriteAnimator : public Cloneable<SpriteAnimator> {
  public:
    struct State {
        std::vector<std::shared_ptr<Sprite>> frames;
        float framesPerSecond = 10;
        bool loop = true;
        std::function<void(Object*)> onEnter;
        std::string next;  // state to go to when a non-looping state ends ("" stays)
    };

    void AddState(const std::string& name, std::vector<std::shared_ptr<Sprite>> frames, float fps = 10,
                  bool loop = true, const std::string& next = "");
    void AddState(const std::string& name, std::function<void(Object*)> onEnter);
    bool HasState(const std::string& name) const { return states_.count(name) > 0; }

    // Enters a state (again from its first frame even if it is current). Unknown names are logged.
    void Play(const std::string& name);
    void Stop() { playing_ = false; }
    const std::string& currentState() const { return current_; }
    bool isPlaying() const { return playing_; }
    int currentFrame() const { return frame_; }
    std::string defaultState;

    std::function<void(const std::string& state)> onFinished;

    void Start() override;
    void Update() override;

  private:
    void ShowFrame();
    std::map<std::string, State> states_;
    std::string current_;
    bool playing_ = false;
    float time_ = 0;
    int frame_ = 0;
};

}  // namespace eng
