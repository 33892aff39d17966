// App tracking with a recording tracker registered by name (the configuration switch is
// tested against the stand-in): absent adapters, event tokens, sales and store purchases
// reported to every tracker that has a sale event name.

#include "source/talmor/apptrack/AppTrack.h"
#include "source/talmor/apptrack/AppTrackSdk.h"
#include "source/talmor/apptrack/TrackingAdapters.h"

#include "Basalt/source/lang/Event.h"
#include "platform/objc/ObjectRuntime.h"
#include "source/talmor/payment/ios+osx/StorePaymentProvider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The log shared by the recording classes below. A static inside a function is built on first use
// and outlives each test, so SetUp empties it, and tests empty it again to drop the lines of their
// own preparation.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Writes one text line per call, so a test can compare content and order in a single check. The
// label tells apart two registered classes that share this implementation.
class RecordingTracker : public bml::AppTrackSdkInterface
{
public:
    explicit RecordingTracker(std::string label) : m_Label(std::move(label)) {}
    void load(const std::string& key, const std::string& publisher, bool debug) override
    {
        // With the parameters used here the line reads "rec load app-key pub debug". The last word
        // is missing when debug is off.
        Calls().push_back(m_Label + " load " + key + " " + publisher + (debug ? " debug" : ""));
    }
    void event(const std::string& token) override { Calls().push_back(m_Label + " event " + token); }
    void sale(const std::optional<std::string>& name, const std::string& amount, const std::string& currency) override
    {
        // An absent name is written as "<nil>", which keeps it distinct from a name that is
        // present but empty.
        Calls().push_back(m_Label + " sale " + name.value_or("<nil>") + " " + amount + " " + currency);
    }
    void saleWithReceipt(const std::optional<std::string>& name, const std::string& amount, const std::string& currency,
                         const std::vector<uint8_t>& receipt, const std::string& transaction) override
    {
        // The receipt bytes are shown as text: {'r','c'} becomes "rc", and an empty receipt leaves
        // two spaces in a row.
        Calls().push_back(m_Label + " receipt " + name.value_or("<nil>") + " " + amount + " " + currency + " " +
                          std::string(receipt.begin(), receipt.end()) + " " + transaction);
    }

private:
    std::string m_Label;
};

class AppTrackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Calls().clear();
        // A tracker is asked for as "Recorder" and found as "RecorderSdk", so the registered name
        // must carry the suffix. The factory builds a new object for each tracker.
        ObjC::RegisterClass("RecorderSdk", [] { return std::make_shared<RecordingTracker>("rec"); });
        ObjC::RegisterClass("OtherSdk", [] { return std::make_shared<RecordingTracker>("other"); });
    }
    void TearDown() override
    {
        // Registration is by name and outside the fixture object, so the names are taken back here
        // and do not stay behind for other tests.
        ObjC::UnregisterClass("RecorderSdk");
        ObjC::UnregisterClass("OtherSdk");
    }
    static bml::AppTrack::Params Params(const std::string& name)
    {
        return bml::AppTrack::Params{.name = name, .publisherId = "pub", .appId = "app-key", .debugMode = true};
    }
};

TEST_F(AppTrackTest, TheNamedAdapterIsLoadedWithTheKeyAndPublisher)
{
    // Constructing the tracker is enough to load the adapter; the load line must come before the
    // first event.
    bml::AppTrack tracker(nullptr, Params("Recorder"));
    tracker.customEvent("probe");
    EXPECT_EQ(Calls(), std::vector<std::string>({"rec load app-key pub debug", "rec event probe"}));
}

