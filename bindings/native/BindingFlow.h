#pragma once
// bml::BindingFlow: the real-time flow as the binding makes it. Its six hooks take the
// managed callback's handle first; here they do nothing, the director forwards them to
// managed code. Callbacks arrive on the thread that pumps the SDK (bml::Cloud::update).

#include "source/talmor/flow/Flow.h"

#include <functional>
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
    virtual void callResponseCallback(std::function<void(const Response&)>*, const Response&) {}
    virtual void callConnectionStateCallback(std::function<void(int)>*, int) {}
    virtual void callCreateResponseCallback(std::function<void(const Response&, const std::string&)>*, const Response&,
                                            const std::string&)
    {
    }
    virtual void callDataCallback(std::function<void(const std::vector<unsigned char>&)>*,
                                  const std::vector<unsigned char>&)
    {
    }
    virtual void callParticipantCallback(std::function<void(const Participant&)>*, const Participant&) {}
    virtual void callBoolCallback(std::function<void(bool)>*, bool) {}

    // The flow's own hooks (and their invoke names) are these six.
    void dispatchResponse(ResponseCallback* handler, const Response& response) override
    {
        callResponseCallback(handler, response);
    }
    void dispatchConnectionState(StateCallback* handler, ConnectionStateType state) override
    {
        callConnectionStateCallback(reinterpret_cast<std::function<void(int)>*>(handler), state);
    }
    void dispatchCreateResponse(CreateCallback* handler, const Response& response, const std::string& flowId) override
    {
        callCreateResponseCallback(handler, response, flowId);
    }
    void dispatchData(DataCallback* handler, const std::vector<unsigned char>& data) override
    {
        callDataCallback(handler, data);
    }
    void dispatchParticipant(ParticipantCallback* handler, const Participant& participant) override
    {
        callParticipantCallback(handler, participant);
    }
    void dispatchFlag(void* handler, bool flag) override
    {
        callBoolCallback(static_cast<std::function<void(bool)>*>(handler), flag);
    }
};

} // namespace bml
