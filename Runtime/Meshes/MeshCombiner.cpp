/*
 * Builds one target mesh out of many sources in two passes, vertices first and then indices.
 * CombineMeshes checks its input before touching the target, runs both passes, and finishes with
 * the bounds and the vertex format. The passes share no table of offsets: each walks the instances
 * in the same order and keeps its own running vertex count, so both must skip exactly the same
 * instances. The vertex pass has to run first because it clears the target.
 */
#include "Runtime/Meshes/MeshCombiner.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Meshes/Mesh.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Decides which instances contribute vertices. The index pass makes the same test in two halves,
// mesh and vertex data in CombineMeshIndices and the submesh range in CollectInstanceTriangles. If
// one side changes alone, the indices of later instances point at the wrong vertices.
bool IsUsable(const CombineInstance& instance)
{
    return instance.mesh != nullptr && instance.mesh->HasVertexData() && instance.subMeshIndex >= 0 &&
           instance.subMeshIndex < instance.mesh->GetSubMeshCount();
}

// x and y scale, z and w offset, so (1, 1, 0, 0) leaves a coordinate unchanged. The comparison is
// exact.
bool IsIdentityScaleOffset(const Vector4f& v)
{
    return v.x == 1.0F && v.y == 1.0F && v.z == 0.0F && v.w == 0.0F;
}

// Only the sign matters to the caller: a scale of (-1, 1, 1) gives -1, which marks a mirroring
// transform.
float Determinant3x3(const Matrix4x4f& m)
{
    return m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
           m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
           m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
}

// The matrix for normals and tangents; nonUniform tells whether results need normalising.
Matrix4x4f NormalMatrixFor(const Matrix4x4f& transform, bool& nonUniform)
{
    // The length of column c is the scale the transform gives to source axis c.
    double lengths[3];
    for (int c = 0; c < 3; ++c)
    {
        const double x = transform.Get(0, c), y = transform.Get(1, c), z = transform.Get(2, c);
        lengths[c] = std::sqrt(x * x + y * y + z * z);
    }
    const double smallest = std::min({lengths[0], lengths[1], lengths[2]});
    const double largest = std::max({lengths[0], lengths[1], lengths[2]});
    double factor = 1.0;
    nonUniform = false;
    // Lengths of 2, 2, 2 give a factor of 2, and dividing by it brings the columns back to unit
    // length. Lengths of 1, 1, 2 have a ratio of 2 and take the non-uniform path. A zero length
    // goes there too, being tested before the division.
    if (smallest >= 1.0 - 0.00001 && largest <= 1.0 + 0.00001)
        factor = 1.0;
    else if (smallest != 0.0 && largest / smallest < 1.0 + 0.00001)
        factor = smallest;
    else
        nonUniform = true;
    Matrix4x4f result;
    if (nonUniform)
    {
        // The inverse transpose keeps normals perpendicular to a stretched surface. With a scale
        // of (1, 1, 2) it multiplies a normal's z by 0.5, which changes its length, so the caller
        // must normalise.
        Matrix4x4f::InvertAffine(transform, result);
        result.Transpose();
        return result;
    }
    result.SetIdentity();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            result.Get(r, c) = float(transform.Get(r, c) / factor);
    return result;
}
} // namespace

