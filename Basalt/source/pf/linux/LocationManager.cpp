/*
 * Calls from the game go down to the CoreLocation manager, and its delegate callbacks come back up
 * to the listeners of the owning LocationImpl. The constructor creates that manager, tunes it,
 * then registers itself as the delegate, so updates, errors and region crossings arrive here. The
 * parent pointer is shared state that may be null: coordinate and status are still kept then, but
 * nobody is told. Region ids travel through the platform as decimal text and are parsed back on
 * the way up.
 */
#include "Basalt/source/pf/linux/LocationManager.h"

#include "Basalt/source/lang/Log.h"

#include <cmath>
#include <cstdlib>

namespace pf
{
namespace
{
const char* const kLocationTag = "Location";
const char kLocationSource[] = "Basalt/source/pf/linux/LocationManager";
} // namespace

// The platform object is held by a shared pointer and can outlive this owner. Clearing its parent
// makes later callbacks return before they reach the destroyed listener list.
Location::LocationImpl::~LocationImpl()
{
    if (m_platform)
        m_platform->setParent(nullptr);
}

bool LocationManager::isSupported()
{
    return CoreLocation::LocationManager::LocationServicesEnabled();
}

// The id becomes the identifier string, which toRegion() parses back: 42 goes out as "42" and
// returns as 42. Both sides must keep the same text form.
CoreLocation::CircularRegion LocationManager::toCLRegion(const Region& region)
{
    return CoreLocation::CircularRegion{std::to_string(region.id),
                                        {region.center.latitude, region.center.longitude},
                                        static_cast<double>(region.radius)};
}

// A null region gives a default Region. An identifier that does not start with a number parses as
// 0, and the radius loses its fraction, so 99.9 becomes 99.
Region LocationManager::toRegion(const CoreLocation::CircularRegion* region)
{
    Region out;
    if (region == nullptr)
        return out;
    out.id = static_cast<int32_t>(std::atol(region->identifier.c_str()));
    out.center = GeoCoordinate{region->center.latitude, region->center.longitude};
    out.radius = static_cast<int>(std::trunc(region->radius));
    return out;
}

double LocationManager::accuracyForLevel(int level)
{
    switch (level)
    {
    case Location::ACCURACY_KILOMETER:
        return CoreLocation::kLocationAccuracyKilometer;
    case Location::ACCURACY_BEST:
        return CoreLocation::kLocationAccuracyBest;
    // Takes the hundred metres level and also values outside the known levels, so an unknown level
    // still gets a usable accuracy.
    default:
        return CoreLocation::kLocationAccuracyHundredMeters;
    }
}

LocationManager::LocationManager() : LocationManager(100.0f, Location::ACCURACY_HUNDRED_METERS, nullptr) {}

LocationManager::LocationManager(float distanceFilter, int accuracyLevel, Location::LocationImpl* parent)
    : m_coordinate(Location::emptyGeoCoordinate()), m_parent(parent)
{
    // The manager has to exist first, because the setters below go straight through m_manager.
    setM_locManager(std::make_unique<CoreLocation::LocationManager>());
    setAccuracy(accuracyLevel);
    setDistanceFilter(distanceFilter);
    m_manager->SetDelegate(this);
    // A position the platform already has seeds the coordinate. The status stays 0 and no listener
    // is called, since this is not a fresh update.
    if (const CoreLocation::Location* cached = m_manager->GetLocation())
        m_coordinate = GeoCoordinate{cached->coordinate.latitude, cached->coordinate.longitude};
}

LocationManager::~LocationManager() = default;

void LocationManager::setM_locManager(std::unique_ptr<CoreLocation::LocationManager> manager)
{
    m_manager = std::move(manager);
}

void LocationManager::startUpdating()
{
    m_manager->StartUpdatingLocation();
}

void LocationManager::stopUpdating()
{
    // Only the status is reset; the last coordinate stays readable through currentLocation().
    m_status = 0;
    m_manager->StopUpdatingLocation();
}

void LocationManager::setDistanceFilter(float metres)
{
    // Distances under one metre switch the filter off: 0.5 gives kDistanceFilterNone, while 100 is
    // passed on as 100.0.
    m_manager->SetDistanceFilter(metres >= 1.0f ? static_cast<double>(metres) : CoreLocation::kDistanceFilterNone);
}

void LocationManager::setAccuracy(int level)
{
    m_manager->SetDesiredAccuracy(accuracyForLevel(level));
}

void LocationManager::startMonitoringForRegions(const std::vector<Region>& regions)
{
    for (const Region& region : regions)
        m_manager->StartMonitoringForRegion(toCLRegion(region), CoreLocation::kLocationAccuracyHundredMeters);
    lang::log::log(kLocationTag, kLocationSource, __func__, __LINE__, lang::log::LEVEL_DEBUG,
                   "startMonitoringForRegions: number of regions to monitor: %zu", regions.size());
}

void LocationManager::stopMonitoringAllRegions()
{
    // Walks a copy, so that stopping a region cannot disturb the loop if the manager's own list
    // shrinks.
    for (const CoreLocation::CircularRegion& region :
         std::vector<CoreLocation::CircularRegion>(m_manager->GetMonitoredRegions()))
        m_manager->StopMonitoringForRegion(region.identifier);
    lang::log::log(kLocationTag, kLocationSource, __func__, __LINE__, lang::log::LEVEL_DEBUG, "stopMonitoringAllRegions");
}

int LocationManager::numOfMonitoredRegions() const
{
    return static_cast<int>(m_manager->GetMonitoredRegions().size());
}

void LocationManager::DidUpdateToLocation(CoreLocation::LocationManager&, const CoreLocation::Location* location,
                                          const CoreLocation::Location*)
{
    // A null location is stored as 0, 0 and still goes through the status change and the listener
    // calls below.
    m_coordinate = location != nullptr ? GeoCoordinate{location->coordinate.latitude, location->coordinate.longitude}
                                       : GeoCoordinate{0.0, 0.0};
    m_status = 1;
    if (m_parent == nullptr)
        return;
    // Both the coordinate and the listener list are copied before the calls. A listener may
    // therefore add or remove listeners from its callback; the change counts from the next event
    // on.
    const GeoCoordinate coordinate = m_coordinate;
    for (LocationListener* listener : std::vector<LocationListener*>(m_parent->m_listeners))
        listener->onLocationChanged(coordinate);
}

void LocationManager::DidFailWithError(CoreLocation::LocationManager&, const CoreLocation::Error& error)
{
    m_status = 0;
    lang::log::log(kLocationTag, kLocationSource, __func__, __LINE__, lang::log::LEVEL_ERROR, "Error: %s",
                   error.localizedDescription.c_str());
    // Other errors leave updating switched on, so the next position sets the status back to 1. A
    // denial ends it.
    if (error.code != CoreLocation::ErrorCode::kDenied)
        return;
    // Stops before the listeners hear of the denial, so they already find the manager stopped.
    stopUpdating();
    if (m_parent == nullptr)
        return;
    for (LocationListener* listener : std::vector<LocationListener*>(m_parent->m_listeners))
        listener->onLocationDenied();
}

void LocationManager::DidEnterRegion(CoreLocation::LocationManager&, const CoreLocation::CircularRegion& region)
{
    if (m_parent == nullptr)
        return;
    const Region entered = toRegion(&region);
    for (LocationListener* listener : std::vector<LocationListener*>(m_parent->m_listeners))
        listener->onRegionEntered(entered);
}

void LocationManager::DidExitRegion(CoreLocation::LocationManager&, const CoreLocation::CircularRegion& region)
{
    if (m_parent == nullptr)
        return;
    const Region left = toRegion(&region);
    for (LocationListener* listener : std::vector<LocationListener*>(m_parent->m_listeners))
        listener->onRegionExited(left);
}

void LocationManager::MonitoringDidFailForRegion(CoreLocation::LocationManager&,
                                                 const CoreLocation::CircularRegion& region, const CoreLocation::Error&)
{
    // A failed region is logged and nothing more: listeners get no call, and the other regions are
    // left alone.
    lang::log::log(kLocationTag, kLocationSource, __func__, __LINE__, lang::log::LEVEL_WARNING,
                   "monitoringDidFailForRegion: %s", region.identifier.c_str());
}
} // namespace pf
