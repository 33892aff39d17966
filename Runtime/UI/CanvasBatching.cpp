// Canvas batching: the element list from the hierarchy, depths from overlaps, the sort into
// batches of equal material and texture, and the batched meshes in canvas space.
#include "Runtime/UI/Canvas.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Texture.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/UI/CanvasBatchMeshView.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/UINames.h"
#include "Runtime/UI/detail/UIObjectHelpers.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace UI
{
// A run of sorted elements that becomes one submesh. `first` points into the scratch `sorted`
// array and the run is the `elementCount` entries from there, so a batch is valid until that array
// next changes. A proxy's batch keeps vertexCount 0 and drawable 0.
struct CanvasBatch
{
    int32_t vertexCount = 0;
    const CanvasElement* first = nullptr;
    int32_t elementCount = 0;
    uint8_t drawable = 0;
};

namespace
{
// Batch meshes use 16-bit indices: with 65535 vertices the highest index is 65534, which still
// fits.
constexpr int32_t kMaxMeshVertices = 65535;
constexpr int kDepthBucketSize = 16;

// Scratch arrays of the rebuilds, kept between frames so steady frames allocate nothing.
struct BatchingScratch
{
    std::vector<Zozez::Component*> renderers;
    std::vector<CanvasRenderer*> maskStack;
    std::vector<int32_t> depths;
    std::vector<Rectf> buckets;
    std::vector<int32_t> order;
    std::vector<CanvasElement> sorted;
    std::vector<CanvasBatch> batches;
    std::vector<uint16_t> indices;
};

// One instance is shared by the canvases, which relies on rebuilds staying on the main thread. Its
// contents hold for the rebuild in progress and are overwritten by the next one.
BatchingScratch& Scratch()
{
    static BatchingScratch scratch;
    return scratch;
}

// Touching edges count as overlap: x ranges 0 to 10 and 10 to 20 overlap if the y ranges do. The
// test negates "apart", so a NaN coordinate cannot make two rects count as separate.
bool RectsOverlap(const Rectf& a, const Rectf& b)
{
    return !(a.x + a.width < b.x || a.x > b.x + b.width || a.y + a.height < b.y || a.y > b.y + b.height);
}

Rectf UnionRect(const Rectf& a, const Rectf& b)
{
    const float x0 = std::min(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width);
    const float y1 = std::max(a.y + a.height, b.y + b.height);
    return Rectf(x0, y0, x1 - x0, y1 - y0);
}

// A proxy counts although it has no vertices of its own: it must get a depth so that elements over
// and under the nested canvas stay on their side of it.
bool IsDrawable(const CanvasElement& e)
{
    return (e.vertexCount != 0 && e.material != 0) || e.proxy != 0;
}

// The sRGB decoding curve: 0.5 gives about 0.214. Values above 1 are not clamped here; ToByte does
// that after the tint is applied.
float GammaToLinear(float c)
{
    if (c <= 0.04045F)
        return c / 12.92F;
    if (c < 1.0F)
        return std::pow((c + 0.055F) / 1.055F, 2.4F);
    return std::pow(c, 2.4F);
}

// An element's tint of its vertex colours: its colour (made linear in a linear colour
// space) with the canvas's and its group's alpha.
ColorRGBAf ElementTint(const CanvasElement& e, bool linear, float tintAlpha)
{
    ColorRGBAf tint = e.color;
    // Alpha is left out of the conversion because it is a blend factor, not a colour.
    if (linear)
        tint = ColorRGBAf(GammaToLinear(tint.r), GammaToLinear(tint.g), GammaToLinear(tint.b), tint.a);
    tint.a *= tintAlpha * e.groupAlpha;
    return tint;
}

// Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5, so 128.
uint8_t ToByte(float c)
{
    if (c < 0.0F)
        return 0;
    if (c > 1.0F)
        return 255;
    return static_cast<uint8_t>(c * 255.0F + 0.5F);
}

// Both factors are made linear before they are multiplied. In a linear colour space a white vertex
// under a tint authored as 0.5 is stored as about 0.214, so byte 55; in gamma space it would be
// 128.
ColorRGBA32 VertexColor(const UIVertex& in, const ColorRGBAf& tint, bool linear)
{
    float c[4] = {in.color.r / 255.0F, in.color.g / 255.0F, in.color.b / 255.0F, in.color.a / 255.0F};
    if (linear)
        for (int ch = 0; ch < 3; ++ch)
            c[ch] = GammaToLinear(c[ch]);
    return ColorRGBA32(ToByte(c[0] * tint.r), ToByte(c[1] * tint.g), ToByte(c[2] * tint.b), ToByte(c[3] * tint.a));
}

// The canvas alpha as a batch mesh's vertex colours carry it.
float TintAlphaOf(float alpha)
{
    // The alpha is rounded to a byte step first: 0.5 becomes 128 and comes back as 128/255, about
    // 0.502. The full rebuild and the colour rewrite both go through here, so they produce the
    // same bytes for the same alpha.
    const uint8_t canvasAlpha = static_cast<uint8_t>(alpha * 255.0F + 0.5F);
    return float(canvasAlpha) / 255.0F;
}

// A negated test, so a NaN corner counts as empty too. A box whose min equals its max is not
// empty.
bool IsEmptyBox(const MinMaxAABB& box)
{
    return !(box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z);
}

void Encapsulate(MinMaxAABB& box, const MinMaxAABB& other)
{
    // An empty box has unordered or NaN corners, which must not stretch the result.
    if (IsEmptyBox(other))
        return;
    box.min =
        Vector3f(std::min(box.min.x, other.min.x), std::min(box.min.y, other.min.y), std::min(box.min.z, other.min.z));
    box.max =
        Vector3f(std::max(box.max.x, other.max.x), std::max(box.max.y, other.max.y), std::max(box.max.z, other.max.z));
}

MinMaxAABB ToMinMax(const AABB& box)
{
    return MinMaxAABB(box.GetMin(), box.GetMax());
}

AABB ToCentreExtent(const MinMaxAABB& box)
{
    // The corners of an empty box would give a negative or NaN extent, so it becomes a default
    // AABB. Otherwise 2 to 6 on an axis gives centre 4 and extent 2.
    if (IsEmptyBox(box))
        return AABB();
    return AABB((box.min + box.max) * 0.5F, (box.max - box.min) * 0.5F);
}

// Sorting layer counts first, unless the canvas is drawn as an overlay, then sorting order, then
// the place of the proxy in the element list. An ordinal of -1 means no proxy and goes last: 2,
// -1, 0 sorts to 0, 2, -1.
bool CompareNestedCanvases(const Canvas* a, const Canvas* b)
{
    if (a->GetRenderMode() != kRenderModeScreenSpaceOverlay &&
        a->GetCachedSortingLayerValue() != b->GetCachedSortingLayerValue())
        return a->GetCachedSortingLayerValue() < b->GetCachedSortingLayerValue();
    if (a->GetSortingOrder() != b->GetSortingOrder())
        return a->GetSortingOrder() < b->GetSortingOrder();
    if (a->GetProxyOrdinal() == -1.0F)
        return false;
    if (b->GetProxyOrdinal() == -1.0F)
        return true;
    return a->GetProxyOrdinal() < b->GetProxyOrdinal();
}
} // namespace

// The link learns two positions because the two arrays drift apart: proxies enter m_Elements but
// not m_Links. With renderer, proxy, renderer the links get element indices 0 and 2 but slots 0
// and 1. The canvas keeps a pointer to the link, so the link must be removed or detached before it
// is destroyed.
void Canvas::AddRendererElement(CanvasElementLink& link)
{
    if (m_Elements.size() == m_Elements.capacity())
        m_Elements.reserve(std::max<size_t>(1, m_Elements.capacity() * 2));
    if (m_Links.size() == m_Links.capacity())
        m_Links.reserve(std::max<size_t>(1, m_Links.capacity() * 2));
    link.canvas = this;
    link.elementIndex = int32_t(m_Elements.size());
    link.slotIndex = int32_t(m_Links.size());
    m_Elements.emplace_back();
    m_Links.push_back(&link);
    m_BatchesDirty = 1;
    m_ElementListDirty = 1;
}

// Works on the canvas the link names, which need not be this one. The slot is set to null and not
// erased, so the slot indices held by other links stay right, and the element itself stays until
// the list is rebuilt. A link without a canvas just marks this canvas dirty.
void Canvas::RemoveRendererElement(CanvasElementLink& link)
{
    if (link.canvas != nullptr)
    {
        // Kept in a local because the link is reset before the owner's flags are set.
        Canvas* owner = link.canvas;
        if (link.slotIndex >= 0 && size_t(link.slotIndex) < owner->m_Links.size())
            owner->m_Links[size_t(link.slotIndex)] = nullptr;
        link.Reset();
        owner->m_BatchesDirty = 1;
        owner->m_ElementListDirty = 1;
        return;
    }
    m_BatchesDirty = 1;
    m_ElementListDirty = 1;
}

void Canvas::DetachAllElements()
{
    // A link that names another canvas by now is left alone, so its newer attachment survives.
    // Null slots come from removed elements.
    for (CanvasElementLink* link : m_Links)
        if (link != nullptr && link->canvas == this)
            link->Reset();
    m_Links.clear();
    m_Elements.clear();
}

void Canvas::ReleaseElements()
{
    DetachAllElements();
    m_Links.shrink_to_fit();
    m_Elements.shrink_to_fit();
}

void Canvas::AppendProxy(Canvas& nested)
{
    CanvasElement proxy;
    proxy.proxy = 1;
    if (RectTransform* rect = nested.GetRectTransform())
    {
        const Rectf r = rect->GetRect();
        // A rect may have negative width or height, so the corners are ordered here: x 10 with
        // width -4 gives 6 to 10.
        proxy.localBounds = MinMaxAABB(Vector3f(std::min(r.x, r.x + r.width), std::min(r.y, r.y + r.height), 0.0F),
                                       Vector3f(std::max(r.x, r.x + r.width), std::max(r.y, r.y + r.height), 0.0F));
        Matrix4x4f world;
        rect->CalculateTransformMatrix(world);
        proxy.matrix = m_WorldToCanvas;
        proxy.matrix *= world;
        Vector3f lo(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 0.0F);
        Vector3f hi = -lo;
        // Bits 0 and 1 of i pick the x and y side, which visits the four corners. Taking the
        // extremes after the transform gives an upright box even when the nested canvas is
        // rotated.
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f corner((i & 1) ? proxy.localBounds.max.x : proxy.localBounds.min.x,
                                  (i & 2) ? proxy.localBounds.max.y : proxy.localBounds.min.y, 0.0F);
            const Vector3f p = proxy.matrix.MultiplyPoint3(corner);
            lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), 0.0F);
            hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), 0.0F);
        }
        proxy.rect = Rectf(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    }
    if (m_Elements.size() == m_Elements.capacity())
        m_Elements.reserve(std::max<size_t>(1, m_Elements.capacity() * 2));
    m_Elements.push_back(proxy);
}

