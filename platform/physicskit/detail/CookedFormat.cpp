/*
 * Stores triangle, cloth and convex meshes in a Stream and loads them back. Writers chain their
 * stores with &&, so the first failure ends the write and leaves the bytes already sent. Readers
 * go through header, count limits, arrays and then a geometry check, each stage relying on the one
 * before. Triangle and cloth meshes share one writer and one reader, told apart by the magic and
 * by whether a flags pointer is passed. Fields carry no tags, so both sides must keep the same
 * order.
 */
#include "platform/physicskit/detail/CookedFormat.h"

#include <cmath>
#include <cstring>

#include "platform/physicskit/KitCallbacks.h"

namespace PhysicsKit::detail
{
namespace
{

const char kTriangleMagic[4] = {'Z', 'K', 'T', 'M'};
const char kConvexMagic[4] = {'Z', 'K', 'C', 'M'};
const char kClothMagic[4] = {'Z', 'K', 'C', 'L'};
// Elements read per chunk; the vectors grow only as bytes actually arrive.
constexpr uint32_t kCookedChunk = 16384;

bool CookedStoreU32(Stream& s, uint32_t v)
{
    // Shifting fixes the byte order whatever the host's: 0x01020304 goes out as 04 03 02 01.
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    return s.StoreBuffer(b, 4);
}

bool CookedStoreF32(Stream& s, float f)
{
    uint32_t v;
    // Copies the bit pattern, so the float comes back exactly, without a numeric conversion.
    std::memcpy(&v, &f, 4);
    return CookedStoreU32(s, v);
}

bool CookedReadU32(Stream& s, uint32_t& v)
{
    uint8_t b[4];
    if (!s.ReadBuffer(b, 4))
        return false;
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool CookedReadF32(Stream& s, float& f)
{
    uint32_t v;
    if (!CookedReadU32(s, v))
        return false;
    std::memcpy(&f, &v, 4);
    // NaN and infinity fail here just like a short read, so callers cannot tell the two apart.
    return std::isfinite(f);
}

bool CookedStoreFloats(Stream& s, const float* data, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!CookedStoreF32(s, data[i]))
            return false;
    return true;
}

bool CookedStoreU32s(Stream& s, const uint32_t* data, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!CookedStoreU32(s, data[i]))
            return false;
    return true;
}

// Reads count four-byte elements chunk by chunk, for example 40000 as 16384, 16384 and 7232. On a
// failed read, out keeps the chunks that arrived before it. Floats are not tested for finiteness
// here; CookedCheckGeometry does that afterwards.
template <typename T>
bool CookedReadArray(Stream& s, std::vector<T>& out, uint32_t count)
{
    static_assert(sizeof(T) == 4);
    out.clear();
    // 64 KiB on the stack, one full chunk.
    uint8_t buffer[kCookedChunk * 4];
    uint32_t remaining = count;
    while (remaining > 0)
    {
        const uint32_t n = remaining < kCookedChunk ? remaining : kCookedChunk;
        if (!s.ReadBuffer(buffer, n * 4))
            return false;
        // Growth comes after the successful read, so memory use follows the data received rather
        // than the count claimed.
        const size_t base = out.size();
        out.resize(base + n);
        for (uint32_t i = 0; i < n; ++i)
        {
            const uint8_t* b = buffer + i * 4;
            const uint32_t v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
            std::memcpy(&out[base + i], &v, 4);
        }
        remaining -= n;
    }
    return true;
}

// Reads the four fields shared by all kinds; first and second are the vertex or point count and
// the triangle count, which the caller must still check against its limits. A stream too short for
// the whole header is reported as truncated even when its magic is wrong.
bool CookedReadHeader(Stream& s, const char (&magic)[4], uint32_t& first, uint32_t& second, std::string& error)
{
    char m[4];
    uint32_t version = 0;
    if (!s.ReadBuffer(m, 4) || !CookedReadU32(s, version) || !CookedReadU32(s, first) || !CookedReadU32(s, second))
    {
        error = "cooked mesh data is truncated";
        return false;
    }
    if (std::memcmp(m, magic, 4) != 0)
    {
        error = "cooked mesh data is of another kind";
        return false;
    }
    if (version != kCookedVersion)
    {
        error = "cooked mesh data has an unknown version";
        return false;
    }
    return true;
}

bool CookedCheckGeometry(const std::vector<float>& vertices, const std::vector<uint32_t>& indices, std::string& error)
{
    for (float f : vertices)
        if (!std::isfinite(f))
        {
            error = "cooked mesh data holds a non-finite vertex";
            return false;
        }
    // The narrowing is harmless because the callers have already capped the count at 2^24.
    const uint32_t vertexCount = static_cast<uint32_t>(vertices.size() / 3);
    for (uint32_t i : indices)
        if (i >= vertexCount)
        {
            error = "cooked mesh data holds an index out of range";
            return false;
        }
    return true;
}

} // namespace

