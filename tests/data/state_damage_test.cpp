// Saves as outside input: a round trip of every record through a restart, and a table of damaged
// records, each of which must cost that record only.
#include <sqlite3.h>

#include <functional>
#include <map>

#include "tests/data/StateFixture.h"

using namespace statefixture;
using eng::BigNumber;
using S = GoodsManager::E_MakeState;

namespace {

// Ties a storage key to a function that serialises the object behind it. The function reads the
// fixture's manager pointers when it is called, not when the list is built, so the same RecordView
// shows the old state before a restart and the loaded state after it.
struct RecordView {
    const char* key;
    std::function<std::string()> json;  // the live record's JSON
};

class SaveData : public StateTest {
  protected:
    // The base set-up goes first; StartGame then gives the tests live managers to fill. A test
    // that wants to load prepared text resets the engine, writes the store and starts the game
    // again itself.
    void SetUp() override {
        StateTest::SetUp();
        StartGame();
    }

    // This one list feeds both Snapshot and the damage loop, so a new save record is covered by
    // the round trip and by every kind of damage as soon as it is added here. The key must be the
    // one the record is stored under, because the damage test also reads and overwrites the stored
    // text by it.
    std::vector<RecordView> Records() {
        return {
            {"save_consumer", [this] { return eng::json::Write(saves->saveConsumerObject); }},
            {"save_farm_fish", [this] { return eng::json::Write(saves->saveFarmStuff); }},
            {"saved_depot_fish", [this] { return eng::json::Write(saves->saveDepotObj); }},
            {"save_ground_list", [this] { return eng::json::Write(saves->userGroundSaveObj); }},
            {"save_parking_list", [this] { return eng::json::Write(saves->userParkingSaveObj); }},
            {"save_shop_plane", [this] { return eng::json::Write(saves->userShopPlaneObject); }},
            {"save_plane_price", [this] { return eng::json::Write(saves->saveUserPlanePrice); }},
            {"save_lost_reward", [this] { return eng::json::Write(saves->saveLostRewardData); }},
            {"save_user_currency", [] { return eng::json::Write(CurrencyManager::saveUserCurrency); }},
            {"save_user_info", [this] { return eng::json::Write(player->saveUserInfo); }},
            {"save_user_goods", [this] { return eng::json::Write(goods->saveGoodsList); }},
            {"save_user_craft", [this] { return eng::json::Write(goods->saveCraft); }},
            {"save_user_workshop", [this] { return eng::json::Write(goods->saveMake); }},
        };
    }
    // Serialises the live objects at this moment into plain strings, which stay usable after the
    // managers they came from are torn down. Keyed by record, so two snapshots can be matched with
    // at(), which throws if a record is absent from one of them.
    std::map<std::string, std::string> Snapshot() {
        std::map<std::string, std::string> out;
        for (const auto& r : Records()) out[r.key] = r.json();
        return out;
    }

