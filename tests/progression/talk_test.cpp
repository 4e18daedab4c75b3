// Character talks in the running game: the talk record and its stored form, the Repeat rule, the
// rewards gathered line by line into one inbox packet, the portraits, and every trigger type of the
// shipped tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/state/EarningManager.h"
#include "data/state/RecordStore.h"
#include "engine/ui/Image.h"
#include "engine/util/Random.h"
#include "framework/ui/ItemGo.h"
#include "framework/util/Localization.h"
#include "harbour/ground/GroundManager.h"
#include "progression/TalkCharacter.h"
#include "tests/progression/TalkFixture.h"

namespace {

using namespace talkfixture;
using State = TalkManager::E_TalkState;

// Plays talks from their trigger to their end and checks what the player sees against what the
// game keeps. Most tests edit the talk tables, open a trigger type, tap through the lines, then
// read the bubble, the group's progress record and the inbox. Rewards collect in the bubble while
// lines are shown and reach the inbox only when the talk ends, which is also when the record
// changes. Those records outlast a showing, so tests that need a first showing clear them after
// changing the tables.
class TalkPlay : public TalkTest {};

// Reward rows of the tests, beside the shipped ones: a fishing-time catch and coins of earn time.
constexpr int kCatchRow = 901, kCoinsRow = 902;
// Works on the JSON handed to a UseTables callback, so the row exists only in tables built from
// that edit. The goods id is fixed at 1, which is what an earn time row pays out in.
void AddRewardRow(Json& game, int id, GameData::E_RewerType type, const char* count, int param) {
    game["_C_RewardsItems"].push_back({{"_Id", id},
                                       {"_Name", ""},
                                       {"_Desc", ""},
                                       {"_Reward_type", static_cast<int>(type)},
                                       {"_Goods_id", 1},
                                       {"_Count", count},
                                       {"_Param", param},
                                       {"_Other", ""}});
}

// The goods ids and counts of an inbox packet.
std::vector<std::pair<int, double>> Contents(const LostRewardPtr& packet) {
    std::vector<std::pair<int, double>> out;
    // Only the goods id is kept, so fish could not be told apart here; the catch further down is
    // compared by fishId instead.
    for (const auto& r : *packet->rewardStuffList) out.emplace_back(r->goodsId, r->count.ToDouble());
    return out;
}

TEST_F(TalkPlay, EveryTriggerTypeOfTheShippedTablesHasAGroupAndAFirstLine) {
    for (int v = 1; v <= 16; ++v) {
        const G type = static_cast<G>(v);
        SCOPED_TRACE(v);
        auto group = Talks()->GetCfgTalkGroupByType(type);
        ASSERT_NE(group, nullptr);
        // A previous id of 0 asks for the line that opens the talk.
        auto first = Talks()->GetNextCfgTalkByPreid(type, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(group->bubble_type() == TalkGameData::E_BubbleType::Normal ||
                    group->bubble_type() == TalkGameData::E_BubbleType::Guide);
        // Opened, the pop-up says the first line in the group's bubble.
        Open(type);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(Said(), Localization::Get(first->content()));
        EXPECT_EQ(Bubble() == Dialog()->talkGuide.get(),
                  group->bubble_type() == TalkGameData::E_BubbleType::Guide);
        // Closed before the next type opens, so each pass judges its own pop-up and not the one
        // before.
        UI()->CloseTalkDialog();
    }
}

TEST_F(TalkPlay, RepeatDecidesWhetherTheTalkShowsAgainAndRewardsComeOnce) {
    struct Case {
        int repeat;
        State after;
        bool showsAgain;
    };
    // Repeat 0 ends the talk for good, while -1 and 3 both let it show again but leave different
    // states behind: Start for -1, NotStart for 3.
    for (const Case c :
         {Case{0, State::End, false}, Case{-1, State::Start, true}, Case{3, State::NotStart, true}}) {
        SCOPED_TRACE(c.repeat);
        UseTables([&](Json& talk, Json&) {
            Group(talk, 1)["_Repeat"] = c.repeat;
            Line(talk, 20101)["_Rewards"] = "39";
        });
        // Rewards come once per record, so a claim left from the case before would leave this one
        // without a packet.
        ForgetTalks();
        const size_t inbox = Inbox().size();
        Open(G::Group2);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(TapThrough(), 1);
        EXPECT_EQ(StateOf(1), c.after);
        ASSERT_EQ(Inbox().size(), inbox + 1);
        EXPECT_EQ(Contents(Inbox().back()), (std::vector<std::pair<int, double>>{{11, 200}}));
        EXPECT_EQ(Inbox().back()->actType, GameData::E_Activity::Monster);
        UI()->CloseAllDialog();

        Open(G::Group2);
        EXPECT_EQ(Shown(), c.showsAgain);
        if (c.showsAgain) {
            EXPECT_TRUE(Bubble()->talkRewards->empty()) << "rewards the first time only";
            TapThrough();
        }
        EXPECT_EQ(Inbox().size(), inbox + 1);
        EXPECT_EQ(Contents(Inbox().back()), (std::vector<std::pair<int, double>>{{11, 200}}))
            << "a later showing leaves the packet handed out as it was";
        // For Repeat 0 nothing was shown the second time, so End simply stays; the other two must
        // return to the same state after a full second reading.
        EXPECT_EQ(StateOf(1), c.after);
        UI()->CloseAllDialog();
    }
}

TEST_F(TalkPlay, RewardsOfEveryLineGoIntoOnePacketAtTheEnd) {
    const double rate = EarningManager::Instance()->OfflineEarning().ToDouble();
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        std::vector<std::pair<int, double>> packet;  // empty: no packet
    };
    // Ids are split at commas with spaces ignored, and line order is kept. Row 39 named by both
    // lines stays two entries of 200 and is not merged into 400. Both -1 and an empty text mean no
    // reward, and the unknown id 9999 does not cost the valid 39 beside it.
    const std::vector<Case> cases = {
        {"two rows and one", "39, 67", " 39 ", {{11, 200}, {2, 10}, {11, 200}}},
        {"none", "-1", "", {}},
        {"an id without a row is skipped", "39,9999", "-1", {{11, 200}}},
        {"earn time", "902", "-1", {{1, 60 * rate + 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseTables([&](Json& talk, Json& game) {
            // The count of 60 is multiplied by the earning rate and the param is added on top: at
            // a rate of 10 the row would pay 60 * 10 + 7 = 607 coins.
            AddRewardRow(game, kCoinsRow, GameData::E_RewerType::EarnTime, "60", 7);
            Line(talk, 20201)["_Rewards"] = c.first;
            Line(talk, 20202)["_Rewards"] = c.second;
        });
        ForgetTalks();
        const size_t inbox = Inbox().size();
        Open(G::OctopusInit);
        ASSERT_TRUE(Shown());
        Dialog()->bgBtn->Click();
        EXPECT_EQ(Inbox().size(), inbox) << "nothing before the talk's end";
        EXPECT_EQ(Bubble()->rewardGo->activeSelf(), !c.packet.empty());
        TapThrough();
        if (c.packet.empty()) {
            EXPECT_EQ(Inbox().size(), inbox);
            // A talk that paid nothing does not count as claimed.
            EXPECT_FALSE(Talks()->GetRewardClaimed(2));
        } else {
            ASSERT_EQ(Inbox().size(), inbox + 1);
            auto got = Contents(Inbox().back());
            ASSERT_EQ(got.size(), c.packet.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].first, c.packet[i].first);
                // The tolerance grows with the amount, since the earn time value is computed from
                // a rate and may be large.
                EXPECT_NEAR(got[i].second, c.packet[i].second, 1e-6 * c.packet[i].second);
            }
            EXPECT_TRUE(Talks()->GetRewardClaimed(2));
        }
        UI()->CloseAllDialog();
    }

    // A fishing-time reward is the catch of 30 seconds of the best ships.
    UseTables([](Json& talk, Json& game) {
        AddRewardRow(game, kCatchRow, GameData::E_RewerType::FishingTime, "1", 0);
        Line(talk, 20201)["_Rewards"] = std::to_string(kCatchRow);
    });
    ForgetTalks();
    GroundManager::Instance()->ButtonBuyNewAdPlane(4);
    // The catch is random. Seeding with the same number before the reference roll and again before
    // the talk makes both draw the same sequence; without the second seed the talk would roll on
    // from where the reference stopped.
    eng::Random::Seed(99);
    const RewardStuffList expected = GroundManager::Instance()->GetRubyBuyRewardList(30.0);
    ASSERT_FALSE(expected.empty());
    eng::Random::Seed(99);
    Open(G::OctopusInit);
    ASSERT_TRUE(Shown());
    // Read while the talk is still open, from the bubble's own list, because nothing is in the
    // inbox yet.
    const RewardStuffList& got = *Bubble()->talkRewards;
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i]->fishId, expected[i]->fishId);
        EXPECT_DOUBLE_EQ(got[i]->count.ToDouble(), expected[i]->count.ToDouble());
    }
    UI()->CloseAllDialog();
}

