#pragma once
// A rectangle in the view hierarchy: geometry in points, subviews, layout, hit
// testing, touch delivery and the first-responder role. The hierarchy does not own
// views: whoever creates a view destroys it, and a destroyed view leaves its
// superview and releases its subviews and touches. Main thread only.

#include "platform/uikit/Color.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/Host.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace UIKit
{

class GestureRecognizer;
class Layer;
class Touch;
class TouchEvent;
class Window;

using TouchSet = std::vector<Touch*>;

enum AutoresizingMask : uint32_t
{
    kAutoresizingNone = 0,
    kAutoresizingFlexibleLeftMargin = 1,
    kAutoresizingFlexibleWidth = 2,
    kAutoresizingFlexibleRightMargin = 4,
    kAutoresizingFlexibleTopMargin = 8,
    kAutoresizingFlexibleHeight = 16,
    kAutoresizingFlexibleBottomMargin = 32,
};

class View
{
public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Frame in the superview's coordinates, the transformed bounds around the view's
    // centre; bounds in the view's own (origin normally 0).
    Rect GetFrame() const;
    void SetFrame(Rect frame);
    Rect GetBounds() const { return Rect{m_BoundsOrigin, m_Frame.size}; }
    void SetBounds(Rect bounds);
    float GetContentScaleFactor() const { return m_ContentScale; }
    void SetContentScaleFactor(float scale);
    // A scale about the view's centre applied to its bounds and content as the superview
    // sees them (1, 1: none). The bounds keep their size.
    Point GetTransformScale() const { return m_TransformScale; }
    void SetTransformScale(float x, float y);
    uint32_t GetAutoresizingMask() const { return m_AutoresizingMask; }
    void SetAutoresizingMask(uint32_t mask) { m_AutoresizingMask = mask; }

    bool IsHidden() const { return m_Hidden; }
    virtual void SetHidden(bool hidden) { m_Hidden = hidden; }
    // Opacity from 0 (invisible) to 1; kept for whoever draws the view.
    float GetAlpha() const { return m_Alpha; }
    void SetAlpha(float alpha) { m_Alpha = alpha; }
    // Painted under the content; clear by default.
    Color GetBackgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(Color color) { m_BackgroundColor = color; }
    // The layer's border along the frame and its corner radius; kept for whoever draws the
    // view. None by default.
    struct Border
    {
        Color color = Color::Clear();
        float width = 0.0F;
        float cornerRadius = 0.0F;
    };
    const Border& GetBorder() const { return m_Border; }
    void SetBorder(const Border& border) { m_Border = border; }
    // Whether the view covers everything behind it in its frame (so nothing behind needs
    // drawing); true by default, as UIKit's views are.
    bool IsOpaque() const { return m_Opaque; }
    void SetOpaque(bool opaque) { m_Opaque = opaque; }
    bool IsUserInteractionEnabled() const { return m_UserInteraction; }
    void SetUserInteractionEnabled(bool enabled) { m_UserInteraction = enabled; }
    bool IsMultipleTouchEnabled() const { return m_MultipleTouch; }
    void SetMultipleTouchEnabled(bool enabled) { m_MultipleTouch = enabled; }
    bool IsExclusiveTouch() const { return m_ExclusiveTouch; }
    void SetExclusiveTouch(bool exclusive) { m_ExclusiveTouch = exclusive; }

    View* GetSuperview() const { return m_Superview; }
    const std::vector<View*>& GetSubviews() const { return m_Subviews; }
    // Adding a view that has another superview moves it; adding it again brings it to the front.
    void AddSubview(View* view);
    void RemoveFromSuperview();
    void BringSubviewToFront(View* view);
    // The window at the root of the hierarchy, or null.
    virtual Window* GetWindow() const;
    bool IsDescendantOf(const View* view) const;

    // Layout runs at the end of the run-loop pass, or at once through LayoutIfNeeded.
    void SetNeedsLayout() { m_NeedsLayout = true; }
    bool NeedsLayout() const { return m_NeedsLayout; }
    void LayoutIfNeeded();
    virtual void LayoutSubviews() {}

    // Conversions between this view and another view of the same window (null: the window).
    Point ConvertPointToView(Point point, const View* view) const;
    Point ConvertPointFromView(Point point, const View* view) const;
    Rect ConvertRectToView(Rect rect, const View* view) const;
    Rect ConvertRectFromView(Rect rect, const View* view) const;
    // Deepest visible, interactive view containing the point (own coordinates), or null.
    virtual View* HitTest(Point point);

    // The layer, made on first use by MakeLayer; null when the view kind has none.
    Layer* GetLayer();

    // First responder: the view that receives text and key input.
    virtual bool CanBecomeFirstResponder() const { return false; }
    bool BecomeFirstResponder();
    bool ResignFirstResponder();
    bool IsFirstResponder() const;
    virtual void InsertText(const std::string& text) { (void)text; }
    virtual void HandleKeyCommand(KeyCommand key, bool commandModifier)
    {
        (void)key;
        (void)commandModifier;
    }

    // Touch delivery; by default a view hands touches to its superview.
    virtual void TouchesBegan(const TouchSet& touches, const TouchEvent& event);
    virtual void TouchesMoved(const TouchSet& touches, const TouchEvent& event);
    virtual void TouchesEnded(const TouchSet& touches, const TouchEvent& event);
    virtual void TouchesCancelled(const TouchSet& touches, const TouchEvent& event);

    // Recognizers see taps on this view and its subviews before the touched view does.
    void AddGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& GetGestureRecognizers() const { return m_Recognizers; }

    // Process-wide switch read by code that animates changes.
    static void SetAnimationsEnabled(bool enabled);
    static bool AreAnimationsEnabled();

protected:
    virtual std::unique_ptr<Layer> MakeLayer();
    virtual void DidMoveToWindow() {}
    Point ConvertPointToWindow(Point point) const;
    Point ConvertPointFromWindow(Point point) const;

private:
    void ResizeSubviews(Size oldSize);
    Point ToSuperview(Point point) const;
    Point FromSuperview(Point point) const;
    void NotifyGeometryChanged();
    void NotifyWindowChanged();

    Rect m_Frame;
    Point m_BoundsOrigin;
    float m_ContentScale = 1.0f;
    Point m_TransformScale{1.0f, 1.0f};
    Color m_BackgroundColor = Color::Clear();
    Border m_Border;
    bool m_Opaque = true;
    uint32_t m_AutoresizingMask = kAutoresizingNone;
    View* m_Superview = nullptr;
    std::vector<View*> m_Subviews;
    std::unique_ptr<Layer> m_Layer;
    std::vector<std::shared_ptr<GestureRecognizer>> m_Recognizers;
    bool m_LayerMade = false;
    bool m_Hidden = false;
    float m_Alpha = 1.0F;
    bool m_UserInteraction = true;
    bool m_MultipleTouch = false;
    bool m_ExclusiveTouch = false;
    bool m_NeedsLayout = true;
};

} // namespace UIKit
