#pragma once
// bml::ServiceManager::Impl, the manager's registry: its listener side, the list of every
// service it made (in creation order) and the three made at construction. One thread at a
// time (the managed caller's).

#include "bindings/native/ServiceManager.h"

#include <memory>
#include <vector>

namespace bml
{
class ServiceManager::Impl : public ServiceListener
{
public:
    explicit Impl(const Params& params);

    // Forgets and deletes a service whose use count fell back to zero.
    void onServiceReleased(Service* service) override;

    std::weak_ptr<ServiceListener> listener() const { return m_Self; }

    // The first service of type T that matches, else the one make creates.
    template <class T, class Match, class Make> T* find(Match match, Make make)
    {
        for (Service* service : m_Services)
        {
            auto* typed = dynamic_cast<T*>(service);
            if (typed != nullptr && match(*typed))
                return typed;
        }
        return add(make());
    }

    // One service of type T, made on first use.
    template <class T, class Director> T* findService()
    {
        return find<T>([](const T&) { return true; }, [this] { return new Director(m_Identity, listener()); });
    }

    template <class T> T* add(T* service)
    {
        m_Services.push_back(service);
        return service;
    }

    std::vector<Service*> m_Services;
    ServiceAnalytics* m_Analytics = nullptr;
    ServiceIdentity* m_Identity = nullptr;
    ServiceNetworkTime* m_NetworkTime = nullptr;

private:
    // A service made at construction: the manager is its first user.
    template <class T> T* keep(T* service)
    {
        service->retain();
        return add(service);
    }

    // Hands each service a weak pointer to this Impl without owning it.
    std::shared_ptr<ServiceListener> m_Self;
};

} // namespace bml
