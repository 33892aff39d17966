/*
 * Turns location-manager callbacks into engine state: a fix goes straight to SetLastLocation,
 * while a heading is first turned to the content orientation, its field axes by TurnSensorAxes and
 * its two angles by CompensateHeading. The update and failure callbacks also record each service's
 * status in one shared state object, which GetLocationServiceState hands out by reference.
 */
#include "Classes/LocationServiceDelegate.h"

#include "Classes/MotionSensors.h"
#include "Runtime/Player/SensorInput.h"

#include <cmath>

namespace
{
LocationServiceState s_LocationState;
} // namespace

LocationServiceState& GetLocationServiceState()
{
    return s_LocationState;
}

float CompensateHeading(int orientation, float heading)
{
    float offset = 0.0F;
    switch (orientation)
    {
    case 2:
        offset = -180.0F;
        break;
    case 3:
        offset = -270.0F;
        break;
    case 4:
        offset = -90.0F;
        break;
    default:
        break;
    }
    // 360 is added first because fmod keeps the sign of its left operand: heading 10 gives 10 +
    // 360 - 270 = 100 for orientation 3 and 280 for orientation 4.
    return std::fmod(heading + 360.0F + offset, 360.0F);
}

void LocationServiceDelegate::DidUpdateToLocation(CoreLocation::LocationManager&,
                                                  const CoreLocation::Location* newLocation,
                                                  const CoreLocation::Location*)
{
    s_LocationState.locationStatus = kLocationServiceRunning;
    // A null location still counts as an update: the status is running and a default Location is
    // stored.
    const CoreLocation::Location fix = newLocation != nullptr ? *newLocation : CoreLocation::Location{};
    SetLastLocation(fix.timestamp, static_cast<float>(fix.coordinate.latitude),
                    static_cast<float>(fix.coordinate.longitude), static_cast<float>(fix.altitude),
                    static_cast<float>(fix.horizontalAccuracy), static_cast<float>(fix.verticalAccuracy));
}

void LocationServiceDelegate::DidUpdateHeading(CoreLocation::LocationManager&, const CoreLocation::Heading& heading)
{
    s_LocationState.headingStatus = kLocationServiceRunning;
    float x = static_cast<float>(heading.x);
    float y = static_cast<float>(heading.y);
    const float z = static_cast<float>(heading.z);
    float magnetic = static_cast<float>(heading.magneticHeading);
    float trueHeading = static_cast<float>(heading.trueHeading);
    if (IsSensorOrientationCompensationOn())
    {
        // Read once, so the axes and both angles get the same turn even if the orientation changes
        // meanwhile.
        const int orientation = SensorContentOrientation();
        TurnSensorAxes(orientation, x, y);
        magnetic = CompensateHeading(orientation, magnetic);
        trueHeading = CompensateHeading(orientation, trueHeading);
    }
    SetLastHeading(magnetic, trueHeading, x, y, z, heading.timestamp);
}

bool LocationServiceDelegate::ShouldDisplayHeadingCalibration(CoreLocation::LocationManager&)
{
    return false;
}

void LocationServiceDelegate::DidFailWithError(CoreLocation::LocationManager&, const CoreLocation::Error&)
{
    // One error marks both services failed; the next fix or heading sets its own status back to
    // running.
    s_LocationState.locationStatus = kLocationServiceFailed;
    s_LocationState.headingStatus = kLocationServiceFailed;
}