// Walks the renderers below this canvas and lets each attach again, adding proxies where nested
// canvases first show up. Afterwards it sorts the nested canvases and renumbers absolute depths.
// The old links are detached first, since their indices refer to the list being thrown away.
void Canvas::RebuildElementList()
{
    if (!m_ElementListDirty)
        return;
    BatchingScratch& scratch = Scratch();
    scratch.renderers.clear();
    if (Zozez::GameObject* owner = GetGameObjectPtr())
        GetComponentsOfExactClassInHierarchy(*owner, kClassIDCanvasRenderer, scratch.renderers);

    DetachAllElements();
    // -1 marks "no proxy yet" for the walk below; a value left from the last rebuild would keep
    // the nested canvas from getting its proxy.
    for (Canvas* nested : m_NestedCanvases)
        nested->m_ProxyOrdinal = -1.0F;

    float nextOrdinal = 0.0F;
    scratch.maskStack.clear();
    for (Zozez::Component* component : scratch.renderers)
    {
        auto* renderer = static_cast<CanvasRenderer*>(component);
        Transform* rendererTransform = detail::TransformOf(*renderer);
        // The stack holds the masks whose subtree is still being walked. When a renderer is not
        // below the top mask, that mask is attached a second time as a pop, innermost first. For
        // mask M with child A followed by sibling B the list becomes push M, A, pop M, B.
        while (!scratch.maskStack.empty())
        {
            Transform* maskTransform = detail::TransformOf(*scratch.maskStack.back());
            if (maskTransform != nullptr && rendererTransform != nullptr && rendererTransform != maskTransform &&
                rendererTransform->IsChildOf(maskTransform))
                break;
            scratch.maskStack.back()->AttachToCanvas(*this, kMaskKindPop);
            scratch.maskStack.pop_back();
        }
        if (renderer->GetIsMask())
            scratch.maskStack.push_back(renderer);
        renderer->AttachToCanvas(*this, renderer->GetIsMask() ? kMaskKindPush : kMaskKindPlain);

        Canvas* nearest = renderer->GetCanvas();
        if (nearest != nullptr && nearest != this)
        {
            // Climbs from the renderer's own canvas to the ancestor directly below this one, since
            // deeper canvases are represented within that one. The step limit ends the climb on an
            // overly long chain.
            Canvas* reached = nearest;
            for (int depth = 0;
                 reached->m_ParentCanvas != nullptr && reached->m_ParentCanvas != this && depth < kMaxTransformDepth;
                 ++depth)
                reached = reached->m_ParentCanvas;
            // The first renderer reached places the proxy; later ones of the same nested canvas
            // find the ordinal set and add nothing. A nested canvas with no renderer below it
            // therefore gets no proxy.
            if (reached->m_ProxyOrdinal == -1.0F)
            {
                AppendProxy(*reached);
                reached->m_ProxyOrdinal = nextOrdinal;
                nextOrdinal += 1.0F;
            }
        }
    }
    // Masks that reach to the end of the hierarchy are still open and need their pops too.
    while (!scratch.maskStack.empty())
    {
        scratch.maskStack.back()->AttachToCanvas(*this, kMaskKindPop);
        scratch.maskStack.pop_back();
    }

    // Must follow the walk, because the comparison reads the ordinals it hands out, and precede
    // the numbering below, which visits nested canvases in this order.
    std::stable_sort(m_NestedCanvases.begin(), m_NestedCanvases.end(), &CompareNestedCanvases);

    // Absolute depths run on through parents and nested canvases, so a change here shifts numbers
    // elsewhere. Numbering restarts from the nearest canvas that overrides sorting, or from the
    // root.
    Canvas* sortingRoot = this;
    while (sortingRoot->m_ParentCanvas != nullptr && !sortingRoot->m_OverrideSorting)
        sortingRoot = sortingRoot->m_ParentCanvas;
    int32_t counter = 0;
    sortingRoot->AssignAbsoluteDepths(counter);

    m_BatchesDirty = 1;
    m_ElementListDirty = 0;
}