// No class "MissingSdk" is registered, so there is no adapter to call. Direct calls, a new token
// map and a store purchase must all pass without a line in the log.
TEST_F(AppTrackTest, UnknownClientLeavesTheTrackerInert)
{
    bml::AppTrack tracker(nullptr, Params("Missing"));
    tracker.customEvent("x");
    tracker.sale("1.99", "USD");
    // The purchase token is set so that the store event below meets a tracker that has a sale
    // name; the missing adapter is then what keeps the log empty.
    tracker.setEventTokens({{bml::AppTrack::Purchase, "buy"}});
    lang::event::post(bml::storeSaleEvent, std::string("1.99"), std::string("USD"), 1, std::vector<uint8_t>{'r'},
                      std::string("t1"));
    lang::event::process(0.0f);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(AppTrackTest, EventsNeedATokenAndSalesUseThePurchaseToken)
{
    bml::AppTrack tracker(nullptr, Params("Recorder"));
    Calls().clear();
    // A kind other than Purchase, so its token must not turn into the sale name.
    const auto level = static_cast<bml::AppTrack::Event>(4);
    // Without a token the event is dropped, while the sale on the next line is still sent, with no
    // name. That is why the expected list starts with "rec sale <nil> 1.99 USD".
    tracker.event(level);
    tracker.sale("1.99", "USD");
    tracker.setEventTokens({{level, "lvl4"}});
    tracker.event(level);
    tracker.setEventTokens({{bml::AppTrack::Purchase, "buy"}});
    tracker.event(level); // the new map replaced the old one
    // A custom event carries its own token and does not need the map.
    tracker.customEvent("custom");
    tracker.sale("2.50", "EUR");
    tracker.setEventTokens({{level, "lvl4"}}); // no purchase token: the sale name stays
    tracker.sale("3", "EUR");
    EXPECT_EQ(Calls(), std::vector<std::string>({"rec sale <nil> 1.99 USD", "rec event lvl4", "rec event custom",
                                                 "rec sale buy 2.50 EUR", "rec sale buy 3 EUR"}));
}

TEST_F(AppTrackTest, StorePurchasesReachEveryTrackerWithASaleNameWhileItLives)
{
    // Held by pointers so that the second tracker can be destroyed in the middle of the test.
    auto first = std::make_unique<bml::AppTrack>(nullptr, Params("Recorder"));
    auto second = std::make_unique<bml::AppTrack>(nullptr, Params("Other"));
    // Tokens without one for the purchase kind give no sale name: no purchases reported.
    bml::AppTrack silent(nullptr, Params("Recorder"));
    // This tracker also logs as "rec", so a purchase reported by it would show up as a second "rec
    // receipt" line.
    silent.setEventTokens({{static_cast<bml::AppTrack::Event>(4), "lvl4"}});
    first->setEventTokens({{bml::AppTrack::Purchase, "buy1"}});
    second->setEventTokens({{bml::AppTrack::Purchase, "buy2"}});
    Calls().clear();

    // Posting queues the event and the process call below delivers it. The amount is passed on as
    // the text it came in, "0.990000".
    lang::event::post(bml::storeSaleEvent, std::string("0.990000"), std::string("USD"), 1,
                      std::vector<uint8_t>{'r', 'c'}, std::string("t-1"));
    lang::event::process(0.0f);
    std::vector<std::string> calls = Calls();
    // The order in which trackers hear the event is not part of what is tested, so the lines are
    // sorted before comparing.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, std::vector<std::string>({"other receipt buy2 0.990000 USD rc t-1",
                                               "rec receipt buy1 0.990000 USD rc t-1"}));

    Calls().clear();
    // A destroyed tracker must no longer hear purchases. The event is posted after the reset, so
    // just the first tracker may answer.
    second.reset();
    lang::event::post(bml::storeSaleEvent, std::string("1.0"), std::string("USD"), 1, std::vector<uint8_t>{},
                      std::string("t-2"));
    lang::event::process(0.0f);
    EXPECT_EQ(Calls(), std::vector<std::string>({"rec receipt buy1 1.0 USD  t-2"}));
}

// Takes the place of the attribution client that the adapter forwards to. The line grows with what
// the event holds: "track tok" for a plain event, "track buy 1.990000 USD" for a sale, "track buy
// 0.990000 EUR r t-9" for a store purchase.
class RecordingAttribution : public bml::AttributionClient
{
public:
    void start(const std::string& token, const std::string& environment, int logLevel) override
    {
        Calls().push_back("start " + token + " " + environment + " " + std::to_string(logLevel));
    }
    void trackEvent(const Event& event) override
    {
        std::string line = "track " + event.token;
        // The revenue is a number by now, and std::to_string prints six decimals, so " 2.5 " ends
        // up as 2.500000.
        if (event.revenue)
            line += " " + std::to_string(*event.revenue) + " " + event.currency;
        // A transaction id marks a store purchase; the receipt is shown just in that case.
        if (!event.transactionId.empty())
            line += " " + std::string(event.receipt.begin(), event.receipt.end()) + " " + event.transactionId;
        Calls().push_back(line);
    }
};

