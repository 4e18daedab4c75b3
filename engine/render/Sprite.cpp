/*
 * Finds sprites by atlas and name, reading just enough of each image file to learn its size. A
 * lookup goes from the process-wide store to an atlas, then to that atlas's own cache, and only
 * then to the disk. Sprites registered in memory sit in the same caches and so win over files of
 * the same name. Nothing here locks the store, so calls must not overlap between threads; only the
 * id counter is atomic.
 */
#include "engine/render/Sprite.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace eng {
namespace {

// Counting starts at 1 and goes on across ClearCache, so a reloaded sprite gets a new id and does
// not match a texture kept under the old one.
std::atomic<int> g_nextSpriteId{1};

struct SpriteStore {
    std::string root;
    std::unordered_map<std::string, std::shared_ptr<SpriteAtlas>> atlases;
    std::unordered_set<std::string> missingAtlases;
    // Holds "AtlasUI/name" keys already warned about.
    std::unordered_set<std::string> loggedMissing;
};
// Built on the first call, so code that runs during static initialisation can use it too.
SpriteStore& Store() {
    static SpriteStore s;
    return s;
}

// "Sprites/AtlasUI" and "AtlasUI" name the same atlas.
std::string AtlasKey(const std::string& path) {
    const std::string prefix = "Sprites/";
    return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    // The size test comes first because the subtraction would wrap around for a string shorter
    // than the suffix. The match is case-sensitive.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The value of attribute `name` inside the first <svg ...> tag, or empty.
std::string SvgAttribute(const std::string& tag, const std::string& name) {
    size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string::npos) {
        // Without this, a search for width would also match the end of stroke-width.
        bool boundary = pos == 0 || tag[pos - 1] == ' ' || tag[pos - 1] == '\n' || tag[pos - 1] == '\t' ||
                        tag[pos - 1] == '\r';
        size_t eq = pos + name.size();
        while (eq < tag.size() && tag[eq] == ' ') ++eq;
        if (boundary && eq < tag.size() && tag[eq] == '=') {
            size_t q = eq + 1;
            while (q < tag.size() && tag[q] == ' ') ++q;
            if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
                // The value ends at the same kind of quote that opened it, so the other kind may
                // appear inside.
                char quote = tag[q];
                size_t end = tag.find(quote, q + 1);
                if (end != std::string::npos) return tag.substr(q + 1, end - q - 1);
            }
        }
        pos += name.size();
    }
    return {};
}

// Trailing text is ignored, so "64px" gives 64. It fails only when no number stands at the start.
bool ParseNumber(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end != text.c_str();
}

}  // namespace

// ---------------------------------------------------------------- Sprite
Sprite::Sprite(std::string atlas, std::string name, std::string path, int width, int height)
    : atlas_(std::move(atlas)),
      name_(std::move(name)),
      path_(std::move(path)),
      width_(width),
      height_(height),
      id_(g_nextSpriteId++) {
    // Reads the member, since the parameter has already been moved from.
    isSvg_ = EndsWith(path_, ".svg") || EndsWith(path_, ".SVG");
}

// The blank sprite belongs to no atlas until it is passed to Register.
std::shared_ptr<Sprite> Sprite::CreateBlank(const std::string& name, int width, int height) {
    return std::make_shared<Sprite>("", name, "", width, height);
}

// ---------------------------------------------------------------- SpriteAtlas
SpriteAtlas::SpriteAtlas(std::string path, std::string folder)
    : path_(std::move(path)), folder_(std::move(folder)) {}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    // An empty folder marks an atlas that lives only in memory, so the disk is not searched for
    // it.
    if (name.empty() || missing_.count(name) || folder_.empty()) return nullptr;
    // The SVG wins when both files exist. One whose header cannot be read is passed over like an
    // absent file, and the PNG is tried next.
    for (const char* ext : {".svg", ".png"}) {
        std::string file = folder_ + "/" + name + ext;
        int w = 0, h = 0;
        SpriteBorder border;
        if (!Sprites::ReadImageSize(file, w, h, &border)) continue;
        auto sprite = std::make_shared<Sprite>(path_, name, file, w, h);
        sprite->SetBorder(border);
        sprites_[name] = sprite;
        return sprite;
    }
    // Saves probing the disk again for this name. A file added later stays unseen by this atlas
    // object unless a sprite of that name is added in memory.
    missing_[name] = true;
    return nullptr;
}

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    if (!sprite) return;
    missing_.erase(sprite->name());
    // The move is only a cast until the assignment runs, so the name is still readable for the
    // key.
    sprites_[sprite->name()] = std::move(sprite);
}

int SpriteAtlas::spriteCount() const { return static_cast<int>(sprites_.size()); }

// ---------------------------------------------------------------- Sprites
const std::vector<std::string>& Sprites::AtlasPaths() {
    static const std::vector<std::string> paths = {"Sprites/AtlasBgFx", "Sprites/AtlasIcon",
                                                   "Sprites/AtlasMap", "Sprites/AtlasUI"};
    return paths;
}