// Proxies have no link, so a gap in the links' element indices shows where one sits, and a nested
// canvas is numbered there. With links at elements 0 and 2, the first takes the counter, the
// nested canvas numbers its whole subtree, then the second link goes on. Removed links still use
// up a position.
void Canvas::AssignAbsoluteDepths(int32_t& counter)
{
    int32_t position = 0;
    size_t nested = 0;
    for (CanvasElementLink* link : m_Links)
    {
        while (link != nullptr && link->elementIndex > position && nested < m_NestedCanvases.size())
        {
            m_NestedCanvases[nested++]->AssignAbsoluteDepths(counter);
            ++position;
        }
        if (link != nullptr)
            link->absoluteDepth = counter++;
        ++position;
    }
    // Nested canvases that no gap accounted for are numbered after the canvas's own elements.
    for (; nested < m_NestedCanvases.size(); ++nested)
        m_NestedCanvases[nested]->AssignAbsoluteDepths(counter);
}

// Recurses up to the root: a nested canvas passes its parent's alpha as the starting value and the
// parent's transform as the upper bound, so groups above the parent are not applied twice.
float Canvas::GetCanvasAlpha()
{
    Transform* transform = detail::TransformOf(*this);
    if (m_ParentCanvas == nullptr)
        return GetGroupAlpha(transform, nullptr, 1.0F);
    return GetGroupAlpha(transform, detail::TransformOf(*m_ParentCanvas), m_ParentCanvas->GetCanvasAlpha());
}

