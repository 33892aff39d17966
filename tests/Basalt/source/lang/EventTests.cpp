// Handlers added and removed during a call, links that end subscriptions, and the order,
// delays and failures of posted calls.

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Property.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
using lang::Ptr;
using lang::event::Event;
using lang::event::Link;

// Exercises events end to end: listen subscribes a handler and returns a link that holds the
// subscription, call runs the handlers at once, and post or postDelay queue a call that a later
// process runs. Handlers write to a shared journal, so the order of its entries is what many tests
// compare. Several tests also look into the event's storage to see when a removed handler is
// really erased, which for a removal during a call is when the outermost call ends. The queue
// outlives a single test, so the fixture drains it after each one.
class EventTest : public testing::Test
{
protected:
    // One pass would not be enough: a call posted during a pass waits for the next, so follow-up
    // calls need passes of their own. The large step makes the short delays used here, such as
    // 0.25 and 0.5, due in the first pass.
    void TearDown() override
    {
        // Drain what a test left queued so the next one starts clean.
        for (int i = 0; i < 4; ++i)
            lang::event::process(100.0f);
    }
    // Belongs to the fixture, which gtest builds anew for each test, so it starts empty. It still
    // exists while TearDown runs.
    std::vector<std::string> journal;
};

TEST_F(EventTest, HandlerRemovedDuringACallIsSkippedAndErased)
{
    Event<void(int)> event;
    // Declared before the first handler so that the lambda can capture it by reference; it is
    // still null then and is filled in before the event is called.
    Ptr<Link> second;
    Ptr<Link> first = lang::event::listen(event, [&](int value) {
        journal.push_back("first " + std::to_string(value));
        second->disconnect();
    });
    second = lang::event::listen(event, [&](int) { journal.push_back("second"); });
    Ptr<Link> self;
    // Assigned in a separate statement because the lambda refers to the very link that listen
    // returns.
    self = lang::event::listen(event, [&](int) {
        journal.push_back("self");
        self->disconnect();
    });
    // Disconnecting reaches forwards and to the running handler itself: "first 1" disables the
    // second handler before its turn, and the third disables itself while it runs.
    lang::event::call(event, 1);
    EXPECT_EQ((std::vector<std::string>{"first 1", "self"}), journal);
    EXPECT_EQ(Link::DISCONNECTED, second->getStatus());
    // Of three handlers the first alone is left; the two disconnected ones were erased when the
    // call ended.
    EXPECT_EQ(1u, lang::event::detail::getStorage(event, false)->handlers.size());
}

// Ending its own subscription inside the call must not destroy the running handler.
TEST_F(EventTest, AHandlerThatDropsItsOwnLinkKeepsItsCapturesUntilItReturns)
{
    // Statics, so the handler reads them without touching its own captures.
    static bool guardGone;
    // Starts as true below, so the test also fails if the handler does not run at all.
    static bool goneWhileRunning;
    // Statics keep their values when the test is repeated in one process, so both are set again
    // here.
    guardGone = false;
    goneWhileRunning = true;
    struct Guard
    {
        // Fires when the last shared owner goes, which makes the destruction of the handler's
        // captures visible.
        ~Guard() { guardGone = true; }
    };
    Event<void()> event;
    // Static for the same reason as the flags: the lambda can clear it without capturing it, and
    // guard stays the one capture.
    static Ptr<Link> self;
    auto guard = std::make_shared<Guard>();
    self = lang::event::listen(event, [guard]() {
        // Drops the last reference to the link and so ends the subscription while the handler is
        // still on the stack. The next line then records whether the captures were destroyed under
        // it.
        self = nullptr;
        goneWhileRunning = guardGone;
    });
    // Leaves the handler as the guard's owner. With this local copy alive, guardGone would stay
    // false even after the handler is erased.
    guard.reset();
    lang::event::call(event);
    EXPECT_FALSE(goneWhileRunning);
    EXPECT_TRUE(guardGone) << "the handler goes once the call is over";
    EXPECT_TRUE(lang::event::detail::getStorage(event, false)->handlers.empty());
}