    // Puts something non-default into every record, through the managers where they offer it.
    void FillEverything() {
        // The consumer gets one wanted fish and one extra reward, so lists nested inside a list
        // entry take part in the round trip as well.
        auto consumer = std::make_shared<User_Consumer>();
        consumer->id = 3;
        consumer->cid = 2;
        consumer->level = 1;
        consumer->goodsId = kCoinGoods;
        consumer->count = BigNumber(2.5, 2);
        auto wanted = std::make_shared<User_DepotFish>();
        wanted->id = 4;
        wanted->fishCount = 6;
        consumer->fishes.push_back(wanted);
        consumer->otherRewardList.push_back(std::make_shared<User_RewardStuff>(0, kCannonball, 1));
        saves->AddConsumer(consumer);
        // Exactly two farm entries are added; the unreadable-customers test counts them after its
        // restart.
        saves->AddFarmStuff(std::make_shared<User_RewardStuff>(2, kFishGoods, 3));
        saves->AddFarmStuff(std::make_shared<User_RewardStuff>(0, kCoinGoods, BigNumber(1.25, 3)));
        // 0.1 has no exact binary form, so this amount also checks that writing, reading and
        // writing again yields the same digits.
        saves->CheckAndAddDepotFish(User_RewardStuff(5, kFishGoods, 0.1));
        // Relies on the depot already holding an entry for fish 2, since the returned pointer is
        // used straight away.
        saves->GetDepotFishById(2)->level = 4;
        saves->AddUserBox(301, 2);
        saves->userGroundSaveObj.listSeaBoxes.push_back(
            std::make_shared<User_SeaBox>(User_SeaBox{1, 7, {1.5f, -2.25f}}));
        auto& parking = saves->userParkingSaveObj;
        // Places 0 to 3 are Normal and place 4 is in Progress, so both states are stored. The ids
        // equal the list positions, which is the numbering that loading enforces, so a restart has
        // nothing to repair.
        for (int i = 0; i < 5; ++i)
            parking.ParkingPlaceList.push_back(
                std::make_shared<User_ParkingPlaceObject>(User_ParkingPlaceObject{
                    i, i == 4 ? ParkingEnums::E_PlaceState::Progress : ParkingEnums::E_PlaceState::Normal}));
        // One flying and one parked ship, on berths 0 and 2. Both berths exist and differ, so
        // loading leaves them where they are; a shared or absent berth would be changed at load
        // and break the before and after comparison.
        parking.listParkingPlanes.push_back(
            std::make_shared<User_ParkingPlane>(User_ParkingPlane{7, true, 0}));
        parking.listParkingPlanes.push_back(
            std::make_shared<User_ParkingPlane>(User_ParkingPlane{12, false, 2}));
        parking.listParkingBoxes.push_back(std::make_shared<User_ParkingBox>(User_ParkingBox{0, 300, 5, 3}));
        saves->userShopPlaneObject.PlaneLevelList.push_back(
            std::make_shared<User_ShopPlaneLevel>(User_ShopPlaneLevel{1, 3}));
        // A third cannot be written exactly in decimal or binary, another check that the number
        // text is stable across a save and a load.
        saves->SetCoinPrice(3, BigNumber(1.0 / 3.0, 2));
        saves->GetRubyPrice(9);
        saves->saveUserPlanePrice.CurrentPlaneIndex = 4;
        auto rewards = std::make_shared<RewardStuffList>();
        rewards->push_back(std::make_shared<User_RewardStuff>(0, kSpool, 2));
        // Together with the SeasonPass entry below this makes two lost-reward entries, one per
        // activity, the count a later test expects.
        saves->AddPopRewardList(GameData::E_Activity::Monster, rewards);
        saves->AddLostReward(GameData::E_Activity::SeasonPass,
                             {GameTables::Main().gameData().GetC_Rewards(1)});
        CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, BigNumber(3.75, 4));
        CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Ruby, 2, false);
        player->SetPlayerLevel(7);
        player->SetExp(33.5f);
        player->SetUnlockedPlaneId(9);
        goods->AddUserGoodsCount(kCannonball, BigNumber(4));
        goods->AddUserGoodsCount(kBaitGoodsBase + 3, BigNumber(1));
        goods->UpdateSaveCraftState(2, 1);
        // The row is dereferenced in both StartMake calls, so the test tables must contain
        // kWorkShopCraft.
        auto craft = GameTables::Main().gameData().GetC_Craft(kWorkShopCraft);
        goods->UnlockMakeState(1);
        goods->StartMake(*craft, 2);
        goods->StartMake(*craft, 1);
        // Writes the records out here, so callers find the filled state in the store whatever way
        // they stop the game next.
        saves->SaveAll();
    }
};

}  // namespace

TEST_F(SaveData, EveryRecordComesBackFromARestartAsItWas) {
    FillEverything();
    // Taken while the first game is still live; Restart replaces the objects, so the expected text
    // has to be copied out beforehand.
    const auto before = Snapshot();
    Restart();
    const auto after = Snapshot();
    for (const auto& [key, json] : before) EXPECT_EQ(after.at(key), json) << key;
    // And after a pause followed by a kill: the pause committed everything.
    player->SetExp(40.25f);
    // Two records owned by different managers change after the first restart. Without fresh
    // changes the second comparison would also pass on the text stored earlier, even if the pause
    // wrote nothing.
    goods->AddUserGoodsCount(kSpool, BigNumber(1));
    const auto paused = Snapshot();
    eng::Engine::SetPaused(true);
    // The kill gives the game no orderly shutdown in which to save, so whatever loads now must
    // have reached the store during the pause.
    RestartAfterKill();
    for (const auto& [key, json] : Snapshot()) EXPECT_EQ(json, paused.at(key)) << key;
}

