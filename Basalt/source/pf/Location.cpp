/*
 * Forwards the location service's calls to a LocationManager and keeps the listener list. The
 * implementation object holds both that list and the manager, and the manager gets a pointer back
 * to it. Support, GPS availability and the region limit are asked without an instance. A batch of
 * regions is checked against the limit here before it is handed on, so it is taken whole or
 * refused whole.
 */
#include "Basalt/source/pf/Location.h"

#include "Basalt/source/pf/linux/LocationManager.h"

#include <algorithm>

namespace pf
{
GeoCoordinate Location::emptyGeoCoordinate()
{
    return GeoCoordinate{1000.0, 1000.0};
}

bool Location::isSupported()
{
    return LocationManager::isSupported();
}

bool Location::isGpsAvailable()
{
    return LocationManager::isGpsAvailable();
}

int Location::maxNumOfMonitoredRegions()
{
    return LocationManager::maxNumOfMonitoredRegions();
}

Location::Location(float distanceFilter, int accuracy) : m_impl(new LocationImpl)
{
    // The manager takes a raw pointer to the implementation, so m_impl has to exist before the
    // manager is made.
    m_impl->m_platform = std::make_shared<LocationManager>(distanceFilter, accuracy, m_impl.get());
}

Location::~Location() = default;

void Location::addListener(LocationListener* listener)
{
    // Null is ignored, and a second add of the same listener keeps its one entry at the first
    // place.
    if (listener != nullptr &&
        std::find(m_impl->m_listeners.begin(), m_impl->m_listeners.end(), listener) == m_impl->m_listeners.end())
        m_impl->m_listeners.push_back(listener);
}

void Location::removeListener(LocationListener* listener)
{
    std::erase(m_impl->m_listeners, listener);
}

void Location::startUpdating()
{
    m_impl->m_platform->startUpdating();
}

void Location::stopUpdating()
{
    m_impl->m_platform->stopUpdating();
}

int Location::getStatus() const
{
    return m_impl->m_platform->getStatus();
}

GeoCoordinate Location::getLocation() const
{
    return m_impl->m_platform->currentLocation();
}

bool Location::startMonitoringForRegions(const std::vector<Region>& regions)
{
    // Regions already monitored under the same id are replaced, not added.
    int added = 0;
    for (const Region& region : regions)
    {
        const std::string id = std::to_string(region.id);
        const auto& monitored = m_impl->m_platform->m_locManager().GetMonitoredRegions();
        if (std::none_of(monitored.begin(), monitored.end(), [&](const auto& r) { return r.identifier == id; }))
            ++added;
    }
    // With 18 regions monitored, a limit of 20 and three requested of which one is known, added is
    // 2 and the sum of 20 passes; one more new id would refuse the batch.
    if (numOfMonitoredRegions() + added > maxNumOfMonitoredRegions())
        return false;
    m_impl->m_platform->startMonitoringForRegions(regions);
    return true;
}

void Location::stopMonitoringAllRegions()
{
    m_impl->m_platform->stopMonitoringAllRegions();
}

int Location::numOfMonitoredRegions() const
{
    return m_impl->m_platform->numOfMonitoredRegions();
}
} // namespace pf
