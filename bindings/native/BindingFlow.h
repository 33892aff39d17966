#pragma once
// bml::BindingFlow: the real-time flow as the binding makes it. The six hooks are the flow's
// own (bml::Flow::call*Callback); the director forwards them to managed code. The binding
// passes connection states as integers, so the state hook reaches an integer twin here.
// Callbacks arrive on the thread that pumps the SDK (bml::Cloud::update).

#include "bindings/BmlHookNames.h"
#include "source/talmor/flow/Flow.h"

#include <functional>

namespace bml
{
class BindingFlow : public Flow
{
public:
    using Flow::Flow;
    using Flow::callConnectionStateCallback;

    // States are Flow::ConnectionStateType values.
    virtual void callConnectionStateCallback(std::function<void(int)>*, int) {}
    void callConnectionStateCallback(StateCallback* handle, ConnectionStateType state) override
    {
        callConnectionStateCallback(reinterpret_cast<std::function<void(int)>*>(handle), static_cast<int>(state));
    }

    // The managed API's names of the six hooks (joined … flagReported).
    BML_INVOKE_NAMES_Flow
};

} // namespace bml
