/*
 * Draws a terrain's trees for one camera: near ones as meshes, far ones as billboards, with a fade
 * between. Render computes the distance bands, then walks a split tree that sends instances to
 * batched leaf meshes, to one mesh refilled every frame, or to the list of mesh candidates.
 * Billboards go to the camera at once, while mesh trees wait for AppendMeshTreeNodes, which must
 * therefore follow Render for the same camera. Instance numbers tie the store, the split tree and
 * m_InstanceRanges together, so a changed instance list needs RebuildFromStore, or
 * AppendNewestTree after a single addition at the end.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/MeshDrawing.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/PerlinNoise.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Rendering/SceneNode.h"
#include "Runtime/Rendering/WindZone.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeImposter.h"
#include "Runtime/Terrain/TreeStore.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr float kTreePi = 3.14159265358979F;
constexpr const char* kBillboardShaderName = "Hidden/TerrainEngine/BillboardTree";
constexpr const char* kBillboardMeshName = "tree billboard";
constexpr uint32_t kBillboardMeshHideFlags = 4;

// Directions from a leaf's box towards the eye, indexed by the sector that CullSplitTree computes.
// Entry 4 stands for an eye over the box, where no direction applies.
const Vector3f kSectorDirections[9] = {{-1, 0, 1},  {0, 0, 1},  {1, 0, 1},  {-1, 0, 0}, {0, 0, 0},
                                       {1, 0, 0},   {-1, 0, -1}, {0, 0, -1}, {1, 0, -1}};

template <class T>
T* ResolveTreeObject(int32_t id)
{
    PPtr<T> pointer;
    pointer.SetInstanceID(id);
    return pointer.Get();
}

struct TreePropertyIDs
{
    int mainTex = PropertyNameToID("_MainTex");
    int bendTree = PropertyNameToID("_TerrainEngineBendTree");
    int color = PropertyNameToID("_Color");
    int cutoff = PropertyNameToID("_Cutoff");
    int scale = PropertyNameToID("_Scale");
    int squashPlaneNormal = PropertyNameToID("_SquashPlaneNormal");
    int squashAmount = PropertyNameToID("_SquashAmount");
    int wind = PropertyNameToID("_Wind");
    int cameraRight = PropertyNameToID("_TreeBillboardCameraRight");
    int cameraUp = PropertyNameToID("_TreeBillboardCameraUp");
    int cameraFront = PropertyNameToID("_TreeBillboardCameraFront");
    int cameraPos = PropertyNameToID("_TreeBillboardCameraPos");
    int distances = PropertyNameToID("_TreeBillboardDistances");
    int lightDirections[4] = {PropertyNameToID("_TerrainTreeLightDirections0"),
                              PropertyNameToID("_TerrainTreeLightDirections1"),
                              PropertyNameToID("_TerrainTreeLightDirections2"),
                              PropertyNameToID("_TerrainTreeLightDirections3")};
    int lightColors[4] = {PropertyNameToID("_TerrainTreeLightColors0"), PropertyNameToID("_TerrainTreeLightColors1"),
                          PropertyNameToID("_TerrainTreeLightColors2"), PropertyNameToID("_TerrainTreeLightColors3")};
};

const TreePropertyIDs& TreeIDs()
{
    // Built on the first call, so each name is looked up once.
    static const TreePropertyIDs ids;
    return ids;
}

// Squared distance from the point to the box in x and z; height is ignored, and a point over the
// box gives 0. With extents of 10 and a point 13 and 14 away from the centre, the result is 3 * 3
// + 4 * 4 = 25.
float HorizontalDistanceSq(const Vector3f& point, const AABB& box)
{
    float sum = 0.0F;
    for (int axis : {0, 2})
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

AABB BoxOfMinMax(const Vector3f& low, const Vector3f& high)
{
    return AABB((low + high) * 0.5F, (high - low) * 0.5F);
}

void Grow(Vector3f& low, Vector3f& high, const Vector3f& a, const Vector3f& b)
{
    for (int i = 0; i < 3; ++i)
    {
        low[i] = std::min(low[i], std::min(a[i], b[i]));
        high[i] = std::max(high[i], std::max(a[i], b[i]));
    }
}

uint8_t ToByte(float c)
{
    // Written as a negated test so that NaN also ends up as 0. Other values round to the nearest
    // step: 0.5 gives 128.
    if (!(c > 0.0F))
        return 0;
    if (c > 1.0F)
        return 255;
    return uint8_t(c * 255.0F + 0.5F);
}

float SRGBToLinear(float c)
{
    if (c <= 0.04045F)
        return c / 12.92F;
    if (c < 1.0F)
        return std::pow((c + 0.055F) / 1.055F, 2.4F);
    return std::pow(c, 2.4F);
}

// The one-frame renderer of a billboard mesh; a mesh destroyed before the draw draws nothing.
class TreeBillboardRenderer final : public IntermediateRenderer
{
public:
    explicit TreeBillboardRenderer(int32_t mesh) : m_Mesh(mesh) {}
    void Render(int, const ChannelAssigns& channels) override
    {
        if (Mesh* mesh = ResolveTreeObject<Mesh>(m_Mesh))
            DrawMeshRaw(channels, *mesh, 0);
    }
    void UseProperties(const MaterialPropertyBlock* block) { SetCustomProperties(block); }

private:
    int32_t m_Mesh;
};

// The values shared by building, extending and measuring the split tree. The store is only read,
// and nodes refer to instances by number. limit is the most instances a node may hold before
// SplitNode tries to divide it.
struct SplitContext
{
    const TreeStore& store;
    Vector3f position;
    Vector3f size;
    int limit;

    Vector3f Pivot(int i) const
    {
        const Vector3f& p = store.GetTreeInstances()[size_t(i)].position;
        return position + Vector3f(size.x * p.x, size.y * p.y, size.z * p.z);
    }
    void ScaledBox(int i, Vector3f& low, Vector3f& high) const
    {
        const TreeInstance& tree = store.GetTreeInstances()[size_t(i)];
        const Vector3f pivot = Pivot(i);
        const std::vector<TreePrototypeData>& prototypes = store.GetPrototypeData();
        // An instance whose prototype index is out of range keeps this point box at its pivot.
        AABB bounds(Vector3f::zero, Vector3f::zero);
        if (tree.index >= 0 && size_t(tree.index) < prototypes.size())
            bounds = prototypes[size_t(tree.index)].bounds;
        // Width scale applies to x and z, height scale to y, both measured from the pivot and not
        // from the box's centre.
        const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
        const Vector3f a = bounds.GetMin();
        const Vector3f b = bounds.GetMax();
        low = pivot + Vector3f(a.x * scale.x, a.y * scale.y, a.z * scale.z);
        high = pivot + Vector3f(b.x * scale.x, b.y * scale.y, b.z * scale.z);
    }
    // A point box at the first pivot grown by every instance's scaled prototype box.
    void ComputeNodeBounds(TreeSplitTree& node) const
    {
        if (node.instances.empty())
            return;
        Vector3f low = Pivot(node.instances[0]);
        Vector3f high = low;
        for (int i : node.instances)
        {
            Vector3f a, b;
            ScaledBox(i, a, b);
            Grow(low, high, a, b);
        }
        node.bounds = BoxOfMinMax(low, high);
    }
    // The distinct prototype indices of the node's instances, ascending.
    void CollectNodePrototypes(TreeSplitTree& node) const
    {
        std::vector<int> prototypes;
        for (int i : node.instances)
            prototypes.push_back(store.GetTreeInstances()[size_t(i)].index);
        std::sort(prototypes.begin(), prototypes.end());
        prototypes.erase(std::unique(prototypes.begin(), prototypes.end()), prototypes.end());
        node.prototypes = std::move(prototypes);
    }
    // The box of the pivots alone.
    AABB ComputeInstancePositionBounds(const TreeSplitTree& node) const
    {
        Vector3f low = Pivot(node.instances[0]);
        Vector3f high = low;
        for (int i : node.instances)
            Grow(low, high, Pivot(i), Pivot(i));
        return BoxOfMinMax(low, high);
    }
    // Divides a node until it holds at most limit instances. Bounds come first, so inner nodes
    // have them too and CullSplitTree can reject a whole branch by distance. A node over the limit
    // stays a leaf when its pivots cannot be parted in x or z.
    void SplitNode(TreeSplitTree& node) const
    {
        ComputeNodeBounds(node);
        CollectNodePrototypes(node);
        if (int(node.instances.size()) <= limit)
            return;
        const AABB pivots = ComputeInstancePositionBounds(node);
        if (std::fabs(pivots.m_Extent.x) < 0.000001F && std::fabs(pivots.m_Extent.z) < 0.000001F)
            return;
        // The cut crosses the longer horizontal side at the middle of the pivots. Pivots at x = 0,
        // 10 and 40 have their centre at 20, so 40 is positive and goes left, while 0 and 10 go
        // right. A pivot on the plane counts as negative; InsertLastInstance has to use the same
        // test.
        const Vector3f axis = pivots.m_Extent.x > pivots.m_Extent.z ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
        const Plane plane(axis, -Dot(axis, pivots.m_Center));
        std::vector<int> positive, negative;
        for (int i : node.instances)
            (Dot(plane.normal, Pivot(i)) + plane.distance > 0.0F ? positive : negative).push_back(i);
        // If all pivots land on one side, a child would equal its parent and the recursion would
        // not end.
        if (positive.empty() || negative.empty())
            return;
        node.plane = plane;
        // Once a node is split, only its leaves list instances and prototypes.
        node.instances.clear();
        node.prototypes.clear();
        node.left = std::make_unique<TreeSplitTree>();
        node.left->m_Store = &store;
        node.left->instances = std::move(positive);
        node.right = std::make_unique<TreeSplitTree>();
        node.right->m_Store = &store;
        node.right->instances = std::move(negative);
        SplitNode(*node.left);
        SplitNode(*node.right);
    }
    // False when the leaf it falls into is full: the caller rebuilds.
    bool InsertLastInstance(TreeSplitTree& node) const
    {
        // The new tree must already be the last one in the store.
        const int i = int(store.GetTreeInstances().size()) - 1;
        Vector3f a, b;
        ScaledBox(i, a, b);
        // An empty leaf has no bounds worth merging. Every other node on the way down grows, or
        // the distance test could reject the branch that holds the new tree.
        if (!node.instances.empty() || !node.IsLeaf())
        {
            Vector3f low = node.bounds.GetMin(), high = node.bounds.GetMax();
            Grow(low, high, a, b);
            node.bounds = BoxOfMinMax(low, high);
        }
        if (!node.IsLeaf())
            return InsertLastInstance(Dot(node.plane.normal, Pivot(i)) + node.plane.distance > 0.0F ? *node.left : *node.right);
        // A mesh built earlier lacks the new tree. State 0 makes EnsureLeafMesh build another, and
        // sector -1 makes its indices be written again.
        node.lastSector = -1;
        if (node.billboardMesh)
        {
            node.billboardMesh.Reset();
            node.meshState = 0;
        }
        // A leaf may grow to twice the split limit, so adding trees one by one does not rebuild
        // the split tree each time. The bounds above have grown by now, but the caller replaces
        // the whole tree.
        if (int(node.instances.size()) >= 2 * limit)
            return false;
        node.instances.push_back(i);
        ComputeNodeBounds(node);
        CollectNodePrototypes(node);
        return true;
    }
};
} // namespace

// --- Mesh trees ---------------------------------------------------------------------------

void TreeMeshIntermediateRenderer::Render(int, const ChannelAssigns& channels)
{
    if (Mesh* mesh = ResolveTreeObject<Mesh>(m_Mesh))
        DrawMeshRaw(channels, *mesh, m_SubMesh);
}

// A layer outside 0 to 31 falls back to 0. One flag decides both casting and receiving of shadows.
void TreeMeshIntermediateRenderer::ApplyTreeRendererState(int layer, bool shadows, int lightmapIndex)
{
    m_Layer = (layer >= 0 && layer < 32) ? layer : 0;
    m_CastShadows = shadows;
    m_ReceiveShadows = shadows;
    SetLightmapIndex(lightmapIndex);
    SetCustomProperties(&m_Properties);
}

// --- Billboard meshes ----------------------------------------------------------------------

Mesh* TreeBillboardMesh::Get() const
{
    return ResolveTreeObject<Mesh>(m_Mesh);
}

// Any earlier mesh is destroyed first, so a holder has at most one. The returned reference must
// not be used after the next Create or Reset.
Mesh& TreeBillboardMesh::Create(bool dynamic)
{
    Reset();
    Mesh* mesh = CreateMeshObject(kAwakeAfterCopy);
    mesh->SetName(kBillboardMeshName);
    mesh->SetHideFlags(kBillboardMeshHideFlags);
    if (dynamic)
        mesh->MarkDynamic();
    m_Mesh = mesh->GetInstanceID();
    return *mesh;
}

void TreeBillboardMesh::Reset()
{
    if (Object* mesh = Object::IDToPointer(m_Mesh))
        DestroyObjectHighLevel(mesh, true);
    m_Mesh = 0;
}

namespace
{
// Quads in the given order: 4k, 4k + 1, 4k + 2, 4k + 2, 4k + 1, 4k + 3 as submesh 0.
void SetQuadIndices(Mesh& mesh, const std::vector<int>& order)
{
    std::vector<uint16_t> indices;
    indices.reserve(order.size() * 6);
    for (int k : order)
    {
        // The last index of a quad, 4k + 3, has to fit in 16 bits, so k may not exceed 16383.
        const uint16_t b = uint16_t(4 * k);
        for (uint16_t offset : {0, 1, 2, 2, 1, 3})
            indices.push_back(uint16_t(b + offset));
    }
    mesh.SetTriangles(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, kSetTrianglesIndices16);
}
} // namespace

// --- The renderer -------------------------------------------------------------------------

TreeCameraRenderer::TreeCameraRenderer(TreeStore& store, const Vector3f& position, int lightmapIndex)
    : m_LightmapIndex(lightmapIndex), m_ColorSpace(GetActiveColorSpace()),
      m_RendererBlocks(8192, kMemTerrain)
{
    const std::vector<TreePrototypeData>& prototypes = store.GetPrototypeData();
    // If no prototype has materials, m_Store stays null, and Render, RebuildFromStore and
    // AppendNewestTree return at once because of it.
    if (std::none_of(prototypes.begin(), prototypes.end(),
                     [](const TreePrototypeData& p) { return !p.materials.empty(); }))
        return;
    m_Store = &store;
    // Terrain size and position are read once here; later rebuilds reuse these copies.
    m_TerrainSize = store.GetTerrainData()->GetHeightmap().GetSize();
    m_TerrainPosition = position;
    m_Imposter = std::make_unique<TreeImposter>(store);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kBillboardShaderName) : nullptr;
    if (shader == nullptr)
    {
        ZZ_LOG_ERROR("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader "
                     "in Graphics settings.");
        // The fallback keeps a material available for the billboards; the texture is then set only
        // if that shader has a _MainTex property.
        shader = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
    }
    if (Material* material = Material::CreateMaterial(shader, kTerrainRunTimeHideFlags))
    {
        m_BillboardMaterial = material->GetInstanceID();
        if (material->HasProperty(TreeIDs().mainTex))
            material->SetTexture(TreeIDs().mainTex, m_Imposter->GetTexture());
    }
    if (!store.GetTreeInstances().empty() && !prototypes.empty())
    {
        m_SplitTree = BuildSplitTree(store, m_TerrainPosition, m_TerrainSize, kLeafLimit);
        // Called in store order, because each call appends one entry to m_InstanceRanges and entry
        // i has to belong to instance i.
        for (size_t i = 0; i < store.GetTreeInstances().size(); ++i)
            BuildInstanceRenderers(int(i));
    }
}

TreeCameraRenderer::~TreeCameraRenderer()
{
    // Has to run while the split tree still exists, since m_DrawnLeaves points into it.
    DropBillboardMeshes();
    if (Object* material = Object::IDToPointer(m_BillboardMaterial))
        DestroyObjectHighLevel(material, true);
    DestroyInstanceRenderers();
}

std::unique_ptr<TreeSplitTree> TreeCameraRenderer::BuildSplitTree(const TreeStore& store, const Vector3f& position,
                                                                  const Vector3f& size, int limit)
{
    // The root starts with every instance number, and SplitNode hands them down to the leaves.
    auto root = std::make_unique<TreeSplitTree>();
    root->m_Store = &store;
    for (size_t i = 0; i < store.GetTreeInstances().size(); ++i)
        root->instances.push_back(int(i));
    const SplitContext context{store, position, size, limit};
    context.SplitNode(*root);
    return root;
}

// Store positions are fractions of the terrain size: 0.25 on a terrain 2000 wide lies 500 from its
// origin. SplitContext::Pivot has to give the same point, or culling and drawing would disagree.
Vector3f TreeCameraRenderer::Pivot(const TreeInstance& tree) const
{
    return m_TerrainPosition +
           Vector3f(m_TerrainSize.x * tree.position.x, m_TerrainSize.y * tree.position.y, m_TerrainSize.z * tree.position.z);
}

// Makes one renderer per submesh for an instance and notes where they start in m_RendererNodes.
// They are kept between frames; Render only refreshes their properties and state.
void TreeCameraRenderer::BuildInstanceRenderers(int index)
{
    // Added before any early return, so an instance without renderers still has its entry; -1
    // marks it as having nothing to draw.
    m_InstanceRanges.emplace_back(-1, 0);
    const TreeInstance& tree = m_Store->GetTreeInstances()[size_t(index)];
    const std::vector<TreePrototypeData>& prototypes = m_Store->GetPrototypeData();
    if (tree.index < 0 || size_t(tree.index) >= prototypes.size())
        return;
    const TreePrototypeData& prototype = prototypes[size_t(tree.index)];
    Mesh* mesh = prototype.mesh.Get();
    if (mesh == nullptr)
        return;
    Matrix4x4f matrix;
    // The matrix holds only the position. The scale reaches the shader as _Scale in Render, so
    // here it is applied to the bounds alone.
    matrix.SetTranslate(Pivot(tree));
    const AABB& meshBounds = mesh->GetBounds();
    const Vector3f e = meshBounds.m_Extent;
    const Vector3f c = meshBounds.m_Center;
    // Moves the centre so that the bottom stays in place while the height scales: a mesh from 0 to
    // 10 with height scale 2 gets centre 10 and extent 10, which is 0 to 20.
    const AABB local(Vector3f(c.x, c.y + e.y * tree.heightScale - e.y, c.z),
                     Vector3f(e.x * tree.widthScale, e.y * tree.heightScale, e.z * tree.widthScale));
    // A submesh without a material, or a material without a submesh, gets no renderer.
    const int n = std::min(mesh->GetSubMeshCount(), int(prototype.materials.size()));
    m_InstanceRanges.back() = {int32_t(m_RendererNodes.size()), n};
    for (int s = 0; s < n; ++s)
    {
        void* block = m_RendererBlocks.Allocate(sizeof(TreeMeshIntermediateRenderer), alignof(TreeMeshIntermediateRenderer));
        if (block == nullptr)
        {
            // When memory runs out, the range shrinks to the renderers already made, so it never
            // covers nodes that do not exist.
            m_InstanceRanges.back().second = s;
            return;
        }
        auto* renderer = new (block) TreeMeshIntermediateRenderer();
        renderer->SetMesh(mesh->GetInstanceID(), s);
        renderer->Initialize(matrix, local, prototype.materials[size_t(s)], 0, false, false);
        SceneNode node;
        node.renderer = renderer;
        node.layer = 0;
        m_RendererNodes.push_back(node);
        m_RendererBounds.push_back(renderer->GetTransformInfoNoUpdate().worldAABB);
    }
}

// The renderers were constructed inside m_RendererBlocks, so each gets its Destroy call before the
// blocks are reset. Nodes and bounds are cleared together because they share indices.
void TreeCameraRenderer::DestroyInstanceRenderers()
{
    for (const SceneNode& node : m_RendererNodes)
        static_cast<TreeMeshIntermediateRenderer*>(node.renderer)->Destroy();
    m_RendererNodes.clear();
    m_RendererBounds.clear();
    m_RendererBlocks.Reset();
}

void TreeCameraRenderer::RebuildFromStore()
{
    if (m_Store == nullptr)
        return;
    if (m_Store->GetTreeInstances().empty())
        m_SplitTree.reset();
    else
        m_SplitTree = BuildSplitTree(*m_Store, m_TerrainPosition, m_TerrainSize, kLeafLimit);
    // These point into the split tree just replaced, so they must be forgotten before anything
    // reads them. Ranges and candidates go as well, since they refer to the old renderers and
    // instance numbers.
    m_DrawnLeaves.clear();
    DestroyInstanceRenderers();
    m_InstanceRanges.clear();
    m_MeshCandidates.clear();
    for (size_t i = 0; i < m_Store->GetTreeInstances().size(); ++i)
        BuildInstanceRenderers(int(i));
}

void TreeCameraRenderer::AppendNewestTree()
{
    if (m_Store == nullptr || m_Store->GetTreeInstances().empty())
        return;
    const SplitContext context{*m_Store, m_TerrainPosition, m_TerrainSize, kLeafLimit};
    // A missing tree or a full leaf leads to a complete rebuild. The drawn leaves are cleared
    // before the assignment that destroys them.
    if (m_SplitTree == nullptr || !context.InsertLastInstance(*m_SplitTree))
    {
        m_DrawnLeaves.clear();
        m_SplitTree = BuildSplitTree(*m_Store, m_TerrainPosition, m_TerrainSize, kLeafLimit);
    }
    // Existing renderers stay as they are, because a tree added at the end changes no earlier
    // instance number.
    BuildInstanceRenderers(int(m_Store->GetTreeInstances().size()) - 1);
}

// Turns the quality distances into the limits that Render compares with. With billboards, meshes
// reach to the end of the fade and billboards from there to the tree distance. The fade is cut so
// that it ends within the tree distance: billboards from 50, trees up to 52 and a fade of 5 give
// start 50, fade 2 and a fade end of 52, stored squared as 2704.
TreeCameraRenderer::Bands TreeCameraRenderer::ComputeBands(bool billboards, float billboardDistance,
                                                           float treeDistance, float crossFadeLength)
{
    Bands bands;
    float start = 0.0F;
    float fade = 0.0F;
    if (billboards)
    {
        start = std::min(billboardDistance, treeDistance);
        fade = crossFadeLength < 0.0F ? 0.0F : std::min(crossFadeLength, treeDistance - start);
    }
    else
    {
        // Without billboards, trees end at the billboard distance. The fade end then equals the
        // tree distance, so nothing falls into the billboard range.
        treeDistance = billboardDistance;
        start = billboardDistance;
    }
    bands.treeDistanceSq = treeDistance * treeDistance;
    bands.fade = fade;
    bands.fadeEndSq = (start + fade) * (start + fade);
    bands.start = start;
    return bands;
}

// Gives 1 up to the start of the fade and 0 at its end, with a smooth step between: for start 50
// and fade 10, distance 55 gives 0.5 and 57.5 gives about 0.16. A fade of nearly 0 would divide by
// zero, so it returns 1.
float TreeCameraRenderer::FadeWeight(float distance, const Bands& bands)
{
    if (bands.fade < 0.000001F)
        return 1.0F;
    const float x = std::clamp((bands.start + bands.fade - distance) / bands.fade, 0.0F, 1.0F);
    return x * x * (3.0F - 2.0F * x);
}

// Combines a noisy sway, scaled by wind.w, with a steady lean along the horizontal wind. Both
// angles are multiplied by weight, so a tree straightens as it nears the billboard distance and
// does not jump when its upright picture replaces it.
Matrix4x4f TreeCameraRenderer::BendMatrix(const Vector4f& wind, float weight, float bendFactor, float x, float z,
                                          float time)
{
    const float length = std::sqrt(wind.x * wind.x + wind.z * wind.z);
    // Maps noise values from -0.69 to 0.793 onto 0 to 1. The tree's position goes into the input
    // so that trees do not all sway in step.
    const auto noise = [](float a, float b) { return (PerlinNoise2D(a, b) + 0.69F) / 1.483F; };
    const float noiseX = noise(0.22F * x - 4.7F * time, 9.005F * x);
    const float noiseZ = noise(0.22F * z - 4.3F * time, 9.005F * z);
    const float k = weight * bendFactor * (kTreePi / 180.0F) * wind.w;
    const Quaternionf sway = EulerToQuaternion(Vector3f(0.7F * noiseX * k, 0.0F, 0.5F * noiseZ * k));
    Quaternionf bend = Quaternionf::identity();
    // The axis is horizontal and at right angles to the wind. Wind (1, 0, 0) gives axis (0, 0,
    // -1), which tips the top towards +x by 7 degrees times weight and bendFactor. Still air skips
    // this, as the axis would need a division by zero.
    if (length > 0.00001F)
        bend = AxisAngleToQuaternion(Vector3f(wind.z / length, 0.0F, -wind.x / length),
                                     7.0F * weight * bendFactor * length * kTreePi / 180.0F);
    Matrix4x4f matrix;
    // The sway is applied first, then the lean.
    QuaternionToMatrix4x4(bend * sway, matrix);
    return matrix;
}

// Writes four vertices per listed instance, in list order. All four sit at the pivot; the corner
// offsets go into the second texture coordinate, so the quad can be turned to the view without
// refilling the mesh. With buildIndices false the caller must write the indices itself, as
// CullSplitTree does after choosing an order.
void TreeCameraRenderer::FillBillboardMesh(Mesh& mesh, const std::vector<int>& instances, bool buildIndices) const
{
    const uint32_t count = uint32_t(instances.size() * 4);
    mesh.WaitOnRenderThreadUse();
    mesh.ResizeVerticesForCurrentLayout(count, kChannelMaskVertex | kChannelMaskColor | kChannelMaskTexCoord0 |
                                                   kChannelMaskTexCoord1);
    StrideIterator<Vector3f> positions = mesh.GetVertexBegin();
    StrideIterator<ColorRGBA32> colors = mesh.GetColorBegin();
    StrideIterator<Vector2f> uv0 = mesh.GetUvBegin(0);
    StrideIterator<Vector2f> uv1 = mesh.GetUvBegin(1);
    if (count > 0 && (positions.IsNull() || colors.IsNull() || uv0.IsNull() || uv1.IsNull()))
        return;
    const std::vector<TreePrototypeData>& prototypes = m_Store->GetPrototypeData();
    const bool linear = GetActiveColorSpace() == 1;
    Vector3f low, high;
    for (size_t k = 0; k < instances.size(); ++k)
    {
        const TreeInstance& tree = m_Store->GetTreeInstances()[size_t(instances[k])];
        const TreePrototypeData& prototype = prototypes[size_t(tree.index)];
        Rectf rect;
        if (m_Imposter != nullptr && size_t(tree.index) < m_Imposter->GetRects().size())
            rect = m_Imposter->GetRects()[size_t(tree.index)];
        // The picture was drawn with an orthographic height of the larger side, so the quad has to
        // use the same side to show the tree at its right size.
        const float m = std::max(prototype.meshHeight, prototype.billboardWidth);
        const Vector3f pivot = Pivot(tree);
        uint8_t tint[4] = {0, 0, 0, 0};
        const uint8_t* color = &tree.color.r;
        const uint8_t* lightmap = &tree.lightmapColor.r;
        for (int c = 0; c < 4; ++c)
        {
            // Instance colour times lightmap colour, each as a fraction. In linear colour space
            // red, green and blue are decoded but alpha is not: 128 with a full lightmap becomes
            // 55.
            float value = float(color[c]) / 255.0F * (float(lightmap[c]) / 255.0F);
            if (linear && c < 3)
                value = SRGBToLinear(value);
            tint[c] = ToByte(value);
        }
        const float halfWidth = 0.5F * prototype.billboardWidth * tree.widthScale;
        // Spreads the padding evenly above and below the mesh. With meshHeight 10, meshTop 9 and
        // billboardWidth 12, m is 12 and the quad runs from -2 to 10 at height scale 1, around a
        // mesh from -1 to 9.
        const float bottom = -tree.heightScale * (prototype.meshHeight - prototype.meshTop + (m - prototype.meshHeight) / 2);
        const float top = tree.heightScale * (prototype.meshTop + (m - prototype.meshHeight) / 2);
        for (int v = 0; v < 4; ++v)
        {
            const size_t index = k * 4 + size_t(v);
            const bool right = (v & 1) != 0;
            const bool upper = v >= 2;
            positions[index] = pivot;
            colors[index] = ColorRGBA32(tint[0], tint[1], tint[2], tint[3]);
            uv0[index] = Vector2f(right ? rect.x + rect.width : rect.x, (upper ? 0.5F : -0.5F) * tree.widthScale * m);
            uv1[index] = Vector2f(right ? halfWidth : -halfWidth, upper ? top : bottom);
        }
        const Vector3f centre =
            pivot + Vector3f(0.0F, tree.heightScale * (prototype.meshTop - prototype.meshHeight / 2), 0.0F);
        // The bounds need the tree's own size, because the vertex positions are only pivots and
        // would give a box without height or width for a single tree.
        const Vector3f extent(halfWidth, prototype.meshHeight * tree.heightScale / 2, halfWidth);
        if (k == 0)
        {
            // The first tree seeds the box; starting from the default values could stretch it to
            // the origin.
            low = centre - extent;
            high = centre + extent;
        }
        Grow(low, high, centre - extent, centre + extent);
    }
    mesh.SetChannelsDirty(kChannelMaskVertex | kChannelMaskColor | kChannelMaskTexCoord0 | kChannelMaskTexCoord1,
                          false);
    mesh.SetBounds(instances.empty() ? AABB() : BoxOfMinMax(low, high));
    if (buildIndices)
    {
        std::vector<int> order(instances.size());
        for (size_t k = 0; k < order.size(); ++k)
            order[k] = int(k);
        SetQuadIndices(mesh, order);
    }
}

// meshState is 0 without a mesh, 1 when the leaf is drawn this frame, and -1 while Render waits to
// see whether last frame's leaf is used again. Only state 0 fills a new mesh, so a leaf that stays
// in view keeps its vertices.
void TreeCameraRenderer::EnsureLeafMesh(TreeSplitTree& leaf)
{
    if (leaf.meshState == 0)
    {
        FillBillboardMesh(leaf.billboardMesh.Create(false), leaf.instances, false);
        // The new mesh has no indices yet. No sector equals -1, so CullSplitTree will write them.
        leaf.lastSector = -1;
    }
    leaf.meshState = 1;
    m_DrawnLeaves.push_back(&leaf);
}

// Used when the meshes no longer fit, such as after a colour space change, and on destruction. The
// leaves themselves stay in the split tree and get new meshes when they are drawn again.
void TreeCameraRenderer::DropBillboardMeshes()
{
    for (TreeSplitTree* leaf : m_DrawnLeaves)
        if (leaf->meshState != 0)
        {
            leaf->billboardMesh.Reset();
            leaf->meshState = 0;
        }
    m_DrawnLeaves.clear();
    m_BandBillboardMesh.Reset();
}

// Sorts the instances under a node by distance: leaves past the fade end become batches, and
// nearer leaves are taken apart tree by tree. Instances for single billboards are added to band,
// those for meshes to m_MeshCandidates. Render must have set the squared limits first.
void TreeCameraRenderer::CullSplitTree(TreeSplitTree* node, const Vector3f& eye, const Plane* planes,
                                       std::vector<int>& band)
{
    if (node == nullptr)
        return;
    const float d2 = HorizontalDistanceSq(eye, node->bounds);
    if (d2 > m_TreeDistanceSq)
        return;
    if (!node->IsLeaf())
    {
        const float s = Dot(node->plane.normal, eye) + node->plane.distance;
        // Takes the side away from the eye first. left is the positive side, so an eye with s
        // above 0 visits right before left. Leaves thus enter m_DrawnLeaves from back to front,
        // and their billboards are submitted in that order.
        CullSplitTree(s > 0.0F ? node->right.get() : node->left.get(), eye, planes, band);
        CullSplitTree(s > 0.0F ? node->left.get() : node->right.get(), eye, planes, band);
        return;
    }
    std::vector<TreeInstance>& trees = m_Store->GetTreeInstances();
    if (d2 > m_FadeEndSq)
    {
        if (!IntersectAABBFrustum(node->bounds, planes))
            return;
        const Vector3f low = node->bounds.GetMin();
        const Vector3f high = node->bounds.GetMax();
        // Places the eye in a three by three grid around the box. For a box from 0 to 100 in x and
        // z and an eye at x = 50, z = 200, xi is 1 and zi is 0, which gives sector 1 and direction
        // (0, 0, 1).
        const int xi = eye.x > high.x ? 2 : (eye.x > low.x ? 1 : 0);
        const int zi = eye.z > high.z ? 0 : (eye.z > low.z ? 1 : 2);
        const int sector = xi + 3 * zi;
        node->currentSector = sector;
        EnsureLeafMesh(*node);
        // The order of the quads depends only on the sector, so the sort and the index upload are
        // skipped while the eye stays in the same one.
        if (sector != node->lastSector)
        {
            node->lastSector = sector;
            std::vector<int> order(node->instances.size());
            for (size_t k = 0; k < order.size(); ++k)
                order[k] = int(k);
            if (sector != 4)
            {
                const Vector3f direction = kSectorDirections[sector];
                // A small dot product means far from the eye, so the farthest trees are drawn
                // first. In the example above, a tree at z = 0.1 comes before one at z = 0.4.
                std::sort(order.begin(), order.end(), [&](int a, int b) {
                    return Dot(direction, trees[size_t(node->instances[size_t(a)])].position) <
                           Dot(direction, trees[size_t(node->instances[size_t(b)])].position);
                });
            }
            if (Mesh* mesh = node->billboardMesh.Get())
                SetQuadIndices(*mesh, order);
        }
        return;
    }
    for (int i : node->instances)
    {
        TreeInstance& tree = trees[size_t(i)];
        const Vector3f pivot = Pivot(tree);
        const float dx = pivot.x - eye.x;
        const float dz = pivot.z - eye.z;
        // Written into the shared store and read again later in Render by the sort, the candidate
        // filter and the fade. The next camera overwrites it, so it holds only within this Render
        // call.
        tree.viewDistanceSq = dx * dx + dz * dz;
        if (tree.viewDistanceSq >= m_TreeDistanceSq)
            continue;
        // Mesh trees are listed without a frustum test; AppendMeshTreeNodes passes on their bounds
        // with them.
        if (tree.viewDistanceSq < m_FadeEndSq)
        {
            m_MeshCandidates.push_back(i);
            continue;
        }
        const SplitContext context{*m_Store, m_TerrainPosition, m_TerrainSize, kLeafLimit};
        Vector3f a, b;
        context.ScaledBox(i, a, b);
        if (IntersectAABBFrustum(BoxOfMinMax(a, b), planes))
            band.push_back(i);
    }
}

// Makes a new renderer for the mesh on each call. The vertices already lie in world space, hence
// the identity matrix. The mesh's bounds must be final by now, because they are read here.
void TreeCameraRenderer::SubmitBillboardMesh(Mesh& mesh, Camera& camera, int layer)
{
    auto* renderer = new TreeBillboardRenderer(mesh.GetInstanceID());
    Matrix4x4f identity;
    identity.SetIdentity();
    renderer->Initialize(identity, mesh.GetBounds(), m_BillboardMaterial, layer, true, true);
    renderer->UseProperties(&m_BillboardProperties);
    camera.GetIntermediateRenderers().Add(renderer, renderer->GetLayer());
}

// The axes come from the imposter's camera and not from the viewing one, so the quads face the way
// the pictures were taken even while a tiny turn has not caused a redraw. It has to run after
// UpdateForCamera for that reason. f2 travels in the w of the up axis and f1 in the w of the eye
// position.
void TreeCameraRenderer::FillBillboardViewProperties(const Vector3f& eye)
{
    if (m_Imposter == nullptr || !m_Imposter->IsAvailable())
        return;
    float f1 = 0.0F, f2 = 1.0F;
    m_Imposter->GetBillboardFactors(f1, f2);
    const Matrix4x4f& toWorld = m_Imposter->GetCameraToWorld();
    const Vector3f right = toWorld.GetAxisX(), up = toWorld.GetAxisY(), front = toWorld.GetAxisZ();
    m_BillboardProperties.Clear();
    m_BillboardProperties.AddVector(TreeIDs().cameraRight, Vector4f(right.x, right.y, right.z, 0.0F));
    m_BillboardProperties.AddVector(TreeIDs().cameraUp, Vector4f(up.x, up.y, up.z, f2));
    m_BillboardProperties.AddVector(TreeIDs().cameraFront, Vector4f(front.x, front.y, front.z, 0.0F));
    m_BillboardProperties.AddVector(TreeIDs().cameraPos, Vector4f(eye.x, eye.y, eye.z, f1));
    m_BillboardProperties.AddVector(TreeIDs().distances, Vector4f(m_TreeDistanceSq, 0, 0, 0));
}

// Fills four global light slots; lights past the fourth are left out.
void TreeCameraRenderer::ApplyLights(const std::vector<Light*>& lights)
{
    ShaderLang::PropertySheet* globals = ShaderLang::GetGlobalProperties();
    if (globals == nullptr)
        return;
    const size_t count = std::min<size_t>(lights.size(), 4);
    for (size_t i = 0; i < 4; ++i)
    {
        if (i >= count)
        {
            // An unused slot gets a black colour, so the direction left in it from an earlier call
            // adds no light.
            globals->SetVector(TreeIDs().lightColors[i], Vector4f(0, 0, 0, 0));
            continue;
        }
        Light& light = *lights[i];
        Vector3f direction(0, 0, 1);
        if (Zozez::GameObject* owner = light.GetGameObjectPtr())
            if (Transform* transform = owner->QueryComponent<Transform>())
                direction = transform->TransformDirection(Vector3f(0, 0, 1));
        // Negated, so the vector points towards the light. A light without a transform counts as
        // shining along +z.
        globals->SetVector(TreeIDs().lightDirections[i], Vector4f(-direction.x, -direction.y, -direction.z, 0));
        const ColorRGBAf& color = light.GetFinalColor();
        globals->SetVector(TreeIDs().lightColors[i], Vector4f(color.r, color.g, color.b, color.a));
    }
}

void TreeCameraRenderer::Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance,
                                float treeDistance, float crossFadeLength, int, int layer)
{
    if (m_SplitTree == nullptr || m_Store == nullptr)
        return;
    // The imposter is made again when render textures are not as they were for it.
    const bool renderTextures = GetGraphicsCaps().hasRenderToTexture;
    if (m_Imposter == nullptr || renderTextures != m_Imposter->IsAvailable())
    {
        m_Imposter = std::make_unique<TreeImposter>(*m_Store);
        if (Material* material = ResolveTreeObject<Material>(m_BillboardMaterial))
            if (material->HasProperty(TreeIDs().mainTex))
                material->SetTexture(TreeIDs().mainTex, m_Imposter->GetTexture());
    }
    const bool billboards = m_Imposter->IsAvailable();
    // From here on the limits are members, since the culling walk and the billboard properties
    // read them too.
    const Bands bands = ComputeBands(billboards, billboardDistance, treeDistance, crossFadeLength);
    m_TreeDistanceSq = bands.treeDistanceSq;
    m_FadeLength = bands.fade;
    m_FadeEndSq = bands.fadeEndSq;

    Vector3f eye = Vector3f::zero;
    Vector3f forward(0, 0, 1);
    if (Zozez::GameObject* owner = camera.GetGameObjectPtr())
        if (Transform* transform = owner->QueryComponent<Transform>())
        {
            eye = transform->GetPosition();
            forward = transform->TransformDirection(Vector3f(0, 0, 1));
        }
    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    // Billboard tints are stored converted for the active colour space, so a change makes every
    // filled mesh wrong.
    if (GetActiveColorSpace() != m_ColorSpace)
    {
        m_ColorSpace = GetActiveColorSpace();
        DropBillboardMeshes();
    }

    // Leaves drawn last frame that are not listed again lose their batches.
    std::vector<TreeSplitTree*> previous;
    // Starts an empty list for this frame and marks last frame's leaves with -1. The walk sets
    // those it meets again back to 1, and whatever is still -1 afterwards gives up its mesh. A
    // leaf already reset to 0 is left alone.
    previous.swap(m_DrawnLeaves);
    for (TreeSplitTree* leaf : previous)
        if (leaf->meshState == 1)
            leaf->meshState = -1;
    m_MeshCandidates.clear();
    // Billboards outside every batched leaf, drawn one by one.
    std::vector<int> band;
    CullSplitTree(m_SplitTree.get(), eye, planes, band);
    for (TreeSplitTree* leaf : previous)
        if (leaf->meshState == -1)
        {
            leaf->billboardMesh.Reset();
            leaf->meshState = 0;
        }
    std::vector<TreeInstance>& trees = m_Store->GetTreeInstances();
    // Farthest first, so that nearer billboards are drawn over those behind them.
    std::stable_sort(band.begin(), band.end(),
                     [&](int a, int b) { return trees[size_t(a)].viewDistanceSq > trees[size_t(b)].viewDistanceSq; });

    // Lights and ambient are set before the imposter is updated, because its pictures are rendered
    // with them. The material is bound again only when the imposter has moved to its other
    // texture.
    ApplyLights(lights);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    if (billboards && m_Imposter->UpdateForCamera(camera))
        if (Material* material = ResolveTreeObject<Material>(m_BillboardMaterial))
            if (material->HasProperty(TreeIDs().mainTex))
                material->SetTexture(TreeIDs().mainTex, m_Imposter->GetTexture());

    float f1 = 0.0F, f2 = 1.0F;
    // Read after the update, so f2 belongs to the pitch of the current pictures; the mesh trees
    // use it below.
    m_Imposter->GetBillboardFactors(f1, f2);
    FillBillboardViewProperties(eye);
    for (TreeSplitTree* leaf : m_DrawnLeaves)
        if (Mesh* mesh = leaf->billboardMesh.Get())
            SubmitBillboardMesh(*mesh, camera, layer);
    if (billboards && !band.empty())
    {
        Mesh* bandMesh = m_BandBillboardMesh.Get();
        // Made once as a dynamic mesh and refilled on later frames, since its trees and their
        // order change as the camera moves.
        if (bandMesh == nullptr)
            bandMesh = &m_BandBillboardMesh.Create(true);
        // One mesh holds at most 16384 quads (16-bit indices); the nearest beyond that go.
        const std::vector<int> quads(
            band.begin(), band.begin() + std::min<size_t>(band.size(), TreeBillboardMesh::kMaxQuads));
        FillBillboardMesh(*bandMesh, quads, true);
        SubmitBillboardMesh(*bandMesh, camera, layer);
    }

    // Mesh trees nearer than the fade end get this frame's properties.
    m_MeshCandidates.erase(std::remove_if(m_MeshCandidates.begin(), m_MeshCandidates.end(),
                                          [&](int i) { return trees[size_t(i)].viewDistanceSq >= m_FadeEndSq; }),
                           m_MeshCandidates.end());
    const TimeManager* timeManager = GetTimeManagerPtr();
    const float time = timeManager != nullptr ? float(timeManager->GetCurTime()) : 0.0F;
    const std::vector<TreePrototypeData>& prototypes = m_Store->GetPrototypeData();
    for (int i : m_MeshCandidates)
    {
        if (size_t(i) >= m_InstanceRanges.size())
            continue;
        // Instances without renderers have first -1 or count 0 and are passed over below.
        const auto [first, count] = m_InstanceRanges[size_t(i)];
        const TreeInstance& tree = trees[size_t(i)];
        const TreePrototypeData& prototype = prototypes[size_t(tree.index)];
        if (first < 0 || count == 0 || prototype.mesh.Get() == nullptr)
            continue;
        const float w = FadeWeight(std::sqrt(tree.viewDistanceSq), bands);
        // Flattens a mesh along the view as it fades: full depth at weight 1, 0.52 at weight 0.5
        // and 0.04 at the fade end, where it is nearly as flat as the billboard that follows.
        const float squash = w + (1.0F - w) * 0.04F;
        const Vector3f pivot = Pivot(tree);
        const Vector3f extent = prototype.bounds.m_Extent;
        // The wind is taken over the tree's scaled size around its pivot, so zones that reach only
        // part of the tree can count.
        const Vector4f wind =
            WindAtBounds(AABB(pivot, Vector3f(extent.x * tree.widthScale, extent.y * tree.heightScale,
                                              extent.z * tree.widthScale)));
        const Matrix4x4f bend = BendMatrix(wind, w, prototype.bendFactor, pivot.x, pivot.z, time);
        const uint8_t* color = &tree.color.r;
        const uint8_t* lightmap = &tree.lightmapColor.r;
        float tint[4];
        // Adding 1 to the lightmap value lets 255 leave the colour unchanged: 256 * 200 >> 8 is
        // 200. A lightmap value of 127 halves it to 100.
        for (int c = 0; c < 4; ++c)
            tint[c] = float(((int(lightmap[c]) + 1) * int(color[c])) >> 8) / 255.0F;
        const float a = billboards ? f2 : 1.0F;
        // Limited by the renderers that exist as well, because creation may have stopped early.
        const int n = std::min({int(prototype.materials.size()), prototype.mesh->GetSubMeshCount(), int(count)});
        for (int s = 0; s < n; ++s)
        {
            TreeMeshIntermediateRenderer& renderer =
                *static_cast<TreeMeshIntermediateRenderer*>(m_RendererNodes[size_t(first + s)].renderer);
            MaterialPropertyBlock& block = renderer.Properties();
            // The renderers live on from frame to frame, so the last camera's values are removed
            // before new ones go in.
            block.Clear();
            block.AddMatrix(TreeIDs().bendTree, bend);
            const ColorRGBAf& base = prototype.baseColors[size_t(s)];
            block.AddColor(TreeIDs().color, ColorRGBAf(base.r * tint[0], base.g * tint[1], base.b * tint[2], base.a * tint[3]));
            block.AddFloat(TreeIDs().cutoff, 0.5F / prototype.cutoffScale[size_t(s)]);
            block.AddVector(TreeIDs().scale, Vector4f(tree.widthScale, tree.heightScale, tree.widthScale, 1.0F));
            // The plane faces along the viewing direction. Its offset is the scaled half width of
            // the billboard, reduced by f2 when billboards are in use.
            block.AddVector(TreeIDs().squashPlaneNormal,
                            Vector4f(forward.x, forward.y, forward.z, 0.5F * prototype.billboardWidth * tree.widthScale * a));
            block.AddFloat(TreeIDs().squashAmount, squash);
            block.AddVector(TreeIDs().wind, wind);
            // Only trees still at full weight, before the fade begins, cast and receive shadows.
            // Any lightmap index other than -1 is passed on as 254.
            renderer.ApplyTreeRendererState(layer, w >= 1.0F, m_LightmapIndex != -1 ? 254 : -1);
            // The node keeps its own copy of the layer, and AppendMeshTreeNodes copies nodes, so
            // it has to be brought up to date here.
            m_RendererNodes[size_t(first + s)].layer = renderer.GetLayer();
        }
    }
}

// Copies the nodes and bounds of the trees that the last Render kept as meshes. Both lists grow by
// the same count in the same order, so an entry in one matches the entry in the other if they were
// of equal length before. The copied nodes point at renderers owned here and are valid only until
// those are rebuilt or destroyed.
void TreeCameraRenderer::AppendMeshTreeNodes(std::vector<SceneNode>& nodes, std::vector<AABB>& bounds) const
{
    for (int i : m_MeshCandidates)
    {
        if (size_t(i) >= m_InstanceRanges.size())
            continue;
        const auto [first, count] = m_InstanceRanges[size_t(i)];
        if (first < 0 || count <= 0)
            continue;
        nodes.insert(nodes.end(), m_RendererNodes.begin() + first, m_RendererNodes.begin() + first + count);
        bounds.insert(bounds.end(), m_RendererBounds.begin() + first, m_RendererBounds.begin() + first + count);
    }
}
