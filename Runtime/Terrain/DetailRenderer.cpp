/*
 * Caches one mesh per patch and mode and queues the visible ones on a camera. Render drives it
 * all: it visits the patches near the camera, has GetPatchRecord build or reuse each mesh, flags
 * those in range and in view, then queues a DetailPatchRenderer for each flagged record. Meshes,
 * materials and terrain data are held as instance ids and looked up again at use, so one destroyed
 * in between is found missing instead of leaving a dangling pointer. m_FrameCounter links the two
 * ends of a pass: GetPatchRecord stamps records with it, and collection frees those with an older
 * stamp.
 */
#include "Runtime/Terrain/DetailRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/MeshDrawing.h"
#include "Runtime/Graphics/Texture2D.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/DetailPatchGeometry.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainShaderNames.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cmath>

namespace
{
// Indexed by render mode, in the same order as m_Materials and m_Patches.
const char* const kDetailShaderNames[3] = {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                                           "Hidden/TerrainEngine/Details/Vertexlit",
                                           "Hidden/TerrainEngine/Details/WavingDoublePass"};

struct DetailPropertyIDs
{
    int mainTex = PropertyNameToID("_MainTex");
    int cutoff = PropertyNameToID("_Cutoff");
    int maxDistanceSqr = PropertyNameToID("_maxDistanceSqr");
    int cameraPosition = PropertyNameToID("_CameraPosition");
    int waveAndDistance = PropertyNameToID("_WaveAndDistance");
    int wavingTint = PropertyNameToID("_WavingTint");
    int cameraRight = PropertyNameToID("_CameraRight");
    int cameraUp = PropertyNameToID("_CameraUp");
};

// The function-local static puts off the name lookups until the first call instead of running them
// during static initialisation.
const DetailPropertyIDs& DetailIDs()
{
    static const DetailPropertyIDs ids;
    return ids;
}

template <class T>
T* ResolveDetailObject(int32_t id)
{
    PPtr<T> pointer;
    pointer.SetInstanceID(id);
    return pointer.Get();
}

// One patch mesh for one frame, with its own copy of the pass's properties.
class DetailPatchRenderer final : public IntermediateRenderer
{
public:
    // Render passes in a block that is local to its mode loop, while drawing happens later. The
    // renderer therefore copies it and registers the address of its own copy, which lives as long
    // as the renderer does.
    DetailPatchRenderer(int32_t mesh, const MaterialPropertyBlock& properties) : m_Mesh(mesh), m_Properties(properties)
    {
        SetCustomProperties(&m_Properties);
    }
    void Render(int, const ChannelAssigns& channels) override
    {
        // The mesh may have been destroyed after this renderer was queued, for example by
        // collection at the end of the same pass; the draw is then skipped.
        if (Mesh* mesh = ResolveDetailObject<Mesh>(m_Mesh))
            DrawMeshRaw(channels, *mesh, 0);
    }

private:
    int32_t m_Mesh;
    MaterialPropertyBlock m_Properties;
};

// Sums the squared overshoot per axis, so a point inside the box gives 0. With centre 0 and extent
// 2 on one axis, a point at 5 adds (5 - 2)^2 = 9.
float DetailSqrDistanceToBox(const Vector3f& point, const AABB& box)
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

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001F ? v / length : Vector3f::zero;
}
} // namespace

DetailObjectRenderer::DetailObjectRenderer(TerrainData* terrainData, const Vector3f& position, int lightmapIndex)
    : m_TerrainData(terrainData != nullptr ? terrainData->GetInstanceID() : 0)
    , m_LightmapIndex(lightmapIndex)
    , m_Position(position)
{
    ScriptMapper* mapper = GetScriptMapper();
    bool missing = false;
    for (int mode = 0; mode < 3; ++mode)
    {
        // A mode whose own shader is not found falls back to the terrain diffuse shader. The error
        // is logged once after the loop, however many modes lacked theirs.
        Shader* shader = mapper != nullptr ? mapper->FindShader(kDetailShaderNames[mode]) : nullptr;
        if (shader == nullptr)
        {
            missing = true;
            shader = mapper != nullptr ? mapper->FindShader(kTerrainDiffuseShaderName) : nullptr;
        }
        if (Material* material = Material::CreateMaterial(shader, kTerrainRunTimeHideFlags))
        {
            material->SetFloat(DetailIDs().cutoff, 0.375F);
            m_Materials[mode] = material->GetInstanceID();
        }
    }
    if (missing)
        ZZ_LOG_ERROR("%s", kTerrainMissingShadersMessage);
}

DetailObjectRenderer::~DetailObjectRenderer()
{
    ReleaseResources();
}

// Records survive with initialised cleared, which is what makes GetPatchRecord build their meshes
// again. Materials are created only in the constructor, so their ids stay 0 from here on.
void DetailObjectRenderer::ReleaseResources()
{
    for (int32_t& id : m_Materials)
    {
        if (Object* material = Object::IDToPointer(id))
            DestroyObjectHighLevel(material, true);
        id = 0;
    }
    for (auto& patches : m_Patches)
        for (auto& entry : patches)
        {
            DestroyRecordMesh(entry.second);
            entry.second.initialised = false;
        }
}

