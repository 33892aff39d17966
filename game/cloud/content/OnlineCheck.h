#pragma once
// OnlineCheck: whether the cloud services' server can be reached. A check asks the server
// address over HTTPS with a 5 s time-out (any answer is online; no address is offline at
// once); callbacks waiting for one check are kept together and all hear its result, in the
// order they asked. A result at most 10 s old answers a new request at once, inside Start.
// Main thread only.

#include "platform/runtime/Managed.h"

// void (bool online).
class OnlineCheckCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(OnlineCheckCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class OnlineCheck : public System::Object
{
    ZZ_CLASS_EX(OnlineCheck, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static constexpr float kCacheSeconds = 10.0F;
    static constexpr double kTimeoutSeconds = 5.0;

    ZZ_STATIC_FIELD(OnlineCheckCallback*, pending);
    ZZ_STATIC_FIELD(bool, hasResult);
    ZZ_STATIC_FIELD(bool, lastResult);
    ZZ_STATIC_FIELD(float, lastTime);

    static void Start(OnlineCheckCallback* callback);
    ZZ_METHOD(Start);
    // The callback (same target and method) is not called.
    static void RemoveCallback(OnlineCheckCallback* callback);
    ZZ_METHOD(RemoveCallback);
    // Ends the running check with that result (the connection's answer; tests).
    static void Finish(bool online);
    // Forgets the result, the waiting callbacks and a running check (tests).
    static void Reset();
};
