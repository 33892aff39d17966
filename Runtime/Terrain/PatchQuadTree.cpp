/*
 * Chooses which patches of a terrain quadtree are drawn for a camera and queues renderers for
 * them. SelectLevels splits nodes from the root down by distance and height error,
 * BalanceNeighbors splits patches that border much finer ones, and Render compares the result with
 * its previous walk to mark vertices or indices stale and to recycle buffers. Neighbouring trees
 * read and split each other's nodes, so all of them need SelectLevels before one is balanced, and
 * balancing must be finished before one is rendered. Render fills no buffers itself: the queued
 * renderers do that when they draw.
 */
#include "Runtime/Terrain/PatchQuadTree.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/SplatPassMaterials.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{
// Sums the squared overshoot on the axes where the point lies outside the box, so a point inside
// gives 0. With centre 0 and extent 5 on an axis, a point at 8 adds (8 - 5) squared, which is 9.
float SqrDistanceToBox(const Vector3f& point, const AABB& box)
{
    float sum = 0.0F;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float t = point[axis] - box.m_Center[axis];
        const float e = box.m_Extent[axis];
        if (t < -e)
            sum += (t + e) * (t + e);
        else if (t > e)
            sum += (t - e) * (t - e);
    }
    return sum;
}

std::unordered_map<uint32_t, PatchQuadTree*>& LiveQuadTrees()
{
    static std::unordered_map<uint32_t, PatchQuadTree*> trees;
    return trees;
}
// Starts at 1 so that id 0, which a fresh node renderer holds, resolves to no tree.
uint32_t s_NextQuadTreeID = 1;
} // namespace

PatchQuadTree::PatchQuadTree(TerrainData* terrainData, const Vector3f& position, int lightmapIndex)
    : m_Position(position), m_TerrainData(terrainData), m_LightmapIndex(lightmapIndex)
{
    const Heightmap& heightmap = terrainData->GetHeightmap();
    m_Scale = heightmap.GetScale();
    m_Levels = heightmap.GetLevels();
    m_SplatPassMaterials = std::make_unique<SplatPassMaterials>(terrainData);
    m_ID = s_NextQuadTreeID++;
    LiveQuadTrees()[m_ID] = this;
    // Needs m_Levels and m_Position, which size the node array and place the world bounds.
    BuildNodes();
}

PatchQuadTree::~PatchQuadTree()
{
    LiveQuadTrees().erase(m_ID);
    m_SplatPassMaterials.reset();
    // This only moves the buffers to m_FreeBuffers; the loop below deletes them, so the nodes have
    // to be emptied first.
    for (PatchNode& node : m_Nodes)
        ReleaseVertexBuffer(node);
    GfxDevice* device = GetGfxDevicePtr();
    for (VBO* buffer : m_FreeBuffers)
        if (device != nullptr)
            device->DeleteVBO(buffer);
    m_FreeBuffers.clear();
}

PatchQuadTree* PatchQuadTree::Resolve(uint32_t id)
{
    auto it = LiveQuadTrees().find(id);
    return it != LiveQuadTrees().end() ? it->second : nullptr;
}

// Links one way only: a neighbour needs its own call to point back. The pointers are borrowed, so
// they must be replaced before a neighbour is destroyed.
void PatchQuadTree::SetNeighbors(PatchQuadTree* left, PatchQuadTree* top, PatchQuadTree* right, PatchQuadTree* bottom)
{
    m_LeftNeighbor = left;
    m_TopNeighbor = top;
    m_RightNeighbor = right;
    m_BottomNeighbor = bottom;
}

PatchQuadTree* PatchQuadTree::GetNeighbor(int direction) const
{
    switch (direction)
    {
    case kLeft: return m_LeftNeighbor;
    case kRight: return m_RightNeighbor;
    case kTop: return m_TopNeighbor;
    case kBottom: return m_BottomNeighbor;
    default: return nullptr;
    }
}

// Levels are stored one after another, finest first, each row by row. With m_Levels = 2, level 0
// takes 0 to 15, level 1 takes 16 to 19 and the root is 20; node (1, 1) of level 1 is 16 + 1 + 2 =
// 19. The root is therefore last, which GetRoot relies on.
int PatchQuadTree::NodeIndex(int x, int y, int level) const
{
    int offset = 0;
    for (int l = 0; l < level; ++l)
        offset += 1 << (2 * (m_Levels - l));
    return offset + x + (y << (m_Levels - level));
}

