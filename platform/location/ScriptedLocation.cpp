/*
 * Plays the location provider under a test's control. Managers register through the start and stop
 * calls, and the Send methods pass a fix, heading or error on to those registered. Each fix is
 * also compared with the watched regions, whether or not their manager is updating its location,
 * and only a change between inside and outside is reported. Managers are held as plain pointers,
 * not owned; their destructor takes them off the lists.
 */
#include "platform/location/ScriptedLocation.h"

#include <algorithm>

namespace CoreLocation
{
namespace
{
void Drop(std::vector<LocationManager*>& list, LocationManager* manager)
{
    list.erase(std::remove(list.begin(), list.end(), manager), list.end());
}
} // namespace

void ScriptedLocation::SendLocation(const Location& location)
{
    // Stored first, so GetLocation called from a delegate already returns this fix, and a region
    // started there takes its initial side from it.
    cachedLocation = location;
    // Iterates over a copy because a delegate may start or stop updates; a manager stopped during
    // the round is still in the copy.
    for (LocationManager* manager : std::vector<LocationManager*>(m_Location))
        manager->ReportLocation(&location);
    // Crossings are decided first and reported after, so a delegate may change the watches.
    std::vector<std::pair<LocationManager*, std::pair<std::string, bool>>> crossings;
    for (Watch& watch : m_Watches)
    {
        // The edge counts as inside. With a radius of 100 and a watch that began outside, fixes at
        // 80, 90 and 120 metres give entered, nothing, exited.
        const bool inside = DistanceBetween(location.coordinate, watch.region.center) <= watch.region.radius;
        if (inside != watch.inside)
        {
            watch.inside = inside;
            crossings.push_back({watch.manager, {watch.region.identifier, inside}});
        }
    }
    // The identifiers were copied, so a watch removed meanwhile does no harm here; its manager
    // ignores a region it no longer lists.
    for (const auto& [manager, crossing] : crossings)
    {
        if (crossing.second)
            manager->ReportRegionEntered(crossing.first);
        else
            manager->ReportRegionExited(crossing.first);
    }
}

void ScriptedLocation::StartMonitoring(LocationManager& manager, const CircularRegion& region, double desiredAccuracy)
{
    // Clears an earlier watch of the same manager and identifier, even when the new start then
    // fails.
    StopMonitoring(manager, region.identifier);
    if (std::find(failingRegions.begin(), failingRegions.end(), region.identifier) != failingRegions.end())
    {
        manager.ReportMonitoringFailure(region.identifier,
                                        Error{ErrorCode::kRegionMonitoringFailure, "Monitoring failed"});
        return;
    }
    // A device already within the radius starts as inside, so entering is reported only after it
    // has left and come back. Without a known fix it starts as outside.
    const bool inside = cachedLocation && DistanceBetween(cachedLocation->coordinate, region.center) <= region.radius;
    // Added before the start is reported, so a delegate that stops the region in that callback
    // finds the watch to remove.
    m_Watches.push_back(Watch{&manager, region, inside, desiredAccuracy});
    manager.ReportMonitoringStarted(region.identifier);
}

void ScriptedLocation::StopMonitoring(LocationManager& manager, const std::string& identifier)
{
    // Both must match, as different managers may watch regions with the same identifier.
    std::erase_if(m_Watches,
                  [&](const Watch& w) { return w.manager == &manager && w.region.identifier == identifier; });
}

void ScriptedLocation::SendHeading(const Heading& heading)
{
    for (LocationManager* manager : std::vector<LocationManager*>(m_Heading))
        manager->ReportHeading(heading);
}

void ScriptedLocation::SendError(const Error& error)
{
    // Merges the two lists so that a manager updating both location and heading gets the error
    // once.
    std::vector<LocationManager*> all = m_Location;
    for (LocationManager* manager : m_Heading)
        if (std::find(all.begin(), all.end(), manager) == all.end())
            all.push_back(manager);
    for (LocationManager* manager : all)
        manager->ReportError(error);
}

void ScriptedLocation::StartLocation(LocationManager& manager)
{
    // No check for duplicates: the manager's own flag lets one start through until the matching
    // stop.
    m_Location.push_back(&manager);
}

void ScriptedLocation::StopLocation(LocationManager& manager)
{
    Drop(m_Location, &manager);
}

void ScriptedLocation::StartHeading(LocationManager& manager)
{
    m_Heading.push_back(&manager);
}

void ScriptedLocation::StopHeading(LocationManager& manager)
{
    Drop(m_Heading, &manager);
}

// Searches the watches of all managers and answers with the earliest one still held.
std::optional<double> ScriptedLocation::MonitoringAccuracy(const std::string& identifier) const
{
    for (const Watch& watch : m_Watches)
    {
        if (watch.region.identifier == identifier)
            return watch.accuracy;
    }
    return std::nullopt;
}

} // namespace CoreLocation
