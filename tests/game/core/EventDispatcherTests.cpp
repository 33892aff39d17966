// The event channels: order and duplicates, removal of the last occurrence, handlers of
// destroyed objects, and the next-frame send reading the channel at delivery.

#include "tests/game/core/CoreTestScripts.h"

#include "game/core/EventDispatcher.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Strings.h"

namespace EventDispatcherTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;
using GameChannel = EventDispatcher<GameEvent>;

// Puts the whole record into one string, so that a single comparison checks content, order and
// number of lines. An empty record gives an empty string.
std::string Joined()
{
    std::string text;
    for (const std::string& line : CoreTests::Heard())
        text += (text.empty() ? "" : ", ") + line;
    return text;
}

class EventDispatcherTest : public GameTest
{
protected:
    void SetUp() override
    {
        CoreTests::StartCorePlayer();
        // The record and both handler slots are static and outlive a test. Without this reset,
        // handlers subscribed by an earlier test would still be called here.
        CoreTests::Heard().clear();
        GameChannel::handler = nullptr;
        EventDispatcher<GameStateChanged>::handler = nullptr;
    }

    CoreTestListener* MakeListener(const char* name)
    {
        auto* listener = Make(name)->AddComponent<CoreTestListener>();
        listener->m_Name = Managed::NewString(name);
        return listener;
    }
};

TEST_F(EventDispatcherTest, HandlersRunInOrderAndTheLastDuplicateIsRemoved)
{
    GameChannel::Send(GameEvent(1)); // nobody listens
    CoreTestListener* a = MakeListener("a");
    CoreTestListener* b = MakeListener("b");
    GameChannel::Subscribe(GameChannel::MakeHandler(a, "OnGame"));
    GameChannel::Subscribe(GameChannel::MakeHandler(b, "OnGame"));
    GameChannel::Subscribe(GameChannel::MakeHandler(a, "OnGame"));
    GameChannel::Send(GameEvent(7));
    EXPECT_EQ("a 7, b 7, a 7", Joined());

    CoreTests::Heard().clear();
    // This handler comes from another MakeHandler call than the subscribed ones, so it has to
    // match by target and method. From a, b, a the last a goes and leaves a, b; removing the first
    // would give "b 8, a 8".
    GameChannel::Unsubscribe(GameChannel::MakeHandler(a, "OnGame"));
    GameChannel::Unsubscribe(GameChannel::MakeHandler(a, "OnLevelState")); // not there
    GameChannel::Send(GameEvent(8));
    EXPECT_EQ("a 8, b 8", Joined()) << "the last occurrence went";

    GameChannel::Unsubscribe(GameChannel::MakeHandler(a, "OnGame"));
    GameChannel::Unsubscribe(GameChannel::MakeHandler(b, "OnGame"));
    EXPECT_EQ(nullptr, GameChannel::handler) << "removing the only handler empties the slot";

    // Each value type has its own channel.
    EventDispatcher<GameStateChanged>::Subscribe(EventDispatcher<GameStateChanged>::MakeHandler(b, "OnLevelState"));
    CoreTests::Heard().clear();
    // The game channel is empty by now, so the 9 reaches nobody, although b listens on the other
    // channel.
    GameChannel::Send(GameEvent(9));
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 1));
    EXPECT_EQ("b 6/1", Joined());
}

TEST_F(EventDispatcherTest, AHandlerOfADestroyedObjectIsDroppedAndLaterOnesStillHear)
{
    CoreTestListener* gone = MakeListener("gone");
    CoreTestListener* stays = MakeListener("stays");
    GameChannel::Subscribe(GameChannel::MakeHandler(gone, "OnGame"));
    GameChannel::Subscribe(GameChannel::MakeHandler(stays, "OnGame"));
    // The destroyed listener stands first in the channel, so a send that stopped at it would keep
    // "stays" from hearing the 4.
    Object::DestroyImmediate(gone);
    GameChannel::Send(GameEvent(4));
    EXPECT_EQ("stays 4", Joined());
    // Two handlers were subscribed and nobody unsubscribed, so the send itself took the dead one
    // out of the slot.
    EXPECT_EQ(1, Managed::GetDelegateCallCount(GameChannel::handler));
}

TEST_F(EventDispatcherTest, NextFrameSendReachesAHandlerSubscribedMeanwhile)
{
    CoreTestListener* host = MakeListener("host");
    // The host carries the coroutine of the pending send and is not subscribed, so it adds no line
    // of its own. The channel is still empty here, and a send that took its handlers now would
    // reach nobody.
    GameChannel::SendNextFrame(host, GameEvent(5));
    CoreTestListener* late = MakeListener("late");
    GameChannel::Subscribe(GameChannel::MakeHandler(late, "OnGame"));
    EXPECT_EQ("", Joined()) << "nothing is sent in the same frame";
    Managed::Collect(); // the pending send and the channel are seen by the collector
    RunGameFrame();
    EXPECT_EQ("late 5", Joined());
    RunGameFrame();
    EXPECT_EQ("late 5", Joined()) << "sent once";

    // A stopped coroutine drops its send.
    CoreTests::Heard().clear();
    GameChannel::SendNextFrame(host, GameEvent(6));
    // The send lives in a coroutine of the host, so stopping the host's coroutines before the next
    // frame cancels it, even though "late" is still subscribed.
    host->StopAllCoroutines();
    RunGameFrame();
    EXPECT_EQ("", Joined());
}
} // namespace EventDispatcherTests
