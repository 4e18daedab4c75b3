#pragma once
// The rating prompt's bookkeeping, in its least form: how often the prompt was shown.

class RateKit {
  public:
    static constexpr const char* ShownCountKey = "rate_kit_shown_count";
    // Adds one to the stored count (plain store) and writes the store to disk.
    static void MarkShown();
    static int ShownCount();
};
