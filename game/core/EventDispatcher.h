#pragma once
// EventDispatcher<T>: one static publish-and-subscribe channel per event value type T (the
// records of GameEvents.h). Handlers run synchronously in the order they were added; a
// send can also be delivered one frame later through a coroutine on a host behaviour.
// Receivers subscribe in their enable step and unsubscribe in their disable step.
// Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Object.h"

#include <iterator>

namespace GameEventDetail
{
// A single-call delegate of delegateClass on the target's method of that name taking one
// argument; null when the class has no such method.
System::Delegate* MakeDelegate(Managed::Class* delegateClass, System::Object* target, const char* method);
// The target is an engine object whose native side is gone.
bool TargetIsDestroyed(System::Delegate* call);
} // namespace GameEventDetail

#define ZZ_GAME_DETAIL_CLASS(name_, parent_, flags_)                                                                   \
public:                                                                                                                \
    static constexpr bool kZzCustomClass = false;                                                                      \
    static constexpr int kZzSlotBase = __COUNTER__;                                                                    \
    static void ZzMember(::Managed::detail::NoMemberSlot);                                                             \
    template <class> friend struct ::Managed::detail::Reflector;                                                       \
    static void ZzDescribe(::Managed::ClassDesc& desc)                                                                 \
    {                                                                                                                  \
        desc.name = name_;                                                                                             \
        desc.nameSpace = "";                                                                                           \
        desc.parent = ::Managed::ClassOf<parent_>();                                                                   \
        desc.flags = (flags_);                                                                                         \
    }

template <class T> class EventDispatcher : public System::Object
{
public:
    using ZzSelf = EventDispatcher;
    ZZ_GAME_DETAIL_CLASS("EventDispatcher`1", System::Object,
                         ::Managed::kTypeAttrPublic | ::Managed::kTypeAttrAbstract | ::Managed::kTypeAttrSealed)

    // void (T e)
    class Handler : public System::MulticastDelegate
    {
    public:
        using ZzSelf = Handler;
        ZZ_GAME_DETAIL_CLASS("Handler", System::MulticastDelegate,
                             ::Managed::kTypeAttrPublic | ::Managed::kTypeAttrSealed)
    };

    // The channel's handlers; null while nobody listens.
    ZZ_STATIC_FIELD(Handler*, handler);

    // A handler calling the target's method of that name (one T argument).
    static Handler* MakeHandler(System::Object* target, const char* method)
    {
        return static_cast<Handler*>(GameEventDetail::MakeDelegate(Managed::ClassOf<Handler>(), target, method));
    }

    // Calls the handlers in order. A handler whose target engine object is destroyed is
    // dropped from the channel instead of being called, so later receivers still hear.
    static void Send(T e)
    {
        Handler* slot = handler;
        const int count = Managed::GetDelegateCallCount(slot);
        for (int i = 0; i < count; ++i)
        {
            System::Delegate* call = Managed::GetDelegateCallAt(slot, i);
            if (GameEventDetail::TargetIsDestroyed(call))
            {
                handler = static_cast<Handler*>(Managed::RemoveDelegate(handler, call));
                continue;
            }
            void* args[] = {&e};
            Managed::InvokeDelegate(call, args);
        }
    }
    ZZ_METHOD(Send);

    // Appends h; a handler added twice runs twice.
    static void Subscribe(Handler* h) { handler = static_cast<Handler*>(Managed::CombineDelegates(handler, h)); }
    ZZ_METHOD(Subscribe);
    // Removes the last occurrence of h (same target and method); absent changes nothing.
    static void Unsubscribe(Handler* h) { handler = static_cast<Handler*>(Managed::RemoveDelegate(handler, h)); }
    ZZ_METHOD(Unsubscribe);
    // The level layer's names of the same two operations.
    static void AddListener(Handler* h) { Subscribe(h); }
    ZZ_METHOD(AddListener);
    static void RemoveListener(Handler* h) { Unsubscribe(h); }
    ZZ_METHOD(RemoveListener);

    // Sends e in the next frame from a coroutine on host; the channel is read at delivery,
    // so a handler subscribed meanwhile hears it. Disposing the coroutine drops the send.
    static void SendNextFrame(ZozezEngine::MonoBehaviour* host, T e) { host->StartCoroutine(SendLater(e)); }
    ZZ_METHOD(SendNextFrame);

private:
    static Managed::Enumerator SendLater(T e)
    {
        int32_t zero = 0;
        co_yield Managed::Box(Managed::ClassOf<int32_t>(), &zero);
        Send(e);
    }
};