class RecordingAudience : public bml::AudienceClient
{
public:
    void configure(bool debug, const std::string& customer, const std::string& secret) override
    {
        // The expected "configure debug app-key pub" shows the mapping: the app id arrives as the
        // customer and the publisher id as the secret.
        Calls().push_back("configure " + std::string(debug ? "debug " : "") + customer + " " + secret);
    }
    void enterForeground() override { Calls().push_back("foreground"); }
    void exitForeground() override { Calls().push_back("background"); }
};

TEST_F(AppTrackTest, AttributionAdapterPicksTheEnvironmentAndSendsOnlyPlainAmounts)
{
    // The client has to be in place before the trackers are built, because their constructors
    // already start it.
    bml::apptrack::setAttributionClient(std::make_shared<RecordingAttribution>());
    bml::AppTrack debug(nullptr, Params("Adjust"));
    bml::AppTrack::Params release = Params("Adjust");
    release.debugMode = false;
    bml::AppTrack production(nullptr, release);
    // Debug mode selects the sandbox with log level 1, release mode production with level 4.
    EXPECT_EQ(Calls(), std::vector<std::string>({"start app-key sandbox 1", "start app-key production 4"}));

    Calls().clear();
    // The production tracker gets no purchase token, so the store event further down gives one
    // line and not two.
    debug.setEventTokens({{bml::AppTrack::Purchase, "buy"}});
    // An amount must be a plain decimal number, with blanks around it allowed. "1.99" and " 2.5 "
    // pass; trailing text, an empty string, letters, hexadecimal and "inf" send nothing at all.
    for (const char* amount : {"1.99", "1.99 USD", "", "abc", "0x10", "inf", " 2.5 "})
        debug.sale(amount, "USD");
    debug.customEvent("tok");
    lang::event::post(bml::storeSaleEvent, std::string("0.99"), std::string("EUR"), 1, std::vector<uint8_t>{'r'},
                      std::string("t-9"));
    lang::event::process(0.0f);
    EXPECT_EQ(Calls(), std::vector<std::string>({"track buy 1.990000 USD", "track buy 2.500000 USD", "track tok",
                                                 "track buy 0.990000 EUR r t-9"}));
    // The client is set globally, so it is removed again for the tests that follow.
    bml::apptrack::setAttributionClient(nullptr);
}

TEST_F(AppTrackTest, AudienceAdapterConfiguresOnceOnTheMainQueueAndFollowsTheForeground)
{
    auto audience = std::make_shared<RecordingAudience>();
    bml::apptrack::setAudienceClient(audience);
    {
        // Both trackers ask for the same adapter, yet the client may be configured a single time.
        bml::AppTrack first(nullptr, Params("ComScore"));
        bml::AppTrack second(nullptr, Params("ComScore"));
        first.customEvent("ignored");
        // Configuring is queued, not done in the constructor: nothing is logged until the event
        // queue is processed. The custom event leaves no trace either, before or after.
        EXPECT_TRUE(Calls().empty());
        lang::event::process(0.0f);
        EXPECT_EQ(Calls(), std::vector<std::string>({"configure debug app-key pub", "foreground"}));
    }
    Calls().clear();
    // Both trackers are gone by now, but the client still has to follow the application. No queue
    // is processed here, so the notifications must reach it directly.
    ObjC::DefaultCenter().Post(UIKit::kApplicationWillResignActiveNotification);
    ObjC::DefaultCenter().Post(UIKit::kApplicationDidBecomeActiveNotification);
    EXPECT_EQ(Calls(), std::vector<std::string>({"background", "foreground"}));
    bml::apptrack::setAudienceClient(nullptr);
}

} // namespace
