#pragma once
// The platform's advertising-identifier service. Linux has none: tracking is never allowed
// and the identifier is always empty.

#include <string>

inline bool isAdTrackingAllowed()
{
    return false;
}

inline std::string currentAdvertisingId()
{
    return std::string();
}
