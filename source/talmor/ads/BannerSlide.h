#pragma once
// The top-right banner's slides, shared by the network adapters whose banners come in and
// go out alike: in from just above the top edge, right-aligned, and back up and off the
// view. Main thread only.

#include <functional>

namespace UIKit
{
class View;
class ViewAnimation;
} // namespace UIKit

namespace bml
{
namespace ads
{
namespace BannerSlide
{
constexpr double kSeconds = 0.7;

// Places the banner (already in the view) just above the view's top edge, right-aligned,
// and slides it down into place.
void In(const UIKit::View* view, UIKit::View& banner, UIKit::ViewAnimation& slide);
// Slides the banner up out of the view, takes it off the view with its frame back at the
// top, then calls hidden.
void Out(UIKit::View& banner, UIKit::ViewAnimation& slide, std::function<void()> hidden);
} // namespace BannerSlide
} // namespace ads
} // namespace bml
