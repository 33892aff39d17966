#pragma once
// The controls over a playing video ad: skip with its countdown, the link button, the
// "ADVERTISEMENT" label and the progress bar with the remaining time. This layer keeps
// their state and rules; it draws nothing. Main thread only.

#include <functional>
#include <string>

namespace bml
{
namespace ads
{

class VideoOverlay
{
public:
    std::function<void()> onSkipped;
    std::function<void()> onLinkTapped;

    void setProperties(const std::string& json);
    void updateControls();
    void enableSkipButton();
    void onStart(double duration);
    void onUpdate(double elapsed, double duration);
    void onTap(bool playing);
    void onHidden();
    void onEnd();
    void skipTapped();
    void linkTapped();

    // "m:ss" of the remaining seconds (negative as 0).
    static std::string formatRemaining(int seconds);

    bool linkDisabled = false;
    bool skippable = false;
    bool showAdsLabel = false;
    int skipCountdownSecs = 0;
    bool shouldShowProgress = false;
    bool didOpenLink = false;
    bool skipIsClose = false;
    bool skipButtonHidden = true;
    bool skipLabelHidden = true;
    bool linkButtonHidden = true;
    bool adsLabelHidden = true;
    bool progressHidden = true;
    std::string skipLabelText;
    std::string remainingText;
    float progress = 0.0f;
};

} // namespace ads
} // namespace bml
