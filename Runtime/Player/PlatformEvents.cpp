#include "Runtime/Player/PlatformEvents.h"

namespace
{
bool s_Raised[kPlatformEventCount] = {};
void (*s_Handlers[kPlatformEventCount])() = {};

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
        if (s_Raised[event] && s_Handlers[event] != nullptr)
            s_Handlers[event]();
        s_Raised[event] = false;
    }
}
