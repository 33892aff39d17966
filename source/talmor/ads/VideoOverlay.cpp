/*
 * Lays out and drives the controls drawn over a video ad: skip button with countdown, link button,
 * ads label and a sliding progress view. setProperties() sets the rules for one ad, onStart() fits
 * the countdown to the video, onUpdate() advances countdown and progress, and onEnd() hides the
 * controls again. The countdown's state lives partly in the controls themselves, since a visible
 * skip label means it is still running. Taps on the buttons leave through the onSkipped and
 * onLinkTapped callbacks.
 */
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
    // The far edges are rounded up rather than the size: x 10.4 with width 20.2 ends at 30.6, so
    // the result runs from 10 to 31 and is 21 wide.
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
    // linkRight and linkBottom reach to the button's left and top sides, so they include its size:
    // on a phone 70 less the width of 65 leaves a gap of 5 at the right edge.
    float linkRight, linkBottom, linkWidth, linkHeight;
    float labelBottom, labelHeight;
};
constexpr OverlayLayout kPhoneLayout{35, 39, {15, 0, 0, 11}, 15, 20, 70, 50, 65, 50, 18, 20};
constexpr OverlayLayout kTabletLayout{53, 59, {23, 0, 0, 17}, 23, 30, 105, 75, 98, 75, 26, 26};

// "m:ss" of the remaining seconds (negative as 0).
std::string formatRemaining(int seconds)
{
    if (seconds < 0)
        seconds = 0;
    char text[16];
    // 75 seconds give "1:15". Minutes wrap at 60 and hours aren't shown, so 3725 seconds give
    // "2:05".
    std::snprintf(text, sizeof text, "%d:%02d", (seconds / 60) % 60, seconds % 60);
    return text;
}

} // namespace

VideoProgressBar::VideoProgressBar() : progressTint(UIKit::Color{0.333f, 0.333f, 0.333f, 1.0f})
{
    // The bar only displays progress, so it takes no touches.
    SetUserInteractionEnabled(false);
}

VideoProgressView::VideoProgressView(bool onIpad)
    : ipad(onIpad), label(ipad ? UIKit::MakeRect(0, 0, 60, 36) : UIKit::MakeRect(0, 0, 40, 24)),
      labelImage(AdsUtils::pathToImage(names::kImageProgressTimer))
{
    label.SetFont(names::kSystemFont, ipad ? 20.0f : 13.0f);
    label.SetTextColor(UIKit::Color::White());
    label.SetTextAlignment(UIKit::TextAlignment::kCenter);
    bar.SetFrame(UIKit::MakeRect(0, 0, 0, kBarHeight));
    AddSubview(&label);
    AddSubview(&bar);
}

void VideoProgressView::setFrame(UIKit::Rect newFrame)
{
    SetFrame(newFrame);
    const UIKit::Rect labelFrame = label.GetFrame();
    // The bar takes the width to the right of the label. On a phone it starts at 40 + 15 = 55, so
    // a view 215 wide leaves it 160, centred on the label's height.
    const float x = labelFrame.size.width + (ipad ? 23.0f : 15.0f);
    bar.SetFrame(integral(
        UIKit::MakeRect(x, (labelFrame.size.height - kBarHeight) * 0.5f, newFrame.size.width - x, kBarHeight)));
}

void VideoProgressView::setElapsedTime(int seconds)
{
    label.SetText(formatRemaining(seconds));
}

void VideoProgressView::reset()
{
    label.SetText("");
    bar.setProgress(0.0f);
}

VideoOverlay::VideoOverlay() : VideoOverlay(AdsUtils::interfaceIdiomIsIpad()) {}

