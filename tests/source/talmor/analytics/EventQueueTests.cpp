// The bounded queue: the cap drops the oldest, notifications every n pushes and pops, and
// the empty pop.

#include "source/talmor/analytics/EventQueue.h"

#include "source/talmor/core/Exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Drives the queue through push, pop and size, while this listener stores the notification codes
// in arrival order, so a test can compare both how many came and in which order. Listeners are
// handed over as raw pointers to locals declared after the queue, which die before it, so each
// test removes its listener before the scope ends.
struct RecordingQueueListener : bml::analytics::EventQueueListener
{
    void onQueueNotification(int32_t code) override { codes.push_back(code); }
    std::vector<int32_t> codes;
};

lang::analytics::Event Named(const std::string& name)
{
    lang::analytics::Event event;
    event.name = name;
    return event;
}

TEST(EventQueueTest, KeepsTheNewestThousandEvents)
{
    lang::Ptr<bml::analytics::EventQueue> queue(new bml::analytics::EventQueue(30));
    // The names run from "0" to "1000", one more than the queue holds, so "0" is dropped and the
    // first pop gives "1".
    for (int i = 0; i < 1001; ++i)
        queue->push(Named(std::to_string(i)));
    EXPECT_EQ(queue->size(), 1000u);
    lang::analytics::Event event;
    queue->pop(event);
    EXPECT_EQ(event.name, "1");
}

TEST(EventQueueTest, NotifiesEveryNthPushAndPop)
{
    lang::Ptr<bml::analytics::EventQueue> queue(new bml::analytics::EventQueue(30));
    RecordingQueueListener listener;
    queue->addListener(&listener);
    for (int i = 0; i < 29; ++i)
        queue->push(Named("e"));
    EXPECT_TRUE(listener.codes.empty());
    queue->push(Named("e"));
    // The 30th push sends code 0; below, the 30th pop sends code 1.
    EXPECT_EQ(listener.codes, std::vector<int32_t>({0}));
    lang::analytics::Event event;
    for (int i = 0; i < 30; ++i)
        queue->pop(event);
    EXPECT_EQ(listener.codes, std::vector<int32_t>({0, 1}));
    queue->removeListener(&listener);
    // Another full period of pushes, so a listener still registered would have received a third
    // code.
    for (int i = 0; i < 30; ++i)
        queue->push(Named("e"));
    EXPECT_EQ(listener.codes.size(), 2u);

    // A period of 0 is never reached by a count that starts at 1.
    lang::Ptr<bml::analytics::EventQueue> silent(new bml::analytics::EventQueue(0));
    RecordingQueueListener unheard;
    silent->addListener(&unheard);
    for (int i = 0; i < 5; ++i)
        silent->push(Named("e"));
    for (int i = 0; i < 5; ++i)
        silent->pop(event);
    EXPECT_TRUE(unheard.codes.empty());
    silent->removeListener(&unheard);
}

TEST(EventQueueTest, PopOnEmptyThrows)
{
    lang::Ptr<bml::analytics::EventQueue> queue(new bml::analytics::EventQueue(30));
    lang::analytics::Event event;
    try
    {
        queue->pop(event);
        // Without this, a pop that returned normally would let the test pass.
        FAIL() << "no exception";
    }
    catch (const bml::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Tried to pop empty queue");
    }
}

} // namespace
