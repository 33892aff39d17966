/*
 * Turns a skinned mesh's source vertices into deformed ones on the CPU: blend shapes are applied
 * first, into a temporary copy, then bone matrices weighted per vertex. PrepareSkinMeshParams
 * fills the vertex layout and Allocate gets one block for matrices and weights; the caller sets
 * the counts before Allocate and fills the block before a run. SkinMesh does the work, taking a
 * packed-layout kernel when one fits and the generic loop otherwise. It is reached through jobs in
 * SkinMeshesOnWorkers or through the device, which gets the params as user data from
 * SubmitSkinMesh and releases their block in the completion routine.
 */
#include "Runtime/Meshes/Skinning.h"

#include "foundation/Allocator/MemoryManager.h"
#include "foundation/Allocator/SpareBlocks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/VertexKernels.h"
#include "Runtime/Meshes/BlendShapeData.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Threads/JobScheduler.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace
{
// Serves both as the alignment and as the size of the header in front of a block, so the block
// itself stays aligned after the header is skipped.
constexpr size_t kSkinBlockAlignment = 64;

// A frame skins the renderers the frame before skinned: the blocks of finished runs wait
// for the next runs instead of going back to the heap. Each block's room (a multiple of
// kSkinBlockRoomStep) sits in the line before it.
constexpr size_t kSkinBlockRoomStep = 1024;
constexpr size_t kMostSpareSkinBlocks = 32;

using SpareSkinBlocks = SpareBlocks<struct SkinBlockTag, kMostSpareSkinBlocks>;

size_t& SkinBlockRoom(void* block)
{
    // The room is the size_t directly before the block, inside the header that TakeSkinBlock
    // reserves. Only pointers from TakeSkinBlock may be passed here.
    return reinterpret_cast<size_t*>(block)[-1];
}

void* TakeSkinBlock(size_t bytes)
{
    // The smallest kept block with room enough.
    if (void* block = SpareSkinBlocks::Get().TakeBest([bytes](void* b) { return SkinBlockRoom(b) >= bytes; },
                                                     [](void* a, void* b) { return SkinBlockRoom(a) < SkinBlockRoom(b); }))
        return block;
    // Rounding up lets a kept block serve later runs of slightly different size. For example, 3240
    // bytes (50 matrices of 64 bytes and 10 weights of 4) give a room of 4096.
    const size_t room = (bytes + kSkinBlockRoomStep - 1) / kSkinBlockRoomStep * kSkinBlockRoomStep;
    auto* raw = static_cast<uint8_t*>(MallocWithLabel(room + kSkinBlockAlignment, kSkinBlockAlignment,
                                                      kMemDynamicGeometry, 0, __FILE__, __LINE__));
    if (raw == nullptr)
        return nullptr;
    // Callers see only the address past the header; GiveBackSkinBlock steps back by the same
    // amount to find what the allocator returned.
    void* block = raw + kSkinBlockAlignment;
    SkinBlockRoom(block) = room;
    return block;
}

void GiveBackSkinBlock(void* block)
{
    // Once Keep accepts the block, the spare list owns it; otherwise it goes back to the heap
    // here.
    if (SpareSkinBlocks::Get().Keep(block))
        return;
    FreeWithLabel(static_cast<uint8_t*>(block) - kSkinBlockAlignment, kMemDynamicGeometry);
}

int32_t BoneIndexAt(const SkinMeshParams& p, int32_t vertex, int slot)
{
    // The influence layout depends on the bone count: bare indices for one bone, index and weight
    // records for two or four. Reading with the wrong count would misinterpret the array.
    switch (p.bonesPerVertex)
    {
    case 1:
        return static_cast<const int32_t*>(p.influences)[vertex];
    case 2:
    {
        const BoneInfluence2& b = static_cast<const BoneInfluence2*>(p.influences)[vertex];
        return slot == 0 ? b.boneIndex0 : b.boneIndex1;
    }
    default:
        return static_cast<const BoneInfluence*>(p.influences)[vertex].boneIndex[slot];
    }
}

// Every bone index addresses a matrix; the kernels trust them.
bool BoneIndicesInRange(const SkinMeshParams& p)
{
    const int slots = p.bonesPerVertex == 1 ? 1 : p.bonesPerVertex == 2 ? 2 : 4;
    for (int32_t v = 0; v < p.vertexCount; ++v)
        for (int s = 0; s < slots; ++s)
        {
            // Slots with zero weight are checked too, because the blending code reads their
            // matrices regardless. Unused slots must therefore still hold an index from 0 to
            // boneCount - 1.
            const int32_t bone = BoneIndexAt(p, v, s);
            if (bone < 0 || bone >= p.boneCount)
                return false;
        }
    return true;
}

void CopyVertices(const SkinMeshParams& p, const void* source)
{
    // With equal strides the whole buffer goes in one copy. Otherwise each vertex keeps the bytes
    // both layouts have room for: from stride 40 to stride 24, the first 24 bytes of each vertex
    // are copied.
    if (p.inStride == p.outStride)
    {
        std::memcpy(p.outVertices, source, size_t(p.vertexCount) * size_t(p.inStride));
        return;
    }
    const size_t bytes = size_t(std::min(p.inStride, p.outStride));
    for (int32_t v = 0; v < p.vertexCount; ++v)
        std::memcpy(static_cast<uint8_t*>(p.outVertices) + size_t(v) * size_t(p.outStride),
                    static_cast<const uint8_t*>(source) + size_t(v) * size_t(p.inStride), bytes);
}

Vector3f Load3(const uint8_t* at)
{
    Vector3f v;
    // Vertex bytes are copied rather than cast, so the address needs no particular alignment.
    std::memcpy(&v, at, 12);
    return v;
}

void Store3(uint8_t* at, const Vector3f& v)
{
    std::memcpy(at, &v, 12);
}

// Holds params of its own, so that a range can have its own pointers and vertex count without
// changing the caller's.
struct SkinRangeJob
{
    SkinMeshParams params;
};

int32_t RunSkinRangeJob(void* userData)
{
    SkinMesh(static_cast<SkinRangeJob*>(userData)->params);
    return 0;
}

void DeviceSkinRoutine(SkinMeshInfo& info)
{
    SkinMeshParams* params = static_cast<SkinMeshParams*>(info.userData);
    if (params == nullptr)
        return;
    // Works on a copy so that an output address supplied in the info replaces the one in the
    // params for this run only.
    SkinMeshParams copy = *params;
    if (info.outVertices != nullptr)
        copy.outVertices = info.outVertices;
    SkinMesh(copy);
}

void DeviceSkinCompletion(SkinMeshInfo& info)
{
    // The matrices and weights are needed until skinning is done, so the block is given back here
    // and not at submission.
    if (SkinMeshParams* params = static_cast<SkinMeshParams*>(info.userData))
        params->Release();
}
} // namespace