// The order matters: the element list is rebuilt first, so that pending renderer changes are
// synced into current elements, and only then are batches or colours written from them. A steady
// frame falls through to counting submeshes.
bool Canvas::UpdateBatches()
{
    const float alpha = GetCanvasAlpha();
    RebuildElementList();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->SyncDirtyRenderers(this);
    // Tries the cheap path when colours are the only change. A refusal may come after some
    // elements were already written, which does no harm because the rebuild replaces the meshes.
    if (!m_BatchesDirty && !m_ColorDirtyElements.empty() && !RewriteElementColors(alpha))
        m_BatchesDirty = 1;
    m_ColorDirtyElements.clear();
    if (m_BatchesDirty)
    {
        // A fully transparent canvas passes no elements, which leaves it without meshes and makes
        // the result false.
        RebuildBatchMeshes(alpha > 0.0F ? int(m_Elements.size()) : 0, alpha);
        m_BatchesDirty = 0;
        SetDirtyUpwards();
    }
    int submeshes = 0;
    for (const auto& [key, entry] : m_BatchMeshes)
        submeshes += entry.mesh != nullptr ? entry.mesh->GetSubMeshCount() : 0;
    return submeshes > 0;
}

// Gives each element the lowest depth that keeps it above the earlier elements it overlaps.
// Sharing a depth is allowed with the same material and texture, otherwise it goes one higher. Say
// A uses material 1 and B, over A, uses material 2: they get 0 and 1. A third element with
// material 1 gets 2 if it overlaps B, but 0 if it overlaps only A, and can then batch with A.
void Canvas::ComputeElementDepths(const CanvasElement* elements, int count, int32_t* depths)
{
    BatchingScratch& scratch = Scratch();
    // Rounds up so that a partly filled bucket is counted: 40 elements take 3 buckets of 16.
    scratch.buckets.assign(size_t((count + kDepthBucketSize - 1) / kDepthBucketSize), Rectf());
    for (int i = 0; i < count; ++i)
    {
        const CanvasElement& e = elements[i];
        const int bucket = i / kDepthBucketSize;
        // A bucket's first element replaces the default rect, which would otherwise pull the union
        // towards itself. Undrawable elements widen the union too; that costs a few extra tests
        // but misses no overlap.
        scratch.buckets[size_t(bucket)] =
            i % kDepthBucketSize == 0 ? e.rect : UnionRect(scratch.buckets[size_t(bucket)], e.rect);
        if (!IsDrawable(e))
        {
            depths[i] = -1;
            continue;
        }
        int32_t depth = 0;
        // A bucket whose union misses the element is skipped whole, saving up to 16 rect tests.
        for (int b = 0; b <= bucket; ++b)
        {
            if (!RectsOverlap(scratch.buckets[size_t(b)], e.rect))
                continue;
            // The element's own bucket is scanned just up to the element, as later entries have no
            // depth yet.
            const int end = std::min(i, (b + 1) * kDepthBucketSize);
            for (int j = b * kDepthBucketSize; j < end; ++j)
            {
                if (depths[j] == -1 || !RectsOverlap(elements[j].rect, e.rect))
                    continue;
                const bool same = elements[j].material == e.material && elements[j].texture == e.texture;
                depth = std::max(depth, same ? depths[j] : depths[j] + 1);
            }
        }
        depths[i] = depth;
    }
}

