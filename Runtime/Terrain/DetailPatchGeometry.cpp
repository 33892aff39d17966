/*
 * Turns the object counts painted in a terrain patch into one mesh for a given render mode. The
 * work has two passes: CountPatchGeometry sizes the result, then GenerateCountedGeometry scatters
 * the objects, and both rely on CountedLayers so that they agree on thinning and vertex budget.
 * FillPatchMesh finally copies the arrays into a Mesh. Prototype geometry must be built
 * beforehand, since layers without vertices are skipped. Scattering reseeds the database's shared
 * generator for each cell that holds objects, which makes a rebuilt patch come out the same but
 * also means the database is modified.
 */
#include "Runtime/Terrain/DetailPatchGeometry.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/PerlinNoise.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

uint8_t ToColorByte(float c)
{
    // Written as a negated comparison so that NaN lands here as well and never reaches the integer
    // conversion.
    if (!(c >= 0.0F))
        return 0;
    if (c > 1.0F)
        return 255;
    // Rounds to the nearest byte: 0.5 gives 128.
    return uint8_t(c * 255.0F + 0.5F);
}

// The layers of a patch that take part in a mode, with their prototype.
struct Layer
{
    // Position in the patch's layerIndices, which also selects the layer's block of cells in
    // numberOfObjects. It is not the prototype's index.
    int slot;
    const DetailPrototype* prototype;
};

// The returned layers point into the database's prototype list, so that list must not change while
// they are in use.
std::vector<Layer> LayersOfMode(const DetailDatabase& database, const DetailPatch& patch, int mode)
{
    std::vector<Layer> layers;
    const auto& prototypes = database.GetDetailPrototypes();
    for (size_t slot = 0; slot < patch.layerIndices.size(); ++slot)
    {
        const size_t index = patch.layerIndices[slot];
        // A patch may name a prototype that is no longer in the list; such a layer is passed over.
        if (index >= prototypes.size())
            continue;
        const DetailPrototype& prototype = prototypes[index];
        // Dropped prototypes have no vertices. Leaving them out here also keeps the later
        // divisions by the vertex count from dividing by zero.
        if (prototype.renderMode == mode && !prototype.vertices.empty())
            layers.push_back({int(slot), &prototype});
    }
    return layers;
}

// Objects of one layer: the thinned cell counts summed, capped by the vertex budget left.
int LayerTotal(const DetailPatch& patch, int slot, int samples, int verticesPerObject, int verticesSoFar, float density)
{
    const size_t cells = size_t(samples) * size_t(samples);
    // Stored counts too short for this layer give 0 objects. The generator depends on that: a
    // total of 0 stops its loops before they read the cells.
    if (patch.numberOfObjects.size() < (size_t(slot) + 1) * cells)
        return 0;
    int total = 0;
    for (int r = 0; r < samples; ++r)
        for (int c = 0; c < samples; ++c)
        {
            const int n = patch.numberOfObjects[size_t(slot) * cells + size_t(r * samples + c)];
            if (n > 0)
                total += DetailPatchMeshing::ThinnedCount(n, density, r, c);
        }
    // Whole objects only: with 102 vertices left and 4 per object, 25 still fit.
    const int cap = (DetailPatchMeshing::kMaxVertices - verticesSoFar) / verticesPerObject;
    return std::min(total, cap);
}

// Every taking-part layer with the number of objects it is counted for.
std::vector<std::pair<Layer, int>> CountedLayers(const DetailDatabase& database, const DetailPatch& patch, int mode,
                                                 float density)
{
    // Layers are served in slot order from one shared budget, so when a patch is too dense the
    // later layers lose objects first.
    std::vector<std::pair<Layer, int>> counted;
    int vertices = 0;
    for (const Layer& layer : LayersOfMode(database, patch, mode))
    {
        const int k = int(layer.prototype->vertices.size());
        const int total = LayerTotal(patch, layer.slot, database.GetPatchSamples(), k, vertices, density);
        vertices += k * total;
        counted.push_back({layer, total});
    }
    return counted;
}
} // namespace

// Repeats the pattern every 8 cells through the masks. The added 1 makes the lowest threshold 1
// instead of 0.
int DetailPatchMeshing::DitherThreshold(int row, int column)
{
    return kBayer[row & 7][column & 7] + 1;
}

