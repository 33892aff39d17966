#pragma once
// Reads the service base's fields, which it keeps to itself, by their place in the object:
// after the table pointer come the listener, the name and the use count, in that order. The
// layout below must match bml::Service's, which the size check guards.

#include "bindings/native/Service.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace ServiceFields
{
struct Layout
{
    virtual ~Layout() = default;
    std::weak_ptr<bml::ServiceListener> listener;
    std::string name;
    int32_t useCount = 0;
};
static_assert(sizeof(Layout) == sizeof(bml::Service), "bml::Service holds the listener, the name and the use count");

// Where a member of the layout lies from the object's start.
template <class T> std::ptrdiff_t Place(const T Layout::*member)
{
    static const Layout probe;
    return reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe);
}

inline const std::string& Name(const bml::Service* service)
{
    return *reinterpret_cast<const std::string*>(reinterpret_cast<const char*>(service) + Place(&Layout::name));
}

inline int32_t UseCount(const bml::Service* service)
{
    int32_t count = 0;
    std::memcpy(&count, reinterpret_cast<const char*>(service) + Place(&Layout::useCount), sizeof count);
    return count;
}
} // namespace ServiceFields
