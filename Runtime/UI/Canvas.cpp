/*
 * Keeps a canvas in the right list, sizes and places it for its render mode, and marks what must
 * be rebuilt. A canvas with no parent canvas, or one that overrides sorting, is listed by the
 * CanvasManager; another nested canvas sits in its parent's m_NestedCanvases. Hierarchy and
 * transform messages lead to UpdateParentCanvas, which moves the canvas between those lists, so
 * m_ParentCanvas and the lists must change together. Render mode, scale factor and pixels per unit
 * are taken from the root canvas. UpdateCanvasRectTransform lays out a screen-space root and then
 * walks down the nested canvases.
 */
#include "Runtime/UI/Canvas.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/ScreenManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/CanvasBatchMeshView.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/UINames.h"
#include "Runtime/UI/detail/UIObjectHelpers.h"

#include <algorithm>
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(UI::Canvas, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(UI::Canvas)

namespace UI
{
namespace
{
// The setters' floor, which keeps the division by m_ScaleFactor in the layout finite.
// CheckConsistency applies the larger floor below: a scale of 0.0005 passes SetScaleFactor but
// becomes 0.001 there.
constexpr float kMinimumScale = 0.0001F;
constexpr float kMinimumLoadedScale = 0.001F;

void CanvasTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<Canvas*>(receiver)->OnTransformChanged(static_cast<uint32_t>(data.GetInt()));
}

void CanvasHierarchyChanged(Object* receiver, int32_t, MessageData&)
{
    auto* canvas = static_cast<Canvas*>(receiver);
    // A canvas that is not added has no place in either list; AddToManager broadcasts this message
    // again once it is.
    if (canvas->IsAddedToManager())
        canvas->UpdateParentCanvas();
}

void BroadcastFromCanvas(Canvas& canvas, const MessageIdentifier& message)
{
    if (Transform* transform = detail::TransformOf(canvas))
    {
        MessageData data;
        transform->BroadcastMessageToHierarchy(message, data);
    }
}

Material* MakeDefaultMaterial(const char* shaderName, const char* materialName)
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    Material* material = Material::CreateMaterial(shader, detail::kRunTimeHideFlags);
    if (material != nullptr)
        material->SetName(materialName);
    return material;
}

// Keeps an instance ID rather than a pointer, so a material destroyed in the meantime resolves to
// null and is made anew instead of being left dangling. When none can be made, id becomes 0 and
// the next call tries again.
Material* ResolveMaterialID(int32_t& id, const char* shaderName, const char* materialName)
{
    PPtr<Material> reference;
    reference.SetInstanceID(id);
    Material* material = reference.Get();
    if (material == nullptr)
    {
        material = MakeDefaultMaterial(shaderName, materialName);
        id = material != nullptr ? material->GetInstanceID() : 0;
    }
    return material;
}

// Gives every canvas renderer below the canvas, not crossing into other canvases, the mark.
void MarkRenderersMoved(Transform& transform, const Canvas& canvas, int depth)
{
    if (depth >= kMaxTransformDepth)
        return;
    Zozez::GameObject* owner = transform.GetGameObjectPtr();
    if (owner == nullptr)
        return;
    // The starting object carries the canvas itself, so only deeper canvases end the walk; their
    // renderers belong to them.
    if (depth > 0 && owner->QueryComponentExact(kClassIDCanvas) != nullptr)
        return;
    for (int i = 0; i < owner->GetComponentCount(); ++i)
        if (owner->GetComponentClassIDAt(i) == kClassIDCanvasRenderer)
            static_cast<CanvasRenderer*>(owner->GetComponentAt(i))->MarkCanvasMoved();
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            MarkRenderersMoved(*child, canvas, depth + 1);
}
} // namespace

// Returns the nearest canvas, from start upwards, that is added to the manager. Callers looking
// for a parent pass the transform above their own, or they could find themselves.
Canvas* FindEnabledCanvasInParents(Transform* start)
{
    for (int depth = 0; start != nullptr && depth < kMaxTransformDepth; ++depth)
    {
        Zozez::GameObject* owner = start->GetGameObjectPtr();
        if (owner == nullptr)
            return nullptr;
        auto* found = static_cast<Canvas*>(GetComponentInParents(*owner, kClassIDCanvas));
        if (found == nullptr)
            return nullptr;
        if (found->IsAddedToManager())
            return found;
        // Continue above the canvas that was passed over; searching from its own object would find
        // the same one again.
        start = detail::TransformOf(*found);
        start = start != nullptr ? start->GetParent() : nullptr;
    }
    return nullptr;
}