// Adds a fraction that depends on the cell before cutting to an integer, so neighbouring cells
// round differently and thinning leaves no visible edge. For n = 3 at density 0.5, cell (0, 0)
// gets 1.5 + 0.008, hence 1, while cell (0, 1) gets 1.5 + 0.508, hence 2. The fraction stays below
// 1, so density 1 returns n itself and density 0 returns 0.
int DetailPatchMeshing::ThinnedCount(int n, float density, int row, int column)
{
    return int(float(n) * density + (float(DitherThreshold(row, column)) - 0.5F) / 64.0F);
}

void DetailPatchMeshing::TintColors(const ColorRGBA32* source, ColorRGBA32* destination, ColorRGBA32 tint,
                                    int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Read as a copy, so source and destination may be the same array, as they are in the
        // generator. Adding 1 to the tint makes 255 neutral: (c * 256) >> 8 is c again.
        const ColorRGBA32 c = source[i];
        destination[i] = ColorRGBA32(uint8_t((c.r * (tint.r + 1)) >> 8), uint8_t((c.g * (tint.g + 1)) >> 8),
                                     uint8_t((c.b * (tint.b + 1)) >> 8), uint8_t((c.a * (tint.a + 1)) >> 8));
    }
}

// The quad stands on y = 0, is centred on x and is one unit wide and high. Its vertex order,
// bottom left, top left, top right, bottom right, has to match the corners array used for
// billboards in GenerateCountedGeometry.
void DetailPatchMeshing::MakeGrassQuad(DetailPrototype& prototype)
{
    prototype.vertices = {Vector3f(-0.5F, 0, 0), Vector3f(-0.5F, 1, 0), Vector3f(0.5F, 1, 0), Vector3f(0.5F, 0, 0)};
    prototype.uvs = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    const ColorRGBA32 bottom(160, 160, 160, 0);
    const ColorRGBA32 top(255, 255, 255, 255);
    prototype.colors = {bottom, top, top, bottom};
    prototype.triangles = {0, 1, 2, 2, 3, 0};
}

// Gives the upper limit of what generation may emit. It does not clamp the density, so callers
// pass it clamped to 0..1, and x and z must lie within the patch grid.
void DetailPatchMeshing::CountPatchGeometry(const DetailDatabase& database, int x, int z, int renderMode, float density,
                                            int& vertexCount, int& indexCount)
{
    vertexCount = 0;
    indexCount = 0;
    const DetailPatch& patch = database.GetPatches()[size_t(x + z * database.GetPatchCount())];
    for (const auto& [layer, total] : CountedLayers(database, patch, renderMode, density))
    {
        vertexCount += int(layer.prototype->vertices.size()) * total;
        indexCount += int(layer.prototype->triangles.size()) * total;
    }
}

bool DetailPatchMeshing::GeneratePatchGeometry(DetailDatabase& database, const Heightmap& heightmap, int x, int z,
                                               const Vector3f& size, int renderMode, float density,
                                               DetailPatchGeometry& out)
{
    int vertexTotal = 0;
    int indexTotal = 0;
    // Clamped the same way as inside GenerateCountedGeometry, because a count made at another
    // density would not fit what is generated.
    CountPatchGeometry(database, x, z, renderMode, std::clamp(density, 0.0F, 1.0F), vertexTotal, indexTotal);
    return GenerateCountedGeometry(database, heightmap, x, z, size, renderMode, density, vertexTotal, indexTotal, out);
}

