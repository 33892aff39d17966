/*
 * Reads geometry from the view on each call, so the layer keeps no copy.
 */
#include "platform/uikit/Layer.h"

#include "platform/uikit/View.h"

namespace UIKit
{

Rect Layer::GetBounds() const
{
    return m_View.GetBounds();
}

float Layer::GetContentsScale() const
{
    return m_View.GetContentScaleFactor();
}

} // namespace UIKit
