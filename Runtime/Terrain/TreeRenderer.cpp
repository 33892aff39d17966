#include "Runtime/Terrain/TreeRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VBO.h"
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
    static const TreePropertyIDs ids;
    return ids;
}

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

// The one-frame renderer of a billboard batch; it keeps the batch alive until drawn.
class TreeBatchRenderer final : public IntermediateRenderer
{
public:
    explicit TreeBatchRenderer(std::shared_ptr<TreeBillboardBatch> batch) : m_Batch(std::move(batch)) {}
    void Render(int, const ChannelAssigns& channels) override { m_Batch->Draw(channels); }
    void UseProperties(const MaterialPropertyBlock* block) { SetCustomProperties(block); }

private:
    std::shared_ptr<TreeBillboardBatch> m_Batch;
};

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
        AABB bounds(Vector3f::zero, Vector3f::zero);
        if (tree.index >= 0 && size_t(tree.index) < prototypes.size())
            bounds = prototypes[size_t(tree.index)].bounds;
        const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
        const Vector3f a = bounds.GetMin();
        const Vector3f b = bounds.GetMax();
        low = pivot + Vector3f(a.x * scale.x, a.y * scale.y, a.z * scale.z);
        high = pivot + Vector3f(b.x * scale.x, b.y * scale.y, b.z * scale.z);
    }
    void ComputeBounds(TreeSplitNode& node) const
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
        std::vector<int> prototypes;
        for (int i : node.instances)
            prototypes.push_back(store.GetTreeInstances()[size_t(i)].index);
        std::sort(prototypes.begin(), prototypes.end());
        prototypes.erase(std::unique(prototypes.begin(), prototypes.end()), prototypes.end());
        node.prototypes = std::move(prototypes);
    }
    void Split(TreeSplitNode& node) const
    {
        ComputeBounds(node);
        if (int(node.instances.size()) <= limit)
            return;
        Vector3f low = Pivot(node.instances[0]);
        Vector3f high = low;
        for (int i : node.instances)
            Grow(low, high, Pivot(i), Pivot(i));
        const AABB pivots = BoxOfMinMax(low, high);
        if (std::fabs(pivots.m_Extent.x) < 0.000001F && std::fabs(pivots.m_Extent.z) < 0.000001F)
            return;
        const Vector3f axis = pivots.m_Extent.x > pivots.m_Extent.z ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
        const Plane plane(axis, -Dot(axis, pivots.m_Center));
        std::vector<int> positive, negative;
        for (int i : node.instances)
            (Dot(plane.normal, Pivot(i)) + plane.distance > 0.0F ? positive : negative).push_back(i);
        if (positive.empty() || negative.empty())
            return;
        node.plane = plane;
        node.instances.clear();
        node.prototypes.clear();
        node.left = std::make_unique<TreeSplitNode>();
        node.left->instances = std::move(positive);
        node.right = std::make_unique<TreeSplitNode>();
        node.right->instances = std::move(negative);
        Split(*node.left);
        Split(*node.right);
    }
    // False when the leaf it falls into is full: the caller rebuilds.
    bool InsertLast(TreeSplitNode& node) const
    {
        const int i = int(store.GetTreeInstances().size()) - 1;
        Vector3f a, b;
        ScaledBox(i, a, b);
        if (!node.instances.empty() || !node.IsLeaf())
        {
            Vector3f low = node.bounds.GetMin(), high = node.bounds.GetMax();
            Grow(low, high, a, b);
            node.bounds = BoxOfMinMax(low, high);
        }
        if (!node.IsLeaf())
            return InsertLast(Dot(node.plane.normal, Pivot(i)) + node.plane.distance > 0.0F ? *node.left : *node.right);
        node.lastSector = -1;
        node.batch.reset();
        node.meshState = 0;
        if (int(node.instances.size()) >= 2 * limit)
            return false;
        node.instances.push_back(i);
        ComputeBounds(node);
        return true;
    }
};
} // namespace

// --- Mesh trees ---------------------------------------------------------------------------

void TreeMeshRenderer::Render(int, const ChannelAssigns& channels)
{
    if (Mesh* mesh = ResolveTreeObject<Mesh>(m_Mesh))
        DrawMeshRaw(channels, *mesh, m_SubMesh);
}

