#include "source/talmor/ads/VideoOverlay.h"

#include "source/talmor/ads/AdsNames.h"
#include "source/talmor/ads/AdsUtils.h"
#include "source/talmor/identity/LoginTexts.h"

#include "Basalt/source/util/JSON.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bml
{
namespace ads
{

namespace
{
// The smallest whole-point rectangle holding the rectangle.
UIKit::Rect integral(UIKit::Rect r)
{
    const float x0 = std::floor(r.origin.x);
    const float y0 = std::floor(r.origin.y);
    const float x1 = std::ceil(r.origin.x + r.size.width);
    const float y1 = std::ceil(r.origin.y + r.size.height);
    return UIKit::MakeRect(x0, y0, x1 - x0, y1 - y0);
}

// Control sizes on a phone and on a tablet: offsets from the right (x) or bottom (y) edge.
struct OverlayLayout
{
    float skipWidth, skipHeight;
    float skipInsets[4];
    float countdownY, countdownSize;
    float linkRight, linkBottom, linkWidth, linkHeight;
    float labelBottom, labelHeight;
};
constexpr OverlayLayout kPhoneLayout{35, 39, {15, 0, 0, 11}, 15, 20, 70, 50, 65, 50, 18, 20};
constexpr OverlayLayout kTabletLayout{53, 59, {23, 0, 0, 17}, 23, 30, 105, 75, 98, 75, 26, 26};
} // namespace

VideoProgressView::VideoProgressView(bool onIpad)
    : ipad(onIpad), labelFrame(ipad ? UIKit::MakeRect(0, 0, 60, 36) : UIKit::MakeRect(0, 0, 40, 24)),
      labelFontSize(ipad ? 20.0f : 13.0f), labelImage(AdsUtils::pathToImage(names::kImageProgressTimer))
{
}

void VideoProgressView::setFrame(UIKit::Rect newFrame)
{
    frame = newFrame;
    const float x = labelFrame.size.width + (ipad ? 23.0f : 15.0f);
    barFrame = integral(UIKit::MakeRect(x, (labelFrame.size.height - kBarHeight) * 0.5f, frame.size.width - x, kBarHeight));
}

void VideoProgressView::setElapsedTime(int seconds)
{
    text = VideoOverlay::formatRemaining(seconds);
}

void VideoProgressView::reset()
{
    text.clear();
    progress = 0.0f;
}

VideoOverlay::VideoOverlay() : VideoOverlay(AdsUtils::interfaceIdiomIsIpad()) {}

VideoOverlay::VideoOverlay(bool onIpad)
    : ipad(onIpad),
      adsLabelText(sdkLocalizedText(names::kAdsLabelKey, names::kAdsLabelDefault)),
      skipImage(AdsUtils::pathToImage(names::kImageSkip)), skipImageDown(AdsUtils::pathToImage(names::kImageSkipDown)),
      linkImage(AdsUtils::pathToImage(names::kImageGoTo)), linkImageDown(AdsUtils::pathToImage(names::kImageGoToDown)),
      skipLabelImage(AdsUtils::pathToImage(names::kImageSkipLabel)), skipLabelFontSize(ipad ? 24.0f : 16.0f),
      adsLabelFontSize(ipad ? 22.0f : 14.0f), progressView(ipad)
{
}

void VideoOverlay::setFrame(UIKit::Rect newFrame)
{
    frame = newFrame;
    const float w = frame.size.width;
    const float h = frame.size.height;
    const OverlayLayout& l = ipad ? kTabletLayout : kPhoneLayout;
    skipButtonFrame = UIKit::MakeRect(w - l.skipWidth, 0, l.skipWidth, l.skipHeight);
    std::copy(l.skipInsets, l.skipInsets + 4, skipImageInsets);
    skipLabelFrame = UIKit::MakeRect(w - l.skipWidth, l.countdownY, l.countdownSize, l.countdownSize);
    linkButtonFrame = UIKit::MakeRect(w - l.linkRight, h - l.linkBottom, l.linkWidth, l.linkHeight);
    adsLabelFrame = UIKit::MakeRect(0, h - l.labelBottom, w, l.labelHeight);
    updateProgressViewFrame(frame);
}

void VideoOverlay::updateProgressViewFrame(UIKit::Rect rect)
{
    const float r = rect.size.width;
    const float height = ipad ? 62.0f : 41.0f;
    // The bar reaches further when there is no link button beside it.
    const float width = ipad ? (linkDisabled ? r - 46 : r - 158) : (linkDisabled ? r - 30 : r - 105);
    const float y = progressHidden ? frame.size.height : frame.size.height - height;
    progressView.setFrame(UIKit::MakeRect(ipad ? 23.0f : 15.0f, y, width, height));
}

void VideoOverlay::updateSkipImages(bool close)
{
    if (close == skipIsClose)
        return;
    skipIsClose = close;
    skipImage = AdsUtils::pathToImage(close ? names::kImageClose : names::kImageSkip);
    skipImageDown = AdsUtils::pathToImage(close ? names::kImageCloseDown : names::kImageSkipDown);
}

void VideoOverlay::setProperties(const std::string& json)
{
    skippable = true;
    skipCountdownSecs = 0;
    linkDisabled = false;
    showAdsLabel = false;
    bool rewardable = false;
    if (!json.empty())
    {
        try
        {
            util::JSON properties;
            properties.parse(json);
            if (properties.hasKey("userClosable"))
                skippable = properties.getBool("userClosable");
            if (properties.hasKey("minViewTimeSeconds"))
                skipCountdownSecs = properties.getInt("minViewTimeSeconds");
            if (properties.hasKey("linkDisabled"))
                linkDisabled = properties.getBool("linkDisabled");
            if (properties.hasKey("rewardable"))
                rewardable = properties.getBool("rewardable");
            if (properties.hasKey("showAdsLabel"))
                showAdsLabel = true;
        }
        catch (const std::exception&)
        {
            // What was read before the bad value stays.
        }
    }
    updateSkipImages(rewardable);
    updateControls();
    updateProgressViewFrame(frame);
}

void VideoOverlay::updateControls()
{
    linkButtonHidden = linkDisabled;
    adsLabelHidden = !showAdsLabel;
    if (skippable && skipCountdownSecs <= 0)
    {
        skipLabelHidden = true;
        skipButtonHidden = false;
    }
    else if (skippable)
    {
        skipLabelText = std::to_string(skipCountdownSecs);
        skipLabelHidden = false;
        skipButtonHidden = true;
    }
    else
    {
        skipLabelHidden = true;
        skipButtonHidden = true;
    }
}

void VideoOverlay::enableSkipButton()
{
    skippable = true;
    skipCountdownSecs = 0;
    updateControls();
}

void VideoOverlay::onStart(double duration)
{
    if (!skippable)
        return;
    const int rounded = static_cast<int>(std::floor(duration + 0.5));
    if (rounded > 0 && rounded < skipCountdownSecs)
        skipCountdownSecs = rounded;
    if (skipCountdownSecs < 1)
        skipLabelHidden = true;
    else
        skipButtonHidden = true;
}

void VideoOverlay::onUpdate(double elapsed, double duration)
{
    progressView.setElapsedTime(static_cast<int>(std::floor(0.5 - elapsed + duration)));
    progressView.setProgress(duration > 0.0 ? static_cast<float>(elapsed / duration) : 0.0f);
    if (skippable && !skipLabelHidden)
    {
        const int left = skipCountdownSecs - static_cast<int>(std::floor(elapsed + 0.5));
        if (left > 0)
            skipLabelText = std::to_string(left);
        else
        {
            skipLabelHidden = true;
            skipButtonHidden = false;
        }
    }
}

void VideoOverlay::onTap(bool playing)
{
    if (!playing)
        return;
    shouldShowProgress = !shouldShowProgress;
    // The bar slides in from the bottom edge, or out below it and then hides.
    UIKit::Rect bar = progressView.frame;
    bar.origin.y = shouldShowProgress ? frame.size.height - bar.size.height : frame.size.height;
    progressView.setFrame(bar);
    progressHidden = !shouldShowProgress;
}

void VideoOverlay::onHidden()
{
    if (!didOpenLink)
        return;
    skipLabelHidden = true;
    skipButtonHidden = false;
}

void VideoOverlay::onEnd()
{
    progressHidden = true;
    skipLabelHidden = true;
    skipButtonHidden = true;
    linkButtonHidden = true;
    adsLabelHidden = true;
    if (shouldShowProgress)
    {
        UIKit::Rect bar = progressView.frame;
        bar.origin.y += bar.size.height;
        progressView.setFrame(bar);
    }
    shouldShowProgress = false;
    didOpenLink = false;
}

void VideoOverlay::skipTapped()
{
    if (onSkipped)
        onSkipped();
}

void VideoOverlay::linkTapped()
{
    didOpenLink = true;
    if (onLinkTapped)
        onLinkTapped();
}

std::string VideoOverlay::formatRemaining(int seconds)
{
    if (seconds < 0)
        seconds = 0;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", (seconds / 60) % 60, seconds % 60);
    return text;
}

} // namespace ads
} // namespace bml
