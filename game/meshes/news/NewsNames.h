#pragma once
// The news panel's fixed texts and limits in one table: document and description keys, the
// placement, cache names, shaders, analytics texts, and the address and app-link rules.

#include <cstddef>
#include <cstdint>

namespace NewsNames
{
// The ads placement whose content is the news document.
inline constexpr const char* kPlacement = "news";

// Document members.
inline constexpr const char* kConfigKey = "config";
inline constexpr const char* kItemsKey = "items";
inline constexpr const char* kResourcesKey = "resources";
inline constexpr const char* kAtlasesKey = "atlases";
inline constexpr const char* kFontsKey = "fonts";
inline constexpr const char* kDescriptionKey = "data";
inline constexpr const char* kPictureKey = "texture";

// Configuration keys, in the record's order.
inline constexpr const char* kColumns = "columns";
inline constexpr const char* kRowGapFactor = "rowGapFactor";
inline constexpr const char* kRows = "rows";
inline constexpr const char* kSlideEase = "slideEase";
inline constexpr const char* kExtraNumber1 = "extraNumber1";
inline constexpr const char* kDimColor = "dimColor";
inline constexpr const char* kPanelHeightFraction = "panelHeight";
inline constexpr const char* kPanelPlacement = "panelPlacement";
inline constexpr const char* kBackgroundImage = "background";
inline constexpr const char* kDecorationPrefix = "decorationPrefix";
inline constexpr const char* kTabImage = "tab";
inline constexpr const char* kBadgeImage = "badge";
inline constexpr const char* kNotInstalledOverlay = "notInstalledOverlay";
inline constexpr const char* kOlderOverlay = "olderOverlay";
inline constexpr const char* kExtraText = "extraText";
inline constexpr const char* kDotImage = "dot";
inline constexpr const char* kCurrentDotImage = "currentDot";
inline constexpr const char* kDotSpacingFactor = "dotSpacing";
inline constexpr const char* kPageSpringRate = "pageSpring";
inline constexpr const char* kExtraNumber2 = "extraNumber2";

// Item keys, in the record's order.
inline constexpr const char* kItemId = "id";
inline constexpr const char* kInstalledImage = "installedImage";
inline constexpr const char* kOlderImage = "olderImage";
inline constexpr const char* kNotInstalledImage = "notInstalledImage";
inline constexpr const char* kAppScheme = "scheme";
inline constexpr const char* kSchemeVariant = "variant";
inline constexpr const char* kStoreId = "storeId";
inline constexpr const char* kClickId = "clickId";

// Between an image name and its use count.
inline constexpr const char* kNameSeparator = "~";

// Atlas descriptions: format A by its tool text, format B by a tool text containing either mark.
inline constexpr const char* kMetaKey = "meta";
inline constexpr const char* kToolKey = "app";
inline constexpr const char* kFramesKey = "frames";
inline constexpr const char* kFormatATool = "SpritePacker";
inline constexpr const char* kFormatBMarks[] = {"TexturePacker", "ZozezPacker"};
inline constexpr const char* kFileNameKey = "filename";
inline constexpr const char* kFrameKey = "frame";
inline constexpr const char* kRotatedKey = "rotated";
inline constexpr const char* kNameKey = "name";
inline constexpr const char* kPivotKey = "pivot";
inline constexpr const char* kXKey = "x";
inline constexpr const char* kYKey = "y";
inline constexpr const char* kWKey = "w";
inline constexpr const char* kHKey = "h";

// Cache.
inline constexpr const char* kCacheFolder = "news";
inline constexpr const char* kDocumentFile = "document.json";
inline constexpr const char* kLocalFilePrefix = "file://";
// Longest single file name the file systems take.
inline constexpr size_t kMaxFileName = 255;
// A downloaded file larger than this fails the load.
inline constexpr size_t kMaxFileBytes = 8u << 20;

// Drawing.
inline constexpr const char* kSpriteShader = "Sprites/Default";
inline constexpr const char* kOverlayShader = "Sprites/Default";
inline constexpr const char* kTintProperty = "_Color";
// Graphics device version texts whose clip-space depth runs from 0 to 1.
inline constexpr const char* kZeroToOneDepthMarks[] = {"Metal", "Direct3D"};

// Analytics.
inline constexpr const char* kEventShown = "news_shown";
inline constexpr const char* kEventOpened = "news_opened";
inline constexpr const char* kEventClosed = "news_closed";
inline constexpr const char* kEventFailed = "news_failed";
inline constexpr const char* kEventOpenApp = "news_open_app";
inline constexpr const char* kEventGetApp = "news_get_app";
inline constexpr const char* kEventUpdateApp = "news_update_app";
inline constexpr const char* kParamPending = "pending";
inline constexpr const char* kParamReason = "reason";
inline constexpr const char* kParamScheme = "scheme";
inline constexpr const char* kParamStoreId = "storeId";
inline constexpr const char* kReasonData = "data";
inline constexpr const char* kReasonDownload = "download";

// App links: the suffix of an app address, the store's product-page address and the
// allow-lists of the build. Schemes and variants must also be RFC 3986 scheme characters and
// store ids digits.
inline constexpr const char* kAppAddressSuffix = "://open";
// The store's short product page from system 7 on, its older software view before that.
inline constexpr const char* kStorePagePrefix = "https://apps.apple.com/app/id";
inline constexpr const char* kOlderStorePagePrefix =
    "https://itunes.apple.com/WebObjects/MZStore.woa/wa/viewSoftware?id=";
inline constexpr int kShortStorePageSystem = 7;
// This host answers as the newest system the player knows, as its app controller does.
inline constexpr int kHostSystemMajor = 9;
inline constexpr const char* kAllowedAppSchemes[] = {"zozez", "zozezcloth", "zozezracer", "zozezpuzzle"};
inline constexpr const char* kAllowedStoreIds[] = {"100000001", "100000002", "100000003", "100000004"};
} // namespace NewsNames