VideoOverlay::VideoOverlay(bool onIpad)
    : progressView(onIpad), ipad(onIpad), skipLabelImage(AdsUtils::pathToImage(names::kImageSkipLabel))
{
    skipLabel.SetTextColor(UIKit::Color::White());
    skipLabel.SetTextAlignment(UIKit::TextAlignment::kCenter);
    skipLabel.SetFont(names::kSystemFont, ipad ? 24.0f : 16.0f);
    adsLabel.SetText(sdkLocalizedText(names::kAdsLabelKey, names::kAdsLabelDefault));
    adsLabel.SetBackgroundColor(UIKit::Color::Black().WithAlpha(0.5f));
    adsLabel.SetTextColor(UIKit::Color::White());
    adsLabel.SetTextAlignment(UIKit::TextAlignment::kCenter);
    adsLabel.SetFont(names::kSystemFont, ipad ? 22.0f : 14.0f);
    skipButton.SetImage(AdsUtils::pathToImage(names::kImageSkip), UIKit::kControlStateNormal);
    skipButton.SetImage(AdsUtils::pathToImage(names::kImageSkipDown), UIKit::kControlStateHighlighted);
    skipButton.AddAction([this](UIKit::Control&) { skipTapped(); }, this);
    linkButton.SetBackgroundImage(AdsUtils::pathToImage(names::kImageGoTo), UIKit::kControlStateNormal);
    linkButton.SetBackgroundImage(AdsUtils::pathToImage(names::kImageGoToDown), UIKit::kControlStateHighlighted);
    linkButton.AddAction([this](UIKit::Control&) { linkTapped(); }, this);
    // The controls start hidden; setProperties() reveals those the ad calls for, and the progress
    // view waits for a tap.
    for (UIKit::View* control : {static_cast<UIKit::View*>(&adsLabel), static_cast<UIKit::View*>(&skipLabel),
                                 static_cast<UIKit::View*>(&skipButton), static_cast<UIKit::View*>(&linkButton),
                                 static_cast<UIKit::View*>(&progressView)})
    {
        control->SetHidden(true);
        AddSubview(control);
    }
}

VideoOverlay::~VideoOverlay()
{
    // The slide moves a member view and its completion captures this, so it is stopped before the
    // members are destroyed.
    m_ProgressSlide.Cancel();
}

void VideoOverlay::setFrame(UIKit::Rect newFrame)
{
    SetFrame(newFrame);
    const float w = newFrame.size.width;
    const float h = newFrame.size.height;
    const OverlayLayout& l = ipad ? kTabletLayout : kPhoneLayout;
    skipButton.SetFrame(UIKit::MakeRect(w - l.skipWidth, 0, l.skipWidth, l.skipHeight));
    skipButton.imageInsets = UIKit::EdgeInsets{l.skipInsets[0], l.skipInsets[1], l.skipInsets[2], l.skipInsets[3]};
    skipLabel.SetFrame(UIKit::MakeRect(w - l.skipWidth, l.countdownY, l.countdownSize, l.countdownSize));
    linkButton.SetFrame(UIKit::MakeRect(w - l.linkRight, h - l.linkBottom, l.linkWidth, l.linkHeight));
    adsLabel.SetFrame(UIKit::MakeRect(0, h - l.labelBottom, w, l.labelHeight));
    updateProgressViewFrame(newFrame);
}

void VideoOverlay::updateProgressViewFrame(UIKit::Rect rect)
{
    const float r = rect.size.width;
    const float height = ipad ? 62.0f : 41.0f;
    // The bar reaches further when there is no link button beside it.
    const float width = ipad ? (linkDisabled ? r - 46 : r - 158) : (linkDisabled ? r - 30 : r - 105);
    const float overlayHeight = GetFrame().size.height;
    // A hidden progress view is parked just below the bottom edge, where onTap() starts its slide
    // in. In a phone overlay 480 high, y is 480 when hidden and 439 when visible.
    const float y = progressView.IsHidden() ? overlayHeight : overlayHeight - height;
    progressView.setFrame(UIKit::MakeRect(ipad ? 23.0f : 15.0f, y, width, height));
}

void VideoOverlay::updateSkipImages(bool close)
{
    if (close == skipIsClose)
        return;
    skipIsClose = close;
    skipButton.SetImage(AdsUtils::pathToImage(close ? names::kImageClose : names::kImageSkip),
                        UIKit::kControlStateNormal);
    skipButton.SetImage(AdsUtils::pathToImage(close ? names::kImageCloseDown : names::kImageSkipDown),
                        UIKit::kControlStateHighlighted);
}

void VideoOverlay::setProperties(const std::string& json)
{
    // The defaults come first so that nothing carries over from the previous ad. Empty JSON
    // therefore means an ad that can be skipped at once and has its link enabled.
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
    // The controls and the frame follow the parsing because both depend on linkDisabled.
    updateControls();
    updateProgressViewFrame(GetFrame());
}

