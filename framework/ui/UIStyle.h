#pragma once
// The look shared by the game's screens, and the small builders the dialogs' layout code uses:
// rectangles, pictures, labels (through localisation keys) and buttons with click feedback. Sizes
// are reference pixels of the 1080 x 1920 portrait canvas; touch targets are at least 120 px.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseUI.h"

namespace eng {
class Button;
class Image;
class Slider;
class Sprite;
}  // namespace eng

namespace uistyle {

// The harbour palette.
inline constexpr eng::Color kNavy{0.08f, 0.22f, 0.40f, 1};
inline constexpr eng::Color kSea{0.17f, 0.56f, 0.80f, 1};
inline constexpr eng::Color kSky{0.55f, 0.82f, 0.96f, 1};
inline constexpr eng::Color kCream{0.99f, 0.96f, 0.88f, 1};
inline constexpr eng::Color kSand{0.95f, 0.87f, 0.68f, 1};
inline constexpr eng::Color kHeader{0.12f, 0.42f, 0.69f, 1};
inline constexpr eng::Color kGreen{0.27f, 0.72f, 0.35f, 1};
inline constexpr eng::Color kOrange{0.98f, 0.60f, 0.18f, 1};
inline constexpr eng::Color kRed{0.88f, 0.29f, 0.27f, 1};
inline constexpr eng::Color kGold{1.00f, 0.80f, 0.20f, 1};
inline constexpr eng::Color kDim{0.00f, 0.04f, 0.10f, 0.62f};
inline constexpr eng::Color kInk{0.19f, 0.16f, 0.12f, 1};
inline constexpr eng::Color kWhite{1, 1, 1, 1};
inline constexpr eng::Color kShadow{0.03f, 0.10f, 0.20f, 0.55f};

inline constexpr const char* kUIAtlas = "Sprites/AtlasUI";
inline constexpr const char* kIconAtlas = "Sprites/AtlasIcon";

// A sprite of the UI atlas (or another atlas), null when the art lacks it.
std::shared_ptr<eng::Sprite> UISprite(const std::string& name, const std::string& atlas = kUIAtlas);

// A UI object placed by its anchors (both at `anchor`), pivot at the centre, at `pos` from the
// anchor with `size`.
eng::Object* Place(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                   eng::Vec2 size);
// A UI object filling its parent, inset by `inset` on every side.
eng::Object* Fill(eng::Object* parent, const std::string& name, float inset = 0);

// A picture on the object: the named sprite in its own colours when the art has it (9-sliced when
// the sprite has borders), else a flat rectangle of the fallback colour.
eng::Image* AddImage(eng::Object* o, eng::Color fallback, const std::string& sprite = "",
                     const std::string& atlas = kUIAtlas);

// A label filling `o`'s rectangle. With a key the label follows the language (LocalizedText);
// without one the caller writes its text.
eng::Text* AddLabel(eng::Object* o, const std::string& key, int fontSize, eng::Color color,
                    eng::TextAnchor anchor = eng::TextAnchor::MiddleCenter);
// A child label placed like Place(), with a soft drop shadow for text over pictures.
eng::Text* Label(eng::Object* parent, const std::string& name, const std::string& key, eng::Vec2 anchor,
                 eng::Vec2 pos, eng::Vec2 size, int fontSize, eng::Color color,
                 eng::TextAnchor align = eng::TextAnchor::MiddleCenter, bool shadow = false);

// A button: picture, click feedback (BaseButton) and, with a key, a centred label.
eng::Button* MakeButton(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                        eng::Vec2 size, eng::Color color, const std::string& sprite,
                        const std::string& labelKey, int fontSize = 52, eng::Color labelColor = kWhite);
// A button with an icon at its left end and a label over the rest of it, so the two never overlap:
// the label shows `labelKey`, or is left empty for the caller to fill through the answer's
// `label`.
eng::Button* MakeIconButton(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                            eng::Vec2 size, eng::Color color, const std::string& sprite,
                            const std::string& iconName, const std::string& labelKey, int fontSize,
                            eng::Text** label = nullptr);
// A round close button (a cross) for a panel's top-right corner.
eng::Button* MakeCloseButton(eng::Object* panel, float size = 130);

// The game's one bar builder. A progress bar placed like Place(): the dark groove, and a fill of the
// named sprite inset by `inset` that follows the slider's value. It shows progress only: a touch
// does not move it.
eng::Slider* MakeBar(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                     eng::Vec2 size, eng::Color fillColor, const std::string& fillSprite, float inset);
// The same bar with a clipped fill: the fill keeps its full size and shows the part its fill amount
// gives, from the left (Image::SetFillAmount; empty when built), so its art never squeezes. The
// groove lets touches through. The groove is the returned fill's parent.
struct ClippedFill {};
inline constexpr ClippedFill kClippedFill{};
eng::Image* MakeBar(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                    eng::Vec2 size, eng::Color fillColor, const std::string& fillSprite, float inset,
                    ClippedFill);

// Makes `view` a clipped, vertically scrolling recycling list of copies of `row` (a template),
// `spacing` apart, fed through a RecyclingListFeeder.
void MakeRecyclingList(eng::Object* view, eng::Object* row, float spacing);

// Sets the label's text when the label is there.
void SetText(const eng::Ref<eng::Text>& text, const std::string& value);

// The frame every dialog shares: a dimmed full-screen background that closes the dialog, a
// centred panel with a title bar and a close button. `root` is the dialog's object.
struct DialogFrame {
    eng::Object* root = nullptr;
    eng::Button* background = nullptr;
    eng::Object* panel = nullptr;
    eng::Object* body = nullptr;  // the panel's area below the title bar
    eng::Text* title = nullptr;
    eng::Button* close = nullptr;
};
DialogFrame MakeDialogFrame(eng::Object* parent, const std::string& name, eng::Vec2 panelSize,
                            const std::string& titleKey);

// The dialog of type `type` on its frame: the frame hidden until the dialog is shown, its close
// button and background wired to close it.
template <class T>
T* AttachDialog(const DialogFrame& f, GameData::E_Activity type) {
    f.root->SetActive(false);
    T* dialog = f.root->template AddComponent<T>();
    dialog->dialogType = type;
    dialog->closeBtn = f.close;
    dialog->bgCloseBtn = f.background;
    return dialog;
}

}  // namespace uistyle
