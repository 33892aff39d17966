#pragma once
// Reaches what an ads service keeps: the service's one field is its Impl's address, and the
// Impl keeps each placement's record, with its frame, by name, and the request configuration.

#include "source/talmor/ads/detail/AdsImpl.h"

#include <cstring>
#include <string>

namespace AdsFields
{
static_assert(sizeof(bml::Ads) == sizeof(void*), "bml::Ads holds its Impl's address alone");

inline bml::Ads::Impl& Impl(const bml::Ads& ads)
{
    bml::Ads::Impl* impl = nullptr;
    std::memcpy(&impl, &ads, sizeof impl);
    return *impl;
}

// The placement's record; null when the service has none of that name.
inline const bml::ads::Ad* Placement(const bml::Ads& ads, const std::string& name)
{
    return Impl(ads).find(name);
}

// The configuration whose parameters go with every ad request.
inline bml::ads::Config& Configuration(const bml::Ads& ads)
{
    return Impl(ads).config;
}
} // namespace AdsFields