TEST_F(EventTest, AThrowingHandlerEndsTheCallAndLeavesRemovedHandlesForTheNextRemoval)
{
    Event<void()> event;
    Ptr<Link> second;
    // Disables a later handler and then throws, so the call ends before its usual clean-up of
    // disabled handles.
    Ptr<Link> first = lang::event::listen(event, [&]() {
        journal.push_back("first");
        second->disconnect();
        throw std::runtime_error("boom");
    });
    second = lang::event::listen(event, [&]() { journal.push_back("second"); });
    Ptr<Link> third = lang::event::listen(event, [&]() { journal.push_back("third"); });
    // The exception passes through call to the caller, and the third handler does not run in this
    // call.
    EXPECT_THROW(lang::event::call(event), std::runtime_error);
    auto* storage = lang::event::detail::getStorage(event, false);
    // The state is back at zero although the call was cut short, just as after a call that runs to
    // its end.
    EXPECT_EQ(0, storage->state);
    // The throw leaves the disabled handle where it was; it is skipped and goes with the
    // next call that removes a handler.
    ASSERT_EQ(3u, storage->handlers.size());
    // A null link marks the handle as disabled while it keeps its place in the list.
    EXPECT_EQ(nullptr, storage->handlers[1]->link);
    // Outside a call a removal takes effect at once: three handles become two, the disabled one
    // and the third. The call that follows removes nothing, so the count stays at two.
    first = nullptr;
    lang::event::call(event);
    EXPECT_EQ((std::vector<std::string>{"first", "third"}), journal);
    EXPECT_EQ(2u, storage->handlers.size());
    // Added last, so the third handler still runs once more before this one disconnects it. That
    // removal during a call triggers the sweep, which takes the old disabled handle as well: three
    // handles become one.
    Ptr<Link> remover = lang::event::listen(event, [&]() { third->disconnect(); });
    lang::event::call(event);
    EXPECT_EQ(1u, storage->handlers.size());
}

TEST_F(EventTest, AHandleDisabledInANestedCallIsSkippedByBothCallsAndErasedOnce)
{
    Event<void()> event;
    Ptr<Link> third;
    // Tells the outer run of the first handler from the nested one, which must return early or the
    // calls would nest without end.
    int depth = 0;
    Ptr<Link> first = lang::event::listen(event, [&]() {
        journal.push_back("first");
        if (depth > 0)
            return;
        ++depth;
        lang::event::call(event);
        --depth;
    });
    // Disabled inside the nested call: neither call runs it, and only the outer call's end
    // erases it.
    Ptr<Link> second = lang::event::listen(event, [&]() {
        // Runs once in each call. The link pointer stays set after the first disconnect, so the
        // outer run disconnects a second time, and that repeated request must not erase anything
        // twice.
        journal.push_back("second");
        if (third)
            third->disconnect();
    });
    third = lang::event::listen(event, [&]() { journal.push_back("third"); });
    lang::event::call(event);
    // The nested call gives the second "first" and the first "second"; the outer call then goes on
    // with the other "second". "third" does not appear, since it was disabled before its turn in
    // both calls.
    EXPECT_EQ((std::vector<std::string>{"first", "first", "second", "second"}), journal);
    EXPECT_EQ(2u, lang::event::detail::getStorage(event, false)->handlers.size());
}

// A handler that calls its own event again and then removes a later handler: the removal
// still waits for the outer call to run through, which goes on over the handlers it began with.
TEST_F(EventTest, HandlerRemovedAfterANestedCallIsSkippedAndErasedByTheOuterCall)
{
    Event<void()> event;
    Ptr<Link> second;
    bool nested = false;
    Ptr<Link> first = lang::event::listen(event, [&]() {
        journal.push_back(nested ? "first inner" : "first");
        if (nested)
            return;
        nested = true;
        lang::event::call(event);
        // Comes after the nested call has finished, so the second handler has already run there
        // once. The end of the nested call must not be taken for the end of the outer one, or this
        // removal would change the list still being walked.
        second->disconnect();
    });
    second = lang::event::listen(event, [&]() { journal.push_back("second"); });
    Ptr<Link> third = lang::event::listen(event, [&]() { journal.push_back("third"); });
    // Taken before the call and read after it, so the storage has to stay in place while calls run
    // and handlers are removed.
    auto* storage = lang::event::detail::getStorage(event, false);
    lang::event::call(event);
    // The inner call contributes "first inner", "second" and the first "third". The outer call
    // then skips the disabled second handler and adds the last "third".
    EXPECT_EQ((std::vector<std::string>{"first", "first inner", "second", "third", "third"}), journal);
    EXPECT_EQ(0, storage->state);
    EXPECT_EQ(2u, storage->handlers.size());
}

