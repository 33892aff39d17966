#pragma once
// The system's advertising-identifier manager. Linux has none of its own: the user's choice
// in "advertising.json" of the application's config folder ($XDG_CONFIG_HOME/zozez, else
// ~/.config/zozez) stands in for it, an object with "advertisingIdentifier" (UUID text) and
// "advertisingTrackingEnabled" (true or false, false when missing). Without a readable file
// there is no manager: no identifier and tracking not allowed. As the system does, the
// manager hands out the zero UUID while tracking is not allowed. Read at each call, any thread.

#include <string>

namespace pf
{
namespace adsupport
{

constexpr const char* kFileName = "advertising.json";
constexpr const char* kIdentifierKey = "advertisingIdentifier";
constexpr const char* kTrackingKey = "advertisingTrackingEnabled";
constexpr const char* kZeroIdentifier = "00000000-0000-0000-0000-000000000000";

bool isAdvertisingTrackingEnabled();
// Upper-case UUID text; the zero UUID while tracking is not allowed; "" without a manager.
std::string advertisingIdentifier();

} // namespace adsupport
} // namespace pf
