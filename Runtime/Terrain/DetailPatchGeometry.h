#pragma once
// The geometry of one detail patch for one render mode: instances of every prototype of
// that mode scattered over the patch's sample cells, thinned by the density through an
// 8 x 8 ordered dither, placed by a generator seeded per cell (so a patch rebuilds alike),
// standing on the heightmap, sized and tinted by Perlin noise, meshes turned at random.
// Terrain-local positions; at most 50,000 vertices, so 16-bit indices. Main thread.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>
#include <vector>

class DetailDatabase;
class Heightmap;
class Mesh;
struct DetailPrototype;

struct DetailPatchGeometry
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector2f> uv0; // the prototype's uvs (atlas space)
    std::vector<Vector2f> uv1; // the instance's normalised terrain position
    std::vector<Vector4f> tangents; // billboard mode: the quad corner offset
    std::vector<uint16_t> indices;
    AABB bounds;
};

namespace DetailPatchMeshing
{
constexpr int kMaxVertices = 50000;

// Threshold 1..64 of the ordered dither at a cell.
int DitherThreshold(int row, int column);
// Objects of a cell with n candidates at density d.
int ThinnedCount(int n, float density, int row, int column);
// The grass quad of a texture prototype: four vertices, two triangles, grey-to-white colours.
void MakeGrassQuad(DetailPrototype& prototype);
// Vertex and index counts of the patch's mesh for a mode (each layer capped by what the
// vertex budget leaves).
void CountPatchGeometry(const DetailDatabase& database, int x, int z, int renderMode, float density,
                        int& vertexCount, int& indexCount);
// Fills out (emptied first); false when there is nothing of the mode. Never writes more
// than CountPatchGeometry counted.
bool GeneratePatchGeometry(DetailDatabase& database, const Heightmap& heightmap, int x, int z, const Vector3f& size,
                           int renderMode, float density, DetailPatchGeometry& out);
// The same with the counts of CountPatchGeometry already taken.
bool GenerateCountedGeometry(DetailDatabase& database, const Heightmap& heightmap, int x, int z, const Vector3f& size,
                             int renderMode, float density, int vertexTotal, int indexTotal, DetailPatchGeometry& out);
// Fills mesh with the patch's geometry of a mode, sized by the counts of CountPatchGeometry.
void GeneratePatchMesh(DetailDatabase& database, Mesh& mesh, const Heightmap& heightmap, int x, int z,
                       const Vector3f& size, int renderMode, float density, int vertexCount, int indexCount);
// Counts first; a new run-time mesh (hide flags 13) of the patch's geometry in one submesh of 16-bit
// triangles, with the billboard corners as tangents; null when there is nothing of the mode.
// The caller owns it and destroys it through the object model.
Mesh* CreatePatchMesh(DetailDatabase& database, const Heightmap& heightmap, int x, int z, const Vector3f& size,
                      int renderMode, float density);
// Each byte channel of count colours: (source * (tint + 1)) >> 8.
void TintColors(const ColorRGBA32* source, ColorRGBA32* destination, ColorRGBA32 tint, int count);
} // namespace DetailPatchMeshing
