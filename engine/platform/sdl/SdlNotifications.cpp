/*
 * Connects the engine to the desktop: due notifications go to libnotify, and pictures are decoded
 * and encoded through SDL_image. InstallNotifications registers both parts, which otherwise work
 * independently. The message bus is not contacted at installation but when the first notification
 * is presented, and that answer is kept for the rest of the process. When Present returns false,
 * the notification has not been shown on the desktop.
 */
#include "engine/platform/sdl/SdlNotifications.h"

#include <SDL.h>
#include <SDL_image.h>
#include <libnotify/notify.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/Pictures.h"

namespace eng::sdl {
namespace {

class SdlPictureCodec : public PictureCodec {
  public:
    SdlPictureCodec() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }

    std::optional<Picture> Load(const std::string& path) override {
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (!raw) return std::nullopt;
        // Whatever the file's format, RGBA32 gives bytes in the order R, G, B, A on any
        // endianness, which is the layout Picture expects.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!rgba) return std::nullopt;
        Picture p;
        p.width = rgba->w;
        p.height = rgba->h;
        p.channels = 4;
        p.pixels.resize(static_cast<size_t>(p.width) * p.height * 4);
        SDL_LockSurface(rgba);
        // Copied row by row because a surface's pitch may exceed width * 4, while Picture rows
        // have no padding.
        for (int y = 0; y < p.height; ++y)
            std::memcpy(&p.pixels[static_cast<size_t>(y) * p.width * 4],
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                        static_cast<size_t>(p.width) * 4);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return p;
    }

    std::vector<uint8_t> EncodeJpeg(const Picture& picture, int quality) override {
        if (picture.empty()) throw std::runtime_error("empty picture");
        const Uint32 format = picture.channels == 3 ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32;
        // The surface borrows the picture's pixels without copying them, so the picture must
        // outlive it. The pitch is the unpadded row length: 300 bytes for 100 RGB pixels.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(picture.pixels.data()), picture.width, picture.height, picture.channels * 8,
            picture.width * picture.channels, format);
        if (!s) throw std::runtime_error(SDL_GetError());
        std::vector<uint8_t> out;
        SDL_RWops* rw = SDL_AllocRW();
        if (!rw) {
            SDL_FreeSurface(s);
            throw std::runtime_error(SDL_GetError());
        }
        // A stream that appends to `out`: IMG_SaveJPG writes into memory, not a file.
        rw->type = SDL_RWOPS_UNKNOWN;
        // The stream holds only a pointer to the local vector, so it must be closed before this
        // function returns.
        rw->hidden.unknown.data1 = &out;
        rw->size = [](SDL_RWops* c) -> Sint64 {
            return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1)->size());
        };
        // Ignores the requested offset and reports the end, since writes only ever append.
        rw->seek = [](SDL_RWops* c, Sint64, int) -> Sint64 {
            return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1)->size());
        };
        rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        // Receives n items of size bytes each, appends size * n bytes and returns the item count,
        // as SDL's write contract demands.
        rw->write = [](SDL_RWops* c, const void* ptr, size_t size, size_t n) -> size_t {
            auto* v = static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1);
            const auto* b = static_cast<const uint8_t*>(ptr);
            v->insert(v->end(), b, b + size * n);
            return n;
        };
        // Frees only the stream's own structure; the collected bytes stay in the vector.
        rw->close = [](SDL_RWops* c) -> int {
            SDL_FreeRW(c);
            return 0;
        };
        // The 1 hands the stream to SDL_image, which closes it through the callback above; closing
        // it here too would free it twice.
        const int rc = IMG_SaveJPG_RW(s, rw, 1, quality);
        // Released before the result is checked, so the throw below does not leak the surface.
        SDL_FreeSurface(s);
        if (rc != 0) throw std::runtime_error(std::string("JPEG encoding failed: ") + IMG_GetError());
        return out;
    }
};

// The desktop's notification service, asked once whether it answers.
struct Desktop {
    bool tried = false;
    bool ready = false;
};
Desktop& D() {
    static Desktop d;
    return d;
}

bool DesktopReady() {
    Desktop& d = D();
    if (d.tried) return d.ready;
    // Set before the checks, so a failed one is final too: later calls return ready, still false,
    // without probing or logging again.
    d.tried = true;
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) {
        log::Info("[Notifications] no session message bus: due notifications are logged");
        return false;
    }
    if (!notify_init("Harbour")) {
        log::Info("[Notifications] libnotify did not start: due notifications are logged");
        return false;
    }
    char *name = nullptr, *vendor = nullptr, *version = nullptr, *protocol = nullptr;
    // libnotify can initialise with no service listening, so a query that needs a reply settles
    // it. The four strings it fills belong to the caller, hence the g_free calls.
    if (!notify_get_server_info(&name, &vendor, &version, &protocol)) {
        log::Info("[Notifications] no notification service answers on the bus: due notifications are logged");
        return false;
    }
    log::Info(std::string("[Notifications] desktop notification service: ") + (name ? name : "?"));
    g_free(name);
    g_free(vendor);
    g_free(version);
    g_free(protocol);
    d.ready = true;
    return true;
}

bool Present(const ScheduledNotification& s) {
    if (!DesktopReady()) return false;
    const Notification& n = s.notification;
    // The picture's path doubles as the icon; without a big picture, or with an empty path,
    // libnotify gets null, meaning no icon.
    const std::string icon = n.bigPicture ? n.bigPicture->picture : std::string();
    NotifyNotification* note =
        notify_notification_new(n.title.c_str(), n.text.c_str(), icon.empty() ? nullptr : icon.c_str());
    // GLib requires the error pointer to be null before the call; on failure it may be filled, and
    // the caller then frees it.
    GError* error = nullptr;
    const bool shown = notify_notification_show(note, &error);
    if (!shown) {
        log::Warning(std::string("[Notifications] the desktop refused #") + std::to_string(s.id) + ": " +
                     (error ? error->message : "?"));
        if (error) g_error_free(error);
    }
    // Drops only this process's reference to the object; the notification stays up on the desktop.
    g_object_unref(G_OBJECT(note));
    return shown;
}

}  // namespace

// Both calls replace whatever was installed before, and building the codec also initialises
// SDL_image's PNG and JPEG support.
void InstallNotifications() {
    Notifications::SetDesktopPresenter(Present);
    Pictures::SetCodec(std::make_unique<SdlPictureCodec>());
}

}  // namespace eng::sdl
