/*
 * Feeds one UI graphic's vertices, colour, material and mask state into element records held by a
 * canvas. Setters and message handlers change the members, raise bits in m_Dirty and call
 * ReportDirty, which queues the renderer only while m_Canvas is set. AttachToCanvas links a main
 * or mask-pop element and raises the bits a fresh record needs. SyncToCanvas then writes the parts
 * whose bits are set, with matrix and bounds ahead of the rectangle and the mask kind ahead of the
 * material, and clears the bits. Changes of structure mark canvas element lists dirty instead of
 * editing elements.
 */
#include "Runtime/UI/CanvasRenderer.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/detail/UIObjectHelpers.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

ZZ_IMPLEMENT_OBJECT_CLASS(UI::CanvasRenderer, false)

namespace UI
{
namespace
{
// SetVertices does not clamp to this limit: 65536 vertices leave the renderer empty, not cut to
// 65535.
constexpr int32_t kMaxRendererVertices = 65535;

void RendererTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(static_cast<uint32_t>(data.GetInt()));
}

void RendererGroupChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
}

// Box of eight corners through the matrix, projected to x and y.
Rectf RectOfBounds(const MinMaxAABB& bounds, const Matrix4x4f& matrix)
{
    // The negated comparisons also catch NaN, which would fail a plain min > max test and slip
    // through.
    if (!(bounds.min.x <= bounds.max.x) || !(bounds.min.y <= bounds.max.y) || !(bounds.min.z <= bounds.max.z))
    {
        // An empty box has no corners; its rectangle is the empty one at the origin.
        return Rectf();
    }
    // Infinite starting values let the first corner set both ends; z stays unused because the
    // result is flat.
    Vector3f lo(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 0.0F);
    Vector3f hi(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0.0F);
    for (int i = 0; i < 8; ++i)
    {
        // Each bit of i picks max or min on one axis: i = 5 gives max.x, min.y, max.z. All eight
        // corners are needed because a rotation can make any of them the outermost.
        const Vector3f corner((i & 1) ? bounds.max.x : bounds.min.x, (i & 2) ? bounds.max.y : bounds.min.y,
                              (i & 4) ? bounds.max.z : bounds.min.z);
        const Vector3f p = matrix.MultiplyPoint3(corner);
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
    }
    return Rectf(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}
} // namespace

CanvasRenderer::CanvasRenderer(MemoryLabel label)
    : Zozez::Component(label), m_Color(1.0F, 1.0F, 1.0F, 1.0F), m_Vertices(nullptr), m_VertexCount(0), m_Material(0),
      m_StencilPush(0), m_StencilPop(0), m_Texture(0), m_Dirty(0), m_IsMask(0), m_Canvas(nullptr), m_CanvasMoved(0)
{
}

// Clear reports the renderer dirty again while m_Canvas is set, so the removal from the manager
// has to follow it; the other way round the manager would keep a pointer to a destroyed object.
CanvasRenderer::~CanvasRenderer()
{
    UnlinkElements();
    Clear();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, this);
    FreeVertices();
}

void CanvasRenderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &RendererTransformChanged, kMessageInt);
    RegisterMessageHandler(kClassID, kOnCanvasGroupChanged, &RendererGroupChanged, kMessageNoArgument);
}

// Only caches the canvas and requests a rebuild; the element itself is linked later, through
// AttachToCanvas. An inactive owner, a main element that is already linked or bit 0x1 in the mode
// skips this.
void CanvasRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Zozez::GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActive() || m_MainLink.IsLinked() || (mode & 0x1) != 0)
        return;
    m_Canvas = FindCanvas();
    if (m_Canvas != nullptr)
        MarkCanvasChainForRebuild(m_Canvas);
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_MainLink.IsLinked())
        m_MainLink.canvas->MarkElementListDirty();
}

// Returns null without a game object or without a canvas found from it, and callers store that
// null in m_Canvas.
Canvas* CanvasRenderer::FindCanvas()
{
    Zozez::GameObject* owner = GetGameObjectPtr();
    return owner != nullptr ? static_cast<Canvas*>(GetComponentInParents(*owner, kClassIDCanvas)) : nullptr;
}