// Cached atlases hold folder paths under the old root, so they must go. Sprites registered in
// memory are dropped with them.
void Sprites::SetRoot(const std::string& dir) {
    Store().root = dir;
    ClearCache();
}

// An empty root stands for the default, so SetRoot with an empty string brings the default back.
std::string Sprites::root() {
    const std::string& r = Store().root;
    return r.empty() ? paths::AssetsDir() + "/sprites" : r;
}

// Atlases and sprites still held by callers live on, but later lookups build new objects. Missing
// sprites are logged afresh.
void Sprites::ClearCache() {
    auto& s = Store();
    s.atlases.clear();
    s.missingAtlases.clear();
    s.loggedMissing.clear();
}

std::shared_ptr<SpriteAtlas> Sprites::GetAtlas(const std::string& atlasPath) {
    auto& s = Store();
    std::string key = AtlasKey(atlasPath);
    if (auto it = s.atlases.find(key); it != s.atlases.end()) return it->second;
    std::string folder = root() + "/" + key;
    std::error_code ec;
    // An empty key would name the root folder itself. The error code overload makes a failed check
    // return false instead of throwing.
    if (key.empty() || !std::filesystem::is_directory(folder, ec)) return nullptr;
    auto atlas = std::make_shared<SpriteAtlas>("Sprites/" + key, folder);
    s.atlases[key] = atlas;
    return atlas;
}

std::shared_ptr<Sprite> Sprites::Get(const std::string& atlasPath, const std::string& name) {
    std::shared_ptr<SpriteAtlas> atlas = GetAtlas(atlasPath);
    std::shared_ptr<Sprite> sprite = atlas ? atlas->GetSprite(name) : nullptr;
    if (!sprite) {
        std::string full = AtlasKey(atlasPath) + "/" + name;
        // The insert reports true only the first time. The key drops the prefix, so both spellings
        // of an atlas share one warning.
        if (Store().loggedMissing.insert(full).second) log::Warning("[Sprites] missing sprite " + full);
    }
    return sprite;
}

void Sprites::Register(const std::string& atlasPath, std::shared_ptr<Sprite> sprite) {
    auto& s = Store();
    std::string key = AtlasKey(atlasPath);
    // Looks for a folder first, so an atlas with files keeps them reachable beside the added
    // sprite. Otherwise a memory-only atlas is created, and it hides a folder made later until the
    // cache is cleared.
    std::shared_ptr<SpriteAtlas> atlas = GetAtlas(atlasPath);
    if (!atlas) {
        atlas = std::make_shared<SpriteAtlas>("Sprites/" + key, "");
        s.atlases[key] = atlas;
    }
    atlas->Add(std::move(sprite));
}

// The extension picks the format. Border is written only for an SVG that carries a full one, so
// the caller's value otherwise stays.
bool Sprites::ReadImageSize(const std::string& file, int& width, int& height, SpriteBorder* border) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    if (EndsWith(file, ".png") || EndsWith(file, ".PNG")) {
        // A PNG opens with an 8-byte signature, then the IHDR chunk's length and type in 8 more,
        // then width at byte 16 and height at byte 20.
        unsigned char head[24] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        if (in.gcount() < 24) return false;
        static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        for (int i = 0; i < 8; ++i)
            if (head[i] != sig[i]) return false;
        auto be32 = [&](int at) {
            // Numbers are big-endian: 00 00 01 00 is 256. The casts keep a high top byte from
            // overflowing a signed shift.
            return (static_cast<unsigned>(head[at]) << 24) | (static_cast<unsigned>(head[at + 1]) << 16) |
                   (static_cast<unsigned>(head[at + 2]) << 8) | static_cast<unsigned>(head[at + 3]);
        };
        width = static_cast<int>(be32(16));
        height = static_cast<int>(be32(20));
        return width > 0 && height > 0;
    }
    if (EndsWith(file, ".svg") || EndsWith(file, ".SVG")) {
        // The opening tag has to begin in the first 4096 bytes; if it does not close there, the
        // part that was read is used.
        std::string text(4096, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
        size_t start = text.find("<svg");
        if (start == std::string::npos) return false;
        size_t end = text.find('>', start);
        std::string tag = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        float w = 0, h = 0;
        bool ok = ParseNumber(SvgAttribute(tag, "width"), w) && ParseNumber(SvgAttribute(tag, "height"), h);
        // If either attribute is missing, both sizes come from the viewBox: "0 0 48 32" gives 48
        // by 32.
        if (!ok) {
            std::istringstream vb(SvgAttribute(tag, "viewBox"));
            float x = 0, y = 0;
            ok = static_cast<bool>(vb >> x >> y >> w >> h);
        }
        if (!ok || w <= 0 || h <= 0) return false;
        width = static_cast<int>(w + 0.5f);
        height = static_cast<int>(h + 0.5f);
        if (border) {
            std::istringstream b(SvgAttribute(tag, "data-border"));
            // Parsed into a local, so an incomplete list leaves the caller's border unchanged.
            SpriteBorder sb;
            if (b >> sb.left >> sb.bottom >> sb.right >> sb.top) *border = sb;
        }
        return true;
    }
    return false;
}

}  // namespace eng
