#include "app/Game.h"

#include <algorithm>
#include <memory>

#include "app/scenes/Scenes.h"
#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/EarningManager.h"
#include "data/state/RecordStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/Paths.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/util/WallClock.h"
#include "framework/core/Features.h"
#include "framework/core/SceneLoading.h"
#include "framework/fx/SceneEffects.h"
#include "framework/ui/PopupDialog.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"

namespace game {
namespace {
std::shared_ptr<eng::FakeWallClock> g_clock;
double g_clockAhead = 0;  // absence already added to the fake clock, not yet seen as a frame's delta
std::function<bool(const std::string&)> g_screenshot;
std::string g_bootError;

// The store notice pop-up: waiting for the harbour, shown, and (for a store that cannot be
// written) whether the player chose to play on. Notices that arrive later in the run (a save that
// starts failing, a value found damaged when first read) get a pop-up of their own: each pop-up
// tells the notices from `g_noticeFrom` to `g_noticeTo`.
enum class NoticeState { None, Waiting, Shown, Done };
NoticeState g_notice = NoticeState::None;
bool g_playOn = false;
size_t g_noticeFrom = 0, g_noticeTo = 0;
bool g_refuseUnsaved = false;
std::string g_runError;

constexpr const char* kDamagedText =
    "Part of your saved game could not be read, so that part starts afresh. A copy of what was stored is "
    "kept in:";
constexpr const char* kKeyLostText =
    "The key that opens your saved game was missing or damaged, so a new game has started. Your old save "
    "and its key are kept in:";
constexpr const char* kCannotWriteText =
    "Your game cannot be saved: the folder below cannot be written. Press OK to play on without saving, or "
    "Cancel to quit.";

// The notices of the pop-up being shown, or of the next one.
std::vector<eng::StoreNotice> PendingNotices() {
    std::vector<eng::StoreNotice> all = eng::Stores::Notices();
    const size_t to =
        g_notice == NoticeState::Shown || g_notice == NoticeState::Done ? g_noticeTo : all.size();
    if (to > all.size() || g_noticeFrom >= to) return {};
    return {all.begin() + static_cast<std::ptrdiff_t>(g_noticeFrom),
            all.begin() + static_cast<std::ptrdiff_t>(to)};
}

// A pop-up that says the game cannot save asks whether to play on; any other only tells.
bool MustConfirm() {
    for (const eng::StoreNotice& n : PendingNotices())
        if (n.kind == eng::StoreNotice::Kind::CannotWrite) return true;
    return false;
}

bool HarbourUp() {
    LoadingManager* loading = LoadingManager::Instance();
    SceneLoadingManager* scenes = SceneLoadingManager::Instance();
    return eng::SceneManager::GetSceneByName("SceneGround").isLoaded() &&
           (!loading || !loading->isLoading()) && (!scenes || scenes->pendingScene.empty());
}

// Each frame: a headless run whose saves fail stops; a pop-up waits for the harbour, is shown
// and does its work; notices that came since then wait for the next one.
void NoticeFrame() {
    if (g_refuseUnsaved && eng::Stores::SaveFailures() > 0 && g_runError.empty()) {
        g_runError = "the game cannot be saved: the data folder " + eng::paths::DataDir() +
                     " can no longer be written; the run stops";
        eng::log::Error("[Game] " + g_runError);
        eng::Engine::Quit();
        return;
    }
    if (g_notice == NoticeState::Done && eng::Stores::Notices().size() > g_noticeTo) {
        g_noticeFrom = g_noticeTo;
        g_notice = NoticeState::Waiting;
        g_playOn = false;
    }
    if (g_notice == NoticeState::Waiting) {
        if (eng::Stores::Notices().size() <= g_noticeFrom) return;
        UIManager* ui = UIManager::Instance();
        if (!ui || !ui->popupDialog.get() || !HarbourUp()) return;
        const std::string text = StoreNoticeText();
        eng::log::Warning("[Game] the player is told: " + text);
        g_noticeTo = eng::Stores::Notices().size();
        g_notice = NoticeState::Shown;
        if (MustConfirm())
            ui->ShowConfirmPopupDialog(GameData::E_Activity::PopConfirm, text, [] { g_playOn = true; });
        else
            ui->ShowNoticePopupDialog(GameData::E_Activity::PopConfirm, text);
        return;
    }
    if (g_notice != NoticeState::Shown) return;
    UIManager* ui = UIManager::Instance();
    PopupDialog* popup = ui ? ui->popupDialog.get() : nullptr;
    if (popup && popup->gameObject()->activeInHierarchy()) return;
    const bool mustConfirm = MustConfirm();
    g_notice = NoticeState::Done;
    if (mustConfirm && !g_playOn) {
        // Not confirmed: the player would rather not play where nothing is kept.
        eng::log::Info("[Game] the player chose to quit rather than play without saving");
        eng::Device::Quit();
    }
}
}  // namespace

const std::string& BootError() { return g_bootError; }

namespace {
void ForgetClock() {
    if (!g_clock) return;
    eng::WallClock::ResetSource();
    g_clock.reset();
}
}  // namespace

bool StoreNoticeShown() { return g_notice == NoticeState::Shown || g_notice == NoticeState::Done; }

std::string StoreNoticeText() {
    using Kind = eng::StoreNotice::Kind;
    const auto notices = PendingNotices();
    std::string text;
    for (Kind kind : {Kind::CannotWrite, Kind::KeyLost, Kind::Damaged}) {
        std::vector<std::string> places;
        bool any = false;
        for (const auto& n : notices) {
            if (n.kind != kind) continue;
            any = true;
            if (!n.keptAt.empty() && std::find(places.begin(), places.end(), n.keptAt) == places.end())
                places.push_back(n.keptAt);
        }
        if (!any) continue;
        if (!text.empty()) text += "\n\n";
        text += Localization::Get(kind == Kind::CannotWrite ? kCannotWriteText
                                  : kind == Kind::KeyLost   ? kKeyLostText
                                                            : kDamagedText);
        for (size_t i = 0; i < places.size() && i < 3; ++i) text += "\n" + places[i];
        if (places.size() > 3) text += "\n…";
    }
    return text;
}

const std::string& RunError() { return g_runError; }

void AdvanceWallClock(double seconds) {
    if (g_clock && seconds > 0) g_clock->Advance(seconds);
}

void ReturnAfter(double seconds) {
    if (!(seconds > 0)) return;
    // The first frame back carries the absence as its real delta; the clock has already moved
    // by it here, so that frame must not move it a second time.
    eng::Time::AddRealTime(seconds);
    if (g_clock) {
        g_clock->Advance(seconds);
        g_clockAhead += seconds;
    }
}

void SetScreenshotWriter(std::function<bool(const std::string&)> writer) { g_screenshot = std::move(writer); }

bool Screenshot(const std::string& path) {
    if (!g_screenshot) {
        eng::log::Warning("[Game] no drawing backend: screenshot " + path + " skipped");
        return false;
    }
    return g_screenshot(path);
}

bool Boot(const BootOptions& options) {
    eng::Engine::Reset();
    eng::log::SetEcho(options.echoLog);
    if (!options.dataDir.empty()) eng::paths::SetDataDir(options.dataDir);
    const std::string& dir = eng::paths::DataDir();
    eng::log::OpenFile(dir + "/harbour.log");
    eng::log::Announce("[Game] data folder " + dir + "; the full log is its harbour.log");
    if (options.clock) {
        // A fixed start that then moves with the frames, so a headless run is repeatable.
        g_clock = std::make_shared<eng::FakeWallClock>();
        g_clockAhead = 0;
        g_clock->Set(*options.clock);
        eng::WallClock::SetSource(g_clock);
        eng::Engine::AddSystem(eng::Phase::EndOfFrame, [] {
            if (!g_clock) return;
            const double frame = eng::Time::unscaledDeltaTime();
            const double already = std::min(g_clockAhead, frame);
            g_clockAhead -= already;
            g_clock->Advance(frame - already);
        });
    }
    g_bootError.clear();
    g_notice = NoticeState::None;
    g_playOn = false;
    g_noticeFrom = g_noticeTo = 0;
    g_refuseUnsaved = options.refuseUnsaved;
    g_runError.clear();
    // The stores exist before the first scene: the wallet reads them then. A second copy of the
    // game on the same folder stops here, before it reads or writes anything.
    staterecord::WatchDamagedValues();
    eng::Stores::Open(dir);
    if (eng::Stores::InUse()) {
        g_bootError = "another copy of the game is using the data folder " + dir +
                      "; only one copy can run on a folder at a time";
        eng::log::Error("[Game] " + g_bootError);
        ForgetClock();
        return false;
    }
    if (!eng::Stores::LockError().empty()) {
        g_bootError = eng::Stores::LockError() +
                      "; only one copy can run on a folder at a time, and the game "
                      "cannot make sure of it";
        eng::log::Error("[Game] " + g_bootError);
        ForgetClock();
        return false;
    }
    if (!eng::Stores::CanSave()) {
        const std::string message = "the game cannot be saved: the data folder " + dir + " cannot be written";
        eng::log::Error("[Game] " + message);
        if (options.refuseUnsaved) {
            g_bootError = message;
            ForgetClock();
            return false;
        }
    }
    std::vector<std::string> errors;
    if (!GameTables::LoadAll(GameTables::DefaultConfigDir(), &errors)) {
        g_bootError = "the configuration tables could not be loaded; the game cannot start";
        eng::log::Error("[Game] " + g_bootError);
        return false;
    }
    eng::Engine::AddSystem(eng::Phase::Shutdown, [] { eng::Stores::SaveAll(); });
    // Statics that a previous run in this process may have left (tests boot many times).
    Localization::ResetStaticsForPlayMode();
    CurrencyManager::ResetStaticsForPlayMode();
    EarningManager::onEarningChanged.Clear();
    features::RunBootResets();
    // The wallet is read before the first scene loads.
    CurrencyManager::Load();
    RegisterScenes();
    eng::SceneManager::LoadScene("SceneLoading");
    features::RunAfterFirstScene();
    // Whatever the stores met is shown once the harbour is up (records read during loading add to it).
    g_notice = NoticeState::Waiting;
    eng::Engine::AddSystem(eng::Phase::EndOfFrame, NoticeFrame);
    if (options.fps) {
        eng::Object* overlay = eng::Object::Create("FPSDisplay");
        eng::DontDestroyOnLoad(overlay);
        overlay->AddComponent<FPSDisplay>();
    }
    return true;
}

void Frame(double seconds) { eng::Engine::Step(seconds); }

void Shutdown() {
    // However the run ends (the window closed, the headless frames done, a script's last step),
    // the quit path runs once: everything still waiting in the write window is written and
    // committed before the scenes go.
    eng::Engine::Quit();
    eng::Engine::Shutdown();
    eng::Stores::Close();
    if (g_refuseUnsaved && eng::Stores::SaveFailures() > 0 && g_runError.empty())
        g_runError = "the game cannot be saved: the data folder " + eng::paths::DataDir() +
                     " can no longer be written; what was played since the last save is lost";
    ForgetClock();
    eng::log::Info("[Game] stopped");
    eng::log::CloseFile();
}

}  // namespace game
