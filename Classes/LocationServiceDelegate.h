#pragma once
// The location-manager delegate of the player: copies every fix and compass heading into
// the engine's location and compass state (headings turned to the content orientation)
// and keeps whether each service runs or failed. Nothing in the player starts a location
// manager; the delegate waits for one to be attached. Main thread.

#include "platform/location/LocationManager.h"

#include <cstdint>

enum LocationServiceStatus : int32_t
{
    kLocationServiceStopped = 0,
    kLocationServiceRunning = 2,
    kLocationServiceFailed = 3,
};

class LocationServiceDelegate final : public CoreLocation::LocationManagerDelegate
{
public:
    void DidUpdateToLocation(CoreLocation::LocationManager& manager, const CoreLocation::Location* newLocation,
                             const CoreLocation::Location* oldLocation) override;
    void DidUpdateHeading(CoreLocation::LocationManager& manager, const CoreLocation::Heading& heading) override;
    // The calibration panel is never shown.
    bool ShouldDisplayHeadingCalibration(CoreLocation::LocationManager& manager) override;
    void DidFailWithError(CoreLocation::LocationManager& manager, const CoreLocation::Error& error) override;
};

struct LocationServiceState
{
    int32_t locationStatus = kLocationServiceStopped;
    int32_t headingStatus = kLocationServiceStopped;
    float desiredAccuracy = static_cast<float>(CoreLocation::kLocationAccuracyKilometer);
    float distanceFilter = 500.0F;
};
LocationServiceState& GetLocationServiceState();

// A heading in degrees as the content orientation (1...4) sees it.
float CompensateHeading(int orientation, float heading);