CanvasBatchMesh::CanvasBatchMesh() = default;
CanvasBatchMesh::~CanvasBatchMesh() = default;
CanvasBatchMesh::CanvasBatchMesh(CanvasBatchMesh&&) noexcept = default;
CanvasBatchMesh& CanvasBatchMesh::operator=(CanvasBatchMesh&&) noexcept = default;

Canvas::Canvas(MemoryLabel label)
    : Behaviour(label), m_RenderMode(kRenderModeWorldSpace), m_OverlayMatrix(Matrix4x4f::identity),
      m_WorldToCanvas(Matrix4x4f::identity), m_BatchesDirty(1), m_ElementListDirty(1), m_ParentCanvas(nullptr),
      m_ProxyOrdinal(0.0F), m_ScaleFactor(1.0F), m_ReferencePixelsPerUnit(100.0F), m_PixelPerfect(0),
      m_OverridePixelPerfect(0), m_ReceivesEvents(1), m_PlaneDistance(100.0F), m_SortingLayerID(0),
      m_SortingOrder(0), m_OverrideSorting(0), m_BoundsDirty(1), m_CachedSortingLayerValue(0)
{
}

// Cuts the links in both directions, since parent and nested canvases hold raw pointers to each
// other. Nested canvases lose their parent here without being entered in the manager.
Canvas::~Canvas()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveCanvas(this);
    if (m_ParentCanvas != nullptr)
    {
        std::vector<Canvas*>& siblings = m_ParentCanvas->m_NestedCanvases;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (Canvas* nested : m_NestedCanvases)
        nested->m_ParentCanvas = nullptr;
    ClearBatchMeshes();
    ReleaseElements();
}

void Canvas::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &CanvasTransformChanged, kMessageInt);
    RegisterMessageHandler(kClassID, kOnCanvasHierarchyChanged, &CanvasHierarchyChanged, kMessageNoArgument);
    CreateCanvasManager();
}

void Canvas::CleanupClass()
{
    DestroyCanvasManager();
}

// Restores the stored settings to their defaults; the scale factor and reference pixels per unit
// keep their values.
void Canvas::Reset()
{
    Super::Reset();
    m_RenderMode = kRenderModeWorldSpace;
    m_Camera = nullptr;
    m_PlaneDistance = 100.0F;
    m_PixelPerfect = 0;
    m_ReceivesEvents = 1;
    m_OverrideSorting = 0;
    m_OverridePixelPerfect = 0;
    m_SortingLayerID = 0;
    m_SortingOrder = 0;
}

void Canvas::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_BatchesDirty = 1;
    m_ElementListDirty = 1;
    // A canvas created from code gets its layout at once, and the broadcast follows so that
    // receivers see the new size.
    if (IsAddedToManager() && mode == kAwakeCreatedFromCode)
    {
        UpdateCanvasRectTransform(true);
        BroadcastFromCanvas(*this, kOnRectTransformDimensionsChange);
    }
    // Caches the layer's index, narrowed to 16 bits, so that the ID need not be looked up at each
    // use. Modes with none of these bits keep the earlier index.
    if ((mode & (0x1 | 0x4 | 0x8)) != 0)
        m_CachedSortingLayerValue = int16_t(GetSortingLayerIndexFromUniqueID(m_SortingLayerID));
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated comparison so that NaN also takes the minimum.
    if (!(m_ScaleFactor >= kMinimumLoadedScale))
        m_ScaleFactor = kMinimumLoadedScale;
    CanvasManager* manager = GetCanvasManagerPtr();
    if (m_ParentCanvas != nullptr && manager != nullptr)
    {
        std::vector<Canvas*>& nested = m_ParentCanvas->m_NestedCanvases;
        const auto found = std::find(nested.begin(), nested.end(), this);
        // The override flag may have just been changed by loaded data, so list membership is
        // brought into line with it: the manager's list when set, the parent's list when clear.
        // Only a real change to the parent's list marks its elements dirty.
        if (m_OverrideSorting)
        {
            if (found != nested.end())
            {
                nested.erase(found);
                m_ParentCanvas->MarkElementListDirty();
            }
            // Taking the canvas out first lets the add start from the same state whether or not it
            // was listed before.
            manager->RemoveCanvas(this);
            manager->AddCanvas(this);
        }
        else
        {
            if (found == nested.end())
            {
                nested.push_back(this);
                m_ParentCanvas->MarkElementListDirty();
            }
            manager->RemoveCanvas(this);
        }
    }
    if (manager != nullptr && GetRenderMode() == kRenderModeScreenSpaceOverlay)
        manager->SortCanvases();
}

