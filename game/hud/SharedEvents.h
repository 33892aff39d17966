#pragma once
// SharedEvents: the shared interface events and the listener stack. The manager polls the
// watched keys each frame: a key going down raises KeyEventA and the key event First,
// which reaches only the top listener's handler while the stack is not empty; a held key
// raises KeyEventB every frame. Third carries swipes. The static events SwipeNotification
// (the input layer's swipes), FlowEvent and CodeEvent are the interface's other shared
// notifications. The desktop's swipe is a horizontal scroll (a touchpad's two-finger swipe,
// a tilted wheel): the manager raises one swipe, on Third and SwipeNotification, per such
// gesture. Main thread.

#include "game/core/Singleton.h"
#include "game/hud/HudDelegates.h"

class SharedEvents : public Singleton<SharedEvents>
{
    ZZ_CLASS(SharedEvents, Singleton<SharedEvents>);

public:
    using ListenerList = System::Collections::Generic::List<System::Object*>;

    // Key codes polled each frame: back, Return, the keypad's minus and plus, the arrows.
    static constexpr int32_t kWatchedKeys[] = {27, 13, 269, 270, 273, 274, 275, 276};

    ZZ_STATIC_FIELD(IntCodeHandler*, First);
    ZZ_STATIC_FIELD(KeyCodeHandler*, KeyEventA);
    ZZ_STATIC_FIELD(KeyCodeHandler*, KeyEventB);
    ZZ_STATIC_FIELD(SwipeHandler*, Third);
    // Newest last; the last entry is the top listener.
    ZZ_STATIC_FIELD(ListenerList*, listeners);
    ZZ_STATIC_FIELD(int32_t, subscriberCount);

    // Horizontal scroll of one gesture that makes a swipe, in scroll steps; the gesture ends
    // after this much real time without horizontal scroll; a step counts as this many pixels
    // of swipe distance (scrolling right is a swipe to the left: a negative distance).
    static constexpr float kSwipeScrollSteps = 1.0F;
    static constexpr float kSwipeQuietSeconds = 0.3F;
    static constexpr float kSwipePixelsPerStep = 64.0F;
    // The horizontal scroll of the current gesture, whether it has swiped, and when it last
    // scrolled (real time).
    ZZ_PRIVATE_FIELD(float, gestureScroll);
    ZZ_PRIVATE_FIELD(bool, gestureSwiped);
    ZZ_PRIVATE_FIELD(float, gestureLastScroll);

    static void add_First(IntCodeHandler* h) { HudEvents::Add(First, h); }
    ZZ_METHOD(add_First);
    static void remove_First(IntCodeHandler* h) { HudEvents::Remove(First, h); }
    ZZ_METHOD(remove_First);
    static void add_KeyEventA(KeyCodeHandler* h) { HudEvents::Add(KeyEventA, h); }
    ZZ_METHOD(add_KeyEventA);
    static void remove_KeyEventA(KeyCodeHandler* h) { HudEvents::Remove(KeyEventA, h); }
    ZZ_METHOD(remove_KeyEventA);
    static void add_KeyEventB(KeyCodeHandler* h) { HudEvents::Add(KeyEventB, h); }
    ZZ_METHOD(add_KeyEventB);
    static void remove_KeyEventB(KeyCodeHandler* h) { HudEvents::Remove(KeyEventB, h); }
    ZZ_METHOD(remove_KeyEventB);
    static void add_Third(SwipeHandler* h) { HudEvents::Add(Third, h); }
    ZZ_METHOD(add_Third);
    static void remove_Third(SwipeHandler* h) { HudEvents::Remove(Third, h); }
    ZZ_METHOD(remove_Third);

    // Pushes the listener (the newest is the top one) and counts it.
    static void Subscribe(System::Object* listener);
    ZZ_METHOD(Subscribe);
    // Removes the listener's last entry and counts one less; an absent listener changes nothing.
    static void Unsubscribe(System::Object* listener);
    ZZ_METHOD(Unsubscribe);
    // The object is the last entry of the listener list.
    static bool IsTopListener(System::Object* listener);
    ZZ_METHOD(IsTopListener);

    // Delivers value to the handler whose target is the top listener alone (none when no
    // handler matches), or to every handler in order while the list is empty.
    static void Dispatch(System::MulticastDelegate* handlers, int32_t value);
    ZZ_METHOD(Dispatch);

    // The key event First for key, through Dispatch.
    static void RaiseFirst(int32_t key);
    ZZ_METHOD(RaiseFirst);
    static void RaiseThird(float distance) { HudEvents::Raise(Third, distance); }
    ZZ_METHOD(RaiseThird);

    // The watched keys, then the horizontal scroll: while the input lock is free, a gesture
    // whose scroll reaches kSwipeScrollSteps raises its one swipe.
    void Update();
    ZZ_METHOD(Update);

private:
    void TrackSwipe();
};

// The input layer's swipe notification: a horizontal swipe distance.
class SwipeNotification : public System::Object
{
    ZZ_CLASS_EX(SwipeNotification, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    ZZ_STATIC_FIELD(SwipeHandler*, Swiped);
    static void add_Swiped(SwipeHandler* h) { HudEvents::Add(Swiped, h); }
    ZZ_METHOD(add_Swiped);
    static void remove_Swiped(SwipeHandler* h) { HudEvents::Remove(Swiped, h); }
    ZZ_METHOD(remove_Swiped);
    static void Raise(float distance) { HudEvents::Raise(Swiped, distance); }
    ZZ_METHOD(Raise);
};

// The shared flow event: an int code the level result screen handles.
class FlowEvent : public System::Object
{
    ZZ_CLASS_EX(FlowEvent, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    ZZ_STATIC_FIELD(IntCodeHandler*, Raised);
    static void add_Raised(IntCodeHandler* h) { HudEvents::Add(Raised, h); }
    ZZ_METHOD(add_Raised);
    static void remove_Raised(IntCodeHandler* h) { HudEvents::Remove(Raised, h); }
    ZZ_METHOD(remove_Raised);
    static void Raise(int32_t code) { HudEvents::Raise(Raised, code); }
    ZZ_METHOD(Raise);
};

// A static int-code event.
class CodeEvent : public System::Object
{
    ZZ_CLASS_EX(CodeEvent, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    ZZ_STATIC_FIELD(IntCodeHandler*, Raised);
    static void add_Raised(IntCodeHandler* h) { HudEvents::Add(Raised, h); }
    ZZ_METHOD(add_Raised);
    static void remove_Raised(IntCodeHandler* h) { HudEvents::Remove(Raised, h); }
    ZZ_METHOD(remove_Raised);
    static void Raise(int32_t code) { HudEvents::Raise(Raised, code); }
    ZZ_METHOD(Raise);
};
