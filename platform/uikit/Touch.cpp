/*
 * Converts a touch's stored window points into a view's coordinates, or returns them unchanged
 * without a view.
 */
#include "platform/uikit/Touch.h"

namespace UIKit
{

Point Touch::LocationInView(const View* view) const
{
    return view ? view->ConvertPointFromView(m_Location, nullptr) : m_Location;
}

Point Touch::PreviousLocationInView(const View* view) const
{
    return view ? view->ConvertPointFromView(m_PreviousLocation, nullptr) : m_PreviousLocation;
}

} // namespace UIKit
