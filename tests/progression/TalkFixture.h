#pragma once
// The real game booted headless (the tutorial done, unless a test meets it as a new player), for the
// talk and tutorial tests: the talk tables may be changed in place (a copy of the shipped tables
// with the test's edits, loaded as the game's), the talk pop-up read and tapped through, the reward
// inbox read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Driver.h"
#include "data/config/ConfigLoader.h"
#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIManager.h"
#include "progression/BaseBubble.h"
#include "progression/TalkDialog.h"
#include "progression/TalkManager.h"
#include "support/GameHarness.h"

namespace talkfixture {

using G = TalkGameData::E_TalkGroup;
using Json = nlohmann::json;

class TalkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        // Off, the tutorial counts as done: its talks would stand over the harbour.
        h.tutorial = tutorial;
        ASSERT_TRUE(h.StartToHarbour());
        if (tutorial) return;  // its first talk may be up already
        UI()->CloseAllDialog();
        game::drive::Frames(1);
    }
    void TearDown() override {
        h.Stop();
        // The next boot loads the shipped tables again; so does a test that runs without one.
        GameTables::LoadAll(GameTables::DefaultConfigDir(), nullptr);
        CurrencyManager::ResetStaticsForPlayMode();
    }

    // Loads the shipped tables with `edit` applied to the talk and game sets, and lets the talk
    // manager read them (its record is read again from the store). The edits may break the rules the
    // shipped tables keep (a reward id without its row).
    void UseTables(const std::function<void(Json& talk, Json& game)>& edit) {
        const std::string from = GameTables::DefaultConfigDir();
        const std::string to = h.dataDir() + "/tables";
        std::filesystem::create_directories(to);
        auto read = [&](const char* f) {
            std::ifstream in(from + "/" + f);
            return Json::parse(in);
        };
        Json cfg = read("CfgGameData.json"), game = read("GameData.json"), talk = read("TalkGameData.json");
        edit(talk, game);
        std::ofstream(to + "/CfgGameData.json") << cfg.dump();
        std::ofstream(to + "/GameData.json") << game.dump();
        std::ofstream(to + "/TalkGameData.json") << talk.dump();
        std::vector<std::string> errors;
        ASSERT_TRUE(GameTables::Main().Load(to, &errors, DataCheckOptions(false)))
            << (errors.empty() ? "" : errors.front());
        Talks()->InitData();
    }
    // Forgets the talk record, as for a new player.
    void ForgetTalks() {
        eng::Stores::Secure().DeleteKey(TalkManager::SaveJsonKey);
        Talks()->InitData();
    }

    static Json& Row(Json& set, const char* table, int id) {
        for (Json& r : set[table])
            if (r["_Id"] == id) return r;
        throw std::runtime_error("no such row");
    }
    static Json& Group(Json& talk, int id) { return Row(talk, "_C_TalkGroupItems", id); }
    static Json& Line(Json& talk, int id) { return Row(talk, "_C_TalkItems", id); }

    static UIManager* UI() { return UIManager::Instance(); }
    static TalkManager* Talks() { return TalkManager::Instance(); }
    static TalkDialog* Dialog() {
        return UI()->GetActiveDialogByType<TalkDialog>(GameData::E_Activity::PopTalk);
    }
    static bool Shown() { return Dialog() && Dialog()->gameObject()->activeInHierarchy(); }
    static BaseBubble* Bubble() { return Dialog() ? Dialog()->ActiveBubble() : nullptr; }
    static std::string Said() {
        BaseBubble* b = Bubble();
        return b && b->talkText ? b->talkText->text() : "";
    }
    static void Open(G type) {
        UI()->ShowTalkDialog(type);
        game::drive::Frames(1);
    }
    // Taps the background until the talk closes; the number of taps.
    static int TapThrough() {
        int taps = 0;
        while (Shown() && taps < 20) {
            Dialog()->bgBtn->Click();
            ++taps;
            game::drive::Frames(1);
        }
        return taps;
    }
    static std::vector<LostRewardPtr>& Inbox() {
        return GameSaveAndLoadManager::Instance()->saveLostRewardData.lostRewardStuffList;
    }
    static TalkManager::E_TalkState StateOf(int groupId) {
        auto r = Talks()->GetUserTalkDataByGroupId(groupId);
        return r ? r->talkState : TalkManager::E_TalkState::NotStart;
    }

    // A new player who meets the tutorial.
    bool tutorial = false;
    GameHarness h;
};

}  // namespace talkfixture
