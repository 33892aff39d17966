#pragma once
// A view that shows one image (or none; a file's or a named one), or plays a flip-book of named images. Main thread
// only.

#include "platform/uikit/Image.h"
#include "platform/uikit/View.h"

#include <memory>
#include <string>
#include <vector>

namespace UIKit
{

class ImageView : public View
{
public:
    explicit ImageView(std::shared_ptr<Image> image = nullptr);
    const std::shared_ptr<Image>& GetImage() const { return m_Image; }
    void SetImage(std::shared_ptr<Image> image) { m_Image = std::move(image); }
    // An image known by name (NamedImages.h); empty for none.
    const std::string& GetImageName() const { return m_ImageName; }
    void SetImageName(std::string name) { m_ImageName = std::move(name); }

    // A flip-book of images known by name (NamedImages.h), played in a loop once started:
    // the whole cycle takes the duration in seconds.
    const std::vector<std::string>& GetAnimationImages() const { return m_AnimationImages; }
    void SetAnimationImages(std::vector<std::string> names) { m_AnimationImages = std::move(names); }
    double GetAnimationDuration() const { return m_AnimationDuration; }
    void SetAnimationDuration(double seconds) { m_AnimationDuration = seconds; }
    void StartAnimating() { m_Animating = true; }
    void StopAnimating() { m_Animating = false; }
    bool IsAnimating() const { return m_Animating; }

private:
    std::shared_ptr<Image> m_Image;
    std::string m_ImageName;
    std::vector<std::string> m_AnimationImages;
    double m_AnimationDuration = 0.0;
    bool m_Animating = false;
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