// The two totals must come from CountPatchGeometry for the same patch, mode and density. They
// decide the early exit and the reserved space; the limit per layer is counted again below.
bool DetailPatchMeshing::GenerateCountedGeometry(DetailDatabase& database, const Heightmap& heightmap, int x, int z,
                                                 const Vector3f& size, int renderMode, float density,
                                                 int vertexTotal, int indexTotal, DetailPatchGeometry& out)
{
    // Emptied before the exit below, so a false result for zero totals leaves no old geometry
    // behind.
    out = DetailPatchGeometry();
    density = std::clamp(density, 0.0F, 1.0F);
    if (vertexTotal == 0 || indexTotal == 0)
        return false;
    out.positions.reserve(size_t(vertexTotal));
    out.colors.reserve(size_t(vertexTotal));
    out.indices.reserve(size_t(indexTotal));

    const int P = database.GetPatchCount();
    const int S = database.GetPatchSamples();
    const size_t cells = size_t(S) * size_t(S);
    const DetailPatch& patch = database.GetPatches()[size_t(x + z * P)];
    DetailRandom& random = database.GetRandom();
    float maxHeight = 0.0F;
    float maxHalfWidth = 0.0F;
    int v = 0;
    // Each layer stops at the total it was counted for: a layer before it may emit fewer
    // objects than counted, and the per-cell budget would then let this one run past what
    // the count sized.
    for (const auto& [layer, layerTotal] : CountedLayers(database, patch, renderMode, density))
    {
        const DetailPrototype& p = *layer.prototype;
        const int k = int(p.vertices.size());
        int layerEmitted = 0;
        for (int r = 0; r < S && layerEmitted < layerTotal; ++r)
            for (int c = 0; c < S && layerEmitted < layerTotal; ++c)
            {
                int n = patch.numberOfObjects[size_t(layer.slot) * cells + size_t(r * S + c)];
                if (n <= 0)
                    continue;
                // Keeps the cell within the vertices still free; the cut is applied before
                // thinning, on the painted count.
                n = std::min(n, (kMaxVertices - v) / k);
                int count = ThinnedCount(n, density, r, c);
                count = std::min(count, layerTotal - layerEmitted);
                // The seed depends on patch, layer and cell but not on density. Lowering the
                // density therefore removes the last objects of a cell while the others stay where
                // they were. With P = 16, S = 8, patch (1, 2), slot 0 and cell (0, 3) it is 18 *
                // 1013 + 3 = 18237. Any change to this formula moves the objects of existing
                // terrains.
                random.Seed(uint32_t((P * x + z) * 1013 + (layer.slot * S + r) * S + c));
                for (int instance = 0; instance < count; ++instance)
                {
                    // Two separate statements fix the order of the draws; drawing another number
                    // before them would shift every placement.
                    const float f1 = random.NextFloat();
                    const float f2 = random.NextFloat();
                    const float cellSize = 1.0F / float(P * S);
                    // Position as a fraction of the whole terrain. With P = 4, S = 8, x = 1, c = 2
                    // and f1 = 0.5 it is 0.25 + 0.0625 + 0.015625 = 0.328125.
                    const float U = float(x) / float(P) + float(c) * cellSize + f1 * cellSize;
                    const float V = float(z) / float(P) + float(r) * cellSize + f2 * cellSize;
                    const float height = heightmap.InterpolateHeight(U, V);
                    // Only x and z are scaled by the terrain size; the height is taken as the
                    // heightmap returns it.
                    const Vector3f position(U * size.x, height, V * size.z);
                    // Maps noise from -0.69..0.793 to 0..1, where 0 is dry and 1 is healthy. The
                    // same value sets colour and size, so where the maximum size exceeds the
                    // minimum, healthier objects are also larger. It is not clamped here;
                    // ToColorByte limits the colours.
                    const float t =
                        (PerlinNoise2D(p.noiseSpread * position.x, p.noiseSpread * position.z) + 0.69F) / 1.483F;
                    const ColorRGBA32 tint(ToColorByte(p.healthyColor.r * t + p.dryColor.r * (1.0F - t)),
                                           ToColorByte(p.healthyColor.g * t + p.dryColor.g * (1.0F - t)),
                                           ToColorByte(p.healthyColor.b * t + p.dryColor.b * (1.0F - t)),
                                           ToColorByte(p.healthyColor.a * t + p.dryColor.a * (1.0F - t)));
                    // Index of this object's first vertex, taken before any position is added; the
                    // colours and the triangle indices below both build on it.
                    const size_t first = out.positions.size();
                    for (int q = 0; q < k; ++q)
                    {
                        // The second uv set holds the object's place on the terrain, the same for
                        // all its vertices.
                        out.uv1.push_back(Vector2f(U, V));
                        out.uv0.push_back(q < int(p.uvs.size()) ? p.uvs[size_t(q)] : Vector2f());
                    }
                    // Together with the resize this adds exactly k colours, however many the
                    // prototype has, so the arrays stay parallel.
                    out.colors.insert(out.colors.end(), p.colors.begin(), p.colors.begin() + std::min(k, int(p.colors.size())));
                    out.colors.resize(first + size_t(k), ColorRGBA32(255, 255, 255, 255)); // white past the sources
                    TintColors(out.colors.data() + first, out.colors.data() + first, tint, k);
                    if (renderMode == kDetailBillboard)
                    {
                        const float h = p.minHeight + (p.maxHeight - p.minHeight) * t;
                        const float half = (p.minWidth + (p.maxWidth - p.minWidth) * t) / 2.0F;
                        maxHeight = std::max(maxHeight, h);
                        maxHalfWidth = std::max(maxHalfWidth, half);
                        const Vector3f normal = heightmap.InterpolateNormal(U, V);
                        const Vector2f corners[4] = {Vector2f(-half, 0), Vector2f(-half, h), Vector2f(half, h),
                                                     Vector2f(half, 0)};
                        for (int q = 0; q < k; ++q)
                        {
                            // All vertices of a billboard sit at its root point. The offset of
                            // each corner travels in the tangent for the shader to apply.
                            out.positions.push_back(position);
                            // Past the quad's four corners the corners repeat.
                            const Vector2f& corner = corners[q & 3];
                            out.tangents.push_back(Vector4f(corner.x, corner.y, 0, 0));
                            out.normals.push_back(normal);
                        }
                    }
                    else
                    {
                        // Drawn in the mesh modes only, after the two position numbers, as a full
                        // turn in radians.
                        const float angle = random.NextFloat() * 2.0F * 3.14159265F;
                        const float cs = std::cos(angle);
                        const float sn = std::sin(angle);
                        const float width = p.minWidth * (1.0F - t) + p.maxWidth * t;
                        const float tall = p.minHeight * (1.0F - t) + p.maxHeight * t;
                        const Vector3f groundNormal = heightmap.InterpolateNormal(U, V);
                        for (int q = 0; q < k; ++q)
                        {
                            const Vector3f& s = p.vertices[size_t(q)];
                            // Width applies to both x and z, so a mesh keeps its proportions on
                            // the ground while its height varies separately.
                            const Vector3f scaled(s.x * width, s.y * tall, s.z * width);
                            // Rotation about y by the angle.
                            out.positions.push_back(position +
                                                    Vector3f(cs * scaled.x + sn * scaled.z, scaled.y, -sn * scaled.x + cs * scaled.z));
                            // Waving meshes take the ground's normal for every vertex. Lit meshes
                            // turn their own normals by the same angle as the vertices, with
                            // straight up where a normal is missing.
                            if (renderMode == kDetailMeshWaving || q >= int(p.normals.size()))
                            {
                                out.normals.push_back(renderMode == kDetailMeshWaving ? groundNormal : Vector3f::yAxis);
                            }
                            else
                            {
                                const Vector3f& m = p.normals[size_t(q)];
                                out.normals.push_back(Vector3f(cs * m.x + sn * m.z, m.y, -sn * m.x + cs * m.z));
                            }
                        }
                    }
                    // Moves the prototype's indices to this object's vertices: for a second quad,
                    // first is 4 and index 3 becomes 7. The sum is cut to 16 bits, so kMaxVertices
                    // must not exceed 65536.
                    for (uint16_t index : p.triangles)
                        out.indices.push_back(uint16_t(index + first));
                    // Feeds the vertex budget of the cells and layers that follow, while
                    // layerEmitted holds this layer to its counted total.
                    v += k;
                    ++layerEmitted;
                }
            }
    }
    // Bounds of the vertices; billboards grow up and sideways in the shader.
    Vector3f lo = out.positions.front();
    Vector3f hi = lo;
    for (const Vector3f& p : out.positions)
    {
        lo = Min(lo, p);
        hi = Max(hi, p);
    }
    out.bounds = AABB((lo + hi) * 0.5F, (hi - lo) * 0.5F);
    if (renderMode == kDetailBillboard)
    {
        // The stored positions are only root points, so the box is enlarged by the largest
        // billboard. For height 2 and half width 0.5, centre and extent in y each grow by 1, which
        // leaves the bottom in place and lifts the top by 2; x and z grow by 2, the larger of the
        // two sizes.
        const float grow = std::max(maxHalfWidth, maxHeight);
        out.bounds.m_Center.y += maxHeight / 2.0F;
        out.bounds.m_Extent.x += grow;
        out.bounds.m_Extent.y += maxHeight / 2.0F;
        out.bounds.m_Extent.z += grow;
    }
    return !out.indices.empty();
}

