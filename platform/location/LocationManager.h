#pragma once
// Location fixes and compass headings delivered to a delegate. Where they come from is the
// installed back end; the null back end (the default) is a device without a location
// provider: services are reported disabled and starting updates fails with kDenied. Main
// thread only.

#include <memory>
#include <string>
#include <vector>

namespace CoreLocation
{

struct Coordinate
{
    double latitude = 0.0;
    double longitude = 0.0;
};

struct Location
{
    Coordinate coordinate;
    double altitude = 0.0;
    double horizontalAccuracy = 0.0;
    double verticalAccuracy = 0.0;
    double timestamp = 0.0; // seconds since 1970
};

struct Heading
{
    double magneticHeading = 0.0;
    double trueHeading = 0.0;
    double x = 0.0, y = 0.0, z = 0.0; // raw magnetometer
    double timestamp = 0.0;           // seconds since 1970
};

enum class ErrorCode : int
{
    kLocationUnknown = 0,
    kDenied = 1,
    kNetwork = 2,
    kHeadingFailure = 3,
    kRegionMonitoringDenied = 4,
    kRegionMonitoringFailure = 5,
};

// A circle on the earth whose crossing is reported to the manager monitoring it.
struct CircularRegion
{
    std::string identifier;
    Coordinate center;
    double radius = 0.0; // metres
};

struct Error
{
    ErrorCode code = ErrorCode::kLocationUnknown;
    std::string localizedDescription;
};

class LocationManager;

class LocationManagerDelegate
{
public:
    virtual ~LocationManagerDelegate() = default;
    // newLocation may be null when the provider has no fix object.
    virtual void DidUpdateToLocation(LocationManager& manager, const Location* newLocation,
                                     const Location* oldLocation) = 0;
    virtual void DidUpdateHeading(LocationManager& manager, const Heading& heading) = 0;
    virtual bool ShouldDisplayHeadingCalibration(LocationManager& manager) = 0;
    virtual void DidFailWithError(LocationManager& manager, const Error& error) = 0;
    virtual void DidStartMonitoringForRegion(LocationManager&, const CircularRegion&) {}
    virtual void DidEnterRegion(LocationManager&, const CircularRegion&) {}
    virtual void DidExitRegion(LocationManager&, const CircularRegion&) {}
    virtual void MonitoringDidFailForRegion(LocationManager&, const CircularRegion&, const Error&) {}
};

class LocationBackend
{
public:
    virtual ~LocationBackend() = default;
    virtual bool ServicesEnabled() const = 0;
    virtual bool HeadingAvailable() const = 0;
    // A manager starts or stops wanting updates; the back end reports through it.
    virtual void StartLocation(LocationManager& manager) = 0;
    virtual void StopLocation(LocationManager& manager) = 0;
    virtual void StartHeading(LocationManager& manager) = 0;
    virtual void StopHeading(LocationManager& manager) = 0;
    // Region monitoring, crossings detected to the desired accuracy in metres; without it
    // (the default) every region fails at once.
    virtual void StartMonitoring(LocationManager& manager, const CircularRegion& region, double desiredAccuracy);
    virtual void StopMonitoring(LocationManager&, const std::string& /*identifier*/) {}
    // The last fix the provider knows of, if any.
    virtual const Location* CachedLocation() const { return nullptr; }
};

// Installs the back end managers made from now on use (null: the null back end).
std::shared_ptr<LocationBackend> InstallLocationBackend(std::shared_ptr<LocationBackend> backend);
std::shared_ptr<LocationBackend> GetLocationBackend();

class LocationManager
{
public:
    LocationManager();
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    static bool LocationServicesEnabled();
    static bool HeadingAvailable();

    // Not owned; must outlive the updates.
    void SetDelegate(LocationManagerDelegate* delegate) { m_Delegate = delegate; }
    LocationManagerDelegate* GetDelegate() const { return m_Delegate; }
    void SetDesiredAccuracy(double metres) { m_DesiredAccuracy = metres; }
    double GetDesiredAccuracy() const { return m_DesiredAccuracy; }
    void SetDistanceFilter(double metres) { m_DistanceFilter = metres; }
    double GetDistanceFilter() const { return m_DistanceFilter; }

    void StartUpdatingLocation();
    void StopUpdatingLocation();
    void StartUpdatingHeading();
    void StopUpdatingHeading();
    // The provider's last fix, or null.
    const Location* GetLocation() const;
    // Replaces a monitored region of the same identifier; crossings are detected to the
    // desired accuracy in metres.
    void StartMonitoringForRegion(const CircularRegion& region, double desiredAccuracy);
    void StopMonitoringForRegion(const std::string& identifier);
    const std::vector<CircularRegion>& GetMonitoredRegions() const { return m_Regions; }
    bool IsUpdatingLocation() const { return m_UpdatingLocation; }
    bool IsUpdatingHeading() const { return m_UpdatingHeading; }

    // Back ends report through these; each reaches the delegate when there is one.
    void ReportLocation(const Location* location);
    void ReportHeading(const Heading& heading);
    void ReportError(const Error& error);
    void ReportRegionEntered(const std::string& identifier);
    void ReportRegionExited(const std::string& identifier);
    void ReportMonitoringStarted(const std::string& identifier);
    // The region stops being monitored.
    void ReportMonitoringFailure(const std::string& identifier, const Error& error);

private:
    std::shared_ptr<LocationBackend> m_Backend;
    LocationManagerDelegate* m_Delegate = nullptr;
    double m_DesiredAccuracy = 1000.0;
    double m_DistanceFilter = -1.0;
    bool m_UpdatingLocation = false;
    bool m_UpdatingHeading = false;
    bool m_HasLastLocation = false;
    Location m_LastLocation;
    std::vector<CircularRegion> m_Regions;
};

// The platform's accuracy constants, and the distance filter that reports every move.
constexpr double kLocationAccuracyKilometer = 1000.0;
constexpr double kLocationAccuracyHundredMeters = 100.0;
constexpr double kLocationAccuracyBest = -1.0;
constexpr double kDistanceFilterNone = -1.0;

// Great-circle distance in metres.
double DistanceBetween(const Coordinate& a, const Coordinate& b);

} // namespace CoreLocation