void PatchQuadTree::BuildNodes()
{
    TerrainData* data = m_TerrainData.Get();
    if (data == nullptr)
        return;
    const Heightmap& heightmap = data->GetHeightmap();
    m_Nodes.resize(size_t(NodeIndex(0, 0, m_Levels) + 1));
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int count = 1 << (m_Levels - level);
        for (int y = 0; y < count; ++y)
            for (int x = 0; x < count; ++x)
            {
                PatchNode& node = Node(x, y, level);
                node.x = x;
                node.y = y;
                node.level = level;
                node.error = heightmap.GetPatchError(x, y, level);
                node.worldBounds = heightmap.GetPatchBounds(x, y, level);
                node.worldBounds.m_Center += m_Position;
            }
    }
}

// Coordinates one step outside the tree continue in the neighbour: with four patches per side in
// both trees, x = -1 becomes column 3 of the left one. A step off two edges takes two hops. The
// result is null where no neighbour is set, and owner is written only on success.
PatchNode* PatchQuadTree::FindNodeWithOwner(int x, int y, int level, PatchQuadTree*& owner)
{
    PatchQuadTree* tree = this;
    // Bounded: each step moves into a neighbour with the coordinate wrapped inside it.
    for (int hops = 0; hops < 4; ++hops)
    {
        if (level < 0 || level > tree->m_Levels)
            return nullptr;
        const int d = 1 << (tree->m_Levels - level);
        if (x >= 0 && x < d && y >= 0 && y < d)
        {
            owner = tree;
            return &tree->Node(x, y, level);
        }
        if (x == -1 && tree->m_LeftNeighbor)
        {
            tree = tree->m_LeftNeighbor;
            x = (1 << (tree->m_Levels - level)) - 1;
        }
        else if (x == d && tree->m_RightNeighbor)
        {
            tree = tree->m_RightNeighbor;
            x = 0;
        }
        else if (y == d && tree->m_TopNeighbor)
        {
            tree = tree->m_TopNeighbor;
            y = 0;
        }
        else if (y == -1 && tree->m_BottomNeighbor)
        {
            tree = tree->m_BottomNeighbor;
            y = (1 << (tree->m_Levels - level)) - 1;
        }
        else
        {
            return nullptr;
        }
    }
    return nullptr;
}

PatchNode* PatchQuadTree::FindNode(int x, int y, int level)
{
    PatchQuadTree* owner = nullptr;
    return FindNodeWithOwner(x, y, level, owner);
}

void PatchQuadTree::SelectLevels(const PatchCameraView& camera, int maximumLOD, float pixelError, float baseMapDistance)
{
    if (m_Nodes.empty())
        return;
    // The clamp is what ends SelectNode's descent: a limit outside 0 to m_Levels would match no
    // node's level, and the recursion could run past level 0.
    m_MaximumLevel = std::clamp(maximumLOD, 0, m_Levels);
    const float t = std::tan(camera.fieldOfView * 0.5F / 360.0F * 2.0F * 3.14159265F);
    m_CameraPosition = camera.position;
    // The first quotient reduces to 1 / tan(half the field of view), so nearClip only has to be
    // non-zero. For 60 degrees, 480 pixels and a pixelError of 5 the scale is 1.732 / (10 / 480),
    // about 83: a height error of 1 covers five pixels at a distance of 83.
    m_LODScale = (camera.nearClip / std::fabs(camera.nearClip * t)) / (2.0F * pixelError / camera.screenHeight);
    m_BaseMapDistanceSq = baseMapDistance * baseMapDistance;
    SelectNode(GetRoot());
}

void PatchQuadTree::MarkNear(PatchNode& node) const
{
    const float s = SqrDistanceToBox(m_CameraPosition, node.worldBounds);
    node.flags = uint8_t((node.flags & ~kPatchNear) | (s < m_BaseMapDistanceSq ? kPatchNear : 0));
}

void PatchQuadTree::SelectNode(PatchNode& node)
{
    const float s = SqrDistanceToBox(m_CameraPosition, node.worldBounds);
    const float e = node.error * m_LODScale;
    // Both sides are squared, which spares a root. At a scale of 83, an error of 2 is drawn
    // unsplit beyond 166 units. The test is strict, so a camera inside the bounds (s = 0) splits
    // down to m_MaximumLevel even where the error is 0.
    if (s > e * e || node.level == m_MaximumLevel)
    {
        node.state = kPatchDrawn;
        node.flags = uint8_t((node.flags & ~kPatchNear) | (s < m_BaseMapDistanceSq ? kPatchNear : 0));
        HideSubtree(node);
        return;
    }
    node.state = kPatchSplit;
    // Bit 0 of i picks the half in x and bit 1 the half in y: child 2 of node (1, 0) is (2, 1).
    for (int i = 0; i < 4; ++i)
        SelectNode(Node(2 * node.x + (i & 1), 2 * node.y + (i >> 1), node.level - 1));
}