// Zeroing the id makes a repeated call do nothing, so several clean-up paths can run over the same
// record.
void DetailObjectRenderer::DestroyRecordMesh(DetailPatchRecord& record)
{
    if (Object* mesh = Object::IDToPointer(record.mesh))
        DestroyObjectHighLevel(mesh, true);
    record.mesh = 0;
}

void DetailObjectRenderer::DropAllPatches()
{
    for (auto& patches : m_Patches)
    {
        for (auto& entry : patches)
            DestroyRecordMesh(entry.second);
        patches.clear();
    }
}

// Only reads the dirty marks and does not clear them. Erasing the record, and not just its mesh,
// makes the next GetPatchRecord start from an uninitialised one.
void DetailObjectRenderer::DropDirtyPatches()
{
    TerrainData* data = ResolveDetailObject<TerrainData>(m_TerrainData);
    if (data == nullptr)
        return;
    const DetailDatabase& database = data->GetDetailDatabase();
    for (auto& patches : m_Patches)
        for (auto it = patches.begin(); it != patches.end();)
        {
            if (database.IsPatchDirty(it->second.x, it->second.z))
            {
                DestroyRecordMesh(it->second);
                it = patches.erase(it);
            }
            else
                ++it;
        }
}

// Density matters only when the mesh is built: a cached record keeps the density it was made with
// until it is dropped.
DetailObjectRenderer::DetailPatchRecord& DetailObjectRenderer::GetPatchRecord(int x, int z, int mode, float density)
{
    TerrainData* data = ResolveDetailObject<TerrainData>(m_TerrainData);
    // With 16 patches a side, patch (3, 2) has key 3 + 2 * 16 = 35. The same key under a count of
    // 8 would mean patch (3, 4), so records must not outlive a change of the patch count.
    const int key = x + z * data->GetDetailDatabase().GetPatchCount();
    DetailPatchRecord& record = m_Patches[mode][key];
    if (!record.initialised)
    {
        Mesh* mesh = DetailPatchMeshing::CreatePatchMesh(data->GetDetailDatabase(), data->GetHeightmap(), x, z,
                                                         m_TerrainSize, mode, density);
        record.mesh = mesh != nullptr ? mesh->GetInstanceID() : 0;
        // A patch with nothing of this mode is remembered as empty and still counts as
        // initialised, so generation is not tried again on every frame.
        record.empty = mesh == nullptr;
        record.x = x;
        record.z = z;
        record.initialised = true;
    }
    record.lastUsedFrame = m_FrameCounter;
    return record;
}

// With 16 patches over 160 units, a camera at 52 and distance 25, the centre is floor(5.2 + 0.5) =
// 5 and the reach ceil(2.5) + 1 = 4, giving patches 1 to 9. The extra patch makes up for rounding
// the centre to the nearest patch border. A camera far outside gets the edge patch, which the
// distance test in Render can still reject. patchCount must be at least 1, or the clamp range is
// inverted.
void DetailObjectRenderer::PatchWindow(const Vector3f& rel, const Vector3f& size, int patchCount, float distance,
                                       int& x0, int& x1, int& z0, int& z1)
{
    const float p = float(patchCount);
    const int cx = int(std::floor(p * rel.x / size.x + 0.5F));
    const int cz = int(std::floor(p * rel.z / size.z + 0.5F));
    const int rx = int(std::ceil(p * distance / size.x) + 1.0F);
    const int rz = int(std::ceil(p * distance / size.z) + 1.0F);
    x0 = std::clamp(cx - rx, 0, patchCount - 1);
    x1 = std::clamp(cx + rx, 0, patchCount - 1);
    z0 = std::clamp(cz - rz, 0, patchCount - 1);
    z1 = std::clamp(cz + rz, 0, patchCount - 1);
}

