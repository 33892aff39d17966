#pragma once
// Platform events for scripts that arrive outside the frame: the platform only raises a
// flag, and the player loop runs the matching script handler once per frame for every
// raised flag, in table order, lowering each after its handler. Main thread.

enum PlatformEvent : int
{
    kPlatformEventDisplaysChanged = 0,
    kPlatformEventBannerActionFinished,
    kPlatformEventBannerLoaded,
    kPlatformEventInterstitialLoaded,
    kPlatformEventCount,
};

bool* RaiseDisplaysChanged();
bool* RaiseBannerActionFinished();
bool* RaiseBannerLoaded();
bool* RaiseInterstitialLoaded();
bool IsPlatformEventRaised(PlatformEvent event);

// The script handler of one event, resolved by the scripting layer (null: none).
void SetPlatformEventHandler(PlatformEvent event, void (*handler)());
void DeliverPlatformEvents();
