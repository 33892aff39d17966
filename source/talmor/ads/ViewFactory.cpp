/*
 * Chooses the view for an ad by asking each kind in a fixed order whether it can show it; the
 * first that agrees is made. Rich media first goes through richMediaFrame(), which turns the
 * placement's rectangle and the ad's size into pixels and a scale. A refusal is logged and gives
 * null.
 */
#include "source/talmor/ads/ViewFactory.h"

#include "source/talmor/ads/Ad.h"
#include "source/talmor/ads/AdsNames.h"
#include "source/talmor/ads/AdsPlatform.h"
#include "source/talmor/ads/AdsSdkView.h"
#include "source/talmor/ads/AdsText.h"
#include "source/talmor/ads/Config.h"
#include "source/talmor/ads/RendererView.h"
#include "source/talmor/ads/RichMediaView.h"
#include "source/talmor/ads/VideoView.h"

#include "Basalt/source/lang/Log.h"

#include <algorithm>
#include <cmath>

namespace bml
{
namespace ads
{

namespace
{
void logRefused(const std::string& placement)
{
    lang::log::log(names::kTagViewFactory, "source/talmor/ads/ViewFactory", "createView", __LINE__,
                   lang::log::LEVEL_ERROR, "Failed to create view for %s", placement.c_str());
}

std::string factoryMember(const AdMap& ad, const char* key)
{
    auto found = ad.find(key);
    return found != ad.end() ? found->second : std::string();
}

struct RichMediaFrame
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float scale = 1.0f;
};

// A rich-media banner's rectangle and scale from the placement's rectangle, the ad's size
// and the screen; false when a banner (not an interstitial) would have no size.
bool richMediaFrame(const AdMap& ad, const Ad& record, int screenWidth, float displayScale, RichMediaFrame* frame)
{
    const int adWidth = toInt(factoryMember(ad, "width"));
    const int adHeight = toInt(factoryMember(ad, "height"));
    RichMediaFrame result{record.x, record.y, record.width, record.height, 1.0f};
    // One missing dimension is enough to drop the placement's size and use the ad's, scaled to the
    // screen and rounded: 320x50 at display scale 2 gives 640x100.
    if (result.width == 0 || result.height == 0)
    {
        result.width = static_cast<int>(std::floor(displayScale * static_cast<float>(adWidth) + 0.5f));
        result.height = static_cast<int>(std::floor(displayScale * static_cast<float>(adHeight) + 0.5f));
        // Here a given position is the banner's centre: x 500 with width 640 becomes 180. Without
        // one the banner goes to the top right, at x 440 on a screen 1080 wide.
        if (result.x != 0 || result.y != 0)
        {
            result.x -= result.width / 2;
            result.y -= result.height / 2;
        }
        else
        {
            result.x = screenWidth - result.width;
            result.y = 0;
        }
    }
    else if (adWidth >= 1 && adHeight >= 1)
    {
        // The smaller ratio keeps the whole ad inside: 320x50 in 640x200 gives min(2, 4) = 2. Ad
        // sizes below 1 never get here, which avoids a division by zero.
        result.scale = std::min(static_cast<float>(result.width) / static_cast<float>(adWidth),
                                static_cast<float>(result.height) / static_cast<float>(adHeight));
    }
    *frame = result;
    return factoryMember(ad, "adType") == "interstitial" || (result.width != 0 && result.height != 0);
}

} // namespace

float getDisplayScale()
{
    // A density of 320 gives 2.0.
    return static_cast<float>(platform::getPixelDensity()) * 0.00625f;
}

View* ViewFactory::createView(const std::string& placement, ViewListener* listener, Ad& record, Config& config,
                              ContentCache* cache)
{
    const AdMap& ad = record.ad;
    // Asked first, so a record's own renderer wins over the other kinds.
    if (record.renderer && RendererView::canShow(ad))
        return new RendererView(listener, record.renderer, placement);
    if (RichMediaView::canShow(ad))
    {
        RichMediaFrame frame;
        // A rich-media ad without a usable size is refused here, not offered to the kinds below.
        if (!richMediaFrame(ad, record, config.getScreenWidth(), getDisplayScale(), &frame))
        {
            logRefused(placement);
            return nullptr;
        }
        return new RichMediaView(listener, frame.x, frame.y, frame.width, frame.height, frame.scale);
    }
    if (VideoView::canShow(ad))
        return new VideoView(listener, cache);
    if (AdsSdkView::canShow(ad))
        return new AdsSdkView(listener, cache);
    logRefused(placement);
    return nullptr;
}

} // namespace ads
} // namespace bml
