#pragma once
// A view's frame, alpha and (when asked) background colour moved over a duration on the
// main run loop, eased in and out or eased in, then a completion. Without a main run loop, or while view animations are
// switched off, the change is made at once and the completion runs in the call. Main thread only; destroying the
// animation stops it without its completion.

#include "platform/uikit/Color.h"
#include "platform/uikit/Geometry.h"

#include <functional>
#include <memory>

namespace UIKit
{

class View;

class ViewAnimation
{
public:
    ViewAnimation() = default;
    ~ViewAnimation() { Cancel(); }
    ViewAnimation(const ViewAnimation&) = delete;
    ViewAnimation& operator=(const ViewAnimation&) = delete;

    // From the view's present frame and alpha to the targets. A running animation is
    // replaced; its completion runs first, as at its end.
    void Run(View& view, double seconds, Rect toFrame, float toAlpha, std::function<void()> completion = {});
    // The same, the background colour going to its target too.
    void RunWithBackground(View& view, double seconds, Rect toFrame, float toAlpha, Color toBackground,
                           std::function<void()> completion = {});
    // Puts the view at the targets at once and runs the completion.
    void Finish();
    // Leaves the view as it is now; the completion is not called.
    void Cancel();
    bool IsRunning() const { return m_State != nullptr; }
    double GetDuration() const { return m_Duration; }

    enum class Curve
    {
        kEaseInOut,
        kEaseIn,
    };
    // The curve of the next Run.
    Curve curve = Curve::kEaseInOut;

    // Eased progress for a linear fraction in [0, 1].
    static float Ease(float t);
    // Slow start, full speed at the end (the cubic curve through (0.42, 0) and (1, 1)).
    static float EaseIn(float t);

private:
    struct State;
    void Start(View& view, double seconds, Rect toFrame, float toAlpha, const Color* toBackground,
               std::function<void()> completion);
    void Step(bool toEnd);

    std::shared_ptr<State> m_State;
    double m_Duration = 0.0;
};

} // namespace UIKit