// The view goes first because it holds a reference to the mesh. Map entries stay behind with a
// null mesh, so code that walks the map must check for that.
void Canvas::ClearBatchMeshes()
{
    for (auto& [key, entry] : m_BatchMeshes)
    {
        entry.view.reset();
        if (entry.mesh != nullptr)
            DestroyObjectHighLevel(entry.mesh);
        entry.mesh = nullptr;
        entry.materials.clear();
        entry.propertyBlocks.clear();
        entry.nestedMarkers.clear();
    }
}

namespace
{
CanvasBatchMesh& TakeEntry(std::map<int32_t, CanvasBatchMesh>& meshes, int32_t key)
{
    CanvasBatchMesh& entry = meshes[key];
    // A new key and an entry emptied by ClearBatchMeshes look alike here: both get a fresh mesh
    // and a view bound to it.
    if (entry.mesh == nullptr)
    {
        entry.mesh = CreateMeshObject(kAwakeAfterCopy);
        entry.mesh->SetName(kBatchedMeshName);
        entry.mesh->SetHideFlags(detail::kRunTimeHideFlags);
        entry.mesh->MarkDynamic();
        entry.view = std::make_unique<CanvasBatchMeshView>(*entry.mesh);
    }
    return entry;
}

// Orders the drawable elements (depth not -1) by depth, material, texture and own index and
// copies them, vertex pointers included, into `sorted`.
void SortCanvasElements(const CanvasElement* elements, int count, const int32_t* depths,
                        std::vector<int32_t>& order, std::vector<CanvasElement>& sorted)
{
    order.clear();
    for (int i = 0; i < count; ++i)
        if (depths[i] != -1)
            order.push_back(i);
    // The index as last key makes the order total, so std::sort, which is not stable, still gives
    // the same result each time. `order` is kept as the way back from a sorted position to the
    // element's index.
    std::sort(order.begin(), order.end(),
              [&](int32_t a, int32_t b)
              {
                  const CanvasElement& x = elements[a];
                  const CanvasElement& y = elements[b];
                  if (depths[a] != depths[b])
                      return depths[a] < depths[b];
                  if (x.material != y.material)
                      return x.material < y.material;
                  if (x.texture != y.texture)
                      return x.texture < y.texture;
                  if (x.ownIndex != y.ownIndex)
                      return x.ownIndex < y.ownIndex;
                  return a < b;
              });
    sorted.clear();
    for (int32_t index : order)
        sorted.push_back(elements[index]);
}

// Runs of equal material and texture over the sorted copies; a proxy is a batch of its own.
void BuildBatches(const std::vector<CanvasElement>& sorted, std::vector<CanvasBatch>& batches)
{
    batches.clear();
    for (size_t i = 0; i < sorted.size();)
    {
        CanvasBatch batch;
        batch.first = &sorted[i];
        if (sorted[i].proxy)
        {
            batch.elementCount = 1;
            batch.drawable = 0;
            ++i;
        }
        else
        {
            batch.drawable = 1;
            const CanvasElement& head = sorted[i];
            // Depth is not compared, so a run may cross depths: A at 0, B at 0, B at 1, A at 2
            // gives three batches, with both Bs in one. The draw order stays as sorted.
            while (i < sorted.size() && !sorted[i].proxy && sorted[i].material == head.material &&
                   sorted[i].texture == head.texture)
            {
                batch.vertexCount += sorted[i].vertexCount;
                ++batch.elementCount;
                ++i;
            }
        }
        batches.push_back(batch);
    }
}
} // namespace

