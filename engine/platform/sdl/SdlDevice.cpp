// SDL device services.
#include "engine/platform/sdl/SdlDevice.h"

#include <SDL.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"

namespace eng::sdl {
namespace {

class SdlDevice : public DeviceBackend {
  public:
    void SetClipboard(const std::string& text) override {
        // Kept whether or not SDL's video part is running, since GetClipboard answers from this
        // copy while it is not.
        memory_ = text;
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) != 0)
            log::Warning(std::string("[Device] clipboard: ") + SDL_GetError());
    }
    std::string GetClipboard() override {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return memory_;
        char* t = SDL_GetClipboardText();
        std::string out = t ? t : "";
        // SDL hands over an allocated string that the caller must release with SDL_free, so the
        // text is copied out first.
        SDL_free(t);
        return out;
    }
    bool OpenURL(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) != 0) {
            log::Warning("[Device] cannot open " + url + ": " + SDL_GetError());
            return false;
        }
        return true;
    }
    std::string PreferredLocale() override {
        std::string out;
        // The list is in order of preference, so only the first entry is used: language "en" with
        // country "US" becomes "en_US". The strings belong to the list's allocation and must be
        // copied before it is freed.
        if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
            if (locales[0].language) {
                out = locales[0].language;
                if (locales[0].country) out += std::string("_") + locales[0].country;
            }
            SDL_free(locales);
        }
        if (out.empty()) {
            // Asked only when SDL reports no locale; the first non-empty variable wins, with
            // LC_ALL ahead as in POSIX.
            for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
                if (const char* v = SDL_getenv(var); v && *v) {
                    out = v;
                    break;
                }
        }
        return Device::NormalizeLocale(out);
    }

  private:
    std::string memory_;
};

}  // namespace

void InstallDevice() { Device::SetBackend(std::make_unique<SdlDevice>()); }

}  // namespace eng::sdl