namespace
{
// The geometry into the mesh: every channel laid out at once, submesh 0, the given bounds.
void FillPatchMesh(Mesh& mesh, const DetailPatchGeometry& geometry)
{
    const uint32_t count = uint32_t(geometry.positions.size());
    // One layout of every channel up front: each setter would otherwise lay the whole vertex
    // block out again (a zeroed copy of up to 50,000 vertices per channel).
    uint32_t channels = kChannelMaskVertex | kChannelMaskNormal | kChannelMaskColor | kChannelMaskTexCoord0 |
                        kChannelMaskTexCoord1;
    // Only billboards fill the tangents, so other modes do without that channel.
    if (!geometry.tangents.empty())
        channels |= kChannelMaskTangent;
    mesh.ResizeVerticesForCurrentLayout(count, channels);
    // With no geometry the mesh is still resized to zero vertices and given an empty triangle
    // list, which replaces its former content.
    if (count > 0)
    {
        mesh.SetVertices(geometry.positions.data(), count);
        mesh.SetNormals(geometry.normals.data(), count);
        mesh.SetColorsConverted(geometry.colors.data(), count);
        mesh.SetUv(0, geometry.uv0.data(), count);
        mesh.SetUv(1, geometry.uv1.data(), count);
    }
    if (!geometry.tangents.empty())
    {
        StrideIterator<Vector4f> it = mesh.GetTangentBegin();
        if (!it.IsNull())
            for (uint32_t v = 0; v < count; ++v)
                it[v] = geometry.tangents[v];
        // The tangents were written through an iterator and not through a setter, so the channel
        // is marked as changed by hand.
        mesh.SetChannelsDirty(kChannelMaskTangent, false);
    }
    // The flag has to match the 16-bit element type of the index array.
    mesh.SetTriangles(geometry.indices.data(), uint32_t(geometry.indices.size()), 0, kPrimitiveTriangles,
                      kSetTrianglesIndices16);
    // Given explicitly, since bounds taken from the vertices would miss the height and width of
    // billboards.
    mesh.SetBounds(geometry.bounds);
}
} // namespace