// Throws away the old meshes, then computes depths, sorts, forms batches and spreads them over as
// few or as many meshes as the vertex limit demands. Placements start as "nowhere" for the full
// element list, even when `count` is 0, and the alpha and colour space are kept for
// RewriteElementColors to compare with.
void Canvas::RebuildBatchMeshes(int count, float alpha)
{
    ClearBatchMeshes();
    m_Placements.assign(m_Elements.size(), ElementPlacement());
    m_BuiltAlpha = alpha;
    m_BuiltLinear = GetActiveColorSpace() == kColorSpaceLinear;
    BatchingScratch& scratch = Scratch();
    scratch.depths.resize(size_t(count));
    ComputeElementDepths(m_Elements.data(), count, scratch.depths.data());

    SortCanvasElements(m_Elements.data(), count, scratch.depths.data(), scratch.order, scratch.sorted);
    BuildBatches(scratch.sorted, scratch.batches);

    // Nothing to draw makes no mesh: a fresh mesh carries one empty submesh.
    if (scratch.batches.empty())
        return;

    int32_t key = 0;
    size_t split = 0;
    int64_t running = 0;
    // A first batch over the limit leaves entry 0 without batches and ends alone in entry 1.
    for (size_t n = 0; n < scratch.batches.size(); ++n)
    {
        running += scratch.batches[n].vertexCount;
        // A batch is not cut in two; the one that would pass the limit opens the next mesh.
        // Batches of 40000, 20000 and 10000 vertices reach 70000 at the third, so the first two
        // fill entry 0 and the third starts entry 1 with a running total of 10000.
        if (running > kMaxMeshVertices)
        {
            FillBatchMesh(TakeEntry(m_BatchMeshes, key), key, scratch.batches.data() + split, int(n - split), alpha);
            ++key;
            split = n;
            running = scratch.batches[n].vertexCount;
        }
    }
    FillBatchMesh(TakeEntry(m_BatchMeshes, key), key, scratch.batches.data() + split,
                  int(scratch.batches.size() - split), alpha);
}

