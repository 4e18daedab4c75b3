#pragma once
// Single stored values that several features share: tutorial steps, unlocked tech levels, the
// times of timed actions (the booster's end, the moment the app was left), the booster's factor,
// the berth construction timer and the floating bonus's next appearance. Each value has its own
// key in the encrypted store and is read and written at once, outside the save window.
//
// Times are clock values (local seconds), so they move with zone and daylight-saving changes as
// every other timer of the game does. A time that was never written reads as now, never as 0:
// a new player is neither boosted nor "away for 55 years".
#include <memory>

#include "data/config/CfgGameData.h"
#include "data/config/GameData.h"
#include "data/config/TalkGameData.h"

class AccessData {
  public:
    // The highest tech level: a tech is at its top here even when the table has a row above it,
    // and a stored level beyond it reads as this level.
    static constexpr int TopTechLevel = 20;

    static int GetGuideStep(TalkGameData::E_TalkGroup guideType);
    static void SetGuideStep(TalkGameData::E_TalkGroup guideType, int num);
    // The GuideDown step equals 1.
    static bool IsGuideDone();

    // The tech-level row of the stored level (0 when never upgraded, clamped to 0..TopTechLevel);
    // nothing when the table has no such row.
    static std::shared_ptr<C_TechLevel> GetUnlockedTechLevel(CfgGameData::E_TechType type);
    static int GetUnlockedTechLevelValue(CfgGameData::E_TechType type);
    static void SetUnlockedTechLevel(CfgGameData::E_TechType type, int level);

    // The stored time of the action, now when never written (the second argument is not used).
    // Reading the booster's time also refreshes its stored factor: 2000 while at least 900 s
    // remain, else 1000.
    static double GetActionTime(GameData::E_Activity action, double time = 0);
    // The longest the booster can stand ahead: bought while at most 1800 s are left, 150 s each.
    static constexpr double BoosterLongestSeconds = 1800 + 150;
    static void SetActionTime(GameData::E_Activity action, double time);
    static float GetBuffValue(GameData::E_Activity action);
    static void SetBuffValue(GameData::E_Activity action, float value);
    // Now lies before the booster's end (read first, so an unwritten end is never "ahead").
    static bool IsSpeedX2();

    static double GetParkingPlaceADEndTime();
    static void SetParkingPlaceADEndTime(double time);
    // When the berth build began (0 when not stored, as in saves of earlier builds): a clock that
    // reads earlier than it has moved back.
    static double GetParkingPlaceADStartTime();
    static void SetParkingPlaceADStartTime(double time);
    static double GetTimeAppearBonus();
    static void SetTimeAppearBonus(double time);

    static bool IsAdsRemoved();
    static void SetRemoveAds(bool removed);
};
