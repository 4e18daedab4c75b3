#pragma once
// The advertising kit's single instance, in its least form: there is no kit, so the instance is
// always absent and no rewarded ad is ever ready. Callers treat a missing kit as "no ad
// available".

class AdsKit {
  public:
    // A rewarded ad is loaded and can be shown now.
    bool IsRewardedReady() const { return false; }
};

template <class T>
class AdsKitSingleton {
  public:
    // The kit, or null when it does not exist.
    static T* Instance() { return nullptr; }
};