// An event is its identity: a copy compares equal and reaches the handlers of the original,
// a new event of the same signature is another and reaches none of them.
TEST_F(EventTest, ACopyIsTheSameEventAndANewOneIsAnother)
{
    const Event<void(int)> event;
    const Event<void(int)> copy = event;
    const Event<void(int)> other;
    EXPECT_TRUE(copy == event);
    EXPECT_FALSE(other == event);
    // Either order will do; what matters is that two different events do not compare as
    // equivalent, as an ordered container would need.
    EXPECT_TRUE(other < event || event < other);
    Ptr<Link> link = lang::event::listen(event, [&](int value) { journal.push_back(std::to_string(value)); });
    lang::event::call(copy, 1);
    lang::event::call(other, 2);
    // A posted copy finds the same handlers too. The 2 sent through the other event is missing
    // from the journal.
    lang::event::post(copy, 3);
    lang::event::process(0.0f);
    EXPECT_EQ((std::vector<std::string>{"1", "3"}), journal);
}

// A link starts disconnected and connecting twice subscribes once; once its handle is gone
// (the storage let it go), the link says so and ignores every further request.
TEST_F(EventTest, ALinkWhoseHandleIsGoneIgnoresRequests)
{
    Event<void()> event;
    Ptr<Link> link = lang::event::listen(event, [&]() { journal.push_back("called"); });
    auto* storage = lang::event::detail::getStorage(event, false);
    ASSERT_NE(nullptr, storage);
    // listen has already connected the link, so this is the second request and must leave a single
    // handler.
    link->connect();
    EXPECT_EQ(Link::CONNECTED, link->getStatus());
    EXPECT_EQ(1u, storage->handlers.size());

    // Erases the handle behind the link's back. The link has to notice this by itself, because
    // nobody disconnects it.
    storage->handlers.clear();
    EXPECT_EQ(Link::HANDLER_GONE, link->getStatus());
    link->connect();
    link->disconnect();
    EXPECT_EQ(Link::HANDLER_GONE, link->getStatus());
    EXPECT_TRUE(storage->handlers.empty());
    lang::event::call(event);
    EXPECT_TRUE(journal.empty());

    // An empty Control leaves the link with nothing to call: its status reads as disconnected, and
    // trying to connect throws instead of passing silently.
    Link unconnected{Link::Control()};
    EXPECT_EQ(Link::DISCONNECTED, unconnected.getStatus());
    EXPECT_THROW(unconnected.connect(), std::bad_function_call);
}

TEST_F(EventTest, HandlerAddedDuringACallRunsFromTheNextCall)
{
    Event<void()> event;
    Ptr<Link> late;
    Ptr<Link> first = lang::event::listen(event, [&]() {
        journal.push_back("first");
        // The check keeps the second call from subscribing again; replacing the link then would
        // end the subscription that call is about to run.
        if (!late)
            late = lang::event::listen(event, [&]() { journal.push_back("late"); });
    });
    lang::event::call(event);
    lang::event::call(event);
    // The first call yields one "first", the second "first" and "late": a call does not run
    // handlers added after it began.
    EXPECT_EQ((std::vector<std::string>{"first", "first", "late"}), journal);
}

TEST_F(EventTest, DroppingTheLinkEndsTheSubscriptionEvenDuringACall)
{
    Event<void(const std::string&)> event;
    Ptr<Link> dropped = lang::event::listen(event, [&](const std::string&) { journal.push_back("dropped"); });
    Ptr<Link> dropper = lang::event::listen(event, [&](const std::string& text) {
        journal.push_back(text);
        // The dropped handler sits before the running one and has already run. Erasing it at once
        // would shift the list under the walk, so that "after" could be missed.
        dropped = nullptr;
    });
    Ptr<Link> afterwards = lang::event::listen(event, [&](const std::string&) { journal.push_back("after"); });
    lang::event::call(event, std::string("x"));
    lang::event::call(event, std::string("y"));
    EXPECT_EQ((std::vector<std::string>{"dropped", "x", "after", "y", "after"}), journal);
    EXPECT_EQ(2u, lang::event::detail::getStorage(event, false)->handlers.size());
}

