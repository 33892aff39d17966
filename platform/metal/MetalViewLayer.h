#pragma once
// The drawing layer of a view rendered with Metal: a CAMetalLayer whose drawables take
// the view's size in pixels (bounds times content scale, truncated). Main thread, like
// its view; the Metal layer itself hands out drawables on any thread.

#include "platform/metal/Metal.h"
#include "platform/uikit/Layer.h"

#include <memory>

class MetalViewLayer final : public UIKit::Layer
{
public:
    explicit MetalViewLayer(UIKit::View& view);

    // A view's layer maker for Metal views (View::MakeLayer overrides call it).
    static std::unique_ptr<UIKit::Layer> Create(UIKit::View& view);

    CAMetalLayer& GetMetalLayer() { return m_Layer; }

    void GeometryChanged() override;

private:
    CAMetalLayer m_Layer;
};
