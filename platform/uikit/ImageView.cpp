/*
 * Sizes image views and busy indicators at construction, and derives an indicator's centre from
 * its frame instead of storing it.
 */
#include "platform/uikit/ImageView.h"

namespace UIKit
{

ImageView::ImageView(std::shared_ptr<Image> image) : View(Rect{}), m_Image(std::move(image))
{
    // Without an image the frame stays the empty one given to View.
    if (m_Image)
        SetFrame(Rect{{0.0F, 0.0F}, m_Image->GetSize()});
}

ActivityIndicatorView::ActivityIndicatorView(int style) : m_Style(style)
{
    const float side = style == 0 ? 37.0F : 20.0F;
    SetFrame(MakeRect(0.0F, 0.0F, side, side));
}

void ActivityIndicatorView::SetCenter(Point center)
{
    Rect frame = GetFrame();
    // A 20-point indicator centred on (100, 50) gets its origin at (90, 40).
    frame.origin = Point{center.x - frame.size.width * 0.5F, center.y - frame.size.height * 0.5F};
    SetFrame(frame);
}

Point ActivityIndicatorView::GetCenter() const
{
    const Rect frame = GetFrame();
    return Point{frame.origin.x + frame.size.width * 0.5F, frame.origin.y + frame.size.height * 0.5F};
}

} // namespace UIKit
