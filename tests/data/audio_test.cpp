// The shipped sound: every clip of the clip table is a WAV the game opens, in the table's format,
// audible, below clipping, one-shots that start and end on silence and music that loops cleanly.
#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The header fields stay zero until ReadWav meets a "fmt " chunk. The samples of all channels
// stand in one list, in file order.
struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Each byte is widened to 32 bits before its shift, so a top byte of 0x80 or more never reaches
// the sign bit of an int. Bytes 44 AC 00 00 give 0xAC44, which is 44100, whatever the host's byte
// order.
uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Reads a RIFF WAVE file's format and, for 16-bit PCM, its samples. False when it is no WAV.
bool ReadWav(const fs::path& file, Wav& out) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves d empty and fails here like one that is too short for
    // its header.
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFmt = false, haveData = false;
    // Each chunk is a four-byte name, a four-byte size and a body. The condition keeps name and
    // size readable; fewer than 8 bytes left over end the walk without an error.
    for (size_t pos = 12; pos + 8 <= d.size();) {
        const uint32_t size = Le32(d.data() + pos + 4);
        const unsigned char* body = d.data() + pos + 8;
        // A chunk that claims more bytes than the file holds fails the whole read, which keeps the
        // body reads below in bounds.
        if (pos + 8 + size > d.size()) return false;
        if (std::memcmp(d.data() + pos, "fmt ", 4) == 0 && size >= 16) {
            out.format = Le16(body);
            out.channels = Le16(body + 2);
            out.rate = static_cast<int>(Le32(body + 4));
            out.bits = Le16(body + 14);
            haveFmt = true;
        } else if (std::memcmp(d.data() + pos, "data", 4) == 0 && haveFmt && out.bits == 16) {
            // Only a data chunk that follows a 16-bit "fmt " gets here; otherwise haveData stays
            // false and the read fails. The division drops an odd last byte.
            out.samples.resize(size / 2);
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = static_cast<int16_t>(Le16(body + 2 * i));
            haveData = true;
        }
        // Chunk bodies are padded to an even length and the pad byte is not part of size: a body
        // of 5 bytes moves pos on by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return haveFmt && haveData;
}

// Decibels against 16-bit full scale: 32767 gives 0 and 3277 about -20. Zero has no logarithm, so
// silence maps to -200.
double Db(double amplitude) { return amplitude > 0 ? 20.0 * std::log10(amplitude / 32767.0) : -200.0; }

// The music flag decides which rate, length limits and edge checks a clip is held to.
struct Clip {
    std::string name;
    bool music = false;
};

struct ShippedAudio : ::testing::Test {
    void SetUp() override {
        eng::log::SetEcho(false);
        eng::Audio::SetRoot("");  // the game's own audio folder
        eng::Audio::ClearClips();
        std::ifstream in(fs::path(HARBOUR_ASSETS_DIR) / ".." / "tools" / "audio" / "clips.json");
        // Without exceptions a missing or malformed file yields a discarded value, which is no
        // object, so the assertion stops SetUp before the table is indexed.
        table = json::parse(in, nullptr, /*allow_exceptions=*/false);
        ASSERT_TRUE(table.is_object()) << "tools/audio/clips.json does not parse";
        fmt = table["format"];
        for (const auto& s : table["sounds"]) clips.push_back({s["clip"].get<std::string>(), false});
        // The collect_fish entries are bare names, while sounds and music are objects with a clip
        // and a value.
        for (const auto& c : table["collect_fish"]) clips.push_back({c.get<std::string>(), false});
        for (const auto& m : table["music"]) clips.push_back({m["clip"].get<std::string>(), true});
    }
    void TearDown() override {
        eng::Audio::ClearClips();
        eng::log::SetEcho(true);
    }
    fs::path File(const Clip& c) const {
        return fs::path(eng::paths::AssetsDir()) / "audio" / (c.name + ".wav");
    }

    json table, fmt;
    std::vector<Clip> clips;
};

}  // namespace