TEST_F(TalkPlay, ATalkClosedEarlyDropsItsRewardsAndStartsAgainAtItsFirstLine) {
    UseTables([](Json& talk, Json&) {
        Line(talk, 20201)["_Rewards"] = "39";
        Line(talk, 20202)["_Rewards"] = "67";
    });
    ForgetTalks();
    const size_t inbox = Inbox().size();
    Open(G::OctopusInit);
    // The tap brings up the second line, so rows 39 and 67 are both gathered before the talk is
    // cut short.
    Dialog()->bgBtn->Click();
    ASSERT_EQ(Bubble()->talkRewards->size(), 2u);
    // The strip's cells sit on the black cell background, tinted.
    for (size_t c = 0; c < 2; ++c) {
        ItemGo* cell = Bubble()->itemGoList[c].get();
        ASSERT_TRUE(cell && cell->bgImg);
        EXPECT_TRUE(cell->bgImg->gameObject()->activeSelf());
        EXPECT_EQ(cell->bgImg->sprite(), cell->blackImg);
        EXPECT_NE(cell->blackImg, cell->blueImg);
        EXPECT_FLOAT_EQ(cell->bgImg->color().a, 0.25f);
    }
    UI()->CloseTalkDialog();
    EXPECT_EQ(Inbox().size(), inbox);
    EXPECT_EQ(StateOf(2), State::NotStart);
    EXPECT_FALSE(Talks()->GetRewardClaimed(2));

    Open(G::OctopusInit);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Said(), Localization::Get(Talks()->GetNextCfgTalkByPreid(G::OctopusInit, 0)->content()));
    // Only the first line's row 39 is there. Had the list survived the close, it would hold three
    // entries.
    EXPECT_EQ(Bubble()->talkRewards->size(), 1u) << "what the closed showing gathered is gone";
    TapThrough();
    ASSERT_EQ(Inbox().size(), inbox + 1);
    EXPECT_EQ(Contents(Inbox().back()), (std::vector<std::pair<int, double>>{{11, 200}, {2, 10}}));
}