bool SkinMeshParams::Allocate()
{
    // Gives back a block from an earlier call, so params can be reused without leaking it. The
    // block pointer must be null or valid on entry.
    Release();
    const size_t matrixBytes = size_t(std::max(boneCount, 0)) * sizeof(Matrix4x4f);
    const size_t weightBytes = size_t(std::max(blendShapeCount, 0)) * sizeof(float);
    // Nothing to store counts as success, with both pointers left null. Negative counts are
    // treated as zero.
    if (matrixBytes + weightBytes == 0)
        return true;
    block = TakeSkinBlock(matrixBytes + weightBytes);
    if (block == nullptr)
        return false;
    // Matrices come first, at the aligned start, and the weights follow directly. The memory is
    // not cleared and may hold values from an earlier run, so both arrays must be filled before
    // skinning.
    boneMatrices = matrixBytes != 0 ? static_cast<Matrix4x4f*>(block) : nullptr;
    blendShapeWeights =
        weightBytes != 0 ? reinterpret_cast<float*>(static_cast<uint8_t*>(block) + matrixBytes) : nullptr;
    return true;
}

void SkinMeshParams::Release()
{
    if (block != nullptr)
        GiveBackSkinBlock(block);
    // Clearing the pointers makes a second Release do nothing and keeps stale matrices from being
    // taken for valid ones.
    block = nullptr;
    boneMatrices = nullptr;
    blendShapeWeights = nullptr;
}

