#pragma once
// How a feature folder joins the game without editing a shared file. A feature's .cpp holds one
// HARBOUR_FEATURE block; its statements run once, when the program starts (before main), and
// register the feature's parts here:
//
//   HARBOUR_FEATURE(QuestManager) {
//       features::AddManager<QuestManager>("QuestManager", features::Where::State,
//                                          features::startup::Quest, &QuestManager::InitData);
//   }
//   HARBOUR_FEATURE(QuestPanel) {
//       features::RegisterDialog({GameData::E_Activity::Quest, features::Layer::Full, 60,
//                                 [](eng::Object* canvas) -> BaseUI* { return BuildQuestPanel(canvas); }});
//       features::AddButton(GameData::E_Activity::Quest, features::Column::Left, 10, "btn_main_quest",
//                           LocKey("Quests"), nullptr, true);
//   }
//
// The main scene then creates the registered managers, dialogs and buttons, GameManager runs the
// registered start-up steps at their places, game::Boot runs the registered resets before the
// first scene and the registered hooks once it has loaded. Registering a part twice under the
// same name or type replaces the earlier registration.
//
// Blocks run in no fixed order between files: what depends on order carries its own (a manager's
// start-up position, a dialog's layer and order, a button's column and order); boot resets and
// after-first-scene hooks must not depend on one another. A block may set plugs (the inline
// outlets of framework/ and data/): those are defined by headers the block includes, so they are
// initialised before it runs.
#include <functional>
#include <string>
#include <vector>

#include "data/config/GameData.h"
#include "engine/core/Object.h"

class BaseUI;
class UIManager;
namespace eng {
class Button;
}

