/*
 * Builds the rating prompt and turns taps into a stored rating. A tap reaches StarClicked, which
 * reads the star's index from its object name, lights the row up to it, stores the index and
 * enables Send; SendStar later reads the stored index back to decide whether to open the store
 * page. Indexes start at 0, so the number of stars is the index plus one. The choice flag that
 * SendStar sets is what the RateMayShow outlet negates to hold back later prompts.
 */
#include "services/PopupRateDialog.h"

#include <charconv>

#include "engine/platform/Analytics.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/core/Features.h"
#include "framework/ui/BaseButton.h"
#include "framework/ui/UIOutlets.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "services/RateKit.h"

namespace {
constexpr int kStars = 5;

void SetSendEnabled(eng::Button* send, bool enabled) {
    if (!send) return;
    send->SetInteractable(enabled);
    // The shared grey look while disabled.
    if (auto* look = send->GetComponent<BaseButton>()) look->SetEnable(enabled);
}

// Switches only the star's first child; the unlit image sits on the star itself and stays visible.
// A star without children is skipped.
void ShowLit(eng::Transform* star, bool lit) {
    if (star && star->childCount() > 0) star->GetChild(0)->gameObject()->SetActive(lit);
}
}  // namespace

std::optional<int> PopupRateDialog::StarIndexOf(const std::string& name) {
    const size_t first = name.find('_');
    if (first == std::string::npos) return std::nullopt;
    const size_t end = name.find('_', first + 1);
    // For "Star_3" there is no second '_', so the rest of the name, "3", is taken. For "Star_12_b"
    // the marks are at 4 and 7, which gives 7 - 4 - 1 = 2 characters, "12".
    const std::string digits = name.substr(first + 1, end == std::string::npos ? end : end - first - 1);
    int n = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The whole piece must be a number: "Star_3x" stops at the 'x' and gives none, as does "Star_"
    // with nothing to read. A minus sign is accepted, so the result can be negative.
    if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return std::nullopt;
    return n;
}

void PopupRateDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    InitData();
}

void PopupRateDialog::InitData() {
    // The star stored by an earlier showing is left alone. Send stays disabled until a tap stores
    // a new one, so SendStar acts on this showing's choice.
    SetSendEnabled(sendBtn.get(), false);
    if (eng::Transform* holder = starsHolder.get())
        for (int i = 0; i < holder->childCount(); ++i) ShowLit(holder->GetChild(i), false);
}

void PopupRateDialog::StarClicked(eng::Object* star) {
    if (!star) return;
    const std::optional<int> index = StarIndexOf(star->name());
    if (!index) return;
    const int n = *index;
    if (eng::Transform* holder = starsHolder.get())
        for (int i = 0; i < holder->childCount(); ++i) ShowLit(holder->GetChild(i), n >= i);
    SetSendEnabled(sendBtn.get(), true);
    SetRateStar(n);
    // The event carries the index, not the number of stars: a tap on the third star logs
    // "rate_game_2".
    if (n >= 0 && n <= 5) eng::Analytics::LogEvent("rate_game_" + std::to_string(n), {{"done", 1}});
}

void PopupRateDialog::SendStar() {
    // With a threshold of 4, index 3 makes 4 stars and opens the store page, while index 2 makes 3
    // and only closes the prompt.
    if (GetRateStar() + 1 >= RateKit::MinStarsToSend()) {
        RateKit::OpenStore();
        SetShowRateLater(true);
    }
    CloseDialog();
}

void PopupRateDialog::NeverStar() {
    SetShowRateLater(false);
    CloseDialog();
}

void PopupRateDialog::CloseDialog() { gameObject()->SetActive(false); }

void PopupRateDialog::OnEnable() {
    // Not BaseUI's enable step: the prompt is not reported to the registry.
    bound_.Click(sendBtn, this, &PopupRateDialog::SendStar);
    bound_.Click(notNowBtn, this, &PopupRateDialog::NeverStar);
}

// Dropped at each disable, so the next enable does not bind the buttons a second time.
void PopupRateDialog::OnDisable() { bound_.Clear(); }