void TreeMeshRenderer::ApplyState(int layer, bool shadows, int lightmapIndex)
{
    m_Layer = (layer >= 0 && layer < 32) ? layer : 0;
    m_CastShadows = shadows;
    m_ReceiveShadows = shadows;
    SetLightmapIndex(lightmapIndex);
    SetCustomProperties(&m_Properties);
}

// --- Billboard batches ----------------------------------------------------------------------

TreeBillboardBatch::~TreeBillboardBatch()
{
    if (m_Buffer != nullptr)
        if (GfxDevice* device = GetGfxDevicePtr())
            device->DeleteVBO(m_Buffer);
}

void TreeBillboardBatch::SetVertices(const std::vector<Vertex>& vertices)
{
    if (m_Buffer == nullptr)
        if (GfxDevice* device = GetGfxDevicePtr())
            m_Buffer = device->CreateVBO();
    if (m_Buffer == nullptr)
        return;
    VertexBufferData data;
    const auto channel = [&](int index, uint8_t offset, uint8_t format, uint8_t dimension) {
        data.channels[index].stream = 0;
        data.channels[index].offset = offset;
        data.channels[index].format = format;
        data.channels[index].dimension = dimension;
    };
    channel(kShaderChannelVertex, 0, kChannelFormatFloat, 3);
    channel(kShaderChannelColor, 12, kChannelFormatColor, 4);
    channel(kShaderChannelTexCoord0, 16, kChannelFormatFloat, 2);
    channel(kShaderChannelTexCoord1, 24, kChannelFormatFloat, 2);
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                  (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);
    data.streams[0].stride = sizeof(Vertex);
    data.buffer = reinterpret_cast<uint8_t*>(const_cast<Vertex*>(vertices.data()));
    data.bufferSize = int32_t(vertices.size() * sizeof(Vertex));
    data.vertexCount = int32_t(vertices.size());
    m_Buffer->UpdateVertexData(data);
    m_VertexCount = int(vertices.size());
}

void TreeBillboardBatch::SetIndices(const std::vector<uint16_t>& indices)
{
    if (m_Buffer == nullptr)
        return;
    IndexBufferData data;
    data.indices = indices.data();
    data.count = int32_t(indices.size());
    m_Buffer->UpdateIndexData(data);
    m_IndexCount = int(indices.size());
}

void TreeBillboardBatch::Draw(const ChannelAssigns& channels) const
{
    if (m_Buffer != nullptr && m_IndexCount > 0)
        m_Buffer->DrawVBO(channels, 0, uint32_t(m_IndexCount), kPrimitiveTriangles, 0, uint32_t(m_VertexCount));
}

static_assert(sizeof(TreeBillboardBatch::Vertex) == 32, "billboard vertices are 32 bytes");

namespace
{
void QuadIndices(const std::vector<int>& order, std::vector<uint16_t>& out)
{
    out.clear();
    out.reserve(order.size() * 6);
    for (int k : order)
    {
        const uint16_t b = uint16_t(4 * k);
        for (uint16_t offset : {0, 1, 2, 2, 1, 3})
            out.push_back(uint16_t(b + offset));
    }
}
} // namespace

// --- The renderer -------------------------------------------------------------------------

TreeCameraRenderer::TreeCameraRenderer(TreeStore& store, const Vector3f& position, int lightmapIndex)
    : m_LightmapIndex(lightmapIndex), m_ColorSpace(GetActiveColorSpace())
{
    const std::vector<TreePrototypeData>& prototypes = store.GetPrototypeData();
    if (std::none_of(prototypes.begin(), prototypes.end(),
                     [](const TreePrototypeData& p) { return !p.materials.empty(); }))
        return;
    m_Store = &store;
    m_TerrainSize = store.GetTerrainData()->GetHeightmap().GetSize();
    m_TerrainPosition = position;
    m_Imposter = std::make_unique<TreeImposter>(store);
    m_RenderTexturesWhenMade = GetGraphicsCaps().hasRenderToTexture;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kBillboardShaderName) : nullptr;
    if (shader == nullptr)
    {
        ZZ_LOG_ERROR("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader "
                     "in Graphics settings.");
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
        for (size_t i = 0; i < store.GetTreeInstances().size(); ++i)
            BuildInstanceRenderers(int(i));
    }
}

