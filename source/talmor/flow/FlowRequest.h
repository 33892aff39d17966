#pragma once
// bml::FlowRequest: a call of the flow-router service, version 1.0.

#include "source/talmor/core/ServiceRequest.h"

namespace bml
{

class FlowRequest : public ServiceRequest
{
public:
    explicit FlowRequest(const std::string& path) : ServiceRequest("flowrouter", "1.0", path) {}
};

} // namespace bml
