#include "source/talmor/ads/VideoOverlay.h"

#include "Basalt/source/util/JSON.h"

#include <cmath>
#include <cstdio>

namespace bml
{
namespace ads
{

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
    skipIsClose = rewardable;
    updateControls();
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
    remainingText = formatRemaining(static_cast<int>(std::floor(0.5 - elapsed + duration)));
    progress = duration > 0.0 ? static_cast<float>(elapsed / duration) : 0.0f;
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
