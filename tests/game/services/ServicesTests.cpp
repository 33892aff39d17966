// The game services: settings answered from the record at each call, the cooldown against
// real time with its change notification, the shared coroutine host, the event hub's
// events and the text table by id.

#include "tests/game/GameTestPlayer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/BuildSettings.h"
#include "game/hud/GameTime.h"
#include "game/savedata/DebugUtil.h"
#include "game/screens/ShopNames.h"
#include "game/services/DataTable.h"
#include "game/services/GameSettings.h"
#include "game/services/Services.h"
#include "game/services/TextTable.h"
#include "platform/runtime/Strings.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/LogCapture.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace ServicesTests
{
// Starts a game test player for each test, drives one service through its public calls, and
// compares results, raised errors and log lines with exact values. Event tests share one
// process-wide list: the listener's handlers append to it, and Joined turns it into a single
// string, so both the order and the number of notifications are checked. The fixture registers the
// script classes first, then empties the list, then adds the listener. Tests that change static or
// global state, such as the text table or the build settings, put it back themselves before they
// end.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// The tests bind these handlers by name through strings such as "OnChanged", so renaming one means
// changing those strings too.
class ServiceListener : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ServiceListener, ZozezEngine::MonoBehaviour);

public:
    void OnChanged(bool active) { Heard().push_back(active ? "active" : "inactive"); }
    ZZ_METHOD(OnChanged);
    void OnCode(int32_t code) { Heard().push_back("code " + std::to_string(code)); }
    ZZ_METHOD(OnCode);
    void OnPlain() { Heard().push_back("plain"); }
    ZZ_METHOD(OnPlain);
};

using namespace ZozezEngine;
using Object = ZozezEngine::Object;

// The separator goes in once text is non-empty, so "active" and "inactive" give "active,
// inactive", and an empty list gives an empty string.
std::string Joined()
{
    std::string text;
    for (const std::string& line : Heard())
        text += (text.empty() ? "" : ", ") + line;
    return text;
}

} // namespace ServicesTests

void RegisterAchievementTestScripts(Managed::Image* image);
void RegisterHubTestScripts(Managed::Image* image);

// Registers the listener together with the achievement and hub test scripts in one image. It
// stands outside the namespace, as do the two functions it calls, whose declarations must match
// their definitions at global scope.
void StartServicesTestPlayer()
{
    StartGameTestPlayer(
        [](Managed::Image* image)
        {
            Managed::RegisterClass<ServicesTests::ServiceListener>(image);
            RegisterAchievementTestScripts(image);
            RegisterHubTestScripts(image);
        });
}

namespace ServicesTests
{
class ServicesTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartServicesTestPlayer();
        // The list is static and outlives the fixture; without this, entries from an earlier test
        // in the same process would spoil the exact comparisons.
        Heard().clear();
        m_Listener = Make("listener")->AddComponent<ServiceListener>();
    }

    ServiceListener* m_Listener = nullptr;
};

