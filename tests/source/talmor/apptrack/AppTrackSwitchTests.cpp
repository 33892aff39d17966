// App tracking's switch in the session configuration, read through a logged-in identity
// on the stand-in: only the exact text "false" under "<name>Enabled" keeps the client
// from loading, and a tracker without a client sends its events and sales nowhere.

#include "source/talmor/apptrack/AppTrack.h"
#include "source/talmor/apptrack/AppTrackSdk.h"

#include "Basalt/source/lang/Log.h"
#include "platform/objc/ObjectRuntime.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Logs in an identity under one configuration after another, builds a tracker on it, and compares
// the calls that reach a recording client with the error lines logged meanwhile. The client is
// created by a registered factory, so the test never holds the instance, and its calls go into
// this shared list instead. The list must be emptied before each tracker is built.
std::vector<std::string> g_Loads;

class LoadRecorder : public bml::AppTrackSdkInterface
{
public:
    void load(const std::string& key, const std::string& publisher, bool) override
    {
        g_Loads.push_back(key + " " + publisher);
    }
    void event(const std::string& token) override { g_Loads.push_back("event " + token); }
    void sale(const std::optional<std::string>& name, const std::string& amount, const std::string&) override
    {
        g_Loads.push_back("sale " + name.value_or("") + " " + amount);
    }
    // Leaves no entry, so a sale with a receipt would not show in g_Loads.
    void saleWithReceipt(const std::optional<std::string>&, const std::string&, const std::string&,
                         const std::vector<uint8_t>&, const std::string&) override
    {
    }
};

struct ErrorLines : lang::log::Listener
{
    ErrorLines() { lang::log::addListener(this); }
    ~ErrorLines() override { lang::log::removeListener(this); }
    void onLog(const lang::log::Record& record) override
    {
        if (record.level == lang::log::LEVEL_ERROR)
            lines.push_back(record.tag + ": " + record.message);
    }
    std::vector<std::string> lines;
};

class AppTrackSwitch : public IdentityStandInTest
{
protected:
    void SetUp() override
    {
        IdentityStandInTest::SetUp();
        g_Loads.clear();
        // The tracker named "Recorder" gets its client from the class "RecorderSdk", so the class
        // must be registered before a tracker is built. TearDown takes it out again, since the
        // registration is not tied to this fixture's lifetime.
        ObjC::RegisterClass("RecorderSdk", [] { return std::make_shared<LoadRecorder>(); });
    }
    void TearDown() override
    {
        ObjC::UnregisterClass("RecorderSdk");
        IdentityStandInTest::TearDown();
    }
};

TEST_F(AppTrackSwitch, OnlyTheExactFalseSwitchesTheClientOff)
{
    struct Case
    {
        const char* config;
        bool loads;
    };
    // "False", "0" and a missing key all leave the client on.
    for (const Case& c : {Case{R"({"RecorderEnabled":"false"})", false}, Case{R"({"RecorderEnabled":"False"})", true},
                          Case{R"({"RecorderEnabled":"0"})", true}, Case{"{}", true}})
    {
        SCOPED_TRACE(c.config);
        service->SetConfig(c.config);
        identity = MakeIdentity();
        outcomes.clear();
        identity->login(0, Success(), Failure());
        // The login answers through its callbacks, so the test waits for an outcome before it goes
        // on.
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        ASSERT_EQ(outcomes, std::vector<std::string>{"ok"});
        // SetUp runs once for all four cases, so the entries of the case before are dropped here.
        g_Loads.clear();
        // Created before the tracker, so it also hears what the constructor logs.
        ErrorLines errors;
        bml::AppTrack tracker(identity.get(), bml::AppTrack::Params{.name = "Recorder", .publisherId = "pub", .appId = "key"});
        // The sale is recorded with the Purchase token "sold", event 1 with "first", while
        // customEvent passes "own" on as it is.
        tracker.setEventTokens({{bml::AppTrack::Purchase, "sold"}, {static_cast<bml::AppTrack::Event>(1), "first"}});
        tracker.event(static_cast<bml::AppTrack::Event>(1));
        tracker.customEvent("own");
        tracker.sale("0.99", "EUR");
        if (c.loads)
        {
            EXPECT_EQ(g_Loads, (std::vector<std::string>{"key pub", "event first", "event own", "sale sold 0.99"}));
            EXPECT_TRUE(errors.lines.empty());
        }
        else
        {
            EXPECT_TRUE(g_Loads.empty());
            // One line in all: the event and sale calls on a tracker without a client add no
            // errors.
            EXPECT_EQ(errors.lines,
                      std::vector<std::string>{"AppTrack: Ignoring Recorder SDK as configured by session configuration"});
        }
    }
}

} // namespace
