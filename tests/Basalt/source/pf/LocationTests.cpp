// The location service on the scripted provider and on the default one without a
// provider: updates, failures, regions entered and left, conversions and settings.

#include "Basalt/source/pf/Location.h"

#include "Basalt/source/pf/linux/LocationManager.h"
#include "platform/location/ScriptedLocation.h"
#include "tests/Basalt/source/LogRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

namespace
{
// Writes each call as text into a log that several listeners share. The name in front tells them
// apart, so one comparison checks who was told, what, and in which order.
class RecordingLocationListener : public pf::LocationListener
{
public:
    explicit RecordingLocationListener(std::string name, std::vector<std::string>* log)
        : name(std::move(name)), log(log)
    {
    }
    void onLocationDenied() override { log->push_back(name + ":denied"); }
    void onLocationChanged(const pf::GeoCoordinate& c) override
    {
        // std::to_string writes six decimals, so 48.5 appears as "48.500000" in the expected
        // texts.
        log->push_back(name + ":at " + std::to_string(c.latitude) + "," + std::to_string(c.longitude));
    }
    void onRegionEntered(const pf::Region& r) override { log->push_back(name + ":enter " + Describe(r)); }
    void onRegionExited(const pf::Region& r) override { log->push_back(name + ":exit " + Describe(r)); }
    // Gives the id and the radius, as in "42/150".
    static std::string Describe(const pf::Region& r) { return std::to_string(r.id) + "/" + std::to_string(r.radius); }
    std::string name;
    // Not owned; it has to outlive the listener.
    std::vector<std::string>* log;
};

// The records compare field by field.
std::pair<double, double> Fields(const pf::GeoCoordinate& c)
{
    return {c.latitude, c.longitude};
}
std::tuple<int32_t, double, double, int> Fields(const pf::Region& r)
{
    return {r.id, r.center.latitude, r.center.longitude, r.radius};
}

// Sets the coordinate only; the other fields keep their defaults.
CoreLocation::Location Fix(double latitude, double longitude)
{
    CoreLocation::Location fix;
    fix.coordinate = {latitude, longitude};
    return fix;
}

// Each test gets a new scripted provider, so no position cached by an earlier test is seen. The
// provider is installed before the test body makes its pf::Location, and both the log listener and
// the provider are taken out again afterwards.
class LocationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CoreLocation::InstallLocationBackend(m_Provider);
        lang::log::addListener(&m_Log);
    }
    void TearDown() override
    {
        lang::log::removeListener(&m_Log);
        CoreLocation::InstallLocationBackend(nullptr);
    }
    std::shared_ptr<CoreLocation::ScriptedLocation> m_Provider = std::make_shared<CoreLocation::ScriptedLocation>();
    // One list for both listeners, declared before them because they are given its address.
    std::vector<std::string> m_Calls;
    RecordingLocationListener m_First{"a", &m_Calls};
    RecordingLocationListener m_Second{"b", &m_Calls};
    LogRecords m_Log;
};

TEST_F(LocationTest, PositionsReachEveryListenerInOrderAndSetTheStatus)
{
    pf::Location location;
    EXPECT_EQ(Fields(location.getLocation()), Fields(pf::Location::emptyGeoCoordinate()));
    // The empty coordinate lies outside the range of real latitudes and longitudes, so it cannot
    // be mistaken for a position such as (0, 0).
    EXPECT_EQ(Fields(location.getLocation()), Fields(pf::GeoCoordinate{1000.0, 1000.0}));
    location.addListener(&m_First);
    location.addListener(&m_Second);
    // Adding a listener again has no effect: "a" is told once per position and keeps its first
    // place.
    location.addListener(&m_First);
    location.startUpdating();
    // Starting is not enough for status 1; it takes a position to arrive.
    EXPECT_EQ(location.getStatus(), 0);
    m_Provider->SendLocation(Fix(48.5, 11.25));
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"a:at 48.500000,11.250000", "b:at 48.500000,11.250000"}));
    EXPECT_EQ(location.getStatus(), 1);
    location.stopUpdating();
    // Stopping sets the status back but keeps the last position.
    EXPECT_EQ(location.getStatus(), 0);
    EXPECT_EQ(Fields(location.getLocation()), Fields(pf::GeoCoordinate{48.5, 11.25}));
}

TEST_F(LocationTest, AListenerMayLeaveWhileItIsTold)
{
    pf::Location location;
    // Removes itself from within the callback, while the location is still going through its
    // listeners.
    struct Leaving : RecordingLocationListener
    {
        using RecordingLocationListener::RecordingLocationListener;
        void onLocationChanged(const pf::GeoCoordinate& c) override
        {
            RecordingLocationListener::onLocationChanged(c);
            from->removeListener(this);
        }
        pf::Location* from = nullptr;
    } leaving("a", &m_Calls);
    // Has to be set before the first position arrives, because the callback uses it unchecked.
    leaving.from = &location;
    RecordingLocationListener third("c", &m_Calls);
    location.addListener(&leaving);
    location.addListener(&m_Second);
    location.addListener(&third);
    location.startUpdating();
    m_Provider->SendLocation(Fix(1.0, 2.0));
    m_Provider->SendLocation(Fix(3.0, 4.0));
    // The first position still reaches "b" and "c", so the removal neither skips the next listener
    // nor ends the round. The second position reaches only those two.
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"a:at 1.000000,2.000000", "b:at 1.000000,2.000000",
                                                 "c:at 1.000000,2.000000", "b:at 3.000000,4.000000",
                                                 "c:at 3.000000,4.000000"}));
}

