#pragma once
// InputLock: the game's view of the pointer. GetInput answers the primary pointer's record
// (a touch on the device, else the mouse), GetInputAt a touch by index; while the lock is
// held (counted Acquire/Release) both answer the neutral record. A widget is under the
// pointer when a ray from the interface camera hits a collider on the interface layer.
// The record is settled once per frame, on its first query. Static state; main thread.

#include "game/core/Singleton.h"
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

    ZZ_FIELD(int32_t, mode);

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

private:
    static InputRecord ReadPointer(int32_t index);
    static void SettlePrimary();
};
