/*
 * Builds a scrolling list and a fill bar out of engine components, and keeps track of click
 * listeners so they can be removed together. ClickBindings pairs with a dialog's life: Add while
 * it is enabled, Clear when it is disabled.
 */
#include "progression/DialogParts.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/ui/RecyclingListFeeder.h"
#include "framework/ui/UIStyle.h"

namespace dialogparts {

void MakeRecyclingList(eng::Object* view, eng::Object* row, float spacing) {
    view->AddComponent<eng::RectMask2D>();
    uistyle::AddImage(view, {0, 0, 0, 0});  // catches the drags between rows
    auto* scroll = view->AddComponent<eng::ScrollRect>();
    scroll->horizontal = false;
    eng::Object* content = eng::CreateUIObject("Content", view);
    // The content object is what scrolls, while the view stays in place and clips it.
    scroll->SetContent(eng::RectOf(content));
    auto* list = view->AddComponent<eng::RecyclingList>();
    list->direction = eng::RecyclingList::Direction::Vertical;
    list->spacing = spacing;
    auto* feeder = view->AddComponent<RecyclingListFeeder>();
    feeder->item = eng::Ref<eng::Object>(row);
    // The feeder and the list must both get the same row template.
    list->cellTemplate = eng::Ref<eng::Object>(row);
}

eng::Image* FilledBar(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                      eng::Vec2 size, float inset, const std::string& fillSprite) {
    using namespace uistyle;
    eng::Object* back = Place(parent, name, anchor, pos, size);
    AddImage(back, {0.03f, 0.10f, 0.20f, 0.85f}, "progress_bg")->SetRaycastTarget(false);
    eng::Image* fill = AddImage(Fill(back, "Fill", inset), kGreen, fillSprite);
    fill->SetType(eng::Image::Type::Filled);
    fill->SetFillMethod(eng::Image::FillMethod::Horizontal);
    fill->SetFillOrigin(eng::Image::Left);
    // The bar starts empty; the caller keeps the returned image and sets the amount, from 0 to 1.
    fill->SetFillAmount(0);
    fill->SetRaycastTarget(false);
    return fill;
}

void SetText(const eng::Ref<eng::Text>& text, const std::string& value) {
    if (eng::Text* t = text.get()) t->SetText(value);
}

void ClickBindings::Add(const eng::Ref<eng::Button>& button, std::function<void()> fn) {
    // The id from AddListener is kept because it is needed for removal. A missing button leaves no
    // record.
    if (eng::Button* b = button.get()) bound_.push_back({button, b->onClick.AddListener(std::move(fn))});
}

void ClickBindings::Clear() {
    for (Bound& b : bound_)
        if (eng::Button* button = b.button.get()) button->onClick.RemoveListener(b.id);
    // Emptying the list makes a second Clear do nothing.
    bound_.clear();
}

}  // namespace dialogparts
