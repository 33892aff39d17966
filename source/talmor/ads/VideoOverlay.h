#pragma once
// The controls over a playing video ad: skip with its countdown, the link button, the
// "ADVERTISEMENT" label and the progress bar with the remaining time. This layer keeps
// their state, images, texts and frames (points, in the overlay's own coordinates); it
// draws nothing. Main thread only.

#include "platform/uikit/Geometry.h"

#include <functional>
#include <string>

namespace bml
{
namespace ads
{

// The remaining time beside a progress bar.
class VideoProgressView
{
public:
    explicit VideoProgressView(bool ipad);
    // Places the bar beside the label, centred on it.
    void setFrame(UIKit::Rect frame);
    // "m:ss" of the seconds (negative as 0).
    void setElapsedTime(int seconds);
    void setProgress(float value) { progress = value; }
    // No text, progress 0.
    void reset();

    // The platform's default bar height.
    static constexpr float kBarHeight = 2.0f;

    bool ipad;
    UIKit::Rect frame;
    UIKit::Rect labelFrame;
    UIKit::Rect barFrame;
    float labelFontSize;
    std::string labelImage;
    std::string text;
    float progress = 0.0f;
};

class VideoOverlay
{
public:
    VideoOverlay();
    // Sizes for a tablet (true) or a phone.
    explicit VideoOverlay(bool ipad);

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

    // "m:ss" of the remaining seconds (negative as 0).
    static std::string formatRemaining(int seconds);

    bool linkDisabled = false;
    bool skippable = false;
    bool showAdsLabel = false;
    int skipCountdownSecs = 0;
    bool shouldShowProgress = false;
    bool didOpenLink = false;
    bool skipIsClose = false;

    bool ipad;
    UIKit::Rect frame;
    bool skipButtonHidden = true;
    bool skipLabelHidden = true;
    bool linkButtonHidden = true;
    bool adsLabelHidden = true;
    bool progressHidden = true;
    std::string skipLabelText;
    std::string adsLabelText;

    // Images named through AdsUtils::pathToImage.
    std::string skipImage;
    std::string skipImageDown;
    std::string linkImage;
    std::string linkImageDown;
    std::string skipLabelImage;
    UIKit::Rect skipButtonFrame;
    // Top, left, bottom, right.
    float skipImageInsets[4] = {0, 0, 0, 0};
    UIKit::Rect skipLabelFrame;
    UIKit::Rect linkButtonFrame;
    UIKit::Rect adsLabelFrame;
    float skipLabelFontSize;
    float adsLabelFontSize;
    VideoProgressView progressView;
};

// The overlay under the name the rest of the ads module's platform code gives it.
using AdsVideoOverlay = VideoOverlay;

} // namespace ads
} // namespace bml
