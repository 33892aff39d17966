#pragma once
// GPU skinning state of one skinned mesh, created by a device that skins on the GPU
// (GfxDevice::CreateGPUSkinningInfo) and filled by the mesh code: vertex count, the
// channels present (bit 0 position, 1 normal, 5 tangent), bytes per source vertex, the
// vertex buffer that receives the skinned vertices and 1, 2 or 4 bones per vertex. The
// device's skinning operations forward to the three operations at the end. Owned by the
// mesh code, deleted through the device; used on the device's thread.

#include <cstdint>

class VBO;

class GPUSkinningInfo
{
public:
    GPUSkinningInfo() = default;
    virtual ~GPUSkinningInfo() = default;
    GPUSkinningInfo(const GPUSkinningInfo&) = delete;
    GPUSkinningInfo& operator=(const GPUSkinningInfo&) = delete;

    virtual int GetVertexCount() const { return m_VertexCount; }
    virtual uint32_t GetChannelMap() const { return m_ChannelMap; }
    virtual int GetStride() const { return m_Stride; }
    virtual VBO* GetDestVBO() const { return m_DestVBO; }
    virtual int GetBonesPerVertex() const { return m_BonesPerVertex; }
    virtual void SetVertexCount(int count) { m_VertexCount = count; }
    virtual void SetChannelMap(uint32_t channels) { m_ChannelMap = channels; }
    virtual void SetStride(int stride) { m_Stride = stride; }
    virtual void SetDestVBO(VBO* vbo) { m_DestVBO = vbo; }
    virtual void SetBonesPerVertex(int bones) { m_BonesPerVertex = bones; }

    // The source vertices (stride bytes each) and their bone influences; dirty: upload
    // even when the buffer did not need to grow.
    virtual void UpdateSourceData(const void* vertices, const void* influences, bool dirty) = 0;
    // count 4x4 bone matrices, column by column.
    virtual void UpdateSourceBones(int count, const float (*matrices)[16]) = 0;
    // Queues the skinning draw; flush: run every queued one now.
    virtual void SkinMesh(bool flush) = 0;

protected:
    int32_t m_VertexCount = 0;
    uint32_t m_ChannelMap = 0;
    int32_t m_Stride = 0;
    VBO* m_DestVBO = nullptr;
    int32_t m_BonesPerVertex = 1;
};