// Builds two references first: `fresh`, the records of a new player, and `filled`, the records
// after a load of filled data. Then 13 records times 8 kinds of damage give 104 starts; in each
// one the damaged record is checked against its expected outcome and the other twelve must equal
// `filled`.
TEST_F(SaveData, ADamagedRecordCostsThatRecordOnly) {
    // What a new player's records hold, from a store of its own.
    eng::Engine::Reset();
    // The order matters: Reset saves as it tears down, so the store must still be open then and
    // may be closed only afterwards. The same sequence recurs in the tests below.
    eng::Stores::Close();
    TempDir freshDir;
    ASSERT_TRUE(eng::Stores::Open(freshDir.path()));
    StartGame();
    const auto fresh = Snapshot();
    eng::Engine::Reset();
    eng::Stores::Close();
    ASSERT_TRUE(eng::Stores::Open(dir.File("store")));
    StartGame();
    FillEverything();
    // The reference is taken after a load rather than straight after filling, so it holds what
    // loading really produces and matches the text kept in filledText.
    Restart();
    const auto filled = Snapshot();
    std::map<std::string, std::string> filledText;
    for (const auto& [key, json] : filled) filledText[key] = Stored(key);

    // Defaults means new-player content, with the refused text kept under the key plus "_bad" and
    // a time beside it. Loaded means the record was accepted, so no backup may exist.
    // DefaultsKeptSealed also gives new-player content, but the backup is the raw stored bytes as
    // hex, since no text could be recovered from them.
    enum class Expect { Defaults, Loaded, DefaultsKeptSealed };
    struct Damage {
        const char* name;
        std::function<std::string(const std::string&)> make;  // good text -> damaged text
        Expect expect;
    };
    // Takes the first member in the parsed object's own order. The record must be an object with
    // at least one member, because begin() of an empty one has no key to give.
    auto firstKey = [](const Json& j) { return j.begin().key(); };
    // The first leaf that satisfies `pred`, depth first.
    std::function<Json*(Json&, const std::function<bool(const Json&)>&)> findLeaf =
        [&](Json& j, const std::function<bool(const Json&)>& pred) -> Json* {
        // Containers are searched but never handed to `pred`. The lambda reaches itself through
        // the captured `findLeaf` reference, and the pointer it returns points into the caller's
        // document, so writing through it edits that document.
        if (j.is_object() || j.is_array()) {
            for (auto& child : j)
                if (Json* hit = findLeaf(child, pred)) return hit;
            return nullptr;
        }
        return pred(j) ? &j : nullptr;
    };
    const Damage damages[] = {
        {"truncated JSON", [](const std::string& t) { return t.substr(0, t.size() / 2); }, Expect::Defaults},
        {"a wrong type",
         [&](const std::string& t) {
             Json j = Json::parse(t);
             // The text remains valid JSON, so the refusal has to come from reading the member
             // into its type and not from the parser.
             j[firstKey(j)] = "wrong";
             return j.dump();
         },
         Expect::Defaults},
        {"a huge number",
         [&](const std::string& t) {
             Json j = Json::parse(t);
             // An integer leaf is chosen because a floating-point field could hold 1e20. The
             // largest unsigned 64-bit value is about 1.8e19, so no integer field can.
             Json* leaf = findLeaf(j, [](const Json& v) { return v.is_number_integer(); });
             // ASSERT_NE returns void and cannot be used in a lambda that returns a string, hence
             // an EXPECT followed by a null check.
             EXPECT_NE(leaf, nullptr);
             if (leaf) *leaf = 1e20;
             return j.dump();
         },
         Expect::Defaults},
        {"NaN text",
         [&](const std::string& t) {
             Json j = Json::parse(t);
             Json* leaf = findLeaf(j, [](const Json& v) { return v.is_number(); });
             if (leaf) *leaf = "__NAN__";
             std::string out = j.dump();
             // The JSON library writes a NaN number as null, so a marker string is stored first
             // and then swapped for a bare NaN in the text. The 9 characters replaced are the 7 of
             // the marker and its two quotes. The record must contain a number, or there is no
             // marker to find.
             out.replace(out.find("\"__NAN__\""), 9, "NaN");
             return out;
         },
         Expect::Defaults},
        {"an empty string", [](const std::string&) { return std::string(); }, Expect::Defaults},
        {"a missing member",
         [&](const std::string& t) {
             Json j = Json::parse(t);
             // Older or shorter records must still load, with whatever members remain.
             j.erase(firstKey(j));
             return j.dump();
         },
         Expect::Loaded},
        {"an unknown member",
         [](const std::string& t) {
             Json j = Json::parse(t);
             j["zzz_unknown"] = Json{{"a", 1}};
             return j.dump();
         },
         Expect::Loaded},
        {"a value that does not decrypt", [](const std::string& t) { return t; }, Expect::DefaultsKeptSealed},
    };

    for (const auto& record : Records()) {
        const std::string key = record.key;
        for (const auto& damage : damages) {
            SCOPED_TRACE(key + ": " + damage.name);
            eng::Engine::Reset();  // the teardown saves first, so it cannot overwrite the damage
            auto& store = eng::Stores::Secure();
            // Each round rewrites every record, not just the damaged one, and removes old backups.
            // Otherwise the "_bad" text left by the empty-string round would still be there when
            // the missing-member round checks that no backup exists.
            for (const auto& [k, text] : filledText) {
                store.SetString(k, text);
                store.DeleteKey(k + "_bad");
                store.DeleteKey(k + "_bad_time");
                store.DeleteKey(k + "_bad_list");
            }
            // Kept for the later check that the backup equals the damaged text character for
            // character.
            const std::string damaged = damage.make(filledText[key]);
            store.SetString(key, damaged);
            // The table stores keys hashed, and the hash has to be asked for while the store is
            // still open.
            const std::string hash = store.KeyHash(key);
            eng::Stores::Close();
            // For this case `make` returned the text unchanged; the damage is done here, beneath
            // the encryption, by writing into the closed store's database file. SetString could
            // not do it, as it would seal whatever it was given correctly.
            if (damage.expect == Expect::DefaultsKeptSealed) {
                sqlite3* db = nullptr;
                ASSERT_EQ(sqlite3_open(dir.File("store/secure.db").c_str(), &db), SQLITE_OK);
                const std::string sql =
                    "UPDATE kv SET v = x'00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"
                    "0011223344' WHERE k = '" +
                    hash + "'";
                EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
                // An UPDATE that matches no row also returns SQLITE_OK, so only the change count
                // shows that the hashed key was found and its value replaced.
                EXPECT_EQ(sqlite3_changes(db), 1);
                sqlite3_close(db);
            }
            ASSERT_TRUE(eng::Stores::Open(dir.File("store")));
            // Must exist before StartGame, because the messages about the damaged record are
            // logged while the game loads.
            eng::log::Capture capture;
            StartGame();
            const auto now = Snapshot();
            for (const auto& [k, json] : now) {
                // The damaged record has its own expectations in the switch below.
                if (k == key) continue;
                EXPECT_EQ(json, filled.at(k)) << "another record changed: " << k;
            }
            switch (damage.expect) {
                case Expect::Defaults:
                    EXPECT_EQ(now.at(key), fresh.at(key));
                    EXPECT_EQ(Stored(key + "_bad"), damaged) << "the damaged text is kept";
                    EXPECT_TRUE(IsStored(key + "_bad_time"));
                    // The quotes are part of the search, so a message naming only the "_bad" key
                    // does not count as naming the record.
                    EXPECT_TRUE(capture.Contains("\"" + key + "\"")) << capture.All();
                    break;
                case Expect::Loaded:
                    // The record's content is not compared here: with a member erased it need not
                    // equal the filled one. The missing backup shows that the text was accepted.
                    EXPECT_FALSE(IsStored(key + "_bad"));
                    break;
                case Expect::DefaultsKeptSealed:
                    EXPECT_EQ(now.at(key), fresh.at(key));
                    EXPECT_EQ(Stored(key + "_bad"),
                              "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff0011223344")
                        << "the sealed bytes are kept, as hex";
                    EXPECT_TRUE(capture.Contains("\"" + key + "\"")) << capture.All();
                    break;
            }
        }
    }
}

