/*
 * Answers clipboard, web address and locale requests through one replaceable backend, and handles
 * the install identifier itself through a file. The static methods add the checks and fallbacks:
 * an address is tested before the backend sees it, and an empty locale becomes "en". The language
 * queries build on SystemLocale and split its result at the underscore, so a backend must use that
 * separator.
 */
#include "engine/platform/Device.h"

#include <sodium.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace eng {
namespace {
class NullDevice : public DeviceBackend {
  public:
    void SetClipboard(const std::string& text) override { clip_ = text; }
    std::string GetClipboard() override { return clip_; }
    bool OpenURL(const std::string& url) override {
        log::Info("[Device] open " + url);
        return true;
    }
    std::string PreferredLocale() override {
        // Follows the POSIX precedence, but a value that normalizes to nothing falls through to
        // the next: LC_ALL=C with LANG=de_DE.UTF-8 gives "de_DE".
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* v = std::getenv(var); v && *v) {
                std::string n = Device::NormalizeLocale(v);
                if (!n.empty()) return n;
            }
        return "";
    }

  private:
    std::string clip_;
};

std::unique_ptr<DeviceBackend>& Slot() {
    static std::unique_ptr<DeviceBackend> b = std::make_unique<NullDevice>();
    return b;
}
}  // namespace

void Device::SetBackend(std::unique_ptr<DeviceBackend> backend) {
    // Null becomes a fresh NullDevice with an empty clipboard, so the slot is never left empty and
    // the callers here use it unchecked.
    Slot() = backend ? std::move(backend) : std::make_unique<NullDevice>();
}
void Device::UseNullBackend() { Slot() = std::make_unique<NullDevice>(); }

void Device::SetClipboard(const std::string& text) { Slot()->SetClipboard(text); }
std::string Device::GetClipboard() { return Slot()->GetClipboard(); }

bool Device::IsWebAddress(const std::string& url) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string head = lower(url.substr(0, 8));
    size_t rest = head.rfind("https://", 0) == 0 ? 8 : head.rfind("http://", 0) == 0 ? 7 : 0;
    if (rest == 0 || url.size() <= rest) return false;
    // Refuses spaces and control characters. Without the cast, UTF-8 bytes from 0x80 up would be
    // negative where char is signed and be refused too.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ') return false;
    return true;
}

bool Device::OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        log::Warning("[Device] refused to open " + url + ": only http and https addresses are opened");
        return false;
    }
    return Slot()->OpenURL(url);
}

void Device::Quit() { Engine::Quit(); }

std::string Device::NormalizeLocale(const std::string& posix) {
    // Cuts off the encoding or modifier: "de_DE.UTF-8" becomes "de_DE". With neither present the
    // whole string stays.
    std::string s = posix.substr(0, posix.find_first_of(".@"));
    if (s.empty() || s == "C" || s == "POSIX") return "";
    size_t sep = s.find_first_of("_-");
    // A hyphen works as a separator as well, so "en-us" ends up as "en_US".
    std::string lang = s.substr(0, sep), country = sep == std::string::npos ? "" : s.substr(sep + 1);
    for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (lang.empty()) return "";
    return country.empty() ? lang : lang + "_" + country;
}

std::string Device::SystemLocale() {
    std::string l = Slot()->PreferredLocale();
    return l.empty() ? "en" : l;
}

std::string Device::SystemLanguage() {
    std::string l = SystemLocale();
    return l.substr(0, l.find('_'));
}

std::string Device::LanguageNameOfLocale(const std::string& locale) {
    const std::string lang = locale.substr(0, locale.find('_'));
    if (lang == "zh") {
        // The two characters after "zh_". A plain "zh" has no country and so counts as simplified.
        const std::string country = locale.size() > 3 ? locale.substr(3, 2) : std::string();
        return country == "TW" || country == "HK" ? "ChineseTraditional" : "ChineseSimplified";
    }
    static const std::pair<const char*, const char*> names[] = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},    {"eu", "Basque"},    {"be", "Belarusian"},
        {"bg", "Bulgarian"},     {"ca", "Catalan"},   {"cs", "Czech"},     {"da", "Danish"},
        {"nl", "Dutch"},         {"en", "English"},   {"et", "Estonian"},  {"fo", "Faroese"},
        {"fi", "Finnish"},       {"fr", "French"},    {"de", "German"},    {"el", "Greek"},
        {"he", "Hebrew"},        {"hu", "Hungarian"}, {"is", "Icelandic"}, {"id", "Indonesian"},
        {"it", "Italian"},       {"ja", "Japanese"},  {"ko", "Korean"},    {"lv", "Latvian"},
        {"lt", "Lithuanian"},    {"nb", "Norwegian"}, {"no", "Norwegian"}, {"pl", "Polish"},
        {"pt", "Portuguese"},    {"ro", "Romanian"},  {"ru", "Russian"},   {"sr", "SerboCroatian"},
        {"hr", "SerboCroatian"}, {"sk", "Slovak"},    {"sl", "Slovenian"}, {"es", "Spanish"},
        {"sv", "Swedish"},       {"th", "Thai"},      {"tr", "Turkish"},   {"uk", "Ukrainian"},
        {"vi", "Vietnamese"},    {"hi", "Hindi"}};
    for (const auto& [code, name] : names)
        if (lang == code) return name;
    return "Unknown";
}

std::string Device::SystemLanguageName() { return LanguageNameOfLocale(SystemLocale()); }

std::string Device::UniqueIdentifierFile() { return paths::DataDir() + "/device_id"; }

namespace {
// Accepts exactly the form made below: 16 bytes as 32 digits. isxdigit also takes A to F, hence
// the upper-case test.
bool IsIdentifier(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c)))
            return false;
    return true;
}
}  // namespace

std::string Device::UniqueIdentifier() {
    static std::mutex mu;
    // Held for the whole call, so two threads asking first at the same time get the same
    // identifier.
    std::lock_guard<std::mutex> lock(mu);
    const std::string path = UniqueIdentifierFile();
    {
        // The block closes the file before the rename below, since Windows can refuse to replace
        // an open file.
        std::ifstream in(path, std::ios::binary);
        std::string stored;
        if (in && std::getline(in, stored) && IsIdentifier(stored)) return stored;
    }
    // sodium_init returns 1 when it has already run, so only a negative result is a failure.
    if (sodium_init() < 0) log::Warning("[Device] the random source did not start");
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    static const char* hex = "0123456789abcdef";
    std::string id;
    // High half first: the byte 0xA7 becomes "a7".
    for (unsigned char b : bytes) {
        id += hex[b >> 4];
        id += hex[b & 15];
    }
    // Written beside and renamed over, so a kill mid-write never leaves half an identifier.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << id << '\n';
        if (!out) log::Warning("[Device] cannot write " + tmp);
    }
    // The error_code form reports a failure without throwing. The new identifier is returned even
    // then, but as it was not kept, the next call makes another.
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) log::Warning("[Device] cannot keep the device identifier in " + path + ": " + ec.message());
    return id;
}

}  // namespace eng