// Marks the canvas and its parents, stopping after the first with elements.
void CanvasRenderer::MarkCanvasChainForRebuild(Canvas* canvas)
{
    canvas->MarkElementListDirty();
    for (Canvas* parent = canvas->GetParentCanvas(); parent != nullptr; parent = parent->GetParentCanvas())
    {
        parent->MarkElementListDirty();
        // The test comes after the marking, so the parent that ends the walk is marked too, while
        // parents with empty tables are passed through.
        if (!parent->IsElementTableEmpty())
            break;
    }
}

// Without a canvas the bits simply stay in m_Dirty, and a later report after a canvas is found
// covers them as well.
void CanvasRenderer::ReportDirty()
{
    if (m_Canvas != nullptr)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->AddDirtyRenderer(m_Canvas, this);
}

// Synchronised elements hold this same pointer, not a copy, so a caller that frees the buffer of a
// living renderer must also raise kDirtyVertices, as SetVertices and Clear do.
void CanvasRenderer::FreeVertices()
{
    std::free(m_Vertices);
    m_Vertices = nullptr;
    m_VertexCount = 0;
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    if (color != m_Color)
        m_Color = color;
    // The colour alone does not re-batch in SyncToCanvas. The second bit matters for a matrix or
    // rectangle change waiting in the same synchronisation, which then does.
    m_Dirty |= kDirtyColor | kDirtyMoveRebatches;
    ReportDirty();
}

void CanvasRenderer::SetVertices(const UIVertex* vertices, int32_t count)
{
    if (count < 0 || count > kMaxRendererVertices || (count > 0 && vertices == nullptr))
        count = 0;
    // An unchanged count reuses the buffer in place, so the pointer held by the elements stays
    // valid; a different count replaces the buffer.
    if (count != m_VertexCount)
    {
        FreeVertices();
        if (count > 0)
        {
            // 16-byte aligned, size rounded to the alignment as aligned_alloc asks.
            const size_t bytes = (size_t(count) * sizeof(UIVertex) + 15u) & ~size_t(15u);
            m_Vertices = static_cast<UIVertex*>(std::aligned_alloc(16, bytes));
        }
        // A failed allocation leaves a count of 0, which also skips the copy below, so the count
        // never promises vertices that are not there.
        m_VertexCount = m_Vertices != nullptr ? count : 0;
    }
    if (m_VertexCount > 0)
        std::memcpy(m_Vertices, vertices, size_t(m_VertexCount) * sizeof(UIVertex));
    m_Dirty |= kDirtyVertices | kDirtyBounds | kDirtyRect | kDirtyMoveRebatches;
    ReportDirty();
}

// Keeps instance IDs rather than pointers. The stencil materials are copies of the material, so a
// new material rebuilds them for a mask, after m_Material is stored because CreateStencilMaterials
// resolves that ID. A new texture leaves them alone.
void CanvasRenderer::SetMaterial(Material* material, Texture* texture)
{
    const int32_t materialID = material != nullptr ? material->GetInstanceID() : 0;
    const int32_t textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    const bool materialChanged = materialID != m_Material;
    if (materialChanged)
    {
        m_Material = materialID;
        DestroyStencilMaterials();
        if (m_IsMask)
            CreateStencilMaterials();
    }
    const bool textureChanged = textureID != m_Texture;
    m_Texture = textureID;
    if (!materialChanged && !textureChanged)
        return;
    m_Dirty |= kDirtyMaterial | kDirtyMoveRebatches;
    ReportDirty();
}

void CanvasRenderer::SetIsMask(bool mask)
{
    const uint8_t value = mask ? 1 : 0;
    if (value == m_IsMask)
        return;
    m_IsMask = value;
    if (m_IsMask)
        CreateStencilMaterials();
    else
        DestroyStencilMaterials();
    // Reuses the sibling-order path to mark the linked canvas's element list dirty, since a mask
    // flag affects which elements are needed. The new mask kind reaches the element when
    // AttachToCanvas raises kDirtyMask. The bits below are raised separately because this call can
    // return early once the list is dirty.
    OnTransformChanged(kSiblingOrderChanged);
    m_Dirty |= kDirtyMaterial | kDirtyMoveRebatches;
    ReportDirty();
}

