#pragma once
// InputReceiver: the script base through which the input lock's touch dispatcher delivers
// input events (kinds in InputEventKind) to the receiver under the pointer, its ancestor
// receivers first. Its overridable operations are empty here (the one query answers false);
// derived classes override them by name, and the Send/Run helpers below call the most
// derived one. Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector3.h"

// Kinds of input events; the position is the pointer's, in screen pixels.
namespace InputEventKind
{
constexpr int32_t kPressed = 0;
// Up on the receiver that had been pressed.
constexpr int32_t kReleased = 1;
constexpr int32_t kEntered = 2;
constexpr int32_t kExited = 3;
// Back onto the receiver that is pressed.
constexpr int32_t kReentered = 4;
// A held touch moved (to the receiver it was pressed on).
constexpr int32_t kDragged = 5;
} // namespace InputEventKind

class InputReceiver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(InputReceiver, ZozezEngine::MonoBehaviour);

public:
    // Overridable operations, in slot order.
    void OnInputEvent(int32_t, ZozezEngine::Vector3) {}
    ZZ_METHOD(OnInputEvent);
    void Activate() {}
    ZZ_METHOD(Activate);
    void OnReleased() {}
    ZZ_METHOD(OnReleased);
    void OnAwake() {}
    ZZ_METHOD(OnAwake);
    void OnFrame() {}
    ZZ_METHOD(OnFrame);
    void SetListener(System::Object*) {}
    ZZ_METHOD(SetListener);
    // The base's one query; it answers false, and no caller in the game asks it.
    bool IsBusy() { return false; }
    ZZ_METHOD(IsBusy);

    // Activation from the top: the parent object's receiver's walk first (recursively up to
    // the topmost receiver), then this receiver's Activate.
    void RefreshUpwards();
    ZZ_METHOD(RefreshUpwards);
    // The same walk with OnReleased.
    void ReleaseUpwards();
    ZZ_METHOD(ReleaseUpwards);

    // The most derived override of each operation on receiver; a managed exception
    // propagates to the caller.
    static void SendInputEvent(InputReceiver* receiver, int32_t kind, ZozezEngine::Vector3 position);
    static void RunActivate(InputReceiver* receiver);
    static void RunReleased(InputReceiver* receiver);
    static void RunAwakeHook(InputReceiver* receiver);
    static void RunFrameHook(InputReceiver* receiver);
    static void RunSetListener(InputReceiver* receiver, System::Object* listener);

    // The receiver on the object's parent, or null (no parent or no receiver there).
    InputReceiver* ParentReceiver();
};
