#pragma once
// ZozezEngine.Time: the engine's clocks as scripts see them. Inside a fixed step, time,
// deltaTime and smoothDeltaTime are the fixed clock's; the frame count, the unscaled times
// and the real time keep their frame values. Main thread.

#include "managed/engine/ManagedBase.h"

namespace ZozezEngine
{
class Time : public System::Object
{
    ZZ_CLASS_EX(Time, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    static float get_time();
    ZZ_METHOD(get_time);
    // The same clock unrounded: differences of two readings do not depend on how long the
    // player has run.
    static double get_timeAsDouble();
    ZZ_METHOD(get_timeAsDouble);
    static float get_deltaTime();
    ZZ_METHOD(get_deltaTime);
    static float get_unscaledTime();
    ZZ_METHOD(get_unscaledTime);
    static float get_unscaledDeltaTime();
    ZZ_METHOD(get_unscaledDeltaTime);
    static float get_fixedDeltaTime();
    ZZ_METHOD(get_fixedDeltaTime);
    static float get_smoothDeltaTime();
    ZZ_METHOD(get_smoothDeltaTime);
    static float get_timeScale();
    ZZ_METHOD(get_timeScale);
    // 0 to 100; other values are logged and change nothing.
    static void set_timeScale(float value);
    ZZ_METHOD(set_timeScale);
    static int32_t get_frameCount();
    ZZ_METHOD(get_frameCount);
    static float get_realtimeSinceStartup();
    ZZ_METHOD(get_realtimeSinceStartup);
};

// Device facts.
class SystemInfo : public System::Object
{
    ZZ_CLASS_EX(SystemInfo, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    static System::String* get_operatingSystem();
    ZZ_METHOD(get_operatingSystem);
    static System::String* get_graphicsDeviceVersion();
    ZZ_METHOD(get_graphicsDeviceVersion);
    static int32_t get_npotSupport();
    ZZ_METHOD(get_npotSupport);
    static System::String* get_deviceUniqueIdentifier();
    ZZ_METHOD(get_deviceUniqueIdentifier);
};
} // namespace ZozezEngine