// Empties the content but keeps the mask flag, the canvas and the element links, so the renderer
// can be filled again without a rebuild.
void CanvasRenderer::Clear()
{
    FreeVertices();
    if (m_Color != ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F))
        m_Color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    if (m_Material != 0)
    {
        m_Material = 0;
        DestroyStencilMaterials();
        if (m_IsMask)
            CreateStencilMaterials();
    }
    m_Texture = 0;
    // 0x66d is kDirtyRect, kDirtyBounds, kDirtyMaterial, kDirtyVertices, kDirtyColor,
    // kDirtyEvenInactive and kDirtyMoveRebatches. The inactive bit lets SyncToCanvas push the
    // emptied state even when the game object is inactive, so elements do not keep the freed
    // vertex pointer past that synchronisation.
    m_Dirty |= 0x66d;
    ReportDirty();
}

int32_t CanvasRenderer::GetAbsoluteDepth() const
{
    return m_MainLink.IsLinked() ? m_MainLink.absoluteDepth : -1;
}

// Builds the two materials a mask draws with from the source's stencil value s, where s + 1 is the
// write mask and s | (s + 1) the reference. With s = 0 these are 1 and 1; with s = 1 they are 2
// and 3; with s = 3 they are 4 and 7, so a run of low bits grows by one per step. Older copies
// must be destroyed first because their IDs are overwritten here. An unresolved source leaves the
// IDs as they were.
void CanvasRenderer::CreateStencilMaterials()
{
    Material* source = detail::ResolveInstance<Material>(m_Material);
    if (source == nullptr)
        return;
    static const int kStencil = PropertyNameToID("_Stencil");
    static const int kStencilOp = PropertyNameToID("_StencilOp");
    static const int kReadMask = PropertyNameToID("_StencilReadMask");
    static const int kWriteMask = PropertyNameToID("_StencilWriteMask");
    static const int kColorMask = PropertyNameToID("_ColorMask");
    const bool hasStencil = source->HasProperty(kStencil);
    const int32_t s = hasStencil ? static_cast<int32_t>(source->GetFloat(kStencil)) : 0;
    const float stencilValue = hasStencil ? source->GetFloat(kStencil) : 0.0F;

    Material* push = Material::CreateCopy(*source, detail::kRunTimeHideFlags);
    if (source->HasProperty(kStencilOp))
        push->SetFloat(kStencilOp, 2.0F);
    // The push copy reads through the incoming bits s only, while the pop copy below reads through
    // s | (s + 1), which includes the bit that the push reference adds.
    if (source->HasProperty(kReadMask) && hasStencil)
        push->SetFloat(kReadMask, stencilValue);
    if (source->HasProperty(kWriteMask) && hasStencil)
        push->SetFloat(kWriteMask, float(s + 1));
    if (hasStencil)
        push->SetFloat(kStencil, float(s | (s + 1)));
    m_StencilPush = push->GetInstanceID();

    Material* pop = Material::CreateCopy(*source, detail::kRunTimeHideFlags);
    pop->SetFloat(kStencilOp, 1.0F);
    pop->SetFloat(kColorMask, 0.0F);
    if (source->HasProperty(kReadMask) && hasStencil)
        pop->SetFloat(kReadMask, float(s | (s + 1)));
    if (source->HasProperty(kWriteMask) && hasStencil)
        pop->SetFloat(kWriteMask, float(s + 1));
    if (hasStencil)
        pop->SetFloat(kStencil, float(s | (s + 1)));
    m_StencilPop = pop->GetInstanceID();
}

void CanvasRenderer::DestroyStencilMaterials()
{
    for (int32_t* id : {&m_StencilPush, &m_StencilPop})
    {
        if (Material* material = detail::ResolveInstance<Material>(*id))
            DestroyObjectHighLevel(material);
        *id = 0;
    }
}

void CanvasRenderer::AttachToCanvas(Canvas& canvas, int kind)
{
    // Refreshed before the comparison, so a renderer that now belongs to another canvas stays
    // unlinked here but leaves with m_Canvas corrected.
    m_Canvas = FindCanvas();
    if (m_Canvas != &canvas)
        return;
    canvas.AddRendererElement(kind == kMaskKindPop ? m_PopLink : m_MainLink);
    // A newly linked element holds nothing from this renderer yet, so all parts are written.
    // Or-ing keeps a pending kDirtyEvenInactive.
    m_Dirty |= kDirtyAllButInactive;
    ReportDirty();
}