TEST_F(TalkPlay, PortraitsAreReusedByTheirCharacterAndStandAtTheirHeight) {
    // Talk types 1 to 3 in the normal bubble, each spoken by the character a step names.
    struct Step {
        int character;
        int shownCharacterId;  // the portrait that stands after the step
        bool reused;           // the portrait of the step before stays
        float height;
    };
    // Characters 5 and 6 are shown with portrait 4, so the steps from 4 to 5 to 6 keep one and the
    // same object. Character 1 is the only one here that stands at height 5 instead of 70.
    const std::vector<Step> steps = {
        {2, 2, false, 70}, {2, 2, true, 70}, {4, 4, false, 70}, {5, 4, true, 70},
        {6, 4, true, 70},  {1, 1, false, 5}, {3, 3, false, 70},
    };
    // Used only to compare addresses and never dereferenced, as the portrait of the step before
    // may already be gone.
    const TalkCharacter* before = nullptr;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(i);
        UseTables([&](Json& talk, Json&) {
            Group(talk, 1)["_Character"] = s.character;
            // Repeat -1 keeps group 1 showable; with 0 it would end after the first step and the
            // later ones would have no bubble.
            Group(talk, 1)["_Repeat"] = -1;
        });
        Open(G::Group2);
        ASSERT_TRUE(Shown());
        const TalkCharacter* who = Bubble()->character.get();
        ASSERT_NE(who, nullptr);
        EXPECT_EQ(who->characterId, s.shownCharacterId);
        EXPECT_EQ(who == before, s.reused);
        EXPECT_FLOAT_EQ(who->transform()->localPosition().y, s.height);
        // A replaced portrait has to leave the parent, or the old and the new one would stand on
        // top of each other.
        EXPECT_EQ(Bubble()->characterParent->transform()->childCount(), 1);
        before = who;
        TapThrough();
    }
}

