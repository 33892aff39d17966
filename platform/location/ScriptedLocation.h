#pragma once
// A location back end whose fixes, headings and failures a test sends to every manager
// that is updating.

#include "platform/location/LocationManager.h"

#include <vector>

namespace CoreLocation
{

class ScriptedLocation : public LocationBackend
{
public:
    bool servicesEnabled = true;
    bool headingAvailable = true;

    void SendLocation(const Location& location);
    void SendHeading(const Heading& heading);
    void SendError(const Error& error);

    bool ServicesEnabled() const override { return servicesEnabled; }
    bool HeadingAvailable() const override { return headingAvailable; }
    void StartLocation(LocationManager& manager) override;
    void StopLocation(LocationManager& manager) override;
    void StartHeading(LocationManager& manager) override;
    void StopHeading(LocationManager& manager) override;

private:
    std::vector<LocationManager*> m_Location;
    std::vector<LocationManager*> m_Heading;
};

} // namespace CoreLocation
