#pragma once
// Sprites and atlases. An atlas is a folder of images (SVG or PNG) named by a resource path such
// as "Sprites/AtlasUI" (folder <sprite root>/AtlasUI); a sprite is one file of it, found by its
// name without the extension. Only the header of a file is read here (its pixel size and an
// optional 9-slice border); pixels are the drawing backend's business, so tests never decode.
//
// Optional 9-slice border: an SVG root may carry data-border="left bottom right top" in pixels.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

class Sprite {
  public:
    Sprite(std::string atlas, std::string name, std::string path, int width, int height);

    const std::string& name() const { return name_; }
    const std::string& atlas() const { return atlas_; }
    // The image file; empty for a sprite made in memory (drawn as a flat colour).
    const std::string& path() const { return path_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    bool isSvg() const { return isSvg_; }
    // Unique per sprite for the life of the process; backends key their texture caches by it.
    int id() const { return id_; }

    const SpriteBorder& border() const { return border_; }
    void SetBorder(SpriteBorder b) { border_ = b; }
    // Pixels per world unit for world sprites (100: a 100 px sprite is one unit wide).
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    void SetPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu > 0 ? ppu : 100.f; }
    // Size in world units at scale 1.
    Vec2 worldSize() const { return size() / pixelsPerUnit_; }

    // A sprite with no image: draws as a flat rectangle of the given size (tests, placeholders).
    static std::shared_ptr<Sprite> CreateBlank(const std::string& name, int width, int height);

  private:
    std::string atlas_, name_, path_;
    int width_ = 0, height_ = 0;
    bool isSvg_ = false;
    int id_ = 0;
    SpriteBorder border_;
    float pixelsPerUnit_ = 100.f;
};

class SpriteAtlas {
  public:
    SpriteAtlas(std::string path, std::string folder);
    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }
    // The sprite of that name, or null; never logs. Found sprites are cached.
    std::shared_ptr<Sprite> GetSprite(const std::string& name);
    // Adds (or replaces) a sprite held in memory.
    void Add(std::shared_ptr<Sprite> sprite);
    int spriteCount() const;

  private:
    std::string path_, folder_;
    std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites_;
    std::unordered_map<std::string, bool> missing_;
};

class Sprites {
  public:
    // The four atlases of the game's art.
    static const std::vector<std::string>& AtlasPaths();

    // The atlas at a resource path ("Sprites/AtlasUI" or just "AtlasUI"), or null when its
    // folder does not exist (and nothing was registered in memory for it).
    static std::shared_ptr<SpriteAtlas> GetAtlas(const std::string& atlasPath);
    // The named sprite of an atlas, or null. A missing sprite is logged once per name.
    static std::shared_ptr<Sprite> Get(const std::string& atlasPath, const std::string& name);
    // Adds a sprite held in memory to an atlas (created when needed).
    static void Register(const std::string& atlasPath, std::shared_ptr<Sprite> sprite);

    // Folder that holds the atlas folders: <assets>/sprites unless set (tests point it elsewhere).
    static void SetRoot(const std::string& dir);
    static std::string root();
    // Forgets every atlas and sprite (a new root, tests).
    static void ClearCache();

    // Reads the pixel size of a PNG or SVG file; false when it is neither or unreadable.
    static bool ReadImageSize(const std::string& file, int& width, int& height,
                              SpriteBorder* border = nullptr);
};

}  // namespace eng
