/*
 * Finds, measures and caches clips, and lets sources play them through the current backend.
 * GetClip or RegisterClip gives a clip its length; a source passes the clip to the backend and
 * keeps the returned voice number, and from then on length and real time decide whether that voice
 * still sounds. Clips, backend and folder sit in one shared state that lives until the process
 * ends. The backend is told to play, stop or change volume, but is never asked what is still
 * playing.
 */
#include "engine/audio/Audio.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"

namespace eng {
namespace {
// Gives each constructed clip its own number, so a cache keyed on the id does not take a clip
// registered again under an old name for the one it replaced.
std::atomic<int> g_clipIds{1};

struct AudioState {
    std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips;
    // Names already warned about. It only limits the log: GetClip still looks for the file on
    // every call, so a file added later is found.
    std::unordered_set<std::string> missing;
    std::string root;
};
// Never freed: sources destroyed while the process exits still stop their voices.
AudioState& A() {
    static auto* s = new AudioState();
    return *s;
}

uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Walks the chunks until "data", whose size divided by the byte rate is the length: 176400 bytes
// at 88200 bytes a second give 2 seconds.
bool ReadWav(const std::vector<unsigned char>& d, float& length, int& rate, int& channels) {
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return false;
    size_t pos = 12;
    uint32_t blockAlign = 0, byteRate = 0;
    rate = 0;
    while (pos + 8 <= d.size()) {
        uint32_t size = Le32(d.data() + pos + 4);
        const unsigned char* body = d.data() + pos + 8;
        if (std::memcmp(d.data() + pos, "fmt ", 4) == 0 && pos + 8 + 16 <= d.size()) {
            channels = Le16(body + 2);
            rate = static_cast<int>(Le32(body + 4));
            byteRate = Le32(body + 8);
            blockAlign = Le16(body + 12);
        } else if (std::memcmp(d.data() + pos, "data", 4) == 0) {
            // The length needs the rates from "fmt ", so a file whose data chunk comes first is
            // refused.
            if (rate <= 0 || (byteRate == 0 && blockAlign == 0)) return false;
            // The declared size may run past a truncated file: count what is there.
            size_t avail = d.size() - (pos + 8);
            size_t bytes = size < avail ? size : avail;
            length = byteRate > 0 ? static_cast<float>(bytes) / static_cast<float>(byteRate)
                                  : static_cast<float>(bytes / blockAlign) / static_cast<float>(rate);
            return true;
        }
        // A chunk of odd size is followed by a pad byte: a size of 5 moves pos by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return false;
}

// Takes the rate from the Vorbis identification header in the first page and the length from the
// last page. The least size of 58 is a 27-byte page header, one segment entry and the 30-byte
// identification header.
bool ReadOgg(const std::vector<unsigned char>& d, float& length, int& rate, int& channels) {
    if (d.size() < 58 || std::memcmp(d.data(), "OggS", 4) != 0) return false;
    size_t segments = d[26];
    size_t packet = 27 + segments;
    if (packet + 16 > d.size() || d[packet] != 1 || std::memcmp(d.data() + packet + 1, "vorbis", 6) != 0)
        return false;
    channels = d[packet + 11];
    rate = static_cast<int>(Le32(d.data() + packet + 12));
    if (rate <= 0) return false;
    // The last page's granule position is the total number of samples.
    for (size_t i = d.size() - 14; i > 0; --i) {
        // The search runs backwards, so the first hit is the last page. It starts 14 bytes before
        // the end because the granule position fills bytes 6 to 13 of the page header.
        if (std::memcmp(d.data() + i, "OggS", 4) == 0) {
            uint64_t granule = 0;
            // Stored low byte first, so the bytes are gathered from the highest down.
            for (int k = 7; k >= 0; --k) granule = (granule << 8) | d[i + 6 + static_cast<size_t>(k)];
            length = static_cast<float>(static_cast<double>(granule) / rate);
            return true;
        }
    }
    return false;
}
}  // namespace

AudioClip::AudioClip(std::string name, std::string path, float length, int sampleRate, int channels)
    : name_(std::move(name)),
      path_(std::move(path)),
      length_(length),
      rate_(sampleRate),
      channels_(channels),
      id_(g_clipIds++) {}

// The content decides the format, not the file's extension. On failure the output values may
// already have been changed.
bool Audio::ReadClipInfo(const std::string& file, float& length, int& rate, int& channels) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    channels = 1;
    return ReadWav(data, length, rate, channels) || ReadOgg(data, length, rate, channels);
}

void Audio::SetRoot(const std::string& dir) {
    A().root = dir;
    // Cached clips came from the old folder. Clips registered from code are dropped too and must
    // be registered again.
    ClearClips();
}
std::string Audio::root() { return A().root.empty() ? paths::AssetsDir() + "/audio" : A().root; }

std::shared_ptr<AudioClip> Audio::GetClip(const std::string& name) {
    auto& s = A();
    // The cache comes first, so a registered clip hides a file of the same name.
    if (auto it = s.clips.find(name); it != s.clips.end()) return it->second;
    if (name.empty()) return nullptr;
    // With both files present the .wav wins; the .ogg is tried when the .wav is absent or
    // unreadable.
    for (const char* ext : {".wav", ".ogg"}) {
        std::string file = root() + "/" + name + ext;
        float length = 0;
        int rate = 0, channels = 1;
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue;
        if (!ReadClipInfo(file, length, rate, channels)) {
            log::Warning("[Audio] cannot read " + file);
            continue;
        }
        auto clip = std::make_shared<AudioClip>(name, file, length, rate, channels);
        s.clips[name] = clip;
        return clip;
    }
    if (s.missing.insert(name).second) log::Warning("[Audio] missing clip " + name);
    return nullptr;
}

std::shared_ptr<AudioClip> Audio::RegisterClip(const std::string& name, std::vector<int16_t> samples,
                                               int sampleRate) {
    if (sampleRate <= 0) sampleRate = 44100;
    // 22050 samples at 44100 a second give 0.5 seconds. Counted before the samples are moved into
    // the clip.
    float length = static_cast<float>(samples.size()) / static_cast<float>(sampleRate);
    auto clip = std::make_shared<AudioClip>(name, "", length, sampleRate, 1);
    clip->samples_ = std::move(samples);
    A().clips[name] = clip;
    A().missing.erase(name);
    return clip;
}

void Audio::ClearClips() {
    A().clips.clear();
    A().missing.clear();
}

void Audio::UseNullBackend() { A().backend = std::make_unique<NullAudioBackend>(); }
void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // A null backend is replaced by the silent one, so backend() can dereference without a check.
    A().backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}
