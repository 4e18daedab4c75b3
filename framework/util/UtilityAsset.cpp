/*
 * Turns a slash-separated sprite name into a sprite: the second word picks one of four atlases,
 * and the last word names the sprite inside it. Atlases and found sprites stay in two shared maps,
 * so a repeated name costs one lookup until the caches are cleared.
 */
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "framework/util/Utility.h"

std::map<std::string, std::shared_ptr<eng::SpriteAtlas>> Utility::AssetRelate::s_atlasCache;
std::map<std::string, std::shared_ptr<eng::Sprite>> Utility::AssetRelate::s_spriteCache;

namespace {
std::vector<std::string> SplitWords(const std::string& name) {
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        // On the last word `slash` is npos, and substr cuts the oversized count at the end of the
        // name.
        words.push_back(name.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return words;
}
}  // namespace

const char* Utility::AssetRelate::AtlasForFolder(const std::string& folderWord) {
    if (folderWord == "Bg" || folderWord == "FX") return "Sprites/AtlasBgFx";
    if (folderWord == "Icons" || folderWord == "Fish" || folderWord == "Consumer") return "Sprites/AtlasIcon";
    if (folderWord == "Map") return "Sprites/AtlasMap";
    return "Sprites/AtlasUI";
}

std::shared_ptr<eng::Sprite> Utility::AssetRelate::LoadSprite(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto hit = s_spriteCache.find(name); hit != s_spriteCache.end()) return hit->second;

    const std::vector<std::string> words = SplitWords(name);
    std::string folder;
    if (words.size() >= 2) {
        // "Sprites/Fish/fish_03" has the folder word "Fish", so fish_03 is looked up in
        // Sprites/AtlasIcon.
        folder = words[1];
    } else {
        folder = words[0];
        eng::log::Warning("[AssetRelate.LoadSprite] 配表 icon 是裸名（缺图集路径）: " + name);
    }
    const std::string atlasPath = AtlasForFolder(folder);

    std::shared_ptr<eng::SpriteAtlas>& atlas = s_atlasCache[atlasPath];
    // An atlas that failed to load is tried again, so art that arrives later is found.
    if (!atlas) atlas = eng::Sprites::GetAtlas(atlasPath);

    std::shared_ptr<eng::Sprite> sprite = atlas ? atlas->GetSprite(words.back()) : nullptr;
    // A miss is not cached, so a later call looks for the sprite again.
    if (sprite) s_spriteCache[name] = sprite;
    return sprite;
}

void Utility::AssetRelate::ClearCaches() {
    s_atlasCache.clear();
    s_spriteCache.clear();
}
