#pragma once
// UI::CanvasRenderer (class 222): the native half of a graphic. It keeps the vertices,
// colour, material, texture and mask flag scripts hand it, records what changed in dirty
// bits and reports itself to the canvas manager; once per frame, before its canvas
// re-batches, it copies the changes into its element records in the canvas. It draws
// nothing itself. Main thread.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/MaterialFwd.h"
#include "Runtime/UI/CanvasElement.h"
#include "Runtime/UI/UIVertex.h"

#include <cstdint>

class Texture;

namespace UI
{
class Canvas;

// Dirty bits: the element parts a synchronisation refreshes.
enum CanvasRendererDirty : uint16_t
{
    kDirtyRect = 0x001,
    kDirtyMatrix = 0x002,
    kDirtyBounds = 0x004,
    kDirtyMaterial = 0x008,
    kDirtyMask = 0x010,
    kDirtyVertices = 0x020,
    kDirtyColor = 0x040,
    kDirtyGroupAlpha = 0x080,
    kDirtyOwnIndex = 0x100,
    kDirtyEvenInactive = 0x200,
    kDirtyMoveRebatches = 0x400,
    kDirtyAllButInactive = 0x5ff,
};

class CanvasRenderer : public Zozez::Component
{
    ZZ_OBJECT_CLASS(CanvasRenderer, Zozez::Component)
public:
    explicit CanvasRenderer(MemoryLabel label);
    // Unlinks both elements, clears and leaves the manager's dirty set.
    ~CanvasRenderer() override;

    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    // Copies count records; a count above 65535 or below 0 empties the renderer instead.
    void SetVertices(const UIVertex* vertices, int32_t count);
    void SetMaterial(Material* material, Texture* texture);
    void SetIsMask(bool mask);
    bool GetIsMask() const { return m_IsMask != 0; }
    void Clear();
    int32_t GetAbsoluteDepth() const;

    int32_t GetVertexCount() const { return m_VertexCount; }
    const UIVertex* GetVertices() const { return m_Vertices; }
    int32_t GetMaterialID() const { return m_Material; }
    int32_t GetTextureID() const { return m_Texture; }
    int32_t GetStencilPushMaterialID() const { return m_StencilPush; }
    int32_t GetStencilPopMaterialID() const { return m_StencilPop; }
    uint16_t GetDirtyBits() const { return m_Dirty; }
    Canvas* GetCanvas() const { return m_Canvas; }
    const CanvasElementLink& GetMainLink() const { return m_MainLink; }
    const CanvasElementLink& GetPopLink() const { return m_PopLink; }

    // The canvas's element-list rebuild: caches the nearest canvas and links this renderer's
    // main (kind 0 or 1) or mask-pop (kind 2) element when that canvas is the given one.
    void AttachToCanvas(Canvas& canvas, int kind);
    void UnlinkElements();
    void MarkCanvasMoved() { m_CanvasMoved = 1; }
    void SyncToCanvas();
    void OnTransformChanged(uint32_t mask);
    void OnCanvasGroupChanged();

private:
    void ReportDirty();
    void CreateStencilMaterials();
    void DestroyStencilMaterials();
    void FreeVertices();
    void MarkCanvasChainForRebuild(Canvas* canvas);
    Canvas* FindCanvas();

    ColorRGBAf m_Color;
    UIVertex* m_Vertices;
    int32_t m_VertexCount;
    int32_t m_Material;
    int32_t m_StencilPush;
    int32_t m_StencilPop;
    int32_t m_Texture;
    uint16_t m_Dirty;
    uint8_t m_IsMask;
    Canvas* m_Canvas;
    uint8_t m_CanvasMoved;
    CanvasElementLink m_MainLink;
    CanvasElementLink m_PopLink;
};
} // namespace UI
