#pragma once
// The drawing layer behind a view. The window layer itself draws nothing; layer
// kinds that render (the GL layer of platform/egl) derive from it. Owned by its view;
// main thread only.

#include "platform/uikit/Geometry.h"

namespace UIKit
{

class View;

class Layer
{
public:
    explicit Layer(View& view) : m_View(view) {}
    virtual ~Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    View& GetView() const { return m_View; }
    // The view's bounds (points) and content scale: the drawable is bounds times scale.
    Rect GetBounds() const;
    float GetContentsScale() const;
    bool IsOpaque() const { return m_Opaque; }
    void SetOpaque(bool opaque) { m_Opaque = opaque; }

    // Called after the view's bounds, scale or window changed.
    virtual void GeometryChanged() {}

private:
    View& m_View;
    bool m_Opaque = false;
};

} // namespace UIKit