// Fills only what the mesh's vertex layout decides; the output address, influences, bones and
// blend shapes are left to the caller. Returns false when there is no vertex data or the layout
// cannot be skinned.
bool PrepareSkinMeshParams(const Mesh& mesh, SkinMeshParams& params)
{
    const VertexData& data = mesh.GetVertexData();
    const StreamInfo& stream = data.GetStream(0);
    if (data.GetDataPtr() == nullptr || stream.stride == 0)
        return false;
    // Other channels in the stream are only reported; the format checks below decide whether
    // skinning goes on.
    if ((stream.channelMask & ~(kChannelMaskVertex | kChannelMaskNormal | kChannelMaskTangent)) != 0)
        ZZ_LOG_ERROR_OBJECT(
            mesh.GetInstanceID(),
            "Skinned mesh stream should contain only positions, normals and tangents. channelMask was %x",
            stream.channelMask);
    const ChannelInfo& position = data.GetChannel(kShaderChannelVertex);
    const ChannelInfo& normal = data.GetChannel(kShaderChannelNormal);
    const ChannelInfo& tangent = data.GetChannel(kShaderChannelTangent);
    auto floatChannel = [&](const ChannelInfo& info, int dimension)
    {
        // A channel that is absent or lives in another stream passes, since it is not skinned. One
        // in stream 0 must be float with enough components, because the skinning code reads raw
        // floats.
        return info.dimension == 0 || info.stream != 0 ||
               (info.format == kChannelFormatFloat && info.dimension >= dimension);
    };
    // Positions must also start at offset 0: the skinning loop reads and writes them at the very
    // start of each vertex.
    if (position.dimension == 0 || position.stream != 0 || position.offset != 0 || !floatChannel(position, 3) ||
        !floatChannel(normal, 3) || !floatChannel(tangent, 4))
    {
        ZZ_LOG_ERROR_OBJECT(mesh.GetInstanceID(),
                            "Skinned mesh '%s' keeps positions, normals or tangents in a compressed format; it is not "
                            "skinned",
                            mesh.GetName());
        return false;
    }
    params.inVertices = data.GetDataPtr() + stream.offset;
    // Input and output share one stride, so the normal and tangent offsets hold for both buffers.
    params.inStride = params.outStride = stream.stride;
    params.vertexCount = int32_t(data.GetVertexCount());
    params.skinNormals = normal.dimension != 0 && normal.stream == 0;
    params.normalOffset = normal.offset;
    params.skinTangents = tangent.dimension != 0 && tangent.stream == 0;
    params.tangentOffset = tangent.offset;
    return true;
}

// Sums the bones' matrices element by element, scaled by their weights: elements 2 and 6 with
// weights 0.75 and 0.25 give 3. Weights are not normalised and indices are not checked here, so
// SkinMesh checks the indices beforehand.
void BlendBoneMatrix(const SkinMeshParams& p, int32_t vertex, Matrix4x4f& out)
{
    const Matrix4x4f* bones = p.boneMatrices;
    switch (p.bonesPerVertex)
    {
    case 1:
        out = bones[static_cast<const int32_t*>(p.influences)[vertex]];
        return;
    case 2:
    {
        const BoneInfluence2& b = static_cast<const BoneInfluence2*>(p.influences)[vertex];
        const Matrix4x4f& m0 = bones[b.boneIndex0];
        const Matrix4x4f& m1 = bones[b.boneIndex1];
        for (int e = 0; e < 16; ++e)
            out.m_Data[e] = m0.m_Data[e] * b.weight0 + m1.m_Data[e] * b.weight1;
        return;
    }
    default:
    {
        const BoneInfluence& b = static_cast<const BoneInfluence*>(p.influences)[vertex];
        const Matrix4x4f& m0 = bones[b.boneIndex[0]];
        const Matrix4x4f& m1 = bones[b.boneIndex[1]];
        const Matrix4x4f& m2 = bones[b.boneIndex[2]];
        const Matrix4x4f& m3 = bones[b.boneIndex[3]];
        for (int e = 0; e < 16; ++e)
            out.m_Data[e] = m0.m_Data[e] * b.weight[0] + m1.m_Data[e] * b.weight[1] + m2.m_Data[e] * b.weight[2] +
                            m3.m_Data[e] * b.weight[3];
        return;
    }
    }
}

