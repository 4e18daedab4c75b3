// Every text in its box, in every language: the main screen at level 1 and at level 30 (every
// feature and event button showing) and every registered dialog, each in all eight languages at the
// phone's size of 540 x 960, measured with the fonts the screen draws with. A text fails where the
// block it draws leaves its own box or the screen, or overlaps another text or a control it does
// not belong to or stand on; a label in the harbour's world fails where it leaves the picture it
// is written on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/View.h"
#include "engine/render/sdl/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "framework/core/Features.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "harbour/ui/GroundItemGo.h"
#include "progression/PlayerLevel.h"
#include "render/Shots.h"
#include "support/GameHarness.h"

namespace {

using E = GameData::E_Activity;

// Screens whose texts other work is mending now; emptied once that work is in.
const std::set<std::string> kKnownOverflow = {};

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Inside(const Box& o, float slack) const {
        return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
    }
    bool Overlaps(const Box& o, float slack) const {
        return std::min(x1, o.x1) - std::max(x0, o.x0) > slack &&
               std::min(y1, o.y1) - std::max(y0, o.y0) > slack;
    }
    bool Empty() const { return x1 - x0 < 0.5f || y1 - y0 < 0.5f; }
};

eng::Object* ParentOf(const eng::Object* o) {
    eng::Transform* p = o->transform()->parent();
    return p ? p->gameObject() : nullptr;
}

bool IsOrUnder(const eng::Object* o, const eng::Object* root) {
    for (; o; o = ParentOf(o))
        if (o == root) return true;
    return false;
}

std::string PathOf(const eng::Object* o, const eng::Object* root) {
    std::string path;
    for (; o && o != root; o = ParentOf(o)) path = o->name() + (path.empty() ? "" : "/" + path);
    return path;
}

Box ScreenBox(const eng::Object* o) {
    Box b;
    eng::Canvas::ScreenRect(o, eng::View::Current(), b.x0, b.y0, b.x1, b.y1);
    return b;
}

// The screen box of a local rectangle of `o` (no rotation on the screens checked).
Box ScreenBoxOf(const eng::Object* o, const eng::Rect& local) {
    const Box whole = ScreenBox(o);
    const eng::Rect r = eng::RectOf(o)->rect();
    if (r.width <= 0 || r.height <= 0) return whole;
    const float sx = (whole.x1 - whole.x0) / r.width, sy = (whole.y1 - whole.y0) / r.height;
    // Screen y grows downwards.
    return {whole.x0 + (local.xMin() - r.xMin()) * sx, whole.y0 + (r.yMax() - local.yMax()) * sy,
            whole.x0 + (local.xMax() - r.xMin()) * sx, whole.y0 + (r.yMax() - local.yMin()) * sy};
}

// The nearest clipping mask above `o`, or null.
const eng::Object* MaskOf(const eng::Object* o) {
    for (o = ParentOf(o); o; o = ParentOf(o))
        if (o->GetComponent<eng::RectMask2D>()) return o;
    return nullptr;
}

// Whether `a` is the drop shadow of `b` (or the other way round): the same text one step aside.
bool ShadowPair(const eng::Object* a, const eng::Object* b) {
    return ParentOf(a) == ParentOf(b) &&
           (a->name() == b->name() + "Shadow" || b->name() == a->name() + "Shadow");
}

struct Shown {
    const eng::Text* text;
    Box drawn;
};

