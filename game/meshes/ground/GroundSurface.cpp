/*
 * Keeps a ground surface's node list and drives the builders that turn it into a fill, an edge and
 * a collider. For a new surface the order is SanitizeNodes, FitBounds, RebuildTextures,
 * RebuildMeshes. Edits to the nodes refresh the control textures at most, so the caller must run
 * the fitting and mesh steps again afterwards. Builders are made in Awake or, for calls that come
 * earlier, by EnsureBuilders.
 */
#include "game/meshes/ground/GroundSurface.h"

#include <cmath>

using ZozezEngine::Rect;
using ZozezEngine::Vector2;

void GroundSurface::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    nodes = NodeList::New();
    boundary = Rect(0.0F, 0.0F, 0.0F, 0.0F);
    fillTexture = nullptr;
    fillUvScale = Vector2(SurfaceDefaults::defaultFillUvScaleX, SurfaceDefaults::defaultFillUvScaleY);
    fillUvOffset = Vector2(SurfaceDefaults::defaultFillUvOffsetX, SurfaceDefaults::defaultFillUvOffsetY);
    closed = SurfaceDefaults::defaultClosed;
    noCollider = SurfaceDefaults::defaultNoCollider;
    textures = TextureList::New();
    extraFlagA = true;
    extraFlagB = true;
    curveSelfIntersects = false;
    counter = 0;
}

GroundSurface::NodeList* GroundSurface::Nodes()
{
    if (nodes == nullptr)
        nodes = NodeList::New();
    return nodes;
}

GroundSurface::TextureList* GroundSurface::Textures()
{
    if (textures == nullptr)
        textures = TextureList::New();
    return textures;
}

// Makes only the builders that are missing, so existing ones keep whatever they hold.
void GroundSurface::EnsureBuilders()
{
    if (bounds == nullptr)
        bounds = SurfaceBounds::New(this);
    if (fill == nullptr)
        fill = SurfaceFill::New(this);
    if (edge == nullptr)
        edge = SurfaceEdge::New(this);
    if (collider == nullptr)
        collider = SurfacePart::New(this);
}

void GroundSurface::Awake()
{
    counter = 0;
    bounds = SurfaceBounds::New(this);
    fill = SurfaceFill::New(this);
    edge = SurfaceEdge::New(this);
    collider = SurfacePart::New(this);
    if (fill->HasMesh())
    {
        // Saved meshes and materials stay; control textures exist only at run time.
        edge->RebuildControlTextures(true);
        return;
    }
    // NaN coordinates must be gone before the bounds are fitted to the nodes.
    SanitizeNodes();
    FitBounds();
    RebuildTextures();
    RebuildMeshes();
}

void GroundSurface::OnDestroy()
{
    // The edge is null if the surface is destroyed before any builder was made.
    if (edge != nullptr)
        edge->DestroyControlTextures();
}

bool GroundSurface::HasCurve()
{
    return Nodes()->get_Count() >= 2;
}

SurfaceNode* GroundSurface::NodeAt(int32_t index)
{
    SurfaceNode* node = Nodes()->get_Item(index);
    if (node == nullptr)
        Managed::RaiseNullReference();
    return node;
}

// A copy taken at this moment; later node edits do not reach it. A null node raises.
std::vector<Vector2> GroundSurface::NodePositions()
{
    NodeList* list = Nodes();
    std::vector<Vector2> positions;
    positions.reserve(static_cast<size_t>(list->get_Count()));
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        positions.push_back(NodeAt(i)->position);
    }
    return positions;
}

// The curve only points into the vector, which must outlive it and not be resized meanwhile.
SurfaceCurve GroundSurface::MakeCurve(const std::vector<Vector2>& positions)
{
    SurfaceCurve curve;
    curve.nodes = positions.data();
    curve.count = static_cast<int32_t>(positions.size());
    curve.boundary = boundary;
    curve.closed = closed;
    return curve;
}

void GroundSurface::SanitizeNodes()
{
    NodeList* list = Nodes();
    const int32_t count = list->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        SurfaceNode* node = NodeAt(i);
        if (std::isnan(node->position.x))
            node->position.x = 0.0F;
        if (std::isnan(node->position.y))
            node->position.y = 0.0F;
    }
    // An open curve must not start with a segment of no length, so the second node moves halfway
    // to the third: (0,0), (0,0), (4,2) becomes (0,0), (2,1), (4,2).
    if (count > 2 && !closed && SurfaceNode::op_Equality(NodeAt(0), NodeAt(1)))
    {
        const Vector2 a = NodeAt(1)->position;
        const Vector2 b = NodeAt(2)->position;
        NodeAt(1)->position = Vector2((a.x + b.x) * 0.5F, (a.y + b.y) * 0.5F);
    }
    // A closed curve repeats its first node as its last, so five nodes describe four corners. This
    // follows the NaN pass so that the copy takes repaired values.
    if (count > 2 && closed)
        NodeAt(count - 1)->CopyFrom(NodeAt(0));
    if constexpr (SurfaceDefaults::checkSelfIntersection)
    {
        // A segment crossing an earlier, non-adjacent one.
        curveSelfIntersects = false;
        const std::vector<Vector2> positions = NodePositions();
        const SurfaceCurve curve = MakeCurve(positions);
        const int32_t last = closed ? curve.count - 2 : curve.count - 1;
        // At i 3 the segment from node 2 to node 3 is tested against the curve up to node 1,
        // leaving out the neighbour that shares node 2. Fewer than four nodes are therefore never
        // flagged.
        for (int32_t i = 3; i <= last; ++i)
        {
            if (SurfaceShape::CrossesCurve(curve, 0, i - 2, positions[i - 1], positions[i]))
                curveSelfIntersects = true;
        }
    }
}

