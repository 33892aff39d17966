#pragma once
// Processor skinning: the record of one run (bones, influences, source and destination
// vertex streams, blend-shape weights), the job body that adds blend shapes and then
// blends each vertex by 1, 2 or 4 bone matrices, the vectorised and strided kernel
// families, and running many runs as jobs over the worker threads. The job body runs on
// any thread and reads only the record, the source stream, the influences and the
// blend shapes; it writes only the destination.

#include "Runtime/Math/Matrix4x4.h"

#include <cstddef>
#include <cstdint>

class BlendShapeData;
class GfxDevice;
class JobScheduler;
class Mesh;
class VBO;

// One skinning run (the device's SkinMeshInfo carries a pointer to it).
struct SkinMeshParams
{
    int32_t bonesPerVertex = 4;       // 1, 2 or 4
    const void* influences = nullptr; // int32 bone indices, BoneInfluence2 or BoneInfluence
    int32_t boneCount = 0;            // 0: no skinning
    const void* inVertices = nullptr; // stream 0 of the mesh
    void* outVertices = nullptr;
    int32_t inStride = 0;
    int32_t outStride = 0;
    int32_t normalOffset = 0;
    int32_t tangentOffset = 0;
    bool skinNormals = false;
    bool skinTangents = false;
    int32_t vertexCount = 0;
    void* block = nullptr; // matrices, then weights; 64-byte aligned
    Matrix4x4f* boneMatrices = nullptr;
    float* blendShapeWeights = nullptr;
    int32_t blendShapeCount = 0;
    const BlendShapeData* blendShapes = nullptr;
    bool gpuPath = false;
    void* gpuSkinningInfo = nullptr;

    // Allocates the block for boneCount matrices and blendShapeCount weights.
    bool Allocate();
    void Release();
};

// Fills the stream description of a mesh's stream 0 (source pointer, strides, normal and
// tangent offsets and flags). Refuses, with an error, a stream whose positions, normals
// or tangents are not stored as floats (the kernels read floats).
bool PrepareSkinMeshParams(const Mesh& mesh, SkinMeshParams& params);

// The job body: blend shapes into a temporary copy, then bones (or a plain copy).
void SkinMesh(const SkinMeshParams& params);
// The strided family: any stride, nine variants.
void SkinMeshGeneric(const SkinMeshParams& params);
// The vectorised family: packed 12, 24 or 40-byte vertices; false when it cannot run
// (tangents without normals, or a stride that is not the packed size).
bool SkinMeshOptimized(const SkinMeshParams& params);
// The blended matrix of one vertex, elementwise w0 M[i0] + w1 M[i1] ... (weights as stored).
void BlendBoneMatrix(const SkinMeshParams& params, int32_t vertex, Matrix4x4f& out);

// Runs count records as jobs of one group on the scheduler (inline without one). A record
// without blend shapes and with more than splitVertices vertices is cut into ranges.
void SkinMeshesOnWorkers(JobScheduler* scheduler, const SkinMeshParams* params, int count, int splitVertices = 0);

// Makes the device's skinning batch run SkinMesh on the records it is given.
void InstallSkinMeshRoutines();
// Hands one record to the device's batch (between BeginSkinning and EndSkinning); the
// record must live until EndSkinning, which releases its block.
bool SubmitSkinMesh(GfxDevice& device, SkinMeshParams& params, VBO* vbo);
