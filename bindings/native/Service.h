#pragma once
// bml::Service: the base the binding's service objects share: a name, a use count that
// managed wrappers raise and lower, and a weak link to the listener (the service manager)
// that destroys the service when its last user lets it go. A listener that is gone is never
// called. retain and release belong to the thread that drives the SDK and managed code.

#include <cstdint>
#include <memory>
#include <string>

namespace bml
{
class Service;

class ServiceListener
{
public:
    virtual ~ServiceListener() = default;
    // The service's use count fell to zero; the listener may destroy it.
    virtual void onServiceReleased(Service* service) = 0;
};

// Lets a listener hand out weak pointers to itself without owning itself.
struct null_deleter
{
    template <class T> void operator()(T*) const {}
};

class Service
{
public:
    // The name is the text after the last ':' of typeName (all of it when there is none).
    Service(const std::string& typeName, const std::weak_ptr<ServiceListener>& listener);
    virtual ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    void retain();
    // Lowers a positive count; when the count is then zero (also when it was zero already)
    // the listener, if it still exists, is told and may destroy this service.
    void release();

private:
    std::weak_ptr<ServiceListener> m_Listener;
    std::string m_Name;
    int32_t m_UseCount = 0;
};

} // namespace bml
