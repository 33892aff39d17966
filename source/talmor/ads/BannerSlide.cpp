/*
 * Slides a banner in and out along the view's top edge by running frame animations, with the alpha
 * left as it is.
 */
#include "source/talmor/ads/BannerSlide.h"

#include "platform/uikit/View.h"
#include "platform/uikit/ViewAnimation.h"

namespace bml
{
namespace ads
{

void BannerSlide::In(const UIKit::View* view, UIKit::View& banner, UIKit::ViewAnimation& slide)
{
    const float viewWidth = view != nullptr ? view->GetBounds().size.width : 0.0f;
    UIKit::Rect placed = banner.GetFrame();
    // In a view 1024 wide, a banner of 320 by 50 starts at (704, -50) and slides to (704, 0).
    placed.origin = UIKit::Point{viewWidth - placed.size.width, -placed.size.height};
    banner.SetFrame(placed);
    UIKit::Rect shown = placed;
    shown.origin.y = 0.0f;
    slide.Run(banner, kSeconds, shown, banner.GetAlpha());
}

void BannerSlide::Out(UIKit::View& banner, UIKit::ViewAnimation& slide, std::function<void()> hidden)
{
    UIKit::Rect above = banner.GetFrame();
    above.origin.y = -above.size.height;
    // The end step refers to the banner itself, so the banner must outlive the slide.
    slide.Run(banner, kSeconds, above, banner.GetAlpha(),
              [&banner, hidden = std::move(hidden)]
              {
                  banner.RemoveFromSuperview();
                  // Put back after the removal, so the jump down is not seen.
                  UIKit::Rect frame = banner.GetFrame();
                  frame.origin.y = 0.0f;
                  banner.SetFrame(frame);
                  if (hidden)
                      hidden();
              });
}

} // namespace ads
} // namespace bml