// The faults of the texts under `root`, measured with the screen's fonts at 540 x 960.
std::vector<std::string> Faults(const eng::Object* root) {
    std::vector<std::string> faults;
    std::unique_ptr<eng::RenderBackend> fonts = eng::sdl::CreateOffscreenBackend(shots::kW, shots::kH);
    if (!fonts) return {"no offscreen backend"};
    const int sw = eng::Screen::width(), sh = eng::Screen::height();
    eng::Screen::SetSize(shots::kW, shots::kH);
    std::unique_ptr<eng::RenderBackend> previous = eng::Render::TakeBackend();
    eng::Render::SetBackend(std::move(fonts));
    eng::Render::DrawFrame();
    const Box screenBox{0, 0, static_cast<float>(shots::kW), static_cast<float>(shots::kH)};

    std::vector<Shown> shown;
    for (eng::Text* t : eng::Object::FindObjectsOfType<eng::Text>()) {
        const eng::Object* o = t->gameObject();
        if (!t->isActiveAndEnabled() || t->isWorldLabel() || t->text().empty() || t->drawColor().a <= 0.01f ||
            !IsOrUnder(o, root))
            continue;
        const Box own = ScreenBox(o);
        // A row scrolled out of its list's view is not seen.
        if (const eng::Object* mask = MaskOf(o); mask && !own.Overlaps(ScreenBox(mask), 0)) continue;
        const Box drawn = ScreenBoxOf(o, t->drawnRect());
        if (drawn.Empty()) continue;
        const std::string name = PathOf(o, root) + " \"" + t->plainText() + "\"";
        if (!drawn.Inside(own, 1.0f))
            faults.push_back(name + " leaves its box");
        else if (!drawn.Inside(screenBox, 0.5f))
            faults.push_back(name + " leaves the screen");
        shown.push_back({t, drawn});
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const eng::Object* a = shown[i].text->gameObject();
            const eng::Object* b = shown[j].text->gameObject();
            if (ShadowPair(a, b) || !shown[i].drawn.Overlaps(shown[j].drawn, 1.0f)) continue;
            faults.push_back(PathOf(a, root) + " \"" + shown[i].text->plainText() + "\" overlaps " +
                             PathOf(b, root) + " \"" + shown[j].text->plainText() + "\"");
        }
    // A text over a control it is not part of takes that control's place.
    for (eng::Button* button : eng::Object::FindObjectsOfType<eng::Button>()) {
        const eng::Object* bo = button->gameObject();
        if (!button->isActiveAndEnabled() || !IsOrUnder(bo, root)) continue;
        const Box area = ScreenBox(bo);
        for (const Shown& s : shown) {
            const eng::Object* to = s.text->gameObject();
            // A text wholly on a control sits on it (a dialog's backdrop, a cell's button); one
            // within its own plate is a badge pinned on the control's corner.
            const eng::Object* plate = ParentOf(to);
            if (IsOrUnder(to, bo) || IsOrUnder(bo, plate) || !s.drawn.Overlaps(area, 2.0f) ||
                s.drawn.Inside(area, 0) ||
                (plate && eng::RectOf(plate) && s.drawn.Inside(ScreenBox(plate), 1.0f)))
                continue;
            faults.push_back(PathOf(to, root) + " \"" + s.text->plainText() + "\" lies over the control " +
                             PathOf(bo, root));
        }
    }
    eng::Render::SetBackend(std::move(previous));
    eng::Screen::SetSize(sw, sh);
    return faults;
}

// The faults of the labels in the harbour's world (a ship's level, a berth's timer, price and
// speed-up, the sea monster's countdown): each stays on the picture it is written on, the sprite
// of its own object or else of its parent.
std::vector<std::string> WorldFaults() {
    std::vector<std::string> faults;
    std::unique_ptr<eng::RenderBackend> fonts = eng::sdl::CreateOffscreenBackend(shots::kW, shots::kH);
    if (!fonts) return {"no offscreen backend"};
    std::unique_ptr<eng::RenderBackend> previous = eng::Render::TakeBackend();
    eng::Render::SetBackend(std::move(fonts));
    for (const eng::Text* t : eng::Text::LiveWorldLabels()) {
        const eng::Object* o = t->gameObject();
        if (!o->activeInHierarchy() || t->text().empty() || t->drawColor().a <= 0.01f) continue;
        const eng::SpriteRenderer* plate = o->GetComponent<eng::SpriteRenderer>();
        if (!plate && ParentOf(o)) plate = ParentOf(o)->GetComponent<eng::SpriteRenderer>();
        if (!plate || !plate->isActiveAndEnabled()) continue;
        eng::Vec2 mn, mx;
        plate->WorldBounds(mn, mx);
        const eng::Rect r = t->drawnRect();
        const eng::Vec3 at = o->transform()->position();
        const eng::Vec3 scale = o->transform()->lossyScale();
        const float unit = 1 / eng::Text::kWorldLabelPixelsPerUnit;
        const Box drawn{at.x + r.xMin() * unit * scale.x, at.y + r.yMin() * unit * scale.y,
                        at.x + r.xMax() * unit * scale.x, at.y + r.yMax() * unit * scale.y};
        if (!drawn.Inside({mn.x, mn.y, mx.x, mx.y}, 0.01f))
            faults.push_back(PathOf(o, nullptr) + " \"" + t->plainText() + "\" leaves its picture");
    }
    eng::Render::SetBackend(std::move(previous));
    return faults;
}