void VideoOverlay::updateControls()
{
    linkButton.SetHidden(linkDisabled);
    adsLabel.SetHidden(!showAdsLabel);
    // Skip button and countdown label share one place, so at most one of them shows: the button
    // when no wait is left, the label while there is one, neither when the ad can't be skipped.
    if (skippable && skipCountdownSecs <= 0)
    {
        skipLabel.SetHidden(true);
        skipButton.SetHidden(false);
    }
    else if (skippable)
    {
        skipLabel.SetText(std::to_string(skipCountdownSecs));
        skipLabel.SetHidden(false);
        skipButton.SetHidden(true);
    }
    else
    {
        skipLabel.SetHidden(true);
        skipButton.SetHidden(true);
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
    // A countdown longer than the video is cut to its length: 14.6 seconds round to 15, so a
    // countdown of 30 becomes 15. A duration that rounds to 0 or less leaves the countdown alone.
    const int rounded = static_cast<int>(std::floor(duration + 0.5));
    if (rounded > 0 && rounded < skipCountdownSecs)
        skipCountdownSecs = rounded;
    if (skipCountdownSecs < 1)
        skipLabel.SetHidden(true);
    else
        skipButton.SetHidden(true);
}

void VideoOverlay::onUpdate(double elapsed, double duration)
{
    // The label shows the time left, rounded to the nearest second: 3.2 of 30 seconds elapsed
    // gives floor(27.3), which is 27.
    progressView.setElapsedTime(static_cast<int>(std::floor(0.5 - elapsed + duration)));
    progressView.setProgress(duration > 0.0 ? static_cast<float>(elapsed / duration) : 0.0f);
    // Once the label is hidden the countdown is over, and later updates leave the skip button
    // alone.
    if (skippable && !skipLabel.IsHidden())
    {
        // With a countdown of 5, 1.4 seconds elapsed leave 4; from 4.5 seconds nothing is left and
        // the button replaces the label.
        const int left = skipCountdownSecs - static_cast<int>(std::floor(elapsed + 0.5));
        if (left > 0)
            skipLabel.SetText(std::to_string(left));
        else
        {
            skipLabel.SetHidden(true);
            skipButton.SetHidden(false);
        }
    }
}

void VideoOverlay::onTap(bool playing)
{
    if (!playing)
        return;
    shouldShowProgress = !shouldShowProgress;
    // The bar slides in from the bottom edge, or out below it and then hides.
    const float overlayHeight = GetFrame().size.height;
    UIKit::Rect bar = progressView.GetFrame();
    if (shouldShowProgress)
    {
        // The view must be visible before it slides in, whereas on the way out it is hidden only
        // when the slide completes.
        progressView.SetHidden(false);
        bar.origin.y = overlayHeight - bar.size.height;
    }
    else
        bar.origin.y = overlayHeight;
    m_ProgressSlide.Run(progressView, kSlideSeconds, bar, progressView.GetAlpha(),
                        [this]
                        {
                            // The flag is read when the slide completes, not when it starts, so a
                            // view that is wanted again by then stays visible.
                            if (!shouldShowProgress)
                                progressView.SetHidden(true);
                        });
}

void VideoOverlay::onHidden()
{
    // After the link has been opened the skip button appears at once, whatever is left of the
    // countdown.
    if (!didOpenLink)
        return;
    skipLabel.SetHidden(true);
    skipButton.SetHidden(false);
}

void VideoOverlay::onEnd()
{
    progressView.SetHidden(true);
    skipLabel.SetHidden(true);
    skipButton.SetHidden(true);
    linkButton.SetHidden(true);
    adsLabel.SetHidden(true);
    if (shouldShowProgress)
    {
        // A slide still running would move the bar again.
        m_ProgressSlide.Cancel();
        // Puts the raised bar back below the edge for the next slide in: on a phone, 439 + 41
        // gives 480 in an overlay 480 high.
        UIKit::Rect bar = progressView.GetFrame();
        bar.origin.y += bar.size.height;
        progressView.SetFrame(bar);
    }
    // Both flags belong to one playback; left set, the next video's first tap would hide the bar
    // instead of showing it, and onHidden() would cut its countdown short.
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
    // Set before the callback, so that an onHidden() it leads to already finds the flag.
    didOpenLink = true;
    if (onLinkTapped)
        onLinkTapped();
}

} // namespace ads
} // namespace bml
