/*
 * Stores a terrain's height samples and answers height, normal, patch and collision queries from
 * them. Samples lie x-major, at x * m_Height + z, and m_Scale turns them into terrain-local units.
 * Patches form a pyramid in which level 0 is the finest and each further level doubles the sample
 * step; their errors and height ranges sit in flat arrays addressed through PatchArrayIndex. An
 * infinite error marks a patch as stale until RefreshStalePatches recomputes it. Colliders hang on
 * a circular list around m_Colliders, so that they can be rebuilt after the height field is
 * refreshed and released before it goes.
 */
#include "Runtime/Terrain/Heightmap.h"

#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Terrain/PatchQuadTree.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/ModuleInterfaces.h"

#include <algorithm>
#include <cmath>
#include <limits>

// A null prev means the link is in no list, which makes a second call harmless. The list is a ring
// with a sentinel, so neither neighbour can be null while linked.
void HeightmapColliderLink::Unlink()
{
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = nullptr;
    next = nullptr;
}

// An empty ring is the sentinel pointing at itself. Links store its address, so the heightmap must
// stay where it is in memory while colliders are linked.
Heightmap::Heightmap(TerrainData* owner) : m_TerrainData(owner)
{
    m_Colliders.prev = &m_Colliders;
    m_Colliders.next = &m_Colliders;
}

Heightmap::~Heightmap()
{
    // Shapes built on the height field must go before it: a collider without an enabled
    // terrain never hears that the data is destroyed. Its clean-up unlinks it.
    while (m_Colliders.next != &m_Colliders)
    {
        HeightmapColliderLink* link = m_Colliders.next;
        if (link->release != nullptr && link->owner != nullptr)
            link->release(*link->owner);
        // Guarantees progress when there is no release callback or it left the link in place;
        // after a callback that unlinked it, this does nothing.
        link->Unlink();
    }
    ReleaseHeightField();
}

// Coordinates outside the map read the nearest border sample, which the interpolation and normal
// code rely on. A map without samples gives 0.
float Heightmap::GetHeight(int x, int z) const
{
    if (m_Width <= 0 || m_Height <= 0)
        return 0.0F;
    x = std::clamp(x, 0, m_Width - 1);
    z = std::clamp(z, 0, m_Height - 1);
    return static_cast<float>(m_Heights[size_t(x) * size_t(m_Height) + size_t(z)]) * (m_Scale.y / kMaxHeightSample);
}

float Heightmap::InterpolateHeight(float u, float v) const
{
    const float x = u * float(m_Width - 1);
    const float z = v * float(m_Height - 1);
    const int ix = static_cast<int>(x);
    const int iz = static_cast<int>(z);
    const float tx = x - float(ix);
    const float tz = z - float(iz);
    const float h00 = GetHeight(ix, iz);
    const float h11 = GetHeight(ix + 1, iz + 1);
    if (tx > tz)
    {
        const float h10 = GetHeight(ix + 1, iz);
        return h00 + tx * (h10 - h00) + tz * (h11 - h10);
    }
    const float h01 = GetHeight(ix, iz + 1);
    return h00 + tx * (h11 - h01) + tz * (h01 - h00);
}

namespace
{
// The Sobel-like kernel of the sample normal over any height reader.
template <class Reader>
Vector3f SampleNormalKernel(int x, int z, const Vector3f& scale, Reader read)
{
    // Each side has weights summing to 4 and the sides lie two samples apart, so dx is 8 times the
    // slope; that is why the y part of the normal is 8. A slope of 1 along x gives dx = 8 and the
    // normal (-0.707, 0.707, 0). The constant 64 under the root keeps the length above zero.
    const float dx = ((read(x + 1, z - 1) + 2.0F * read(x + 1, z) + read(x + 1, z + 1)) -
                      (read(x - 1, z - 1) + 2.0F * read(x - 1, z) + read(x - 1, z + 1))) /
                     scale.x;
    const float dz = ((read(x - 1, z + 1) + 2.0F * read(x, z + 1) + read(x + 1, z + 1)) -
                      (read(x - 1, z - 1) + 2.0F * read(x, z - 1) + read(x + 1, z - 1))) /
                     scale.z;
    const Vector3f n(-dx, 8.0F, -dz);
    return n / std::sqrt(dx * dx + dz * dz + 64.0F);
}
} // namespace