TEST_F(LocationTest, ADeniedPermissionStopsUpdatesAndTellsListenersOtherErrorsOnlyLog)
{
    pf::Location location;
    location.addListener(&m_First);
    location.addListener(&m_Second);
    location.startUpdating();
    m_Provider->SendLocation(Fix(1.0, 2.0));
    m_Calls.clear();

    // An error other than a denial sets the status to 0 and is logged. The listeners are not told
    // and updates go on, so the next position brings the status back to 1.
    m_Provider->SendError({CoreLocation::ErrorCode::kNetwork, "The network is down"});
    EXPECT_EQ(location.getStatus(), 0);
    EXPECT_TRUE(m_Calls.empty());
    EXPECT_TRUE(m_Log.contains("Error: The network is down"));
    m_Provider->SendLocation(Fix(1.0, 2.0));
    EXPECT_EQ(location.getStatus(), 1) << "updates go on after another error";
    m_Calls.clear();

    // A denial ends the updates: the position sent below reaches no listener, and the count stays
    // at the two denials.
    m_Provider->SendError({CoreLocation::ErrorCode::kDenied, "Denied"});
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"a:denied", "b:denied"}));
    EXPECT_EQ(location.getStatus(), 0);
    m_Provider->SendLocation(Fix(3.0, 4.0));
    EXPECT_EQ(m_Calls.size(), 2u) << "updates were stopped";
}

TEST_F(LocationTest, RegionsAreEnteredAndLeftAsThePositionMoves)
{
    pf::Location location;
    location.addListener(&m_First);
    // A radius of 150 metres around the centre. One degree of latitude is about 111 km, which
    // gives the distances below.
    const pf::Region region{42, {48.0, 11.0}, 150};
    ASSERT_TRUE(location.startMonitoringForRegions({region}));
    EXPECT_EQ(location.numOfMonitoredRegions(), 1);
    // The provider knows the region by its id as text, and is asked for an accuracy of 100 metres.
    EXPECT_EQ(m_Provider->MonitoringAccuracy("42"), std::optional<double>(100.0));
    EXPECT_TRUE(m_Log.contains("startMonitoringForRegions: number of regions to monitor: 1"));
    m_Provider->SendLocation(Fix(48.01, 11.0)); // about 1.1 km north
    // Being outside a region that was never entered is not an exit.
    EXPECT_TRUE(m_Calls.empty());
    m_Provider->SendLocation(Fix(48.0005, 11.0)); // about 56 m
    // About 67 m from the centre and so still inside; a region is reported when it is entered, not
    // for each position within it.
    m_Provider->SendLocation(Fix(48.0006, 11.0));
    m_Provider->SendLocation(Fix(48.01, 11.0));
    // Only region events appear, because startUpdating was not called and the positions themselves
    // are not passed on.
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"a:enter 42/150", "a:exit 42/150"}));

    location.stopMonitoringAllRegions();
    EXPECT_EQ(location.numOfMonitoredRegions(), 0);
    EXPECT_TRUE(m_Log.contains("stopMonitoringAllRegions"));
    // Each record names the source file as the framework's path and the operation.
    for (const lang::log::Record& record : m_Log.records)
    {
        EXPECT_STREQ(record.file, "Basalt/source/pf/linux/LocationManager") << record.message;
        EXPECT_EQ(record.tag, "Location");
        // The message starts with the operation's name, followed by a colon if there is more to
        // say. Without a colon find() gives npos, and substr() then takes the whole message.
        EXPECT_EQ(std::string(record.function), record.message.substr(0, record.message.find(':')));
    }
    // The exact centre of the region, which would be an entry if it were still monitored.
    m_Provider->SendLocation(Fix(48.0, 11.0));
    EXPECT_EQ(m_Calls.size(), 2u);
}

TEST_F(LocationTest, MonitoringKeepsToTheLimitAndLogsFailures)
{
    pf::Location location;
    std::vector<pf::Region> regions;
    // One region more than the limit of 20.
    for (int32_t id = 1; id <= 21; ++id)
        regions.push_back(pf::Region{id, {0.0, 0.0}, 10});
    EXPECT_FALSE(location.startMonitoringForRegions(regions));
    // The whole list is refused; the first 20 are not taken on their own.
    EXPECT_EQ(location.numOfMonitoredRegions(), 0);
    regions.pop_back();
    EXPECT_TRUE(location.startMonitoringForRegions(regions));
    // A region with a known id takes the place of the old one, so it is accepted at the limit and
    // the count stays at 20.
    EXPECT_TRUE(location.startMonitoringForRegions({pf::Region{5, {1.0, 1.0}, 20}})) << "a replaced region";
    EXPECT_EQ(location.numOfMonitoredRegions(), 20);

    location.stopMonitoringAllRegions();
    // The provider reports a failure for this id. The start still returns true, because the
    // failure comes through a callback, which logs it and drops the region from the count.
    m_Provider->failingRegions = {"7"};
    location.addListener(&m_First);
    EXPECT_TRUE(location.startMonitoringForRegions({pf::Region{7, {0.0, 0.0}, 10}}));
    EXPECT_TRUE(m_Log.contains("monitoringDidFailForRegion: 7"));
    EXPECT_EQ(location.numOfMonitoredRegions(), 0);
    EXPECT_TRUE(m_Calls.empty());
}

