#pragma once
// ZozezEngine.Input and the touch record: keys, mouse, named axes, text composition and
// the touches of the current frame, all read from the engine's input state, which the
// platform's input step writes before scripts run. Main thread.

#include "managed/engine/EngineEnums.h"
#include "managed/engine/ManagedBase.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector3.h"

namespace ZozezEngine
{
// One touch: the engine's own record, field for field (40 bytes).
struct Touch
{
    ZZ_STRUCT(Touch);

public:
    ZZ_PRIVATE_FIELD(int32_t, m_FingerId);
    ZZ_PRIVATE_FIELD(Vector2, m_Position);
    ZZ_PRIVATE_FIELD(Vector2, m_RawPosition);
    ZZ_PRIVATE_FIELD(Vector2, m_PositionDelta);
    ZZ_PRIVATE_FIELD(float, m_TimeDelta);
    ZZ_PRIVATE_FIELD(int32_t, m_TapCount);
    ZZ_PRIVATE_FIELD(TouchPhase, m_Phase);

    int32_t get_fingerId() const { return m_FingerId; }
    ZZ_METHOD(get_fingerId);
    Vector2 get_position() const { return m_Position; }
    ZZ_METHOD(get_position);
    Vector2 get_deltaPosition() const { return m_PositionDelta; }
    ZZ_METHOD(get_deltaPosition);
    float get_deltaTime() const { return m_TimeDelta; }
    ZZ_METHOD(get_deltaTime);
    int32_t get_tapCount() const { return m_TapCount; }
    ZZ_METHOD(get_tapCount);
    TouchPhase get_phase() const { return m_Phase; }
    ZZ_METHOD(get_phase);
};

class Input : public System::Object
{
    ZZ_CLASS_EX(Input, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    static int32_t get_touchCount();
    ZZ_METHOD(get_touchCount);
    // The index-th touch of this frame; an index outside 0 .. touchCount - 1 raises ZozezException.
    static Touch GetTouch(int32_t index);
    ZZ_METHOD(GetTouch);
    // Copies of this frame's touches; empty (not null) without touches.
    static Managed::Array<Touch>* get_touches();
    ZZ_METHOD(get_touches);
    static bool get_mousePresent() { return false; }
    ZZ_METHOD(get_mousePresent);
    static bool get_touchSupported() { return true; }
    ZZ_METHOD(get_touchSupported);

    static bool GetMouseButton(int32_t button);
    ZZ_METHOD(GetMouseButton);
    static bool GetMouseButtonDown(int32_t button);
    ZZ_METHOD(GetMouseButtonDown);
    static bool GetMouseButtonUp(int32_t button);
    ZZ_METHOD(GetMouseButtonUp);
    static Vector3 get_mousePosition();
    ZZ_METHOD(get_mousePosition);
    static Vector3 get_mouseScrollDelta();
    ZZ_METHOD(get_mouseScrollDelta);

    // Codes outside 0 .. 569 raise ZozezException ("Invalid KeyCode enum.").
    static bool GetKey(KeyCode key) { return GetKeyInt(static_cast<int32_t>(key)); }
    ZZ_METHOD(GetKey);
    static bool GetKeyDown(KeyCode key) { return GetKeyDownInt(static_cast<int32_t>(key)); }
    ZZ_METHOD(GetKeyDown);
    static bool GetKeyUp(KeyCode key) { return GetKeyUpInt(static_cast<int32_t>(key)); }
    ZZ_METHOD_SIG(GetKeyUp, bool(KeyCode));
    static bool GetKeyUp(System::String* name) { return GetKeyUpString(name); }
    ZZ_METHOD_SIG(GetKeyUp, bool(System::String*));
    static bool GetKeyInt(int32_t key);
    ZZ_METHOD(GetKeyInt);
    static bool GetKeyDownInt(int32_t key);
    ZZ_METHOD(GetKeyDownInt);
    static bool GetKeyUpInt(int32_t key);
    ZZ_METHOD(GetKeyUpInt);
    static bool GetKeyUpString(System::String* name);
    ZZ_METHOD(GetKeyUpString);

    // 0 for an axis no setting names.
    static float GetAxis(System::String* axisName);
    ZZ_METHOD(GetAxis);
    static float GetAxisRaw(System::String* axisName);
    ZZ_METHOD(GetAxisRaw);
    static bool GetButtonDown(System::String* buttonName);
    ZZ_METHOD(GetButtonDown);

    static System::String* get_compositionString();
    ZZ_METHOD(get_compositionString);
    static void set_imeCompositionMode(IMECompositionMode value);
    ZZ_METHOD(set_imeCompositionMode);
    static void set_compositionCursorPos(Vector2 value);
    ZZ_METHOD(set_compositionCursorPos);
};

// The device model's generation code (0 while unknown; the Unknown members stand for models
// of a known family that the table does not list).
enum class iPhoneGeneration : int32_t
{
    Unknown = 0,
    iPhone3GS = 3,
    iPodTouch1Gen = 4,
    iPodTouch2Gen = 5,
    iPodTouch3Gen = 6,
    iPad1Gen = 7,
    iPhone4 = 8,
    iPodTouch4Gen = 9,
    iPad2Gen = 10,
    iPhone4S = 11,
    iPad3Gen = 12,
    iPhone5 = 13,
    iPodTouch5Gen = 14,
    iPadMini1Gen = 15,
    iPad4Gen = 16,
    iPhone5C = 17,
    iPhone5S = 18,
    iPadAir1 = 19,
    iPadMini2Gen = 20,
    iPhone6 = 21,
    iPhone6Plus = 22,
    iPadMini3Gen = 23,
    iPadAir2 = 24,
    iPhone6S = 25,
    iPhone6SPlus = 26,
    iPadPro1Gen = 27,
    iPadMini4Gen = 28,
    iPhoneUnknown = 10001,
    iPadUnknown = 10002,
    iPodTouchUnknown = 10003,
};
ZZ_ENUM(iPhoneGeneration);

// The device family's generation.
class iPhone : public System::Object
{
    ZZ_CLASS_EX(iPhone, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    static iPhoneGeneration get_generation();
    ZZ_METHOD(get_generation);
};
} // namespace ZozezEngine