// Every false return comes before the first write, so a refused call leaves the target as it was.
// Null meshes and bad submesh indices only bring a warning and are skipped later; with no usable
// instance the call still succeeds and the target ends up without vertices.
bool CombineMeshes(const CombineInstance* instances, size_t count, Mesh& target, bool mergeSubMeshes, bool useMatrices)
{
    if (!target.GetIsReadable())
    {
        ZZ_LOG_ERROR_OBJECT(target.GetInstanceID(), "Cannot combine into mesh that does not allow access: %s",
                            target.GetName());
        return false;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const CombineInstance& instance = instances[i];
        if (instance.mesh == nullptr)
        {
            ZZ_LOG_WARNING("Combine mesh instance %zu is null.", i);
            continue;
        }
        if (instance.subMeshIndex < 0 || instance.subMeshIndex >= instance.mesh->GetSubMeshCount())
            ZZ_LOG_WARNING("Submesh index %d is invalid for mesh %s.", instance.subMeshIndex, instance.mesh->GetName());
        if (!instance.mesh->GetIsReadable())
        {
            ZZ_LOG_ERROR_OBJECT(target.GetInstanceID(), "Cannot combine mesh that does not allow access: %s",
                                instance.mesh->GetName());
            return false;
        }
        // The vertex pass clears the target before it reads the sources, so a target among them
        // would lose its data before being copied.
        if (instance.mesh == &target)
        {
            ZZ_LOG_ERROR_OBJECT(target.GetInstanceID(),
                                "Cannot combine into a mesh that is also in the CombineInstances input: %s",
                                target.GetName());
            return false;
        }
    }
    // Indices are 16-bit: a combination past 65536 vertices cannot be addressed.
    uint64_t total = 0;
    // Each usable instance counts its mesh's whole vertex block, even if it draws one submesh or
    // repeats a mesh: two instances of a 40000-vertex mesh make 80000 and are refused. The 64-bit
    // sum cannot wrap before the test.
    for (size_t i = 0; i < count; ++i)
        if (IsUsable(instances[i]))
            total += instances[i].mesh->GetVertexCount();
    // The extra one is deliberate: 65536 vertices have 65535 as their last index, which still fits
    // in 16 bits.
    if (total > uint64_t(Mesh::kMaxVertexCount) + 1)
    {
        ZZ_LOG_ERROR_OBJECT(target.GetInstanceID(),
                            "Cannot combine meshes into %s: the result would have %llu vertices, more than 65536.",
                            target.GetName(), static_cast<unsigned long long>(total));
        return false;
    }
    // A copy, because the vertex pass clears and renames this same object while still using the
    // text.
    const std::string name = target.GetName();
    CombineMeshVertices(instances, count, name.c_str(), target, useMatrices);
    CombineMeshIndices(instances, count, target, mergeSubMeshes);
    target.RecalculateBounds();
    target.UpdateVertexFormat();
    return true;
}

