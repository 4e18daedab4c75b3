#pragma once
// Sound: named clips, sources that play them, and the backend that makes them heard.
//
// Clips are found by name in <assets>/audio/<name>.wav or .ogg (their length is read from the
// file header, so a silent backend still knows how long a clip plays) or registered from PCM
// made in code. A source plays one clip (optionally looping) and any number of one-shots layered
// on it; whether it is playing is worked out from the clips' lengths and real time, the same with
// every backend, so tests can ask which source is free.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

class AudioClip {
  public:
    AudioClip(std::string name, std::string path, float length, int sampleRate, int channels);
    const std::string& name() const { return name_; }
    // The file, or empty for a clip made in memory.
    const std::string& path() const { return path_; }
    float length() const { return length_; }
    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    // Mono 16-bit samples of a clip made in memory.
    const std::vector<int16_t>& samples() const { return samples_; }
    int id() const { return id_; }

  private:
    friend class Audio;
    std::string name_, path_;
    float length_ = 0;
    int rate_ = 0, channels_ = 1;
    std::vector<int16_t> samples_;
    int id_ = 0;
};

// What makes sound. Voices are numbered by the backend; a voice that ended on its own may be
// stopped again harmlessly.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void StopAll() = 0;
};

class NullAudioBackend : public AudioBackend {
  public:
    const char* name() const override { return "null"; }
    int Play(const AudioClip&, float, bool) override { return next_++; }
    void Stop(int) override {}
    void SetVolume(int, float) override {}
    void StopAll() override {}
    int playsStarted() const { return next_ - 1; }

  private:
    int next_ = 1;
};

class Audio {
  public:
    // The clip of that name (cached), or null when there is no such file (logged once).
    static std::shared_ptr<AudioClip> GetClip(const std::string& name);
    // Registers a mono 16-bit clip made in code; replaces one of the same name.
    static std::shared_ptr<AudioClip> RegisterClip(const std::string& name, std::vector<int16_t> samples,
                                                   int sampleRate);
    static void ClearClips();
    // Folder of the clip files: <assets>/audio unless set.
    static void SetRoot(const std::string& dir);
    static std::string root();

    static void UseNullBackend();
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& backend();

    // Reads the length in seconds (and rate and channels) of a WAV or Ogg Vorbis file.
    static bool ReadClipInfo(const std::string& file, float& length, int& rate, int& channels);
};

class AudioSource : public Cloneable<AudioSource> {
  public:
    AudioSource() = default;
    AudioSource(const AudioSource& o);
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> c) { clip_ = std::move(c); }
    float volume() const { return volume_; }
    void SetVolume(float v);
    bool mute() const { return mute_; }
    void SetMute(bool m);
    bool loop() const { return loop_; }
    void SetLoop(bool l) { loop_ = l; }
    bool playOnAwake = false;

    // Plays the clip from its start (what it played before stops; one-shots go on).
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // Plays a clip once on top of whatever the source plays, at volume x volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
    // True while the clip or a one-shot is sounding.
    bool isPlaying() const;
    // The clip sounding that began last (the clip or a one-shot), or null.
    std::shared_ptr<AudioClip> playingClip() const;
    // Seconds into the clip, while it plays.
    float time() const;

    void Awake() override;
    void OnDisable() override;

  private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        int id = 0;
        double start = 0;
        float scale = 1;
        bool loop = false;
    };
    bool Sounding(const Voice& v) const;
    void Prune();
    float Heard(float scale) const { return mute_ ? 0.f : volume_ * scale; }
    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    bool mute_ = false;
    bool loop_ = false;
    Voice main_;
    bool mainActive_ = false;
    std::vector<Voice> shots_;
};

}  // namespace eng
