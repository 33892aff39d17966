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
constexpr const char* kImageSkip = "ads_skip";
constexpr const char* kImageSkipDown = "ads_skip_down";
constexpr const char* kImageSkipLabel = "ads_skip_empty_dim";
constexpr const char* kImageGoTo = "ads_gotobutton";
constexpr const char* kImageGoToDown = "ads_gotobutton_down";
constexpr const char* kImageProgressTimer = "ads_progressbar_timer_bg";
// The video overlay's label: its text key and the text without a translation.
// The system font of the overlay's labels.
constexpr const char* kSystemFont = "Helvetica";
constexpr const char* kAdsLabelKey = "talmor_ads_label";
constexpr const char* kAdsLabelDefault = "ADVERTISEMENT";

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
constexpr const char* kBundleId = "bundleId";
constexpr const char* kPpi = "ppi";

constexpr const char* kNetworkCellular = "cellular";
constexpr const char* kNetworkWifi = "wifi";
} // namespace names
} // namespace ads
} // namespace bml
