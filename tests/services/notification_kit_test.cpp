// The notification kit on the simulated device: its start (channels, permission, a second
// object), the settings and their fallbacks, catalogue texts per language, picture export, custom
// notifications and the recall catalogue at departures and returns.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "NotificationTestKit.h"
#include "engine/core/Object.h"

namespace notifytest {
namespace {

using eng::NotificationImportance;

// ---- start ---------------------------------------------------------------------------------------

TEST_F(NotificationTest, StartRegistersBothChannelsAndAsksForThePermissionOnlyWhileMissing) {
    // The permission counts as not yet requested, so the kit has to ask once. The answer is no,
    // and the channels must be registered all the same.
    device->SetPermission(kPermission, eng::PermissionStatus::NotRequested);
    device->SetPermissionAnswer(false);
    // The checks follow without a frame, so the object, its channels and the permission request
    // must all come out of this call.
    NotificationManager::EnsureInstance();
    ASSERT_TRUE(NotificationManager::HasInstance());
    EXPECT_EQ(NotificationManager::Existing()->gameObject()->name(), "NotificationKit");
    const eng::NotificationChannel* recall = device->FindChannel("notif_recall");
    const eng::NotificationChannel* promo = device->FindChannel("notif_promo");
    // Both pointers are checked before the lines below read through them.
    ASSERT_TRUE(recall && promo);
    EXPECT_EQ(recall->name, "游戏提醒");
    EXPECT_EQ(recall->description, "每日奖励与回归提醒");
    EXPECT_EQ(recall->importance, NotificationImportance::Default);
    EXPECT_TRUE(recall->canShowBadge);
    EXPECT_EQ(promo->name, "活动与礼包");
    EXPECT_EQ(promo->description, "活动与礼包通知，可单独关闭");
    EXPECT_EQ(promo->importance, NotificationImportance::Low);
    EXPECT_FALSE(promo->canShowBadge);
    EXPECT_EQ(device->permissionRequests(), 1);
    // A second kit (from a scene) removes its own object and leaves the first in place.
    NotificationManager* first = NotificationManager::Existing();
    eng::Object* second = eng::Object::Create("NotificationKit");
    // Adding the component is enough for the second kit to remove its object, with no frame
    // needed. It must do so before it asks for the permission again, as the unchanged count shows.
    second->AddComponent<NotificationManager>();
    EXPECT_EQ(NotificationManager::Existing(), first);
    EXPECT_TRUE(second->isDestroyed());
    EXPECT_EQ(device->permissionRequests(), 1);
}

TEST_F(NotificationTest, AChannelThatFailsIsLoggedAndTheKitGoesOn) {
    eng::log::Capture log;
    // Registration now fails with this text, which the log line must repeat. The later steps of
    // the start and the sending itself must not depend on the channels.
    device->FailChannelRegistration("channels are off");
    device->SetPermission(kPermission, eng::PermissionStatus::NotRequested);
    NotificationManager::EnsureInstance();
    EXPECT_TRUE(log.Contains("[NotificationKit] 注册通知通道失败（其它功能不受影响）：channels are off"));
    EXPECT_EQ(device->permissionRequests(), 1) << "the permission is still asked";
    // The id is looked up on the device afterwards, which shows that scheduling still works after
    // the failed registration.
    Kit()->ScheduleCustom(3001, "t", "x", 60, false);
    EXPECT_NE(device->Find(3001), nullptr);
}

TEST_F(NotificationTest, BackgroundStateActsOnTheFirstEventAndOnChangesOnly) {
    NotificationManager* kit = Kit();
    // The kit has seen no state yet, so "in the foreground" counts as news, even though nothing
    // was scheduled before. Treating it as the starting value would leave reminders from an
    // earlier run in place.
    kit->HandleBackgroundState(false);
    EXPECT_TRUE(device->schedule().empty());
    const size_t cancels = device->operations().size();
    EXPECT_GT(cancels, 0u) << "the first event acts: a return cancels the every-exit items";
    // The same state again adds no device operation; only a change of state may cancel or
    // schedule.
    kit->HandleBackgroundState(false);
    EXPECT_EQ(device->operations().size(), cancels);
    kit->HandleBackgroundState(true);
    const size_t sent = device->schedule().size();
    EXPECT_GT(sent, 0u);
    kit->HandleBackgroundState(true);
    EXPECT_EQ(device->schedule().size(), sent);
}

// ---- settings ------------------------------------------------------------------------------------

TEST(NotificationKitConfig, NormalizeFillsEmptyAndInvalidFields) {
    NotificationKitConfig c;
    // Each text field is emptied, so the values checked below can only come from Normalize and not
    // from the struct's own defaults.
    c.channelRecallId = c.channelRecallName = c.channelRecallDescription = "";
    c.channelPromoId = c.channelPromoName = c.channelPromoDescription = "";
    c.imageFolder = "";
    c.channelRecallImportance = c.channelPromoImportance = "";
    c.Normalize();
    EXPECT_EQ(c.channelRecallId, "notif_recall");
    // The two fallback names are shorter than the channel names that the start test finds on the
    // device, so the two tests do not expect the same text.
    EXPECT_EQ(c.channelRecallName, "提醒");
    EXPECT_EQ(c.channelRecallDescription, "每日奖励与回归提醒");
    EXPECT_EQ(c.channelPromoId, "notif_promo");
    EXPECT_EQ(c.channelPromoName, "活动");
    EXPECT_EQ(c.channelPromoDescription, "活动与礼包通知");
    EXPECT_EQ(c.imageFolder, "Notifications/");
    EXPECT_EQ(c.channelRecallImportance, "") << "importance names fall back when parsed";
    // The first three numbers go in, the last three are expected after Normalize.
    struct Numbers {
        int edge, bytes, quality;
        int wantEdge, wantBytes, wantQuality;
    };
    // Zero and negative values are replaced by 1024, 307200 and 85, and so is a quality of 101.
    // The smallest accepted value is 1 for each field, and a quality of 100 is still kept.
    for (Numbers n : {Numbers{0, 0, 0, 1024, 307200, 85}, Numbers{-5, -1, 101, 1024, 307200, 85},
                      Numbers{1, 1, 1, 1, 1, 1}, Numbers{4096, 999, 100, 4096, 999, 100}}) {
        NotificationKitConfig k;
        k.maxImageEdge = n.edge;
        k.maxImageBytes = n.bytes;
        k.jpgQuality = n.quality;
        k.Normalize();
        EXPECT_EQ(k.maxImageEdge, n.wantEdge) << n.edge;
        EXPECT_EQ(k.maxImageBytes, n.wantBytes) << n.bytes;
        EXPECT_EQ(k.jpgQuality, n.wantQuality) << n.quality;
    }
}

TEST(NotificationKitConfig, ReadingKeepsDefaultsForMissingFields) {
    // The first item lacks its id, the second is null, and the third has a translation without a
    // language, so one text covers defaults at each level.
    auto asset = eng::json::Read<NotificationKitConfigAsset>(
        R"({"config": {"notifications": [{"title": "a"}, null, {"id": 7, "localized": [{"title": "b"}]}]}})");
    ASSERT_TRUE(asset);
    const auto& items = asset->config.notifications;
    // A null entry keeps its place in the list as a null pointer instead of being dropped. Code
    // that walks the catalogue has to expect it.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->id, 1001);
    EXPECT_FLOAT_EQ(items[0]->delayHours, 24);
    EXPECT_EQ(items[0]->onlyOnWeekday, -1);
    EXPECT_TRUE(items[0]->localized.empty());
    EXPECT_EQ(items[1], nullptr);
    // A translation without a language counts as English.
    EXPECT_EQ(items[2]->localized[0].lang, "en");
    EXPECT_EQ(asset->config.channelPromoImportance, "Low");
}

TEST(NotificationKitConfig, ParseImportanceMatchesNamesInAnyCase) {
    // An empty name takes the fallback silently, since it only means "not set". An unknown name
    // takes the fallback too, but with a warning.
    struct Case {
        const char* name;
        NotificationImportance fallback, want;
        bool warns;
    };
    const Case cases[] = {
        {"", NotificationImportance::Default, NotificationImportance::Default, false},
        {"", NotificationImportance::Low, NotificationImportance::Low, false},
        {"High", NotificationImportance::Low, NotificationImportance::High, false},
        {"high", NotificationImportance::Low, NotificationImportance::High, false},
        {"MAX", NotificationImportance::Low, NotificationImportance::Max, false},
        {"none", NotificationImportance::Low, NotificationImportance::None, false},
        {"Loud", NotificationImportance::Low, NotificationImportance::Low, true},
    };
    for (const Case& c : cases) {
        // A capture per case, so that a warning from one name is not counted for the next.
        eng::log::Capture log;
        EXPECT_EQ(NotificationManager::ParseImportance(c.name, c.fallback), c.want) << c.name;
        EXPECT_EQ(log.Contains("[NotificationKit] 无法识别的通道重要性（"), c.warns) << c.name;
    }
    eng::log::Capture log;
    NotificationManager::ParseImportance("Loud", NotificationImportance::Default);
    EXPECT_TRUE(log.Contains("[NotificationKit] 无法识别的通道重要性（Loud）⇒ 用 Default ✓"));
}

TEST_F(NotificationTest, LoadingWarnsAboutAMissingAssetAnEmptyCatalogueAndClashingIds) {
    {
        eng::log::Capture log;
        NotificationKitConfigAsset::ClearCache();
        // Points the assets at the test's own folder, which holds no settings asset. Clearing the
        // cache first forces a real lookup there.
        eng::paths::SetAssetsDir(dir.path());
        NotificationKitConfig& c = NotificationKitConfig::Instance();
        // The settings are still usable without an asset: an empty catalogue and the default
        // numbers, with two log lines that explain it.
        EXPECT_TRUE(c.notifications.empty());
        EXPECT_EQ(c.jpgQuality, 85);
        EXPECT_TRUE(
            log.Contains("[NotificationKit] 没找到 Resources/NotificationKitConfig.asset —— "
                         "如果你是从代码注入配置，忽略这条即可 ✓"));
        EXPECT_TRUE(log.Contains("[NotificationKit] 配置里没有任何通知（notifications 为空）⇒ 不会排程 ✓"));
        // Undoes the redirection before the second half of the test.
        eng::paths::SetAssetsDir("");
    }
    auto asset = std::make_shared<NotificationKitConfigAsset>();
    // An item's test id is its id plus 4000, as the messages show: 1001 + 4000 = 5001, which the
    // last item already uses. The list also repeats 1001 and uses 3004, which belongs to a feature
    // timer.
    asset->config.notifications = {Item(1001, "a", true), Item(1001, "b", true), Item(3004, "c", true),
                                   Item(-1000, "d", true), Item(5001, "e", true)};
    eng::log::Capture log;
    NotificationKitConfigAsset::Inject(asset);
    NotificationKitConfig::Instance();
    EXPECT_TRUE(log.Contains("catalogue id 1001 is used by 2 items"));
    EXPECT_TRUE(log.Contains("catalogue id 3004 is a feature timer's id"));
    EXPECT_TRUE(log.Contains("catalogue id 1001's test id 5001 is another item's id"));
    NotificationKitConfigAsset::Inject(asset);
    // The asset is changed after it was injected and before the settings are read. The warnings
    // land in the second capture, so the check runs when Instance() first reads the asset. Here
    // -999 + 4000 = 3001 meets a timer's id.
    asset->config.notifications = {Item(-999, "f", true)};
    eng::log::Capture log2;
    NotificationKitConfig::Instance();
    EXPECT_TRUE(log2.Contains("catalogue id -999's test id 3001 is a feature timer's id"));
}

TEST_F(NotificationTest, TheShippedAssetKeepsThePanelOffAndOnlyTheSwitchTurnsItOn) {
    // Drops any injected settings, so that the two checks below read the asset that ships with the
    // game.
    NotificationKitConfigAsset::ClearCache();
    EXPECT_FALSE(NotificationKitConfig::Instance().showTestMenu);
    EXPECT_FALSE(NotificationKitConfig::Instance().notifications.empty());
    auto asset = SmallCatalogue();
    // The asset asks for the panel, yet the settings must answer false: the field's stored value
    // is overruled when the settings are loaded.
    asset->config.showTestMenu = true;
    NotificationKitConfigAsset::Inject(asset);
    EXPECT_FALSE(NotificationKitConfig::Instance().showTestMenu) << "no asset value shows the panel";
    // The switch is separate from the asset. It still holds after a reload and after another asset
    // without the field set has been injected.
    NotificationKitConfigAsset::SetTestMenuSwitch(true);
    NotificationKitConfig::Reload();
    NotificationKitConfigAsset::Inject(SmallCatalogue());
    EXPECT_TRUE(NotificationKitConfig::Instance().showTestMenu);
}

// ---- texts ---------------------------------------------------------------------------------------

TEST(NotificationTexts, ResolveByLanguageWithFallbacks) {
    NotificationItemConfig item;
    item.title = "Base";
    item.text = "Base body";
    item.summaryText = "Base sum";
    // The entries cover three special cases: a code in mixed case, fields left empty, and an entry
    // without a language, which must not be picked for an empty language.
    item.localized = {{"zh", "中文", "中文正文", "中文摘要"},
                      {"en", "English entry", "English body", ""},
                      {"Fr-fr", "", "Corps", ""},
                      {"", "no language", "ignored", ""}};
    // Without the zh entry, the Chinese codes have to go one step further down the fallback chain.
    NotificationItemConfig onlyEn = item;
    onlyEn.localized = {{"en", "English entry", "English body", ""}};
    NotificationItemConfig none = item;
    none.localized.clear();
    struct Case {
        const char* what;
        const NotificationItemConfig* item;
        const char* lang;
        const char *title, *text, *summary;
    };
    // A code is matched without regard to case, then by the part before the hyphen, then English
    // is tried, and last the base text. English itself uses the base text directly. Fallback also
    // works per field: for fr-FR the body is "Corps", while the empty title and summary come from
    // the base.
    const Case cases[] = {
        {"empty language", &item, "", "Base", "Base body", "Base sum"},
        {"en keeps the base even with an en entry", &item, "en", "Base", "Base body", "Base sum"},
        {"zh", &item, "zh", "中文", "中文正文", "中文摘要"},
        {"zh-TW falls back to zh", &item, "zh-TW", "中文", "中文正文", "中文摘要"},
        {"zh-Hant falls back to zh", &item, "zh-Hant", "中文", "中文正文", "中文摘要"},
        {"zh-TW without zh falls back to en", &onlyEn, "zh-TW", "English entry", "English body", "Base sum"},
        {"de falls back to en", &onlyEn, "de", "English entry", "English body", "Base sum"},
        {"letter case", &item, "ZH", "中文", "中文正文", "中文摘要"},
        {"empty fields keep the base", &item, "fr-FR", "Base", "Corps", "Base sum"},
        {"no entries", &none, "zh", "Base", "Base body", "Base sum"},
    };
    for (const Case& c : cases) {
        NotificationKit::ResolvedText r = NotificationManager::ResolveText(*c.item, c.lang);
        EXPECT_EQ(r.title, c.title) << c.what;
        EXPECT_EQ(r.text, c.text) << c.what;
        EXPECT_EQ(r.summary, c.summary) << c.what;
    }
}

TEST_F(NotificationTest, TheLanguageComesFromTheProviderElseTheSystem) {
    struct Case {
        const char* locale;
        const char* want;
    };
    // Taiwan and Hong Kong select traditional Chinese and mainland China plain zh. Other known
    // languages lose their region, and Dutch, which is not covered, becomes en.
    for (Case c : {Case{"zh_TW", "zh-Hant"}, Case{"zh_HK", "zh-Hant"}, Case{"zh_CN", "zh"},
                   Case{"ja_JP", "ja"}, Case{"pt_BR", "pt"}, Case{"nl_NL", "en"}, Case{"en_GB", "en"}}) {
        eng::Device::SetBackend(std::make_unique<FixedLocale>(c.locale));
        EXPECT_EQ(NotificationManager::CurrentLangCode(), c.want) << c.locale;
    }
    eng::Device::SetBackend(std::make_unique<FixedLocale>("de_DE"));
    // A provider's answer wins over the device, whose locale is German here.
    NotificationManager::LanguageProvider = [] { return std::string("ja"); };
    EXPECT_EQ(NotificationManager::CurrentLangCode(), "ja");
    NotificationManager::LanguageProvider = [] { return std::string(); };
    EXPECT_EQ(NotificationManager::CurrentLangCode(), "de") << "an empty code falls through";
    // A throwing provider must not stop the caller: the exception is logged and the system
    // language is used.
    NotificationManager::LanguageProvider = []() -> std::string { throw std::runtime_error("no table"); };
    eng::log::Capture log;
    EXPECT_EQ(NotificationManager::CurrentLangCode(), "de");
    EXPECT_TRUE(log.Contains("[NotificationKit] LanguageProvider 抛异常，回退系统语言：no table"));
}

// ---- pictures ------------------------------------------------------------------------------------

TEST(NotificationPictures, ResampleSizeKeepsTheLongerEdgeWithinTheLimit) {
    struct Case {
        int w, h, edge, wantW, wantH;
    };
    // Sizes are only ever reduced, so 300x200 stays as it is. The shorter edge is scaled by the
    // same factor and held at 1 or more: 4000x1 at 1024 would give 0.256, which becomes 1 and not
    // 0.
    const Case cases[] = {
        {2048, 1024, 1024, 1024, 512},
        {1024, 2048, 1024, 512, 1024},
        {1024, 700, 1024, 1024, 700},
        {300, 200, 1024, 300, 200},
        {4000, 1, 1024, 1024, 1},
        {1, 5000, 256, 1, 256},
        {4, 3, 2, 2, 2},
        {8, 5, 4, 4, 2},  // halves round to even: 1.5 -> 2, 2.5 -> 2
    };
    for (const Case& c : cases) {
        auto [w, h] = NotificationManager::ResampleSize(c.w, c.h, c.edge);
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h << " at " << c.edge;
        EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h << " at " << c.edge;
    }
}

TEST_F(NotificationTest, APictureIsScaledEncodedAndWrittenIntoTheDataFolder) {
    struct Case {
        const char* what;
        int w, h, edge, wantW, wantH;
    };
    const Case cases[] = {{"scaled down", 2048, 1024, 1024, 1024, 512},
                          {"kept", 900, 400, 1024, 900, 400},
                          {"thin", 3000, 2, 1024, 1024, 1}};
    // Each row reuses one picture name with a new size, limit and result.
    for (const Case& c : cases) {
        pictures->Add(PicturePath("pic"), c.w, c.h);
        Config().maxImageEdge = c.edge;
        Config().jpgQuality = 70;
        // Exports are remembered by the kit, so without this the second row would get the first
        // row's file.
        Kit()->ClearImageCache();
        std::optional<std::string> path = Kit()->ExportImage("pic");
        ASSERT_TRUE(path) << c.what;
        EXPECT_EQ(*path, dir.path() + "/pic.jpg");
        EXPECT_TRUE(std::filesystem::exists(*path));
        // The size is read at the encoder, after scaling. For the thin picture the short edge is 2
        // x 1024 / 3000, about 0.68, which rounds to 1.
        EXPECT_EQ(pictures->lastWidth(), c.wantW) << c.what;
        EXPECT_EQ(pictures->lastHeight(), c.wantH) << c.what;
        EXPECT_EQ(pictures->lastChannels(), 3) << c.what << ": RGB, alpha dropped";
        EXPECT_EQ(pictures->lastQuality(), 70);
    }
}

TEST_F(NotificationTest, PictureNamesNeverLeaveTheDataFolder) {
    // Each character other than a letter, digit, hyphen or underscore becomes an underscore. The
    // six characters of "../../" turn into six underscores, so no separator or parent step is left
    // in the file name.
    const std::pair<const char*, const char*> names[] = {
        {"../../etc/passwd", "______etc_passwd.jpg"},
        {"promo/summer", "promo_summer.jpg"},
        {"big sale!", "big_sale_.jpg"},
        {"..", "__.jpg"},
        {"ok-name_1", "ok-name_1.jpg"},
    };
    for (const auto& [name, file] : names) {
        pictures->Add(PicturePath(name), 64, 64);
        std::optional<std::string> path = Kit()->ExportImage(name);
        ASSERT_TRUE(path) << name;
        EXPECT_EQ(*path, dir.path() + "/" + file) << name;
        // Compares the parent folder as a path, so a name that added a subfolder would fail here
        // even if the text looked right.
        EXPECT_EQ(std::filesystem::path(*path).parent_path(), std::filesystem::path(dir.path())) << name;
    }
}

TEST_F(NotificationTest, AMissingPictureIsWarnedOnceAndFailuresAreRemembered) {
    eng::log::Capture log;
    EXPECT_FALSE(Kit()->HasImage(*Item(1, "x", false)));  // no picture named
    auto item = Item(2, "x", false);
    item->image = "gone";
    EXPECT_FALSE(Kit()->HasImage(*item));
    // The first search has already been made and has failed. The count must not move again,
    // whether the next question is about the picture or about its size.
    const int loads = pictures->loads();
    EXPECT_FALSE(Kit()->HasImage(*item));
    // A picture that cannot be found reports a size of 0 instead of an error.
    EXPECT_EQ(Kit()->GetImageBytes(*item), 0);
    EXPECT_EQ(pictures->loads(), loads) << "looked for once per run";
    EXPECT_EQ(log.Count("[NotificationKit] 找不到大图 Resources/Notifications/gone"), 1);

    // This time the picture exists and the encoder fails. The failure is remembered like a missing
    // picture, so the second export neither encodes nor logs again.
    pictures->FailEncoding("encoder broke");
    item->image = "broken";
    pictures->Add(PicturePath("broken"), 10, 10);
    EXPECT_FALSE(Kit()->ExportImage("broken"));
    EXPECT_FALSE(Kit()->ExportImage("broken"));
    EXPECT_EQ(pictures->encodings(), 1);
    EXPECT_EQ(log.Count("[NotificationKit] 大图导出失败 broken: encoder broke"), 1);
}

TEST_F(NotificationTest, AnOversizePictureIsWarnedInWholeKilobytesAndStillUsed) {
    struct Case {
        size_t bytes;
        int limit;
        const char* warning;  // null: none
    };
    // The sizes are divided by 1024 and cut, not rounded: 350000 gives 341 and 2047 gives 1, while
    // a limit of 1000 prints as 0. A picture of exactly the limit brings no warning.
    const Case cases[] = {
        {350000, 307200, "[NotificationKit] 大图 341KB 超过阈值 300KB，建议调小边长或质量: treasure"},
        {307200, 307200, nullptr},
        {2047, 1000, "[NotificationKit] 大图 1KB 超过阈值 0KB，建议调小边长或质量: treasure"},
    };
    for (const Case& c : cases) {
        eng::log::Capture log;
        pictures->SetEncodedSize(c.bytes);
        Config().maxImageBytes = c.limit;
        // The size is remembered with the export, so the cache is cleared to make the new encoded
        // size count.
        Kit()->ClearImageCache();
        auto item = Item(5, "x", false);
        item->image = "treasure";
        // The limit only warns: an oversize picture is still offered and reports its full size.
        EXPECT_TRUE(Kit()->HasImage(*item));
        EXPECT_EQ(Kit()->GetImageBytes(*item), static_cast<long long>(c.bytes));
        EXPECT_EQ(log.Contains("超过阈值"), c.warning != nullptr) << c.bytes;
        if (c.warning) {
            EXPECT_TRUE(log.Contains(c.warning)) << log.All();
        }
    }
    // An encoder that succeeds with zero bytes counts as a failed export, so no empty file is
    // attached to a notification.
    pictures->SetEncodedSize(0);
    Kit()->ClearImageCache();
    EXPECT_FALSE(Kit()->ExportImage("treasure")) << "an empty encoding gives no picture";
}

// ---- custom notifications ------------------------------------------------------------------------

TEST_F(NotificationTest, ScheduleCustomSendsOnlyWithADelayThePermissionTheSwitchAndSomeText) {
    struct Case {
        const char* what;
        const char *title, *text;
        float delay;
        bool permission, enabled, configEnabled, promo;
        bool sent;
    };
    // Each refused row breaks one condition of the plain case, so a failure points at its cause.
    // The catalogue's own setting does not stop a custom notification, and one non-empty text is
    // enough.
    const Case cases[] = {
        {"plain", "T", "B", 60, true, true, true, false, true},
        {"delay 0", "T", "B", 0, true, true, true, false, false},
        {"negative delay", "T", "B", -5, true, true, true, false, false},
        {"no permission", "T", "B", 60, false, true, true, false, false},
        {"switch off", "T", "B", 60, true, false, true, false, false},
        {"catalogue off does not apply", "T", "B", 60, true, true, false, false, true},
        {"empty title with a body", "", "B", 60, true, true, true, false, true},
        {"both empty", "", "", 60, true, true, true, false, false},
        {"promotion channel", "T", "B", 1.5f, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        NotificationManager* kit = Kit();
        // The rows share the id 3002, so a notification sent by an earlier row would make a
        // refused one look sent.
        kit->CancelAll();
        device->SetPermission(kPermission,
                              c.permission ? eng::PermissionStatus::Granted : eng::PermissionStatus::Denied);
        NotificationManager::Enabled = c.enabled;
        Config().enabled = c.configEnabled;
        kit->ScheduleCustom(3002, c.title, c.text, c.delay, c.promo);
        const eng::ScheduledNotification* s = device->Find(3002);
        EXPECT_EQ(s != nullptr, c.sent) << c.what;
        // The refused rows end here, because there is nothing to inspect.
        if (!s) continue;
        EXPECT_EQ(s->channel, c.promo ? "notif_promo" : "notif_recall") << c.what;
        // The delay is in seconds and rounded to a whole one, with halves going up: 1.5 fires 2
        // seconds after the clock's time.
        EXPECT_EQ(s->notification.fireTime, kMonday9 + static_cast<int64_t>(std::llround(c.delay))) << c.what;
        EXPECT_FALSE(s->notification.showInForeground);
        EXPECT_TRUE(s->notification.autoCancel);
        EXPECT_FALSE(s->notification.bigPicture);
    }
}

// ---- the recall catalogue ------------------------------------------------------------------------

TEST_F(NotificationTest, ADepartureSchedulesTheCatalogueOnItsChannelsWithThePicture) {
    NotificationManager* kit = Kit();
    // One departure on a Monday at nine has to bring out each kind of item: the every-exit, the
    // daily, the Monday and the promotion one.
    kit->HandleBackgroundState(true);
    const eng::ScheduledNotification* everyExit = device->Find(1101);
    const eng::ScheduledNotification* daily = device->Find(1001);
    const eng::ScheduledNotification* monday = device->Find(1201);
    const eng::ScheduledNotification* promo = device->Find(1301);
    ASSERT_TRUE(everyExit && daily && monday && promo);
    EXPECT_EQ(everyExit->notification.fireTime, kMonday9 + 8 * 3600);
    EXPECT_EQ(daily->channel, "notif_recall");
    EXPECT_EQ(promo->channel, "notif_promo");
    // The picture is optional, so its presence is asserted before its fields are read.
    ASSERT_TRUE(promo->notification.bigPicture);
    EXPECT_EQ(promo->notification.bigPicture->picture, dir.path() + "/treasure.jpg");
    EXPECT_EQ(promo->notification.bigPicture->summaryText, "Open the chest");
    EXPECT_EQ(promo->notification.bigPicture->contentTitle, "Treasure week");
    EXPECT_TRUE(promo->notification.bigPicture->showWhenCollapsed);
    EXPECT_FALSE(daily->notification.showInForeground);
    // The daily item stores the day on which it was scheduled as year, month and day, here Monday
    // 4 January 2027. The every-exit item stores none, since it is sent again at each departure.
    EXPECT_EQ(eng::Stores::Plain().GetString("notif_sched_day_1001"), "20270104");
    EXPECT_FALSE(eng::Stores::Plain().HasKey("notif_sched_day_1101"));
    EXPECT_FALSE(eng::Stores::Plain().HasUnsavedChanges()) << "the stamp is flushed before the send";
}

TEST_F(NotificationTest, NothingIsScheduledWithoutTheSwitchTheSettingOrThePermission) {
    // Round 0 turns the switch off, round 1 the setting, and round 2 denies the permission. The
    // other two conditions hold each time, so each one alone must be enough to block.
    for (int which = 0; which < 3; ++which) {
        NotificationManager::Enabled = which != 0;
        Config().enabled = which != 1;
        device->SetPermission(kPermission,
                              which == 2 ? eng::PermissionStatus::Denied : eng::PermissionStatus::Granted);
        Kit()->ScheduleRecall();
        EXPECT_TRUE(device->schedule().empty()) << which;
        // A blocked departure must leave no stamp, or the day would count as served although
        // nothing was sent.
        EXPECT_FALSE(eng::Stores::Plain().HasKey("notif_sched_day_1001")) << which;
    }
}

TEST_F(NotificationTest, AWeekdayItemIsJudgedByTheDayOfDeparture) {
    // Sunday 23:00: the Monday item is not sent although it would fire on Monday.
    clock->Set(kMonday9 - 10 * 3600);
    // The clock stands ten hours before Monday nine o'clock. The item's weekday is compared with
    // the day of leaving, so Sunday rules it out, whatever day the delay would end on.
    Kit()->ScheduleRecall();
    EXPECT_EQ(device->Find(1201), nullptr);
    clock->Set(kMonday9 + 14 * 3600);  // Monday 23:00
    Kit()->ScheduleRecall();
    // Now the departure itself is on Monday, so the item goes out, although at 23:00 its delay may
    // well run into the next day.
    EXPECT_NE(device->Find(1201), nullptr);
}

}  // namespace
}  // namespace notifytest