TreeCameraRenderer::~TreeCameraRenderer()
{
    DropBillboardBatches();
    if (Object* material = Object::IDToPointer(m_BillboardMaterial))
        DestroyObjectHighLevel(material, true);
}

std::unique_ptr<TreeSplitNode> TreeCameraRenderer::BuildSplitTree(const TreeStore& store, const Vector3f& position,
                                                                  const Vector3f& size, int limit)
{
    auto root = std::make_unique<TreeSplitNode>();
    for (size_t i = 0; i < store.GetTreeInstances().size(); ++i)
        root->instances.push_back(int(i));
    const SplitContext context{store, position, size, limit};
    context.Split(*root);
    return root;
}

Vector3f TreeCameraRenderer::Pivot(const TreeInstance& tree) const
{
    return m_TerrainPosition +
           Vector3f(m_TerrainSize.x * tree.position.x, m_TerrainSize.y * tree.position.y, m_TerrainSize.z * tree.position.z);
}

void TreeCameraRenderer::BuildInstanceRenderers(int index)
{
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
    matrix.SetTranslate(Pivot(tree));
    const AABB& meshBounds = mesh->GetBounds();
    const Vector3f e = meshBounds.m_Extent;
    const Vector3f c = meshBounds.m_Center;
    const AABB local(Vector3f(c.x, c.y + e.y * tree.heightScale - e.y, c.z),
                     Vector3f(e.x * tree.widthScale, e.y * tree.heightScale, e.z * tree.widthScale));
    const int n = std::min(mesh->GetSubMeshCount(), int(prototype.materials.size()));
    m_InstanceRanges.back() = {int32_t(m_Renderers.size()), n};
    for (int s = 0; s < n; ++s)
    {
        auto renderer = std::make_unique<TreeMeshRenderer>();
        renderer->SetMesh(mesh->GetInstanceID(), s);
        renderer->Initialize(matrix, local, prototype.materials[size_t(s)], 0, false, false);
        m_Renderers.push_back(std::move(renderer));
    }
}

void TreeCameraRenderer::RebuildFromStore()
{
    if (m_Store == nullptr)
        return;
    if (m_Store->GetTreeInstances().empty())
        m_SplitTree.reset();
    else
        m_SplitTree = BuildSplitTree(*m_Store, m_TerrainPosition, m_TerrainSize, kLeafLimit);
    m_DrawnLeaves.clear();
    m_Renderers.clear();
    m_InstanceRanges.clear();
    m_MeshCandidates.clear();
    m_Band.clear();
    for (size_t i = 0; i < m_Store->GetTreeInstances().size(); ++i)
        BuildInstanceRenderers(int(i));
}

void TreeCameraRenderer::AppendNewestTree()
{
    if (m_Store == nullptr || m_Store->GetTreeInstances().empty())
        return;
    const SplitContext context{*m_Store, m_TerrainPosition, m_TerrainSize, kLeafLimit};
    if (m_SplitTree == nullptr || !context.InsertLast(*m_SplitTree))
    {
        m_DrawnLeaves.clear();
        m_SplitTree = BuildSplitTree(*m_Store, m_TerrainPosition, m_TerrainSize, kLeafLimit);
    }
    BuildInstanceRenderers(int(m_Store->GetTreeInstances().size()) - 1);
}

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
        treeDistance = billboardDistance;
        start = billboardDistance;
    }
    bands.treeDistanceSq = treeDistance * treeDistance;
    bands.fade = fade;
    bands.fadeEndSq = (start + fade) * (start + fade);
    bands.start = start;
    return bands;
}

float TreeCameraRenderer::FadeWeight(float distance, const Bands& bands)
{
    if (bands.fade < 0.000001F)
        return 1.0F;
    const float x = std::clamp((bands.start + bands.fade - distance) / bands.fade, 0.0F, 1.0F);
    return x * x * (3.0F - 2.0F * x);
}