TEST_F(ServicesTest, SettingsAnswerFromTheRecordAtEachCallAndWithoutOneFalseOrANullReference)
{
    GameObject* holder = Make("settings");
    holder->SetActive(false); // no awake yet: no record
    auto* settings = holder->AddComponent<GameSettings>();
    // Without a record the getters fall into two groups: these four answer false, while those in
    // the table below raise. Text option A is in both: the comparison answers false, but reading
    // its text raises.
    EXPECT_FALSE(settings->get_FlagD());
    EXPECT_FALSE(settings->get_FlagH());
    EXPECT_FALSE(settings->get_FlagG());
    EXPECT_FALSE(settings->IsTextOptionA());
    struct Raising
    {
        const char* name;
        std::function<void()> call;
    };
    const Raising raising[] = {
        {"FlagB", [&] { settings->get_FlagB(); }},
        {"FlagC", [&] { settings->get_FlagC(); }},
        {"FlagE", [&] { settings->get_FlagE(); }},
        {"AnalyticsEnabled", [&] { settings->get_AnalyticsEnabled(); }},
        {"TextOptionA", [&] { settings->get_TextOptionA(); }},
        {"TextOptionB", [&] { settings->get_TextOptionB(); }},
        {"TextOptionC", [&] { settings->get_TextOptionC(); }},
        {"TextOptionD", [&] { settings->get_TextOptionD(); }},
    };
    for (const Raising& r : raising)
        EXPECT_NE(std::string::npos, RaisedBy(r.call).find("NullReferenceException")) << r.name;

    holder->SetActive(true);
    ASSERT_NE(nullptr, settings->settings) << "awake makes the record";
    EXPECT_EQ(settings, GameSettings::get_Instance());
    // The test writes straight into the record the component holds, so a getter that kept an
    // earlier answer would fail the checks below.
    GameSettingsRecord* record = settings->settings;
    record->flagD = true;
    record->flagH = true;
    record->textOptionB = Managed::NewString("2.1");
    record->flagE = true;
    EXPECT_TRUE(settings->get_FlagD()) << "nothing is cached";
    EXPECT_TRUE(settings->get_FlagE());
    // Flag B was not set, so this shows both a new record's default and that setting the other
    // flags does not affect it.
    EXPECT_FALSE(settings->get_FlagB());
    EXPECT_TRUE(settings->get_FlagH());
    EXPECT_FALSE(settings->get_FlagG());
    record->flagG = true;
    EXPECT_TRUE(settings->get_FlagG());
    EXPECT_EQ("2.1", Managed::ToUtf8(settings->get_TextOptionB()));

    struct Case
    {
        const char* text;
        bool equal;
    };
    const Case cases[] = {
        {GameSettings::kTextOptionAValue, true}, {"NoCurrency", false}, {"", false}, {nullptr, false}};
    for (const Case& c : cases)
    {
        // The null case stores a null reference rather than an empty string; the comparison must
        // answer false for it, not raise.
        record->textOptionA = c.text != nullptr ? Managed::NewString(c.text) : nullptr;
        EXPECT_EQ(c.equal, settings->IsTextOptionA()) << (c.text != nullptr ? c.text : "null");
    }
    record->textOptionC = Managed::NewString(GameSettings::kTextOptionCValue);
    EXPECT_TRUE(settings->IsTextOptionC());
}

TEST_F(ServicesTest, TheCooldownIsActiveUntilItsEndTimeInRealTimeAndSaysSo)
{
    auto* cooldown = Make("cooldown")->AddComponent<Cooldown>();
    cooldown->add_Changed(HudEvents::Make<BoolHandler>(m_Listener, "OnChanged"));
    EXPECT_FALSE(cooldown->get_IsActive());
    cooldown->Begin(2.0F);
    EXPECT_TRUE(cooldown->get_IsActive());
    GameTime::set_IsPaused(true);
    // The cooldown lasts 2.0 s. These 1.5 s pass while paused and the next 0.6 s unpaused, 2.1 s
    // in all. If paused time did not count, only 0.6 s would have passed and the later inactive
    // check would fail.
    RunGameFrame(1.5);
    EXPECT_TRUE(cooldown->get_IsActive()) << "real time, paused or not";
    GameTime::set_IsPaused(false);
    RunGameFrame(0.6);
    EXPECT_FALSE(cooldown->get_IsActive());
    // One more frame runs before the list is read; the exact match then also shows that the end is
    // announced once, not again on a later frame.
    RunGameFrame();
    EXPECT_EQ("active, inactive", Joined());
}

TEST_F(ServicesTest, TheCoroutineHostIsFoundOrMadeAndReplacedWhenDestroyed)
{
    // Drops a host left in the static field, so that the getter has to find the placed one.
    CoroutineHost::instance = nullptr;
    auto* placed = Make("placed host")->AddComponent<CoroutineHost>();
    EXPECT_EQ(placed, CoroutineHost::get_Instance());
    Object::DestroyImmediate(placed->get_gameObject());
    CoroutineHost* made = CoroutineHost::get_Instance();
    ASSERT_TRUE(IsAlive(made));
    // The getter created this object, not Make, so its id is added to m_Made by hand, as the text
    // asset's is in the data table test.
    m_Made.push_back(made->get_gameObject()->GetInstanceID());
    EXPECT_EQ(CoroutineHost::kObjectName, Managed::ToUtf8(made->get_gameObject()->get_name()));
    EXPECT_EQ(made, CoroutineHost::get_Instance()) << "kept while alive";
}