// Overwrites vertex colours in the existing meshes at the places the last rebuild recorded. It
// refuses if alpha, colour space or element count differ from that rebuild, because then other
// vertices would be out of date as well.
bool Canvas::RewriteElementColors(float alpha)
{
    const bool linear = GetActiveColorSpace() == kColorSpaceLinear;
    if (alpha != m_BuiltAlpha || linear != m_BuiltLinear || m_Placements.size() != m_Elements.size())
        return false;
    const float tintAlpha = TintAlphaOf(alpha);
    for (int32_t index : m_ColorDirtyElements)
    {
        if (index < 0 || size_t(index) >= m_Elements.size())
            return false;
        const ElementPlacement& placed = m_Placements[size_t(index)];
        if (placed.meshKey < 0)
            continue; // not drawn
        const auto found = m_BatchMeshes.find(placed.meshKey);
        if (found == m_BatchMeshes.end() || found->second.mesh == nullptr)
            return false;
        Mesh& mesh = *found->second.mesh;
        const CanvasElement& e = m_Elements[size_t(index)];
        const VertexData& data = mesh.GetVertexData();
        StrideIterator<ColorRGBA32> colors = data.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
        // Checks the recorded range against the mesh before writing, as the loop below does no
        // bounds test.
        if (colors.IsNull() || e.vertices == nullptr ||
            int64_t(placed.firstVertex) + e.vertexCount > int64_t(mesh.GetVertexCount()))
            return false;
        const ColorRGBAf tint = ElementTint(e, linear, tintAlpha);
        // As every writer of a mesh's vertices does: the render thread may still read them.
        mesh.WaitOnRenderThreadUse();
        for (int32_t i = 0; i < e.vertexCount; ++i)
            colors[size_t(placed.firstVertex) + size_t(i)] = VertexColor(e.vertices[i], tint, linear);
        mesh.SetChannelsDirty(1u << kShaderChannelColor, false);
    }
    SetDirtyUpwards();
    return true;
}