Matrix4x4f TreeCameraRenderer::BendMatrix(const Vector4f& wind, float weight, float bendFactor, float x, float z,
                                          float time)
{
    const float length = std::sqrt(wind.x * wind.x + wind.z * wind.z);
    const auto noise = [](float a, float b) { return (PerlinNoise2D(a, b) + 0.69F) / 1.483F; };
    const float noiseX = noise(0.22F * x - 4.7F * time, 9.005F * x);
    const float noiseZ = noise(0.22F * z - 4.3F * time, 9.005F * z);
    const float k = weight * bendFactor * (kTreePi / 180.0F) * wind.w;
    const Quaternionf sway = EulerToQuaternion(Vector3f(0.7F * noiseX * k, 0.0F, 0.5F * noiseZ * k));
    Quaternionf bend = Quaternionf::identity();
    if (length > 0.00001F)
        bend = AxisAngleToQuaternion(Vector3f(wind.z / length, 0.0F, -wind.x / length),
                                     7.0F * weight * bendFactor * length * kTreePi / 180.0F);
    Matrix4x4f matrix;
    QuaternionToMatrix4x4(bend * sway, matrix);
    return matrix;
}

void TreeCameraRenderer::FillBillboardVertices(const std::vector<int>& instances,
                                               std::vector<TreeBillboardBatch::Vertex>& out, AABB& bounds) const
{
    out.assign(instances.size() * 4, TreeBillboardBatch::Vertex());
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
        const float m = std::max(prototype.meshHeight, prototype.billboardWidth);
        const Vector3f pivot = Pivot(tree);
        uint8_t tint[4];
        const uint8_t* color = &tree.color.r;
        const uint8_t* lightmap = &tree.lightmapColor.r;
        for (int c = 0; c < 4; ++c)
        {
            float value = float(color[c]) / 255.0F * (float(lightmap[c]) / 255.0F);
            if (linear && c < 3)
                value = SRGBToLinear(value);
            tint[c] = ToByte(value);
        }
        const float halfWidth = 0.5F * prototype.billboardWidth * tree.widthScale;
        const float bottom = -tree.heightScale * (prototype.meshHeight - prototype.meshTop + (m - prototype.meshHeight) / 2);
        const float top = tree.heightScale * (prototype.meshTop + (m - prototype.meshHeight) / 2);
        for (int v = 0; v < 4; ++v)
        {
            TreeBillboardBatch::Vertex& vertex = out[k * 4 + size_t(v)];
            vertex.position[0] = pivot.x;
            vertex.position[1] = pivot.y;
            vertex.position[2] = pivot.z;
            std::copy(tint, tint + 4, vertex.color);
            const bool right = (v & 1) != 0;
            const bool upper = v >= 2;
            vertex.uv0[0] = right ? rect.x + rect.width : rect.x;
            vertex.uv0[1] = (upper ? 0.5F : -0.5F) * tree.widthScale * m;
            vertex.uv1[0] = right ? halfWidth : -halfWidth;
            vertex.uv1[1] = upper ? top : bottom;
        }
        const Vector3f centre =
            pivot + Vector3f(0.0F, tree.heightScale * (prototype.meshTop - prototype.meshHeight / 2), 0.0F);
        const Vector3f extent(halfWidth, prototype.meshHeight * tree.heightScale / 2, halfWidth);
        if (k == 0)
        {
            low = centre - extent;
            high = centre + extent;
        }
        Grow(low, high, centre - extent, centre + extent);
    }
    bounds = instances.empty() ? AABB() : BoxOfMinMax(low, high);
}

void TreeCameraRenderer::EnsureLeafBatch(TreeSplitNode& leaf)
{
    if (leaf.meshState == 0)
    {
        leaf.batch = std::make_shared<TreeBillboardBatch>();
        std::vector<TreeBillboardBatch::Vertex> vertices;
        AABB bounds;
        FillBillboardVertices(leaf.instances, vertices, bounds);
        leaf.batch->SetVertices(vertices);
        leaf.batch->SetBounds(bounds);
        leaf.lastSector = -1;
    }
    leaf.meshState = 1;
    m_DrawnLeaves.push_back(&leaf);
}