// Works in two passes, one to size the result and one to copy. It repeats none of CombineMeshes'
// checks, so a direct caller must keep the target out of the sources and the total within the
// 16-bit index range.
void CombineMeshVertices(const CombineInstance* instances, size_t count, const char* targetName, Mesh& target,
                         bool useMatrices)
{
    uint32_t vertexTotal = 0;
    uint32_t channels = kChannelMaskVertex;
    bool skinned = false;
    size_t boneTotal = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const CombineInstance& instance = instances[i];
        if (!IsUsable(instance))
            continue;
        const Mesh& mesh = *instance.mesh;
        vertexTotal += mesh.GetVertexCount();
        // The target gets the union of the sources' channels, limited to those the copy loop below
        // can fill. Skin data travels separately.
        channels |= mesh.GetAvailableChannels() & (kChannelMaskNormal | kChannelMaskTangent | kChannelMaskTexCoord0 |
                                                   kChannelMaskTexCoord1 | kChannelMaskColor);
        // A lightmap transform needs a second UV set to be written to, even when no source has
        // one.
        if (!IsIdentityScaleOffset(instance.lightmapScaleOffset))
            channels |= kChannelMaskTexCoord1;
        // One skinned source makes the whole target skinned.
        if (!mesh.GetSkin().empty() && !mesh.GetBindposes().empty())
            skinned = true;
        // Poses count even for a mesh without a skin, matching how boneOffset advances in the copy
        // loop.
        boneTotal += mesh.GetBindposes().size();
    }

    target.Clear(true);
    // Combined channels are written as floats; the target's own layout is applied at the end.
    target.ResizeVertices(vertexTotal, channels, target.GetStreamsLayout(), GetChannelsLayoutForMode(0));
    target.SetName(targetName);

    std::vector<BoneInfluence> skin;
    std::vector<Matrix4x4f> bindposes;
    std::vector<uint32_t> hashes;
    if (skinned)
    {
        // Filled in advance, so vertices whose source has no matching skin keep a default
        // influence.
        skin.assign(vertexTotal, BoneInfluence{});
        bindposes.assign(boneTotal, Matrix4x4f());
        hashes.assign(boneTotal, 0);
    }

    // Indexed by instance, skipped ones included, so the copy loop can use its own i.
    std::vector<Matrix4x4f> normalMatrices(count);
    std::vector<uint8_t> nonUniform(count, 0);
    if ((channels & (kChannelMaskNormal | kChannelMaskTangent)) != 0)
        for (size_t i = 0; i < count; ++i)
        {
            bool flag = false;
            normalMatrices[i] = NormalMatrixFor(instances[i].transform, flag);
            nonUniform[i] = flag ? 1 : 0;
        }

    // Taken after the resize, which lays the vertex block out anew. A null iterator means the
    // target lacks that channel, and the copy loop relies on this.
    StrideIterator<Vector3f> positions = target.GetVertexBegin();
    StrideIterator<Vector3f> normals = target.GetNormalBegin();
    StrideIterator<Vector4f> tangents = target.GetTangentBegin();
    StrideIterator<Vector2f> uv0 = target.GetUvBegin(0);
    StrideIterator<Vector2f> uv1 = target.GetUvBegin(1);
    StrideIterator<ColorRGBA32> colors = target.GetColorBegin();

    // Both offsets grow by what each instance adds. After a mesh with 100 vertices and 3 poses,
    // the next one starts at vertex 100 and its bone 1 becomes bone 4.
    uint32_t base = 0;
    size_t boneOffset = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const CombineInstance& instance = instances[i];
        if (!IsUsable(instance))
            continue;
        const Mesh& mesh = *instance.mesh;
        const uint32_t n = mesh.GetVertexCount();
        const Matrix4x4f& m = instance.transform;

        std::vector<Vector3f> sourcePositions(n);
        mesh.ExtractVertexArray(sourcePositions.data());
        for (uint32_t v = 0; v < n; ++v)
            positions[base + v] = useMatrices ? m.MultiplyPoint3(sourcePositions[v]) : sourcePositions[v];

        if (!normals.IsNull())
        {
            if (mesh.GetVertexData().HasChannel(kShaderChannelNormal))
            {
                std::vector<Vector3f> source(n);
                mesh.ExtractNormalArray(source.data());
                for (uint32_t v = 0; v < n; ++v)
                {
                    Vector3f value = source[v];
                    if (useMatrices)
                    {
                        value = normalMatrices[i].MultiplyVector3(value);
                        if (nonUniform[i] != 0)
                            value = NormalizeSafe(value, Vector3f(0, 0, 0));
                    }
                    normals[base + v] = value;
                }
            }
            else
            {
                // Sources without normals get a fixed up vector, which the instance's matrix does
                // not rotate.
                for (uint32_t v = 0; v < n; ++v)
                    normals[base + v] = Vector3f(0, 1, 0);
            }
        }
        if (!tangents.IsNull())
        {
            const ChannelInfo& info = mesh.GetVertexData().GetChannel(kShaderChannelTangent);
            // Tangents are read in place as four floats, so any other layout, or a missing
            // channel, takes the default (1, 0, 0, 1) instead.
            const bool floatTangents = info.dimension == 4 && info.format == kChannelFormatFloat;
            StrideIterator<Vector4f> source = mesh.GetTangentBegin();
            for (uint32_t v = 0; v < n; ++v)
            {
                Vector4f value = floatTangents ? source[v] : Vector4f(1, 0, 0, 1);
                if (floatTangents && useMatrices)
                {
                    Vector3f xyz = normalMatrices[i].MultiplyVector3(Vector3f(value.x, value.y, value.z));
                    if (nonUniform[i] != 0)
                        xyz = NormalizeSafe(xyz, Vector3f(0, 0, 0));
                    // Only xyz is a direction; w is carried over as it is.
                    value = Vector4f(xyz.x, xyz.y, xyz.z, value.w);
                }
                tangents[base + v] = value;
            }
        }
        if (!uv0.IsNull())
        {
            std::vector<Vector2f> source(n);
            mesh.ExtractUVArray(0, source.data());
            for (uint32_t v = 0; v < n; ++v)
                uv0[base + v] = source[v];
        }
        if (!uv1.IsNull())
        {
            std::vector<Vector2f> source(n);
            const VertexData& data = mesh.GetVertexData();
            // Without a second UV set the first one stands in, and the lightmap transform then
            // applies to it. For example, (0.5, 0.5, 0.25, 0) moves (1, 1) to (0.75, 0.5).
            mesh.ExtractUVArray(data.HasChannel(kShaderChannelTexCoord1) ? 1 : 0, source.data());
            const Vector4f& so = instance.lightmapScaleOffset;
            const bool identity = IsIdentityScaleOffset(so);
            for (uint32_t v = 0; v < n; ++v)
                uv1[base + v] = identity ? source[v] : Vector2f(source[v].x * so.x + so.z, source[v].y * so.y + so.w);
        }
        if (!colors.IsNull())
        {
            std::vector<ColorRGBA32> source(n);
            mesh.ExtractColorArray(source.data());
            for (uint32_t v = 0; v < n; ++v)
                colors[base + v] = source[v];
        }
        if (skinned)
        {
            const std::vector<BoneInfluence>& sourceSkin = mesh.GetSkin();
            // A skin whose size differs from the vertex count is not copied, but its poses are
            // still appended below, so later bone offsets stay right.
            if (sourceSkin.size() == n)
                for (uint32_t v = 0; v < n; ++v)
                {
                    BoneInfluence influence = sourceSkin[v];
                    for (int32_t& bone : influence.boneIndex)
                        bone += int32_t(boneOffset);
                    skin[base + v] = influence;
                }
            const std::vector<Matrix4x4f>& sourcePoses = mesh.GetBindposes();
            const std::vector<uint32_t>& sourceHashes = mesh.GetBoneNameHashes();
            for (size_t b = 0; b < sourcePoses.size(); ++b)
            {
                bindposes[boneOffset + b] = sourcePoses[b];
                // Hashes are taken only when there is one for each pose; otherwise these bones get
                // 0.
                hashes[boneOffset + b] = sourceHashes.size() == sourcePoses.size() ? sourceHashes[b] : 0;
            }
            boneOffset += sourcePoses.size();
        }
        base += n;
    }
    if (skinned)
    {
        target.SetBoneWeights(skin.data(), uint32_t(skin.size()));
        target.SetBindposes(bindposes.data(), uint32_t(bindposes.size()));
        target.SetBoneNameHashes(hashes.data(), uint32_t(hashes.size()));
        // The target holds a single root bone hash, so the first instance supplies it.
        if (count > 0 && instances[0].mesh != nullptr)
            target.SetRootBoneNameHash(instances[0].mesh->GetRootBoneNameHash());
    }
    target.SetChannelsDirty(channels, false);
}

