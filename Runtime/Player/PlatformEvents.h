#pragma once
// Platform events for scripts that arrive outside the frame: the platform only raises a
// flag, and the player loop runs the matching script handler once per frame for every
// raised flag, in table order, lowering each after its handler. The handlers are the
// script methods the script manager resolved ("Display.FireDisplaysUpdated",
// "ADBannerView.FireBannerWasClicked", "ADBannerView.FireBannerWasLoaded",
// "ADInterstitialAd.FireInterstitialWasLoaded"). Main thread.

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

// Replaces the script method of one event by a handler of its own (null: the script method).
void SetPlatformEventHandler(PlatformEvent event, void (*handler)());
void DeliverPlatformEvents();