void TreeCameraRenderer::DropBillboardBatches()
{
    for (TreeSplitNode* leaf : m_DrawnLeaves)
        if (leaf->meshState != 0)
        {
            leaf->batch.reset();
            leaf->meshState = 0;
        }
    m_DrawnLeaves.clear();
    m_BandBatch.reset();
}

void TreeCameraRenderer::CullSplitTree(TreeSplitNode* node, const Vector3f& eye, const Plane* planes)
{
    if (node == nullptr)
        return;
    const float d2 = HorizontalDistanceSq(eye, node->bounds);
    if (d2 > m_Bands.treeDistanceSq)
        return;
    if (!node->IsLeaf())
    {
        const float s = Dot(node->plane.normal, eye) + node->plane.distance;
        CullSplitTree(s > 0.0F ? node->right.get() : node->left.get(), eye, planes);
        CullSplitTree(s > 0.0F ? node->left.get() : node->right.get(), eye, planes);
        return;
    }
    std::vector<TreeInstance>& trees = m_Store->GetTreeInstances();
    if (d2 > m_Bands.fadeEndSq)
    {
        if (!IntersectAABBFrustum(node->bounds, planes))
            return;
        const Vector3f low = node->bounds.GetMin();
        const Vector3f high = node->bounds.GetMax();
        const int xi = eye.x > high.x ? 2 : (eye.x > low.x ? 1 : 0);
        const int zi = eye.z > high.z ? 0 : (eye.z > low.z ? 1 : 2);
        const int sector = xi + 3 * zi;
        node->currentSector = sector;
        EnsureLeafBatch(*node);
        if (sector != node->lastSector)
        {
            node->lastSector = sector;
            std::vector<int> order(node->instances.size());
            for (size_t k = 0; k < order.size(); ++k)
                order[k] = int(k);
            if (sector != 4)
            {
                const Vector3f direction = kSectorDirections[sector];
                std::sort(order.begin(), order.end(), [&](int a, int b) {
                    return Dot(direction, trees[size_t(node->instances[size_t(a)])].position) <
                           Dot(direction, trees[size_t(node->instances[size_t(b)])].position);
                });
            }
            std::vector<uint16_t> indices;
            QuadIndices(order, indices);
            node->batch->SetIndices(indices);
        }
        return;
    }
    for (int i : node->instances)
    {
        TreeInstance& tree = trees[size_t(i)];
        const Vector3f pivot = Pivot(tree);
        const float dx = pivot.x - eye.x;
        const float dz = pivot.z - eye.z;
        tree.viewDistanceSq = dx * dx + dz * dz;
        if (tree.viewDistanceSq >= m_Bands.treeDistanceSq)
            continue;
        if (tree.viewDistanceSq < m_Bands.fadeEndSq)
        {
            m_MeshCandidates.push_back(i);
            continue;
        }
        const SplitContext context{*m_Store, m_TerrainPosition, m_TerrainSize, kLeafLimit};
        Vector3f a, b;
        context.ScaledBox(i, a, b);
        if (IntersectAABBFrustum(BoxOfMinMax(a, b), planes))
            m_Band.push_back(i);
    }
}

