#pragma once
// The full-screen game view on the main screen: it tracks its size in points and the
// orientation of its content, reports the pixel size to the engine, rebuilds the main
// display's rendering surface when size or rendering settings change, and passes touches
// on. Its base picks the drawing layer of the selected rendering API. Main thread.

#include "Classes/Zozez/GlesHelper.h"
#include "platform/uikit/View.h"

#include <cstdint>

// What the view asks of the engine (filled by the player's entry points; each may be null).
struct ZozezViewEngineHooks
{
    void (*reportSurfaceSize)(uint32_t width, uint32_t height, int orientation) = nullptr;
    // The screen manager's requested size when above 0, else its current size.
    void (*getRenderingSize)(int* width, int* height) = nullptr;
    int (*getSampleCount)() = nullptr;
    bool (*use32BitColor)() = nullptr;
    bool (*use24BitDepth)() = nullptr;
    // Hands the main surface's buffers to the engine as its back buffer.
    void (*setBackBuffers)(RenderSurfaceBase* color, RenderSurfaceBase* depth) = nullptr;
    bool (*isRenderingInitialised)() = nullptr;
    bool (*isApplicationReady)() = nullptr;
    bool (*isPaused)() = nullptr;
    void (*repaintFrame)() = nullptr;
    void (*setSkipPresent)(bool skip) = nullptr;
    // Phase: 0 began, 1 moved, 2 ended, 3 cancelled.
    void (*queueTouches)(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event, int phase) = nullptr;
};
void SetZozezViewEngineHooks(const ZozezViewEngineHooks& hooks);
const ZozezViewEngineHooks& GetZozezViewEngineHooks();

class ZozezRenderingView : public UIKit::View
{
public:
    explicit ZozezRenderingView(UIKit::Rect frame) : UIKit::View(frame) {}
    // Installs the layer kind of an API: 2 and 3 give the GL drawable layer, Metal the
    // Metal layer; anything else gives none.
    static void InitializeForAPI(int api);
    static int GetLayerAPI();

protected:
    std::unique_ptr<UIKit::Layer> MakeLayer() override;
};

class ZozezView : public ZozezRenderingView
{
public:
    ZozezView(UIKit::Rect frame, float scale);
    explicit ZozezView(UIKit::Rect frame) : ZozezView(frame, 1.0f) {}
    // The main screen's bounds and scale.
    static std::unique_ptr<ZozezView> CreateFromMainScreen();

    void LayoutSubviews() override;
    void OnUpdateSurfaceSize(UIKit::Size size);
    void WillRotateTo(int orientation);
    void DidRotate();
    void RecreateGLESSurfaceIfNeeded();
    void RecreateGLESSurface();

    int GetContentOrientation() const { return m_CurOrientation; }
    bool NeedsRecreate() const { return m_RecreateView; }
    uint32_t GetReportedWidth() const { return m_ReportedWidth; }
    uint32_t GetReportedHeight() const { return m_ReportedHeight; }

    void TouchesBegan(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event) override;
    void TouchesMoved(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event) override;
    void TouchesEnded(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event) override;
    void TouchesCancelled(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event) override;

private:
    RenderingSurfaceParams CurrentSettings() const;

    UIKit::Size m_SurfaceSize;
    int32_t m_CurOrientation = 1;
    bool m_RecreateView = false;
    uint32_t m_ReportedWidth = 0;
    uint32_t m_ReportedHeight = 0;
};