void Canvas::AddToManager()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddCanvas(this);
    // The broadcast makes added canvases look up their parent again through UpdateParentCanvas. It
    // can set m_ParentCanvas, which is why the parent is marked dirty only further down.
    BroadcastFromCanvas(*this, kOnCanvasHierarchyChanged);
    RefreshWorldToCanvas();
    m_BatchesDirty = 1;
    m_ElementListDirty = 1;
    if (m_ParentCanvas != nullptr)
    {
        m_ParentCanvas->m_BatchesDirty = 1;
        m_ParentCanvas->m_ElementListDirty = 1;
    }
}

void Canvas::RemoveFromManager()
{
    // The same test as in UpdateParentCanvas decides who lists the canvas, so only then is there a
    // manager entry to remove.
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveCanvas(this);
    }
    if (m_ParentCanvas != nullptr)
    {
        std::vector<Canvas*>& siblings = m_ParentCanvas->m_NestedCanvases;
        const auto found = std::find(siblings.begin(), siblings.end(), this);
        // A canvas that overrides sorting has a parent but is not in its list, so the search may
        // find nothing.
        if (found != siblings.end())
            siblings.erase(found);
        m_ParentCanvas->MarkElementListDirty();
    }
    BroadcastFromCanvas(*this, kOnCanvasHierarchyChanged);
    m_ParentCanvas = nullptr;
    ClearBatchMeshes();
    ReleaseElements();
}

// The root's mode counts for the whole chain. A screen-space camera root whose camera is missing
// or destroyed acts as an overlay, so a result of kRenderModeScreenSpaceCamera guarantees that the
// root has a camera.
int32_t Canvas::GetRenderMode() const
{
    const Canvas* root = this;
    for (int depth = 0; root->m_ParentCanvas != nullptr && depth < kMaxTransformDepth; ++depth)
        root = root->m_ParentCanvas;
    if (root->m_RenderMode == kRenderModeScreenSpaceCamera && root->m_Camera.Get() == nullptr)
        return kRenderModeScreenSpaceOverlay;
    return root->m_RenderMode;
}

Canvas* Canvas::GetRootCanvas()
{
    Canvas* root = this;
    for (int depth = 0; root->m_ParentCanvas != nullptr && depth < kMaxTransformDepth; ++depth)
        root = root->m_ParentCanvas;
    return root;
}

Camera* Canvas::GetCamera() const
{
    return m_Camera.Get();
}

void Canvas::SetCamera(Camera* camera)
{
    m_Camera = camera;
}

// Walks up to the first canvas that overrides the setting, or to the root. With a root set to 1
// and a child set to 0, the child gives 1 unless its override flag is set.
bool Canvas::GetPixelPerfect() const
{
    const Canvas* canvas = this;
    for (int depth = 0;
         canvas->m_ParentCanvas != nullptr && !canvas->m_OverridePixelPerfect && depth < kMaxTransformDepth; ++depth)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect != 0;
}

RectTransform* Canvas::GetRectTransform() const
{
    return AsRectTransform(detail::TransformOf(*this));
}

void Canvas::SetScaleFactor(float value)
{
    // Only the root's scale is used for layout, so a nested canvas hands the value up.
    if (m_ParentCanvas != nullptr)
    {
        m_ParentCanvas->SetScaleFactor(value);
        return;
    }
    const float v = std::max(kMinimumScale, value);
    // NaN has to be tested on value: std::max returns its first argument when the comparison
    // fails, so v would be 0.0001 and look valid.
    if (v == m_ScaleFactor || std::isnan(value))
        return;
    m_ScaleFactor = v;
    UpdateCanvasRectTransform(true);
    BroadcastFromCanvas(*this, kOnRectTransformDimensionsChange);
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    if (m_ParentCanvas != nullptr)
    {
        m_ParentCanvas->SetReferencePixelsPerUnit(value);
        return;
    }
    const float v = std::max(kMinimumScale, value);
    if (v == m_ReferencePixelsPerUnit || std::isnan(value))
        return;
    m_ReferencePixelsPerUnit = v;
    BroadcastFromCanvas(*this, kOnRectTransformDimensionsChange);
}

