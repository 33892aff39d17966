#pragma once
// One finger (or the held mouse button) from its begin to its end, and the event
// that delivers touch changes. A touch keeps its identity for its whole life, so
// callers may key tables by its address; it is freed after its end or cancel has
// been delivered. Main thread only.

#include "platform/uikit/Geometry.h"
#include "platform/uikit/Host.h"
#include "platform/uikit/View.h"

namespace UIKit
{

class Window;

class Touch
{
public:
    TouchPhase GetPhase() const { return m_Phase; }
    // The view hit at the begin (null once that view is gone), and its window.
    View* GetView() const { return m_View; }
    Window* GetWindow() const { return m_Window; }
    // Locations in the view's coordinates; a null view means the window's.
    Point LocationInView(const View* view) const;
    Point PreviousLocationInView(const View* view) const;
    int GetTapCount() const { return m_TapCount; }
    // Host time in seconds of the touch's latest change.
    double GetTimestamp() const { return m_Timestamp; }

private:
    friend class Application;
    Touch() = default;

    Window* m_Window = nullptr;
    View* m_View = nullptr;
    Point m_Location;         // window points
    Point m_PreviousLocation; // window points
    double m_Timestamp = 0.0;
    uint64_t m_Finger = 0;
    TouchPhase m_Phase = TouchPhase::kBegan;
    int m_TapCount = 1;
};

class TouchEvent
{
public:
    // Every touch of the window that is down, the changed ones included.
    const TouchSet& AllTouches() const { return m_AllTouches; }
    double GetTimestamp() const { return m_Timestamp; }

private:
    friend class Application;
    TouchSet m_AllTouches;
    double m_Timestamp = 0.0;
};

} // namespace UIKit