void TreeCameraRenderer::SubmitBatch(const std::shared_ptr<TreeBillboardBatch>& batch, Camera& camera, int layer)
{
    auto* renderer = new TreeBatchRenderer(batch);
    Matrix4x4f identity;
    identity.SetIdentity();
    renderer->Initialize(identity, batch->GetBounds(), m_BillboardMaterial, layer, true, true);
    renderer->UseProperties(&m_BillboardProperties);
    camera.GetIntermediateRenderers().Add(renderer, renderer->GetLayer());
}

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
            globals->SetVector(TreeIDs().lightColors[i], Vector4f(0, 0, 0, 0));
            continue;
        }
        Light& light = *lights[i];
        Vector3f direction(0, 0, 1);
        if (Zozez::GameObject* owner = light.GetGameObjectPtr())
            if (Transform* transform = owner->QueryComponent<Transform>())
                direction = transform->TransformDirection(Vector3f(0, 0, 1));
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
    // The imposter is made again when render textures come or go.
    const bool renderTextures = GetGraphicsCaps().hasRenderToTexture;
    if (m_Imposter == nullptr || renderTextures != m_RenderTexturesWhenMade)
    {
        m_Imposter = std::make_unique<TreeImposter>(*m_Store);
        m_RenderTexturesWhenMade = renderTextures;
        if (Material* material = ResolveTreeObject<Material>(m_BillboardMaterial))
            if (material->HasProperty(TreeIDs().mainTex))
                material->SetTexture(TreeIDs().mainTex, m_Imposter->GetTexture());
    }
    const bool billboards = m_Imposter->IsAvailable();
    m_Bands = ComputeBands(billboards, billboardDistance, treeDistance, crossFadeLength);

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
    if (GetActiveColorSpace() != m_ColorSpace)
    {
        m_ColorSpace = GetActiveColorSpace();
        DropBillboardBatches();
    }

    // Leaves drawn last frame that are not listed again lose their batches.
    std::vector<TreeSplitNode*> previous;
    previous.swap(m_DrawnLeaves);
    for (TreeSplitNode* leaf : previous)
        if (leaf->meshState == 1)
            leaf->meshState = -1;
    m_MeshCandidates.clear();
    m_Band.clear();
    CullSplitTree(m_SplitTree.get(), eye, planes);
    for (TreeSplitNode* leaf : previous)
        if (leaf->meshState == -1)
        {
            leaf->batch.reset();
            leaf->meshState = 0;
        }
    std::vector<TreeInstance>& trees = m_Store->GetTreeInstances();
    std::stable_sort(m_Band.begin(), m_Band.end(),
                     [&](int a, int b) { return trees[size_t(a)].viewDistanceSq > trees[size_t(b)].viewDistanceSq; });

    ApplyLights(lights);
    if (billboards && m_Imposter->UpdateForCamera(camera))
        if (Material* material = ResolveTreeObject<Material>(m_BillboardMaterial))
            if (material->HasProperty(TreeIDs().mainTex))
                material->SetTexture(TreeIDs().mainTex, m_Imposter->GetTexture());

    float f1 = 0.0F, f2 = 1.0F;
    if (billboards)
    {
        m_Imposter->GetBillboardFactors(f1, f2);
        const Matrix4x4f& toWorld = m_Imposter->GetCameraToWorld();
        const Vector3f right = toWorld.GetAxisX(), up = toWorld.GetAxisY(), front = toWorld.GetAxisZ();
        m_BillboardProperties.Clear();
        m_BillboardProperties.AddVector(TreeIDs().cameraRight, Vector4f(right.x, right.y, right.z, 0.0F));
        m_BillboardProperties.AddVector(TreeIDs().cameraUp, Vector4f(up.x, up.y, up.z, f2));
        m_BillboardProperties.AddVector(TreeIDs().cameraFront, Vector4f(front.x, front.y, front.z, 0.0F));
        m_BillboardProperties.AddVector(TreeIDs().cameraPos, Vector4f(eye.x, eye.y, eye.z, f1));
        m_BillboardProperties.AddVector(TreeIDs().distances, Vector4f(m_Bands.treeDistanceSq, 0, 0, 0));
        for (TreeSplitNode* leaf : m_DrawnLeaves)
            SubmitBatch(leaf->batch, camera, layer);
        if (!m_Band.empty())
        {
            if (m_BandBatch == nullptr)
                m_BandBatch = std::make_shared<TreeBillboardBatch>();
            std::vector<TreeBillboardBatch::Vertex> vertices;
            AABB bounds;
            const std::vector<int> band(m_Band.begin(),
                                        m_Band.begin() + std::min<size_t>(m_Band.size(), TreeBillboardBatch::kMaxQuads));
            FillBillboardVertices(band, vertices, bounds);
            m_BandBatch->SetVertices(vertices);
            std::vector<int> order(band.size());
            for (size_t k = 0; k < order.size(); ++k)
                order[k] = int(k);
            std::vector<uint16_t> indices;
            QuadIndices(order, indices);
            m_BandBatch->SetIndices(indices);
            m_BandBatch->SetBounds(bounds);
            SubmitBatch(m_BandBatch, camera, layer);
        }
    }

    // Mesh trees nearer than the fade end get this frame's properties.
    m_MeshCandidates.erase(std::remove_if(m_MeshCandidates.begin(), m_MeshCandidates.end(),
                                          [&](int i) { return trees[size_t(i)].viewDistanceSq >= m_Bands.fadeEndSq; }),
                           m_MeshCandidates.end());
    const TimeManager* timeManager = GetTimeManagerPtr();
    const float time = timeManager != nullptr ? float(timeManager->GetCurTime()) : 0.0F;
    const std::vector<TreePrototypeData>& prototypes = m_Store->GetPrototypeData();
    for (int i : m_MeshCandidates)
    {
        if (size_t(i) >= m_InstanceRanges.size())
            continue;
        const auto [first, count] = m_InstanceRanges[size_t(i)];
        const TreeInstance& tree = trees[size_t(i)];
        const TreePrototypeData& prototype = prototypes[size_t(tree.index)];
        if (first < 0 || count == 0 || prototype.mesh.Get() == nullptr)
            continue;
        const float w = FadeWeight(std::sqrt(tree.viewDistanceSq), m_Bands);
        const float squash = w + (1.0F - w) * 0.04F;
        const Vector3f pivot = Pivot(tree);
        const Vector3f extent = prototype.bounds.m_Extent;
        const Vector4f wind =
            WindAtBounds(AABB(pivot, Vector3f(extent.x * tree.widthScale, extent.y * tree.heightScale,
                                              extent.z * tree.widthScale)));
        const Matrix4x4f bend = BendMatrix(wind, w, prototype.bendFactor, pivot.x, pivot.z, time);
        const uint8_t* color = &tree.color.r;
        const uint8_t* lightmap = &tree.lightmapColor.r;
        float tint[4];
        for (int c = 0; c < 4; ++c)
            tint[c] = float(((int(lightmap[c]) + 1) * int(color[c])) >> 8) / 255.0F;
        const float a = billboards ? f2 : 1.0F;
        const int n = std::min({int(prototype.materials.size()), prototype.mesh->GetSubMeshCount(), int(count)});
        for (int s = 0; s < n; ++s)
        {
            TreeMeshRenderer& renderer = *m_Renderers[size_t(first + s)];
            MaterialPropertyBlock& block = renderer.Properties();
            block.Clear();
            block.AddMatrix(TreeIDs().bendTree, bend);
            const ColorRGBAf& base = prototype.baseColors[size_t(s)];
            block.AddColor(TreeIDs().color, ColorRGBAf(base.r * tint[0], base.g * tint[1], base.b * tint[2], base.a * tint[3]));
            block.AddFloat(TreeIDs().cutoff, 0.5F / prototype.cutoffScale[size_t(s)]);
            block.AddVector(TreeIDs().scale, Vector4f(tree.widthScale, tree.heightScale, tree.widthScale, 1.0F));
            block.AddVector(TreeIDs().squashPlaneNormal,
                            Vector4f(forward.x, forward.y, forward.z, 0.5F * prototype.billboardWidth * tree.widthScale * a));
            block.AddFloat(TreeIDs().squashAmount, squash);
            block.AddVector(TreeIDs().wind, wind);
            renderer.ApplyState(layer, w >= 1.0F, m_LightmapIndex != -1 ? 254 : -1);
        }
    }
}

void TreeCameraRenderer::AppendMeshTreeNodes(std::vector<SceneNode>& nodes, std::vector<AABB>& bounds) const
{
    for (int i : m_MeshCandidates)
    {
        if (size_t(i) >= m_InstanceRanges.size())
            continue;
        const auto [first, count] = m_InstanceRanges[size_t(i)];
        if (first < 0 || count <= 0)
            continue;
        for (int s = 0; s < count; ++s)
        {
            TreeMeshRenderer& renderer = *m_Renderers[size_t(first + s)];
            SceneNode node;
            node.renderer = &renderer;
            node.layer = renderer.GetLayer();
            nodes.push_back(node);
            bounds.push_back(renderer.GetTransformInfoNoUpdate().worldAABB);
        }
    }
}
