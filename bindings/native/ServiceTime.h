#pragma once
// bml::ServiceTime: the server-time module as a binding service object. bml::Time is not
// polymorphic, so the service part comes first and the time part follows it at a fixed
// offset. The two hooks carry the results of bml::Time::get; here they do nothing, the
// director forwards them to managed code. Main thread, like the service base.

#include "bindings/BmlHookNames.h"
#include "bindings/native/BindingRuntime.h"
#include "bindings/native/Service.h"
#include "source/talmor/core/Time.h"
#include "source/talmor/identity/Identity.h"

#include <functional>
#include <memory>
#include <string>

namespace bml
{
class ServiceTime : public Time, public Service
{
public:
    // The identity facade's base authenticates the time requests; without an identity there is
    // none.
    ServiceTime(Identity* identity, const std::weak_ptr<ServiceListener>& listener)
        : Time(identity != nullptr ? identity->getIdentityBase() : nullptr), Service("ServiceTime", listener)
    {
    }

    // The handle identifies the managed delegate; it is never dereferenced.
    virtual void callErrorCallback(std::function<void(int, const std::string&)>* handle, int code,
                                   const std::string& message)
    {
        static_cast<void>(handle);
        static_cast<void>(code);
        static_cast<void>(message);
    }
    virtual void callTimeCallback(std::function<void(long)>* handle, long seconds)
    {
        static_cast<void>(handle);
        static_cast<void>(seconds);
    }

private:
    // Marks the module part as a service's own, which the entry points check before they
    // bind a callback to this object's hooks.
    Swig::ServicePartLink m_PartLink{static_cast<const Time*>(this)};

    BML_INVOKE_NAMES_ServiceTime
};

} // namespace bml
