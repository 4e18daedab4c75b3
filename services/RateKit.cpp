/*
 * Supplies the rating prompt's settings, keeps its counters in the plain store and opens the store
 * page. Two caches stand one behind the other: RateKit keeps its own copy of the settings, taken
 * from the asset's cache or from the defaults, and its ResetStatics clears both. The counters are
 * read, raised and saved within one call, so no total is held in memory here.
 */
#include "services/RateKit.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Paths.h"
#include "engine/store/Prefs.h"
#include "engine/util/Json.h"

// Set here and not in the struct, because RateKit and its AppId are declared after RateKitConfig
// in the header.
RateKitConfig::RateKitConfig() : googlePlayBundleId(RateKit::AppId) {}

namespace {
std::shared_ptr<RateKitConfigAsset> g_cached;

void SavePlain() { eng::Stores::Plain().Save(); }
}  // namespace

std::string RateKitConfigAsset::Path() {
    return eng::paths::AssetsDir() + "/resources/" + DefaultResourceName + ".json";
}

bool RateKitConfigAsset::Parse(const std::string& text, RateKitConfig& out, std::string& error) {
    std::optional<RateKitConfig> read = eng::json::Read<RateKitConfig>(text, &error);
    if (!read) return false;
    // Written only after a successful read, so on failure the caller's configuration is unchanged.
    out = *read;
    return true;
}

std::shared_ptr<RateKitConfigAsset> RateKitConfigAsset::Load() {
    if (g_cached) return g_cached;
    std::ifstream in(Path());
    if (!in) {
        eng::log::Warning("[RateKit] 没找到 Resources/RateKitConfig.asset —— 使用代码默认配置 ✓");
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto asset = std::make_shared<RateKitConfigAsset>();
    std::string error;
    if (!Parse(text.str(), asset->config, error)) {
        eng::log::Warning("[RateKit] " + Path() + ": " + error);
        return nullptr;
    }
    g_cached = asset;
    return g_cached;
}

RateKitConfig RateKitConfigAsset::LoadOrDefault() {
    if (auto asset = Load()) return asset->config;
    return RateKitConfig();
}

void RateKitConfigAsset::ResetStatics() { g_cached.reset(); }

const RateKitConfig& RateKit::Config() {
    // Defaults are kept here as well: once they are in use, a file that turns up later is not
    // looked at until ResetStatics.
    if (!_config) _config = std::make_unique<RateKitConfig>(RateKitConfigAsset::LoadOrDefault());
    return *_config;
}

// Keeps the threshold within what five stars can reach: a configured 9 becomes 5, which the last
// star meets as index 4 plus 1, and 0 becomes 1.
int RateKit::MinStarsToSend() { return std::clamp(Config().minStarsToSend, 1, 5); }

void RateKit::MarkShown() {
    eng::Prefs& prefs = eng::Stores::Plain();
    prefs.SetInt(KeyShownCount, prefs.GetInt(KeyShownCount, 0) + 1);
    SavePlain();
}

int RateKit::GetShownCount() { return eng::Stores::Plain().GetInt(KeyShownCount, 0); }

void RateKit::BeginSession() {
    if (_sessionBegan) return;
    _sessionBegan = true;
    eng::Prefs& prefs = eng::Stores::Plain();
    prefs.SetInt(KeySessions, prefs.GetInt(KeySessions, 0) + 1);
    SavePlain();
}

int RateKit::GetSessions() { return eng::Stores::Plain().GetInt(KeySessions, 0); }

float RateKit::GetPlayMinutes() { return eng::Stores::Plain().GetFloat(KeyPlayMinutes, 0); }

void RateKit::AddPlayMinutes(float minutes) {
    // Written as a negated comparison so that NaN is turned away too; added once, it would turn
    // the stored total into NaN for good.
    if (!(minutes > 0)) return;
    eng::Prefs& prefs = eng::Stores::Plain();
    prefs.SetFloat(KeyPlayMinutes, prefs.GetFloat(KeyPlayMinutes, 0) + minutes);
    SavePlain();
}

bool RateKit::CanShow() {
    if (eng::Stores::Plain().GetInt(KeyNever, 0) == 1) return false;
    const RateKitConfig& c = Config();
    if (c.useSessionsCount && GetSessions() < c.minSessionsCount) return false;
    // Reached only when the run count has passed or is not required, so with both rules on both
    // must hold: with minimums of 3 runs and 10 minutes, 3 runs and 9.5 minutes is still false.
    if (c.usePlayTime) return GetPlayMinutes() >= c.minPlayTimeMinutes;
    return true;
}

void RateKit::NeverShowAgain() {
    eng::Stores::Plain().SetInt(KeyNever, 1);
    SavePlain();
}

std::string RateKit::StoreAddress(const std::string& appId) {
    // Plain ASCII ranges, independent of the locale. Characters such as '&', '/' or a space are
    // refused, so the id cannot change the shape of the link it is appended to.
    const bool valid = !appId.empty() && std::all_of(appId.begin(), appId.end(), [](char ch) {
        const unsigned char c = static_cast<unsigned char>(ch);
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_';
    });
    // ".." passes the character rule, but no application id has an empty part.
    if (!valid || appId.find("..") != std::string::npos) {
        eng::log::Warning("[RateKit] refused the store id \"" + appId +
                          "\": an id is letters, digits, '.' and '_' only");
        return "";
    }
    return std::string(StoreLinkPrefix) + appId;
}

bool RateKit::OpenStore() {
    const std::string address = StoreAddress(Config().googlePlayBundleId);
    // An empty address means the id was refused, and the device is then not called at all.
    return !address.empty() && eng::Device::OpenURL(address);
}

void RateKit::ResetStatics() {
    _config.reset();
    _sessionBegan = false;
    RateKitConfigAsset::ResetStatics();
}
