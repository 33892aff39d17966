#pragma once
// bml::ads::AdsRequest: a call of the cloud service "ads", version "1.0", for one path.

#include "source/talmor/ads/AdsNames.h"
#include "source/talmor/core/ServiceRequest.h"

namespace bml
{
namespace ads
{

class AdsRequest : public ServiceRequest
{
public:
    explicit AdsRequest(const std::string& path) : ServiceRequest(names::kService, names::kVersion, path) {}
};

} // namespace ads
} // namespace bml
