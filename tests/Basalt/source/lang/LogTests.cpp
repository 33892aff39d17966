// Log records reach every registered listener with the formatted message; the shared
// format buffer grows and goes with the last listener; analytics events likewise.

#include "Basalt/source/lang/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace
{
// Checks how log records and analytics events reach their listeners, using listeners that store
// what they receive. A log listener is registered by being constructed and leaves when it is
// destroyed, while an analytics listener has to be added and removed by hand, before it goes out
// of scope. The tests cover formatting and time stamps, then registration order, repeated
// registration and removal during delivery or while other threads log.
struct Collect : lang::log::Listener
{
    void onLog(const lang::log::Record& record) override { records.push_back(record); }
    std::vector<lang::log::Record> records;
};

TEST(LogTest, EveryListenerGetsEachRecordOnce)
{
    // Logged before any listener exists, so it must neither fail nor turn up later in a listener's
    // records.
    lang::log::log("tag", "file", "function", 1, 3, "nobody listens");
    {
        Collect first;
        Collect second;
        // Already registered by its construction; the single record counted below shows that
        // adding it again does not deliver twice. The second listener is not added by hand at all.
        lang::log::addListener(&first);
        const int64_t before = static_cast<int64_t>(std::time(nullptr));
        lang::log::log("Tag", "Basalt/source/x", "fn", 42, lang::log::LEVEL_WARNING, "%s=%d", "n", 7);
        ASSERT_EQ(1u, first.records.size());
        ASSERT_EQ(1u, second.records.size());
        // Refers to an element of the vector, which the next log calls may reallocate, so it must
        // not be read after the time checks.
        const lang::log::Record& r = first.records[0];
        EXPECT_EQ("n=7", r.message);
        EXPECT_EQ("Tag", r.tag);
        EXPECT_STREQ("fn", r.function);
        EXPECT_EQ(42, r.line);
        EXPECT_EQ(2, r.level);
        // Wall-clock milliseconds, counted on from a whole second: at most a second early.
        EXPECT_GE(r.time, (before - 1) * 1000);
        EXPECT_LT(r.time, (static_cast<int64_t>(std::time(nullptr)) + 1) * 1000);

        // Long enough to make the shared buffer grow. The short message after it shows that
        // nothing of the long text is left over.
        const std::string longText(2000, 'z');
        lang::log::log("", "f", "g", 1, 1, "%s", longText.c_str());
        EXPECT_EQ(longText, first.records.back().message);
        lang::log::log("", "f", "g", 1, 1, "%s", "ab");
        EXPECT_EQ("ab", first.records.back().message);
        // A wide character the C locale cannot write fails the formatting.
        lang::log::log("", "f", "g", 1, 1, "%ls", L"\u00e9t\u00e9");
        // When formatting fails the record is still delivered, with this text as its message.
        EXPECT_EQ("encoding error", first.records.back().message);
    }
    // The last listener gone, the state goes with it; a new listener starts a new one.
    lang::log::log("", "f", "g", 1, 1, "%s", "unheard");
    // Registers itself on construction and starts with a new state; "unheard", logged while there
    // was no listener, does not reach it.
    Collect fresh;
    lang::log::log("", "f", "g", 1, 1, "%d", 5);
    ASSERT_EQ(1u, fresh.records.size());
    EXPECT_EQ("5", fresh.records[0].message);
}

TEST(LogTest, LevelNames)
{
    EXPECT_STREQ("AUDIT", lang::log::getLevelName(0));
    EXPECT_STREQ("VERBOSE", lang::log::getLevelName(5));
    // Levels above and below the named ones give a fixed name, so a caller may pass an unchecked
    // number.
    EXPECT_STREQ("UNKNOWN", lang::log::getLevelName(7));
    EXPECT_STREQ("UNKNOWN", lang::log::getLevelName(-1));
}

// Unlike the log listener above, this one hears nothing until it is added.
struct Events : lang::analytics::Listener
{
    void onEvent(const lang::analytics::Record& record) override { records.push_back(record); }
    std::vector<lang::analytics::Record> records;
};

TEST(AnalyticsTest, ListenersGetACopyOfTheParameters)
{
    Events events;
    // Logged before the listener is added and therefore not among its records; the same goes for
    // "after", logged once it is removed.
    lang::analytics::log("ignored", {});
    lang::analytics::addListener(&events);
    std::map<std::string, std::string> parameters{{"level", "3"}};
    lang::analytics::log("level_done", parameters);
    // Changed after the event was delivered. The record must still say "3", so it cannot share the
    // caller's map.
    parameters["level"] = "4";
    lang::analytics::removeListener(&events);
    lang::analytics::log("after", {});
    ASSERT_EQ(1u, events.records.size());
    EXPECT_EQ("level_done", events.records[0].name);
    EXPECT_EQ("3", events.records[0].parameters.at("level"));
}

// Each listener hears the event once, stamped in milliseconds of the wall clock (to within
// the second that the clock's offset is taken in).
TEST(AnalyticsTest, EveryListenerHearsTheEventStampedInWallClockMilliseconds)
{
    Events first;
    Events second;
    lang::analytics::addListener(&first);
    lang::analytics::addListener(&second);
    // Whole seconds, so this may lie almost a second before the real time. With another second
    // from the clock's offset, the tolerance of 3000 milliseconds leaves some room.
    const int64_t now = static_cast<int64_t>(std::time(nullptr)) * 1000;
    lang::analytics::log("stamped", {{"k", "v"}});
    lang::analytics::removeListener(&first);
    lang::analytics::removeListener(&second);
    for (const Events* events : {&first, &second})
    {
        ASSERT_EQ(1u, events->records.size());
        EXPECT_EQ("stamped", events->records[0].name);
        EXPECT_NEAR(static_cast<double>(now), static_cast<double>(events->records[0].time), 3000.0);
    }
}

// One entry per listener however often it is added; delivery runs in ascending address order,
// whatever the order of registration.
TEST(AnalyticsTest, AListenerAddedTwiceHearsOnceAndListenersHearInAddressOrder)
{
    struct Ordered : lang::analytics::Listener
    {
        // Writes to a vector shared by the three listeners, so the order of delivery across them
        // can be read from it.
        void onEvent(const lang::analytics::Record&) override { heard->push_back(this); }
        std::vector<const Ordered*>* heard = nullptr;
    };
    std::vector<const Ordered*> heard;
    // Elements of an array lie at ascending addresses, which makes the expected order known: 0, 1,
    // 2, although they are added as 2, 0, 1, 2.
    Ordered listeners[3];
    for (Ordered& listener : listeners)
        listener.heard = &heard;
    lang::analytics::addListener(&listeners[2]);
    lang::analytics::addListener(&listeners[0]);
    lang::analytics::addListener(&listeners[1]);
    lang::analytics::addListener(&listeners[2]);
    lang::analytics::log("ordered", {});
    // One removal takes the twice-added listener out for good.
    lang::analytics::removeListener(&listeners[2]);
    lang::analytics::log("without the last", {});
    lang::analytics::removeListener(&listeners[0]);
    lang::analytics::removeListener(&listeners[1]);
    EXPECT_EQ(heard, (std::vector<const Ordered*>{&listeners[0], &listeners[1], &listeners[2], &listeners[0],
                                                   &listeners[1]}));
}

TEST(AnalyticsTest, RemovedListenersHearNothingWhileOtherThreadsLog)
{
    struct Counting : lang::analytics::Listener
    {
        void onEvent(const lang::analytics::Record&) override
        {
            // Counts deliveries that see the flag set, which happens after removal has returned.
            // Both members are atomic because the logging threads run this code.
            if (removed)
                ++late;
        }
        std::atomic<bool> removed{false};
        std::atomic<int> late{0};
    };
    std::atomic<bool> stop{false};
    std::vector<std::thread> loggers;
    for (int i = 0; i < 4; ++i)
        loggers.emplace_back([&stop] {
            while (!stop)
                lang::analytics::log("tick", {{"k", "v"}});
        });
    int late = 0;
    for (int round = 0; round < 300; ++round)
    {
        // A new listener per round, destroyed at the round's end. A delivery still going on after
        // removal would then touch a deleted object, so removeListener must not return before such
        // a delivery is over.
        auto listener = std::make_unique<Counting>();
        lang::analytics::addListener(listener.get());
        // Gives the logging threads a chance to deliver to the listener while it is registered.
        std::this_thread::yield();
        lang::analytics::removeListener(listener.get());
        listener->removed = true;
        // Gives a delivery that comes too late the time to show up before the count is read.
        std::this_thread::yield();
        late += listener->late;
    }
    // Must come before the joins, since the threads loop until they see it.
    stop = true;
    for (std::thread& thread : loggers)
        thread.join();
    EXPECT_EQ(late, 0);
}

TEST(AnalyticsTest, ListenerMayRemoveItselfWhileReceiving)
{
    struct Once : lang::analytics::Listener
    {
        void onEvent(const lang::analytics::Record& record) override
        {
            names.push_back(record.name);
            // Called from inside the delivery, so removal must not wait for the delivery it is
            // part of, and the walk over the listeners must survive losing its current entry.
            lang::analytics::removeListener(this);
        }
        std::vector<std::string> names;
    };
    Once once;
    Events events;
    lang::analytics::addListener(&once);
    // Shows that the other listener still gets both events, whichever of the two is served first.
    lang::analytics::addListener(&events);
    lang::analytics::log("first", {});
    lang::analytics::log("second", {});
    lang::analytics::removeListener(&events);
    EXPECT_EQ(once.names, std::vector<std::string>({"first"}));
    EXPECT_EQ(events.records.size(), 2u);
}
} // namespace
