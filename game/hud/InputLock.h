#pragma once
// InputLock: the game's view of the pointer and the touch dispatcher to input receivers. GetInput answers the primary
// pointer's record (a touch on the device, else the mouse), GetInputAt a touch by index; while the lock is held
// (counted Acquire/Release) both answer the neutral record. A widget is under the pointer when a ray from the interface
// camera hits a collider on the interface layer. The record is settled once per frame, on its first query. Static
// state; main thread.

#include "game/core/Singleton.h"
#include "game/hud/InputReceiver.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Vector2.h"

// One pointer's state in this frame.
struct InputRecord
{
    ZZ_STRUCT(InputRecord);

public:
    // Went down in this frame.
    ZZ_FIELD(bool, down);
    ZZ_FIELD(bool, held);
    // Went up in this frame.
    ZZ_FIELD(bool, released);
    // This release is within kDoubleTapSeconds and kDoubleTapPixels of the previous release.
    ZZ_FIELD(bool, doubleTap);
    ZZ_FIELD(bool, overWidget);
    ZZ_FIELD(bool, beganOnWidget);
    // Screen pixels, origin bottom-left; z is 0.
    ZZ_FIELD(ZozezEngine::Vector3, position);
    // The position's change in this frame.
    ZZ_FIELD(ZozezEngine::Vector2, delta);
    // The widget under the pointer, or null.
    ZZ_FIELD(ZozezEngine::GameObject*, widget);
};

class InputLock : public Singleton<InputLock>
{
    ZZ_CLASS(InputLock, Singleton<InputLock>);

public:
    static constexpr float kDoubleTapSeconds = 0.4F;
    static constexpr float kDoubleTapPixels = 100.0F;
    static constexpr int32_t kTrackedFingers = 128;

    ZZ_STATIC_FIELD(int32_t, holdCount);
    ZZ_STATIC_FIELD(System::Object*, holder);
    ZZ_STATIC_FIELD(InputRecord, primary);
    // The frame count + 1 of the settled primary record (0: none yet).
    ZZ_STATIC_FIELD(int32_t, primaryFrame);
    ZZ_STATIC_FIELD(bool, hasRelease);
    ZZ_STATIC_FIELD(float, releaseTime);
    ZZ_STATIC_FIELD(ZozezEngine::Vector2, releasePosition);
    ZZ_STATIC_FIELD(ZozezEngine::Vector3, lastMousePosition);
    // Per finger: the touch began over a widget.
    ZZ_STATIC_FIELD(Managed::Array<bool>*, beganOnWidget);
    // Holders of the lock, newest last; while it is held, touches reach only receivers
    // inside the newest holder's object.
    ZZ_STATIC_FIELD(System::Collections::Generic::List<System::Object*>*, owners);
    // Per finger: the receiver pressed, the receiver under the touch, and the finger's state
    // (TouchTrack), for the dispatcher.
    ZZ_STATIC_FIELD(Managed::Array<InputReceiver*>*, pressedReceivers);
    ZZ_STATIC_FIELD(Managed::Array<InputReceiver*>*, overReceivers);
    ZZ_STATIC_FIELD(Managed::Array<int32_t>*, touchTracks);
    // The finger of the primary pointer in the last dispatch (-1: none).
    ZZ_STATIC_FIELD(int32_t, primaryFinger);
    // The scene-change test answered true in the last dispatch.
    ZZ_STATIC_FIELD(bool, sceneChangeHold);

    ZZ_FIELD(int32_t, mode);
    // The press sound of widgets that have none of their own.
    ZZ_FIELD(ZozezEngine::AudioClip*, defaultPressSound);
    // The windowed size to go back to from full screen.
    ZZ_FIELD(int32_t, windowedWidth);
    ZZ_FIELD(int32_t, windowedHeight);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    int32_t get_Mode() { return mode; }
    ZZ_METHOD(get_Mode);
    void set_Mode(int32_t value) { mode = value; }
    ZZ_METHOD(set_Mode);

    // One more hold, by owner.
    static void Acquire(System::Object* owner);
    ZZ_METHOD(Acquire);
    // One hold less (never below 0); the owner is forgotten.
    static void Release(System::Object* owner);
    ZZ_METHOD(Release);
    static bool get_IsLocked() { return holdCount > 0; }
    ZZ_METHOD(get_IsLocked);

    // While the scene-change test answers true (a scene is loading) no touch reaches a
    // receiver and GetInput answers the neutral record; the touches that began before or
    // meanwhile are ignored until they end. Null: no test.
    using SceneChangeTest = bool (*)();
    static void SetSceneChangeTest(SceneChangeTest test);
    static bool IsChangingScenes();

    static InputRecord GetInput();
    ZZ_METHOD(GetInput);
    // The touch of that index (the mouse for 0 off the device); neutral past the count.
    static InputRecord GetInputAt(int32_t index);
    ZZ_METHOD(GetInputAt);
    // Touches this frame on the device; 1 (the mouse) elsewhere.
    static int32_t GetInputCount();
    ZZ_METHOD(GetInputCount);
    // Touches down (not ended) on the device; 1 while the mouse button is held elsewhere.
    static int32_t GetPointerCount();
    ZZ_METHOD(GetPointerCount);

    // The widget under a screen point, or null.
    static ZozezEngine::GameObject* WidgetAt(ZozezEngine::Vector3 screenPoint);
    ZZ_METHOD(WidgetAt);

    // One dispatch per frame.
    void Update() { DispatchInput(); }
    ZZ_METHOD(Update);

    // Delivers this frame's touches (the mouse off the device) to the receivers under
    // them: pressed, released on the pressed receiver, entered, exited (also when the
    // finger lifts), re-entered, and dragged while held (to the pressed receiver), each to
    // the receiver's ancestor receivers first. While the lock is held only receivers inside the newest holder's
    // object take part.
    static void DispatchInput();
    ZZ_METHOD(DispatchInput);
    // The exit event to the receiver under every tracked touch; the touches are then
    // ignored until they end.
    static void CancelTouches();
    ZZ_METHOD(CancelTouches);
    // The primary touch became a drag: the receiver under it gets the exit event now, and
    // the touch sends no further enter, exit, re-entry or release events; the receiver it
    // was pressed on keeps getting drag events.
    static void NotifyDrag();
    ZZ_METHOD(NotifyDrag);
    // Full screen at the display's size, or back to the windowed size stored when full
    // screen began. The windowed host applies it; headless, only the request is stored.
    void ToggleFullScreen();
    ZZ_METHOD(ToggleFullScreen);

    // The receiver of the widget under a screen point (on the object hit or its nearest
    // ancestor with one), or null.
    static InputReceiver* ReceiverAt(ZozezEngine::Vector3 screenPoint);
    ZZ_METHOD(ReceiverAt);
    // The event to the receiver's ancestor receivers, topmost first, then to the receiver.
    static void DeliverUpwards(InputReceiver* receiver, int32_t kind, ZozezEngine::Vector3 position);
    ZZ_METHOD(DeliverUpwards);

private:
    static InputRecord ReadPointer(int32_t index);
    static void SettlePrimary();
};