// Stops at children that are already hidden, relying on the rule that nothing below a hidden node
// is drawn or split. Code that changes a state has to keep that rule.
void PatchQuadTree::HideSubtree(PatchNode& node)
{
    if (node.level == 0)
        return;
    for (int i = 0; i < 4; ++i)
    {
        PatchNode& child = Node(2 * node.x + (i & 1), 2 * node.y + (i >> 1), node.level - 1);
        if (child.state == kPatchHidden)
            continue;
        child.state = kPatchHidden;
        HideSubtree(child);
    }
}

void PatchQuadTree::BalanceNeighbors()
{
    if (!m_Nodes.empty())
        BalanceNode(GetRoot());
}

// A hidden neighbour of the same level means that a coarser patch covers its place. If the
// neighbour's parent is hidden too, the gap is two levels or more, and the tree that owns it has
// to split. Balancing adds detail and never takes it away.
void PatchQuadTree::BalanceNode(PatchNode& node)
{
    if (node.state == kPatchHidden)
        return;
    if (node.state == kPatchSplit)
    {
        for (int i = 0; i < 4; ++i)
            BalanceNode(Node(2 * node.x + (i & 1), 2 * node.y + (i >> 1), node.level - 1));
        return;
    }
    static const int kOffsets[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    for (const auto& offset : kOffsets)
    {
        PatchQuadTree* owner = nullptr;
        PatchNode* p = FindNodeWithOwner(node.x + offset[0], node.y + offset[1], node.level, owner);
        // The null test comes first because owner is only set when a node was found; a root is
        // skipped because it has no parent to look at.
        if (p == nullptr || p->state != kPatchHidden || p->level >= owner->m_Levels)
            continue;
        PatchNode& parent = owner->Node(p->x / 2, p->y / 2, p->level + 1);
        if (parent.state == kPatchHidden)
            owner->ForceSplitParent(parent);
    }
}

// Gets node drawn by splitting its parent, after doing the same for the parent if that is hidden.
// Where a level 0 patch meets a level 3 patch, the call for the level 1 node recurses for the
// level 2 node, which splits level 3; then level 2 is split, leaving a level 1 patch at the
// border.
void PatchQuadTree::ForceSplitParent(PatchNode& node)
{
    if (node.level >= m_Levels)
        return;
    PatchNode& parent = Node(node.x / 2, node.y / 2, node.level + 1);
    if (parent.state == kPatchHidden)
        ForceSplitParent(parent);
    // A parent that is already split leaves nothing to do. One still hidden after the recursion
    // has no drawn ancestor, as in a tree without a selection.
    if (parent.state != kPatchDrawn)
        return;
    PatchNode* children[4];
    for (int i = 0; i < 4; ++i)
    {
        PatchNode& child = Node(2 * parent.x + (i & 1), 2 * parent.y + (i >> 1), parent.level - 1);
        child.state = kPatchDrawn;
        MarkNear(child);
        HideSubtree(child);
        children[i] = &child;
    }
    // The new patches may in turn be too fine for their own neighbours, so balancing spreads
    // outward from here, across tree borders as well.
    for (PatchNode* child : children)
        BalanceNode(*child);
    parent.state = kPatchSplit;
}

// A split neighbour keeps the bit set, since its finer patches do the stitching on their side; a
// missing one does too. If only the left neighbour is coarser, the mask is 14. The offsets must
// stay in the order of Direction and of the strips' edge bits, with y here being z there.
// BalanceNeighbors has to come first, because a stitched edge bridges just one level.
int PatchQuadTree::ComputeEdgeMask(const PatchNode& node) const
{
    static const int kOffsets[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    int mask = 0;
    for (int direction = 0; direction < 4; ++direction)
    {
        PatchQuadTree* owner = nullptr;
        const PatchNode* neighbor = const_cast<PatchQuadTree*>(this)->FindNodeWithOwner(
            node.x + kOffsets[direction][0], node.y + kOffsets[direction][1], node.level, owner);
        if (neighbor == nullptr || neighbor->state != kPatchHidden)
            mask |= 1 << direction;
    }
    return mask;
}

void PatchQuadTree::CollectDrawnNodes(std::vector<const PatchNode*>& out) const
{
    out.clear();
    if (m_Nodes.empty())
        return;
    std::vector<const PatchNode*> stack{&m_Nodes.back()};
    while (!stack.empty())
    {
        const PatchNode* node = stack.back();
        stack.pop_back();
        if (node->state == kPatchDrawn)
        {
            out.push_back(node);
        }
        else if (node->state == kPatchSplit)
        {
            // Pushed in reverse so that child 0 is popped first, matching the order of
            // RenderNode's recursion.
            for (int i = 3; i >= 0; --i)
                stack.push_back(&m_Nodes[size_t(NodeIndex(2 * node->x + (i & 1), 2 * node->y + (i >> 1), node->level - 1))]);
        }
    }
}

void PatchQuadTree::RefreshErrors()
{
    TerrainData* data = m_TerrainData.Get();
    if (data == nullptr)
        return;
    for (PatchNode& node : m_Nodes)
        node.error = data->GetHeightmap().GetPatchError(node.x, node.y, node.level);
}

void PatchQuadTree::RefreshBounds()
{
    TerrainData* data = m_TerrainData.Get();
    if (data == nullptr)
        return;
    for (PatchNode& node : m_Nodes)
    {
        // Assigned afresh before the shift, so repeated calls do not add m_Position twice. The
        // local bounds are renewed elsewhere, when a node becomes visible or its vertices are
        // refilled.
        node.worldBounds = data->GetHeightmap().GetPatchBounds(node.x, node.y, node.level);
        node.worldBounds.m_Center += m_Position;
    }
}

void PatchQuadTree::ResetNodes()
{
    for (PatchNode& node : m_Nodes)
    {
        // Both states are tested because SelectLevels may have run since the last Render: a node
        // that is no longer drawn can still hold its buffer from that walk.
        if (node.state == kPatchDrawn || node.previousState == kPatchDrawn)
            ReleaseVertexBuffer(node);
        node.state = kPatchHidden;
        node.previousState = kPatchHidden;
    }
}

void PatchQuadTree::Rebuild()
{
    // Has to precede BuildNodes, where a resize to fewer nodes would drop entries that still hold
    // buffers.
    ResetNodes();
    TerrainData* data = m_TerrainData.Get();
    m_SplatPassMaterials = std::make_unique<SplatPassMaterials>(data);
    if (data == nullptr)
        return;
    m_Scale = data->GetHeightmap().GetScale();
    m_Levels = data->GetHeightmap().GetLevels();
    BuildNodes();
}

void PatchQuadTree::Render(Camera* camera, int layer, bool castShadows, Material* templateMaterial)
{
    m_Layer = layer;
    m_Camera = camera;
    m_CastShadows = castShadows;
    if (m_Nodes.empty())
        return;
    int passCount = 0;
    m_PassMaterials = m_SplatPassMaterials->PrepareSplatPasses(templateMaterial, passCount);
    // Without a material array the count is forced to 0, so SubmitNode never indexes a null
    // pointer.
    m_PassCount = m_PassMaterials != nullptr ? passCount : 0;
    m_BaseMapMaterial = m_SplatPassMaterials->PrepareBaseMapMaterial(templateMaterial);
    RenderNode(GetRoot());
}

void PatchQuadTree::BecomeVisible(PatchNode& node)
{
    // Has to come before the flags are set, because releasing a buffer clears both dirty bits.
    ReleaseVertexBuffer(node);
    if (TerrainData* data = m_TerrainData.Get())
        node.localBounds = data->GetHeightmap().GetPatchBounds(node.x, node.y, node.level);
    node.flags |= kPatchVerticesDirty | kPatchIndicesDirty;
}

// Compares state with previousState, the state at the last walk, to do the least work. A newly
// drawn patch refills everything; one that stays drawn needs only another strip when its mask
// changes, say from 15 to 14 as the left neighbour turns coarser.
void PatchQuadTree::RenderNode(PatchNode& node)
{
    if (node.state == kPatchDrawn)
    {
        const int mask = ComputeEdgeMask(node);
        if (node.previousState != kPatchDrawn)
        {
            BecomeVisible(node);
            node.edgeMask = mask;
        }
        else if (std::isinf(node.error) && node.error > 0.0F)
        {
            // A patch with infinite error has its vertices rewritten on every walk, whether or not
            // its mask changed.
            node.flags |= kPatchVerticesDirty;
            if (mask != node.edgeMask)
            {
                node.flags |= kPatchVerticesDirty | kPatchIndicesDirty;
                node.edgeMask = mask;
            }
        }
        else if (mask != node.edgeMask)
        {
            node.flags |= kPatchIndicesDirty;
            node.edgeMask = mask;
        }
        SubmitNode(node);
        // The walk does not descend below a drawn node, so buffers its former children still hold
        // are returned here.
        if (node.previousState == kPatchSplit)
            for (int i = 0; i < 4; ++i)
                ReleaseSubtree(Child(node, i));
    }
    else if (node.state == kPatchSplit)
    {
        if (node.previousState == kPatchDrawn)
            ReleaseVertexBuffer(node);
        for (int i = 0; i < 4; ++i)
            RenderNode(Child(node, i));
    }
    else
    {
        if (node.previousState == kPatchDrawn)
            ReleaseVertexBuffer(node);
        else if (node.previousState == kPatchSplit)
            for (int i = 0; i < 4; ++i)
                ReleaseSubtree(Child(node, i));
    }
    // Set last, because the tests above need the value from the previous walk.
    node.previousState = node.state;
}

// Follows previousState, since state already describes the new selection and no longer shows which
// descendants were drawn.
void PatchQuadTree::ReleaseSubtree(PatchNode& node)
{
    if (node.previousState == kPatchHidden)
        return;
    if (node.previousState == kPatchSplit)
        for (int i = 0; i < 4; ++i)
            ReleaseSubtree(Child(node, i));
    else
        ReleaseVertexBuffer(node);
    node.previousState = kPatchHidden;
}

void PatchQuadTree::SubmitNode(PatchNode& node)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    // The renderer gets an index instead of a pointer, as Rebuild may resize m_Nodes before it
    // draws. The subtraction requires node to be an element of m_Nodes.
    const int nodeIndex = int(&node - m_Nodes.data());
    const auto submit = [&](const Material* material) {
        const int32_t materialID = material != nullptr ? material->GetInstanceID() : 0;
        QuadTreeNodeRenderer* renderer = QuadTreeNodeRenderer::AllocateNodeRenderer(matrix, node.localBounds, materialID, m_Layer,
                                                                        m_CastShadows, true, m_Camera);
        if (renderer == nullptr)
            return;
        renderer->SetNode(m_ID, nodeIndex);
        renderer->SetLightmapIndex(m_LightmapIndex);
    };
    // With two splat passes a near patch queues two renderers for the same node, and with none it
    // queues nothing; a far patch queues exactly one.
    if ((node.flags & kPatchNear) != 0)
        for (int p = 0; p < m_PassCount; ++p)
            submit(m_PassMaterials[p]);
    else
        submit(m_BaseMapMaterial);
}

// A recycled buffer still holds another patch's data, so the node that takes it must have both
// dirty flags set. Without a device and with an empty free list the result is null.
VBO* PatchQuadTree::AcquireVertexBuffer()
{
    if (!m_FreeBuffers.empty())
    {
        VBO* buffer = m_FreeBuffers.back();
        m_FreeBuffers.pop_back();
        return buffer;
    }
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? device->CreateVBO() : nullptr;
}

void PatchQuadTree::ReleaseVertexBuffer(PatchNode& node)
{
    if (node.vertexBuffer == nullptr)
        return;
    m_FreeBuffers.push_back(node.vertexBuffer);
    node.vertexBuffer = nullptr;
    // Callers that want a refill must set the flags after this call. A node without a buffer has
    // returned above with its flags untouched.
    node.flags &= uint8_t(~(kPatchVerticesDirty | kPatchIndicesDirty));
}

void PatchQuadTree::ReleaseAllVertexBuffers()
{
    for (PatchNode& node : m_Nodes)
    {
        ReleaseVertexBuffer(node);
        // A patch that stays drawn does not pass through BecomeVisible on the next walk, so
        // without these flags its new buffer would be drawn unfilled.
        node.flags |= kPatchVerticesDirty | kPatchIndicesDirty;
    }
    GfxDevice* device = GetGfxDevicePtr();
    for (VBO* buffer : m_FreeBuffers)
        if (device != nullptr)
            device->DeleteVBO(buffer);
    m_FreeBuffers.clear();
}
