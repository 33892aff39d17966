/*
 * Checks a requested vertex layout and forwards the work to the matching kernel in the active math
 * kernel set. The two getters turn a layout into a table entry or null, and TransformVertices and
 * SkinVertices call them before running the kernel once over the whole range. Sprite vertices take
 * a direct path, with the format checked in place.
 */
#include "Runtime/Math/VertexKernels.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/detail/MathKernels.h"

TransformVerticesFunc GetTransformVerticesKernel(VertexChannelSet channels, int extraWords)
{
    const int set = static_cast<int>(channels);
    // Both values index a fixed table, so they are bounded first: channel set 0 to 2, extra words
    // 0 to 5. Callers of the getter must test for null.
    if (set < 0 || set >= kVertexChannelSetCount || extraWords < 0 || extraWords >= kTransformVerticesExtraWordCount)
        return nullptr;
    return math_detail::GetActiveMathKernels().transformVertices[set][extraWords];
}

void TransformVertices(VertexChannelSet channels, int extraWords, const void* positionBegin, const void* positionEnd,
                       const void* extraStream, const Matrix4x4f* matrix, void* out, size_t stride,
                       const void* tangentStream)
{
    const TransformVerticesFunc kernel = GetTransformVerticesKernel(channels, extraWords);
    ZZ_FAIL_COND(kernel == nullptr, "No vertex transform for channel set %d with %d extra words",
                 static_cast<int>(channels), extraWords);
    kernel(positionBegin, positionEnd, extraStream, matrix, out, stride, tangentStream);
}

void TransformSpriteVertices(SpriteVertexFormat format, const void* begin, const void* end, const Matrix4x4f* matrix,
                             void* out, uint32_t color)
{
    const int index = static_cast<int>(format);
    // The range test has to come before the lookup, because the format value is used directly as
    // the table index.
    ZZ_FAIL_COND(index < 0 || index >= kSpriteVertexFormatCount, "Unknown sprite vertex format %d", index);
    math_detail::GetActiveMathKernels().transformSpriteVertices[index](begin, end, matrix, out, color);
}

SkinVerticesFunc GetSkinVerticesKernel(int bonesPerVertex, VertexChannelSet channels)
{
    // Bone counts 1, 2 and 4 become rows 0, 1 and 2; another count, such as 3, gives -1 and so a
    // null kernel.
    const int boneIndex = math_detail::SkinBoneCountIndex(bonesPerVertex);
    const int set = static_cast<int>(channels);
    if (boneIndex < 0 || set < 0 || set >= kVertexChannelSetCount)
        return nullptr;
    return math_detail::GetActiveMathKernels().skinVertices[boneIndex][set];
}

void SkinVertices(int bonesPerVertex, VertexChannelSet channels, const Matrix4x4f* bones, const void* sourceBegin,
                  const void* sourceEnd, const void* influences, void* out)
{
    const SkinVerticesFunc kernel = GetSkinVerticesKernel(bonesPerVertex, channels);
    ZZ_FAIL_COND(kernel == nullptr, "Skinning supports 1, 2 or 4 bones per vertex, not %d", bonesPerVertex);
    kernel(bones, sourceBegin, sourceEnd, influences, out);
}