TEST_F(LocationTest, RegionsAndSettingsConvertToTheProvidersTerms)
{
    const CoreLocation::CircularRegion system = pf::LocationManager::toCLRegion({42, {1.5, 2.5}, 150});
    EXPECT_EQ(system.identifier, "42");
    EXPECT_EQ(system.radius, 150.0);
    EXPECT_EQ(system.center.latitude, 1.5);
    // An identifier that is not a number becomes id 0, and the radius is cut from 150.9 to 150.
    const CoreLocation::CircularRegion named{"abc", {3.0, 4.0}, 150.9};
    EXPECT_EQ(Fields(pf::LocationManager::toRegion(&named)), Fields(pf::Region{0, {3.0, 4.0}, 150}));
    // A null region gives a record of zeros.
    EXPECT_EQ(Fields(pf::LocationManager::toRegion(nullptr)), Fields(pf::Region{0, {0.0, 0.0}, 0}));

    const struct
    {
        int level;
        double metres;
    } accuracies[] = {{0, 1000.0}, {1, 100.0}, {2, CoreLocation::kLocationAccuracyBest}, {7, 100.0}};
    for (const auto& a : accuracies)
    {
        pf::LocationManager manager(100.0f, a.level, nullptr);
        EXPECT_EQ(manager.m_locManager().GetDesiredAccuracy(), a.metres) << a.level;
    }
    pf::LocationManager manager;
    EXPECT_EQ(manager.m_locManager().GetDistanceFilter(), 100.0) << "the default set-up";
    EXPECT_EQ(manager.m_locManager().GetDesiredAccuracy(), 100.0);
    EXPECT_EQ(pf::LocationManager(25.0f, 2, nullptr).m_locManager().GetDistanceFilter(), 25.0);
    // A distance of 0.5 turns the filter off, while 1.0 is kept as given.
    manager.setDistanceFilter(0.5f);
    EXPECT_EQ(manager.m_locManager().GetDistanceFilter(), CoreLocation::kDistanceFilterNone);
    manager.setDistanceFilter(1.0f);
    EXPECT_EQ(manager.m_locManager().GetDistanceFilter(), 1.0);
}

TEST_F(LocationTest, AManagerWithoutParentKeepsItsStateAndACachedFixIsTheStart)
{
    // Without a parent there is nobody to pass events to, but the manager still records the
    // position and the status.
    pf::LocationManager manager;
    manager.startUpdating();
    m_Provider->SendLocation(Fix(10.0, 20.0));
    EXPECT_EQ(manager.getStatus(), 1);
    EXPECT_EQ(Fields(manager.currentLocation()), Fields(pf::GeoCoordinate{10.0, 20.0}));
    // Made after the position arrived and never started, yet it begins with the provider's last
    // position instead of the empty coordinate.
    pf::Location later;
    EXPECT_EQ(Fields(later.getLocation()), Fields(pf::GeoCoordinate{10.0, 20.0}));
    // An update without a location object is the coordinate (0, 0).
    manager.stopUpdating();
    // Called directly, as the provider would do. The status becomes 1 even after stopUpdating,
    // because the handler sets it for each update it receives.
    manager.DidUpdateToLocation(manager.m_locManager(), nullptr, nullptr);
    EXPECT_EQ(Fields(manager.currentLocation()), Fields(pf::GeoCoordinate{0.0, 0.0}));
    EXPECT_EQ(manager.getStatus(), 1);
}

TEST_F(LocationTest, WithoutAProviderUpdatesAreDeniedAndRegionsFail)
{
    // Takes out the provider that SetUp installed, which leaves the default behaviour.
    CoreLocation::InstallLocationBackend(nullptr);
    EXPECT_FALSE(pf::Location::isSupported());
    pf::Location location;
    location.addListener(&m_First);
    location.startUpdating();
    // The denial is already there when startUpdating returns, so listeners have to be added before
    // it is called.
    EXPECT_EQ(m_Calls, std::vector<std::string>{"a:denied"});
    // As with a failing region, the start returns true and the failure shows only in the log and
    // the count.
    EXPECT_TRUE(location.startMonitoringForRegions({pf::Region{9, {0.0, 0.0}, 10}}));
    EXPECT_EQ(location.numOfMonitoredRegions(), 0);
    EXPECT_TRUE(m_Log.contains("monitoringDidFailForRegion: 9"));
}
} // namespace
