#pragma once
// Device services: the clipboard, opening a web address, quitting, the system language and the
// device's unique identifier.
//
// Without a backend (tests, headless runs) the clipboard is kept in memory, opening an address
// is only logged, and the language comes from the LANG environment variable. The SDL backend
// (engine/platform/sdl) uses the system clipboard, the system browser and the preferred locales.
// Only http and https addresses are opened; anything else is refused and logged.
//
// The unique identifier is made once (32 random lower-case hex digits) and kept in the file
// "device_id" in the data folder, so it stays the same across runs and is new in a fresh folder.
#include <memory>
#include <string>

namespace eng {

class DeviceBackend {
  public:
    virtual ~DeviceBackend() = default;
    virtual void SetClipboard(const std::string& text) = 0;
    virtual std::string GetClipboard() = 0;
    // Opens an address already checked to be http or https; false when the system could not.
    virtual bool OpenURL(const std::string& url) = 0;
    // The user's preferred locale as "language" or "language_COUNTRY" (e.g. "de", "zh_TW"), or empty.
    virtual std::string PreferredLocale() = 0;
};

class Device {
  public:
    static void SetClipboard(const std::string& text);
    static std::string GetClipboard();
    // Opens an http or https address in the system browser; refuses (false, logged) anything else.
    static bool OpenURL(const std::string& url);
    // Asks the engine to quit (Engine::Quit).
    static void Quit();
    // The system locale as "language_COUNTRY" or "language" (lower-case language, upper-case
    // country, e.g. "en_US", "zh_TW", "ja"); "en" when nothing is known.
    static std::string SystemLocale();
    // The language part of it ("en", "zh", ...).
    static std::string SystemLanguage();
    // The system language by its English name ("English", "German", "Japanese", ...): "zh_TW" and
    // "zh_HK" give "ChineseTraditional", any other "zh" "ChineseSimplified"; "Unknown" for a
    // language without a name here.
    static std::string SystemLanguageName();
    static std::string LanguageNameOfLocale(const std::string& locale);
    // This install's identifier, made and stored on first use; a damaged or empty file is replaced.
    static std::string UniqueIdentifier();
    static std::string UniqueIdentifierFile();

    static void SetBackend(std::unique_ptr<DeviceBackend> backend);
    static void UseNullBackend();
    // Parses a POSIX locale such as "de_DE.UTF-8" or "zh_TW" into "de_DE" / "zh_TW"; "" for "C"/"POSIX".
    static std::string NormalizeLocale(const std::string& posix);
    static bool IsWebAddress(const std::string& url);
};

}  // namespace eng