TEST_F(SaveData, AnUnreadableCustomersTextIsReportedByItsLoaderAndTheRestLoads) {
    FillEverything();
    eng::Engine::Reset();
    // Written after Reset, whose save would otherwise replace it with the good record.
    eng::Stores::Secure().SetString("save_consumer", "{not json");
    eng::Stores::Close();
    ASSERT_TRUE(eng::Stores::Open(dir.File("store")));
    eng::log::Capture capture;
    StartGame();
    EXPECT_TRUE(capture.Contains("LoadConsumer failed: ")) << capture.All();
    EXPECT_TRUE(capture.Contains("parse error")) << "the parser's own message follows";
    // The filled record held one customer, so an empty list shows that defaults took its place.
    EXPECT_TRUE(saves->saveConsumerObject.FarmConsumerList.empty());
    EXPECT_EQ(saves->saveFarmStuff.farmStuffList.size(), 2u);
    EXPECT_EQ(saves->saveLostRewardData.lostRewardStuffList.size(), 2u);
    // The load ran to its end although one loader failed.
    EXPECT_TRUE(saves->loaded);
    // A damaged price record is reported by its group.
    eng::Engine::Reset();
    eng::Stores::Secure().SetString("save_plane_price", "[1,2");
    eng::Stores::Close();
    ASSERT_TRUE(eng::Stores::Open(dir.File("store")));
    // A new capture, so that messages from the previous start cannot satisfy the check below.
    eng::log::Capture second;
    StartGame();
    EXPECT_TRUE(second.Contains("LoadGrounds failed: "));
    // FillEverything stored index 4, so 1 can only be the default of the refused price record,
    // while the five places below show that the parking record still loaded.
    EXPECT_EQ(saves->GetCurrentPlaneIndex(), 1);
    EXPECT_EQ(saves->userParkingSaveObj.ParkingPlaceList.size(), 5u);
}

