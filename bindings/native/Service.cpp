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
    if (m_UseCount > 0)
        m_UseCount -= 1;
    if (m_UseCount != 0)
        return;
    if (std::shared_ptr<ServiceListener> listener = m_Listener.lock())
        listener->onServiceReleased(this);
}

} // namespace bml
