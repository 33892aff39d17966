#pragma once
// Bml.BmlModule: what the binding holds at module level. Its one-time set-up registers the
// exception and string callbacks with the native side; the host runs it (through any of its
// operations) before it makes the first proxy.

#include "bindings/BmlProxies.h"
#include "platform/runtime/Managed.h"

namespace Bml
{
class BmlModule : public System::Object
{
    ZZ_CLASS(BmlModule, System::Object);

public:
    // The module's static constructor: runs once, other threads wait for it.
    static void EnsureInitialized();
    // Hands both texts to the SDK's set-up of its folders; throws what the call reports.
    static void Initialize(System::String* publisherName, System::String* productName);
    static Version* get_sdkVersion();
    static Version* get_frameworkVersion();
};

// Registers the binding's classes (runtime, proxies, module) into the image. Start-up, main thread.
void RegisterBindingClasses(Managed::Image* image);

} // namespace Bml
