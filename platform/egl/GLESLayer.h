#pragma once
// The drawable layer of a view rendered with OpenGL ES: a context gives a renderbuffer
// its storage (Context::RenderbufferStorageFromDrawable) and presents it. On the
// windowed host a present copies the renderbuffer to the view's window through an EGL
// window surface; without a window (headless, batch mode) the frame stays in the
// renderbuffer, where ReadPixels finds it. Main thread, like its view.

#include "platform/uikit/Layer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GLES
{

class Context;
struct ShareGroup;

enum class DrawableColorFormat
{
    kRGBA8,
    kRGB565,
};

class DrawableLayer final : public UIKit::Layer
{
public:
    explicit DrawableLayer(UIKit::View& view) : UIKit::Layer(view) {}
    ~DrawableLayer() override;

    // A view's layer maker for GL views (View::MakeLayer overrides call it).
    static std::unique_ptr<UIKit::Layer> Create(UIKit::View& view);

    // Taken into account the next time storage is given.
    void SetDrawableProperties(bool retainedBacking, DrawableColorFormat format);
    bool IsRetainedBacking() const { return m_RetainedBacking; }
    DrawableColorFormat GetColorFormat() const { return m_Format; }

    // Drawable size in pixels: the bounds times the contents scale, truncated.
    int GetDrawableWidth() const;
    int GetDrawableHeight() const;

    // The renderbuffer holding the drawable's storage (0 without storage), its size.
    uint32_t GetStorageRenderbuffer() const { return m_Renderbuffer; }
    int GetStorageWidth() const { return m_StorageWidth; }
    int GetStorageHeight() const { return m_StorageHeight; }
    uint64_t GetPresentCount() const { return m_PresentCount; }

    // With a context of the storage's share group current: the last rendered contents
    // as RGBA bytes, bottom row first.
    bool ReadPixels(std::vector<uint8_t>& rgba);

    void GeometryChanged() override;

private:
    friend class Context;
    friend struct ShareGroup;
    void Attach(const std::shared_ptr<ShareGroup>& group, uint32_t renderbuffer, int width, int height);
    void Detach();
    bool Present(Context& context);
    bool PresentToWindow(Context& context);
    void DestroyWindowSurface();

    std::weak_ptr<ShareGroup> m_ShareGroup;
    uint32_t m_Renderbuffer = 0;
    int m_StorageWidth = 0;
    int m_StorageHeight = 0;
    uint64_t m_PresentCount = 0;
    void* m_WindowSurface = nullptr; // EGLSurface
    uintptr_t m_SurfaceWindow = 0;    // native window the surface was made for
    DrawableColorFormat m_Format = DrawableColorFormat::kRGBA8;
    bool m_RetainedBacking = false;
    bool m_WindowSurfaceFailed = false;
};

} // namespace GLES