TEST_F(ServicesTest, TheEventHubsEventsReachTheirSubscribersUntilRemoved)
{
    auto* hub = Make("hub")->AddComponent<EventManager>();
    // Kept in a variable because the same delegate is passed to the removal below.
    IntCodeHandler* screen = HudEvents::Make<IntCodeHandler>(m_Listener, "OnCode");
    hub->add_ScreenEvent(screen);
    hub->add_ItemEvent(HudEvents::Make<IntCodeHandler>(m_Listener, "OnCode"));
    const Managed::Method* plain = Managed::FindMethod(Managed::ClassOf<ServiceListener>(), "OnPlain", 0, 0);
    hub->add_ProductListEvent(
        static_cast<ActionHandler*>(Managed::CreateDelegate(Managed::ClassOf<ActionHandler>(), m_Listener, plain)));
    hub->RaiseScreenEvent(27);
    hub->RaiseItemEvent(5);
    hub->RaiseProductListEvent();
    hub->RaiseInventoryEvent(); // nobody listens
    hub->remove_ScreenEvent(screen);
    // Raised after the removal, so 13 must be missing from the expected text.
    hub->RaiseScreenEvent(13);
    EXPECT_EQ("code 27, code 5, plain", Joined());
}
TEST_F(ServicesTest, TheDataTableGivesTruncatedThresholdsOfTheRunningBuildAndOneErrorKind)
{
    // The engine's own asset is made here, and its scripting wrapper goes into the table. Both
    // types are called TextAsset, and the using directive would make the bare name ambiguous,
    // hence the qualified names.
    auto* asset = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    // The fractions tell truncation from rounding: 2.9 must give 2, not 3, and 7.5 must give 7,
    // not 8. For -2.9 the answer is -2, where rounding down would give -3.
    asset->SetScriptText(R"({"two": {"value": 2.9, "debugValue": 7.5},
                             "negative": {"value": -2.9, "debugValue": -2.9},
                             "done": {"value": 100, "flag": true}, "odd": 5})");
    m_Made.push_back(asset->GetInstanceID());
    auto* table = Make("data table")->AddComponent<DataTable>();
    // Set after the component is added, so the lookups below depend on the table reading its asset
    // later than that.
    table->m_Data = static_cast<ZozezEngine::TextAsset*>(ScriptingWrapperFor(asset));
    EXPECT_EQ(table, DataTable::get_Instance());

    BuildSettings& build = GetBuildSettings();
    // The build settings are shared, so the old value is restored after the loop. The checks
    // inside use EXPECT, which carries on after a failure and still reaches the restore.
    const bool wasDebug = build.isDebugBuild;
    for (bool debug : {false, true})
    {
        // The same table serves both passes, so the choice between the two values has to be made
        // at the call.
        build.isDebugBuild = debug;
        EXPECT_EQ(debug ? 7 : 2, table->GetThreshold(Managed::NewString("two"))) << "debug build " << debug;
        EXPECT_EQ(-2, table->GetThreshold(Managed::NewString("negative"))) << "towards zero";
    }
    build.isDebugBuild = wasDebug;
    EXPECT_EQ("DataTableException: No data table record for id: missing",
              RaisedBy([&] { table->GetThreshold(Managed::NewString("missing")); }));
    EXPECT_EQ("DataTableException: No data table record for id: odd",
              RaisedBy([&] { table->GetThreshold(Managed::NewString("odd")); }))
        << "an entry that is not a record is not kept";

    EXPECT_TRUE(table->TryGetRecord(Managed::NewString("done")).flag);
    // Unlike GetThreshold, which raises for an unknown id, this lookup answers a blank record:
    // flag false, value 0.
    const DataRecord absent = table->TryGetRecord(Managed::NewString("absent"));
    EXPECT_FALSE(absent.flag);
    EXPECT_EQ(0.0, absent.value);
    DataRecord reported{};
    reported.value = 50.0;
    table->SetRecord(Managed::NewString("absent"), reported);
    EXPECT_EQ(50.0, table->TryGetRecord(Managed::NewString("absent")).value);
}