Material* Canvas::GetDefaultCanvasMaterial()
{
    static int32_t s_Material = 0;
    return ResolveMaterialID(s_Material, kDefaultUIShader, kDefaultUIMaterialName);
}

Material* Canvas::GetDefaultCanvasTextMaterial()
{
    static int32_t s_Material = 0;
    return ResolveMaterialID(s_Material, kDefaultUIFontShader, kDefaultTextMaterialName);
}

void Canvas::RefreshWorldToCanvas()
{
    if (Transform* transform = detail::TransformOf(*this))
        m_WorldToCanvas = transform->GetWorldToLocalMatrix();
}

// Marks this canvas and every ancestor, since a change here also alters the bounds of the canvases
// around it.
void Canvas::SetDirtyUpwards()
{
    for (Canvas* c = this; c != nullptr; c = c->m_ParentCanvas)
        c->m_BoundsDirty = 1;
}

void Canvas::UpdateParentCanvas()
{
    Transform* transform = detail::TransformOf(*this);
    Canvas* newParent = FindEnabledCanvasInParents(transform != nullptr ? transform->GetParent() : nullptr);
    if (newParent == m_ParentCanvas)
        return;
    // Both chains are marked: the old one must be walked before m_ParentCanvas is replaced.
    SetDirtyUpwards();
    if (newParent != nullptr)
        newParent->SetDirtyUpwards();

    CanvasManager* manager = GetCanvasManagerPtr();
    // Leave the old list while m_ParentCanvas still names the old parent; the entry into the new
    // list comes after the assignment. A canvas that overrides sorting leaves the manager and
    // enters it again.
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->RemoveCanvas(this);
    }
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
    {
        std::vector<Canvas*>& siblings = m_ParentCanvas->m_NestedCanvases;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_ParentCanvas->MarkElementListDirty();
    }
    m_ParentCanvas = newParent;
    if (newParent == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->AddCanvas(this);
    }
    else
    {
        newParent->m_NestedCanvases.push_back(this);
        newParent->MarkElementListDirty();
    }
}

void Canvas::OnTransformChanged(uint32_t mask)
{
    if (!IsAddedToManager())
        return;
    // The parent is settled first so that a change of sibling order marks the new parent's list
    // and not the former one's.
    if ((mask & kParentChanged) != 0)
        UpdateParentCanvas();
    if ((mask & kSiblingOrderChanged) != 0 && m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkElementListDirty();
    if (Transform* transform = detail::TransformOf(*this))
        MarkRenderersMoved(*transform, *this, 0);
    RefreshWorldToCanvas();
}

// Moves a screen-space camera root to the plane distance along the camera's view and gives it the
// camera's rotation. It sends no message but returns the change bits, so the caller can report
// them together with its own in one call.
uint32_t Canvas::PlaceInFrontOfCamera()
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kRenderModeScreenSpaceCamera)
        return 0;
    Camera* camera = m_Camera.Get();
    Transform* cameraTransform = camera != nullptr ? detail::TransformOf(*camera) : nullptr;
    RectTransform* rect = GetRectTransform();
    // A camera below the canvas would move along with it, and each placement would push both
    // further on.
    if (cameraTransform == nullptr || rect == nullptr || cameraTransform->IsChildOf(rect))
        return 0;
    Vector3f cameraPosition;
    Quaternionf cameraRotation;
    cameraTransform->GetPositionAndRotation(cameraPosition, cameraRotation);
    const Vector3f forward = RotateVectorByQuat(cameraRotation, Vector3f(0.0F, 0.0F, 1.0F));
    // For example, an unrotated camera at (0, 0, -10) with a plane distance of 100 puts the canvas
    // at (0, 0, 90).
    const Vector3f target = cameraPosition + forward * m_PlaneDistance;
    uint32_t mask = 0;
    // An unchanged pose leaves the mask at 0, which spares the hierarchy a change message.
    if (rect->GetPosition() != target)
    {
        rect->SetPositionSilently(target);
        mask |= kPositionChanged;
    }
    const Quaternionf rotation = rect->GetRotation();
    if (!(rotation == cameraRotation))
    {
        rect->SetRotationSilently(cameraRotation);
        mask |= kRotationChanged;
    }
    return mask;
}

void Canvas::UpdateCameraPlacement()
{
    const uint32_t mask = PlaceInFrontOfCamera();
    if (mask != 0)
        if (RectTransform* rect = GetRectTransform())
            rect->SendTransformChanged(mask);
}

