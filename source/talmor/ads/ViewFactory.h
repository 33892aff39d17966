#pragma once
// bml::ads::ViewFactory: picks the view kind that shows a placement's ad and makes it,
// working out a rich-media banner's rectangle and scale. Main thread only.

#include "source/talmor/ads/AdView.h"

#include <string>

namespace bml
{

class ContentCache;

namespace ads
{

struct Ad;
class Config;

// The screen's scale factor: the pixel density over 160.
float getDisplayScale();

class ViewFactory
{
public:
    // A new view (reference count 0) for the record's ad, or null when no view suits it.
    static View* createView(const std::string& placement, ViewListener* listener, Ad& record, Config& config,
                            ContentCache* cache);
};

} // namespace ads
} // namespace bml
