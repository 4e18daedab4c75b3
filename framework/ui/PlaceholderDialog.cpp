#include "framework/ui/PlaceholderDialog.h"

#include "engine/ui/RectTransform.h"
#include "framework/core/Features.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"

using Type = GameData::E_Activity;

StandInLook StandInLookOf(Type type) {
    if (const features::ButtonEntry* button = features::ButtonOf(type))
        return {button->labelKey, button->icon};
    return {};
}

namespace {
// A type registered to open over others gets the smaller panel.
bool OpensOverOthers(Type t) {
    const features::DialogEntry* entry = features::DialogOf(t);
    return entry && entry->layer == features::Layer::OverOthers;
}
}  // namespace

StandInParts BuildStandInPanel(eng::Object* layer, Type type) {
    using namespace uistyle;
    const StandInLook look = StandInLookOf(type);
    const bool small = OpensOverOthers(type);
    const eng::Vec2 size = small ? eng::Vec2{880, 900} : eng::Vec2{960, 1240};
    DialogFrame f = MakeDialogFrame(layer, std::string("Dialog") + std::to_string(static_cast<int>(type)),
                                    size, look.title);
    f.root->SetActive(false);
    // The feature's picture on a sea-blue disc, and the note that the feature is on its way.
    eng::Object* disc = Place(f.body, "Disc", {0.5f, 0.62f}, {0, 0}, {360, 360});
    AddImage(disc, kSky, "panel_inner");
    eng::Object* icon = Place(disc, "Icon", {0.5f, 0.5f}, {0, 0}, {260, 260});
    AddImage(icon, kSea, look.icon);
    // A type without a button has no picture to show.
    disc->SetActive(!look.icon.empty());
    Label(f.body, "Note", LocKey("Coming soon!"), {0.5f, 0.28f}, {0, 0}, {size.x - 160, 110}, 64, kInk);
    eng::Button* ok =
        MakeButton(f.body, "OkBtn", {0.5f, 0}, {0, 110}, {420, 150}, kGreen, "btn_green", LocKey("OK"));
    // The OK button closes the panel as its close button does.
    eng::Ref<eng::Button> close(f.close);
    ok->onClick.AddPersistentListener([close] {
        if (eng::Button* c = close.get()) c->Click();
    });
    return {f.root, f.close, f.background};
}

eng::Object* PlaceholderPicture(BaseUI* dialog) {
    eng::Transform* t = dialog->transform()->Find("Panel/Body/Disc/Icon");
    return t ? t->gameObject() : nullptr;
}

eng::Button* PlaceholderOkButton(BaseUI* dialog) {
    eng::Transform* t = dialog->transform()->Find("Panel/Body/OkBtn");
    return t ? t->gameObject()->GetComponent<eng::Button>() : nullptr;
}
