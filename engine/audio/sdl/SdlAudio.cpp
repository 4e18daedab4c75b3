/*
 * Makes clips audible through SDL_mixer. InstallAudio opens the device and puts a MixerBackend in
 * place of the current backend; ShutdownAudio puts the silent one back and closes the device. In
 * between, the backend loads each clip on its first play, keeps it by clip id, and maps its own
 * growing voice numbers to the mixer's reused channels.
 */
#include "engine/audio/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace eng::sdl {
namespace {

// Both the number of channels allocated in the mixer and the size of channelVoice_, so the two
// must stay equal.
constexpr int kChannels = 32;

class MixerBackend : public AudioBackend {
  public:
    ~MixerBackend() override {
        // Channels are halted first, so nothing is playing from the chunks while they are freed.
        Mix_HaltChannel(-1);
        for (auto& [id, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
    }
    const char* name() const override { return "sdl_mixer"; }

    int Play(const AudioClip& clip, float volume, bool loop) override {
        Mix_Chunk* chunk = Chunk(clip);
        int voice = next_++;
        // A number is returned even when nothing sounds. It has no channel, so later calls with it
        // do nothing.
        if (!chunk) return voice;
        // Channel -1 asks for any free one; the last argument counts repeats, where -1 loops
        // without end and 0 plays once.
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0) return voice;  // every channel busy: the sound is dropped
        // The volume belongs to the channel and outlasts a sound, so it is set for each new one.
        // With the mixer's maximum of 128, 0.5 becomes 64.
        Mix_Volume(ch, static_cast<int>(Clamp01(volume) * MIX_MAX_VOLUME));
        if (ch < kChannels) channelVoice_[ch] = voice;
        voiceChannel_[voice] = ch;
        return voice;
    }
    void Stop(int voice) override {
        int ch = ChannelOf(voice);
        if (ch >= 0) Mix_HaltChannel(ch);
        voiceChannel_.erase(voice);
    }
    void SetVolume(int voice, float volume) override {
        int ch = ChannelOf(voice);
        if (ch >= 0) Mix_Volume(ch, static_cast<int>(Clamp01(volume) * MIX_MAX_VOLUME));
    }
    void StopAll() override {
        Mix_HaltChannel(-1);
        voiceChannel_.clear();
    }

  private:
    // The channel still playing this voice (channels are reused once a sound ends).
    int ChannelOf(int voice) {
        auto it = voiceChannel_.find(voice);
        if (it == voiceChannel_.end()) return -1;
        int ch = it->second;
        // If voice 5 ended on channel 3 and voice 9 now has it, channelVoice_[3] is 9, so stopping
        // voice 5 does not cut off voice 9.
        if (ch < 0 || ch >= kChannels || channelVoice_[ch] != voice || !Mix_Playing(ch)) {
            voiceChannel_.erase(it);
            return -1;
        }
        return ch;
    }

    Mix_Chunk* Chunk(const AudioClip& clip) {
        // A failed load is kept as null and found here too, so it is warned about once and not
        // tried again.
        if (auto it = chunks_.find(clip.id()); it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = nullptr;
        if (!clip.path().empty()) {
            chunk = Mix_LoadWAV(clip.path().c_str());
        } else if (!clip.samples().empty()) {
            // A WAV image in memory lets the mixer convert the samples to the device's format.
            const auto& s = clip.samples();
            // Two bytes a sample: 100 samples make 200 data bytes, an image of 244 bytes and a
            // RIFF size field of 236, which leaves out the first 8 bytes.
            uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
            std::vector<unsigned char> wav(44 + dataBytes);
            auto put32 = [&](size_t at, uint32_t v) {
                for (int k = 0; k < 4; ++k)
                    wav[at + static_cast<size_t>(k)] = static_cast<unsigned char>(v >> (8 * k));
            };
            auto put16 = [&](size_t at, uint16_t v) {
                wav[at] = static_cast<unsigned char>(v);
                wav[at + 1] = static_cast<unsigned char>(v >> 8);
            };
            std::memcpy(wav.data(), "RIFF", 4);
            put32(4, 36 + dataBytes);
            std::memcpy(wav.data() + 8, "WAVEfmt ", 8);
            // The format chunk has a 16-byte body: PCM, one channel, the sample rate, bytes per
            // second, 2 bytes per frame and 16 bits per sample.
            put32(16, 16);
            put16(20, 1);
            put16(22, 1);
            put32(24, static_cast<uint32_t>(clip.sampleRate()));
            put32(28, static_cast<uint32_t>(clip.sampleRate() * 2));
            put16(32, 2);
            put16(34, 16);
            std::memcpy(wav.data() + 36, "data", 4);
            put32(40, dataBytes);
            std::memcpy(wav.data() + 44, s.data(), dataBytes);
            // The closing 1 makes the mixer free the SDL_RWops. The chunk holds its own converted
            // samples, so wav may go when this block ends.
            chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        }
        if (!chunk) log::Warning("[Audio] cannot load clip " + clip.name() + ": " + Mix_GetError());
        chunks_[clip.id()] = chunk;
        return chunk;
    }

    std::unordered_map<int, Mix_Chunk*> chunks_;
    std::unordered_map<int, int> voiceChannel_;
    int channelVoice_[kChannels] = {};
    int next_ = 1;
};

bool g_open = false;

// ALSA prints its own complaints (a machine without a sound card gets eight lines of them) straight
// to the terminal when SDL opens it. They go to the log file instead: the library SDL loads is
// loaded here first, and its error handler set, before SDL looks for a device.
void AlsaToLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    // Longer messages are cut to 511 characters and the terminator.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    // Error codes may come negated, while strerror wants them positive: -2 is looked up as 2.
    log::Info(std::string("[Audio] ALSA ") + (function ? function : "") + ": " + text +
              (err ? std::string(" (") + std::strerror(err < 0 ? -err : err) + ")" : std::string()) + " at " +
              (file ? file : "?") + ":" + std::to_string(line));
}

void QuietAlsa() {
    static bool done = false;
    if (done) return;
    // Set before the library is tried, so a machine without it is not asked again.
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);  // kept open for SDL
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&AlsaToLog);
}

}  // namespace

bool InstallAudio() {
    if (g_open) return true;
    // Must come before SDL starts its audio, or the first complaints would still reach the
    // terminal.
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Warning(std::string("[Audio] no audio: ") + SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    // 1024 frames at 44100 a second are a buffer of about 23 milliseconds.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log::Warning(std::string("[Audio] cannot open the audio device: ") + Mix_GetError());
        // Undoes the start above, so a failed call leaves the audio subsystem as it was and
        // InstallAudio can be called again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    // Installed only once the device is open and the channels exist; on failure the earlier
    // backend stays.
    Audio::SetBackend(std::make_unique<MixerBackend>());
    g_open = true;
    return true;
}

void ShutdownAudio() {
    if (!g_open) return;
    // Must come first: replacing the backend destroys the MixerBackend, whose destructor halts
    // channels and frees chunks while the mixer is still open.
    Audio::UseNullBackend();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

}  // namespace eng::sdl
