#pragma once
// UI::Canvas (class 223): the root of a piece of interface. It decides how its subtree
// reaches the screen (overlay, in front of a camera, or in the world), fits a screen-space
// root's rect transform to its target, and batches the canvas renderers below it into
// meshes of one submesh per run of equal material and texture. Nested canvases take part
// in their parent's batches as proxies unless they override sorting. Main thread.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/MaterialFwd.h"
#include "Runtime/UI/CanvasElement.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Camera;
class MaterialPropertyBlock;
class Mesh;
class Transform;

namespace UI
{
class CanvasBatchMeshView;
class CanvasRenderer;
class RectTransform;

enum CanvasRenderMode : int32_t
{
    kRenderModeScreenSpaceOverlay = 0,
    kRenderModeScreenSpaceCamera = 1,
    kRenderModeWorldSpace = 2,
};

// One batched mesh of a canvas and what each of its submeshes draws with.
struct CanvasBatchMesh
{
    std::vector<int32_t> materials;
    std::vector<std::unique_ptr<MaterialPropertyBlock>> propertyBlocks;
    Mesh* mesh = nullptr;
    std::vector<uint8_t> nestedMarkers;
    // What intermediate renderers draw; lives exactly as long as the mesh.
    std::unique_ptr<CanvasBatchMeshView> view;

    CanvasBatchMesh();
    ~CanvasBatchMesh();
    CanvasBatchMesh(CanvasBatchMesh&&) noexcept;
    CanvasBatchMesh& operator=(CanvasBatchMesh&&) noexcept;
};

class Canvas : public Behaviour
{
    ZZ_OBJECT_CLASS(Canvas, Behaviour)
public:
    explicit Canvas(MemoryLabel label);
    ~Canvas() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // --- Settings ---
    int32_t GetRenderModeField() const { return m_RenderMode; }
    void SetRenderMode(int32_t mode) { m_RenderMode = mode; }
    // The root's mode; a camera root whose camera does not resolve counts as an overlay.
    int32_t GetRenderMode() const;
    Camera* GetCamera() const;
    void SetCamera(Camera* camera);
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    Canvas* GetRootCanvas();
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    bool GetPixelPerfect() const;
    void SetPixelPerfect(bool value) { m_PixelPerfect = value ? 1 : 0; }
    float GetScaleFactor() const { return m_ScaleFactor; }
    // Land on the root; at least 0.0001; equal or NaN values change nothing.
    void SetScaleFactor(float value);
    float GetReferencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value);
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float value) { m_PlaneDistance = value; }
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order) { m_SortingOrder = order; }
    uint32_t GetSortingLayerID() const { return m_SortingLayerID; }
    int16_t GetCachedSortingLayerValue() const { return m_CachedSortingLayerValue; }
    bool GetOverrideSorting() const { return m_OverrideSorting != 0; }
    void SetOverrideSorting(bool value) { m_OverrideSorting = value ? 1 : 0; }
    bool GetReceivesEvents() const { return m_ReceivesEvents != 0; }
    float GetProxyOrdinal() const { return m_ProxyOrdinal; }
    const std::vector<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }
    RectTransform* GetRectTransform() const;

    // The shared default materials ("UI/Default", "UI/Default Font"), made on first use.
    static Material* GetDefaultCanvasMaterial();
    static Material* GetDefaultCanvasTextMaterial();

    // --- Hierarchy and placement ---
    void UpdateParentCanvas();
    void UpdateCanvasRectTransform(bool place);
    void UpdateCameraPlacement();
    void OnTransformChanged(uint32_t mask);
    // Camera placement; returns the change bits it caused.
    uint32_t PlaceInFrontOfCamera();

    // --- Batching ---
    const Matrix4x4f& GetWorldToCanvasMatrix() const { return m_WorldToCanvas; }
    void AddRendererElement(CanvasElementLink& link);
    void RemoveRendererElement(CanvasElementLink& link);
    CanvasElement& GetElement(int index) { return m_Elements[size_t(index)]; }
    int GetElementCount() const { return int(m_Elements.size()); }
    void DetachAllElements();
    void ReleaseElements();
    void RebuildElementList();
    // The per-draw preparation; whether any submesh exists afterwards.
    bool UpdateBatches();
    void MarkElementListDirty() { m_ElementListDirty = 1; }
    void MarkBatchesDirty() { m_BatchesDirty = 1; }
    // Only the element's colour changed: unless the batches are rebuilt anyway, the next
    // update writes its vertices' colours again where the last rebuild put them.
    void MarkElementColorDirty(int index) { m_ColorDirtyElements.push_back(int32_t(index)); }
    void MarkBoundsDirty() { m_BoundsDirty = 1; }
    bool IsElementListDirty() const { return m_ElementListDirty != 0; }
    bool AreBatchesDirty() const { return m_BatchesDirty != 0; }
    bool IsElementTableEmpty() const { return m_Elements.empty(); }
    float GetCanvasAlpha();
    void ClearBatchMeshes();
    const std::map<int32_t, CanvasBatchMesh>& GetBatchMeshes() const { return m_BatchMeshes; }
    AABB GetLocalBounds() const;
    AABB GetBoundsWithNested();
    // The depths the last element-list rebuild computed, per element (tests and tools).
    static void ComputeElementDepths(const CanvasElement* elements, int count, int32_t* depths);

    // --- Drawing ---
    void DrawOverlay();
    void EmitToCamera(Camera* camera, int32_t& counter, bool place, bool force);