void GroundSurface::FitBounds()
{
    EnsureBuilders();
    bounds->FitToNodes();
}

void GroundSurface::RebuildTextures()
{
    EnsureBuilders();
    fill->RebuildMaterial();
    edge->RebuildControlTextures(true);
    edge->RebuildMaterials();
}

void GroundSurface::RebuildMeshes()
{
    EnsureBuilders();
    fill->Rebuild();
    edge->Rebuild();
    // Both cases act on the collider, so a change of noCollider takes effect at the next rebuild.
    if (noCollider)
        collider->ClearColliderMesh();
    else
        collider->BuildCollider();
}

void GroundSurface::Clear()
{
    EnsureBuilders();
    Nodes()->Clear();
    boundary = Rect(0.0F, 0.0F, 0.0F, 0.0F);
    fill->DestroyMesh();
    edge->DestroyMesh();
    collider->DestroyColliderMesh();
}

void GroundSurface::InsertNode(int32_t index, Vector2 position)
{
    EnsureBuilders();
    NodeList* list = Nodes();
    SurfaceNode* node = SurfaceNode::New(position);
    // A new node continues the texture of the node before it, or of the old first node when put in
    // front. In an empty list it keeps the index it was created with.
    if (index >= 1)
        node->textureIndex = NodeAt(index - 1)->textureIndex;
    else if (index == 0 && list->get_Count() > 0)
        node->textureIndex = NodeAt(0)->textureIndex;
    list->Insert(index, node);
    edge->RebuildControlTextures(false);
}

void GroundSurface::RemoveNode(int32_t index, bool shiftFollowing)
{
    EnsureBuilders();
    NodeList* list = Nodes();
    Vector2 step(0.0F, 0.0F);
    if (index != list->get_Count() - 1)
    {
        const Vector2 from = NodeAt(index)->position;
        const Vector2 to = NodeAt(index + 1)->position;
        // The step from the removed node to the next one. Shifting the followers back by it closes
        // the gap: removing index 1 from x 0, 2, 5, 9 gives a step of 3 and leaves 0, 2, 6.
        step = Vector2(to.x - from.x, to.y - from.y);
    }
    list->RemoveAt(index);
    if (shiftFollowing)
    {
        for (int32_t i = index; i < list->get_Count(); ++i)
        {
            Vector2& p = NodeAt(i)->position;
            p = Vector2(p.x - step.x, p.y - step.y);
        }
    }
    edge->RebuildControlTextures(false);
}

void GroundSurface::ReplaceNodes(Managed::Array<Vector2>* points, int32_t first, int32_t last)
{
    if (points == nullptr)
        Managed::RaiseNullReference();
    EnsureBuilders();
    NodeList* list = Nodes();
    // Both ends are included, so 2 to 4 removes three nodes, and last = first - 1 removes none and
    // only inserts. The 64-bit sum cannot overflow.
    const int64_t removed = static_cast<int64_t>(last) - first + 1;
    // Too many resulting nodes are refused silently. This and the range test come before the first
    // removal, so a refused call leaves the list as it was.
    if (list->get_Count() + static_cast<int64_t>(points->m_Length) - removed > SurfaceDefaults::maxNodeCount)
        return;
    if (removed < 0 || first < 0 || static_cast<int64_t>(first) + removed > list->get_Count())
        Managed::RaiseStandard(Managed::StandardException::ArgumentOutOfRange, "first");
    // Each removal moves the rest down, so the same index is removed every time.
    for (int64_t i = 0; i < removed; ++i)
        list->RemoveAt(first);
    if (list->get_Capacity() < list->get_Count() + points->m_Length)
        list->set_Capacity(list->get_Count() + points->m_Length);
    for (int32_t k = 0; k < points->m_Length; ++k)
        list->Insert(first + k, SurfaceNode::New(points->Data()[k]));
    edge->RebuildControlTextures(false);
}

// Node a takes the coordinate of node b: y for axis 1, x for any other value. Indices out of range
// are ignored, and nothing is rebuilt.
void GroundSurface::AlignNodeCoordinate(int32_t a, int32_t b, int32_t axis)
{
    NodeList* list = Nodes();
    const int32_t count = list->get_Count();
    if (a < 0 || a >= count || b < 0 || b >= count)
        return;
    if (axis == 1)
        NodeAt(a)->position.y = NodeAt(b)->position.y;
    else
        NodeAt(a)->position.x = NodeAt(b)->position.x;
}
