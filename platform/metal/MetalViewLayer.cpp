/*
 * Sizes a Metal layer's drawables from its view's bounds and scale, once in the constructor and
 * again whenever GeometryChanged() is called.
 */
#include "platform/metal/MetalViewLayer.h"

MetalViewLayer::MetalViewLayer(UIKit::View& view) : UIKit::Layer(view)
{
    GeometryChanged();
}

std::unique_ptr<UIKit::Layer> MetalViewLayer::Create(UIKit::View& view)
{
    return std::make_unique<MetalViewLayer>(view);
}

void MetalViewLayer::GeometryChanged()
{
    const UIKit::Rect bounds = GetBounds();
    const float scale = GetContentsScale();
    // A width of 33.5 at scale 3 is 100.5 and becomes 100.
    m_Layer.drawableWidth = int(bounds.size.width * scale);
    m_Layer.drawableHeight = int(bounds.size.height * scale);
}