// Copies the batches' vertices into one mesh in canvas space, one submesh per batch, and records
// what each submesh draws with. The batches must point into the scratch `sorted` array, since
// placements are found through it.
void Canvas::FillBatchMesh(CanvasBatchMesh& entry, int32_t key, const CanvasBatch* batches, int count, float alpha)
{
    int64_t total = 0;
    for (int i = 0; i < count; ++i)
        total += batches[i].vertexCount;
    Mesh& mesh = *entry.mesh;
    if (total > kMaxMeshVertices)
    {
        // The mesh stays as it was made (no vertices); drawing checks the submesh range.
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), kTooManyVerticesFormat, kMaxMeshVertices);
    }
    else
    {
        const bool linear = GetActiveColorSpace() == kColorSpaceLinear;
        mesh.ResizeVertices(uint32_t(total), 0x3f, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
        mesh.SetSubMeshCount(count, false);

        const float tintAlpha = TintAlphaOf(alpha);
        const VertexData& data = mesh.GetVertexData();
        StrideIterator<Vector3f> positions = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        StrideIterator<Vector3f> normals = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        StrideIterator<ColorRGBA32> colors = data.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
        StrideIterator<Vector2f> uv0 = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0);
        StrideIterator<Vector2f> uv1 = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord1);
        StrideIterator<Vector4f> tangents = data.MakeStrideIterator<Vector4f>(kShaderChannelTangent);

        MinMaxAABB written;
        size_t v = 0;
        for (int b = 0; b < count; ++b)
        {
            if (!batches[b].drawable)
                continue;
            for (int k = 0; k < batches[b].elementCount; ++k)
            {
                const CanvasElement& e = batches[b].first[k];
                if (e.vertexCount <= 0 || e.vertices == nullptr)
                    continue;
                // The element's offset in `sorted`, looked up in `order`, gives its index in
                // m_Elements, which is the index a later colour change arrives with.
                const size_t sorted = size_t(&e - Scratch().sorted.data());
                m_Placements[size_t(Scratch().order[sorted])] = ElementPlacement{key, int32_t(v)};
                const ColorRGBAf tint = ElementTint(e, linear, tintAlpha);
                const Matrix4x4f& m = e.matrix;
                // The length of the matrix's first column is its x scale; dividing by it keeps
                // normals and tangents at their length under uniform scaling. A scale of 2 gives
                // 0.5. Near zero the factor is 1, which avoids dividing by zero.
                const float columnLength =
                    std::sqrt(m.Get(0, 0) * m.Get(0, 0) + m.Get(1, 0) * m.Get(1, 0) + m.Get(2, 0) * m.Get(2, 0));
                const float normalScale = columnLength > 1e-6F ? 1.0F / columnLength : 1.0F;
                for (int32_t i = 0; i < e.vertexCount; ++i, ++v)
                {
                    const UIVertex& in = e.vertices[i];
                    const Vector3f p = m.MultiplyPoint3(in.position);
                    positions[v] = p;
                    written.min = Vector3f(std::min(written.min.x, p.x), std::min(written.min.y, p.y),
                                           std::min(written.min.z, p.z));
                    written.max = Vector3f(std::max(written.max.x, p.x), std::max(written.max.y, p.y),
                                           std::max(written.max.z, p.z));
                    if (!normals.IsNull())
                        normals[v] = m.MultiplyVector3(in.normal) * normalScale;
                    if (!colors.IsNull())
                        colors[v] = VertexColor(in, tint, linear);
                    if (!uv0.IsNull())
                        uv0[v] = in.uv0;
                    if (!uv1.IsNull())
                        uv1[v] = in.uv1;
                    if (!tangents.IsNull())
                    {
                        const Vector3f t =
                            m.MultiplyVector3(Vector3f(in.tangent.x, in.tangent.y, in.tangent.z)) * normalScale;
                        // w carries the tangent's handedness, not a direction, so it is copied
                        // untransformed.
                        tangents[v] = Vector4f(t.x, t.y, t.z, in.tangent.w);
                    }
                }
            }
        }

        // Quads of four vertices from each batch's first vertex.
        std::vector<uint16_t>& indices = Scratch().indices;
        uint32_t first = 0;
        for (int b = 0; b < count; ++b)
        {
            indices.clear();
            // A proxy still gets a submesh, with no indices, so that submesh, material, block and
            // marker share the batch's index.
            const uint32_t quads = batches[b].drawable ? uint32_t(batches[b].vertexCount) / 4u : 0u;
            for (uint32_t q = 0; q < quads; ++q)
            {
                // Indices are relative to the whole mesh. With `first` at 8, the second quad has
                // base 12 and yields 12, 13, 14, 14, 15, 12.
                const uint16_t base = uint16_t(first + q * 4u);
                for (uint16_t offset : {0, 1, 2, 2, 3, 0})
                    indices.push_back(uint16_t(base + offset));
            }
            mesh.SetTriangles(indices.data(), uint32_t(indices.size()), b, kPrimitiveTriangles,
                              kSetTrianglesIndices16 | kSetTrianglesNoBounds);
            if (batches[b].drawable)
                first += uint32_t(batches[b].vertexCount);
        }
        // The triangles were set without bounds, so the box gathered while writing the vertices is
        // set here.
        mesh.SetBounds(v > 0 ? ToCentreExtent(written) : AABB());
        mesh.SetChannelsDirty(0x3f, true);
    }

    static const int kMainTex = PropertyNameToID(kMainTexProperty);
    entry.materials.assign(size_t(count), 0);
    entry.propertyBlocks.clear();
    entry.propertyBlocks.resize(size_t(count));
    entry.nestedMarkers.assign(size_t(count), 0);
    for (int b = 0; b < count; ++b)
    {
        if (!batches[b].drawable)
        {
            // Marks the submesh as a nested canvas's place in the draw order; its material stays 0
            // and its block null.
            entry.nestedMarkers[size_t(b)] = 1;
            continue;
        }
        entry.materials[size_t(b)] = batches[b].first->material;
        PPtr<Texture> texture;
        texture.SetInstanceID(batches[b].first->texture);
        // The texture travels in a property block, so batches with different textures can share
        // one material. If the ID resolves to nothing the block stays null.
        if (Texture* resolved = texture.Get())
        {
            auto block = std::make_unique<MaterialPropertyBlock>();
            block->AddTexture(kMainTex, resolved->GetDimension(), uint32_t(resolved->GetTextureID()));
            entry.propertyBlocks[size_t(b)] = std::move(block);
        }
    }
}

AABB Canvas::GetLocalBounds() const
{
    MinMaxAABB box;
    for (const auto& [key, entry] : m_BatchMeshes)
        Encapsulate(box, entry.mesh != nullptr ? ToMinMax(entry.mesh->GetBounds()) : ToMinMax(AABB()));
    return ToCentreExtent(box);
}

// Cached until MarkBoundsDirty is called on this canvas. The recursion uses each nested canvas's
// own cache, so a change further down shows here only once the flags on the way up are set as
// well.
AABB Canvas::GetBoundsWithNested()
{
    if (m_BoundsDirty)
    {
        MinMaxAABB box = ToMinMax(GetLocalBounds());
        for (Canvas* nested : m_NestedCanvases)
            Encapsulate(box, ToMinMax(nested->GetBoundsWithNested()));
        m_Bounds = box;
        m_BoundsDirty = 0;
    }
    return ToCentreExtent(m_Bounds);
}
} // namespace UI