TEST_F(EventTest, PostedCallsRunInPostingOrderWhenTheirDelayHasPassed)
{
    Event<void(std::string)> event;
    Ptr<Link> link = lang::event::listen(event, [&](std::string text) { journal.push_back(text); });
    // Posted first but due last, so the test tells posting order from due order.
    lang::event::postDelay(0.5f, event, std::string("half"));
    lang::event::post(event, std::string("now"));
    lang::event::postDelay(0.2f, event, std::string("fifth"));
    // After 0.3 the calls with delays 0 and 0.2 are due and run in the order they were posted.
    lang::event::process(0.3f);
    EXPECT_EQ((std::vector<std::string>{"now", "fifth"}), journal);
    // The time passed adds up to 0.4, still short of 0.5; the next pass reaches it and runs
    // "half".
    lang::event::process(0.1f);
    EXPECT_EQ(2u, journal.size());
    lang::event::process(0.1f);
    EXPECT_EQ((std::vector<std::string>{"now", "fifth", "half"}), journal);
}

// A queued call cannot be withdrawn: it reaches the handlers connected when it runs, and runs
// to nothing when none are left.
TEST_F(EventTest, PostedCallsReachTheHandlersConnectedWhenTheyRun)
{
    Event<void(int)> event;
    Ptr<Link> early = lang::event::listen(event, [&](int value) { journal.push_back("early " + std::to_string(value)); });
    lang::event::post(event, 1);
    // Dropped while the call is still queued. The queue holds the event and its argument, not the
    // handlers, so the value 1 goes to the handler added next.
    early = nullptr;
    Ptr<Link> late = lang::event::listen(event, [&](int value) { journal.push_back("late " + std::to_string(value)); });
    lang::event::process(0.0f);
    EXPECT_EQ((std::vector<std::string>{"late 1"}), journal);
    lang::event::post(event, 2);
    late = nullptr;
    lang::event::process(0.0f);
    EXPECT_EQ((std::vector<std::string>{"late 1"}), journal);
}

TEST_F(EventTest, CallsPostedWhileProcessingWaitForTheNextPass)
{
    // Handlers of this event receive a function as the argument, which lets a test queue arbitrary
    // code without an event of its own.
    const auto& run = lang::event::getRunEvent();
    lang::event::post(run, std::function<void()>([&] {
        journal.push_back("outer");
        // Posted without a delay, so it is due at once and still has to wait. Otherwise a function
        // that posts itself again would keep one pass running forever.
        lang::event::post(run, std::function<void()>([&] { journal.push_back("inner"); }));
    }));
    lang::event::process(0.0f);
    EXPECT_EQ((std::vector<std::string>{"outer"}), journal);
    lang::event::process(0.0f);
    EXPECT_EQ((std::vector<std::string>{"outer", "inner"}), journal);
}

TEST_F(EventTest, AFailingCallLeavesProcessAndIsNotRunAgain)
{
    const auto& run = lang::event::getRunEvent();
    lang::event::post(run, std::function<void()>([&] { journal.push_back("a"); }));
    lang::event::post(run, std::function<void()>([&] {
        journal.push_back("throws");
        throw std::runtime_error("boom");
    }));
    lang::event::post(run, std::function<void()>([&] { journal.push_back("c"); }));
    // The exception ends the pass after "throws". The call behind it has not run yet and must stay
    // queued.
    EXPECT_THROW(lang::event::process(0.0f), std::runtime_error);
    EXPECT_EQ((std::vector<std::string>{"a", "throws"}), journal);
    // This pass runs "c"; the one after it shows that neither "c" nor the failed call comes back.
    lang::event::process(0.0f);
    lang::event::process(0.0f);
    EXPECT_EQ((std::vector<std::string>{"a", "throws", "c"}), journal);
}

