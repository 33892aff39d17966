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
    for (LocationManager* manager : std::vector<LocationManager*>(m_Location))
        manager->ReportLocation(&location);
}

void ScriptedLocation::SendHeading(const Heading& heading)
{
    for (LocationManager* manager : std::vector<LocationManager*>(m_Heading))
        manager->ReportHeading(heading);
}

void ScriptedLocation::SendError(const Error& error)
{
    std::vector<LocationManager*> all = m_Location;
    for (LocationManager* manager : m_Heading)
        if (std::find(all.begin(), all.end(), manager) == all.end())
            all.push_back(manager);
    for (LocationManager* manager : all)
        manager->ReportError(error);
}

void ScriptedLocation::StartLocation(LocationManager& manager)
{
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

} // namespace CoreLocation