// Appends one submesh's indices to out and returns how many. The offset moves on by the mesh's
// full vertex count, not the submesh's, because the vertex pass copies the whole block. A bad
// submesh index returns before that, as its vertices were not copied either. The mesh must not be
// null.
size_t CollectInstanceTriangles(const CombineInstance& instance, uint32_t& runningOffset, std::vector<uint16_t>& out)
{
    const Mesh& mesh = *instance.mesh;
    if (instance.subMeshIndex < 0 || instance.subMeshIndex >= mesh.GetSubMeshCount())
        return 0;
    const uint32_t offset = runningOffset;
    runningOffset += mesh.GetVertexCount();
    std::vector<uint32_t> triangles;
    mesh.GetTrianglesForSubmeshCleared(triangles, instance.subMeshIndex);
    const bool reverse = Determinant3x3(instance.transform) < 0.0F;
    const size_t start = out.size();
    // After a 100-vertex mesh, index 7 becomes 107. The vertex limit in CombineMeshes keeps the
    // sum within 16 bits.
    for (uint32_t index : triangles)
        out.push_back(uint16_t(index + offset));
    // Reversing the range flips the winding of each triangle: 0 1 2 3 4 5 becomes 5 4 3 2 1 0, so
    // the triangle order turns round as well. Starting at start spares the instances already in
    // out.
    if (reverse)
        std::reverse(out.begin() + std::ptrdiff_t(start), out.end());
    return triangles.size();
}

// Merging gathers all instances into submesh 0; otherwise instance i fills submesh i. The running
// offset spans the whole loop in both modes, since the submeshes share one vertex block.
void CombineMeshIndices(const CombineInstance* instances, size_t count, Mesh& target, bool mergeSubMeshes)
{
    uint32_t running = 0;
    if (mergeSubMeshes)
    {
        target.SetSubMeshCount(1, false);
        std::vector<uint16_t> all;
        for (size_t i = 0; i < count; ++i)
            if (instances[i].mesh != nullptr && instances[i].mesh->HasVertexData())
                CollectInstanceTriangles(instances[i], running, all);
        target.SetTriangles(all.data(), uint32_t(all.size()), 0, kPrimitiveTriangles, kSetTrianglesIndices16);
        return;
    }
    target.SetSubMeshCount(int(count), false);
    std::vector<uint16_t> triangles;
    for (size_t i = 0; i < count; ++i)
    {
        // A skipped instance leaves its submesh unfilled rather than closing the gap: if the
        // second of three is null, the third still lands in submesh 2.
        if (instances[i].mesh == nullptr || !instances[i].mesh->HasVertexData())
            continue;
        triangles.clear();
        CollectInstanceTriangles(instances[i], running, triangles);
        target.SetTriangles(triangles.data(), uint32_t(triangles.size()), int(i), kPrimitiveTriangles,
                            kSetTrianglesIndices16);
    }
}
