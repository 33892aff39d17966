/*
 * Implements the view tree: geometry, resizing, layout, coordinate conversion, hit testing and the
 * default routing of touches. The stored frame is the unscaled one, and the transform scale is
 * applied or undone whenever a frame or point crosses to the superview. A size change resizes the
 * flexible subviews, marks layout as needed and tells the layer. Joining or leaving a superview
 * sends a window change down the whole subtree. First-responder state lives in the shared
 * Application, which also hears when a view leaves the tree or is destroyed.
 */
#include "platform/uikit/View.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/Layer.h"
#include "platform/uikit/Window.h"
#include "platform/uikit/detail/PointerSnapshot.h"

#include <algorithm>

namespace UIKit
{

namespace
{
bool gViewAnimationsEnabled = true;

// Shares a size change among the flexible parts of one axis, equally.
void ApplyAutoresizingAxis(float delta, bool flexibleLead, bool flexibleSize, bool flexibleTrail, float& origin,
                           float& size)
{
    // With delta 30 and a flexible size and trailing margin, each share is 15: the size grows by
    // 15 and the trailing margin takes the rest without any code, since it is simply what origin
    // and size leave over.
    const int parts = (flexibleLead ? 1 : 0) + (flexibleSize ? 1 : 0) + (flexibleTrail ? 1 : 0);
    if (parts == 0 || delta == 0.0f)
        return;
    const float share = delta / static_cast<float>(parts);
    if (flexibleLead)
        origin += share;
    if (flexibleSize)
        size = std::max(0.0f, size + share);
}
} // namespace

View::View(Rect frame) : m_Frame(frame) {}

View::~View()
{
    // The application hears first, while the superview and subview links are still intact.
    if (Application* app = Application::Shared())
        app->ViewWillBeDestroyed(this);
    m_Layer.reset();
    RemoveFromSuperview();
    for (View* child : m_Subviews)
    {
        // The link must be cleared before the notification, so that the child's walk up to its
        // window no longer reaches this view.
        child->m_Superview = nullptr;
        child->NotifyWindowChanged();
    }
    m_Subviews.clear();
}

Rect View::GetFrame() const
{
    if (m_TransformScale.x == 1.0f && m_TransformScale.y == 1.0f)
        return m_Frame;
    const float width = m_Frame.size.width * m_TransformScale.x;
    const float height = m_Frame.size.height * m_TransformScale.y;
    return Rect{{m_Frame.origin.x + (m_Frame.size.width - width) * 0.5f,
                 m_Frame.origin.y + (m_Frame.size.height - height) * 0.5f},
                {width, height}};
}

void View::SetFrame(Rect frame)
{
    const Size oldSize = m_Frame.size;
    if (m_TransformScale.x != 1.0f || m_TransformScale.y != 1.0f)
    {
        // The transformed rectangle is the one asked for: same centre, bounds unscaled.
        const Size size{frame.size.width / m_TransformScale.x, frame.size.height / m_TransformScale.y};
        frame = Rect{{frame.origin.x + (frame.size.width - size.width) * 0.5f,
                      frame.origin.y + (frame.size.height - size.height) * 0.5f},
                     size};
    }
    // Must be stored before ResizeSubviews, which compares the new size with the old one. A pure
    // move changes no subview and asks for no layout.
    m_Frame = frame;
    if (!(oldSize == frame.size))
    {
        ResizeSubviews(oldSize);
        m_NeedsLayout = true;
        NotifyGeometryChanged();
    }
}

void View::SetBounds(Rect bounds)
{
    const Size oldSize = m_Frame.size;
    m_BoundsOrigin = bounds.origin;
    // The frame keeps its centre when the bounds size changes.
    m_Frame.origin.x += (oldSize.width - bounds.size.width) * 0.5f;
    // Going from 100 to 60 high moves the origin down by 20, half the difference.
    m_Frame.origin.y += (oldSize.height - bounds.size.height) * 0.5f;
    m_Frame.size = bounds.size;
    if (!(oldSize == bounds.size))
    {
        ResizeSubviews(oldSize);
        m_NeedsLayout = true;
        NotifyGeometryChanged();
    }
}

void View::SetTransformScale(float x, float y)
{
    // A zero is refused and the old scale stays, because SetFrame and FromSuperview divide by both
    // factors.
    if (x == 0.0f || y == 0.0f)
        return;
    m_TransformScale = Point{x, y};
}

Point View::ToSuperview(Point point) const
{
    if (m_TransformScale.x == 1.0f && m_TransformScale.y == 1.0f)
        return Point{point.x + m_Frame.origin.x - m_BoundsOrigin.x, point.y + m_Frame.origin.y - m_BoundsOrigin.y};
    // Scaling is measured from the centre: with frame x 10, width 100, bounds origin 0 and scale
    // 2, the centre is 60 and the point 0 lands at 60 - 50 * 2 = -40.
    const float cx = m_Frame.origin.x + m_Frame.size.width * 0.5f;
    const float cy = m_Frame.origin.y + m_Frame.size.height * 0.5f;
    return Point{cx + (point.x - m_BoundsOrigin.x - m_Frame.size.width * 0.5f) * m_TransformScale.x,
                 cy + (point.y - m_BoundsOrigin.y - m_Frame.size.height * 0.5f) * m_TransformScale.y};
}

// The exact inverse of ToSuperview; a change to one needs the matching change in the other, or
// touches and drawing positions drift apart.
Point View::FromSuperview(Point point) const
{
    if (m_TransformScale.x == 1.0f && m_TransformScale.y == 1.0f)
        return Point{point.x - m_Frame.origin.x + m_BoundsOrigin.x, point.y - m_Frame.origin.y + m_BoundsOrigin.y};
    const float cx = m_Frame.origin.x + m_Frame.size.width * 0.5f;
    const float cy = m_Frame.origin.y + m_Frame.size.height * 0.5f;
    return Point{(point.x - cx) / m_TransformScale.x + m_BoundsOrigin.x + m_Frame.size.width * 0.5f,
                 (point.y - cy) / m_TransformScale.y + m_BoundsOrigin.y + m_Frame.size.height * 0.5f};
}

void View::SetContentScaleFactor(float scale)
{
    // Non-positive scales are ignored, and an unchanged one does not disturb the layer.
    if (scale <= 0.0f || scale == m_ContentScale)
        return;
    m_ContentScale = scale;
    NotifyGeometryChanged();
}

void View::ResizeSubviews(Size oldSize)
{
    const float dw = m_Frame.size.width - oldSize.width;
    const float dh = m_Frame.size.height - oldSize.height;
    for (View* child : m_Subviews)
    {
        const uint32_t mask = child->m_AutoresizingMask;
        if (mask == kAutoresizingNone)
            continue;
        // Read and written through GetFrame and SetFrame, so a scaled child is resized by the
        // rectangle its superview sees. SetFrame then resizes that child's own subviews, which
        // carries the change down the tree.
        Rect frame = child->GetFrame();
        ApplyAutoresizingAxis(dw, mask & kAutoresizingFlexibleLeftMargin, mask & kAutoresizingFlexibleWidth,
                              mask & kAutoresizingFlexibleRightMargin, frame.origin.x, frame.size.width);
        ApplyAutoresizingAxis(dh, mask & kAutoresizingFlexibleTopMargin, mask & kAutoresizingFlexibleHeight,
                              mask & kAutoresizingFlexibleBottomMargin, frame.origin.y, frame.size.height);
        child->SetFrame(frame);
    }
}

void View::NotifyGeometryChanged()
{
    if (m_Layer)
        m_Layer->GeometryChanged();
}

// Each view hears before its subviews, so a parent's DidMoveToWindow runs first.
void View::NotifyWindowChanged()
{
    DidMoveToWindow();
    NotifyGeometryChanged();
    for (View* child : m_Subviews)
        child->NotifyWindowChanged();
}

void View::AddSubview(View* view)
{
    // The descendant test keeps the tree free of cycles, which would make the walks up to the root
    // endless.
    if (view == nullptr || view == this || IsDescendantOf(view))
        return;
    if (view->m_Superview == this)
    {
        BringSubviewToFront(view);
        return;
    }
    // A moved view gets two window notifications: one here with no superview, and one after it is
    // attached below.
    if (view->m_Superview)
        view->RemoveFromSuperview();
    m_Subviews.push_back(view);
    view->m_Superview = this;
    view->NotifyWindowChanged();
}

void View::RemoveFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    auto& siblings = m_Superview->m_Subviews;
    // The view is unlinked on both sides before the application and the subtree are told, so
    // whatever they look up already shows it detached.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Superview = nullptr;
    if (Application* app = Application::Shared())
        app->ViewLeftHierarchy(this);
    NotifyWindowChanged();
}