TEST_F(TalkPlay, ATalkWithNothingToSayLeavesNoPopUp) {
    UseTables([](Json& talk, Json&) { Group(talk, 1)["_Bubble_type"] = 0; });
    Open(G::Group2);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(UI()->IsDialogShowed());
    // Asks the UI manager for the pop-up directly, with the Default type, and gives it one frame
    // before looking.
    UI()->ShowDialogByType(GameData::E_Activity::PopTalk, DialogArgs{G::Default});
    game::drive::Frames(1);
    EXPECT_FALSE(Shown());
    // A group without its progress record ends at once too.
    Talks()->saveTalkData.UserTalkList.clear();
    Open(G::OctopusInit);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(UI()->IsDialogShowed());
}

TEST_F(TalkPlay, TheRecordIsStoredOnlyOnceItChangesAndThenWhole) {
    ASSERT_FALSE(staterecord::ReadText(TalkManager::SaveJsonKey)) << "nothing before the first change";
    ASSERT_EQ(Talks()->saveTalkData.UserTalkList.size(), 16u);
    // A record not read yet is never written over.
    Talks()->loaded = false;
    // Changes the record in memory while the loaded flag is off, which has to hold back the write.
    Talks()->SetRewardClaimed(1);
    EXPECT_FALSE(staterecord::ReadText(TalkManager::SaveJsonKey));
    Talks()->loaded = true;
    // Takes the claim back, because the stored text below expects rewardClaimed to be false for
    // every group.
    Talks()->GetUserTalkDataByGroupId(1)->rewardClaimed = false;
    Open(G::MysticStoreInit);
    Dialog()->bgBtn->Click();
    EXPECT_FALSE(staterecord::ReadText(TalkManager::SaveJsonKey)) << "a line shown changes nothing";
    TapThrough();
    auto stored = staterecord::ReadText(TalkManager::SaveJsonKey);
    ASSERT_TRUE(stored);
    // The text is compared whole, so field order and spacing count too. All 16 records are written
    // although only group 3 changed: its state is -1, which reads back as End after the restart,
    // and the others stay at 0.
    std::string expected = "{\"UserTalkList\":[";
    for (int id = 1; id <= 16; ++id) {
        if (id > 1) expected += ",";
        expected += "{\"groupId\":" + std::to_string(id) +
                    ",\"currentTalkId\":0,\"talkState\":" + (id == 3 ? "-1" : "0") +
                    ",\"rewardClaimed\":false}";
    }
    expected += "]}";
    EXPECT_EQ(stored->text, expected);
    // And it comes back after a restart.
    ASSERT_TRUE(h.Restart());
    EXPECT_EQ(StateOf(3), State::End);
    Open(G::MysticStoreInit);
    EXPECT_FALSE(Shown());
}

TEST_F(TalkPlay, LoadingAddsRecordsForNewGroupsOnlyWhenTheTablesHoldAsManyRows) {
    struct Case {
        std::vector<int> stored;  // group ids of the stored records
        size_t after;
    };
    std::vector<int> many;
    for (int id = 101; id <= 117; ++id) many.push_back(id);
    // Three records are fewer than the 16 groups, so the other 13 are added. The 17 stored ones
    // already outnumber the groups, so nothing is added even though none of their ids, 101 to 117,
    // belongs to a group. An empty list is filled up to all 16.
    for (const Case& c : {Case{{1, 2, 3}, 16}, Case{many, 17}, Case{{}, 16}}) {
        SCOPED_TRACE(c.stored.size());
        TalkManager::Save_TalkData data;
        for (int id : c.stored) {
            auto r = std::make_shared<TalkManager::User_TalkData>();
            r->groupId = id;
            // End marks the stored records, so one that was rebuilt on loading instead of kept
            // would show.
            r->talkState = State::End;
            data.UserTalkList.push_back(r);
        }
        staterecord::Write(TalkManager::SaveJsonKey, data);
        Talks()->InitData();
        const auto& list = Talks()->saveTalkData.UserTalkList;
        ASSERT_EQ(list.size(), c.after);
        for (size_t i = 0; i < c.stored.size(); ++i) {
            // Stored records keep their places at the front; new ones are added behind them.
            EXPECT_EQ(list[i]->groupId, c.stored[i]);
            EXPECT_EQ(list[i]->talkState, State::End);
        }
        if (c.stored.size() == 3) {
            EXPECT_EQ(list.back()->groupId, 16);
        }
    }
}

}  // namespace