private:
    friend class CanvasManager;

    void RefreshWorldToCanvas();
    void SetDirtyUpwards();
    void AppendProxy(Canvas& nested);
    void AssignAbsoluteDepths(int32_t& counter);
    void RebuildBatchMeshes(int count, float alpha);
    void FillBatchMesh(CanvasBatchMesh& entry, int32_t key, const struct CanvasBatch* batches, int count, float alpha);
    // False when the colours cannot be written in place and the batches must be rebuilt.
    bool RewriteElementColors(float alpha);
    void SetupForDrawing();
    void DrawBatch(const CanvasBatchMesh& entry, int submesh);
    void EmitIntermediateRenderer(const CanvasBatchMesh& entry, int submesh, const Matrix4x4f& matrix, int layer,
                                  Camera* camera, int32_t counter);
    uint32_t SortingKey();

    // In the canvas's field order; the serialized ones are the render mode, camera, pixel
    // perfect flags, receives events, plane distance, sorting layer and order, override sorting.
    int32_t m_RenderMode;
    PPtr<Camera> m_Camera;
    // The overlay drawing matrix, recomputed at every use.
    Matrix4x4f m_OverlayMatrix;
    // Batching.
    Matrix4x4f m_WorldToCanvas;
    std::vector<CanvasElementLink*> m_Links;
    std::vector<CanvasElement> m_Elements;
    uint8_t m_BatchesDirty;
    uint8_t m_ElementListDirty;
    std::map<int32_t, CanvasBatchMesh> m_BatchMeshes;
    // Where the last rebuild wrote each element's vertices (batch mesh key -1: nowhere), with
    // the canvas alpha and colour space it wrote them for.
    struct ElementPlacement
    {
        int32_t meshKey = -1;
        int32_t firstVertex = 0;
    };
    std::vector<ElementPlacement> m_Placements;
    std::vector<int32_t> m_ColorDirtyElements;
    float m_BuiltAlpha = -1.0F;
    bool m_BuiltLinear = false;
    Canvas* m_ParentCanvas;
    float m_ProxyOrdinal;
    float m_ScaleFactor;
    float m_ReferencePixelsPerUnit;
    uint8_t m_PixelPerfect;
    uint8_t m_OverridePixelPerfect;
    uint8_t m_ReceivesEvents;
    float m_PlaneDistance;
    uint32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    uint8_t m_OverrideSorting;
    MinMaxAABB m_Bounds;
    uint8_t m_BoundsDirty;
    int16_t m_CachedSortingLayerValue;
    std::vector<Canvas*> m_NestedCanvases;

public:
    ZZ_DECLARE_OBJECT_SERIALIZE()
    // Version 2: "m_RenderMode", "m_Camera", "m_PlaneDistance", "m_PixelPerfect",
    // "m_ReceivesEvents", "m_OverrideSorting", "m_OverridePixelPerfect", "m_SortingLayerID",
    // "m_SortingOrder".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The nearest canvas at or above the game object that is enabled and active, or null.
Canvas* FindEnabledCanvasInParents(::Transform* start);
} // namespace UI