class TextFit : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(shots::Boot(h));
        shots::Settle(0.3);
    }
    void TearDown() override { Localization::SetLanguage("en"); }

    // Checks `root` in every language, `prepare` run after each switch.
    void InEveryLanguage(const std::string& screen, const std::function<const eng::Object*()>& prepare) {
        for (const std::string& code : Localization::Codes()) {
            Localization::SetLanguage(code);
            game::drive::Frames(2);
            const eng::Object* root = prepare();
            if (!root) {
                ADD_FAILURE() << screen << ": nothing to check";
                return;
            }
            game::drive::Frames(2);
            for (const std::string& f : Faults(root)) report_[screen].push_back(code + ": " + f);
        }
    }
    void ExpectNoFaults() {
        for (const auto& [screen, faults] : report_) {
            if (faults.empty()) continue;
            std::ostringstream all;
            for (const std::string& f : faults) all << "\n  " << f;
            if (kKnownOverflow.count(screen)) {
                std::printf("[known] %s: %zu texts out of place\n", screen.c_str(), faults.size());
                continue;
            }
            ADD_FAILURE() << screen << ": " << faults.size() << " texts out of place" << all.str();
        }
    }
    static const eng::Object* MainScreen() {
        UIManager::Instance()->CloseAllDialog();
        return eng::Object::Find("MainCanvas");
    }
    std::map<std::string, std::vector<std::string>> report_;
    GameHarness h;
};

TEST_F(TextFit, TheMainScreenAtLevelsOneAndThirty) {
    InEveryLanguage("main screen, level 1", MainScreen);
    PlayerManager::Instance()->SetPlayerLevel(30);
    PlayerLevel::Instance()->InitData();
    GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance();
    saves->AddLostReward(E::SeasonPass, {});
    FuncOpenManager::Instance()->OpenAllFuncBtn();
    for (auto& [type, button] : UIManager::Instance()->featureButtons)
        if (eng::Button* b = button.get()) b->gameObject()->SetActive(true);
    // Ships of one and two digits on the berths, one at sea, a berth being built, and the sea
    // monster counting down.
    ParkingManager* grid = ParkingManager::Instance();
    for (auto& ref : grid->parkingPlaceGoList)
        if (ParkingPlaceGo* place = ref.get();
            place && place->GetState() == ParkingEnums::E_PlaceState::Normal && !place->GetPlaneGo()) {
            const int level = place->GetPlaceIndex() % 2 ? 7 : 12 + place->GetPlaceIndex();
            GroundManager::Instance()->SpawnAPlaneGo(
                GroundManager::Instance()->CreatePlaneData(level, place->GetPlaceIndex()), place, false);
        }
    if (eng::Object* octopus = GroundManager::Instance()->octopusGo.get()) {
        octopus->SetActive(true);
        if (auto* marker = octopus->GetComponent<GroundItemGo>())
            marker->UpdateTime(2 * 86400 + 16 * 3600 + 3166);
    }
    game::drive::Wait(1.5);
    InEveryLanguage("main screen, level 30", MainScreen);
    for (const std::string& f : WorldFaults()) report_["harbour labels"].push_back(f);
    ExpectNoFaults();
}

