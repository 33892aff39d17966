#pragma once
// Small static facts of the build and device the interface branches on, and the granted
// reward time's shared state. Main thread.

#include "game/core/Singleton.h"
#include "managed/engine/Camera.h"

// The build-variant code: 0 in this build (callers switch features off for 1 and 5).
class BuildVariant : public System::Object
{
    ZZ_CLASS_EX(BuildVariant, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static constexpr int32_t kCurrent = 0;
    static int32_t get_Current() { return kCurrent; }
    ZZ_METHOD(get_Current);
};

class DeviceCheck : public System::Object
{
    ZZ_CLASS_EX(DeviceCheck, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // True outside the editor: pointers are touches, not the mouse.
    static bool IsDevice();
    ZZ_METHOD_SIG(IsDevice, bool());
    // True when the device's generation number is kind.
    static bool IsDevice(int32_t kind);
    ZZ_METHOD_SIG(IsDevice, bool(int32_t));
};

// A granted reward time and the request to show its countdown.
class RewardTimer : public System::Object
{
    ZZ_CLASS_EX(RewardTimer, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // Seconds.
    ZZ_STATIC_FIELD(float, Duration);
    ZZ_STATIC_FIELD(bool, ShowRequested);
};

// The load-request manager's mode (0 or 1).
class LoadRequest : public Singleton<LoadRequest>
{
    ZZ_CLASS(LoadRequest, Singleton<LoadRequest>);

public:
    ZZ_FIELD(int32_t, mode);
    int32_t get_Mode() { return mode; }
    ZZ_METHOD(get_Mode);
    void set_Mode(int32_t value) { mode = value; }
    ZZ_METHOD(set_Mode);
};

class CameraUtil : public System::Object
{
    ZZ_CLASS_EX(CameraUtil, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // The camera of the object tagged as the interface camera, or null.
    static ZozezEngine::Camera* FindTaggedCamera();
    ZZ_METHOD(FindTaggedCamera);
};
