/*
 * Delivers synthetic taps to a view tree. A hit test from the root picks the touched view, then
 * recognizers are offered the tap from that view up to the root, and the first to accept ends the
 * search. Only when none accepts does the touched view itself get it, as a Control or else as a
 * TapTarget.
 */
#include "platform/uikit/GestureRecognizer.h"

#include "platform/uikit/Control.h"
#include "platform/uikit/View.h"

namespace UIKit
{

void View::AddGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    recognizer->m_View = this;
    m_Recognizers.push_back(std::move(recognizer));
}

Point GestureRecognizer::LocationIn(const View* view) const
{
    if (m_View == nullptr)
        return m_Location;
    return m_View->ConvertPointToView(m_Location, view);
}

// The checks run from cheapest state to callbacks, and shouldBegin is asked only once
// shouldReceiveTouch has agreed. The location is stored before the action runs so that the action
// can read it. An accepted offer returns true even with no action set.
bool GestureRecognizer::Offer(View* touched, Point location)
{
    if (!enabled || m_View == nullptr || m_View->IsHidden())
        return false;
    if (shouldReceiveTouch && !shouldReceiveTouch(touched))
        return false;
    if (shouldBegin && !shouldBegin())
        return false;
    m_Location = location;
    if (m_Action)
        m_Action(*this);
    return true;
}

namespace
{
// Each step subtracts the view's frame origin and adds its bounds origin, which carries any scroll
// offset. With a frame at (10, 20) and bounds at (0, 5), the point (15, 30) becomes (5, 15). For
// root itself the chain is empty and the point comes back unchanged.
Point TapPointInView(View& root, View* view, Point point)
{
    // Walk down from root: the point in the view's own coordinates.
    Point p = point;
    std::vector<View*> chain;
    for (View* v = view; v != nullptr && v != &root; v = v->GetSuperview())
        chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        const Rect frame = (*it)->GetFrame();
        const Rect bounds = (*it)->GetBounds();
        p = Point{p.x - frame.origin.x + bounds.origin.x, p.y - frame.origin.y + bounds.origin.y};
    }
    return p;
}
} // namespace

View* Tap(View& root, Point point)
{
    View* touched = root.HitTest(point);
    if (touched == nullptr)
        return nullptr;
    // Collect first: an action may tear the hierarchy down.
    std::vector<std::pair<std::shared_ptr<GestureRecognizer>, Point>> offers;
    // Ancestors above root are not asked. Holding shared pointers and locations worked out in
    // advance means the offers below need not walk the views again.
    for (View* v = touched; v != nullptr; v = v == &root ? nullptr : v->GetSuperview())
        for (const auto& recognizer : v->GetGestureRecognizers())
            offers.emplace_back(recognizer, TapPointInView(root, v, point));
    for (auto& [recognizer, location] : offers)
        if (recognizer->Offer(touched, location))
            return touched;
    if (auto* control = dynamic_cast<Control*>(touched))
    {
        control->SendTap();
        return touched;
    }
    if (auto* target = dynamic_cast<TapTarget*>(touched))
    {
        const Point local = TapPointInView(root, touched, point);
        target->TapBegan(local);
        target->TapEnded(local);
    }
    // A hit view is returned even if it is neither a control nor a tap target; null means the hit
    // test found nothing.
    return touched;
}

View* TouchDownUp(View& root, Point down, Point up)
{
    View* touched = root.HitTest(down);
    if (touched == nullptr)
        return nullptr;
    const Point upLocal = TapPointInView(root, touched, up);
    if (auto* control = dynamic_cast<Control*>(touched))
    {
        const Rect bounds = control->GetBounds();
        // Contains leaves out the right and bottom edges: with bounds of 100 by 40 at the origin,
        // lifting at (100, 10) sends no tap. The touched view is returned either way.
        if (bounds.Contains(upLocal))
            control->SendTap();
        return touched;
    }
    if (auto* target = dynamic_cast<TapTarget*>(touched))
    {
        target->TapBegan(TapPointInView(root, touched, down));
        // A tap target hears the end even when the finger lifts outside it, and has to judge by
        // the location.
        target->TapEnded(upLocal);
    }
    return touched;
}

} // namespace UIKit
