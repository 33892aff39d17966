#pragma once
// The location service: the last known position and a status, position updates, circular
// regions entered and left, and a refused permission, told to every listener in the order
// they were added. Main thread only; listeners are not owned.

#include "Basalt/source/lang/Object.h"

#include <cstdint>
#include <vector>

namespace pf
{
struct GeoCoordinate
{
    double latitude = 0.0;
    double longitude = 0.0;
};

struct Region
{
    int32_t id = 0;
    GeoCoordinate center;
    int radius = 0; // metres
};

class LocationListener
{
public:
    virtual ~LocationListener() = default;
    virtual void onLocationDenied() = 0;
    virtual void onLocationChanged(const GeoCoordinate& coordinate) = 0;
    virtual void onRegionEntered(const Region& region) = 0;
    virtual void onRegionExited(const Region& region) = 0;
};

class Location : public lang::Object
{
public:
    enum Accuracy : int
    {
        ACCURACY_KILOMETER = 0,
        ACCURACY_HUNDRED_METERS = 1,
        ACCURACY_BEST = 2,
    };
    // (1000, 1000): outside every valid coordinate.
    static GeoCoordinate emptyGeoCoordinate();
    static bool isSupported();
    static bool isGpsAvailable();
    static int maxNumOfMonitoredRegions();

    explicit Location(float distanceFilter = 100.0f, int accuracy = ACCURACY_HUNDRED_METERS);
    ~Location() override;

    void addListener(LocationListener* listener);
    void removeListener(LocationListener* listener);
    void startUpdating();
    void stopUpdating();
    // 1 while positions arrive; 0 before the first, after a stop and after a failure.
    int getStatus() const;
    GeoCoordinate getLocation() const;
    // False, monitoring nothing new, when the regions would pass the limit.
    bool startMonitoringForRegions(const std::vector<Region>& regions);
    void stopMonitoringAllRegions();
    int numOfMonitoredRegions() const;

    class LocationImpl;

private:
    lang::Ptr<LocationImpl> m_impl;
};
} // namespace pf
