#pragma once
// Scripts and helpers of the touch widget tests: a bound target that logs its calls, a
// widget that logs its release hook, an input listener, a drag listener that logs what it hears, a type with
// a made static call, and the interface camera with objects placed under view points.

#include "game/meshes/widgets/DragButton.h"
#include "game/meshes/widgets/WidgetState.h"
#include "managed/engine/Camera.h"
#include "tests/game/GameTestPlayer.h"
#include "tests/support/EngineModes.h"

#include <string>
#include <vector>

namespace WidgetTests
{
// What the test scripts did, in order.
std::vector<std::string>& Log();
// Log() taken and cleared.
std::vector<std::string> TakeLog();
void StartWidgetPlayer();

// An orthographic interface camera of visible height 20 at z = -10 (tagged).
ZozezEngine::Camera* MakeInterfaceCamera(GameTest& test, ZozezEngine::GameObject* object);
// The world point under a view point (origin top-left, 1024 x 768) at z = 0.
ZozezEngine::Vector3 WorldUnder(ZozezEngine::Camera* camera, float viewX, float viewY);
// A box collider on the interface layer.
void MakeTouchable(ZozezEngine::GameObject* object);

// One wire box of an editor preview: its centre and size.
struct WireBox
{
    ZozezEngine::Vector3 centre, size;
};
using WireCubeCell = ZozezEngine::detail::InternalCallCell<
    "ZozezEngine.Gizmos::INTERNAL_CALL_DrawWireCube(ZozezEngine.Vector3&,ZozezEngine.Vector3&)">;
// The wire boxes drawn while this lives, in order.
class WireBoxCapture : ScopedInternalCall<WireCubeCell>
{
public:
    WireBoxCapture();
    ~WireBoxCapture();
    static std::vector<WireBox>& Boxes();
};
} // namespace WidgetTests

// Logs "<object name> hit", "<object name> hit <text>" and "<object name> hit <n> times".
class BoundTarget : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(BoundTarget, ZozezEngine::MonoBehaviour);

public:
    void Hit();
    ZZ_METHOD(Hit);
    void HitWith(System::String* text);
    ZZ_METHOD(HitWith);
    void HitTimes(int32_t times);
    ZZ_METHOD(HitTimes);
};

// Logs "<panel name> active <0|1> holds <input lock holds>": what a panel's notification sees.
class PanelWatcher : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PanelWatcher, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, panel);
    void Seen();
    ZZ_METHOD(Seen);
};

// A widget that logs "<object name> released" from its release hook.
class LoggedWidget : public WidgetState
{
    ZZ_CLASS(LoggedWidget, WidgetState);

public:
    void OnReleased();
    ZZ_METHOD(OnReleased);
};

// A widget whose awake hook turns on activation at the press and logs
// "<object name> awake release <0|1>" with the release flag as the hook finds it, and whose
// frame hook logs "<object name> frame grown <0|1>" (local scale x above 1).
class HookedWidget : public WidgetState
{
    ZZ_CLASS(HookedWidget, WidgetState);

public:
    void OnAwake();
    ZZ_METHOD(OnAwake);
    void OnFrame();
    ZZ_METHOD(OnFrame);
};

// Listens to a widget's input events: logs "<object name> heard <kind> at <x> held <0|1>"
// with the widget's held flag as the listener finds it.
class InputListener : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(InputListener, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(WidgetState*, widget);
    void OnInput(int32_t kind, ZozezEngine::Vector3 position);
    ZZ_METHOD(OnInput);
    InputEventHandler* Handler();
};

// Logs "pressed <tag>", "started <tag>", "cancelled <tag>" and "dropped <tag>".
class DragLog : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(DragLog, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Vector3, lastDrop);
    void OnButtonPressed(InputReceiver* button, int32_t tag);
    ZZ_METHOD(OnButtonPressed);
    void OnDragStarted(InputReceiver* button, int32_t tag);
    ZZ_METHOD(OnDragStarted);
    void OnDragCancelled(InputReceiver* button, int32_t tag);
    ZZ_METHOD(OnDragCancelled);
    void OnDropped(InputReceiver* button, ZozezEngine::Vector3 position, int32_t tag);
    ZZ_METHOD(OnDropped);
    ZZ_IMPLEMENTS(IDragButtonListener);
};

// A type named by typed static calls; each object is made fresh.
class TypedCallTarget : public System::Object
{
    ZZ_CLASS(TypedCallTarget, System::Object);

public:
    ZZ_STATIC_FIELD(int32_t, made);
    ZZ_FIELD(int32_t, serial);
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
};

// The static method made for TypedCallTarget: logs "typed <serial>".
class TypedCallRunner : public System::Object
{
    ZZ_CLASS(TypedCallRunner, System::Object);

public:
    static void Run(TypedCallTarget* target);
    ZZ_METHOD(Run);
};
