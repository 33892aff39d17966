#pragma once
// Reads the service manager's list of services where the manager keeps it: its one field is
// the address of its Impl, which holds the list in creation order.

#include "bindings/native/ServiceManagerImpl.h"

#include <cstring>
#include <vector>

namespace ServiceManagerFields
{
static_assert(sizeof(bml::ServiceManager) == sizeof(bml::ServiceManager::Impl*),
              "bml::ServiceManager holds only its Impl's address");

// A copy of the list, so that its services may be deleted while walking it.
inline std::vector<bml::Service*> Services(const bml::ServiceManager* manager)
{
    const bml::ServiceManager::Impl* impl = nullptr;
    std::memcpy(&impl, manager, sizeof impl);
    return impl->m_Services;
}
} // namespace ServiceManagerFields