TEST_F(SaveData, StoredBerthsAreKeptWithinTheGrid) {
    Json places = Json::array();
    // 25 places with ids from 100 to 124, one of them with the state 9, against a grid of 18.
    // Loading must cut the list, renumber it from 0 to 17 and turn the bad state into Normal.
    for (int i = 0; i < 25; ++i) places.push_back({{"id", 100 + i}, {"state", i == 3 ? 9 : 1}});
    Json planes = Json::array({Json{{"id", 5}, {"flying", false}, {"parkingIndex", 40}},
                               Json{{"id", 6}, {"flying", true}, {"parkingIndex", 2}}});
    eng::Engine::Reset();
    eng::Stores::Secure().SetString("save_parking_list",
                                    Json{{"listParkingPlanes", planes}, {"ParkingPlaceList", places}}.dump());
    eng::Stores::Close();
    ASSERT_TRUE(eng::Stores::Open(dir.File("store")));
    StartGame();
    const auto& rec = saves->userParkingSaveObj;
    ASSERT_EQ(rec.ParkingPlaceList.size(), 18u);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(rec.ParkingPlaceList[static_cast<size_t>(i)]->id, i);
    EXPECT_EQ(rec.ParkingPlaceList[3]->state, ParkingEnums::E_PlaceState::Normal);
    // Ship 6 holds berth 2 even while flying, so berth 0 is the first free one for ship 5, whose
    // stored berth 40 lies outside the grid.
    EXPECT_EQ(rec.listParkingPlanes[0]->parkingIndex, 0)
        << "moved from a berth that does not exist to a free one";
    EXPECT_EQ(rec.listParkingPlanes[1]->parkingIndex, 2);
    EXPECT_TRUE(rec.listParkingBoxes.empty()) << "an absent list exists, empty";
    EXPECT_TRUE(IsStored("save_parking_list_bad")) << "the stored text is kept";
}