// Stays within this map: on the border the outer samples repeat the border ones, so the slope
// across the edge comes out at half strength.
Vector3f Heightmap::GridNormal(int x, int z) const
{
    return SampleNormalKernel(x, z, m_Scale, [this](int a, int b) { return GetHeight(a, b); });
}

// Reads past an edge continue in the neighbouring terrain, so normals can match along a seam.
// Where there is no quad tree, neighbour or terrain data, the coordinate stays out of range and
// GetHeight clamps it, as in GridNormal.
Vector3f Heightmap::GridNormalAcrossBorders(int x, int z, const PatchQuadTree* quadTree) const
{
    auto read = [this, quadTree](int a, int b) {
        const PatchQuadTree* q = quadTree;
        const Heightmap* selected = this;
        auto step = [&](int direction) -> const Heightmap* {
            if (q == nullptr)
                return nullptr;
            const PatchQuadTree* n = q->GetNeighbor(direction);
            TerrainData* data = n ? n->GetTerrainData() : nullptr;
            if (data == nullptr)
                return nullptr;
            // Moving q along makes a corner read go first to the x neighbour and from there to
            // that terrain's z neighbour.
            q = n;
            return &data->GetHeightmap();
        };
        if (a < 0)
            if (const Heightmap* h = step(0))
            {
                selected = h;
                // Adjoining maps share their border samples, hence the offset of width - 1: with
                // 513 samples, -1 becomes 511 in the neighbour. Going the other way, 513 becomes
                // 513 + 1 - 513 = 1, because sample 0 there is this map's sample 512.
                a += h->m_Width - 1;
            }
        if (a >= selected->m_Width)
        {
            const int width = selected->m_Width;
            if (const Heightmap* h = step(1))
            {
                a += 1 - width;
                selected = h;
            }
        }
        if (b < 0)
            if (const Heightmap* h = step(3))
            {
                selected = h;
                b += h->m_Height - 1;
            }
        if (b >= selected->m_Height)
        {
            const int height = selected->m_Height;
            if (const Heightmap* h = step(2))
            {
                b += 1 - height;
                selected = h;
            }
        }
        return selected->GetHeight(a, b);
    };
    return SampleNormalKernel(x, z, m_Scale, read);
}

// Blends the four corner normals bilinearly and normalises again, since a blend of differing unit
// vectors is shorter than 1. It uses GridNormal, so neighbouring terrains have no influence.
Vector3f Heightmap::InterpolateNormal(float u, float v) const
{
    const float x = u * float(m_Width - 1);
    const float z = v * float(m_Height - 1);
    const int ix = static_cast<int>(x);
    const int iz = static_cast<int>(z);
    const float tx = x - float(ix);
    const float tz = z - float(iz);
    const Vector3f a = GridNormal(ix, iz);
    const Vector3f b = GridNormal(ix + 1, iz);
    const Vector3f c = GridNormal(ix, iz + 1);
    const Vector3f d = GridNormal(ix + 1, iz + 1);
    const Vector3f n = (1.0F - tz) * ((1.0F - tx) * a + tx * b) + tz * ((1.0F - tx) * c + tx * d);
    const float length = Magnitude(n);
    return length > 0.0F ? n / length : Vector3f::zero;
}

// There is one cell fewer than samples along x and z. The y part is the full height range, not the
// highest point present.
Vector3f Heightmap::GetSize() const
{
    return Vector3f(m_Scale.x * float(m_Width - 1), m_Scale.y, m_Scale.z * float(m_Height - 1));
}

// Level l holds 4^(m_Levels - l) patches. With m_Levels = 2 the levels hold 16, 4 and 1, so level
// 1 starts at 16 and level 2 at 20; asking for level 3 gives the total of 21, which GetPatchCount
// uses.
int Heightmap::PatchLevelOffset(int level) const
{
    int offset = 0;
    for (int l = 0; l < level; ++l)
        offset += 1 << (2 * (m_Levels - l));
    return offset;
}

