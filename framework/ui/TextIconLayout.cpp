/*
 * Keeps an icon beside a text by two separate methods. TextAndIconPositioner looks its rectangles
 * up once in Start, then works from their current widths at each Update. TextWithIcon works from
 * the character count and font size, and its FixedUpdate moves the icon only when that count
 * changes.
 */
#include "framework/ui/TextIconLayout.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// ---- TextAndIconPositioner ---------------------------------------------------------------------

float TextAndIconPositioner::IconX(float textX, float textWidth, float iconWidth, float offset, bool onLeft) {
    // On the right the icon stands at the gap less the text's x; on the left at the text's x less
    // the gap.
    const float gap = textWidth / 2 + iconWidth / 2 + offset;
    // Text 100 wide at x 0, icon 40 wide, offset 5: the gap is 50 + 20 + 5 = 75, so the icon goes
    // to -75 on the left or 75 on the right.
    return onLeft ? textX - gap : gap - textX;
}

void TextAndIconPositioner::Start() {
    textRect = eng::Ref<eng::RectTransform>(eng::RectOf(textGo.get()));
    imageRect = eng::Ref<eng::RectTransform>(eng::RectOf(imgGo.get()));
    if (eng::Object* img = imgGo.get())
        spriteRenderer = eng::Ref<eng::SpriteRenderer>(img->GetComponent<eng::SpriteRenderer>());
    // Must be set before the first AdjustImagePosition, which returns at once while it is false.
    started_ = true;
    if (!textRect) {
        eng::log::Error("[TextAndIconPositioner] " + (textGo ? textGo->name() : std::string("textGo")) +
                        " has no RectTransform");
        return;
    }
    AdjustImagePosition();
}

void TextAndIconPositioner::Update() { AdjustImagePosition(); }

void TextAndIconPositioner::AdjustImagePosition() {
    if (!started_) return;
    eng::RectTransform* text = textRect.get();
    if (!text) return;
    const float textWidth = text->rect().width;
    if (eng::RectTransform* icon = imageRect.get()) {
        const eng::Vec2 p{
            IconX(text->localPosition().x, textWidth, icon->rect().width, offset, placeImageOnLeft),
            text->anchoredPosition().y};
        // The length is squared, so a shift below 0.00001 units counts as none. The comparison is
        // with the last position written here, not with where the icon now stands.
        if (hasAppliedPosition && (p - lastAppliedPosition).SqrLength() < 1e-10f) return;
        lastAppliedPosition = p;
        hasAppliedPosition = true;
        // A centred pivot makes the position that of the icon's centre, which is what IconX
        // computes.
        icon->SetPivot({0.5f, 0.5f});
        icon->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        icon->SetAnchoredPosition(p);
        return;
    }
    if (eng::SpriteRenderer* sprite = spriteRenderer.get()) {
        float x = sprite->boundsSize().x / 2 + textWidth / 2 + offset;
        if (placeImageOnLeft) x = -x;
        sprite->transform()->SetLocalPosition({x, text->localPosition().y, 0});
        return;
    }
    if (warned_) return;
    warned_ = true;
    eng::log::Warning("[TextAndIconPositioner] " + (imgGo ? imgGo->name() : std::string("imgGo")) +
                      " has neither a RectTransform nor a SpriteRenderer");
}

// ---- TextWithIcon -------------------------------------------------------------------------------

int TextWithIcon::Length(const std::string& utf8) {
    int n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter counts
    // once.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void TextWithIcon::UpdateIconPosition() {
    eng::Text* label = text.get();
    eng::Object* iconObject = icon.get();
    if (!label || !iconObject) return;
    const float length = static_cast<float>(Length(label->text()));
    // Ten characters at font size 20 give 200 + 100 = 300; the two halvings leave 75, negative on
    // the left.
    const float x = (length * static_cast<float>(label->fontSize()) + 100) * 0.5f * (isLeft ? -0.5f : 0.5f);
    iconObject->transform()->SetLocalPosition({x, label->transform()->localPosition().y, 0});
}

void TextWithIcon::FixedUpdate() {
    eng::Text* label = text.get();
    if (!label) return;
    const float length = static_cast<float>(Length(label->text()));
    // The stored length starts at 0, so a text that is empty from the start leaves the icon where
    // it was placed.
    if (length == lastLenght) return;
    lastLenght = length;
    UpdateIconPosition();
}
