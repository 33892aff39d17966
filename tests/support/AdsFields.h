#pragma once
// Reaches the placements an ads service keeps: the service's one field is its Impl's address,
// and the Impl keeps each placement's record, with its frame, by name.

#include "source/talmor/ads/detail/AdsImpl.h"

#include <cstring>
#include <string>

namespace AdsFields
{
static_assert(sizeof(bml::Ads) == sizeof(void*), "bml::Ads holds its Impl's address alone");

// The placement's record; null when the service has none of that name.
inline const bml::ads::Ad* Placement(const bml::Ads& ads, const std::string& name)
{
    bml::Ads::Impl* impl = nullptr;
    std::memcpy(&impl, &ads, sizeof impl);
    return impl->find(name);
}
} // namespace AdsFields