void SkinMeshGeneric(const SkinMeshParams& p)
{
    // Tangents are skinned only together with normals.
    const bool normals = p.skinNormals;
    const bool tangents = p.skinNormals && p.skinTangents;
    const uint8_t* in = static_cast<const uint8_t*>(p.inVertices);
    uint8_t* out = static_cast<uint8_t*>(p.outVertices);
    Matrix4x4f m;
    for (int32_t v = 0; v < p.vertexCount; ++v, in += p.inStride, out += p.outStride)
    {
        BlendBoneMatrix(p, v, m);
        // Positions are transformed as points, while normals and tangents go through
        // MultiplyVector3 so that a bone's translation does not shift directions.
        Store3(out, m.MultiplyPoint3(Load3(in)));
        if (normals)
            Store3(out + p.normalOffset, m.MultiplyVector3(Load3(in + p.normalOffset)));
        if (tangents)
        {
            Store3(out + p.tangentOffset, m.MultiplyVector3(Load3(in + p.tangentOffset)));
            // The tangent's fourth component is a sign for the bitangent, not part of the
            // direction, so it is carried over unchanged.
            std::memcpy(out + p.tangentOffset + 12, in + p.tangentOffset + 12, 4);
        }
    }
}

bool SkinMeshOptimized(const SkinMeshParams& p)
{
    // No channel set describes tangents without normals; returning false sends such a run to the
    // generic loop, which then skins positions alone.
    if (p.skinTangents && !p.skinNormals)
        return false;
    const VertexChannelSet set = !p.skinNormals   ? VertexChannelSet::kPositions
                                 : p.skinTangents ? VertexChannelSet::kPositionsNormalsTangents
                                                  : VertexChannelSet::kPositionsNormals;
    // Tightly packed float sizes: 12 bytes of position, 12 more of normal, 16 more of a
    // four-component tangent.
    const int32_t packed = set == VertexChannelSet::kPositions          ? 12
                           : set == VertexChannelSet::kPositionsNormals ? 24
                                                                        : 40;
    // The kernels are told no strides or offsets, so any other layout must be refused. A run with
    // normals but no tangents and a stride of 40, for instance, goes to the generic loop.
    if (p.inStride != packed || p.outStride != packed || (p.skinNormals && p.normalOffset != 12) ||
        (p.skinTangents && p.tangentOffset != 24))
        return false;
    const SkinVerticesFunc kernel = GetSkinVerticesKernel(p.bonesPerVertex, set);
    if (kernel == nullptr)
        return false;
    const uint8_t* begin = static_cast<const uint8_t*>(p.inVertices);
    kernel(p.boneMatrices, begin, begin + size_t(p.vertexCount) * size_t(packed), p.influences, p.outVertices);
    return true;
}

void SkinMesh(const SkinMeshParams& params)
{
    // Without both buffers and at least one vertex, nothing is written.
    if (params.outVertices == nullptr || params.inVertices == nullptr || params.vertexCount <= 0)
        return;
    const bool bones = params.boneCount > 0 && params.boneMatrices != nullptr && params.influences != nullptr;
    const bool blend =
        params.blendShapeCount > 0 && params.blendShapes != nullptr && params.blendShapeWeights != nullptr;
    // With nothing to deform, the source is still copied so the output holds a complete mesh.
    if (!bones && !blend)
    {
        CopyVertices(params, params.inVertices);
        return;
    }
    std::vector<uint8_t> blended;
    // Only the input address changes in this copy; the blended buffer keeps the input stride, so
    // the remaining layout stays valid.
    SkinMeshParams run = params;
    if (blend)
    {
        blended.resize(size_t(params.vertexCount) * size_t(params.inStride) + 16);
        params.blendShapes->ApplyBlendShapes(params, blended.data());
        run.inVertices = blended.data();
        if (!bones)
        {
            CopyVertices(params, blended.data());
            return;
        }
    }
    if (params.bonesPerVertex != 1 && params.bonesPerVertex != 2 && params.bonesPerVertex != 4)
    {
        // Logged once rather than per run, since skinning repeats each frame. The output still
        // gets the vertices, with blend shapes applied but no bones.
        ZZ_LOG_ERROR_ONCE("Skinning supports 1, 2 or 4 bones per vertex, not %d", params.bonesPerVertex);
        CopyVertices(params, run.inVertices);
        return;
    }
    // Must come before either skinning path, as both index the matrix array unchecked. It runs
    // after the bones-per-vertex check because that count selects the influence layout.
    if (!BoneIndicesInRange(run))
    {
        ZZ_LOG_ERROR_ONCE("Bone influences do not match bones.");
        CopyVertices(params, run.inVertices);
        return;
    }
    if (!SkinMeshOptimized(run))
        SkinMeshGeneric(run);
}

