/*
 * Schedules the catalogue's reminders when the app goes to the background and withdraws the
 * repeatable ones when it returns. One object, kept across scenes, registers the channels in
 * Awake; HandleBackgroundState then drives ScheduleRecall and CancelRecall. Each reminder is built
 * from the item's texts in the current language and a scaled JPEG copy of its picture, which is
 * exported once per name. The game's own notifications and the test sends share the same service
 * and channels but skip the daily stamps.
 */
#include "services/notifications/NotificationManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Paths.h"
#include "engine/store/Prefs.h"
#include "engine/util/Concat.h"
#include "engine/util/WallClock.h"
#include "framework/core/Features.h"
#include "services/notifications/NotificationTestMenu.h"

namespace NotificationKit {
namespace {

std::string Lower(std::string s) {
    // The cast to unsigned char is required: tolower is undefined for negative values, which bytes
    // of non-ASCII text can have.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool SameCode(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// The local date of local seconds as "yyyyMMdd".
std::string DayStamp(int64_t localSeconds) {
    const eng::LocalTimeParts p = eng::WallClock::LocalParts(localSeconds);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04lld%02d%02d", static_cast<long long>(p.year), p.month, p.day);
    return buf;
}

// Local seconds of now plus a delay, to the nearest second.
int64_t FireTimeAfter(float delaySeconds) {
    // The sum is made in double because a float cannot hold present-day seconds exactly. Now
    // 1000.4 plus 0.2 gives 1000.6, which rounds to 1001.
    return static_cast<int64_t>(
        std::llround(eng::WallClock::NowDouble() + static_cast<double>(delaySeconds)));
}

std::string FloatText(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

const char* BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace

// ---- start-up ----------------------------------------------------------------------------------

void NotificationManager::ResetStatics() {
    Enabled = true;
    LanguageProvider = nullptr;
}

void NotificationManager::Bootstrap() { EnsureInstance(); }

NotificationManager* NotificationManager::Instance() {
    EnsureInstance();
    return _instance.get();
}

void NotificationManager::EnsureInstance() {
    // _instance is not assigned here but in Awake. Install comes before the component is added,
    // because Awake already registers channels and may ask for permission.
    if (_instance) return;
    eng::Notifications::Install();
    eng::Object* o = eng::Object::Create(ObjectName);
    o->AddComponent<NotificationManager>();
}

void NotificationManager::Awake() {
    // A second copy removes itself and returns before it can register channels or ask for
    // permission again.
    if (_instance && _instance.get() != this) {
        eng::Destroy(gameObject());
        return;
    }
    _instance = eng::Ref<NotificationManager>(this);
    eng::DontDestroyOnLoad(gameObject());

    NotificationKitConfig& c = NotificationKitConfig::Instance();
    // The try block covers both channels: if the first one throws, the second is not registered
    // either, but the permission request and test menu below still run.
    try {
        auto channel = [](const std::string& id, const std::string& name, const std::string& description,
                          const std::string& importance, eng::NotificationImportance fallback, bool badge,
                          bool vibration) {
            eng::NotificationChannel ch;
            ch.id = id;
            ch.name = name;
            ch.description = description;
            ch.importance = ParseImportance(importance, fallback);
            ch.canShowBadge = badge;
            ch.enableVibration = vibration;
            Service().RegisterChannel(ch);
        };
        channel(c.channelRecallId, c.channelRecallName, c.channelRecallDescription, c.channelRecallImportance,
                eng::NotificationImportance::Default, c.channelRecallCanShowBadge,
                c.channelRecallEnableVibration);
        channel(c.channelPromoId, c.channelPromoName, c.channelPromoDescription, c.channelPromoImportance,
                eng::NotificationImportance::Low, c.channelPromoCanShowBadge, c.channelPromoEnableVibration);
    } catch (const std::exception& e) {
        eng::log::Error(std::string("[NotificationKit] 注册通知通道失败（其它功能不受影响）：") + e.what());
    }
    // The player is asked only while the permission is not granted.
    if (c.autoRequestPermission && !HasPermission()) Service().RequestPermission(PostNotificationsPermission);
    if (c.showTestMenu && !gameObject()->GetComponent<NotificationTestMenu>())
        gameObject()->AddComponent<NotificationTestMenu>();
}

eng::NotificationImportance NotificationManager::ParseImportance(const std::string& name,
                                                                 eng::NotificationImportance fallback) {
    // An empty name takes the fallback silently; an unknown one takes it with a warning. Known
    // names match without regard to case.
    if (name.empty()) return fallback;
    for (eng::NotificationImportance level : eng::AllImportances())
        if (SameCode(name, eng::ImportanceName(level))) return level;
    eng::log::Warning("[NotificationKit] 无法识别的通道重要性（" + name + "）⇒ 用 " +
                      eng::ImportanceName(fallback) + " ✓");
    return fallback;
}

bool NotificationManager::HasPermission() const {
    return Service().Permission(PostNotificationsPermission) == eng::PermissionStatus::Granted;
}

const std::string& NotificationManager::ChannelOf(bool promo) const {
    const NotificationKitConfig& c = NotificationKitConfig::Instance();
    return promo ? c.channelPromoId : c.channelRecallId;
}

// ---- leaving and returning -----------------------------------------------------------------------

void NotificationManager::HandleBackgroundState(bool inBackground) {
    // The last state is optional, so the first call acts whatever its value. Repeats are dropped,
    // which lets several app events report the same change without scheduling twice.
    if (_lastInBackground && *_lastInBackground == inBackground) return;
    _lastInBackground = inBackground;
    if (inBackground)
        ScheduleRecall();
    else
        CancelRecall();
}

void NotificationManager::ScheduleRecall() {
    NotificationKitConfig& c = NotificationKitConfig::Instance();
    // The switches and the permission are checked before any day stamp is written; otherwise a
    // day's reminder would be used up without being sent.
    if (!Enabled || !c.enabled || !HasPermission()) return;
    // Removes the repeatable items still waiting from an earlier exit; the loop below sends them
    // again with fresh fire times.
    CancelRecall();
    const int64_t now = eng::WallClock::Now();
    const std::string today = DayStamp(now);
    // This is the weekday of leaving, not of firing: an item for weekday 6 with a 24-hour delay is
    // sent on a Saturday exit and fires on Sunday.
    const int weekday = eng::WallClock::LocalParts(now).weekday;
    for (const auto& item : c.notifications) {
        if (!item) continue;
        if (item->onlyOnWeekday >= 0 && item->onlyOnWeekday != weekday) continue;
        if (!item->rescheduleOnEveryExit) {
            // The stamp is kept per item id in the plain store, so it survives a restart. Leaving
            // twice on one day sends item 1001 once; on the next local day the stamp differs and
            // it is sent again.
            const std::string key = ScheduleDayKeyPrefix + std::to_string(item->id);
            if (eng::Stores::Plain().GetString(key, "") == today) continue;
            // Written before the send: a crash between the two loses one day's notification
            // rather than sending it twice.
            eng::Stores::Plain().SetString(key, today);
            eng::Stores::Plain().Save();
        }
        // Hours become seconds: the default 24 gives 86400.
        eng::Notification n = BuildNotification(*item, item->delayHours * 3600.0f, false);
        Service().Send(item->id, n, ChannelOf(item->promo));
    }
}

void NotificationManager::CancelRecall() {
    // Once-a-day items are left scheduled on purpose of the stamp: if they were cancelled here,
    // ScheduleRecall would skip them for the rest of the day and they would be lost.
    for (const auto& item : NotificationKitConfig::Instance().notifications)
        if (item && item->rescheduleOnEveryExit) Service().Cancel(item->id);
}

eng::Notification NotificationManager::BuildNotification(const NotificationItemConfig& item,
                                                         float delaySeconds, bool showInForeground) {
    const ResolvedText t = ResolveText(item);
    eng::Notification n;
    n.title = t.title;
    n.text = t.text;
    n.fireTime = FireTimeAfter(delaySeconds);
    n.autoCancel = true;
    n.showInForeground = showInForeground;
    // Without an exported picture the notification stays plain, and the summary, which is used
    // only by the picture style, does not appear.
    if (std::optional<std::string> path = ExportImage(item.image)) {
        eng::BigPictureStyle style;
        style.picture = *path;
        style.contentTitle = t.title;
        style.contentDescription = t.summary;
        style.summaryText = t.summary;
        style.showWhenCollapsed = true;
        n.bigPicture = style;
    }
    return n;
}

// ---- the game's own notifications ----------------------------------------------------------------

void NotificationManager::ScheduleCustom(int id, const std::string& title, const std::string& text,
                                         float delaySeconds, bool usePromoChannel) {
    if (!Enabled) return;
    // Written as a negated comparison so that NaN is refused along with zero and negative delays.
    if (!(delaySeconds > 0) || !HasPermission()) return;
    if (title.empty() && text.empty()) return;
    eng::Notification n;
    n.title = title;
    n.text = text;
    n.fireTime = FireTimeAfter(delaySeconds);
    n.autoCancel = true;
    n.showInForeground = false;
    Service().Send(id, n, ChannelOf(usePromoChannel));
}

void NotificationManager::CancelCustom(int id) { Service().Cancel(id); }

void NotificationManager::CancelAll() { Service().CancelAll(); }

void NotificationManager::RequestPermission() { Service().RequestPermission(PostNotificationsPermission); }

void NotificationManager::TryRequestPermission() {
    if (!HasPermission()) RequestPermission();
}

// ---- texts ---------------------------------------------------------------------------------------

std::string NotificationManager::LangCodeOfSystemLanguage(const std::string& languageName) {
    // Names are compared exactly, and any language not listed becomes "en". Traditional Chinese
    // keeps a code of its own, which ResolveText can still lead back to "zh".
    static const std::pair<const char*, const char*> codes[] = {
        {"Arabic", "ar"},   {"Chinese", "zh"}, {"ChineseSimplified", "zh"}, {"ChineseTraditional", "zh-Hant"},
        {"French", "fr"},   {"German", "de"},  {"Indonesian", "id"},        {"Italian", "it"},
        {"Japanese", "ja"}, {"Korean", "ko"},  {"Portuguese", "pt"},        {"Russian", "ru"},
        {"Spanish", "es"},  {"Thai", "th"},    {"Turkish", "tr"},           {"Vietnamese", "vi"}};
    for (const auto& [name, code] : codes)
        if (languageName == name) return code;
    return "en";
}

std::string NotificationManager::CurrentLangCode() {
    // The game's provider has priority. An empty code or an exception falls through to the system
    // language, so a failing provider cannot stop a notification from being built.
    if (LanguageProvider) {
        try {
            std::string code = LanguageProvider();
            if (!code.empty()) return code;
        } catch (const std::exception& e) {
            eng::log::Warning(std::string("[NotificationKit] LanguageProvider 抛异常，回退系统语言：") +
                              e.what());
        } catch (...) {
            eng::log::Warning("[NotificationKit] LanguageProvider 抛异常，回退系统语言：unknown failure");
        }
    }
    return LangCodeOfSystemLanguage(eng::Device::SystemLanguageName());
}

ResolvedText NotificationManager::ResolveText(const NotificationItemConfig& item) {
    return ResolveText(item, CurrentLangCode());
}

ResolvedText NotificationManager::ResolveText(const NotificationItemConfig& item, const std::string& lang) {
    // The item's own texts are the starting point and the last resort. For "en" they are used
    // directly, so an "en" entry in the list serves only as the fallback for other languages.
    ResolvedText r{item.title, item.text, item.summaryText};
    if (lang.empty() || lang == "en" || item.localized.empty()) return r;
    auto find = [&](const std::string& code) -> const LocalizedText* {
        for (const LocalizedText& l : item.localized)
            if (!l.lang.empty() && SameCode(l.lang, code)) return &l;
        return nullptr;
    };
    const LocalizedText* entry = find(lang);
    // For "zh-Hant" the order is an exact entry, then "zh", then "en", then the item's own texts.
    if (!entry && (lang == "zh-TW" || lang == "zh-Hant")) entry = find("zh");
    if (!entry) entry = find("en");
    if (!entry) return r;
    // Fields are replaced one by one: an entry with a title but no text gives its title together
    // with the item's own text.
    if (!entry->title.empty()) r.title = entry->title;
    if (!entry->text.empty()) r.text = entry->text;
    if (!entry->summaryText.empty()) r.summary = entry->summaryText;
    return r;
}

// ---- pictures ------------------------------------------------------------------------------------

std::pair<int, int> NotificationManager::ResampleSize(int width, int height, int maxEdge) {
    const int longer = std::max(width, height);
    // Pictures are only ever made smaller; one that already fits keeps its size.
    if (longer <= maxEdge) return {width, height};
    // Both sides share one factor, which keeps the proportions: 4000 x 3000 with a limit of 1024
    // gives 0.256 and so 1024 x 768.
    const float f = static_cast<float>(maxEdge) / static_cast<float>(longer);
    const int w = static_cast<int>(std::nearbyint(f * static_cast<float>(width)));
    const int h = static_cast<int>(std::nearbyint(f * static_cast<float>(height)));
    // A very thin picture could round to zero: 4000 x 1 gives a height of 0.256, which is raised
    // to 1.
    return {std::max(1, w), std::max(1, h)};
}

eng::Picture NotificationManager::Resample(const eng::Picture& source, int maxEdge) {
    const auto [w, h] = ResampleSize(source.width, source.height, maxEdge);
    return eng::BoxResample(source, w, h);
}

std::string NotificationManager::SanitizeFileName(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Works byte by byte and keeps only ASCII letters, digits, '-' and '_'. "a/b.c" becomes
        // "a_b_c", and a three-byte UTF-8 character becomes three underscores.
        if (!(std::isalnum(u) && u < 0x80) && c != '-' && c != '_') c = '_';
    }
    return out;
}

std::optional<std::string> NotificationManager::ExportImage(const std::string& name) {
    if (name.empty()) return std::nullopt;
    // Failures are cached as well, as an empty result, so a missing picture is searched for and
    // warned about once rather than on every exit.
    if (auto it = _exportedImages.find(name); it != _exportedImages.end()) return it->second;
    std::optional<std::string> result;
    const NotificationKitConfig& c = NotificationKitConfig::Instance();
    try {
        const std::string resource = c.imageFolder + name;
        std::optional<eng::Picture> source;
        // The first extension that loads wins, so a .png hides a .jpg of the same name.
        for (const char* ext : {".png", ".jpg", ".jpeg", ".svg"}) {
            source = eng::Pictures::Codec().Load(eng::paths::AssetsDir() + "/" + resource + ext);
            if (source) break;
        }
        if (!source) {
            eng::log::Warning("[NotificationKit] 找不到大图 Resources/" + resource);
        } else {
            const eng::Picture scaled = Resample(*source, c.maxImageEdge);
            const std::vector<uint8_t> bytes = eng::Pictures::Codec().EncodeJpeg(scaled, c.jpgQuality);
            if (!bytes.empty()) {
                // The size limit only warns; the picture is still written. The default 307200 is
                // reported as 300 KB. Normalize has made the limit positive, so the cast cannot
                // turn a negative value into a huge one.
                if (bytes.size() > static_cast<size_t>(c.maxImageBytes))
                    eng::log::Warning("[NotificationKit] 大图 " + std::to_string(bytes.size() / 1024) +
                                      "KB 超过阈值 " + std::to_string(c.maxImageBytes / 1024) +
                                      "KB，建议调小边长或质量: " + name);
                std::string error;
                result = eng::Pictures::WriteDataFile(SanitizeFileName(name) + ".jpg", bytes, error);
                // A failed write joins the path of load and encode exceptions: it is logged below
                // and cached as no picture.
                if (!result) throw std::runtime_error(error);
            }
        }
    } catch (const std::exception& e) {
        eng::log::Warning("[NotificationKit] 大图导出失败 " + name + ": " + e.what());
        result.reset();
    }
    _exportedImages[name] = result;
    return result;
}

// ---- diagnostics -----------------------------------------------------------------------------------

const std::vector<std::shared_ptr<NotificationItemConfig>>& NotificationManager::Catalog() const {
    return NotificationKitConfig::Instance().notifications;
}

void NotificationManager::ScheduleTest(int id, float delaySeconds) {
    const NotificationItemConfig* item = nullptr;
    for (const auto& i : Catalog())
        if (i && i->id == id) {
            item = i.get();
            break;
        }
    if (!item) return;
    // The delay is held between 0 and one hour, so 7200 becomes 3600. The log line below prints
    // the value that was asked for, not the clamped one.
    const float delay = std::clamp(delaySeconds, 0.0f, 3600.0f);
    // The last argument lets the test show while the app is in the foreground, unlike the
    // scheduled reminders.
    eng::Notification n = BuildNotification(*item, delay, true);
    // The offset keeps the test from replacing the item's real reminder on the device.
    const int testId = item->id + TestIdOffset;
    Service().Send(testId, n, ChannelOf(item->promo));
    eng::log::Info("[NotificationKit] ScheduleTest id=" + std::to_string(testId) +
                   " delay=" + FloatText(delaySeconds) + "s perm=" + BoolText(HasPermission()) +
                   " exact=" + BoolText(Service().UsesExactScheduling()));
}

std::string NotificationManager::PreviewText(const NotificationItemConfig& item) const {
    const ResolvedText t = ResolveText(item);
    return eng::Concat("[", CurrentLangCode(), "] ", t.title, " | ", t.text);
}

bool NotificationManager::HasImage(const NotificationItemConfig& item) {
    // Not a mere lookup: the first call for a name loads, scales and writes the picture.
    return ExportImage(item.image).has_value();
}

long long NotificationManager::GetImageBytes(const NotificationItemConfig& item) {
    const std::optional<std::string> path = ExportImage(item.image);
    if (!path) return 0;
    std::error_code ec;
    // Measures the exported JPEG on disk, not the shipped picture. The error-code form does not
    // throw if the file has gone; the result is then 0.
    const auto size = std::filesystem::file_size(*path, ec);
    return ec ? 0 : static_cast<long long>(size);
}

std::string NotificationManager::StatusText() const {
    return std::string("权限:") + BoolText(HasPermission()) +
           " | 精确调度:" + BoolText(Service().UsesExactScheduling()) +
           " | 通知开关:" + BoolText(Enabled && NotificationKitConfig::Instance().enabled);
}

void NotificationManager::RequestExactSchedulingPermission() { Service().RequestExactScheduling(); }

}  // namespace NotificationKit

HARBOUR_FEATURE(NotificationKit) {
    // The global switch and the language provider start afresh at every boot; the kit's own
    // object is made once the first scene is in.
    features::AddBootReset("NotificationKit", &NotificationKit::NotificationManager::ResetStatics);
    // Bootstrap does nothing if an earlier call to Instance has already made the object.
    features::AddAfterFirstScene("NotificationKit", &NotificationKit::NotificationManager::Bootstrap);
}
