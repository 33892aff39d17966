#pragma once
// Vertex stream kernels: transform vertices by a matrix while copying their other
// channels, build sprite vertices, and skin vertices with 1, 2 or 4 bone influences.
// Positions transform as c0*x + c1*y + c2*z + c3 (w dropped), normals and tangents as
// c0*x + c1*y + c2*z and are not normalised. Output vertices are written packed, and no
// byte past the last output vertex is touched. A range whose begin equals its end
// writes nothing. Pure functions, any thread.

#include <cstddef>
#include <cstdint>

class Matrix4x4f;

// Channel layouts shared by the transform and skinning kernels.
enum class VertexChannelSet
{
    kPositions = 0,
    kPositionsNormals = 1,
    kPositionsNormalsTangents = 2,
};
constexpr int kVertexChannelSetCount = 3;
// Extra 4-byte words a transform kernel copies after the transformed channels: 0 to 5.
constexpr int kTransformVerticesExtraWordCount = 6;

// Reads the position (and adjacent normal) from [positionBegin, positionEnd) at `stride`,
// `extraWords` words from `extraStream` and the tangent (4 floats) from `tangentStream`,
// both at the same stride. Writes position', [normal'], the extra words, [tangent' with w
// copied]. Streams a kernel does not read may be null.
using TransformVerticesFunc = void (*)(const void* positionBegin, const void* positionEnd, const void* extraStream,
                                       const Matrix4x4f* matrix, void* out, size_t stride,
                                       const void* tangentStream);
TransformVerticesFunc GetTransformVerticesKernel(VertexChannelSet channels, int extraWords);
// The kernel of the channel set and extra-word count, run once; logs an error and writes
// nothing for a layout outside the table.
void TransformVertices(VertexChannelSet channels, int extraWords, const void* positionBegin, const void* positionEnd,
                       const void* extraStream, const Matrix4x4f* matrix, void* out, size_t stride,
                       const void* tangentStream);
// Output bytes per vertex of a transform kernel.
constexpr size_t TransformVerticesOutputStride(VertexChannelSet channels, int extraWords)
{
    return (channels == VertexChannelSet::kPositions ? 12 : channels == VertexChannelSet::kPositionsNormals ? 24 : 40) +
           size_t(extraWords) * 4;
}

// Sprite source vertices are 20 bytes: position (3 floats), texture coordinate (2 floats).
// Output per vertex: position', colour, uv (24 bytes); kNormal adds normal = -column 2
// after the position (36 bytes); kNormalTangent also appends tangent = (column 0, -1) (52).
enum class SpriteVertexFormat
{
    kBase = 0,
    kNormal = 1,
    kNormalTangent = 2,
};
constexpr int kSpriteVertexFormatCount = 3;
using TransformSpriteVerticesFunc = void (*)(const void* begin, const void* end, const Matrix4x4f* matrix, void* out,
                                             uint32_t color);
void TransformSpriteVertices(SpriteVertexFormat format, const void* begin, const void* end, const Matrix4x4f* matrix,
                             void* out, uint32_t color);

// Skin influence records, one per vertex: a 32-bit bone index for one bone, these for two
// and four. Weights are used as given (not renormalised).
struct BoneInfluence2
{
    float weight0, weight1;
    int32_t boneIndex0, boneIndex1;
};
struct BoneInfluence
{
    float weight[4];
    int32_t boneIndex[4];
};
static_assert(sizeof(BoneInfluence2) == 16 && sizeof(BoneInfluence) == 32, "skin record sizes are fixed");

// Source and output vertices share the layout: positions (12 bytes), positions and normals
// (24) or positions, normals and tangents (40, tangent w copied). Bone indices are trusted:
// the mesh validates them against its bind poses.
using SkinVerticesFunc = void (*)(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
                                  const void* influences, void* out);
// Null for a bone count other than 1, 2 or 4.
SkinVerticesFunc GetSkinVerticesKernel(int bonesPerVertex, VertexChannelSet channels);
// Logs an error and writes nothing for an unsupported bone count.
void SkinVertices(int bonesPerVertex, VertexChannelSet channels, const Matrix4x4f* bones, const void* sourceBegin,
                  const void* sourceEnd, const void* influences, void* out);