void DetailObjectRenderer::Render(Camera& camera, float distance, int layer, float density, bool collect)
{
    density = std::clamp(density, 0.0F, 1.0F);
    TerrainData* data = ResolveDetailObject<TerrainData>(m_TerrainData);
    if (data == nullptr)
        return;
    DetailDatabase& database = data->GetDetailDatabase();
    if (IsWorldPlaying())
        if (const TimeManager* time = GetTimeManagerPtr())
            m_WavePhase += time->GetDeltaTime() * database.GetWavingGrassStrength() * 0.05F;
    // The counter must advance before any GetPatchRecord call, and m_TerrainSize must be set by
    // then too, since new meshes are built with it.
    ++m_FrameCounter;
    m_TerrainSize = data->GetHeightmap().GetSize();
    const int P = database.GetPatchCount();
    if (P == 0)
        return;
    database.RefreshPrototypesIfDirty();
    for (int32_t id : m_Materials)
        if (Material* material = ResolveDetailObject<Material>(id))
            if (material->HasProperty(DetailIDs().mainTex))
                material->SetTexture(DetailIDs().mainTex, database.GetAtlasTexture());

    Transform* transform = nullptr;
    if (Zozez::GameObject* owner = camera.GetGameObjectPtr())
        transform = owner->QueryComponent<Transform>();
    const Vector3f eye = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    const Vector3f rel = eye - m_Position;
    int x0, x1, z0, z1;
    PatchWindow(rel, m_TerrainSize, P, distance, x0, x1, z0, z1);
    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    const float distanceSq = distance * distance;
    Material* billboardMaterial = ResolveDetailObject<Material>(m_Materials[0]);
    const bool billboards = billboardMaterial != nullptr && billboardMaterial->GetShader() != nullptr &&
                            billboardMaterial->GetShader()->IsSupported();

    // Without collection the loops cover the whole terrain, so every patch that is not empty gets
    // its meshes built at once and the window only decides visibility.
    const int fromX = collect ? x0 : 0, toX = collect ? x1 : P - 1;
    const int fromZ = collect ? z0 : 0, toZ = collect ? z1 : P - 1;
    for (int z = fromZ; z <= toZ; ++z)
        for (int x = fromX; x <= toX; ++x)
        {
            if (database.IsPatchEmpty(x, z))
                continue;
            for (int mode = billboards ? 0 : 1; mode < 3; ++mode)
            {
                DetailPatchRecord& record = GetPatchRecord(x, z, mode, density);
                Mesh* mesh = ResolveDetailObject<Mesh>(record.mesh);
                // Cleared before the tests below, so that a rejected patch does not keep the flag
                // of an earlier frame.
                record.visible = false;
                if (x < x0 || x > x1 || z < z0 || z > z1 || record.empty || mesh == nullptr)
                    continue;
                const AABB& bounds = mesh->GetBounds();
                // Mesh bounds are terrain-local, so they are compared with rel here, but shifted
                // by m_Position for the world-space frustum planes below.
                if (DetailSqrDistanceToBox(rel, bounds) > distanceSq)
                    continue;
                record.visible = IntersectAABBFrustum(AABB(bounds.m_Center + m_Position, bounds.m_Extent), planes);
            }
        }

    Vector3f up(0, 1, 0), right(1, 0, 0);
    if (transform != nullptr)
    {
        // Takes world up into camera space, drops the depth part and rotates it back: up is then
        // world up projected onto the view plane, so camera roll does not tilt the billboards. An
        // unrotated camera gives up (0, 1, 0) and right (1, 0, 0). Looking straight up or down can
        // leave both zero.
        const Quaternionf rotation = transform->GetRotation();
        Vector3f local = RotateVectorByQuat(Conjugate(rotation), Vector3f(0, 1, 0));
        local.z = 0.0F;
        up = NormalizeOrZero(RotateVectorByQuat(rotation, local));
        const Vector3f forward = RotateVectorByQuat(rotation, Vector3f(0, 0, -1));
        right = NormalizeOrZero(Cross(forward, up));
    }
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    for (int mode = 0; mode < 3; ++mode)
    {
        MaterialPropertyBlock properties;
        properties.AddFloat(DetailIDs().maxDistanceSqr, distanceSq);
        properties.AddVector(DetailIDs().cameraPosition, Vector4f(rel.x, rel.y, rel.z, 1.0F / distanceSq));
        // The wave amount is zero for mode 1, so the lit meshes get no sway, while the other modes
        // share the database's amount.
        properties.AddVector(DetailIDs().waveAndDistance,
                             Vector4f(m_WavePhase, database.GetWavingGrassSpeed() * 0.4F,
                                      mode == 1 ? 0.0F : database.GetWavingGrassAmount() * 6.0F, distanceSq));
        properties.AddColor(DetailIDs().wavingTint, database.GetWavingGrassTint());
        properties.AddVector(DetailIDs().cameraRight, Vector4f(right.x, right.y, right.z, 0.0F));
        properties.AddVector(DetailIDs().cameraUp, Vector4f(up.x, up.y, up.z, 0.0F));
        for (auto& entry : m_Patches[mode])
        {
            DetailPatchRecord& record = entry.second;
            Mesh* mesh = ResolveDetailObject<Mesh>(record.mesh);
            if (!record.visible || mesh == nullptr)
                continue;
            auto* renderer = new DetailPatchRenderer(record.mesh, properties);
            renderer->Initialize(matrix, mesh->GetBounds(), m_Materials[mode], layer, false, true);
            // Keeps the low byte only, so the default index of -1 becomes 255.
            renderer->SetLightmapIndex(m_LightmapIndex & 0xFF);
            camera.GetIntermediateRenderers().Add(renderer, renderer->GetLayer());
        }
    }

    // Has to follow the patch loop, which stamps the records still in use; run earlier, it would
    // free every record. Erasing through the returned iterator keeps the walk valid.
    if (collect)
        for (auto& patches : m_Patches)
            for (auto it = patches.begin(); it != patches.end();)
            {
                if (it->second.lastUsedFrame < m_FrameCounter)
                {
                    DestroyRecordMesh(it->second);
                    it = patches.erase(it);
                }
                else
                    ++it;
            }
}