namespace
{
// The counts are element counts divided by three while the arrays are written whole, so both
// lengths must be multiples of three for the reader to find the next field. A null flags leaves
// that field out altogether.
bool CookedWriteTriangles(Stream& stream, const char (&magic)[4], const CookedTriangleMesh& mesh, const uint32_t* flags)
{
    return stream.StoreBuffer(magic, 4) && CookedStoreU32(stream, kCookedVersion) &&
           CookedStoreU32(stream, static_cast<uint32_t>(mesh.vertices.size() / 3)) &&
           CookedStoreU32(stream, static_cast<uint32_t>(mesh.indices.size() / 3)) && (!flags || CookedStoreU32(stream, *flags)) &&
           CookedStoreFloats(stream, mesh.vertices.data(), mesh.vertices.size()) &&
           CookedStoreU32s(stream, mesh.indices.data(), mesh.indices.size());
}

bool CookedReadTriangles(Stream& stream, const char (&magic)[4], CookedTriangleMesh& mesh, uint32_t* flags, std::string& error)
{
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    if (!CookedReadHeader(stream, magic, vertexCount, triangleCount, error))
        return false;
    // Checked before the multiplications below: at most 2^24 * 3 = 50331648 elements, which fits
    // in uint32_t.
    if (vertexCount < 3 || vertexCount > kMaxCookedVertices || triangleCount == 0 || triangleCount > kMaxCookedTriangles)
    {
        error = "cooked mesh data has impossible counts";
        return false;
    }
    // The flags sit between the counts and the vertices, so they have to be consumed first; their
    // value is passed on unchecked.
    if ((flags && !CookedReadU32(stream, *flags)) || !CookedReadArray(stream, mesh.vertices, vertexCount * 3) ||
        !CookedReadArray(stream, mesh.indices, triangleCount * 3))
    {
        error = "cooked mesh data is truncated";
        return false;
    }
    return CookedCheckGeometry(mesh.vertices, mesh.indices, error);
}
} // namespace

bool WriteCookedTriangleMesh(Stream& stream, const CookedTriangleMesh& mesh)
{
    return CookedWriteTriangles(stream, kTriangleMagic, mesh, nullptr);
}

bool WriteCookedClothMesh(Stream& stream, const CookedTriangleMesh& mesh, uint32_t flags)
{
    return CookedWriteTriangles(stream, kClothMagic, mesh, &flags);
}

bool ReadCookedClothMesh(Stream& stream, CookedTriangleMesh& mesh, uint32_t& flags, std::string& error)
{
    return CookedReadTriangles(stream, kClothMagic, mesh, &flags, error);
}

bool WriteCookedConvexMesh(Stream& stream, const CookedConvexMesh& mesh)
{
    return stream.StoreBuffer(kConvexMagic, 4) && CookedStoreU32(stream, kCookedVersion) &&
           CookedStoreU32(stream, static_cast<uint32_t>(mesh.points.size() / 3)) &&
           CookedStoreU32(stream, static_cast<uint32_t>(mesh.triangles.size() / 3)) &&
           CookedStoreFloats(stream, mesh.points.data(), mesh.points.size()) &&
           CookedStoreU32s(stream, mesh.triangles.data(), mesh.triangles.size()) &&
           CookedStoreF32(stream, mesh.volume) && CookedStoreFloats(stream, mesh.centerOfMass, 3) &&
           CookedStoreFloats(stream, mesh.inertia, 9);
}

bool ReadCookedTriangleMesh(Stream& stream, CookedTriangleMesh& mesh, std::string& error)
{
    return CookedReadTriangles(stream, kTriangleMagic, mesh, nullptr, error);
}

// On failure the mesh may be left partly filled, so it is only usable when this returns true.
bool ReadCookedConvexMesh(Stream& stream, CookedConvexMesh& mesh, std::string& error)
{
    uint32_t pointCount = 0;
    uint32_t triangleCount = 0;
    if (!CookedReadHeader(stream, kConvexMagic, pointCount, triangleCount, error))
        return false;
    // Four points and four triangles are the least a closed solid can have, a tetrahedron.
    if (pointCount < 4 || pointCount > kMaxCookedVertices || triangleCount < 4 || triangleCount > kMaxCookedTriangles)
    {
        error = "cooked mesh data has impossible counts";
        return false;
    }
    bool ok = CookedReadArray(stream, mesh.points, pointCount * 3) && CookedReadArray(stream, mesh.triangles, triangleCount * 3) &&
              CookedReadF32(stream, mesh.volume);
    // Once ok is false both loops stop, so nothing more is read after the first failure.
    for (int i = 0; ok && i < 3; ++i)
        ok = CookedReadF32(stream, mesh.centerOfMass[i]);
    for (int i = 0; ok && i < 9; ++i)
        ok = CookedReadF32(stream, mesh.inertia[i]);
    if (!ok)
    {
        error = "cooked mesh data is truncated or corrupt";
        return false;
    }
    // Rejects zero and negative volumes; NaN was already turned away by CookedReadF32.
    if (!(mesh.volume > 0.0f))
    {
        error = "cooked mesh data has no volume";
        return false;
    }
    return CookedCheckGeometry(mesh.points, mesh.triangles, error);
}

} // namespace PhysicsKit::detail
