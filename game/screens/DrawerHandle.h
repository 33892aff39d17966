#pragma once
// The level screen's side drawer. DrawerController holds the panel's open state: while a
// drag runs the state follows the open amount (open from one half), and the drag's end
// toggles it when told to. DrawerHandle is its touch handle: it follows the finger between
// the closed and the mirrored open position, reports the open amount, toggles on a quick
// tap or flick towards the other side, and eases to the state's position once let go. Main
// thread.

#include "game/hud/InputReceiver.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"

class DrawerController : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(DrawerController, ZozezEngine::MonoBehaviour);

public:
    static constexpr float kOpenFrom = 0.5F;

    ZZ_FIELD(bool, isOpen);
    ZZ_FIELD(bool, locked);
    ZZ_FIELD(bool, dragging);
    ZZ_FIELD(float, openAmount);
    // The item last brought into view.
    ZZ_FIELD(ZozezEngine::Transform*, focused);

    bool get_IsOpen() { return isOpen; }
    ZZ_METHOD(get_IsOpen);
    bool get_IsLocked() { return locked; }
    ZZ_METHOD(get_IsLocked);
    void BeginDrag() { dragging = true; }
    ZZ_METHOD(BeginDrag);
    // Clamped to 0..1; during a drag the open state follows it.
    void SetOpenAmount(float amount);
    ZZ_METHOD(SetOpenAmount);
    // Ends the drag; toggle flips the open state.
    void EndDrag(bool toggle);
    ZZ_METHOD(EndDrag);
    void FocusOn(ZozezEngine::Transform* item) { focused = item; }
    ZZ_METHOD(FocusOn);
};

class DrawerHandle : public InputReceiver
{
    ZZ_CLASS(DrawerHandle, InputReceiver);

public:
    static constexpr const char* kClosedIndicator = "ClosedIndicator";
    static constexpr const char* kOpenIndicator = "OpenIndicator";
    static constexpr const char* kSlider = "Slider";
    static constexpr float kIndicatorGrowth = 1.2F;
    static constexpr float kEaseRate = 20.0F;
    static constexpr int32_t kFlickHoldFrames = 4;
    static constexpr float kSoundGap = 0.3F;

    ZZ_FIELD(DrawerController*, controller);
    ZZ_FIELD(float, tapTime);
    ZZ_FIELD(ZozezEngine::AudioSource*, flipSound);
    ZZ_FIELD(ZozezEngine::Camera*, uiCamera);
    ZZ_FIELD(ZozezEngine::Transform*, closedIndicator);
    ZZ_FIELD(ZozezEngine::Transform*, openIndicator);
    ZZ_FIELD(ZozezEngine::Transform*, slider);
    ZZ_FIELD(ZozezEngine::Vector3, lastTouch);
    ZZ_FIELD(ZozezEngine::Vector3, closedPosition);
    ZZ_FIELD(ZozezEngine::Vector3, openPosition);
    ZZ_FIELD(float, pressTime);
    ZZ_FIELD(bool, openAtPress);
    ZZ_FIELD(bool, dragging);
    ZZ_FIELD(int32_t, holdFrames);
    ZZ_FIELD(bool, lastOpen);
    ZZ_FIELD(float, lastSoundTime);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void Start();
    ZZ_METHOD(Start);
    void Snap();
    ZZ_METHOD(Snap);
    void OnTouch(int32_t phase, ZozezEngine::Vector3 position);
    ZZ_METHOD(OnTouch);
    // The dispatcher's events: 0 press, 1 release, 5 drag.
    void OnInputEvent(int32_t kind, ZozezEngine::Vector3 position) { OnTouch(kind, position); }
    ZZ_METHOD(OnInputEvent);
    void Update();
    ZZ_METHOD(Update);

private:
    bool IsOpen();
    void PlayFlip();
};
