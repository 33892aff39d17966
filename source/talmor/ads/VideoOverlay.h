#pragma once
// The controls over a playing video ad: skip with its countdown, the link button, the
// "ADVERTISEMENT" label and the progress bar with the remaining time, as views over the
// player's view (points, in the overlay's own coordinates). Main thread only.

#include "platform/uikit/Control.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewAnimation.h"

#include <functional>
#include <string>

namespace bml
{
namespace ads
{

// A bar filled from the left to the progress, 0 to 1.
class VideoProgressBar : public UIKit::View
{
public:
    VideoProgressBar();
    float getProgress() const { return m_Progress; }
    void setProgress(float value) { m_Progress = value; }
    // Dark grey.
    UIKit::Color progressTint;

private:
    float m_Progress = 0.0f;
};

// The remaining time beside a progress bar.
class VideoProgressView : public UIKit::View
{
public:
    explicit VideoProgressView(bool ipad);
    // Places the bar beside the label, centred on it.
    void setFrame(UIKit::Rect frame);
    // "m:ss" of the seconds (negative as 0).
    void setElapsedTime(int seconds);
    void setProgress(float value) { bar.setProgress(value); }
    // No text, progress 0.
    void reset();

    // The platform's default bar height.
    static constexpr float kBarHeight = 2.0f;

    bool ipad;
    UIKit::Label label;
    VideoProgressBar bar;
    // The label's background pattern.
    std::string labelImage;
};

class VideoOverlay : public UIKit::View
{
public:
    VideoOverlay();
    // Sizes for a tablet (true) or a phone.
    explicit VideoOverlay(bool ipad);
    ~VideoOverlay() override;

    std::function<void()> onSkipped;
    std::function<void()> onLinkTapped;

    // Lays the controls out for the new size.
    void setFrame(UIKit::Rect frame);
    void setProperties(const std::string& json);
    void updateControls();
    // The skip button shows the close images (set) or the skip images.
    void updateSkipImages(bool close);
    void updateProgressViewFrame(UIKit::Rect rect);
    void enableSkipButton();
    void onStart(double duration);
    void onUpdate(double elapsed, double duration);
    void onTap(bool playing);
    void onHidden();
    void onEnd();
    void skipTapped();
    void linkTapped();

    // The progress bar's slide in and out.
    static constexpr double kSlideSeconds = 0.5;

    bool linkDisabled = false;
    bool skippable = false;
    bool showAdsLabel = false;
    int skipCountdownSecs = 0;
    bool shouldShowProgress = false;
    bool didOpenLink = false;
    bool skipIsClose = false;
    UIKit::Label skipLabel;
    UIKit::Label adsLabel;
    UIKit::Button skipButton;
    UIKit::Button linkButton;
    VideoProgressView progressView;

    bool ipad;
    // The countdown label's background pattern.
    std::string skipLabelImage;

private:
    UIKit::ViewAnimation m_ProgressSlide;
};

// The overlay under the name the rest of the ads module's platform code gives it.
using AdsVideoOverlay = VideoOverlay;

} // namespace ads
} // namespace bml
