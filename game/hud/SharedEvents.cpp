/*
 * Polls keys and horizontal scroll once per frame and turns them into static events. Keys go
 * through Dispatch, where the listener stack narrows First to one receiver, while KeyEventA,
 * KeyEventB and the swipes reach all their handlers. The stack is static and created on first use,
 * so listeners may subscribe before a manager exists; the gesture state belongs to the instance.
 */
#include "game/hud/SharedEvents.h"

#include "game/hud/InputLock.h"
#include "managed/engine/Input.h"
#include "managed/engine/Time.h"

#include <cmath>

namespace
{
SharedEvents::ListenerList* Listeners()
{
    if (SharedEvents::listeners == nullptr)
        SharedEvents::listeners = SharedEvents::ListenerList::New();
    return SharedEvents::listeners;
}
} // namespace

void SharedEvents::Subscribe(System::Object* listener)
{
    Listeners()->Add(listener);
    ++subscriberCount;
}

void SharedEvents::Unsubscribe(System::Object* listener)
{
    ListenerList* list = Listeners();
    // Searches from the newest end. With A, B, A on the stack, removing A leaves A, B, and B
    // becomes the top listener.
    for (int32_t i = list->get_Count() - 1; i >= 0; --i)
    {
        if (list->get_Item(i) == listener)
        {
            list->RemoveAt(i);
            --subscriberCount;
            return;
        }
    }
}

bool SharedEvents::IsTopListener(System::Object* listener)
{
    ListenerList* list = Listeners();
    return list->get_Count() > 0 && list->get_Item(list->get_Count() - 1) == listener;
}

void SharedEvents::Dispatch(System::MulticastDelegate* handlers, int32_t value)
{
    if (handlers == nullptr)
        Managed::RaiseNullReference();
    void* args[] = {&value};
    const int count = Managed::GetDelegateCallCount(handlers);
    if (Listeners()->get_Count() == 0)
    {
        Managed::InvokeDelegate(handlers, args);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        System::Delegate* call = Managed::GetDelegateCallAt(handlers, i);
        if (IsTopListener(call->m_Target))
        {
            Managed::InvokeDelegate(call, args);
            // Stops after one delivery. The handler may change the stack, and going on could hand
            // the same key to the listener that has just become the top one.
            return;
        }
    }
}

void SharedEvents::RaiseFirst(int32_t key)
{
    // Dispatch raises a null reference for a null delegate, so an event without handlers is
    // stopped here.
    if (First != nullptr)
        Dispatch(First, key);
}

void SharedEvents::Update()
{
    for (int32_t key : kWatchedKeys)
    {
        if (ZozezEngine::Input::GetKeyDownInt(key))
        {
            HudEvents::Raise(KeyEventA, static_cast<ZozezEngine::KeyCode>(key));
            RaiseFirst(key);
        }
        if (ZozezEngine::Input::GetKeyInt(key))
            HudEvents::Raise(KeyEventB, static_cast<ZozezEngine::KeyCode>(key));
    }
    TrackSwipe();
}

void SharedEvents::TrackSwipe()
{
    const float scroll = ZozezEngine::Input::get_mouseScrollDelta().x;
    const float now = ZozezEngine::Time::get_realtimeSinceStartup();
    if (scroll == 0.0F)
    {
        // Frames without scroll occur inside a gesture too, so the state is reset only after the
        // full quiet time; until then a swiped gesture can't swipe again.
        if (now - gestureLastScroll >= kSwipeQuietSeconds)
        {
            gestureScroll = 0.0F;
            gestureSwiped = false;
        }
        return;
    }
    gestureLastScroll = now;
    if (InputLock::get_IsLocked())
    {
        // Scroll behind a pop-up swipes nothing, now or when the pop-up closes mid-gesture.
        gestureSwiped = true;
        return;
    }
    gestureScroll += scroll;
    if (gestureSwiped || std::fabs(gestureScroll) < kSwipeScrollSteps)
        return;
    // Set before the events go out, so the rest of this gesture raises nothing more. Example:
    // scrolls of 0.4, 0.4 and 0.4 add up to 1.2, which passes 1.0 on the third and gives a
    // distance of -76.8.
    gestureSwiped = true;
    const float distance = -gestureScroll * kSwipePixelsPerStep;
    HudEvents::Raise(Third, distance);
    SwipeNotification::Raise(distance);
}
