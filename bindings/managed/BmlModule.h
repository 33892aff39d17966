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
    // The two runtime instances the set-up makes (in this order, before RETURN_CODE_UNDEFINED is
    // read); nothing reads them afterwards.
    ZZ_STATIC_FIELD(SWIGExceptionHelper*, swigExceptionHelper);
    ZZ_STATIC_FIELD(SWIGStringHelper*, swigStringHelper);
    // The module's static constructor: runs once, other threads wait for it.
    static void EnsureInitialized();
    // Hands both texts to the SDK's set-up of its folders; throws what the call reports.
    static void Initialize(System::String* publisherName, System::String* productName);
    static Version* get_sdkVersion();
    static Version* get_frameworkVersion();
    // The comparisons of two leaderboard scores, by points; each runs the set-up first, like
    // every member here, and throws what its call reports (a null score).
    static bool Leaderboard_Score_equal(Leaderboard_Score* score, Leaderboard_Score* other);
    static bool Leaderboard_Score_notEqual(Leaderboard_Score* score, Leaderboard_Score* other);
    static bool Leaderboard_Score_lessThan(Leaderboard_Score* score, Leaderboard_Score* other);
    static bool Leaderboard_Score_lessThanOrEqual(Leaderboard_Score* score, Leaderboard_Score* other);
    static bool Leaderboard_Score_greaterThan(Leaderboard_Score* score, Leaderboard_Score* other);
    static bool Leaderboard_Score_greaterThanOrEqual(Leaderboard_Score* score, Leaderboard_Score* other);
    // The SDK's module constants: a property per text (read from the native side at each
    // access) and RETURN_CODE_UNDEFINED, read once by the set-up.
    ZZ_BML_MODULE_CONSTANTS
};

// The start-up and life-cycle calls under the game's names: the SDK's folders from the two
// names (Cloud.Initialize), its console logger once (Cloud.EnableStdoutLogging), and its pause
// and resume events (Cloud.OnPause, Cloud.OnResume, which first resets the update clock).
void SetDefaultPaths(System::String* publisherName, System::String* productName);
void InstallConsoleLogger();
void Suspend();
void Resume();

// Registers the binding's classes (runtime, proxies, module) into the image. Start-up, main thread.
void RegisterBindingClasses(Managed::Image* image);
// The binding's assembly "Bml.dll" with its classes registered; made on the first call.
// Start-up, main thread.
Managed::Image* RegisterBmlAssembly();

} // namespace Bml