namespace features {

using E_Activity = GameData::E_Activity;

// ---- managers ----------------------------------------------------------------------------------

// Where a manager's object is made: with the player-state managers of the main scene (before the
// screen), with the managers of the screen (after sound and music), or once for the whole run
// (kept across scene loads, made with the first main scene).
enum class Where { State, Screen, Persistent };

// The positions of the start-up steps that GameManager.InitData runs, in this order. A feature
// that needs a step picks a free number between two of them.
namespace startup {
constexpr int None = 0;  // the manager has no start-up step
constexpr int SceneLoading = 10, Player = 20, Goods = 30, Saves = 40, UI = 50, Bonus = 60, Currency = 70,
              Exchange = 80, Shop = 90, Quest = 100, SignIn = 110, Roulette = 120, DailyTruck = 130,
              Precious = 140, Treasure = 150, SeaMonster = 160, FuncOpen = 170, Talk = 180, MysticStore = 190,
              Activity = 200;
}  // namespace startup

struct ManagerEntry {
    std::string name;  // the object's name and the start-up step's name
    Where where = Where::State;
    int startup = startup::None;
    // Adds the manager component to a fresh object of its name.
    std::function<void(eng::Object*)> add;
    // Whether an instance is running (a persistent one is not made twice).
    std::function<bool()> exists;
    // The start-up step; false when the manager is missing from the scene.
    std::function<bool()> init;
};
void RegisterManager(ManagerEntry entry);

template <class M>
void AddManager(const std::string& name, Where where, int startupAt = startup::None,
                void (M::*initData)() = nullptr) {
    ManagerEntry e;
    e.name = name;
    e.where = where;
    e.startup = initData ? startupAt : startup::None;
    // A persistent manager moves itself out of the scene when it wakes (a manager with a singleton
    // base of its own keeps itself across scenes).
    e.add = [where](eng::Object* o) {
        M* m = o->AddComponent<M>();
        if constexpr (requires { m->_IsPersistent; }) m->_IsPersistent = where == Where::Persistent;
    };
    e.exists = [] { return M::Instance() != nullptr; };
    if (initData)
        e.init = [initData] {
            M* m = M::Instance();
            if (!m) return false;
            (m->*initData)();
            return true;
        };
    RegisterManager(std::move(e));
}

// The registered managers of one kind of place, in registration order.
std::vector<const ManagerEntry*> Managers(Where where);
// Makes the registered managers of that place, each on an object of its own (a duplicate singleton
// removes its whole object); a persistent one only while none runs.
void CreateManagers(Where where);
// Every registered start-up step, by position (equal positions by name).
std::vector<const ManagerEntry*> StartupSteps();

// ---- dialogs -----------------------------------------------------------------------------------

// Full dialogs close every other when they open; over-others ones open above what is shown and
// are built after (so drawn above) every full dialog. Within a layer, lower order builds first.
enum class Layer { Full, OverOthers };

struct DialogEntry {
    E_Activity type = E_Activity::Default;
    Layer layer = Layer::Full;
    int order = 0;
    // Builds the dialog hidden under the dialog canvas and returns it.
    std::function<BaseUI*(eng::Object* canvas)> build;
};
void RegisterDialog(DialogEntry entry);
// The registered dialog of a type, or null.
const DialogEntry* DialogOf(E_Activity type);
// Every registered dialog: full ones first, then over-others ones, each by order.
std::vector<const DialogEntry*> Dialogs();

// ---- main-screen pieces ------------------------------------------------------------------------

// The two columns of feature buttons down the sides of the main screen, and the row beside the
// wallet counters on the top bar.
enum class Column { Left, Right, TopBar };

struct ButtonEntry {
    E_Activity type = E_Activity::Default;
    Column column = Column::Left;
    int order = 0;         // place in its column, top first
    std::string icon;      // the button's picture
    std::string labelKey;  // its name under the picture (a localisation key)
    // A tap: opens the dialog of the type when empty.
    std::function<void(UIManager&)> onClick;
    // Level-gated through the feature buttons' unlock rules (new mark, red dot, countdown).
    bool unlocks = true;
    // The button object's name; empty: "Btn" and the type's number.
    std::string objectName;
};
void RegisterButton(ButtonEntry entry);
inline void AddButton(E_Activity type, Column column, int order, std::string icon, std::string labelKey,
                      std::function<void(UIManager&)> onClick = nullptr, bool unlocks = true,
                      std::string objectName = "") {
    RegisterButton({type, column, order, std::move(icon), std::move(labelKey), std::move(onClick), unlocks,
                    std::move(objectName)});
}
// The registered button of a type, or null.
const ButtonEntry* ButtonOf(E_Activity type);
std::vector<const ButtonEntry*> Buttons(Column column);

// A piece of the top bar that a feature builds itself (the season pass's heart counter).
struct BannerEntry {
    std::string name;
    int order = 0;
    std::function<void(eng::Object* topBar, UIManager& ui)> build;
};
void RegisterBanner(BannerEntry entry);
std::vector<const BannerEntry*> Banners();

// ---- boot ----------------------------------------------------------------------------------------

// Statics of a feature that a previous run in this process may have left; run by game::Boot
// before the first scene (tests boot many times in one process).
void AddBootReset(const std::string& name, std::function<void()> reset);
void RunBootResets();
// Run once by game::Boot right after the first scene has loaded.
void AddAfterFirstScene(const std::string& name, std::function<void()> hook);
void RunAfterFirstScene();

// Runs a feature's registration block once at program start.
struct Registrar {
    explicit Registrar(void (*fn)()) { fn(); }
};

}  // namespace features

#define HARBOUR_FEATURE_CAT2(a, b) a##b
#define HARBOUR_FEATURE_CAT(a, b) HARBOUR_FEATURE_CAT2(a, b)
// Opens a feature's registration block; `name` only has to be unique in its file.
#define HARBOUR_FEATURE(name)                                                   \
    static void HARBOUR_FEATURE_CAT(RegisterFeature_, name)();                  \
    [[maybe_unused]] static const ::features::Registrar HARBOUR_FEATURE_CAT(    \
        featureRegistrar_, name){&HARBOUR_FEATURE_CAT(RegisterFeature_, name)}; \
    static void HARBOUR_FEATURE_CAT(RegisterFeature_, name)()