TEST_F(ShippedAudio, TheTableNamesEveryKindOnceInValueOrder) {
    // The sound code looks clips up by kind value; a gap or a repeat would leave a kind silent.
    for (const char* list : {"sounds", "music"}) {
        SCOPED_TRACE(list);
        int expected = 0;
        // Values must read 0, 1, 2 and so on in file order. Afterwards expected holds the number
        // of entries, so the next check rejects an empty list.
        for (const auto& entry : table[list]) EXPECT_EQ(entry["value"].get<int>(), expected++);
        EXPECT_GT(expected, 0);
    }
    EXPECT_FALSE(table["collect_fish"].empty());
    std::set<std::string> names;
    for (const Clip& c : clips) EXPECT_TRUE(names.insert(c.name).second) << c.name << " is listed twice";
}

TEST_F(ShippedAudio, EveryClipOpensInItsFormatAudibleAndBelowClipping) {
    const double peakLimit = fmt["peak_max_dbfs"].get<double>();
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fs::exists(File(c))) << File(c);
        // The engine finds and measures it the way the game does.
        auto clip = eng::Audio::GetClip(c.name);
        ASSERT_NE(clip, nullptr);
        Wav w;
        ASSERT_TRUE(ReadWav(File(c), w));
        EXPECT_EQ(w.format, 1) << "not plain PCM";
        EXPECT_EQ(w.channels, fmt["channels"].get<int>());
        EXPECT_EQ(w.bits, fmt["bits"].get<int>());
        EXPECT_EQ(w.rate, fmt[c.music ? "music_rate" : "sound_rate"].get<int>());
        EXPECT_EQ(clip->sampleRate(), w.rate);
        ASSERT_FALSE(w.samples.empty());

        const double seconds = static_cast<double>(w.samples.size()) / w.rate;
        // The engine's length and the one computed from the file may differ by 10 ms.
        EXPECT_NEAR(clip->length(), seconds, 0.01);
        if (c.music) {
            EXPECT_GE(seconds, fmt["music_min_seconds"].get<double>());
            EXPECT_LE(seconds, fmt["music_max_seconds"].get<double>());
        } else {
            EXPECT_LT(seconds, fmt["sound_max_seconds"].get<double>());
        }

        int peak = 0;
        double energy = 0;
        for (int16_t s : w.samples) {
            // Widened to int because 32768, the magnitude of the lowest sample, does not fit in 16
            // bits.
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            // Summed as double: a full-scale square is about 1.07e9, so a 32-bit int would
            // overflow by the third sample.
            energy += static_cast<double>(s) * s;
        }
        const double rms = std::sqrt(energy / static_cast<double>(w.samples.size()));
        EXPECT_LT(Db(peak), peakLimit) << "clips or comes too close to it";
        // The root mean square reflects the whole clip where the peak reflects one sample; -40 dB
        // is a hundredth of full scale, about 328.
        EXPECT_GT(Db(rms), -40.0) << "too quiet to hear at the game's volumes";
    }
}

TEST_F(ShippedAudio, SoundsStartAndEndOnSilenceAndMusicLoopsWithoutAJump) {
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.name);
        Wav w;
        ASSERT_TRUE(ReadWav(File(c), w));
        ASSERT_GT(w.samples.size(), 2u);
        const int first = w.samples.front(), last = w.samples.back();
        if (!c.music) {
            // A one-shot that begins or ends away from zero clicks.
            EXPECT_LE(std::abs(first), 64);
            // 64 steps are about -54 dB of full scale.
            EXPECT_LE(std::abs(last), 64);
            continue;
        }
        // Where the loop turns round the wave must step no further than it does anywhere inside.
        int widest = 0;
        // Collects the largest step between neighbours: for 0, 5, 3, 1 it is 5, and the wrap from
        // 1 back to 0 is a step of 1, which passes.
        for (size_t i = 1; i < w.samples.size(); ++i)
            widest = std::max(widest, std::abs(static_cast<int>(w.samples[i]) - w.samples[i - 1]));
        EXPECT_LE(std::abs(first - last), widest);
    }
}

TEST_F(ShippedAudio, TheAudioFolderStaysWithinItsBudget) {
    uintmax_t total = 0;
    // Only the folder itself is listed, not its subfolders, but files the clip table does not name
    // count too.
    for (const auto& e : fs::directory_iterator(fs::path(eng::paths::AssetsDir()) / "audio"))
        if (e.is_regular_file()) total += e.file_size();
    EXPECT_LT(total, fmt["total_max_bytes"].get<uintmax_t>());
}