void CanvasRenderer::UnlinkElements()
{
    for (CanvasElementLink* link : {&m_MainLink, &m_PopLink})
        if (link->IsLinked())
            link->canvas->RemoveRendererElement(*link);
}

void CanvasRenderer::OnTransformChanged(uint32_t mask)
{
    // One-shot flag: the next transform message consumes it whichever branch is taken. If an
    // ancestor moved and the canvas is not pixel perfect, matrix and rectangle are refreshed
    // without kDirtyMoveRebatches, so this move alone does not force new batches.
    if (m_CanvasMoved)
    {
        m_CanvasMoved = 0;
        const bool pixelPerfect =
            m_Canvas != nullptr && m_Canvas->GetRenderMode() != kRenderModeWorldSpace && m_Canvas->GetPixelPerfect();
        if ((mask & kAncestorChanged) != 0 && !pixelPerfect)
        {
            m_Dirty |= kDirtyMatrix | kDirtyRect;
            ReportDirty();
            return;
        }
    }
    if ((mask & kParentChanged) != 0)
    {
        // Uses the old m_Canvas, the one the report was filed with, so it must run before the
        // lookup replaces it.
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveDirtyRenderer(m_Canvas, this);
        m_Canvas = FindCanvas();
        if (m_Canvas != nullptr)
        {
            m_Canvas->MarkElementListDirty();
            // The main element may still sit in the previous canvas, which then needs its own
            // rebuild to let it go.
            if (m_MainLink.IsLinked() && m_MainLink.canvas != m_Canvas)
                m_MainLink.canvas->MarkElementListDirty();
            MarkCanvasChainForRebuild(m_Canvas);
        }
        else if (m_MainLink.IsLinked())
        {
            m_MainLink.canvas->MarkElementListDirty();
        }
    }
    if ((mask & kSiblingOrderChanged) != 0 && m_MainLink.IsLinked())
        m_MainLink.canvas->MarkElementListDirty();
    // On a pixel-perfect canvas outside world space, a move, rotation or scale also sends the game
    // object the message used for changed dimensions.
    if ((mask & (kPositionChanged | kRotationChanged | kScaleChanged)) != 0 && m_Canvas != nullptr &&
        m_Canvas->GetRenderMode() != kRenderModeWorldSpace && m_Canvas->GetPixelPerfect())
    {
        if (Zozez::GameObject* owner = GetGameObjectPtr())
        {
            MessageData data;
            owner->SendMessageAny(kOnRectTransformDimensionsChange, data);
        }
    }
    // A pending list rebuild makes AttachToCanvas raise these bits anyway, so there is nothing to
    // report yet.
    if (m_MainLink.IsLinked() && m_MainLink.canvas->IsElementListDirty())
        return;
    m_Dirty |= kDirtyMatrix | kDirtyRect | kDirtyMoveRebatches;
    ReportDirty();
}

void CanvasRenderer::OnCanvasGroupChanged()
{
    m_Dirty |= kDirtyGroupAlpha | kDirtyMoveRebatches;
    ReportDirty();
}

