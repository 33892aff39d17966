/*
 * Two inline wrappers that ask the platform's AdSupport layer anew on each call and cache nothing.
 */
#pragma once
// The platform's advertising-identifier service (pf/AdSupport.h).

#include "Basalt/source/pf/AdSupport.h"

#include <string>

inline bool isAdTrackingAllowed()
{
    return pf::adsupport::isAdvertisingTrackingEnabled();
}

inline std::string currentAdvertisingId()
{
    return pf::adsupport::advertisingIdentifier();
}