void PopupRateDialog::SetRateStar(double star) {
    eng::Stores::Secure().SetDouble(StarKey, star);
    eng::Stores::Secure().Save();
}

double PopupRateDialog::GetRateStar() { return eng::Stores::Secure().GetDouble(StarKey, 0); }

void PopupRateDialog::SetShowRateLater(bool chosen) {
    eng::Stores::Secure().SetBool(ChoiceKey, chosen);
    eng::Stores::Secure().Save();
}

bool PopupRateDialog::GetShowRateLater() { return eng::Stores::Secure().GetBool(ChoiceKey, false); }

PopupRateDialog* BuildPopupRateDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "PopupRateDialog", {960, 1000}, LocKey("Rate Us"));
    // Hidden before the dialog component is added: OnEnable binds sendBtn and notNowBtn, which are
    // assigned only at the end of this function.
    f.root->SetActive(false);
    // Only Send and Not now close the prompt.
    f.close->gameObject()->SetActive(false);
    f.background->SetInteractable(false);

    eng::Text* ask = Label(f.body, "Message", LocKey("Enjoying the harbour? Rate it with the stars!"),
                           {0.5f, 1}, {0, -110}, {840, 200}, 56, kInk);
    ask->SetWrap(true);

    eng::Object* holder = Place(f.body, "StarsHolder", {0.5f, 0.5f}, {0, 40}, {850, 170});
    auto* dialog = f.root->AddComponent<PopupRateDialog>();
    constexpr float kStep = 170;
    for (int i = 0; i < kStars; ++i) {
        // Centres the row on the holder: i = 0 gives -340, i = 2 gives 0 and i = 4 gives 340. With
        // stars 150 wide the row spans 830 of the holder's 850.
        const float x = (static_cast<float>(i) - (kStars - 1) / 2.f) * kStep;
        // StarIndexOf reads the index back from this name, so the '_' and the number must stay.
        eng::Object* star = Place(holder, "Star_" + std::to_string(i), {0.5f, 0.5f}, {x, 0}, {150, 150});
        eng::Image* unlit = AddImage(star, kShadow, "fx_star", "Sprites/AtlasBgFx");
        unlit->SetColor({0.45f, 0.47f, 0.52f, 0.55f});
        // Must remain the star's first child, since ShowLit switches child 0.
        eng::Object* lit = Fill(star, "Lit");
        // Takes no raycasts, so a tap on a lit star still lands on the star's own button graphic.
        AddImage(lit, kGold, "fx_star", "Sprites/AtlasBgFx")->SetRaycastTarget(false);
        lit->SetActive(false);
        auto* tap = star->AddComponent<eng::Button>();
        tap->SetTargetGraphic(unlit);
        tap->SetTransition(eng::Selectable::Transition::None);
        tap->onClick.AddPersistentListener([dialog, star] { dialog->StarClicked(star); });
    }

    eng::Button* later = MakeButton(f.body, "NotNowBtn", {0.5f, 0}, {-210, 110}, {360, 150}, kRed, "btn_red",
                                    LocKey("Not now"));
    eng::Button* send =
        MakeButton(f.body, "SendBtn", {0.5f, 0}, {210, 110}, {360, 150}, kGreen, "btn_green", LocKey("Send"));

    dialog->dialogType = GameData::E_Activity::PopupRate;
    dialog->sendBtn = send;
    dialog->notNowBtn = later;
    dialog->starsHolder = holder->transform();
    return dialog;
}

HARBOUR_FEATURE(PopupRateDialog) {
    features::RegisterDialog({GameData::E_Activity::PopupRate, features::Layer::OverOthers, 90,
                              [](eng::Object* canvas) -> BaseUI* { return BuildPopupRateDialog(canvas); }});
    UIOutlets::RateMayShow = [] { return !PopupRateDialog::GetShowRateLater(); };
    UIOutlets::RateShown = &RateKit::MarkShown;
    features::AddBootReset("RateKit", &RateKit::ResetStatics);
}
