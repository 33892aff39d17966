#include "Runtime/Player/PlatformEvents.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
bool s_Raised[kPlatformEventCount] = {};
void (*s_Handlers[kPlatformEventCount])() = {};

// The script method of each event, in table order.
ScriptingMethod CommonScriptingClasses::*const kScriptHandlers[kPlatformEventCount] = {
    &CommonScriptingClasses::fireDisplaysUpdated,
    &CommonScriptingClasses::bannerWasClicked,
    &CommonScriptingClasses::bannerWasLoaded,
    &CommonScriptingClasses::interstitialWasLoaded,
};

void InvokeScriptHandler(PlatformEvent event)
{
    const MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return;
    const ScriptingMethod& method = manager->GetCommonClasses().*kScriptHandlers[event];
    if (!method)
        return;
    ScriptingInvocation invocation(method);
    invocation.Invoke();
}

bool* Raise(PlatformEvent event)
{
    s_Raised[event] = true;
    return &s_Raised[event];
}
} // namespace

bool* RaiseDisplaysChanged()
{
    return Raise(kPlatformEventDisplaysChanged);
}

bool* RaiseBannerActionFinished()
{
    return Raise(kPlatformEventBannerActionFinished);
}

bool* RaiseBannerLoaded()
{
    return Raise(kPlatformEventBannerLoaded);
}

bool* RaiseInterstitialLoaded()
{
    return Raise(kPlatformEventInterstitialLoaded);
}

bool IsPlatformEventRaised(PlatformEvent event)
{
    return s_Raised[event];
}

void SetPlatformEventHandler(PlatformEvent event, void (*handler)())
{
    s_Handlers[event] = handler;
}

void DeliverPlatformEvents()
{
    for (int event = 0; event < kPlatformEventCount; ++event)
    {
        if (s_Raised[event])
        {
            if (s_Handlers[event] != nullptr)
                s_Handlers[event]();
            else
                InvokeScriptHandler(static_cast<PlatformEvent>(event));
        }
        s_Raised[event] = false;
    }
}
