/*
 * Builds the pieces of the dialogs' UI in code. Place and Fill create the rectangles, AddImage and
 * AddLabel put graphics on them, and the button, bar and frame builders are combinations of these.
 * Pictures are looked up by name and fall back to flat colours, so a layout still works when art
 * is absent. Nothing is remembered between calls; what a caller needs later it must keep from the
 * returned pointers.
 */
#include "framework/ui/UIStyle.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseButton.h"
#include "framework/ui/RecyclingListFeeder.h"
#include "framework/util/LocalizedText.h"

namespace uistyle {

std::shared_ptr<eng::Sprite> UISprite(const std::string& name, const std::string& atlas) {
    // An empty name means no picture was asked for, so the atlas is not searched and AddImage
    // keeps its flat colour.
    if (name.empty()) return nullptr;
    return eng::Sprites::Get(atlas, name);
}

eng::Object* Place(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                   eng::Vec2 size) {
    eng::Object* o = eng::CreateUIObject(name, parent);
    eng::RectTransform* rt = eng::RectOf(o);
    // With both anchors on one point the rectangle does not stretch with its parent, and the size
    // delta is its real size.
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return o;
}

eng::Object* Fill(eng::Object* parent, const std::string& name, float inset) {
    eng::Object* o = eng::CreateUIObject(name, parent);
    eng::RectTransform* rt = eng::RectOf(o);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
    // With the anchors on the parent's corners, the size delta is a difference from the parent's
    // size: an inset of 10 gives -20, so a 300 x 100 parent gets a 280 x 80 child.
    rt->SetSizeDelta({-2 * inset, -2 * inset});
    rt->SetAnchoredPosition({0, 0});
    return o;
}

eng::Image* AddImage(eng::Object* o, eng::Color fallback, const std::string& sprite,
                     const std::string& atlas) {
    auto* image = o->AddComponent<eng::Image>();
    image->SetColor(fallback);
    if (auto s = UISprite(sprite, atlas)) {
        image->SetSprite(s);
        // White replaces the fallback so that it does not tint the art; the colour a caller passes
        // therefore matters only when the sprite is missing.
        image->SetColor(kWhite);
        if (!s->border().IsZero()) image->SetType(eng::Image::Type::Sliced);
    }
    return image;
}

eng::Text* AddLabel(eng::Object* o, const std::string& key, int fontSize, eng::Color color,
                    eng::TextAnchor anchor) {
    auto* text = o->AddComponent<eng::Text>();
    text->SetFontSize(fontSize);
    text->SetColor(color);
    text->SetAlignment(anchor);
    text->SetBestFit(true);
    // Long translations shrink to half the size, but not below 12: size 52 ranges from 26 to 52,
    // size 20 from 12 to 20.
    text->SetBestFitRange(std::max(12, fontSize / 2), fontSize);
    // Labels often lie on top of buttons; taps must pass through to the button's picture.
    text->SetRaycastTarget(false);
    if (!key.empty()) o->AddComponent<LocalizedText>()->SetKey(key);
    return text;
}

eng::Text* Label(eng::Object* parent, const std::string& name, const std::string& key, eng::Vec2 anchor,
                 eng::Vec2 pos, eng::Vec2 size, int fontSize, eng::Color color, eng::TextAnchor align,
                 bool shadow) {
    // The shadow is a second label, created first so that it lies beneath the text, 3 right and 4
    // down. Only the front label is returned: text written through it does not reach the shadow,
    // while a key keeps both in step.
    if (shadow) {
        eng::Object* s = Place(parent, name + "Shadow", anchor, {pos.x + 3, pos.y - 4}, size);
        AddLabel(s, key, fontSize, kShadow, align);
    }
    eng::Object* o = Place(parent, name, anchor, pos, size);
    return AddLabel(o, key, fontSize, color, align);
}

namespace {
// The groove and its fill, the part both kinds of bar share.
eng::Image* Groove(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                   eng::Vec2 size, eng::Color grooveColor, eng::Color fillColor,
                   const std::string& fillSprite, float inset) {
    eng::Object* bar = Place(parent, name, anchor, pos, size);
    AddImage(bar, grooveColor, "progress_bg");
    // The fill must stay a direct child of the groove, because both MakeBar versions find the
    // groove again as the fill's parent.
    return AddImage(Fill(bar, "Fill", inset), fillColor, fillSprite);
}
}  // namespace

eng::Slider* MakeBar(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                     eng::Vec2 size, eng::Color fillColor, const std::string& fillSprite, float inset) {
    eng::Image* fill = Groove(parent, name, anchor, pos, size, kShadow, fillColor, fillSprite, inset);
    eng::Object* bar = fill->transform()->parent()->gameObject();
    auto* slider = bar->AddComponent<eng::Slider>();
    // The slider drives the fill's rectangle itself, so the fill's art changes width with the
    // value.
    slider->SetFillRect(eng::RectOf(fill->gameObject()));
    slider->SetInteractable(false);
    return slider;
}

eng::Image* MakeBar(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                    eng::Vec2 size, eng::Color fillColor, const std::string& fillSprite, float inset,
                    ClippedFill) {
    eng::Image* fill =
        Groove(parent, name, anchor, pos, size, {0.03f, 0.10f, 0.20f, 0.85f}, fillColor, fillSprite, inset);
    fill->transform()->parent()->gameObject()->GetComponent<eng::Image>()->SetRaycastTarget(false);
    // Set after AddImage, which may have chosen Sliced for a sprite with borders; the fill amount
    // needs Filled. An amount of 0.25 then shows the left quarter.
    fill->SetType(eng::Image::Type::Filled);
    fill->SetFillMethod(eng::Image::FillMethod::Horizontal);
    fill->SetFillOrigin(eng::Image::Left);
    fill->SetFillAmount(0);
    fill->SetRaycastTarget(false);
    return fill;
}

void MakeRecyclingList(eng::Object* view, eng::Object* row, float spacing) {
    view->AddComponent<eng::RectMask2D>();
    AddImage(view, {0, 0, 0, 0});  // catches the drags between rows
    auto* scroll = view->AddComponent<eng::ScrollRect>();
    scroll->horizontal = false;
    eng::Object* content = eng::CreateUIObject("Content", view);
    scroll->SetContent(eng::RectOf(content));
    auto* list = view->AddComponent<eng::RecyclingList>();
    list->direction = eng::RecyclingList::Direction::Vertical;
    list->spacing = spacing;
    auto* feeder = view->AddComponent<RecyclingListFeeder>();
    feeder->item = eng::Ref<eng::Object>(row);
    list->cellTemplate = eng::Ref<eng::Object>(row);
}

void SetText(const eng::Ref<eng::Text>& text, const std::string& value) {
    if (eng::Text* t = text.get()) t->SetText(value);
}

eng::Button* MakeButton(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                        eng::Vec2 size, eng::Color color, const std::string& sprite,
                        const std::string& labelKey, int fontSize, eng::Color labelColor) {
    eng::Object* o = Place(parent, name, anchor, pos, size);
    eng::Image* image = AddImage(o, color, sprite);
    auto* button = o->AddComponent<eng::Button>();
    button->SetTargetGraphic(image);
    o->AddComponent<BaseButton>();
    // Without a key no label object is made, which leaves room for the icon button and the close
    // button to add their own content.
    if (!labelKey.empty()) {
        eng::Object* label = Fill(o, "Label", 10);
        AddLabel(label, labelKey, fontSize, labelColor);
    }
    return button;
}

eng::Button* MakeIconButton(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                            eng::Vec2 size, eng::Color color, const std::string& sprite,
                            const std::string& iconName, const std::string& labelKey, int fontSize,
                            eng::Text** label) {
    eng::Button* b = MakeButton(parent, name, anchor, pos, size, color, sprite, "");
    // The icon is sized from the button's height: at 120 high it is 72 square, with its centre 64
    // from the left edge.
    eng::Object* icon =
        Place(b->gameObject(), "Icon", {0, 0.5f}, {size.y * 0.45f + 10, 0}, {size.y * 0.6f, size.y * 0.6f});
    AddImage(icon, kWhite, iconName, kIconAtlas)->SetRaycastTarget(false);
    eng::Text* text = Label(b->gameObject(), "Text", labelKey, {0.5f, 0.5f}, {size.y * 0.3f, 0},
                            {size.x - size.y * 0.9f, size.y - 20}, fontSize, kWhite);
    if (label) *label = text;
    return b;
}

eng::Button* MakeCloseButton(eng::Object* panel, float size) {
    // The centre sits 0.35 of the size inside the corner: at 130 that is 45.5, so the button
    // sticks out 19.5 beyond the panel's top and right edges.
    eng::Button* b = MakeButton(panel, "CloseBtn", {1, 1}, {-size * 0.35f, -size * 0.35f}, {size, size}, kRed,
                                "dialog_close", "");
    // Drawn art carries its own cross; a flat button gets one made of text.
    if (!UISprite("dialog_close")) {
        eng::Object* cross = Fill(b->gameObject(), "Cross");
        eng::Text* t = AddLabel(cross, "", static_cast<int>(size * 0.6f), kWhite);
        // Written directly, with no key, since the cross is the same in every language.
        t->SetText("\u00d7");
    }
    return b;
}

DialogFrame MakeDialogFrame(eng::Object* parent, const std::string& name, eng::Vec2 panelSize,
                            const std::string& titleKey) {
    DialogFrame f;
    f.root = Fill(parent, name);
    eng::Object* bg = Fill(f.root, "Background");
    eng::Image* dim = AddImage(bg, kDim);
    // A bare button rather than MakeButton, so closing by the background has no BaseButton
    // feedback, and without a transition the dimming keeps its colour when pressed.
    f.background = bg->AddComponent<eng::Button>();
    f.background->SetTargetGraphic(dim);
    f.background->SetTransition(eng::Selectable::Transition::None);

    // The panel is the background's sibling: a tap on the panel must not reach the background.
    f.panel = Place(f.root, "Panel", {0.5f, 0.5f}, {0, 0}, panelSize);
    AddImage(f.panel, kCream, "dialog_frame");
    constexpr float kTitleBar = 150;
    // The bar's centre is 95 below the panel's top, so the bar covers the stretch from 20 to 170.
    eng::Object* bar =
        Place(f.panel, "TitleBar", {0.5f, 1}, {0, -kTitleBar / 2 - 20}, {panelSize.x - 40, kTitleBar});
    AddImage(bar, kHeader, "dialog_header");
    // The title ends 150 short of the panel's right edge, clear of the close button, which begins
    // 110.5 from it.
    f.title = Label(bar, "Title", titleKey, {0.5f, 0.5f}, {0, 0}, {panelSize.x - 300, kTitleBar - 20}, 72,
                    kWhite, eng::TextAnchor::MiddleCenter, true);
    f.close = MakeCloseButton(f.panel);

    f.body = eng::CreateUIObject("Body", f.panel);
    eng::RectTransform* rt = eng::RectOf(f.body);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetOffsetMin({40, 40});
    // The body starts 200 below the panel's top, 30 under the title bar: a 900 x 1400 panel leaves
    // it 820 x 1160.
    rt->SetOffsetMax({-40, -(kTitleBar + 50)});
    // The frame is returned visible and with neither button wired; AttachDialog hides it and hands
    // both buttons to the dialog.
    return f;
}

}  // namespace uistyle