TEST_F(SaveData, ShipsBeyondTheBerthsAreKeptNeverDropped) {
    // Many ships on a five-berth harbour, most on berths that do not exist, two on one berth.
    Json places = Json::array();
    for (int i = 0; i < 5; ++i) places.push_back({{"id", i}, {"state", i == 4 ? 3 : 1}});
    Json planes = Json::array();
    // Ships 3 and 4 both claim berth 1. The earlier entry keeps it and ship 4 moves to berth 0,
    // the lowest free one.
    planes.push_back({{"id", 3}, {"flying", false}, {"parkingIndex", 1}});
    planes.push_back({{"id", 4}, {"flying", false}, {"parkingIndex", 1}});
    // The berths run from 5 to 17 and none exists in a harbour of five. With ships 3 and 4 that
    // makes 1002 ships for four usable berths: two of these take berths 2 and 3, and the other 998
    // survive only in the backup text.
    for (int i = 0; i < 1000; ++i)
        planes.push_back({{"id", 1 + i % 51}, {"flying", false}, {"parkingIndex", 5 + i % 13}});
    const std::string text = Json{{"listParkingPlanes", planes}, {"ParkingPlaceList", places}}.dump();
    eng::Engine::Reset();
    eng::Stores::Secure().SetString("save_parking_list", text);
    eng::Stores::Close();
    ASSERT_TRUE(eng::Stores::Open(dir.File("store")));
    StartGame();
    const auto& rec = saves->userParkingSaveObj;
    ASSERT_EQ(rec.listParkingPlanes.size(), 4u) << "the four usable berths hold one ship each";
    std::vector<int> berths;
    for (const auto& p : rec.listParkingPlanes) berths.push_back(p->parkingIndex);
    EXPECT_EQ(berths, (std::vector<int>{1, 0, 2, 3}))
        << "the first ship keeps its berth; the berth being built stays free";
    EXPECT_EQ(rec.listParkingPlanes[1]->id, 4);
    EXPECT_EQ(Stored("save_parking_list_bad"), text) << "every ship is kept in the backup";
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(eng::Stores::Notices().empty()) << "the player hears of the ships that found no berth";
    EXPECT_EQ(eng::Stores::Notices().back().kind, eng::StoreNotice::Kind::Damaged);
}

TEST_F(SaveData, AmountsBeyondTheLargestNumberAreClampedAndTheirTextKept) {
    eng::Engine::Reset();
    // Both magnitudes fit a signed 64-bit integer, so the text parses and the limit is applied to
    // a readable amount. Coins exceed it by magnitude alone. For Ruby the coefficient counts too:
    // 1e300 is 1000 to the power 100, so normalising it pushes an already huge magnitude about a
    // hundred higher.
    const std::string huge =
        R"({"Coins":{"coefficient":5.0,"magnitude":9000000000000000000},"Ruby":{"coefficient":1e300,"magnitude":2305843009213693950}})";
    eng::Stores::Secure().SetString("save_user_currency", huge);
    eng::Stores::Close();
    ASSERT_TRUE(eng::Stores::Open(dir.File("store")));
    StartGame();
    // Read as the largest amount the type holds (the wallet keeps its balances in its own
    // thousands-based form, so they are compared normalised).
    const auto coins = CurrencyManager::saveUserCurrency.Coins.Normalized();
    const auto ruby = CurrencyManager::saveUserCurrency.Ruby.Normalized();
    EXPECT_EQ(coins.magnitude, eng::BigNumber::kMaxMagnitude);
    EXPECT_DOUBLE_EQ(coins.coefficient, 5);
    EXPECT_EQ(ruby.magnitude, eng::BigNumber::kMaxMagnitude);
    // A normalised coefficient lies from 1 up to but not including 1000, so the clamped amount is
    // still well formed.
    EXPECT_GE(ruby.coefficient, 1);
    EXPECT_LT(ruby.coefficient, 1000);
    EXPECT_EQ(Stored("save_user_currency_bad"), huge) << "the stored text is kept";
    EXPECT_TRUE(eng::Stores::Notices().empty()) << "clamped, not lost: nothing to tell the player";
}
