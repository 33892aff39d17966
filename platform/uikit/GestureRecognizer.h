#pragma once
// Tap recognizers and the headless tap. Tap(root, point) finds the touched view by hit
// testing; recognizers of that view and its ancestors (nearest first) that are enabled and
// accept the touch recognise it and run their action, which takes the tap from the
// touched view; otherwise a touched control runs its actions, or a view with its own touch
// handling (TapTarget) hears the touch. Main thread only.

#include "platform/uikit/Geometry.h"

#include <functional>
#include <memory>

namespace UIKit
{

class View;

class GestureRecognizer
{
public:
    using Action = std::function<void(GestureRecognizer& recognizer)>;

    explicit GestureRecognizer(Action action) : m_Action(std::move(action)) {}

    View* GetView() const { return m_View; }
    // The tap being recognised, in the recognizer's view (valid inside the action).
    Point LocationInView() const { return m_Location; }
    Point LocationIn(const View* view) const;
    bool enabled = true;
    // The delegate's answers; unset means yes.
    std::function<bool(View* touched)> shouldReceiveTouch;
    std::function<bool()> shouldBegin;

    // Offers a tap at the point (window-free: the recognizer view's coordinates); true when recognised.
    bool Offer(View* touched, Point location);

private:
    friend class View;
    View* m_View = nullptr;
    Action m_Action;
    Point m_Location;
};

// A view that handles its own touches (a link label, say).
class TapTarget
{
public:
    virtual ~TapTarget() = default;
    virtual void TapBegan(Point location) = 0;
    // location in the target's own coordinates; inside tells whether the touch ended on it.
    virtual void TapEnded(Point location) = 0;
    virtual void TapCancelled() = 0;
};

// A tap at the point of root's coordinates. The touched view, or null when nothing took it.
View* Tap(View& root, Point point);
// A touch that goes down at one point and up at another (root coordinates); recognizers
// do not take it, the control or tap target under the first point does.
View* TouchDownUp(View& root, Point down, Point up);

} // namespace UIKit