// Returns with the bits intact when no element is linked or the owner is inactive, so nothing is
// lost until a later call can write it. With kDirtyEvenInactive set, an inactive owner gets all
// its pending parts written, not just that one.
void CanvasRenderer::SyncToCanvas()
{
    if (m_Dirty == 0 || (!m_MainLink.IsLinked() && !m_PopLink.IsLinked()))
        return;
    Zozez::GameObject* owner = GetGameObjectPtr();
    if ((owner == nullptr || !owner->IsActive()) && (m_Dirty & kDirtyEvenInactive) == 0)
        return;

    const uint16_t dirty = m_Dirty;
    const bool moveRebatches = (dirty & kDirtyMoveRebatches) != 0;
    // Index 0 is the main element and index 1 the mask-pop element in the arrays and in each
    // lambda's i; an unlinked one is null and skipped. The two may lie in different canvases, so
    // canvas-relative values are computed per element.
    CanvasElement* elements[2] = {
        m_MainLink.IsLinked() ? &m_MainLink.canvas->GetElement(m_MainLink.elementIndex) : nullptr,
        m_PopLink.IsLinked() ? &m_PopLink.canvas->GetElement(m_PopLink.elementIndex) : nullptr,
    };
    Canvas* canvases[2] = {m_MainLink.canvas, m_PopLink.canvas};
    auto each = [&](bool rebatch, auto&& write)
    {
        for (int i = 0; i < 2; ++i)
        {
            if (elements[i] == nullptr)
                continue;
            write(*elements[i], i);
            if (rebatch)
                canvases[i]->MarkBatchesDirty();
        }
    };

    if (dirty & kDirtyOwnIndex)
        each(true,
             [&](CanvasElement& e, int i) {
                 // Both records name the main element: with main at 3 and pop at 7, each stores 3.
                 // A pop element without a main one stores -1.
                 e.ownIndex = i == 0 ? m_MainLink.elementIndex : (m_MainLink.IsLinked() ? m_MainLink.elementIndex : -1);
             });
    if (dirty & kDirtyMatrix)
    {
        Matrix4x4f world;
        if (Transform* transform = detail::TransformOf(*this))
            transform->CalculateTransformMatrix(world);
        else
            world = Matrix4x4f::identity;
        each(moveRebatches,
             [&](CanvasElement& e, int i)
             {
                 // Yields world-to-canvas times local-to-world, so local vertices land in the
                 // space of the canvas holding that element.
                 e.matrix = canvases[i]->GetWorldToCanvasMatrix();
                 e.matrix *= world;
             });
    }
    if (dirty & kDirtyVertices)
        each(true,
             [&](CanvasElement& e, int)
             {
                 // Borrowed pointer; this renderer keeps ownership of the buffer.
                 e.vertices = m_Vertices;
                 e.vertexCount = m_VertexCount;
             });
    if (dirty & kDirtyBounds)
    {
        // With no vertices the box keeps its default-constructed value.
        MinMaxAABB bounds;
        for (int32_t v = 0; v < m_VertexCount; ++v)
        {
            const Vector3f& p = m_Vertices[v].position;
            bounds.min =
                Vector3f(std::min(bounds.min.x, p.x), std::min(bounds.min.y, p.y), std::min(bounds.min.z, p.z));
            bounds.max =
                Vector3f(std::max(bounds.max.x, p.x), std::max(bounds.max.y, p.y), std::max(bounds.max.z, p.z));
        }
        each(true, [&](CanvasElement& e, int) { e.localBounds = bounds; });
    }
    // Reads the element's own bounds and matrix, so it must follow both blocks above.
    if (dirty & kDirtyRect)
        each(moveRebatches, [&](CanvasElement& e, int) { e.rect = RectOfBounds(e.localBounds, e.matrix); });
    if (dirty & kDirtyMask)
        each(true, [&](CanvasElement& e, int i) { e.maskKind = i == 0 ? int32_t(m_IsMask) : kMaskKindPop; });
    if (dirty & kDirtyColor)
        each(false,
             [&](CanvasElement& e, int i)
             {
                 e.color = m_Color;
                 // Marks just this element's colour in the canvas, which is why the colour can
                 // change without a re-batch.
                 canvases[i]->MarkElementColorDirty(i == 0 ? m_MainLink.elementIndex : m_PopLink.elementIndex);
             });
    if (dirty & kDirtyGroupAlpha)
        each(true,
             [&](CanvasElement& e, int i)
             {
                 // The canvas's transform is handed over as the stop for the group lookup, and 1.0
                 // as the starting alpha.
                 Transform* stop = detail::TransformOf(*canvases[i]);
                 e.groupAlpha = GetGroupAlpha(detail::TransformOf(*this), stop, 1.0F);
             });
    if (dirty & kDirtyMaterial)
        each(true,
             [&](CanvasElement& e, int)
             {
                 // Chooses by the element's stored mask kind, so the kDirtyMask block has to run
                 // first; otherwise a fresh pop element could be given the wrong material.
                 e.material = e.maskKind == kMaskKindPop ? m_StencilPop
                                                         : (e.maskKind == kMaskKindPush ? m_StencilPush : m_Material);
                 e.texture = m_Texture;
             });
    m_Dirty = 0;
}
} // namespace UI