std::string TypeName(E type) {
    static const std::map<E, std::string> names = {
        {E::Craft, "Craft"},
        {E::WorkShop, "WorkShop"},
        {E::Career, "Career"},
        {E::Setting, "Setting"},
        {E::Roulette, "Roulette"},
        {E::Consumer, "Consumer"},
        {E::Quest, "Quest"},
        {E::SignIn, "SignIn"},
        {E::PlaneShop, "PlaneShop"},
        {E::RubyShop, "RubyShop"},
        {E::FishDepot, "FishDepot"},
        {E::Technology, "Technology"},
        {E::Booster, "Booster"},
        {E::PopBonus, "PopBonus"},
        {E::OfflineEarning, "OfflineEarning"},
        {E::MergePlane, "MergePlane"},
        {E::LevelUpBonus, "LevelUpBonus"},
        {E::PopConfirm, "PopConfirm"},
        {E::DailyTruck, "DailyTruck"},
        {E::Monster, "Monster"},
        {E::SimpleExchange, "SimpleExchange"},
        {E::SeasonPass, "SeasonPass"},
        {E::PointsRewards, "PointsRewards"},
        {E::PreciousNormal, "PreciousNormal"},
        {E::PreciousAdvance, "PreciousAdvance"},
        {E::TimePotions, "TimePotions"},
        {E::Treasure, "Treasure"},
        {E::PopTalk, "PopTalk"},
        {E::PopRewards, "PopRewards"},
        {E::FreeBox, "FreeBox"},
        {E::MysticStore, "MysticStore"},
        {E::LostReward, "LostReward"},
        {E::UserBoxBanner, "UserBoxBanner"},
        {E::PopupRate, "PopupRate"},
        {E::PopupSpeedUp, "PopupSpeedUp"},
    };
    auto it = names.find(type);
    return it == names.end() ? "dialog " + std::to_string(static_cast<int>(type)) : it->second;
}

// The registered dialogs in four shares, run side by side.
class TextFitDialogs : public TextFit, public ::testing::WithParamInterface<int> {};
constexpr int kShares = 4;

TEST_P(TextFitDialogs, EveryRegisteredDialog) {
    PlayerManager::Instance()->SetPlayerLevel(30);
    PlayerLevel::Instance()->InitData();
    FuncOpenManager::Instance()->OpenAllFuncBtn();
    GameSaveAndLoadManager::Instance()->AddLostReward(E::SeasonPass, {});
    game::drive::Wait(0.5);
    UIManager* ui = UIManager::Instance();
    // The dialogs that open with an argument get one a player would see.
    const std::map<E, DialogArgs> args = {
        {E::OfflineEarning, DialogArgs{5400.0}},
        {E::MergePlane, DialogArgs{4}},
        {E::LevelUpBonus, DialogArgs{6}},
        {E::PopupSpeedUp, DialogArgs{4}},  // a fresh harbour builds its fifth berth
    };
    // The ones opened from a situation of their own, checked elsewhere.
    const std::set<E> skipped = {E::PopTalk, E::PopRewards, E::FreeBox, E::PopConfirm};
    int index = 0;
    for (const features::DialogEntry* entry : features::Dialogs()) {
        const E type = entry->type;
        if (index++ % kShares != GetParam() || skipped.count(type)) continue;
        InEveryLanguage(TypeName(type), [&]() -> const eng::Object* {
            ui->CloseAllDialog();
            game::drive::Frames(1);
            auto it = args.find(type);
            ui->ShowDialogByType(type, it == args.end() ? DialogArgs() : it->second);
            game::drive::Wait(0.5);
            for (auto d = ui->dialogList.rbegin(); d != ui->dialogList.rend(); ++d)
                if (BaseUI* dialog = d->get();
                    dialog && dialog->dialogType == type && dialog->gameObject()->activeInHierarchy())
                    return dialog->gameObject();
            return nullptr;
        });
    }
    ui->CloseAllDialog();
    ExpectNoFaults();
}

INSTANTIATE_TEST_SUITE_P(Shares, TextFitDialogs, ::testing::Range(0, kShares),
                         [](const auto& info) { return "share" + std::to_string(info.param); });

}  // namespace
