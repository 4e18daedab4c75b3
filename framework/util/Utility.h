#pragma once
// The game's shared clock and text forms, sprite loading and object creation.
//
// Clock values are seconds since 1970-01-01 00:00 on the device's LOCAL wall clock (the zone
// offset and daylight saving of the moment of reading are included), as doubles with fractions.
// Every stored time stamp and end time of the game is such a value.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/util/BigNumber.h"
#include "engine/util/WallClock.h"

namespace eng {
class Object;
class Transform;
class Sprite;
class SpriteAtlas;
}  // namespace eng

struct Utility {
    // Clock value of a local date and time: its wall-clock reading minus 1970-01-01 00:00:00, with
    // no zone conversion (the weekday field is ignored).
    static double ConvertToTimestamp(const eng::LocalTimeParts& date);

    struct TimeRelate {
        // Clock value of now.
        static double GetCurrentTimeInSeconds();
        // Seconds from now until 00:00 of the day `addDays` days after today (1: the coming
        // midnight).
        static double GetNextDayTimeInSeconds(int addDays);
        // Clock value of Sunday 23:59:59 of the current week (today's on a Sunday).
        static double GetNextSundayTimeInSeconds();
        // Countdown text: "01d02h03m04s", "02h03m04s", "03m04s", "04s"; "--" below one second.
        static std::string RevertSecondToString(int64_t seconds);
    };

    struct ValueFormatRelate {
        // "1,234,567" (rounded to a whole number; "" for 0 < value < 0.5), or with `withDeci` the
        // standard grouped form with two decimals ("1,234.50"); "0" for zero.
        static std::string ValueWithComma(double value, bool withDeci);
        // The value divided by 1000 while at least 1000, written with two decimals (`returnFloat`)
        // or none, then the suffix of the number of divisions ("999", "1.23M", "1aa").
        static std::string ValueToString(double value, bool returnFloat);
        // Suffix of the short-number table: "", "K", "M", "B", "T", then "aa" .. "az" (5 .. 30).
        static std::string GetExtensionWithIndex(int id);
        // Last index of the suffix table.
        static constexpr int kMaxExtension = 30;
        // What amount texts show for a value that is not a finite number.
        static constexpr const char* kNotANumberText = "--";
    };

    struct AssetRelate {
        // The sprite named by a configured path such as "Sprites/Icons/coin": the second word
        // chooses the atlas, the last word names the sprite. Null when absent.
        static std::shared_ptr<eng::Sprite> LoadSprite(const std::string& name);
        // The atlas resource path for a folder word.
        static const char* AtlasForFolder(const std::string& folderWord);

        // Atlas resource path -> loaded atlas (null when its loading failed; retried next time).
        static std::map<std::string, std::shared_ptr<eng::SpriteAtlas>> s_atlasCache;
        // Full configured name -> sprite found for it (never holds an absent sprite).
        static std::map<std::string, std::shared_ptr<eng::Sprite>> s_spriteCache;
        // Forgets both caches (tests that swap the art folder).
        static void ClearCaches();
    };

    struct SceneObjectRelate {
        // A copy of `original` under `parent` at world position `position` with no rotation. With
        // `isUIObject` and a rectangle layout on the copy, it is reset to the parent's anchor
        // point at unit scale, and a stretching copy is made to fill its stretch area.
        static eng::Object* InstantiateObject(eng::Transform* parent, const eng::Object* original,
                                              eng::Vec3 position, bool isUIObject);
    };
};

// Amount text with grouped digits and one magnitude name: the coefficient is multiplied by 1000
// while it is below 1000 and the magnitude above 0, so 1.5 million reads "1,500K". With `withDec`
// up to three decimals are kept ("987.6"). "0" when the text would be empty.
std::string ToStringWithComma(const eng::BigNumber& value, bool withDec);

// The large number's own short text: "1.500M", "12.050K", "2B" (three decimals, cut not rounded,
// left out when all three are zero); magnitude 0 in the general form with up to 15 significant
// digits ("123.5").
std::string ToDisplayString(const eng::BigNumber& value);