AudioBackend& Audio::backend() { return *A().backend; }

// ---------------------------------------------------------------- AudioSource
AudioSource::AudioSource(const AudioSource& o)
    : Cloneable<AudioSource>(o),
      playOnAwake(o.playOnAwake),
      clip_(o.clip_),
      volume_(o.volume_),
      mute_(o.mute_),
      loop_(o.loop_) {}

AudioSource::~AudioSource() {
    if (mainActive_) Audio::backend().Stop(main_.id);
    for (auto& v : shots_) Audio::backend().Stop(v.id);
}

void AudioSource::SetVolume(float v) {
    volume_ = Clamp01(v);
    if (mainActive_) Audio::backend().SetVolume(main_.id, Heard(1));
    // Each one-shot keeps its own scale: at volume 0.5, one started with scale 0.5 is heard at
    // 0.25.
    for (auto& s : shots_) Audio::backend().SetVolume(s.id, Heard(s.scale));
}

void AudioSource::SetMute(bool m) {
    mute_ = m;
    // Sends the new loudness to the running voices. volume_ itself is unchanged, so unmuting
    // brings the old volume back.
    SetVolume(volume_);
}

bool AudioSource::Sounding(const Voice& v) const {
    if (!v.clip) return false;
    if (v.loop) return true;
    // A 2-second clip started at 10.0 sounds up to, but not at, 12.0.
    return Time::realtimeSinceStartup() - v.start < static_cast<double>(v.clip->length());
}

// Forgets voices whose time is up, without calling the backend. PlayOneShot runs it first, so
// finished one-shots do not pile up.
void AudioSource::Prune() {
    if (mainActive_ && !Sounding(main_)) mainActive_ = false;
    std::erase_if(shots_, [this](const Voice& v) { return !Sounding(v); });
}

void AudioSource::Play() {
    if (mainActive_) Audio::backend().Stop(main_.id);
    // Cleared before the clip is checked, so Play without a clip leaves the main voice stopped.
    mainActive_ = false;
    if (!clip_) return;
    // Clip and loop flag are copied into the voice: a later SetClip or SetLoop takes effect at the
    // next Play.
    main_.clip = clip_;
    main_.loop = loop_;
    main_.scale = 1;
    main_.start = Time::realtimeSinceStartup();
    main_.id = Audio::backend().Play(*clip_, Heard(1), loop_);
    mainActive_ = true;
}

void AudioSource::Stop() {
    if (mainActive_) Audio::backend().Stop(main_.id);
    mainActive_ = false;
    for (auto& v : shots_) Audio::backend().Stop(v.id);
    shots_.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) return;
    Prune();
    Voice v;
    v.clip = std::move(clip);
    // Negative scales become 0, but there is no upper limit here, so the backend may be given a
    // volume above 1.
    v.scale = volumeScale < 0 ? 0 : volumeScale;
    v.start = Time::realtimeSinceStartup();
    v.id = Audio::backend().Play(*v.clip, Heard(v.scale), false);
    shots_.push_back(std::move(v));
}

bool AudioSource::isPlaying() const {
    if (mainActive_ && Sounding(main_)) return true;
    for (const Voice& v : shots_)
        if (Sounding(v)) return true;
    return false;
}

std::shared_ptr<AudioClip> AudioSource::playingClip() const {
    const Voice* latest = nullptr;
    if (mainActive_ && Sounding(main_)) latest = &main_;
    // On equal start times >= prefers the one-shot over the main clip, and a later one-shot over
    // an earlier one.
    for (const Voice& v : shots_)
        if (Sounding(v) && (!latest || v.start >= latest->start)) latest = &v;
    return latest ? latest->clip : nullptr;
}

float AudioSource::time() const {
    if (!mainActive_ || !Sounding(main_)) return 0;
    double t = Time::realtimeSinceStartup() - main_.start;
    float len = main_.clip->length();
    // A looping 2-second clip that began 5 seconds ago is at 1 second. A length of 0 is left out,
    // as fmod by zero gives no number.
    if (main_.loop && len > 0) t = std::fmod(t, static_cast<double>(len));
    return static_cast<float>(t);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace eng
