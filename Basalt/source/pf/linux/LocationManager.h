#pragma once
// The location service's manager over the location layer (platform/location): keeps the
// last coordinate and a status, converts regions, and tells the parent's listeners. Main
// thread only.

#include "Basalt/source/pf/Location.h"
#include "platform/location/LocationManager.h"

#include <memory>

namespace pf
{
// The owner of a LocationManager: its platform object and the listeners.
class LocationManager;

class Location::LocationImpl : public lang::Object
{
public:
    ~LocationImpl() override;
    std::shared_ptr<LocationManager> m_platform;
    std::vector<LocationListener*> m_listeners;
};

class LocationManager : public CoreLocation::LocationManagerDelegate
{
public:
    static bool isSupported();
    static bool isGpsAvailable() { return true; }
    static int maxNumOfMonitoredRegions() { return 20; }
    static CoreLocation::CircularRegion toCLRegion(const Region& region);
    static Region toRegion(const CoreLocation::CircularRegion* region);
    LocationManager();
    LocationManager(float distanceFilter, int accuracyLevel, Location::LocationImpl* parent);
    ~LocationManager() override;

    void startUpdating();
    void stopUpdating();
    void setDistanceFilter(float metres);
    void setAccuracy(int level);
    void setParent(Location::LocationImpl* parent) { m_parent = parent; }
    int getStatus() const { return m_status; }
    const GeoCoordinate& currentLocation() const { return m_coordinate; }
    void startMonitoringForRegions(const std::vector<Region>& regions);
    void stopMonitoringAllRegions();
    int numOfMonitoredRegions() const;
    CoreLocation::LocationManager& m_locManager() { return *m_manager; }
    // Keeps the given manager in place of the current one, which goes with it.
    void setM_locManager(std::unique_ptr<CoreLocation::LocationManager> manager);

    void DidUpdateToLocation(CoreLocation::LocationManager&, const CoreLocation::Location* location,
                             const CoreLocation::Location*) override;
    void DidUpdateHeading(CoreLocation::LocationManager&, const CoreLocation::Heading&) override {}
    bool ShouldDisplayHeadingCalibration(CoreLocation::LocationManager&) override { return false; }
    void DidFailWithError(CoreLocation::LocationManager&, const CoreLocation::Error& error) override;
    void DidEnterRegion(CoreLocation::LocationManager&, const CoreLocation::CircularRegion& region) override;
    void DidExitRegion(CoreLocation::LocationManager&, const CoreLocation::CircularRegion& region) override;
    void MonitoringDidFailForRegion(CoreLocation::LocationManager&, const CoreLocation::CircularRegion& region,
                                    const CoreLocation::Error& error) override;

private:
    // The desired accuracy in metres for a level (0 kilometre, 1 hundred metres, 2 best).
    static double accuracyForLevel(int level);

    std::unique_ptr<CoreLocation::LocationManager> m_manager;
    int m_status = 0;
    GeoCoordinate m_coordinate;
    Location::LocationImpl* m_parent = nullptr;
};
} // namespace pf
