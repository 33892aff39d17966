#pragma once
// Names and texts of the ads module, in one place.

namespace bml
{
namespace ads
{
namespace names
{
constexpr const char* kService = "ads";
constexpr const char* kVersion = "1.0";
constexpr const char* kSdkVersion = "2.4.1";
constexpr const char* kPathAd = "ad";
constexpr const char* kPathTrackImage = "track/image";
constexpr const char* kPathTrackLink = "track/link";
constexpr const char* kPathTrackVideo = "track/video";
constexpr const char* kPathTrackDownload = "track/download";
constexpr const char* kPathGameList = "gameList";
constexpr const char* kUserAgentPrefix = "User-Agent: ";

constexpr const char* kTagAd = "Ads/Ad";
constexpr const char* kTagConfig = "Ads/Config";
constexpr const char* kTagConversion = "Ads/ConversionTracker";
constexpr const char* kTagInstall = "Ads/InstallTracker";
constexpr const char* kTagSender = "Ads/DefaultTrackingEventSender";
constexpr const char* kTagManager = "Ads/Manager";
constexpr const char* kTagViewFactory = "Ads/ViewFactory";
constexpr const char* kTagWebView = "Ads/WebView";
constexpr const char* kTagBrowser = "Ads/Browser";

// Button images, named through AdsUtils::pathToImage.
constexpr const char* kImageClose = "ads_close";
constexpr const char* kImageCloseDown = "ads_close_down";

// Ad URLs that carry a command for the game.
constexpr const char* kTalmorScheme = "talmor://";
// The ads service's shared content cache.
constexpr const char* kContentCacheName = "talmorAdsCache";

// Registry: the "ads" object and its members.
constexpr const char* kRegistryAds = "ads";
constexpr const char* kConversionTracked = "conversionTracked";
constexpr const char* kInstallTracker = "installTracker";

// Advertising parameters.
constexpr const char* kAdvertisingId = "advertisingId";
constexpr const char* kAdvertisingTracking = "advertisingTracking";
constexpr const char* kZeroAdvertisingId = "00000000-0000-0000-0000-000000000000";
constexpr const char* kBundleId = "bundleId";
constexpr const char* kPpi = "ppi";

constexpr const char* kNetworkCellular = "cellular";
constexpr const char* kNetworkWifi = "wifi";
constexpr const char* kNetworkNone = "none";
} // namespace names
} // namespace ads
} // namespace bml
