#pragma once
// A location back end whose fixes, headings and failures a test sends to every manager
// that is updating.

#include "platform/location/LocationManager.h"

#include <optional>
#include <vector>

namespace CoreLocation
{

class ScriptedLocation : public LocationBackend
{
public:
    bool servicesEnabled = true;
    bool headingAvailable = true;

    // A fix also moves the device across the regions being monitored: each crossing is
    // reported to its manager (entered when the fix lies within the radius).
    void SendLocation(const Location& location);
    void SendHeading(const Heading& heading);
    void SendError(const Error& error);
    // Regions whose identifiers are listed here fail when monitoring starts.
    std::vector<std::string> failingRegions;
    // The fix the provider keeps between starts; the latest sent unless set.
    std::optional<Location> cachedLocation;

    bool ServicesEnabled() const override { return servicesEnabled; }
    bool HeadingAvailable() const override { return headingAvailable; }
    void StartLocation(LocationManager& manager) override;
    void StopLocation(LocationManager& manager) override;
    void StartHeading(LocationManager& manager) override;
    void StopHeading(LocationManager& manager) override;
    void StartMonitoring(LocationManager& manager, const CircularRegion& region, double desiredAccuracy) override;
    void StopMonitoring(LocationManager& manager, const std::string& identifier) override;
    const Location* CachedLocation() const override { return cachedLocation ? &*cachedLocation : nullptr; }
    // The accuracy a region is watched with, none when it is not watched.
    std::optional<double> MonitoringAccuracy(const std::string& identifier) const;

private:
    std::vector<LocationManager*> m_Location;
    std::vector<LocationManager*> m_Heading;
    struct Watch
    {
        LocationManager* manager;
        CircularRegion region;
        bool inside;
        double accuracy;
    };
    std::vector<Watch> m_Watches;
};

} // namespace CoreLocation
