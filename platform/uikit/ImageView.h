#pragma once
// A view that shows one image (or none). Main thread only.

#include "platform/uikit/Image.h"
#include "platform/uikit/View.h"

namespace UIKit
{

class ImageView : public View
{
public:
    explicit ImageView(std::shared_ptr<Image> image = nullptr);
    const std::shared_ptr<Image>& GetImage() const { return m_Image; }
    void SetImage(std::shared_ptr<Image> image) { m_Image = std::move(image); }

private:
    std::shared_ptr<Image> m_Image;
};

// A spinning busy indicator of one of the platform's styles (0 white large, 1 white,
// 2 grey), sized to its style.
class ActivityIndicatorView : public View
{
public:
    explicit ActivityIndicatorView(int style);
    int GetStyle() const { return m_Style; }
    void StartAnimating() { m_Animating = true; }
    void StopAnimating() { m_Animating = false; }
    bool IsAnimating() const { return m_Animating; }
    // Moves the view so that its centre lies at the point (superview coordinates).
    void SetCenter(Point center);
    Point GetCenter() const;

private:
    int m_Style;
    bool m_Animating = false;
};

} // namespace UIKit
