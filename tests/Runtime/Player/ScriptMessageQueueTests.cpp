// Messages from native code to scripts, and deferred platform events: delivery order,
// the console texts of failures, messages queued during a pass, and flags raised
// several times.

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Player/PlatformEvents.h"
#include "Runtime/Player/ScriptMessageQueue.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// Filled by RecordingSender, which is a plain function, and read by the tests; SetUp empties it.
std::vector<std::string> s_Received;

// Objects named "Receiver..." have the method "OnNative"; a text "again" queues another message.
bool RecordingSender(Zozez::GameObject& gameObject, const char* methodName, const char* text, size_t length)
{
    const std::string name = gameObject.GetName();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Returning false is what makes the queue report a missing receiver.
    if (name.rfind("Receiver", 0) != 0 || std::string(methodName) != "OnNative")
        return false;
    s_Received.push_back(name + ":" + std::string(text, length));
    // The message queued here has a different text, so it does not queue another and the pass
    // comes to an end.
    if (std::string(text, length) == "again")
        QueueScriptMessage(name.c_str(), "OnNative", "queued in the pass");
    return true;
}

} // namespace

class ScriptMessageQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartPlayerTestEngine();
        s_Received.clear();
        SetScriptMessageSender(&RecordingSender);
        m_Parent = CreateGameObject("ReceiverParent", "Transform", nullptr);
        m_Child = CreateGameObject("ReceiverChild", "Transform", nullptr);
        // Makes the child reachable by path and keeps it from being a root, which the lookup of
        // "/ReceiverChild" depends on.
        static_cast<Transform*>(m_Child->GetTransform())->SetParent(static_cast<Transform*>(m_Parent->GetTransform()));
        m_Silent = CreateGameObject("Silent", "Transform", nullptr);
    }
    void TearDown() override
    {
        // m_Child has no call of its own because it sits below m_Parent.
        DestroyObjectHighLevel(m_Parent);
        DestroyObjectHighLevel(m_Silent);
        SetScriptMessageSender(nullptr);
        // Empties the queue once the recording sender is gone, so messages left by a test that
        // stopped early do not turn up in the next one.
        DeliverScriptMessages(GetScriptMessageQueue());
    }
    Zozez::GameObject* m_Parent = nullptr;
    Zozez::GameObject* m_Child = nullptr;
    Zozez::GameObject* m_Silent = nullptr;
};

namespace
{

int s_EventCalls[kPlatformEventCount];
// Raises two flags from inside a delivery: its own, which must not make it run again, and a later
// one, which the same delivery must still reach.
void CountDisplays() { ++s_EventCalls[kPlatformEventDisplaysChanged]; RaiseDisplaysChanged(); RaiseBannerLoaded(); }
void CountBannerLoaded() { ++s_EventCalls[kPlatformEventBannerLoaded]; }
} // namespace

TEST_F(ScriptMessageQueueTest, DeliversInOrderByNameAndPath)
{
    QueueScriptMessage("ReceiverParent", "OnNative", "one");
    QueueScriptMessage("ReceiverParent/ReceiverChild", "OnNative", "two");
    // A leading slash starts the search at the root objects. The null text arrives as an empty
    // one, hence "ReceiverParent:" below.
    QueueScriptMessage("/ReceiverParent", "OnNative", nullptr);
    // Queueing alone calls no sender; everything waits for the delivery.
    EXPECT_TRUE(s_Received.empty());
    LogCapture log;
    DeliverScriptMessages(GetScriptMessageQueue());
    EXPECT_EQ((std::vector<std::string>{"ReceiverParent:one", "ReceiverChild:two", "ReceiverParent:"}), s_Received);
    EXPECT_EQ("", log.Text());
    EXPECT_EQ(0u, GetQueuedScriptMessageCount());
}

TEST_F(ScriptMessageQueueTest, FailuresPrintTheirConsoleTexts)
{
    QueueScriptMessage("Nobody", "OnNative", "x");
    QueueScriptMessage("Silent", "OnNative", "x");
    // The object exists, but it has a parent, so the rooted path does not find it.
    QueueScriptMessage("/ReceiverChild", "OnNative", "not a root");
    // A null name is looked up as an empty one, which leaves two spaces in the expected text.
    QueueScriptMessage(nullptr, "OnNative", "x");
    LogCapture log;
    DeliverScriptMessages(GetScriptMessageQueue());
    // One line for each message, in queue order: a failure does not stop the messages behind it.
    EXPECT_EQ("SendMessage: object Nobody not found!\n"
              "SendMessage: object Silent does not have receiver for function OnNative!\n"
              "SendMessage: object /ReceiverChild not found!\n"
              "SendMessage: object  not found!\n",
              log.Text());
    EXPECT_TRUE(s_Received.empty());
}

TEST_F(ScriptMessageQueueTest, MessagesQueuedDuringThePassOrFromOtherThreads)
{
    // The sender reacts to this text by queueing a third message while the pass is running. It
    // goes behind "after" and is delivered by the same pass.
    QueueScriptMessage("ReceiverParent", "OnNative", "again");
    QueueScriptMessage("ReceiverChild", "OnNative", "after");
    DeliverScriptMessages(GetScriptMessageQueue());
    EXPECT_EQ((std::vector<std::string>{"ReceiverParent:again", "ReceiverChild:after",
                                        "ReceiverParent:queued in the pass"}),
              s_Received);
    std::thread worker([] { QueueScriptMessage("ReceiverChild", "OnNative", "from a thread"); });
    // Joined before the count is read, so the message is certain to be in the queue. The worker
    // only queues; delivery happens on the test's thread.
    worker.join();
    EXPECT_EQ(1u, GetQueuedScriptMessageCount());
    DeliverScriptMessages(GetScriptMessageQueue());
    EXPECT_EQ("ReceiverChild:from a thread", s_Received.back());
}

// Uses no fixture: handlers and flags are global, so the test installs its handlers, clears the
// counters and removes the handlers itself.
TEST(PlatformEventsTest, RaisedFlagsRunTheirHandlersOncePerFrameInTableOrder)
{
    SetPlatformEventHandler(kPlatformEventDisplaysChanged, &CountDisplays);
    SetPlatformEventHandler(kPlatformEventBannerLoaded, &CountBannerLoaded);
    std::fill(std::begin(s_EventCalls), std::end(s_EventCalls), 0);
    // With no flag raised for it, an installed handler is not called.
    DeliverPlatformEvents();
    EXPECT_EQ(0, s_EventCalls[kPlatformEventDisplaysChanged]);

    RaiseDisplaysChanged();
    // A flag does not count: raised twice before the delivery, it still gives one call.
    RaiseDisplaysChanged();
    RaiseInterstitialLoaded(); // no handler: only lowered
    DeliverPlatformEvents();
    EXPECT_EQ(1, s_EventCalls[kPlatformEventDisplaysChanged]);
    // The handler raised its own flag (lowered after it) and a later one (delivered now).
    EXPECT_EQ(1, s_EventCalls[kPlatformEventBannerLoaded]);
    // The flag the handler raised for itself is lost, because a flag is lowered after its handler
    // returns.
    EXPECT_FALSE(IsPlatformEventRaised(kPlatformEventDisplaysChanged));
    EXPECT_FALSE(IsPlatformEventRaised(kPlatformEventInterstitialLoaded));
    SetPlatformEventHandler(kPlatformEventDisplaysChanged, nullptr);
    SetPlatformEventHandler(kPlatformEventBannerLoaded, nullptr);
}