// Skins the given runs in parallel and returns when they are finished. Large runs are cut into
// vertex ranges writing to separate parts of the output; a splitVertices of zero or less turns
// cutting off.
void SkinMeshesOnWorkers(JobScheduler* scheduler, const SkinMeshParams* params, int count, int splitVertices)
{
    std::vector<SkinRangeJob> jobs;
    for (int i = 0; i < count; ++i)
    {
        const SkinMeshParams& p = params[i];
        // A run with blend shapes stays whole: a range moves the vertex and influence pointers but
        // has no way to tell the blend shapes its first vertex.
        const bool splittable = splitVertices > 0 && p.vertexCount > splitVertices &&
                                (p.blendShapeCount == 0 || p.blendShapes == nullptr) && p.boneCount > 0;
        if (!splittable)
        {
            jobs.push_back({p});
            continue;
        }
        const size_t influenceSize = p.bonesPerVertex == 1   ? sizeof(int32_t)
                                     : p.bonesPerVertex == 2 ? sizeof(BoneInfluence2)
                                                             : sizeof(BoneInfluence);
        // With 10000 vertices and a split of 4096, the ranges hold 4096, 4096 and 1808 vertices.
        // The matrices are shared by the ranges, as bone indices do not depend on the vertex
        // range.
        for (int32_t first = 0; first < p.vertexCount; first += splitVertices)
        {
            SkinRangeJob job{p};
            job.params.vertexCount = std::min(splitVertices, p.vertexCount - first);
            job.params.inVertices = static_cast<const uint8_t*>(p.inVertices) + size_t(first) * size_t(p.inStride);
            job.params.outVertices = static_cast<uint8_t*>(p.outVertices) + size_t(first) * size_t(p.outStride);
            job.params.influences = static_cast<const uint8_t*>(p.influences) + size_t(first) * influenceSize;
            jobs.push_back(job);
        }
    }
    const int group = scheduler != nullptr && !jobs.empty() ? scheduler->BeginGroup(int(jobs.size())) : -1;
    // Submission starts only after the list is complete, because jobs receive pointers into the
    // vector and growing it would move them. A job the scheduler does not take, or that has no
    // group, runs on this thread.
    for (SkinRangeJob& job : jobs)
        if (group < 0 || !scheduler->SubmitJob(group, &RunSkinRangeJob, &job, nullptr))
            RunSkinRangeJob(&job);
    // The wait must come before returning, since the job records live in this function's vector.
    if (group >= 0)
        scheduler->WaitForGroup(group);
}

void InstallSkinMeshRoutines()
{
    // Both routines cast the info's user data to SkinMeshParams, which is what SubmitSkinMesh
    // stores there.
    SetSkinMeshRoutines(&DeviceSkinRoutine, &DeviceSkinCompletion);
}

bool SubmitSkinMesh(GfxDevice& device, SkinMeshParams& params, VBO* vbo)
{
    SkinMeshInfo info;
    info.outVertices = params.outVertices;
    info.inVertices = params.inVertices;
    // The device gets a pointer, not a copy, so params must stay alive and in place until the
    // completion routine has released their block.
    info.userData = &params;
    info.vertexCount = params.vertexCount;
    info.inStride = params.inStride;
    info.outStride = params.outStride;
    info.bonesPerVertex = params.bonesPerVertex;
    info.boneCount = params.boneCount;
    return device.SkinMesh(info, vbo);
}
