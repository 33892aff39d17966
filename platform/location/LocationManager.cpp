/*
 * Connects location back ends to delegates, with each manager keeping the state between them.
 * Starts and stops go from the manager to the back end it took when it was made; fixes, errors and
 * region events come back through the Report methods, possibly before the start call has returned.
 * State is therefore updated before the back end or the delegate is called. Region events are
 * matched by identifier against m_Regions, and those for a region no longer listed are dropped.
 */
#include "platform/location/LocationManager.h"

#include <algorithm>
#include <cmath>

namespace CoreLocation
{
namespace
{
// A device without a location provider: every start fails as a denied request would.
class NullLocationBackend final : public LocationBackend
{
public:
    bool ServicesEnabled() const override { return false; }
    bool HeadingAvailable() const override { return false; }
    // The error reaches the delegate inside the start call, and the manager still counts as
    // updating until it is stopped.
    void StartLocation(LocationManager& manager) override { manager.ReportError(DeniedError()); }
    void StopLocation(LocationManager&) override {}
    void StartHeading(LocationManager& manager) override { manager.ReportError(DeniedError()); }
    void StopHeading(LocationManager&) override {}

private:
    static Error DeniedError() { return Error{ErrorCode::kDenied, "Location services are not available"}; }
};

// Empty until a back end is installed or first asked for.
std::shared_ptr<LocationBackend> s_Backend;
} // namespace

// The default for back ends without region support: the failure report takes the region off the
// manager's list again before StartMonitoringForRegion returns.
void LocationBackend::StartMonitoring(LocationManager& manager, const CircularRegion& region, double)
{
    manager.ReportMonitoringFailure(region.identifier,
                                    Error{ErrorCode::kRegionMonitoringDenied, "Region monitoring is not available"});
}

// Haversine formula on a sphere. One degree of latitude gives h of about 0.0000762 and a distance
// of about 111195 metres. Squaring the sine of half the longitude difference also handles the 180
// degree meridian: from 179 to -179 the difference is -358 degrees, which gives the same result as
// 2.
double DistanceBetween(const Coordinate& a, const Coordinate& b)
{
    constexpr double kEarthRadius = 6371000.0;
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    const double dLat = (b.latitude - a.latitude) * kRadians;
    const double dLon = (b.longitude - a.longitude) * kRadians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(a.latitude * kRadians) *
                                                                   std::cos(b.latitude * kRadians) *
                                                                   std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift the root slightly above 1 for opposite points, where asin would return
    // NaN.
    return 2.0 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

// Hands back the previous back end so the caller can restore it; that is null when none was
// installed or created yet. Existing managers keep the one they hold.
std::shared_ptr<LocationBackend> InstallLocationBackend(std::shared_ptr<LocationBackend> backend)
{
    std::shared_ptr<LocationBackend> previous = std::move(s_Backend);
    s_Backend = std::move(backend);
    return previous;
}

std::shared_ptr<LocationBackend> GetLocationBackend()
{
    if (!s_Backend)
        s_Backend = std::make_shared<NullLocationBackend>();
    return s_Backend;
}

LocationManager::LocationManager() : m_Backend(GetLocationBackend()) {}

LocationManager::~LocationManager()
{
    // Walks a copy, so the loop does not depend on m_Regions staying unchanged during the back end
    // calls.
    for (const CircularRegion& region : std::vector<CircularRegion>(m_Regions))
        m_Backend->StopMonitoring(*this, region.identifier);
    // Both stops do nothing when their updates are not running, so the back end sees a stop only
    // for a start it was given.
    StopUpdatingHeading();
    StopUpdatingLocation();
}

bool LocationManager::LocationServicesEnabled()
{
    return GetLocationBackend()->ServicesEnabled();
}

bool LocationManager::HeadingAvailable()
{
    return GetLocationBackend()->HeadingAvailable();
}

void LocationManager::StartUpdatingLocation()
{
    if (m_UpdatingLocation)
        return;
    // Set before the call because the back end may report at once, and a delegate that stops
    // updates from that report must find the flag set.
    m_UpdatingLocation = true;
    m_Backend->StartLocation(*this);
}

void LocationManager::StopUpdatingLocation()
{
    if (!m_UpdatingLocation)
        return;
    m_UpdatingLocation = false;
    m_Backend->StopLocation(*this);
}

void LocationManager::StartUpdatingHeading()
{
    if (m_UpdatingHeading)
        return;
    m_UpdatingHeading = true;
    m_Backend->StartHeading(*this);
}

void LocationManager::StopUpdatingHeading()
{
    if (!m_UpdatingHeading)
        return;
    m_UpdatingHeading = false;
    m_Backend->StopHeading(*this);
}

void LocationManager::ReportLocation(const Location* location)
{
    // Copied before the new fix overwrites it. The first fix is delivered with a null old
    // location; a null fix leaves the stored one in place and passes it as the old location.
    const Location previous = m_LastLocation;
    const bool hadPrevious = m_HasLastLocation;
    if (location != nullptr)
    {
        m_LastLocation = *location;
        m_HasLastLocation = true;
    }
    if (m_Delegate != nullptr)
        m_Delegate->DidUpdateToLocation(*this, location, hadPrevious ? &previous : nullptr);
}

const Location* LocationManager::GetLocation() const
{
    // The back end's own fix wins over the last one reported here. Either way the pointer refers
    // to storage that a later fix may overwrite, so copy what must be kept.
    if (const Location* cached = m_Backend->CachedLocation())
        return cached;
    return m_HasLastLocation ? &m_LastLocation : nullptr;
}

void LocationManager::StartMonitoringForRegion(const CircularRegion& region, double desiredAccuracy)
{
    std::erase_if(m_Regions, [&](const CircularRegion& r) { return r.identifier == region.identifier; });
    // Listed before the back end is told, since a start or failure reported during that call is
    // looked up in m_Regions.
    m_Regions.push_back(region);
    m_Backend->StartMonitoring(*this, region, desiredAccuracy);
}

void LocationManager::StopMonitoringForRegion(const std::string& identifier)
{
    const size_t before = m_Regions.size();
    std::erase_if(m_Regions, [&](const CircularRegion& r) { return r.identifier == identifier; });
    // The back end hears only of regions that were really being monitored.
    if (m_Regions.size() != before)
        m_Backend->StopMonitoring(*this, identifier);
}

void LocationManager::ReportRegionEntered(const std::string& identifier)
{
    for (const CircularRegion& region : m_Regions)
    {
        if (region.identifier == identifier && m_Delegate != nullptr)
        {
            // The delegate gets a copy because it may stop or replace the region during the call.
            // That can invalidate the loop's iterators, hence the return straight afterwards.
            const CircularRegion copy = region;
            m_Delegate->DidEnterRegion(*this, copy);
            return;
        }
    }
}

void LocationManager::ReportRegionExited(const std::string& identifier)
{
    for (const CircularRegion& region : m_Regions)
    {
        if (region.identifier == identifier && m_Delegate != nullptr)
        {
            const CircularRegion copy = region;
            m_Delegate->DidExitRegion(*this, copy);
            return;
        }
    }
}

void LocationManager::ReportMonitoringStarted(const std::string& identifier)
{
    for (const CircularRegion& region : m_Regions)
    {
        if (region.identifier == identifier && m_Delegate != nullptr)
        {
            const CircularRegion copy = region;
            m_Delegate->DidStartMonitoringForRegion(*this, copy);
            return;
        }
    }
}

void LocationManager::ReportMonitoringFailure(const std::string& identifier, const Error& error)
{
    auto found = std::find_if(m_Regions.begin(), m_Regions.end(),
                              [&](const CircularRegion& r) { return r.identifier == identifier; });
    if (found == m_Regions.end())
        return;
    const CircularRegion region = *found;
    // Removed before the delegate is told, so it sees a list without the region and may start
    // monitoring it again from the callback.
    m_Regions.erase(found);
    if (m_Delegate != nullptr)
        m_Delegate->MonitoringDidFailForRegion(*this, region, error);
}

void LocationManager::ReportHeading(const Heading& heading)
{
    if (m_Delegate != nullptr)
        m_Delegate->DidUpdateHeading(*this, heading);
}

void LocationManager::ReportError(const Error& error)
{
    if (m_Delegate != nullptr)
        m_Delegate->DidFailWithError(*this, error);
}

} // namespace CoreLocation
