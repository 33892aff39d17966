#pragma once
// The sharing dialog's metrics in points: base values doubled on tablets (the text font
// is 12 on phones and 22 on tablets). Main thread (reads the device's idiom).

#include "platform/uikit/Geometry.h"

namespace bml
{

struct SharingViewLayout
{
    // The dialog's and the banners' font.
    static constexpr const char* kTextFont = "SullenSparrowsText";
    static unsigned multiplier();
    static UIKit::Rect imageViewFrame();
    static float titleInsetTop() { return scaled(18); }
    static float titleHeight() { return scaled(16); }
    static float rightPanelInsetLeft() { return scaled(20); }
    static float rightPanelInsetBottom() { return scaled(10); }
    static float textViewInsetTop() { return scaled(4); }
    static float textViewHeight() { return scaled(50); }
    static float textViewFontSize();
    static float pencilInset() { return scaled(3); }
    static float shareToLabelHeight() { return scaled(12); }
    static float serviceButtonHeight() { return scaled(37); }
    static float serviceButtonInsetTop() { return scaled(8); }
    static float serviceButtonInsetRight() { return scaled(20); }
    static float shareToOtherFontSize() { return scaled(12); }
    static float shareToOtherInsetTop() { return scaled(6); }
    static float errorViewHeight() { return scaled(30); }

private:
    static float scaled(double base) { return static_cast<float>(base * multiplier()); }
};

} // namespace bml
