#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "framework/util/Utility.h"

using AR = Utility::AssetRelate;

namespace {
struct SpriteLoading : ::testing::Test {
    void SetUp() override {
        eng::log::SetEcho(false);
        // No art on disk: only the sprites registered below exist.
        eng::Sprites::SetRoot("/nonexistent/harbour-sprite-root");
        AR::ClearCaches();
    }
    void TearDown() override {
        AR::ClearCaches();
        eng::Sprites::SetRoot("");
        eng::log::SetEcho(true);
    }
    static void Put(const std::string& atlas, const std::string& name) {
        eng::Sprites::Register(atlas, std::make_shared<eng::Sprite>(atlas, name, "", 8, 8));
    }
};
}  // namespace

TEST_F(SpriteLoading, FolderWordChoosesTheAtlasAndTheLastWordTheSprite) {
    // Every atlas holds every sprite name, so the atlas a sprite came from tells the choice.
    for (const char* atlas :
         {"Sprites/AtlasBgFx", "Sprites/AtlasIcon", "Sprites/AtlasMap", "Sprites/AtlasUI"})
        for (const char* name : {"coin", "bass", "ui_icon_fish_bait2_tiny", "wave", "Icons"})
            Put(atlas, name);
    struct Case {
        const char* path;
        const char* atlas;
        const char* sprite;
        bool warns;
    } cases[] = {
        {"Sprites/Icons/coin", "Sprites/AtlasIcon", "coin", false},
        {"Sprites/Fish/sea/bass", "Sprites/AtlasIcon", "bass", false},
        {"Sprites/Consumer/coin", "Sprites/AtlasIcon", "coin", false},
        {"Icons/coin", "Sprites/AtlasUI", "coin", false},  // the second word is "coin"
        {"UI/ui_icon_fish_bait2_tiny", "Sprites/AtlasUI", "ui_icon_fish_bait2_tiny", false},
        {"Sprites/icons/coin", "Sprites/AtlasUI", "coin", false},  // case matters
        {"Sprites/Bg/wave", "Sprites/AtlasBgFx", "wave", false},
        {"Sprites/FX/wave", "Sprites/AtlasBgFx", "wave", false},
        {"Sprites/Map/wave", "Sprites/AtlasMap", "wave", false},
        {"coin", "Sprites/AtlasUI", "coin", true},
        {"Icons", "Sprites/AtlasIcon", "Icons", true},  // a bare folder word still picks its atlas
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        eng::log::Capture cap;
        auto s = AR::LoadSprite(c.path);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->atlas(), c.atlas);
        EXPECT_EQ(s->name(), c.sprite);
        const std::string warning =
            std::string("[AssetRelate.LoadSprite] 配表 icon 是裸名（缺图集路径）: ") + c.path;
        EXPECT_EQ(cap.Contains(warning), c.warns);
    }
}

TEST_F(SpriteLoading, FoundSpritesAreCachedByFullNameAbsentOnesAreNot) {
    Put("Sprites/AtlasIcon", "coin");
    Put("Sprites/AtlasUI", "coin");
    auto a = AR::LoadSprite("Sprites/Icons/coin");
    auto b = AR::LoadSprite("Sprites/Panel/coin");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b) << "same last word, different folders: cached apart";
    EXPECT_EQ(AR::s_spriteCache.size(), 2u);
    EXPECT_EQ(AR::LoadSprite("Sprites/Icons/coin"), a);

    // A sprite the atlas lacks, and an atlas that does not exist yet: absent, silent, not cached,
    // and found once the art is there.
    eng::log::Capture cap;
    EXPECT_EQ(AR::LoadSprite("Sprites/Icons/pearl"), nullptr);
    EXPECT_EQ(AR::LoadSprite("Sprites/Map/island"), nullptr);
    EXPECT_EQ(cap.All(), "");
    EXPECT_EQ(AR::s_spriteCache.count("Sprites/Map/island"), 0u);
    Put("Sprites/AtlasMap", "island");
    EXPECT_NE(AR::LoadSprite("Sprites/Map/island"), nullptr);
}

TEST_F(SpriteLoading, EmptyNameIsAbsentWithoutALog) {
    eng::log::Capture cap;
    EXPECT_EQ(AR::LoadSprite(""), nullptr);
    EXPECT_EQ(cap.All(), "");
}