// With m_Levels = 2, patch (1, 1) of level 1 is at 16 + 1 + (1 << 1) = 19.
int Heightmap::PatchArrayIndex(int x, int z, int level) const
{
    return PatchLevelOffset(level) + x + (z << (m_Levels - level));
}

int Heightmap::GetPatchCount() const
{
    return PatchLevelOffset(m_Levels + 1);
}

float Heightmap::GetPatchError(int x, int z, int level) const
{
    return m_PrecomputedError[size_t(PatchArrayIndex(x, z, level))];
}

// The stored range is a fraction of m_Scale.y and is scaled back here; it holds zeros or old
// values until RefreshStalePatches has handled the patch. Along x, patch 1 of level 1 with a
// sample spacing of 2 runs from 1 * 2 * 16 * 2 = 64 to 128.
AABB Heightmap::GetPatchBounds(int x, int z, int level) const
{
    const float s = float(1 << level);
    const float x0 = float(x) * s * 16.0F * m_Scale.x;
    const float x1 = float(x + 1) * s * 16.0F * m_Scale.x;
    const float z0 = float(z) * s * 16.0F * m_Scale.z;
    const float z1 = float(z + 1) * s * 16.0F * m_Scale.z;
    const size_t i = size_t(PatchArrayIndex(x, z, level));
    const float lo = m_MinMaxPatchHeights[2 * i];
    const float hi = m_MinMaxPatchHeights[2 * i + 1];
    return AABB(Vector3f((x0 + x1) / 2.0F, m_Scale.y * (lo + hi) / 2.0F, (z0 + z1) / 2.0F),
                Vector3f((x1 - x0) / 2.0F, m_Scale.y * (hi - lo) / 2.0F, (z1 - z0) / 2.0F));
}

// stride counts floats, not bytes, and applies to all three outputs, which may therefore be
// interleaved in one buffer. Neighbouring patches of a level both write their shared border
// vertices.
void Heightmap::WritePatchVertices(int x, int z, int level, float* positions, float* normals, float* uvs,
                                   size_t stride, const PatchQuadTree* quadTree) const
{
    const int s = 1 << level;
    const float heightScale = m_Scale.y / kMaxHeightSample;
    const float invWidth = 1.0F / float(m_Width - 1);
    const float invHeight = 1.0F / float(m_Height - 1);
    for (int i = 0; i < kPatchVertices; ++i)
        for (int j = 0; j < kPatchVertices; ++j)
        {
            // Maps a grid vertex to a full-resolution sample: at level 2, patch x = 1 and i = 3
            // give (16 + 3) * 4 = 76.
            const int a = (x * 16 + i) * s;
            const int b = (z * 16 + j) * s;
            const size_t at = size_t(i * kPatchVertices + j) * stride;
            positions[at] = float(s) * m_Scale.x * float(x * 16 + i);
            positions[at + 1] = heightScale * float(m_Heights[size_t(a) * size_t(m_Height) + size_t(b)]);
            positions[at + 2] = float(s) * m_Scale.z * float(z * 16 + j);
            // The normal comes from the full-resolution samples around the vertex whatever the
            // level, so a vertex keeps its normal when the patch changes detail.
            const Vector3f normal = GridNormalAcrossBorders(a, b, quadTree);
            normals[at] = normal.x;
            normals[at + 1] = normal.y;
            normals[at + 2] = normal.z;
            uvs[at] = float(x * s * 16) * invWidth + float(s) * invWidth * float(i);
            uvs[at + 1] = float(z * s * 16) * invHeight + float(s) * invHeight * float(j);
        }
}

void Heightmap::FillPatchGrid(int x, int z, int level, float* grid) const
{
    const float toWorld = m_Scale.y / kMaxHeightSample;
    for (int i = 0; i < kPatchVertices; ++i)
        for (int j = 0; j < kPatchVertices; ++j)
        {
            const size_t a = size_t((x * kPatchQuads + i) << level);
            const size_t b = size_t((z * kPatchQuads + j) << level);
            grid[i * kPatchVertices + j] = float(m_Heights[a * size_t(m_Height) + b]) * toWorld;
        }
}

