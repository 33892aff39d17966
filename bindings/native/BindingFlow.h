#pragma once
// bml::BindingFlow: the real-time flow as the binding makes it. Its six hooks take the
// managed callback's handle first; here they do nothing, the director forwards them to
// managed code. Callbacks arrive on the thread that pumps the SDK (bml::Cloud::update).

#include "source/talmor/flow/Flow.h"

#include <string>
#include <vector>

namespace bml
{
class BindingFlow : public Flow
{
public:
    using Flow::Flow;

    // The handle identifies the managed delegate; it is never dereferenced. States are
    // Flow::ConnectionStateType values.
    virtual void callResponseCallback(void*, const Response&) {}
    virtual void callConnectionStateCallback(void*, int) {}
    virtual void callCreateResponseCallback(void*, const Response&, const std::string&) {}
    virtual void callDataCallback(void*, const std::vector<unsigned char>&) {}
    virtual void callParticipantCallback(void*, const Participant&) {}
    virtual void callBoolCallback(void*, bool) {}
};

} // namespace bml
