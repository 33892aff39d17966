#pragma once
// The canvas manager: the list of root canvases in drawing order, each canvas's set of dirty
// canvas renderers, and the frame hooks through which the player loop fits, prepares and
// draws canvases. One per process, made when the canvas class starts. Main thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace UI
{
class Canvas;
class CanvasRenderer;

class CanvasManager
{
public:
    // An overlay canvas goes before the first root of greater sorting order; others at the end.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    // Position in the root list, or the list's length for a canvas that is not a root.
    int GetCanvasRenderOrder(const Canvas* canvas) const;
    void SortCanvases();
    const std::vector<Canvas*>& GetRootCanvases() const { return m_Roots; }

    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void SyncDirtyRenderers(Canvas* canvas);
    size_t GetDirtyRendererCount(const Canvas* canvas) const;

    // Invokes the scripts' "SendWillRenderCanvases"; nothing without scripts.
    static void SendWillRenderCanvases();

    // The frame hooks, in the order the loop calls them.
    void UpdateRootRectTransforms();
    void UpdateCameraPlacements();
    void EmitWorldCanvases();
    void EmitCameraCanvases();
    void DrawScreenOverlays();

private:
    std::vector<Canvas*> m_Roots;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
    // Renderers of the set being synchronised; reused so steady frames allocate nothing.
    std::vector<CanvasRenderer*> m_SyncScratch;
};

// Null before the canvas class started and after it stopped.
CanvasManager* GetCanvasManagerPtr();
CanvasManager& GetCanvasManager();
// Made and installed into the loop's hook slots by the canvas class; also for tests.
void CreateCanvasManager();
void DestroyCanvasManager();

// Whether a root list is in the order of the comparison (a goes first when both have the same
// mode: camera canvases farther first, overlays by sorting order).
bool CompareRootCanvases(const Canvas* a, const Canvas* b);
} // namespace UI