namespace
{
// Bilinear lookup with s and t in units of 1/17 per grid step. The literals must agree with the
// layout FillPatchGrid writes. The neighbour index is clamped because the last row and column have
// nothing after them.
float SamplePatchGrid(const float* g, float s, float t)
{
    const float a = s * 17.0F;
    const float b = t * 17.0F;
    const int ia = static_cast<int>(a);
    const int ib = static_cast<int>(b);
    const float fa = a - float(ia);
    const float fb = b - float(ib);
    const int na = std::min(ia + 1, 16);
    const int nb = std::min(ib + 1, 16);
    auto at = [g](int i, int j) { return g[i * 17 + j]; };
    return (1.0F - fb) * ((1.0F - fa) * at(ia, ib) + fa * at(na, ib)) +
           fb * ((1.0F - fa) * at(ia, nb) + fa * at(na, nb));
}
} // namespace

// Finds the largest vertical gap between the full-resolution heights and the patch's coarser
// surface. Level 0 uses every sample, so its error is 0.
float Heightmap::ComputePatchError(int x, int z, int level) const
{
    if (level == 0)
        return 0.0F;
    float grid[kPatchVertices * kPatchVertices];
    FillPatchGrid(x, z, level, grid);
    const int span = kPatchQuads << level;
    // Cancels the factor 17 in SamplePatchGrid, leaving i / 2^level. At level 1, i = 5 gives 5 /
    // 34 * 17 = 2.5, halfway between grid rows 2 and 3, and the last i = 32 lands on row 16.
    const float denominator = 17.0F * float(1 << level);
    float error = 0.0F;
    for (int i = 0; i <= span; ++i)
        for (int j = 0; j <= span; ++j)
        {
            const float truth = GetHeight(x * span + i, z * span + j);
            const float approximation = SamplePatchGrid(grid, float(i) / denominator, float(j) / denominator);
            error = std::max(error, std::fabs(truth - approximation));
        }
    return error;
}

// Covers only the samples this level uses, so a peak between them shows in the patch error but not
// in the range.
void Heightmap::ComputePatchRange(int x, int z, int level)
{
    float grid[kPatchVertices * kPatchVertices];
    FillPatchGrid(x, z, level, grid);
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    for (float h : grid)
    {
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    }
    const size_t i = size_t(PatchArrayIndex(x, z, level));
    m_MinMaxPatchHeights[2 * i] = lo / m_Scale.y;
    m_MinMaxPatchHeights[2 * i + 1] = hi / m_Scale.y;
}

// Fills out with the array indices of the patches it recomputed, emptying it first. The computed
// error replaces the infinity, which is also what clears the stale mark.
void Heightmap::RefreshStalePatches(std::vector<int>& out)
{
    out.clear();
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int count = 1 << (m_Levels - level);
        for (int z = 0; z < count; ++z)
            for (int x = 0; x < count; ++x)
            {
                const int index = PatchArrayIndex(x, z, level);
                float& error = m_PrecomputedError[size_t(index)];
                if (error != std::numeric_limits<float>::infinity())
                    continue;
                error = ComputePatchError(x, z, level);
                ComputePatchRange(x, z, level);
                out.push_back(index);
            }
    }
}

void Heightmap::MarkAllPatchesStale()
{
    const size_t count = size_t(GetPatchCount());
    m_PrecomputedError.assign(count, std::numeric_limits<float>::infinity());
    m_MinMaxPatchHeights.resize(2 * count, 0.0F);
}

// m_Levels must be set before the patches are marked, because their count follows from it. Five
// levels give (16 << 5) + 1 = 513 samples a side. Existing heights are lost.
void Heightmap::SetResolution(int levels)
{
    m_Levels = levels;
    m_Width = m_Height = (16 << levels) + 1;
    m_Heights.assign(size_t(m_Width) * size_t(m_Height), 0);
    MarkAllPatchesStale();
}

