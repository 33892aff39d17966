#include "platform/location/LocationManager.h"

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
    void StartLocation(LocationManager& manager) override { manager.ReportError(DeniedError()); }
    void StopLocation(LocationManager&) override {}
    void StartHeading(LocationManager& manager) override { manager.ReportError(DeniedError()); }
    void StopHeading(LocationManager&) override {}

private:
    static Error DeniedError() { return Error{ErrorCode::kDenied, "Location services are not available"}; }
};

std::shared_ptr<LocationBackend> s_Backend;
} // namespace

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