// Drives the rect of a screen-space root: anchors, pivot, size, scale and position are
// overwritten. World-space and nested canvases keep theirs and only pass the call on. Changes to
// scale and pose are collected in mask and sent once, after all are in place.
void Canvas::UpdateCanvasRectTransform(bool place)
{
    RectTransform* rect = GetRectTransform();
    if ((m_RenderMode == kRenderModeScreenSpaceOverlay || m_RenderMode == kRenderModeScreenSpaceCamera) &&
        m_ParentCanvas == nullptr && rect != nullptr)
    {
        rect->SetAnchorMin(Vector2f(0.0F, 0.0F));
        rect->SetAnchorMax(Vector2f(0.0F, 0.0F));
        rect->SetPivot(Vector2f(0.5F, 0.5F));
        const int32_t mode = GetRenderMode();
        float w = 0.0F;
        float h = 0.0F;
        float s = 1.0F;
        if (mode != kRenderModeScreenSpaceOverlay)
        {
            // Not null here: this canvas is the root, and GetRenderMode reports an overlay when
            // the camera is missing.
            Camera* camera = m_Camera.Get();
            const Rectf target = camera->GetRenderTargetRect(true);
            w = target.width;
            h = target.height;
            // With no usable height the scale stays 1 before the factor, avoiding a division by
            // zero.
            if (h != 0.0F && !std::isnan(h))
            {
                // World height visible at the canvas plane. An orthographic size of 5 gives 10; a
                // 90 degree field of view at distance 100 gives 2 * 100 * tan(45 degrees) = 200.
                // Over a target 1000 pixels high, the first gives s = 0.01 world units per pixel.
                const float extent =
                    camera->GetOrthographic()
                        ? 2.0F * camera->GetOrthographicSize()
                        : 2.0F * m_PlaneDistance * std::tan(camera->GetFov() * 0.5F / 360.0F * 2.0F * 3.1415927F);
                s = extent / h;
            }
            s *= m_ScaleFactor;
        }
        else
        {
            ScreenManager* screen = GetScreenManagerPtr();
            w = screen != nullptr ? float(screen->GetWidth()) : 0.0F;
            h = screen != nullptr ? float(screen->GetHeight()) : 0.0F;
            s = m_ScaleFactor;
        }
        // Size shrinks as scale grows, so the canvas still covers the target: 1920 x 1080 at
        // factor 2 becomes 960 x 540 units drawn at scale 2.
        const Vector2f size(w / m_ScaleFactor, h / m_ScaleFactor);
        if (rect->GetSizeDelta() != size)
            rect->SetSizeDelta(size);
        uint32_t mask = 0;
        const Vector3f& scale = rect->GetLocalScale();
        if (scale.x != s || scale.y != s || scale.z != s)
        {
            rect->SetLocalScaleDeferred(Vector3f(s, s, s));
            mask |= kScaleChanged;
        }
        if (mode == kRenderModeScreenSpaceOverlay)
        {
            // The pivot is the centre, so half the screen size puts the lower left corner at the
            // origin.
            rect->SetAnchoredPosition(Vector2f(w * 0.5F, h * 0.5F));
            const Quaternionf rotation = rect->GetRotation();
            if (!(rotation == Quaternionf::identity()))
                rect->SetRotationSilently(Quaternionf::identity());
            // Set even when the rotation was already identity, so an overlay sends a change
            // message on each call.
            mask |= kRotationChanged;
        }
        else if (place)
        {
            mask |= PlaceInFrontOfCamera();
        }
        if (mask != 0)
            rect->SendTransformChanged(mask);
    }
    // Nested canvases have a parent and skip the block above; the call only travels on through
    // their own lists.
    for (size_t i = 0; i < m_NestedCanvases.size(); ++i)
        m_NestedCanvases[i]->UpdateCanvasRectTransform(true);
}

// The stored fields, in a fixed order that the data layout follows. The scale factor and reference
// pixels per unit are not among them, so they are run-time state.
template <class TransferFunction> void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera", kMetaFlagSettingsField);
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect", kMetaFlagBooleanUInt8);
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents", kMetaFlagBooleanUInt8);
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting", kMetaFlagBooleanUInt8);
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect", kMetaFlagBooleanUInt8);
    // Pads after the run of one-byte flags so that the sorting fields start aligned.
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kMetaFlagStored1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kMetaFlagStored1);
}
} // namespace UI