// The level is checked first because the shifts below, and those in GetPatchCount, depend on its
// range.
bool Heightmap::IsLayoutConsistent() const
{
    // 2^12 * 16 + 1 samples a side is far beyond any terrain the engine draws.
    if (m_Levels < 0 || m_Levels > 12)
        return false;
    const int side = (16 << m_Levels) + 1;
    if (m_Width != side || m_Height != side)
        return false;
    if (m_Heights.size() != size_t(side) * size_t(side))
        return false;
    const size_t patches = size_t(GetPatchCount());
    return m_PrecomputedError.size() == patches && m_MinMaxPatchHeights.size() == 2 * patches;
}

// Index 0 stands in for an unset material, one that does not resolve, and a negative index.
int Heightmap::GetPhysicMaterialIndex() const
{
    if (m_DefaultPhysicMaterial.IsNull())
        return 0;
    PhysicMaterial* material = m_DefaultPhysicMaterial.Get();
    if (material == nullptr)
        return 0;
    return std::max(material->GetMaterialIndex(), 0);
}

// Packs the height into the low 16 bits, the material into bits 16 to 22 and again into 24 to 30,
// and sets bit 23. Material 3 gives 0x03830000 before the height is added. Only seven bits fit, so
// 130 would turn into 2.
void Heightmap::BuildHeightFieldSamples(std::vector<uint32_t>& out) const
{
    const uint32_t m = uint32_t(GetPhysicMaterialIndex()) & 0x7Fu;
    const uint32_t materialBits = (m << 16) | (1u << 23) | (m << 24);
    out.resize(m_Heights.size());
    // The step through uint16_t keeps the sign bits of a negative sample out of the material bits.
    for (size_t i = 0; i < m_Heights.size(); ++i)
        out[i] = uint32_t(uint16_t(m_Heights[i])) | materialBits;
}

void Heightmap::RefreshHeightField()
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr || m_Width < 2 || m_Height < 2)
        return;
    std::vector<uint32_t> samples;
    BuildHeightFieldSamples(samples);
    HeightFieldDescription description;
    description.rows = m_Width;
    description.columns = m_Height;
    description.samples = samples.data();
    description.sampleStride = sizeof(uint32_t);
    description.convexEdgeThreshold = 4.0F;
    // Reloading keeps the same handle, while a first call creates it.
    if (m_HeightField != nullptr)
        physics->ReloadHeightField(m_HeightField, &description);
    else
        m_HeightField = physics->CreateHeightField(&description);
}

// Builds the field on first demand. The result is still null when there is no physics module or
// the map is smaller than 2 by 2.
void* Heightmap::GetHeightField()
{
    if (m_HeightField == nullptr)
        RefreshHeightField();
    return m_HeightField;
}

void Heightmap::ReleaseHeightField()
{
    if (m_HeightField == nullptr)
        return;
    if (IPhysics* physics = GetIPhysics())
        physics->ReleaseHeightField(m_HeightField);
    m_HeightField = nullptr;
}

// Unlinking first lets a collider that is already linked, here or on another heightmap, simply
// move to the back of this ring.
void Heightmap::LinkCollider(HeightmapColliderLink& link)
{
    link.Unlink();
    link.prev = m_Colliders.prev;
    link.next = &m_Colliders;
    m_Colliders.prev->next = &link;
    m_Colliders.prev = &link;
}

void Heightmap::RecreateColliders()
{
    // Create relinks the collider at the back: walk a snapshot.
    std::vector<HeightmapColliderLink*> links;
    // Rebuilding A in the ring A, B leaves B, A, so a live walk would keep meeting relinked
    // colliders and never reach the sentinel. The snapshot holds raw pointers, so a rebuild
    // callback must not destroy another collider's link.
    for (HeightmapColliderLink* link = m_Colliders.next; link != &m_Colliders; link = link->next)
        links.push_back(link);
    for (HeightmapColliderLink* link : links)
        if (link->rebuild != nullptr && link->owner != nullptr)
            link->rebuild(*link->owner);
}

// The height field comes first because the colliders are built on it.
void Heightmap::AwakeFromLoad()
{
    RefreshHeightField();
    RecreateColliders();
}
