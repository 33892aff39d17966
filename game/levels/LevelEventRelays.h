#pragma once
// Small relays of engine and scene events to the game: a joint's break to a handler, the
// current game state once when an object comes alive, and a one-shot static signal.
// Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Delegate.h"

class JointBreakEvent;

// void (JointBreakEvent source)
class JointBreakHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(JointBreakHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// void ()
class SignalHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(SignalHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// Forwards the engine's joint-break message of its object to handler (may be null).
class JointBreakEvent : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(JointBreakEvent, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(JointBreakHandler*, handler);

    void OnJointBreak(float breakForce);
    ZZ_METHOD(OnJointBreak);
};

// Sends the flow's game state through the game state channel once, then removes its object.
class GameStateAnnouncer : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(GameStateAnnouncer, ZozezEngine::MonoBehaviour);

public:
    void Start() { Announce(); }
    ZZ_METHOD(Start);
    void Announce();
    ZZ_METHOD(Announce);
};

// Raises the static Raised event once, then removes its object. Raised always holds the
// empty handler first, so it is never empty.
class OneShotSignal : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(OneShotSignal, ZozezEngine::MonoBehaviour);

public:
    ZZ_STATIC_FIELD(SignalHandler*, Raised);
    ZZ_STATIC_FIELD(SignalHandler*, noOpHandler);

    static void NoOp() {}
    ZZ_METHOD(NoOp);
    static void add_Raised(SignalHandler* handler);
    ZZ_METHOD(add_Raised);
    static void remove_Raised(SignalHandler* handler);
    ZZ_METHOD(remove_Raised);
    // The event's current list: the empty handler and then the subscribers.
    static SignalHandler* get_Raised();

    void Start() { Fire(); }
    ZZ_METHOD(Start);
    void Fire();
    ZZ_METHOD(Fire);
};
