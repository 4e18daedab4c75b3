#include "engine/platform/Device.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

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
    std::string s = posix.substr(0, posix.find_first_of(".@"));
    if (s.empty() || s == "C" || s == "POSIX") return "";
    size_t sep = s.find_first_of("_-");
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

}  // namespace eng
