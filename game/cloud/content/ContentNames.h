#pragma once
// The fixed texts of the game's ad placements and their analytics in one place.

namespace ContentNames
{
// The video channel's placement, which screens show to advertise the channel; the start-up
// adds it as the sixth.
inline constexpr const char* kChannelPlacement = "channel";
// The six placements, in order.
inline constexpr const char* kPlacements[] = {"MainMenuBanner", "LevelSelectBanner", "RewardVideo",
                                              "PromoImage", "Interstitial", kChannelPlacement};
inline constexpr int kPlacementCount = 6;
static_assert(sizeof(kPlacements) / sizeof(kPlacements[0]) == kPlacementCount);
// Show counters in the progress store: <placement><suffix>.
inline constexpr const char* kCounterSuffix = "_shown";
// Events by reported state: 1 shown, 2 expanded, 3 ready.
inline constexpr const char* kEventShown = "ad_shown";
inline constexpr const char* kEventExpanded = "ad_expanded";
inline constexpr const char* kEventReady = "ad_ready";
inline constexpr const char* kParameterPlacement = "placement";
inline constexpr const char* kParameterCount = "count";
// The show count under kParameterCount, as a number format.
inline constexpr const char* kCountFormat = "D";
// The content types a placement's renderer draws as a picture (ordinal prefix).
inline constexpr const char* kImageTypePrefix = "image/";
} // namespace ContentNames

namespace ContentNames
{
// The online content banner's children and the fallback's handler.
inline constexpr const char* kBannerPlaceholder = "Placeholder";
inline constexpr const char* kBannerReady = "Ready";
inline constexpr const char* kBannerFallback = "Fallback";
// The component on the fallback child whose method the banner's button calls.
inline constexpr const char* kFallbackHandlerType = "OnlineContentFallback";
inline constexpr const char* kFallbackHandlerMethod = "OnFallbackPressed";
// The game event that asks a banner to show its content.
inline constexpr int kShowContentEvent = 43;
} // namespace ContentNames

namespace ContentNames
{
// The reward countdown's text: <prefix><whole><separator><hundredths>, both two digits.
inline constexpr const char* kCountdownPrefix = "";
inline constexpr const char* kCountdownFormat = "D2";
inline constexpr const char* kCountdownSeparator = ".";
} // namespace ContentNames