// The last subview is the front one, which is why HitTest walks the list backwards. A view that is
// not a subview here is ignored.
void View::BringSubviewToFront(View* view)
{
    auto it = std::find(m_Subviews.begin(), m_Subviews.end(), view);
    if (it == m_Subviews.end())
        return;
    m_Subviews.erase(it);
    m_Subviews.push_back(view);
}

Window* View::GetWindow() const
{
    // The walk ends in null at a plain root; a root that overrides this method can answer for the
    // whole tree.
    return m_Superview ? m_Superview->GetWindow() : nullptr;
}

// A view counts as its own descendant.
bool View::IsDescendantOf(const View* view) const
{
    for (const View* v = this; v != nullptr; v = v->m_Superview)
        if (v == view)
            return true;
    return false;
}

void View::LayoutIfNeeded()
{
    if (m_NeedsLayout)
    {
        // Cleared before the call, so a SetNeedsLayout made during LayoutSubviews survives for the
        // next pass.
        m_NeedsLayout = false;
        LayoutSubviews();
    }
    // Copy: layout may add or remove subviews.
    const detail::PointerSnapshot<View> children(m_Subviews);
    // A child removed or destroyed by an earlier sibling's layout is found missing by address
    // alone, without being dereferenced.
    for (View* child : children)
        if (std::find(m_Subviews.begin(), m_Subviews.end(), child) != m_Subviews.end())
            child->LayoutIfNeeded();
}