TEST_F(ServicesTest, ADataTableWithoutItsAssetIsEmptyAndSaysSo)
{
    auto* table = Make("empty table")->AddComponent<DataTable>();
    // Capture starts after the component was added, so the message must come from the lookup.
    LogCapture log;
    EXPECT_FALSE(table->TryGetRecord(Managed::NewString("two")).flag);
    EXPECT_TRUE(log.Contains("DataTable: no data asset")) << log.Text();
    // Position 0 means the raised text starts with the exception's name; if nothing were raised,
    // the search would not find it and the check would fail.
    EXPECT_EQ(0u, RaisedBy([&] { table->GetThreshold(Managed::NewString("two")); }).find("DataTableException"));
}

TEST_F(ServicesTest, CheckNotNullAnswersWhetherTheObjectIsThereAndReportsWhenNot)
{
    LogCapture log;
    EXPECT_TRUE(DebugUtil::CheckNotNull(m_Listener, Managed::NewString("listener missing")));
    EXPECT_TRUE(DebugUtil::CheckNotNull(Managed::NewString("plain object")));
    EXPECT_FALSE(DebugUtil::CheckNotNull(nullptr));
    // The pointer itself stays non-null after this, so a plain null comparison would still pass
    // the destroyed listener.
    Object::DestroyImmediate(m_Listener);
    EXPECT_FALSE(DebugUtil::CheckNotNull(m_Listener, Managed::NewString("listener missing")))
        << "a destroyed engine object is missing";
    // One entry in all: the passing check at the top was given the same message and must not have
    // logged it.
    EXPECT_EQ(1, log.Count("listener missing"));
}
TEST_F(ServicesTest, TheTextTableAnswersEachIdsTextAndSkipsMalformedOrRepeatedLinesByNumber)
{
    LogCapture log;
    const int32_t skipped = TextTable::LoadText(Managed::NewString("# the store's keys\n"
                                                                   "1 zozez.product.1\r\n"
                                                                   "\n"
                                                                   "2 two words. here\n"
                                                                   "3\n"
                                                                   " 4 no id\n"
                                                                   "-5 negative\n"
                                                                   "99999999999 past int32\n"
                                                                   "2 again\n"
                                                                   "7 \n"
                                                                   "8 last without a line break"));
    EXPECT_EQ(5, skipped) << log.Text();
    for (int line : {5, 6, 7, 8})
        EXPECT_TRUE(log.Contains("TextTable: line " + std::to_string(line) + " is not \"<id> <text>\"")) << line;
    EXPECT_TRUE(log.Contains("TextTable: line 9 repeats an id; the first text stays")) << log.Text();
    struct Case
    {
        int32_t id;
        const char* text;
    } cases[] = {{1, "zozez.product.1"},
                 {2, "two words. here"},
                 {3, ""},
                 {4, ""},
                 {-5, ""},
                 {7, ""},
                 {8, "last without a line break"},
                 {9, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Managed::ToUtf8(TextTable::GetText(c.id))) << c.id;
    // The table is static, so these entries would otherwise remain for later tests.
    TextTable::Reset();
}

TEST_F(ServicesTest, TheTextTableWithoutItsResourceIsEmptyAndTheShippedTableReadsWhole)
{
    TextTable::Reset();
    {
        // The inner block ends this capture before the next one begins.
        LogCapture log;
        EXPECT_EQ("", Managed::ToUtf8(TextTable::GetText(1)));
        EXPECT_EQ(1, log.Count("TextTable: no text resource \"Texts/TextTable\"")) << log.Text();
        EXPECT_EQ("", Managed::ToUtf8(TextTable::GetText(2)));
        EXPECT_EQ(1, log.Count("no text resource")) << "the empty table is kept";
    }
    std::ifstream file(std::string(ZZ_SOURCE_ROOT) + "/data/assets/texts/TextTable.txt", std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration. A file that cannot be opened gives an empty string, which the next check stops
    // on.
    const std::string shipped((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(shipped.empty());
    LogCapture log;
    EXPECT_EQ(0, TextTable::LoadText(Managed::NewString(shipped.c_str(), shipped.size()))) << log.Text();
    // Each product id's text is the key the shop sells it under.
    for (int32_t id : ShopNames::kProductIds)
        EXPECT_EQ(ShopNames::kProductKeyPrefix + std::to_string(id), Managed::ToUtf8(TextTable::GetText(id)));
    TextTable::Reset();
}
} // namespace ServicesTests
