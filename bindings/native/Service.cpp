#include "bindings/native/Service.h"

namespace bml
{
Service::Service(const std::string& typeName, const std::weak_ptr<ServiceListener>& listener)
    : m_Listener(listener)
{
    const size_t colon = typeName.rfind(':');
    m_Name = colon == std::string::npos ? typeName : typeName.substr(colon + 1);
}

Service::~Service() = default;

void Service::retain()
{
    m_UseCount += 1;
}

void Service::release()
{
    // An unmatched release would otherwise destroy a service another wrapper still uses.
    if (m_UseCount < 1)
        return;
    m_UseCount -= 1;
    if (m_UseCount != 0)
        return;
    if (std::shared_ptr<ServiceListener> listener = m_Listener.lock())
        listener->onServiceReleased(this);
}

} // namespace bml
