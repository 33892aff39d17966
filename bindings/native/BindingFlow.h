#pragma once
// bml::BindingFlow: the real-time flow as the binding makes it. The six hooks are the flow's
// own (bml::Flow::call*Callback); the director forwards them to managed code. Callbacks arrive
// on the thread that pumps the SDK (bml::Cloud::update).

#include "bindings/BmlHookNames.h"
#include "source/talmor/flow/Flow.h"

namespace bml
{
class BindingFlow : public Flow
{
public:
    using Flow::Flow;

    // The managed API's names of the six hooks (joined … flagReported).
    BML_INVOKE_NAMES_Flow
};

} // namespace bml
