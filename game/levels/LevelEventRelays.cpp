/*
 * Turns engine and scene moments into game notifications. The joint relay calls the delegate in
 * its own field, while the announcer and the signal act from Start and then destroy their own game
 * object. The signal's handler list is static, so subscriptions belong to the class rather than to
 * one object, and subscribing, unsubscribing and firing obtain it through get_Raised.
 */
#include "game/levels/LevelEventRelays.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/flow/GameFlow.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/ManagedException.h"

void JointBreakEvent::OnJointBreak(float)
{
    if (handler == nullptr)
        return;
    void* args[] = {static_cast<System::Object*>(this)};
    Managed::InvokeDelegate(handler, args);
}

void GameStateAnnouncer::Announce()
{
    // Without a scene-flow manager the read fails and the object stays.
    GameFlow* flow = GameFlow::get_Instance();
    if (!ZozezEngine::IsAlive(flow))
        Managed::RaiseNullReference();
    EventDispatcher<GameStateEvent>::Send(GameStateEvent(0, flow->get_GameState()));
    ZozezEngine::Object::Destroy(get_gameObject());
}

SignalHandler* OneShotSignal::get_Raised()
{
    // noOpHandler doubles as the mark that the list has been prepared: while it is null, the empty
    // handler is created and placed ahead of whatever Raised already held.
    if (noOpHandler == nullptr)
    {
        const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<OneShotSignal>(), "NoOp", 0, 0);
        noOpHandler =
            static_cast<SignalHandler*>(Managed::CreateDelegate(Managed::ClassOf<SignalHandler>(), nullptr, method));
        Raised = static_cast<SignalHandler*>(Managed::CombineDelegates(noOpHandler, Raised));
    }
    return Raised;
}

void OneShotSignal::add_Raised(SignalHandler* handler)
{
    Raised = static_cast<SignalHandler*>(Managed::CombineDelegates(get_Raised(), handler));
}

void OneShotSignal::remove_Raised(SignalHandler* handler)
{
    Raised = static_cast<SignalHandler*>(Managed::RemoveDelegate(get_Raised(), handler));
}

void OneShotSignal::Fire()
{
    // The list is taken before the calls: a handler that unsubscribes does not shorten them.
    Managed::InvokeDelegate(get_Raised(), nullptr);
    ZozezEngine::Object::Destroy(get_gameObject());
}