Point View::ConvertPointToWindow(Point point) const
{
    // The root's own frame is not applied: its coordinates are the window's.
    for (const View* v = this; v->m_Superview != nullptr; v = v->m_Superview)
        point = v->ToSuperview(point);
    return point;
}

Point View::ConvertPointFromWindow(Point point) const
{
    // From the top of the chain down, each view's own transform undone in turn: the
    // superview's conversion first, then this view's.
    if (m_Superview == nullptr)
        return point;
    return FromSuperview(m_Superview->ConvertPointFromWindow(point));
}

Point View::ConvertPointToView(Point point, const View* view) const
{
    const Point inWindow = ConvertPointToWindow(point);
    return view ? view->ConvertPointFromWindow(inWindow) : inWindow;
}

Point View::ConvertPointFromView(Point point, const View* view) const
{
    const Point inWindow = view ? view->ConvertPointToWindow(point) : point;
    return ConvertPointFromWindow(inWindow);
}

Rect View::ConvertRectToView(Rect rect, const View* view) const
{
    return Rect{ConvertPointToView(rect.origin, view), rect.size};
}

Rect View::ConvertRectFromView(Rect rect, const View* view) const
{
    return Rect{ConvertPointFromView(rect.origin, view), rect.size};
}

View* View::HitTest(Point point)
{
    // A point outside the bounds ends the search, so the parts of a subview that stick out cannot
    // be hit. A hidden or non-interactive view also takes its whole subtree out.
    if (m_Hidden || !m_UserInteraction || !GetBounds().Contains(point))
        return nullptr;
    for (auto it = m_Subviews.rbegin(); it != m_Subviews.rend(); ++it)
    {
        View* child = *it;
        const Point inChild = child->FromSuperview(point);
        if (View* hit = child->HitTest(inChild))
            return hit;
    }
    return this;
}

Layer* View::GetLayer()
{
    if (!m_LayerMade)
    {
        // A separate flag remembers the attempt, since MakeLayer may give null and must not be
        // called again. Set first, it also stops a nested GetLayer from making a second layer.
        m_LayerMade = true;
        m_Layer = MakeLayer();
    }
    return m_Layer.get();
}

std::unique_ptr<Layer> View::MakeLayer()
{
    return std::make_unique<Layer>(*this);
}

bool View::BecomeFirstResponder()
{
    Application* app = Application::Shared();
    if (app == nullptr || !CanBecomeFirstResponder())
        return false;
    return app->SetFirstResponder(this);
}

// Only the current holder can give up the role; for any other view this returns false and leaves
// the holder alone.
bool View::ResignFirstResponder()
{
    Application* app = Application::Shared();
    if (app == nullptr || app->GetFirstResponder() != this)
        return false;
    return app->SetFirstResponder(nullptr);
}

bool View::IsFirstResponder() const
{
    Application* app = Application::Shared();
    return app != nullptr && app->GetFirstResponder() == this;
}

// The same set and event travel upwards until an override keeps them or the root is reached, where
// they are dropped.
void View::TouchesBegan(const TouchSet& touches, const TouchEvent& event)
{
    if (m_Superview)
        m_Superview->TouchesBegan(touches, event);
}

void View::TouchesMoved(const TouchSet& touches, const TouchEvent& event)
{
    if (m_Superview)
        m_Superview->TouchesMoved(touches, event);
}

void View::TouchesEnded(const TouchSet& touches, const TouchEvent& event)
{
    if (m_Superview)
        m_Superview->TouchesEnded(touches, event);
}

void View::TouchesCancelled(const TouchSet& touches, const TouchEvent& event)
{
    if (m_Superview)
        m_Superview->TouchesCancelled(touches, event);
}

// Animations already running go on, because ViewAnimation reads the switch only at its start.
void View::SetAnimationsEnabled(bool enabled)
{
    gViewAnimationsEnabled = enabled;
}

bool View::AreAnimationsEnabled()
{
    return gViewAnimationsEnabled;
}

} // namespace UIKit
