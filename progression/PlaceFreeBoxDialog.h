#pragma once
// The dialog of the berth gift-box offer: the plain placeholder panel, opened and closed by its type; it
// keeps the arguments it was last shown with.
#include <functional>

#include "framework/ui/PlaceholderDialog.h"

class PlaceFreeBoxDialog : public StandInDialog<BaseUI> {
  public:
    // Told true when the dialog shows an x4 box's offer and false when that dialog is hidden (the
    // box manager holds the x4 countdown meanwhile).
    static inline std::function<void(bool shown)> onX4OfferShown;
    void ShowDialog(const DialogArgs& args) override {
        StandInDialog::ShowDialog(args);
        showsX4_ =
            args.Get<GameData::E_GoodsType>(1, GameData::E_GoodsType{}) == GameData::E_GoodsType::AdBoxX4;
        if (showsX4_ && onX4OfferShown) onX4OfferShown(true);
    }
    void OnDisable() override {
        StandInDialog::OnDisable();
        if (showsX4_ && onX4OfferShown) onX4OfferShown(false);
        showsX4_ = false;
    }

  private:
    bool showsX4_ = false;
};
