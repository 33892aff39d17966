#pragma once
// The rectangle and scale of a rich-media banner, from the placement's requested rectangle,
// the ad's own size and the screen: what the view factory hands a new rich-media view.

#include "source/talmor/ads/AdView.h"

namespace bml::ads
{
struct Ad;
}

namespace bml::ads::detail
{

struct RichMediaFrame
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float scale = 1.0f;
};

// False when a banner (not an interstitial) would have no size.
bool richMediaFrame(const AdMap& ad, const Ad& record, int screenWidth, float displayScale, RichMediaFrame* frame);

} // namespace bml::ads::detail