// Refills an existing mesh using counts the caller obtained earlier from CountPatchGeometry. The
// result of the generation is not checked: zero counts yield empty geometry, and the mesh is
// emptied accordingly.
void DetailPatchMeshing::GeneratePatchMesh(DetailDatabase& database, Mesh& mesh, const Heightmap& heightmap, int x,
                                           int z, const Vector3f& size, int renderMode, float density, int vertexCount,
                                           int indexCount)
{
    DetailPatchGeometry geometry;
    GenerateCountedGeometry(database, heightmap, x, z, size, renderMode, density, vertexCount, indexCount, geometry);
    FillPatchMesh(mesh, geometry);
}

// Counts, generates and fills in one call. Returns null when the patch has nothing to draw in this
// mode, so callers must test for it; otherwise the new mesh is handed over and no reference to it
// is kept here.
Mesh* DetailPatchMeshing::CreatePatchMesh(DetailDatabase& database, const Heightmap& heightmap, int x, int z,
                                          const Vector3f& size, int renderMode, float density)
{
    int vertexCount = 0;
    int indexCount = 0;
    CountPatchGeometry(database, x, z, renderMode, std::clamp(density, 0.0F, 1.0F), vertexCount, indexCount);
    if (vertexCount == 0 || indexCount == 0)
        return nullptr;
    // Generating before the mesh exists measured faster (allocation order).
    DetailPatchGeometry geometry;
    GenerateCountedGeometry(database, heightmap, x, z, size, renderMode, density, vertexCount, indexCount, geometry);
    Mesh* mesh = CreateMeshObject(kAwakeAfterCopy);
    mesh->SetHideFlags(13);
    FillPatchMesh(*mesh, geometry);
    return mesh;
}
