// Save of the encrypted and the plain preferences store: 20 records of 10 KB each rewritten and committed,
// about what the game writes when it saves everything on pause. Each Save is one transaction with its sync.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/store/Prefs.h"

namespace {

// One iteration rewrites 20 * 10240 = 204800 bytes of values.
constexpr int kRecords = 20;
constexpr size_t kRecordBytes = 10 * 1024;

// A temporary folder that lives as long as the object. If mkdtemp fails the path stays empty,
// which the user of the class must check before opening anything in it.
class Folder {
  public:
    Folder() {
        char pattern[] = "/tmp/harbour-bench-XXXXXX";
        if (mkdtemp(pattern)) path_ = pattern;
    }
    ~Folder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Builds values of exactly 10240 bytes: entries are appended until the text reaches 10238, the
// surplus is cut off and two closing characters follow. The cut falls inside the last entry, so
// the text is filler of a realistic shape and not JSON to be parsed.
std::vector<std::string> Records() {
    std::vector<std::string> records;
    for (int i = 0; i < kRecords; ++i) {
        std::string r = "{\"id\":" + std::to_string(i) + ",\"list\":[";
        while (r.size() < kRecordBytes - 2)
            r += "{\"fishId\":12,\"count\":{\"coefficient\":1.5,\"magnitude\":3}},";
        r.resize(kRecordBytes - 2);
        r += "]}";
        records.push_back(std::move(r));
    }
    return records;
}

// One loop serves both stores; the open function hides that they take different arguments. The
// folder is declared before the store, so the store is destroyed first and its files are removed
// afterwards.
template <class Store, class OpenFn>
void SaveTwentyRecords(benchmark::State& state, OpenFn open) {
    Folder folder;
    Store store;
    if (folder.path().empty() || !open(store, folder.path())) {
        state.SkipWithError("cannot open the store");
        return;
    }
    auto records = Records();
    std::vector<std::string> keys;
    for (int i = 0; i < kRecords; ++i) keys.push_back("save_record_" + std::to_string(i));
    uint64_t round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < kRecords; ++i) {
            // Overwriting one byte makes the value differ from that of the last round without
            // changing its length; round 12 writes the digit 2.
            records[i][8] = static_cast<char>('0' + round % 10);  // every record changes
            store.SetString(keys[i], records[i]);
        }
        if (!store.Save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
    // Counts the values and not the keys, so the reported rate is payload per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRecords *
                            static_cast<int64_t>(kRecordBytes));
}

void BM_SecurePrefsSave20x10KB(benchmark::State& state) {
    // This store takes a database path and a key path. Both lie in the temporary folder, so the
    // key file disappears together with the data.
    SaveTwentyRecords<eng::SecurePrefs>(state, [](eng::SecurePrefs& s, const std::string& dir) {
        return s.Open(dir + "/secure.db", dir + "/secure.key");
    });
}

void BM_PrefsSave20x10KB(benchmark::State& state) {
    SaveTwentyRecords<eng::Prefs>(
        state, [](eng::Prefs& s, const std::string& dir) { return s.Open(dir + "/prefs.db"); });
}

}  // namespace

// The time of a sync varies from run to run, so nine repetitions are made and their aggregates
// reported in place of single figures.
BENCHMARK(BM_SecurePrefsSave20x10KB)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PrefsSave20x10KB)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