// A bound call handed to the run event is queued as a copy of its own: the original may go
// before the call runs.
TEST_F(EventTest, ABoundCallPostedToTheRunEventRunsOnceItsDelayHasPassed)
{
    // Turned into a plain function pointer, so the bound call is tested with a free function and
    // its two arguments.
    void (*append)(std::vector<std::string>*, std::string) = [](std::vector<std::string>* to, std::string text) {
        to->push_back(text);
    };
    {
        // Lives in a block of its own and is destroyed before the first pass, so what runs later
        // has to be the queued copy.
        lang::Functor call(append, &journal, std::string("bound"));
        lang::event::postDelay(0.25f, lang::event::getRunEvent(), call);
    }
    lang::event::process(0.2f);
    EXPECT_TRUE(journal.empty());
    // The two passes add up to 0.3, past the delay of 0.25. The later pass of 1.0 shows that the
    // call is not repeated.
    lang::event::process(0.1f);
    EXPECT_EQ((std::vector<std::string>{"bound"}), journal);
    lang::event::process(1.0f);
    EXPECT_EQ(1u, journal.size());
}

TEST_F(EventTest, PostsFromOtherThreadsRunOnTheProcessingThread)
{
    Event<void(int)> event;
    // This vector and the sum need no lock, because the handler runs inside process on the test's
    // own thread.
    std::vector<std::thread::id> threads;
    int sum = 0;
    Ptr<Link> link = lang::event::listen(event, [&](int value) {
        sum += value;
        threads.push_back(std::this_thread::get_id());
    });
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&event] {
            // Each of the four threads posts 1 to 100, which add up to 5050.
            for (int i = 1; i <= 100; ++i)
                lang::event::post(event, i);
        });
    for (std::thread& poster : posters)
        poster.join();
    // Runs after the joins, so all 400 calls are already queued and one pass is enough for the
    // full sum.
    lang::event::process(0.0f);
    EXPECT_EQ(4 * 5050, sum);
    for (const std::thread::id& id : threads)
        EXPECT_EQ(std::this_thread::get_id(), id);
}

TEST_F(EventTest, RunEventRunsFunctionsOnlyInsideAPassAndOnceWhenPassesNest)
{
    const auto& run = lang::event::getRunEvent();
    lang::event::process(0.0f); // the run event's handler exists from the first pass on
    // Called directly and outside a pass, the event reaches its handler, but the function is not
    // run.
    lang::event::call(run, std::function<void()>([&] { journal.push_back("outside"); }));
    EXPECT_TRUE(journal.empty());
    lang::event::post(run, std::function<void()>([&] {
        // The nested pass must not close the outer one: the call after it is still inside a pass,
        // so its function runs, and it runs once, not once per open pass.
        lang::event::process(0.0f);
        lang::event::call(run, std::function<void()>([&] { journal.push_back("nested"); }));
    }));
    lang::event::process(0.0f);
    EXPECT_EQ((std::vector<std::string>{"nested"}), journal);
}

TEST_F(EventTest, PropertyCallsItsTypesChangedEventWithTheOldValueOnlyOnChange)
{
    lang::Property<int> count(3);
    lang::Property<std::string> name;
    // Holds the property's address and a copy of the old value, since the handler gets that value
    // by reference.
    std::vector<std::pair<lang::Property<int>*, int>> changes;
    Ptr<Link> ints = lang::event::listen(lang::Property<int>::CHANGED,
                                         [&](lang::Property<int>* p, const int& old) { changes.emplace_back(p, old); });
    Ptr<Link> texts = lang::event::listen(lang::Property<std::string>::CHANGED,
                                          [&](lang::Property<std::string>*, const std::string& old) { journal.push_back(old); });
    // Assigning the value it already has, 3, is no change and calls nothing.
    count = 3;
    EXPECT_TRUE(changes.empty());
    count = 5;
    // set reports just as assignment does: 3 to 5 records the old value 3, and 5 to 8 records 5.
    count.set(8);
    name = "ann";
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(&count, changes[0].first);
    EXPECT_EQ(3, changes[0].second);
    EXPECT_EQ(5, changes[1].second);
    EXPECT_EQ(8, count.get());
    // The old value of a string property made without an argument is the empty string, so one
    // empty entry is expected, not an empty journal.
    EXPECT_EQ((std::vector<std::string>{""}), journal);
    lang::Property<unsigned int> other(1u);
    other = 2u;
    EXPECT_EQ(2u, changes.size()) << "an unsigned property reports through its own event";
}
} // namespace
